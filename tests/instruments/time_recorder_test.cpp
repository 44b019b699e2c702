// The time recorder driven through YT_PROC on the virtual clock with the simulation: sweeps,
// both scales, the grid, the ramp, the run states and what outlives the dialog.

#include <algorithm>
#include <string>

#include "instruments/elapsed_clock.h"
#include "instruments/recorder_scale.h"
#include "tests/instruments/recorder_fixture.h"

namespace {

class TimeRecorderTest : public RecorderTest {
protected:
    HWND Open() { return RecorderTest::Open("YTTREE", YT_PROC); }
    void Start() { Click(103); }
};

// The sweep ends at the first tick whose position reaches the plot width, after exactly the
// measurement time; the trace runs up to the last column.
TEST_F(TimeRecorderTest, SweepEndsWhenThePositionReachesTheWidth) {
    struct Case {
        int index;
        DWORD durationMs;
    };
    for (const Case c : {Case{0, 1000}, Case{10, 600000}}) {
        SCOPED_TRACE(c.durationMs);
        g_link.fixedAnalogA = 128;
        Open();
        SelectTime(c.index);
        Start();
        const DWORD started = g_elapsedClock.startMs;
        RunMessagesFor(c.durationMs - 1);
        EXPECT_TRUE(Checked(103));
        EXPECT_EQ(NowMs() - started, c.durationMs - 1);
        RunMessagesFor(1);
        EXPECT_TRUE(Checked(102));
        EXPECT_FALSE(Checked(103));
        EXPECT_EQ(g_timeRecorder.running, 0);
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg_, 102));
        const RECT r = PlotRect();
        const int y = LinearY(128, r, AnalogBits::Eight);
        EXPECT_EQ(Pixel(0, y), kRed);
        EXPECT_EQ(Pixel(r.right - 1, y), kRed);
        // Stopped, the timer goes on but draws nothing more.
        RunMessagesFor(50);
        EXPECT_EQ(Pixel(r.right - 1, y), kRed);
        Close();
    }
}

// 0 counts and full scale land on the rows of both scales, for both channels and 10 bits.
TEST_F(TimeRecorderTest, ZeroAndFullScaleRows) {
    struct Case {
        int scaleId;  // 120 linear, 121 logarithmic
        int tenBit;
        int a, b;
        int rowA, rowB;  // -1: bottom - 2, -2: bottom - 1
    };
    const Case cases[] = {
        {120, 0, 0, 255, -1, 0},
        {120, 1, 1023, 0, 0, -1},
        {121, 0, 255, 0, 0, -2},
        {121, 1, 0, 1023, -2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scaleId) + " tenBit " + std::to_string(c.tenBit));
        g_link.tenBit = c.tenBit;
        g_link.fixedAnalogA = c.a;
        g_link.fixedAnalogB = c.b;
        g_timeRecorder.channelB = 1;
        Open();
        Click(c.scaleId);
        Start();
        RunMessagesFor(5000);
        const RECT r = PlotRect();
        auto row = [&](int code) { return code == -1 ? r.bottom - 2 : code == -2 ? r.bottom - 1 : code; };
        const int mid = r.right / 4 + 3;  // left of the middle, off the grid columns
        EXPECT_EQ(Pixel(mid, row(c.rowA)), kRed);
        EXPECT_EQ(Pixel(mid, row(c.rowB)), kGreen);
        Close();
    }
}

TEST_F(TimeRecorderTest, LogarithmicGridHasItsTwentyTwoRows) {
    Open();
    Click(121);
    const RECT r = PlotRect();
    // In the middle of the fourth division: off the grid columns, the legend and the texts.
    const int x = (GridColumns(r)[3] + GridColumns(r)[4]) / 2;
    std::vector<int> rows = RowsOf(x, kGrey);
    std::vector<int> expected = GridRowsLog(r);
    expected.push_back(r.bottom - 1);  // the bottom border
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(GridRowsLog(r).size(), 22u);
    // Back to linear: ten rows and the border.
    Click(120);
    EXPECT_EQ(RowsOf(x, kGrey).size(), 11u);
}

TEST_F(TimeRecorderTest, RampOnTheAnalogOutputs) {
    g_timeRecorder.controlVoltage = 1;
    Open();
    EXPECT_TRUE(Checked(240));
    Start();  // 10 seconds
    RunMessagesFor(1);
    EXPECT_EQ(g_link.analogOutA, 0);
    EXPECT_EQ(g_link.analogOutB, 255);
    RunMessagesFor(4999);
    EXPECT_EQ(g_link.analogOutA, 127);
    EXPECT_EQ(g_link.analogOutB, 128);
    RunMessagesFor(4999);
    EXPECT_EQ(g_link.analogOutA, 254);
    EXPECT_EQ(g_link.analogOutB, 1);
    RunMessagesFor(1);  // the last tick of the sweep
    EXPECT_EQ(g_link.analogOutA, 255);
    EXPECT_EQ(g_link.analogOutB, 0);
    EXPECT_TRUE(Checked(102));
    // Unchecking the control voltage puts both outputs to 0 at once.
    Click(240);
    EXPECT_EQ(g_link.analogOutA, 0);
    EXPECT_EQ(g_link.analogOutB, 0);
    EXPECT_EQ(g_timeRecorder.controlVoltage, 0);
}

