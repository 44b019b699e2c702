// The input logger driven through DATA_PROC on the virtual clock with the simulation: lanes,
// levels and edges, the byte that outlives the dialog, sweeps and the stored radio states.

#include <algorithm>
#include <string>
#include <vector>

#include "instruments/elapsed_clock.h"
#include "instruments/recorder_scale.h"
#include "tests/instruments/recorder_fixture.h"

namespace {

class InputLoggerTest : public RecorderTest {
protected:
    HWND Open() { return RecorderTest::Open("DATATREE", DATA_PROC); }
    void Start() { Click(103); }
    // A column off the vertical divisions.
    int FreeColumn(int near) {
        const std::vector<int> cols = GridColumns(PlotRect());
        int x = near;
        for (int c : cols) {
            if (c == x) ++x;
        }
        return x;
    }
};

// The plot is not a multiple of 8 high: the lanes take 8 × (bottom div 8) rows, the rest
// stays below the lowest lane; separators lie one row below each base row.
TEST_F(InputLoggerTest, LanesLevelsAndSeparators) {
    g_link.simulatedInputs = 0x81;
    Open();
    const RECT r = PlotRect();
    ASSERT_NE(r.bottom % 8, 0) << r.bottom;
    const int lane = r.bottom / 8;
    const int x = FreeColumn(r.right / 4);
    std::vector<int> separators;
    for (int j = 1; j <= 8; ++j) separators.push_back(lane * j + 1);
    separators.push_back(r.bottom - 1);  // the bottom border
    EXPECT_EQ(RowsOf(x, kLoggerGrey), separators);
    EXPECT_EQ(GetDlgItemString(dlg_, 500), "10 Sekunden");  // not "0000"

    Start();
    RunMessagesFor(5000);
    // Bits 0 and 7 high, 7 rows above their base; the others on their base rows.
    std::vector<int> levels;
    for (int bit = 0; bit < 8; ++bit) levels.push_back(LaneBase(r, bit) - ((0x81 >> bit & 1) != 0 ? kLogicHigh : 0));
    std::sort(levels.begin(), levels.end());
    EXPECT_EQ(RowsOf(x, kRed), levels);
    // A high input draws one continuous line.
    EXPECT_EQ(ColumnsOf(levels.front(), kRed).size(), static_cast<size_t>(r.right / 2));
}

TEST_F(InputLoggerTest, EdgesWhereAnInputChanges) {
    Open();
    Start();
    RunMessagesFor(2000);
    g_link.simulatedInputs = 0x04;  // bit 2 goes high
    RunMessagesFor(1000);
    const RECT r = PlotRect();
    const int base = LaneBase(r, 2);
    const std::vector<int> high = ColumnsOf(base - kLogicHigh, kRed);
    ASSERT_FALSE(high.empty());
    // The level runs from just right of the edge, which stands at the previous position.
    const int edge = high.front() - 1;
    const int fifth = r.right / 5;  // the edge's column, in whole pixels
    EXPECT_NEAR(edge, fifth, 1);
    for (int y = base - kLogicHigh + 1; y <= base; ++y) EXPECT_EQ(Pixel(edge, y), kRed) << y;
    EXPECT_EQ(Pixel(edge + 2, base - 3), kBlack);
}

// The byte of the last drawn sample outlives the dialog: bits changed since show an edge at
// x = 0. A logger closed while running starts again by itself.
TEST_F(InputLoggerTest, EdgeAtTheStartFromAnEarlierOpening) {
    g_link.simulatedInputs = 0x01;
    Open();
    Start();
    RunMessagesFor(300);
    Close();
    EXPECT_EQ(g_inputLogger.prevInputs, 0x01);
    EXPECT_EQ(g_inputLogger.running, 1);
    EXPECT_EQ(GetObjectCount(), objectsBefore_);

    g_link.simulatedInputs = 0x00;
    Open();
    EXPECT_TRUE(Checked(103));
    RunMessagesFor(300);
    const RECT r = PlotRect();
    const int base = LaneBase(r, 0);
    for (int y = base - kLogicHigh + 1; y <= base; ++y) EXPECT_EQ(Pixel(0, y), kRed) << y;
    // Bit 1 did not change: no edge on its lane (the column holds the grey division).
    EXPECT_EQ(Pixel(0, LaneBase(r, 1) - 3), kLoggerGrey);
}

// A single sweep ends at the width and leaves the radio pair at Stop; the timer keeps
// polling without drawing until Stop. Continuous sweeps clear and restart.
TEST_F(InputLoggerTest, SingleAndContinuousSweeps) {
    Open();
    SelectTime(0);
    Start();
    RunMessagesFor(999);
    EXPECT_TRUE(Checked(103));
    RunMessagesFor(1);
    EXPECT_TRUE(Checked(102));
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg_, 102));
    const RECT r = PlotRect();
    EXPECT_EQ(Pixel(r.right - 1, LaneBase(r, 3)), kRed);
    g_link.simulatedInputs = 0xFF;
    RunMessagesFor(500);
    EXPECT_EQ(g_inputLogger.prevInputs, 0);  // nothing drawn, the byte left alone

    Click(107);
    Start();
    RunMessagesFor(1000);
    EXPECT_TRUE(Checked(103));
    const DWORD restarted = g_elapsedClock.startMs;
    EXPECT_EQ(NowMs() - restarted, 0u);
    EXPECT_EQ(Pixel(r.right - 3, LaneBase(r, 3) - kLogicHigh), kBlack);  // cleared for the next sweep
}

// Command 600 falls back to 1000 ms for a time without a number; Start keeps what it has.
TEST_F(InputLoggerTest, TimeWithoutNumber) {
    Open();
    SendDlgItemMessage(dlg_, 600, CB_ADDSTRING, 0, PtrLParam("kurz"));
    SelectTime(11);
    EXPECT_EQ(GetDlgItemString(dlg_, 500), "kurz");
    Start();
    RunMessagesFor(1000);
    EXPECT_TRUE(Checked(102));
    EXPECT_EQ(g_inputLogger.durationIndex, 11);
}

// The radio table and the time are stored at closing through the close button.
TEST_F(InputLoggerTest, RadiosAndTimeStoredAtClosing) {
    Open();
    Click(107);
    SendDlgItemMessage(dlg_, 600, CB_SETCURSEL, 4, 0);  // no notification
    Click(998);
    EXPECT_NE(std::string(CurrentHelpTopic()).find("340.html"), std::string::npos);
    Close();
    EXPECT_EQ(g_inputLogger.continuous, 1);
    EXPECT_EQ(g_inputLogger.single, 0);
    EXPECT_EQ(g_inputLogger.stopped, 1);
    EXPECT_EQ(g_inputLogger.durationIndex, 4);
    Open();
    EXPECT_TRUE(Checked(107));
    EXPECT_EQ(GetDlgItemString(dlg_, 500), "30 Sekunden");
}

TEST_F(InputLoggerTest, ApplicationSwitchStopsAndClears) {
    g_link.simulatedInputs = 0x10;
    Open();
    Start();
    RunMessagesFor(1000);
    const RECT r = PlotRect();
    const int y = LaneBase(r, 4) - kLogicHigh;
    EXPECT_EQ(Pixel(5, y), kRed);
    SendMessage(dlg_, WM_ACTIVATEAPP, 1, 0);
    EXPECT_TRUE(Checked(102));
    EXPECT_FALSE(Checked(103));
    EXPECT_EQ(Pixel(5, y), kBlack);
    RunMessagesFor(300);
    EXPECT_EQ(Pixel(5, y), kBlack);
}

}  // namespace
