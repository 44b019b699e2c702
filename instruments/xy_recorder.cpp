#include "instruments/xy_recorder.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "config/help_call.h"
#include "device/device_link.h"
#include "instruments/class_feed_instruments.h"
#include "instruments/elapsed_clock.h"
#include "instruments/link_notice.h"
#include "instruments/link_scale.h"
#include "instruments/plot_cursor.h"
#include "instruments/plot_grid.h"
#include "instruments/recorder_controls.h"
#include "instruments/recorder_layout.h"
#include "instruments/recorder_scale.h"
#include "instruments/recording.h"
#include "instruments/recording_export.h"
#include "platform/clock.h"
#include "platform/gdi.h"
#include "platform/window.h"

XyRecorderSettings g_xyRecorder;

namespace {

// What the open recorder holds; valid from WM_INITDIALOG to the clean-up.
struct XyRecorderRun {
    bool open = false;           // the clean-up has not run yet
    HDC surface = nullptr;       // drawing context of the plot on screen
    RECT plot{};                 // client rectangle of the plot (left and top 0)
    PlotSheet sheet;             // off-screen copy holding grid and trace, right x bottom pixels
    std::int16_t valueX = 0;     // newest values of inputs A and B, counts (0 at opening)
    std::int16_t valueY = 0;
    std::int16_t prevValueX = 0; // values of the previous tick
    std::int16_t prevValueY = 0;
    HPEN red = nullptr;          // hair line of A
    HPEN green = nullptr;        // hair line of B
    HPEN grey = nullptr;         // grid
    HPEN cyan = nullptr;         // trace
    Recording recording;         // the points of the trace on the sheet, times from its taking
    std::vector<std::size_t> strokes;  // serials of the kept points where the pen went down
    DWORD prevMs = 0;            // time of the tick that read the previous values
    PlotCursor cursor;           // the reading laid over the plot
    std::size_t cursorSerial = 0;  // the kept point the cursor reads
    RecorderLayout layout;       // the controls at opening, for a window that grows
    HFONT font = nullptr;        // the dialog's font, for the scale texts
    bool voltsBlank = false;     // the volt fields are empty: the link was lost
};
XyRecorderRun g_xy;

int PixelX(int v) { return XyPixelX(v, g_xy.plot, LinkAnalogBits()); }
int PixelY(int v) { return XyPixelY(v, g_xy.plot, LinkAnalogBits()); }

void CopySheet(HDC target) { CopyPlotSheet(g_xy.sheet, target); }

// A red line across at A and a green line along at B, one row above B's pixel.
void DrawHairLines(HDC surface, int a, int b) {
    const int xp = PixelX(a);
    const int yp = PixelY(b) - 1;
    const RECT& r = g_xy.plot;
    DrawSegment(surface, g_xy.red, xp, r.top, xp, r.bottom);
    DrawSegment(surface, g_xy.green, r.left, yp, r.right, yp);
}

// A drawn segment goes into the recording: its start, with the time it was read, when it
// does not continue the last point kept (after opening, a new sheet or the pen lifted: a new
// stroke), then its end.
void RecordSegment(int fromA, int fromB, int toA, int toB, DWORD ms) {
    Recording& r = g_xy.recording;
    const std::size_t n = SampleCount(r);
    if (n == 0 || SampleAt(r, n - 1).a != fromA || SampleAt(r, n - 1).b != fromB) {
        if (AddSample(r, g_xy.prevMs, fromA, fromB)) g_xy.strokes.push_back(SampleSerial(r, SampleCount(r) - 1));
    }
    AddSample(r, ms, toA, toB);
}

bool StartsStroke(std::size_t serial) {
    return std::binary_search(g_xy.strokes.begin(), g_xy.strokes.end(), serial);
}

// The kept trace drawn on the sheet again, stroke by stroke.
void DrawKeptTrace() {
    const Recording& r = g_xy.recording;
    HGDIOBJ old = SelectObject(g_xy.sheet.dc, g_xy.cyan);
    for (std::size_t i = 0; i < SampleCount(r); ++i) {
        const RecordedSample& p = SampleAt(r, i);
        if (i == 0 || StartsStroke(SampleSerial(r, i))) MoveTo(g_xy.sheet.dc, PixelX(p.a), PixelY(p.b));
        else LineTo(g_xy.sheet.dc, PixelX(p.a), PixelY(p.b));
    }
    SelectObject(g_xy.sheet.dc, old);
}

// The volts as the recorder shows them: 5 V at full scale.
VoltScale Scale() { return XyVoltScale(LinkAnalogBits()); }

// The cursor's field stands below the legend.
int CursorFieldTop() { return g_xy.plot.top + LabelHeight(g_xy.sheet.dc, g_xy.font) + 6; }

// Takes the cursor away; the pen's hair lines it may have crossed come back.
void EraseCursor() {
    if (!g_xy.cursor.shown) return;
    ErasePlotCursor(g_xy.cursor, g_xy.surface, g_xy.sheet, g_xy.plot);
    if (g_xyRecorder.displayOn != 0) DrawHairLines(g_xy.surface, g_xy.valueX, g_xy.valueY);
}

// The cursor on the kept point with index i: white hair lines through it and its reading.
void ShowCursorAt(std::size_t i) {
    EraseCursor();
    const Recording& r = g_xy.recording;
    if (SampleCount(r) == 0) return;
    i = std::min(i, SampleCount(r) - 1);
    const RecordedSample& p = SampleAt(r, i);
    g_xy.cursorSerial = SampleSerial(r, i);
    g_xy.cursor.x = std::clamp(PixelX(p.a), 0, std::max(0, static_cast<int>(g_xy.plot.right) - 1));
    g_xy.cursor.y = std::clamp(PixelY(p.b) - 1, 0, std::max(0, static_cast<int>(g_xy.plot.bottom) - 1));
    g_xy.cursor.text = AnalogSampleText(p, Scale());
    DrawPlotCursor(g_xy.cursor, g_xy.surface, g_xy.plot, g_xy.font, CursorFieldTop());
}

// The kept point nearest to the pixel `at`.
std::size_t NearestPoint(POINT at) {
    const Recording& r = g_xy.recording;
    std::size_t best = 0;
    long long bestDistance = -1;
    for (std::size_t i = 0; i < SampleCount(r); ++i) {
        const RecordedSample& p = SampleAt(r, i);
        const long long dx = PixelX(p.a) - at.x;
        const long long dy = PixelY(p.b) - at.y;
        const long long d = dx * dx + dy * dy;
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void PlotPointerReport(WPARAM wParam, LPARAM lParam) {
    if (!g_xy.open) return;
    const Recording& r = g_xy.recording;
    const std::size_t index = g_xy.cursorSerial >= r.dropped ? g_xy.cursorSerial - r.dropped : 0;
    switch (PlotPointerOf(wParam)) {
    case PlotPointer::Leave: EraseCursor(); return;
    case PlotPointer::Move: ShowCursorAt(NearestPoint(PlotPointOf(lParam))); return;
    case PlotPointer::StepLeft: ShowCursorAt(index > 0 ? index - 1 : 0); return;
    case PlotPointer::StepRight: ShowCursorAt(g_xy.cursor.shown ? index + 1 : index); return;
    }
}

// The sheet made again for the plot's new size, with the kept trace.
void Resized(HWND dlg, LPARAM lParam) {
    if (!g_xy.open || !FollowRecorderSize(g_xy.layout, SizeWidth(lParam), SizeHeight(lParam))) return;
    GetClientRect(GetDlgItem(dlg, IDC_RECORDER_PLOT), &g_xy.plot);
    g_xy.cursor.shown = false;  // the whole plot is drawn again
    CreatePlotSheet(g_xy.sheet, g_xy.surface, g_xy.plot.right, g_xy.plot.bottom);
    SelectObject(g_xy.sheet.dc, GetStockObject(BLACK_PEN));
    DrawKeptTrace();
    RepaintPlot(dlg, IDC_RECORDER_PLOT);
}

void SaveValues(HWND dlg) { SaveRecordingValues(dlg, AnalogRecordingCsv(g_xy.recording, Scale())); }

void SavePicture(HWND dlg) { SavePlotPicture(dlg, PlotPictureArea(dlg, IDC_RECORDER_PLOT, nullptr, 0)); }

void ShowVolts(HWND dlg, int id, int counts) {
    char text[20];
    std::snprintf(text, sizeof text, "%01.2lf", CountsToVolts(counts, Scale()));
    SetDlgItemText(dlg, id, text);
}

BOOL Open(HWND dlg) {
    g_xy = XyRecorderRun{};
    g_xy.red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    g_xy.green = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    g_xy.grey = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    g_xy.cyan = CreatePen(PS_SOLID, 1, RGB(0, 255, 255));
    SetChecked(dlg, IDC_XY_PEN_DOWN, g_xyRecorder.penDown);
    SetChecked(dlg, IDC_XY_PEN_UP, g_xyRecorder.penDown == 0);
    SetChecked(dlg, IDC_XY_DISPLAY_OFF, g_xyRecorder.displayOn == 0);
    SetChecked(dlg, IDC_XY_DISPLAY_ON, g_xyRecorder.displayOn);
    SetFocus(dlg);

    HWND plot = GetDlgItem(dlg, IDC_RECORDER_PLOT);
    g_xy.surface = GetDC(plot);
    SetBkMode(g_xy.surface, TRANSPARENT);
    GetClientRect(plot, &g_xy.plot);

    CreatePlotSheet(g_xy.sheet, g_xy.surface, g_xy.plot.right, g_xy.plot.bottom);
    SelectObject(g_xy.sheet.dc, GetStockObject(BLACK_PEN));
    g_xy.font = FontOf(static_cast<WPARAM>(SendMessage(dlg, WM_GETFONT, 0, 0)));
    TakeRecorderLayout(g_xy.layout, dlg, IDC_RECORDER_PLOT);
    WatchPlotPointer(dlg, IDC_RECORDER_PLOT);
    g_xy.open = true;
    RestartElapsedClock();

    SetTimer(dlg, kRecorderTimer, 0, nullptr);
    g_xy.valueX = 0;
    g_xy.valueY = 0;
    int a = 0;
    int b = 0;
    ReadAnalogPair(a, b);
    g_xy.prevValueX = static_cast<std::int16_t>(a);
    g_xy.prevValueY = static_cast<std::int16_t>(b);
    return FALSE;
}

// One poll: nothing is drawn while the inputs stay the same. Hair lines are removed by
// copying the sheet back, not by drawing the trace again.
void Tick(HWND dlg) {
    if (!g_xy.open) return;
    // A tick that the message loop makes up for after a late wake-up stands for an earlier
    // millisecond: the points read get that time.
    const DWORD lag = NowMs() - TickTime();
    int a = 0;
    int b = 0;
    ReadAnalogPair(a, b);
    if (ShowLinkState(dlg, GetDlgItem(dlg, IDC_RECORDER_PLOT)) != 0) {
        // No value while the link is lost, as the gauges show none.
        if (!g_xy.voltsBlank) {
            SetDlgItemText(dlg, IDC_XY_VOLTS_X, "");
            SetDlgItemText(dlg, IDC_XY_VOLTS_Y, "");
            g_xy.voltsBlank = true;
        }
        return;
    }
    if (a < 0 || b < 0) return;  // the next good sample draws from the last good point
    const DWORD ms = SampleElapsedMs(lag);
    g_xy.valueX = static_cast<std::int16_t>(a);
    g_xy.valueY = static_cast<std::int16_t>(b);
    if (g_xy.voltsBlank) {
        ShowVolts(dlg, IDC_XY_VOLTS_X, g_xy.valueX);
        ShowVolts(dlg, IDC_XY_VOLTS_Y, g_xy.valueY);
        g_xy.voltsBlank = false;
    }
    if (g_xy.valueX != g_xy.prevValueX || g_xy.valueY != g_xy.prevValueY) {
        if (g_xyRecorder.displayOn != 0) CopySheet(g_xy.surface);
        ShowVolts(dlg, IDC_XY_VOLTS_X, g_xy.valueX);
        ShowVolts(dlg, IDC_XY_VOLTS_Y, g_xy.valueY);
        if (g_xyRecorder.penDown != 0) {
            const int x1 = PixelX(g_xy.prevValueX);
            const int y1 = PixelY(g_xy.prevValueY);
            const int x2 = PixelX(g_xy.valueX);
            const int y2 = PixelY(g_xy.valueY);
            DrawSegment(g_xy.sheet.dc, g_xy.cyan, x1, y1, x2, y2);
            DrawSegment(g_xy.surface, g_xy.cyan, x1, y1, x2, y2);
            RecordSegment(g_xy.prevValueX, g_xy.prevValueY, g_xy.valueX, g_xy.valueY, ms);
        }
        if (g_xyRecorder.displayOn != 0) DrawHairLines(g_xy.surface, g_xy.valueX, g_xy.valueY);
        if (g_xy.cursor.shown) DrawPlotCursor(g_xy.cursor, g_xy.surface, g_xy.plot, g_xy.font, CursorFieldTop());
    }
    g_xy.prevValueX = g_xy.valueX;
    g_xy.prevValueY = g_xy.valueY;
    g_xy.prevMs = ms;
}

// The class view's copy of the sheet.
void FeedSheet() {
    if (!ClassFeedOn()) return;
    const std::int32_t flags = kFeedChannelA | kFeedChannelB | (g_xyRecorder.penDown != 0 ? kFeedPenDown : 0);
    const VoltScale v = Scale();
    FeedRecording(FeedSource::XyRecorder, g_xy.recording,
                  {0, flags, static_cast<std::int32_t>(v.fullScaleCounts), static_cast<std::int32_t>(v.fullScaleVolts * 1000)});
}

BOOL Repaint(const DRAWITEMSTRUCT* dis) {
    if (dis == nullptr || dis->CtlID != IDC_RECORDER_PLOT) return FALSE;
    if (dis->itemAction != ODA_DRAWENTIRE || !g_xy.open) return TRUE;
    HDC sheet = g_xy.sheet.dc;
    if (g_xyRecorder.gridOn != 0) PlotGrid(sheet, g_xy.plot, GridKind::Linear, g_xy.grey);
    // The scale in volts of A across and of B up, and the hair lines' colours.
    DrawRowLabels(sheet, g_xy.plot, LinearVoltLabels(g_xy.plot, 5.0), g_xy.font);
    DrawColumnLabels(sheet, g_xy.plot, XyColumnLabels(g_xy.plot), g_xy.font);
    DrawLegend(sheet, g_xy.plot, g_xy.font);
    BitBlt(dis->hDC, 0, 0, dis->rcItem.right, dis->rcItem.bottom, sheet, 0, 0, SRCCOPY);
    if (g_xyRecorder.displayOn != 0) DrawHairLines(dis->hDC, g_xy.valueX, g_xy.valueY);
    if (g_xy.cursor.shown) DrawPlotCursor(g_xy.cursor, dis->hDC, g_xy.plot, g_xy.font, CursorFieldTop());
    return TRUE;
}

// A new sheet: point counter back to 0, the sheet black, and the plot painted again (with
// the grid when it is on, and the hair lines when they are shown).
void NewSheet(HWND dlg, int grid) {
    g_xyRecorder.gridOn = grid;
    char counter[20];
    std::snprintf(counter, sizeof counter, "%03d", 0);
    SetDlgItemText(dlg, IDC_XY_POINT_COUNTER, counter);
    FillPlotSheetBlack(g_xy.sheet);
    ClearRecording(g_xy.recording);
    g_xy.strokes.clear();
    g_xy.cursor.shown = false;  // nothing left to read
    RestartElapsedClock();
    g_xy.prevMs = 0;
    RepaintPlot(dlg, IDC_RECORDER_PLOT);
}

void Close(HWND dlg) {
    if (!g_xy.open) return;
    g_xy.open = false;
    KillTimer(dlg, kRecorderTimer);
    ReleaseDC(GetDlgItem(dlg, IDC_RECORDER_PLOT), g_xy.surface);
    g_xy.surface = nullptr;
    FreePlotSheet(g_xy.sheet);
    for (HPEN* pen : {&g_xy.red, &g_xy.green, &g_xy.grey, &g_xy.cyan}) {
        DeleteObject(*pen);
        *pen = nullptr;
    }
    EndDialog(dlg, 1);
}

BOOL Command(HWND dlg, WPARAM wParam) {
    switch (CommandId(wParam)) {
    case IDC_XY_GRID_SHEET: NewSheet(dlg, 1); return TRUE;
    case IDC_XY_EMPTY_SHEET: NewSheet(dlg, 0); return TRUE;
    case IDC_XY_DISPLAY_ON:
    case IDC_XY_DISPLAY_OFF:
        g_xyRecorder.displayOn = Checked(dlg, IDC_XY_DISPLAY_ON);
        RepaintPlot(dlg, IDC_RECORDER_PLOT);
        return TRUE;
    case IDC_XY_PEN_UP:
    case IDC_XY_PEN_DOWN: g_xyRecorder.penDown = Checked(dlg, IDC_XY_PEN_DOWN); return TRUE;
    case IDC_INSTRUMENT_CLOSE:
    case IDCANCEL: SendMessage(dlg, WM_CLOSE, 0, 0); return TRUE;
    case IDHELP: ShowHelp(dlg, kHelpXyRecorder); return TRUE;
    case kCmdSaveValues: SaveValues(dlg); return TRUE;
    case kCmdSavePicture: SavePicture(dlg); return TRUE;
    }
    return TRUE;  // every other command, 3 among them, does nothing
}

}  // namespace

BOOL XY_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: return Open(dlg);
    case WM_COMMAND: return Command(dlg, wParam);
    case WM_TIMER: Tick(dlg); FeedSheet(); return TRUE;
    case WM_DRAWITEM: return Repaint(DrawItemOf(lParam));
    case WM_CONTEXTMENU: return ShowRecorderMenu(dlg, IDC_RECORDER_PLOT, wParam, lParam);
    case WM_GETMINMAXINFO: return LimitRecorderSize(g_xy.layout, lParam);
    case WM_SIZE: Resized(dlg, lParam); return TRUE;
    case kPlotPointer: PlotPointerReport(wParam, lParam); return TRUE;
    case WM_CLOSE:
    case WM_DESTROY: Close(dlg); return TRUE;
    }
    return FALSE;
}
