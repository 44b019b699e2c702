// The XY recorder driven through XY_PROC on the virtual clock with the simulation: the
// hair lines, the volts, pen and display, the sheet kept across repaints and new sheets.

#include <string>

#include "instruments/recorder_scale.h"
#include "tests/instruments/recorder_fixture.h"

namespace {

class XyRecorderTest : public RecorderTest {
protected:
    HWND Open() { return RecorderTest::Open("XYTREE", XY_PROC); }
    void Inputs(int a, int b) {
        g_link.fixedAnalogA = a;
        g_link.fixedAnalogB = b;
        RunMessagesFor(5);
    }
    int PixelX(int v) { return XyPixelX(v, PlotRect(), g_link.tenBit ? AnalogBits::Ten : AnalogBits::Eight); }
    int PixelY(int v) { return XyPixelY(v, PlotRect(), g_link.tenBit ? AnalogBits::Ten : AnalogBits::Eight); }
    std::string X() { return GetDlgItemString(dlg_, 190); }
    std::string Y() { return GetDlgItemString(dlg_, 195); }
};

// Until the inputs first differ from the values read at opening, the hair lines stand at
// the origin and the value fields read "000".
TEST_F(XyRecorderTest, HairLinesStartAtTheOrigin) {
    Inputs(100, 150);
    Open();
    RunMessagesFor(50);
    const RECT r = PlotRect();
    EXPECT_EQ(X(), "000");
    EXPECT_EQ(Y(), "000");
    EXPECT_EQ(Pixel(0, r.bottom / 3), kRed);          // A = 0 on the left edge
    EXPECT_EQ(Pixel(r.right / 3, r.bottom - 1), kGreen);  // B = 0 on the last visible row

    Inputs(128, 255);
    EXPECT_EQ(X(), "2.51");
    EXPECT_EQ(Y(), "5.00");
    EXPECT_EQ(Pixel(0, r.bottom / 3), kGrey);  // the old hair line is gone, the grid stays
    EXPECT_EQ(Pixel(PixelX(128), r.bottom / 3 + 1), kRed);
    EXPECT_EQ(Pixel(r.right / 3 + 1, PixelY(255) - 1), kGreen);
    // The trace from the values read at opening to the new ones.
    const int midX = (PixelX(100) + PixelX(128)) / 2;
    EXPECT_FALSE(RowsOf(midX, kCyan).empty());
}

TEST_F(XyRecorderTest, VoltsOnBothWidths) {
    struct Case {
        int tenBit, a, b;
        const char* x;
        const char* y;
    };
    const Case cases[] = {{0, 255, 128, "5.00", "2.51"}, {1, 1023, 0, "5.00", "0.00"}, {1, 512, 255, "2.50", "1.25"}};
    for (const Case& c : cases) {
        g_link.tenBit = c.tenBit;
        Inputs(1, 1);
        Open();
        Inputs(c.a, c.b);
        EXPECT_EQ(X(), c.x) << c.a;
        EXPECT_EQ(Y(), c.y) << c.b;
        Close();
    }
}

// A trace along B = 0 lies one row below the sheet: not visible, while its hair line is.
TEST_F(XyRecorderTest, TraceAlongZeroIsBelowTheSheet) {
    Inputs(0, 0);
    Open();
    for (int a = 10; a <= 250; a += 40) Inputs(a, 0);
    const RECT r = PlotRect();
    for (int x = 0; x < r.right; x += 7) EXPECT_TRUE(RowsOf(x, kCyan).empty()) << x;
    EXPECT_EQ(Pixel(r.right / 2 + 1, r.bottom - 1), kGreen);
    // Full scale reaches right - 2 and row 1.
    Inputs(255, 255);
    EXPECT_EQ(Pixel(r.right - 2, r.bottom / 2 + 1), kRed);
    EXPECT_EQ(Pixel(r.right / 2 + 1, 0), kGreen);
}

TEST_F(XyRecorderTest, PenUpAndDisplayOff) {
    Inputs(50, 50);
    Open();
    Click(114);  // pen up
    EXPECT_EQ(g_xyRecorder.penDown, 0);
    Inputs(200, 200);
    const RECT r = PlotRect();
    EXPECT_EQ(X(), "3.92");
    EXPECT_EQ(Pixel(PixelX(200), r.bottom / 2 + 3), kRed);  // the hair lines still follow
    EXPECT_TRUE(RowsOf((PixelX(50) + PixelX(200)) / 2, kCyan).empty());

    Click(115);  // pen down, display off
    Click(113);
    EXPECT_EQ(g_xyRecorder.displayOn, 0);
    EXPECT_EQ(Pixel(PixelX(200), r.bottom / 2 + 3), kBlack);  // hair lines gone at once
    Inputs(100, 100);
    EXPECT_EQ(X(), "1.96");
    const int midX = (PixelX(100) + PixelX(200)) / 2;
    EXPECT_FALSE(RowsOf(midX, kCyan).empty());  // drawn straight onto the screen
    EXPECT_TRUE(RowsOf(PixelX(100), kRed).empty());
}

// The sheet survives a repaint; with the grid on, the grid is painted over the trace.
TEST_F(XyRecorderTest, RepaintKeepsTheTraceUnderTheGrid) {
    Inputs(0, 128);
    Open();
    Click(113);  // no hair lines in the way
    Inputs(255, 128);  // a horizontal trace across the sheet
    const RECT r = PlotRect();
    const int y = PixelY(128);
    const int gridX = GridColumns(r)[3];
    EXPECT_EQ(Pixel(gridX, y), kCyan);
    EXPECT_EQ(Pixel(gridX + 3, y), kCyan);
    RepaintPlotNow();
    EXPECT_EQ(Pixel(gridX, y), kGrey);
    EXPECT_EQ(Pixel(gridX + 3, y), kCyan);
}

// The new-sheet buttons clear the trace, never show a tick mark and write the counter.
TEST_F(XyRecorderTest, NewSheets) {
    Inputs(0, 128);
    Open();
    Click(113);
    Inputs(255, 128);
    const RECT r = PlotRect();
    const int gridX = GridColumns(r)[3];
    SetDlgItemText(dlg_, 130, "017");
    Click(103);  // empty sheet
    EXPECT_FALSE(Checked(103));
    EXPECT_EQ(g_xyRecorder.gridOn, 0);
    EXPECT_EQ(GetDlgItemString(dlg_, 130), "000");
    EXPECT_TRUE(RowsOf(gridX + 3, kCyan).empty());
    EXPECT_TRUE(RowsOf(gridX, kGrey).empty());
    Click(104);  // with grid
    EXPECT_FALSE(Checked(104));
    EXPECT_EQ(g_xyRecorder.gridOn, 1);
    EXPECT_EQ(Pixel(gridX, r.bottom / 2 + 5), kGrey);
    // Any other command, the never-visible export button 3 among them, does nothing.
    SendMessage(dlg_, WM_COMMAND, CommandWParam(3, 0), 0);
    EXPECT_TRUE(IsWindowVisible(dlg_));
}

// The choices return at the next opening; the sheet and the pens are given back.
TEST_F(XyRecorderTest, ChoicesOutliveTheDialog) {
    Open();
    Click(114);
    Click(113);
    Click(103);
    Click(998);
    EXPECT_NE(std::string(CurrentHelpTopic()).find("330.html"), std::string::npos);
    SendMessage(dlg_, WM_COMMAND, CommandWParam(IDCANCEL, 0), 0);
    SendMessage(dlg_, WM_DESTROY, 0, 0);
    DestroyWindow(dlg_);
    dlg_ = nullptr;
    ProcessPendingMessages();
    EXPECT_EQ(GetObjectCount(), objectsBefore_);
    Open();
    EXPECT_TRUE(Checked(114));
    EXPECT_FALSE(Checked(115));
    EXPECT_TRUE(Checked(113));
    EXPECT_FALSE(Checked(112));
    EXPECT_TRUE(RowsOf(GridColumns(PlotRect())[3], kGrey).empty());  // still without grid
}

}  // namespace
