// The recorders in a window that grows: the plot takes the room, the controls keep their
// place below or beside it, and grid, traces, lanes and hair lines follow the formulas for
// the plot's new size; the trace is drawn again from the kept samples and a running sweep
// goes on. The cursor that reads the curve, and the timer that stops with a single sweep.

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "instruments/elapsed_clock.h"
#include "instruments/recorder_scale.h"
#include "tests/instruments/recorder_fixture.h"

namespace {

// The dialog's client size and where a control lies in it.
SIZE ClientSize(HWND dlg) {
    RECT r{};
    GetClientRect(dlg, &r);
    return SIZE{r.right, r.bottom};
}
RECT ControlRect(HWND dlg, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dlg, id), &r);
    POINT tl{r.left, r.top};
    ScreenToClient(dlg, &tl);
    return RECT{tl.x, tl.y, tl.x + (r.right - r.left), tl.y + (r.bottom - r.top)};
}

int g_ticks = 0;
BOOL COUNTING_YT_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER) ++g_ticks;
    return YT_PROC(dlg, msg, wParam, lParam);
}

class RecorderResizeTest : public RecorderTest {
protected:
    // Makes the whole window (dw, dh) pixels larger than at opening.
    void Grow(int dw, int dh) {
        SetWindowPos(dlg_, nullptr, 0, 0, opened_.cx + dw, opened_.cy + dh, SWP_NOMOVE | SWP_NOZORDER);
        ProcessPendingMessages();
    }
    void Note() {
        RECT r{};
        GetWindowRect(dlg_, &r);
        opened_ = SIZE{r.right - r.left, r.bottom - r.top};
        client_ = ClientSize(dlg_);
        plot_ = PlotRect();
    }
    // The plot grew by what the client area grew, and `below` moved down by as much.
    void ExpectPlotTookTheRoom(int below, int beside) {
        const SIZE c = ClientSize(dlg_);
        const int dw = c.cx - client_.cx;
        const int dh = c.cy - client_.cy;
        const RECT r = PlotRect();
        EXPECT_EQ(r.right, plot_.right + dw);
        EXPECT_EQ(r.bottom, plot_.bottom + dh);
        EXPECT_EQ(ControlRect(dlg_, below).top, opening_[below].top + dh) << below;
        EXPECT_EQ(ControlRect(dlg_, below).left, opening_[below].left) << below;
        EXPECT_EQ(ControlRect(dlg_, beside).left, opening_[beside].left + dw) << beside;
    }
    void NoteControls(std::initializer_list<int> ids) {
        for (int id : ids) opening_[id] = ControlRect(dlg_, id);
    }
    SIZE opened_{};
    SIZE client_{};
    RECT plot_{};
    std::map<int, RECT> opening_;
};

