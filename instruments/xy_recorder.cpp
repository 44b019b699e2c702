#include "instruments/xy_recorder.h"

#include <cstdio>

#include "config/help.h"
#include "device/device_link.h"
#include "instruments/elapsed_clock.h"
#include "instruments/plot_grid.h"
#include "instruments/recorder_scale.h"
#include "instruments/recording.h"
#include "instruments/recording_export.h"
#include "platform/gdi.h"
#include "platform/window.h"

XyRecorderSettings g_xyRecorder;

namespace {

// Control ids of XYTREE.
constexpr int kPlot = 101;
constexpr int kEmptySheet = 103;
constexpr int kGridSheet = 104;
constexpr int kDisplayOn = 112;
constexpr int kDisplayOff = 113;
constexpr int kPenUp = 114;
constexpr int kPenDown = 115;
constexpr int kPointCounter = 130;  // lies beyond the dialog's right edge
constexpr int kVoltsX = 190;
constexpr int kVoltsY = 195;
constexpr int kClose = 514;
constexpr int kHelp = 998;
constexpr UINT kTimer = 0;

// What the open recorder holds; valid from WM_INITDIALOG to the clean-up.
struct XyRecorderRun {
    bool open = false;           // the clean-up has not run yet
    HDC surface = nullptr;       // drawing context of the plot on screen
    RECT plot{};                 // client rectangle of the plot (left and top 0)
    HDC sheet = nullptr;         // off-screen copy holding grid and trace, right x bottom pixels
    HBITMAP sheetBitmap = nullptr;
    HGDIOBJ sheetOldBitmap = nullptr;
    std::int16_t valueX = 0;     // newest values of inputs A and B, counts (0 at opening)
    std::int16_t valueY = 0;
    std::int16_t prevValueX = 0; // values of the previous tick
    std::int16_t prevValueY = 0;
    HPEN red = nullptr;          // hair line of A
    HPEN green = nullptr;        // hair line of B
    HPEN grey = nullptr;         // grid
    HPEN cyan = nullptr;         // trace
    Recording recording;         // the points of the trace on the sheet, times from its taking
};
XyRecorderRun g_xy;

int Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED ? 1 : 0; }
void SetChecked(HWND dlg, int id, int on) { CheckDlgButton(dlg, id, on != 0 ? BST_CHECKED : BST_UNCHECKED); }

AnalogBits Bits() { return g_link.tenBit != 0 ? AnalogBits::Ten : AnalogBits::Eight; }
int PixelX(int v) { return XyPixelX(v, g_xy.plot, Bits()); }
int PixelY(int v) { return XyPixelY(v, g_xy.plot, Bits()); }