// Continuous: the sweep end clears the plot and the next sweep begins at once.
TEST_F(TimeRecorderTest, ContinuousSweepsFollowEachOther) {
    g_link.fixedAnalogA = 200;
    Open();
    Click(107);
    SelectTime(0);
    Start();
    RunMessagesFor(1000);
    EXPECT_TRUE(Checked(103));
    const RECT r = PlotRect();
    const int y = LinearY(200, r, AnalogBits::Eight);
    EXPECT_EQ(Pixel(r.right - 3, y), kBlack);  // cleared
    RunMessagesFor(500);
    EXPECT_EQ(Pixel(r.right / 2 - 3, y), kRed);
    EXPECT_EQ(Pixel(r.right - 3, y), kBlack);
    EXPECT_EQ(g_timeRecorder.continuous, 1);
}

// Changing the scale during a run clears the traces but keeps the run and its clock.
TEST_F(TimeRecorderTest, ScaleChangeKeepsTheRun) {
    g_link.fixedAnalogA = 200;
    Open();
    Start();
    RunMessagesFor(3000);
    const DWORD started = g_elapsedClock.startMs;
    const RECT r = PlotRect();
    Click(121);
    EXPECT_EQ(g_timeRecorder.logScale, 1);
    EXPECT_EQ(g_timeRecorder.linearScale, 0);
    EXPECT_EQ(g_elapsedClock.startMs, started);
    EXPECT_TRUE(Checked(103));
    const int logRow = LogY(200, r, AnalogBits::Eight);
    EXPECT_EQ(ColumnsOf(LinearY(200, r, AnalogBits::Eight), kRed).size(), 0u);
    RunMessagesFor(1000);
    const std::vector<int> cols = ColumnsOf(logRow, kRed);
    ASSERT_FALSE(cols.empty());
    EXPECT_GE(cols.front(), r.right * 3 / 10 - 1);  // the new trace goes on where the clock is
}

TEST_F(TimeRecorderTest, RearInputsHideTheLogScale) {
    g_timeRecorder.logScale = 1;
    g_timeRecorder.linearScale = 0;
    g_link.rearInputs = 1;
    Open();
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg_, 121)));
    EXPECT_FALSE(Checked(121));
    EXPECT_TRUE(Checked(120));  // a scale stays chosen, so the traces are drawn
    EXPECT_EQ(GetDlgItemString(dlg_, 250), "2,5 V");
    Close();
    g_link.rearInputs = 0;
    Open();
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg_, 121)));
    EXPECT_EQ(GetDlgItemString(dlg_, 250), "5 V");
    // The posted command 600 has shown the selected time.
    EXPECT_EQ(GetDlgItemString(dlg_, 500), "10 Sekunden");
}

// A recorder closed while running starts again by itself; the settings outlive the dialog
// and every drawing object is given back.
TEST_F(TimeRecorderTest, ClosedWhileRunningStartsAgain) {
    g_link.fixedAnalogA = 60;
    Open();
    Click(109);
    SelectTime(1);
    Start();
    RunMessagesFor(200);
    SendMessage(dlg_, WM_CLOSE, 0, 0);
    SendMessage(dlg_, WM_DESTROY, 0, 0);  // the clean-up runs only once
    DestroyWindow(dlg_);
    dlg_ = nullptr;
    ProcessPendingMessages();
    EXPECT_EQ(GetObjectCount(), objectsBefore_);
    EXPECT_EQ(g_timeRecorder.running, 1);
    EXPECT_EQ(g_timeRecorder.stopped, 0);
    EXPECT_EQ(g_timeRecorder.channelB, 1);
    EXPECT_EQ(g_timeRecorder.durationIndex, 1);

    Open();
    EXPECT_TRUE(Checked(103));
    EXPECT_TRUE(Checked(109));
    EXPECT_EQ(GetDlgItemString(dlg_, 500), "5 Sekunden");
    RunMessagesFor(1000);
    const RECT r = PlotRect();
    EXPECT_EQ(Pixel(r.right / 5 - 3, LinearY(60, r, AnalogBits::Eight)), kRed);
}

// Any application switch stops the run and clears the plot; the timer is not killed.
TEST_F(TimeRecorderTest, ApplicationSwitchStops) {
    g_link.fixedAnalogA = 60;
    Open();
    Start();
    RunMessagesFor(2000);
    const RECT r = PlotRect();
    const int y = LinearY(60, r, AnalogBits::Eight);
    EXPECT_EQ(Pixel(10, y), kRed);
    SendMessage(dlg_, WM_ACTIVATEAPP, 0, 0);
    EXPECT_TRUE(Checked(102));
    EXPECT_FALSE(Checked(103));
    EXPECT_EQ(Pixel(10, y), kBlack);
    RunMessagesFor(500);
    EXPECT_EQ(Pixel(10, y), kBlack);
    // Start again: a fresh sweep from the left edge.
    Start();
    RunMessagesFor(500);
    EXPECT_EQ(Pixel(10, y), kRed);
}

TEST_F(TimeRecorderTest, HelpAndClose) {
    Open();
    Click(998);
    EXPECT_NE(std::string(CurrentHelpTopic()).find("320.html"), std::string::npos) << CurrentHelpTopic();
    SendMessage(dlg_, WM_COMMAND, CommandWParam(IDCANCEL, 0), 0);
    EXPECT_FALSE(IsWindowVisible(dlg_));
    EXPECT_TRUE(boxes_.empty());
}

}  // namespace