// Three sizes: the opening one, larger, and maximised. The grid, a running sweep's trace and
// the samples kept before the resize are where the formulas put them on the plot's size.
TEST_F(RecorderResizeTest, TimeRecorderFollowsItsSize) {
    g_link.fixedAnalogA = 128;
    Open("YTTREE", YT_PROC);
    Note();
    NoteControls({103, 500, 514});
    Click(103);  // 10 seconds
    RunMessagesFor(2000);

    struct Step {
        int dw, dh;
        bool maximise;
    };
    for (const Step step : {Step{0, 0, false}, Step{240, 130, false}, Step{0, 0, true}}) {
        SCOPED_TRACE(std::to_string(step.dw) + "x" + std::to_string(step.dh) + (step.maximise ? " maximised" : ""));
        if (step.maximise) {
            SendMessage(dlg_, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
            ProcessPendingMessages();
            ASSERT_TRUE(IsZoomed(dlg_));
        } else {
            Grow(step.dw, step.dh);
        }
        ExpectPlotTookTheRoom(103, 514);
        EXPECT_EQ(ControlRect(dlg_, 500).right - ControlRect(dlg_, 500).left,
                  opening_[500].right - opening_[500].left);
        const RECT r = PlotRect();
        // The linear grid of this plot: its rows, and the trace on the row of 128 counts.
        const int x = (GridColumns(r)[3] + GridColumns(r)[4]) / 2;
        std::vector<int> rows = GridRowsLinear(r);
        rows.push_back(r.bottom - 1);
        const std::vector<int> grey = RowsOf(x, kGrey);
        for (int y : rows) EXPECT_NE(std::find(grey.begin(), grey.end(), y), grey.end()) << y;
        // The samples of the first second, drawn again at their places on this width.
        const int y = LinearY(128, r, AnalogBits::Eight);
        for (DWORD ms : {300u, 900u}) EXPECT_EQ(Pixel(SweepX(ms, r.right, 10000), y), kRed) << ms;
        RunMessagesFor(500);  // the sweep goes on
        EXPECT_TRUE(Checked(103));
        const DWORD now = NowMs() - g_elapsedClock.startMs;
        EXPECT_EQ(Pixel(SweepX(now - 100, r.right, 10000), y), kRed);
    }
    // It never becomes smaller than at opening.
    SendMessage(dlg_, WM_SYSCOMMAND, SC_RESTORE, 0);
    Grow(-100, -100);
    EXPECT_EQ(ClientSize(dlg_).cx, client_.cx);
    EXPECT_EQ(PlotRect().right, plot_.right);
    // The sweep ends at the plot's width.
    RunMessagesFor(10000);
    EXPECT_TRUE(Checked(102));
}

// The logger's lanes are lane = bottom div 8 of the grown plot, and their numbers follow.
TEST_F(RecorderResizeTest, InputLoggerLanesFollowTheHeight) {
    g_link.simulatedInputs = 0x80;
    Open("DATATREE", DATA_PROC);
    Note();
    NoteControls({103, 157, 514});
    Click(103);
    RunMessagesFor(1000);
    Grow(100, 170);
    ExpectPlotTookTheRoom(103, 514);
    const RECT r = PlotRect();
    const int x = SweepX(500, r.right, 10000);
    std::vector<int> levels;
    for (int bit = 0; bit < 8; ++bit) levels.push_back(LaneBase(r, bit) - (bit == 7 ? kLogicHigh : 0));
    std::sort(levels.begin(), levels.end());
    EXPECT_EQ(RowsOf(x, kRed), levels);
    const int lane = LaneHeight(r);
    for (int j = 1; j <= 8 && lane * j + 1 < r.bottom; ++j) EXPECT_EQ(Pixel(x + 1, lane * j + 1), kLoggerGrey) << j;
    const RECT label = ControlRect(dlg_, 157);
    EXPECT_EQ(label.top - opening_[157].top, LaneBase(r, 7) - LaneBase(plot_, 7));
    EXPECT_EQ(label.left, opening_[157].left);
}

// The XY sheet grows: the hair lines and the kept trace stand where the pixel mapping of the
// new size puts them.
TEST_F(RecorderResizeTest, XyRecorderSheetFollowsTheSize) {
    g_link.fixedAnalogA = 0;
    g_link.fixedAnalogB = 128;
    Open("XYTREE", XY_PROC);
    Note();
    NoteControls({514, 115});
    g_link.fixedAnalogA = 255;  // a horizontal trace across the sheet
    RunMessagesFor(5);
    Grow(150, 90);
    const SIZE c = ClientSize(dlg_);
    const RECT r = PlotRect();
    EXPECT_EQ(r.right, plot_.right + c.cx - client_.cx);
    EXPECT_EQ(r.bottom, plot_.bottom + c.cy - client_.cy);
    EXPECT_EQ(ControlRect(dlg_, 115).left, opening_[115].left + c.cx - client_.cx);  // beside, moved right
    EXPECT_EQ(ControlRect(dlg_, 115).top, opening_[115].top);                        // at its height
    const int y = XyPixelY(128, r, AnalogBits::Eight);
    EXPECT_EQ(Pixel(XyPixelX(255, r, AnalogBits::Eight), r.bottom / 3), kRed);
    EXPECT_EQ(Pixel(r.right / 3 + 1, y - 1), kGreen);
    EXPECT_EQ(Pixel(GridColumns(r)[2] + 3, y), kCyan);
}

// The mouse over the plot shows a white hair line at its column; leaving takes it away and
// the trace is as before; the arrow keys move it a column.
TEST_F(RecorderResizeTest, CursorHairLineFollowsMouseAndKeys) {
    g_link.fixedAnalogA = 128;
    Open("YTTREE", YT_PROC);
    Click(103);
    RunMessagesFor(3000);
    Click(102);
    const RECT r = PlotRect();
    const int y = LinearY(128, r, AnalogBits::Eight);
    const int x = r.right / 5 + 3;
    ASSERT_EQ(Pixel(x, y), kRed);
    PostMessage(PlotWindow(), WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(x), 20));
    ProcessPendingMessages();
    EXPECT_EQ(Pixel(x, y), RGB(255, 255, 255));
    EXPECT_EQ(Pixel(x, r.bottom / 2), RGB(255, 255, 255));
    // The field with the reading stands beside the line.
    EXPECT_FALSE(ColumnsOf(r.bottom / 8, RGB(255, 255, 255)).empty());
    SetFocus(PlotWindow());
    TypeKey(PlotWindow(), VK_RIGHT);
    ProcessPendingMessages();
    EXPECT_EQ(Pixel(x + 1, r.bottom / 2), RGB(255, 255, 255));
    EXPECT_EQ(Pixel(x, y), kRed);
    EXPECT_EQ(GetFocus(), PlotWindow());  // the arrow is the plot's, not the dialog's
    PostMessage(PlotWindow(), WM_MOUSELEAVE, 0, 0);
    ProcessPendingMessages();
    EXPECT_EQ(Pixel(x + 1, y), kRed);
    EXPECT_TRUE(RowsOf(x + 1, RGB(255, 255, 255)).empty());
}

// After its single sweep the time recorder's timer stops; Start sets it again.
TEST_F(RecorderResizeTest, SingleSweepEndStopsTheTimer) {
    g_ticks = 0;
    Open("YTTREE", COUNTING_YT_PROC);
    SelectTime(0);  // 1 second
    Click(103);
    RunMessagesFor(1000);
    ASSERT_TRUE(Checked(102));
    g_ticks = 0;
    RunMessagesFor(500);
    EXPECT_EQ(g_ticks, 0);
    Click(103);
    RunMessagesFor(100);
    EXPECT_EQ(g_ticks, 100);
    // An application switch stops it too.
    SetApplicationActive(false);
    ProcessPendingMessages();
    g_ticks = 0;
    RunMessagesFor(100);
    EXPECT_EQ(g_ticks, 0);
    SetApplicationActive(true);
}

}  // namespace