void FillSheetBlack() {
    RECT all{0, 0, g_xy.plot.right, g_xy.plot.bottom};
    FillRect(g_xy.sheet, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

void CopySheet(HDC target) { BitBlt(target, 0, 0, g_xy.plot.right, g_xy.plot.bottom, g_xy.sheet, 0, 0, SRCCOPY); }

// A red line across at A and a green line along at B, one row above B's pixel.
void DrawHairLines(HDC surface, int a, int b) {
    const int xp = PixelX(a);
    const int yp = PixelY(b) - 1;
    const RECT& r = g_xy.plot;
    DrawSegment(surface, g_xy.red, xp, r.top, xp, r.bottom);
    DrawSegment(surface, g_xy.green, r.left, yp, r.right, yp);
}

// A drawn segment goes into the recording: its start when it does not continue the last
// point kept (after opening, a new sheet or the pen lifted), then its end.
void RecordSegment(int fromA, int fromB, int toA, int toB) {
    Recording& r = g_xy.recording;
    const DWORD ms = ElapsedMs();
    const std::size_t n = SampleCount(r);
    if (n == 0 || SampleAt(r, n - 1).a != fromA || SampleAt(r, n - 1).b != fromB) AddSample(r, ms, fromA, fromB);
    AddSample(r, ms, toA, toB);
}

void SaveValues(HWND dlg) {
    // The volts as the recorder shows them: 5 V at full scale.
    SaveRecordingValues(dlg, AnalogRecordingCsv(g_xy.recording, XyVoltScale(Bits())));
}

void SavePicture(HWND dlg) { SavePlotPicture(dlg, PlotPictureArea(dlg, kPlot, nullptr, 0)); }

void ShowVolts(HWND dlg, int id, int counts) {
    char text[20];
    std::snprintf(text, sizeof text, "%01.2lf", CountsToVolts(counts, XyVoltScale(Bits())));
    SetDlgItemText(dlg, id, text);
}

BOOL Open(HWND dlg) {
    g_xy = XyRecorderRun{};
    g_xy.red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    g_xy.green = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    g_xy.grey = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    g_xy.cyan = CreatePen(PS_SOLID, 1, RGB(0, 255, 255));
    SetChecked(dlg, kPenDown, g_xyRecorder.penDown);
    SetChecked(dlg, kPenUp, g_xyRecorder.penDown == 0);
    SetChecked(dlg, kDisplayOff, g_xyRecorder.displayOn == 0);
    SetChecked(dlg, kDisplayOn, g_xyRecorder.displayOn);
    SetFocus(dlg);

    HWND plot = GetDlgItem(dlg, kPlot);
    g_xy.surface = GetDC(plot);
    SetBkMode(g_xy.surface, TRANSPARENT);
    GetClientRect(plot, &g_xy.plot);

    g_xy.sheet = CreateCompatibleDC(g_xy.surface);
    g_xy.sheetBitmap = CreateCompatibleBitmap(g_xy.surface, g_xy.plot.right, g_xy.plot.bottom);
    g_xy.sheetOldBitmap = SelectObject(g_xy.sheet, g_xy.sheetBitmap);
    FillSheetBlack();
    SelectObject(g_xy.sheet, GetStockObject(BLACK_PEN));
    g_xy.open = true;
    RestartElapsedClock();

    SetTimer(dlg, kTimer, 0, nullptr);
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
    int a = 0;
    int b = 0;
    ReadAnalogPair(a, b);
    if (a < 0 || b < 0) return;  // the next good sample draws from the last good point
    g_xy.valueX = static_cast<std::int16_t>(a);
    g_xy.valueY = static_cast<std::int16_t>(b);
    if (g_xy.valueX != g_xy.prevValueX || g_xy.valueY != g_xy.prevValueY) {
        if (g_xyRecorder.displayOn != 0) CopySheet(g_xy.surface);
        ShowVolts(dlg, kVoltsX, g_xy.valueX);
        ShowVolts(dlg, kVoltsY, g_xy.valueY);
        if (g_xyRecorder.penDown != 0) {
            const int x1 = PixelX(g_xy.prevValueX);
            const int y1 = PixelY(g_xy.prevValueY);
            const int x2 = PixelX(g_xy.valueX);
            const int y2 = PixelY(g_xy.valueY);
            DrawSegment(g_xy.sheet, g_xy.cyan, x1, y1, x2, y2);
            DrawSegment(g_xy.surface, g_xy.cyan, x1, y1, x2, y2);
            RecordSegment(g_xy.prevValueX, g_xy.prevValueY, g_xy.valueX, g_xy.valueY);
        }
        if (g_xyRecorder.displayOn != 0) DrawHairLines(g_xy.surface, g_xy.valueX, g_xy.valueY);
    }
    g_xy.prevValueX = g_xy.valueX;
    g_xy.prevValueY = g_xy.valueY;
}

BOOL Repaint(const DRAWITEMSTRUCT* dis) {
    if (dis == nullptr || dis->CtlID != kPlot) return FALSE;
    if (dis->itemAction != ODA_DRAWENTIRE || !g_xy.open) return TRUE;
    if (g_xyRecorder.gridOn != 0) PlotGrid(g_xy.sheet, g_xy.plot, GridKind::Linear, g_xy.grey);
    BitBlt(dis->hDC, 0, 0, dis->rcItem.right, dis->rcItem.bottom, g_xy.sheet, 0, 0, SRCCOPY);
    if (g_xyRecorder.displayOn != 0) DrawHairLines(dis->hDC, g_xy.valueX, g_xy.valueY);
    return TRUE;
}

// A new sheet: point counter back to 0, the sheet black, and the plot painted again (with
// the grid when it is on, and the hair lines when they are shown).
void NewSheet(HWND dlg, int grid) {
    g_xyRecorder.gridOn = grid;
    char counter[20];
    std::snprintf(counter, sizeof counter, "%03d", 0);
    SetDlgItemText(dlg, kPointCounter, counter);
    FillSheetBlack();
    ClearRecording(g_xy.recording);
    RestartElapsedClock();
    RepaintPlot(dlg, kPlot);
}

void Close(HWND dlg) {
    if (!g_xy.open) return;
    g_xy.open = false;
    KillTimer(dlg, kTimer);
    ReleaseDC(GetDlgItem(dlg, kPlot), g_xy.surface);
    g_xy.surface = nullptr;
    SelectObject(g_xy.sheet, g_xy.sheetOldBitmap);
    DeleteDC(g_xy.sheet);
    DeleteObject(g_xy.sheetBitmap);
    g_xy.sheet = nullptr;
    g_xy.sheetBitmap = nullptr;
    for (HPEN* pen : {&g_xy.red, &g_xy.green, &g_xy.grey, &g_xy.cyan}) {
        DeleteObject(*pen);
        *pen = nullptr;
    }
    EndDialog(dlg, 1);
}

BOOL Command(HWND dlg, WPARAM wParam) {
    switch (CommandId(wParam)) {
    case kGridSheet: NewSheet(dlg, 1); return TRUE;
    case kEmptySheet: NewSheet(dlg, 0); return TRUE;
    case kDisplayOn:
    case kDisplayOff:
        g_xyRecorder.displayOn = Checked(dlg, kDisplayOn);
        RepaintPlot(dlg, kPlot);
        return TRUE;
    case kPenUp:
    case kPenDown: g_xyRecorder.penDown = Checked(dlg, kPenDown); return TRUE;
    case kClose:
    case IDCANCEL: SendMessage(dlg, WM_CLOSE, 0, 0); return TRUE;
    case kHelp: ShowHelp(dlg, kHelpXyRecorder); return TRUE;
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
    case WM_TIMER: Tick(dlg); return TRUE;
    case WM_DRAWITEM: return Repaint(DrawItemOf(lParam));
    case WM_CONTEXTMENU: return ShowRecorderMenu(dlg, kPlot, wParam, lParam);
    case WM_CLOSE:
    case WM_DESTROY: Close(dlg); return TRUE;
    }
    return FALSE;
}
