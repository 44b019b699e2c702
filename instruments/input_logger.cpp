#include "instruments/input_logger.h"

#include "config/help.h"
#include "device/device_link.h"
#include "instruments/elapsed_clock.h"
#include "instruments/measurement_time.h"
#include "instruments/plot_grid.h"
#include "instruments/recorder_scale.h"
#include "instruments/recording.h"
#include "instruments/recording_export.h"
#include "platform/gdi.h"
#include "platform/window.h"

InputLoggerSettings g_inputLogger;

namespace {

// Control ids of DATATREE.
constexpr int kPlot = 101;
constexpr int kStop = 102;
constexpr int kStart = 103;
constexpr int kNextSweep = 104;  // sent by the logger itself at the end of a continuous sweep
constexpr int kSingle = 106;
constexpr int kContinuous = 107;
constexpr int kTimeLabel = 500;
constexpr int kClose = 514;
constexpr int kDuration = 600;
constexpr int kHelp = 998;
constexpr UINT kTimer = 0;
constexpr DWORD kFallbackMs = 1000;  // a measurement time without a number

// The radio states the settings keep, written at opening and read at closing. ORDER RADIOS
struct RadioField {
    int id;
    int InputLoggerSettings::*field;
};
const RadioField kRadios[] = {
    {kStop, &InputLoggerSettings::stopped},
    {kStart, &InputLoggerSettings::running},
    {kSingle, &InputLoggerSettings::single},
    {kContinuous, &InputLoggerSettings::continuous},
};

// What the open logger holds; valid from WM_INITDIALOG to the clean-up.
struct InputLoggerRun {
    bool open = false;         // the clean-up has not run yet
    HDC surface = nullptr;     // drawing context of the plot, background transparent
    RECT plot{};               // client rectangle of the plot (left and top 0)
    std::int16_t x = 0;        // position of the newest sample, pixels
    std::int16_t prevX = 0;    // position of the previous sample
    std::int16_t inputs = 0;   // newest input byte read
    DWORD durationMs = 10000;  // measurement time, milliseconds (never 0)
    HPEN red = nullptr;        // traces
    HPEN grey = nullptr;       // divisions and lane separators
    Recording recording;       // the samples of the sweep, cleared whenever the logger clears
                               // the plot (a repaint after a covering window keeps it)
};
InputLoggerRun g_log;

int Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED ? 1 : 0; }

void StoreRadios(HWND dlg) {
    for (const RadioField& r : kRadios) g_inputLogger.*r.field = Checked(dlg, r.id);
}

void StoreDurationIndex(HWND dlg) {
    const LRESULT sel = SendDlgItemMessage(dlg, kDuration, CB_GETCURSEL, 0, 0);
    if (sel >= 0) g_inputLogger.durationIndex = static_cast<int>(sel);
}

void SaveValues(HWND dlg) { SaveRecordingValues(dlg, InputRecordingCsv(g_log.recording)); }

void SavePicture(HWND dlg) {
    const int labels[] = {150, 151, 152, 153, 154, 155, 156, 157, kTimeLabel};
    SavePlotPicture(dlg, PlotPictureArea(dlg, kPlot, labels, 9));
}

void ShowStopped(HWND dlg) {
    CheckDlgButton(dlg, kStart, BST_UNCHECKED);
    CheckDlgButton(dlg, kStop, BST_CHECKED);
}

BOOL Open(HWND dlg) {
    g_log = InputLoggerRun{};
    g_log.grey = CreatePen(PS_SOLID, 1, RGB(127, 127, 127));
    g_log.red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    SetFocus(GetDlgItem(dlg, kClose));
    for (const RadioField& r : kRadios) {
        CheckDlgButton(dlg, r.id, g_inputLogger.*r.field != 0 ? BST_CHECKED : BST_UNCHECKED);
    }
    FillMeasurementTimes(dlg, kDuration, g_inputLogger.durationIndex);
    HWND plot = GetDlgItem(dlg, kPlot);
    g_log.surface = GetDC(plot);
    SetBkMode(g_log.surface, TRANSPARENT);
    GetClientRect(plot, &g_log.plot);
    g_log.open = true;
    PostMessage(dlg, WM_COMMAND, CommandWParam(kDuration, 0), 0);
    if (Checked(dlg, kStart) != 0) PostMessage(dlg, WM_COMMAND, CommandWParam(kStart, 0), 0);
    g_log.x = 0;
    g_log.prevX = 0;
    return FALSE;  // the focus is set
}

void Start(HWND dlg) {
    if (g_log.x > 0) {
        g_log.x = 0;
        RepaintPlot(dlg, kPlot);
    }
    char text[200];
    const int index = SelectedMeasurementTime(dlg, kDuration, text, sizeof text);
    if (index >= 0) g_inputLogger.durationIndex = index;
    const DWORD ms = MeasurementMs(text);
    if (ms != 0) g_log.durationMs = ms;
    ClearRecording(g_log.recording);
    SetTimer(dlg, kTimer, 0, nullptr);
    RestartElapsedClock();
    g_log.x = 0;
    g_log.prevX = 0;
}

void NextSweep(HWND dlg) {
    g_log.x = 0;
    g_log.prevX = 0;
    RepaintPlot(dlg, kPlot);
    ClearRecording(g_log.recording);
    RestartElapsedClock();
}

void DurationChanged(HWND dlg) {
    char text[200];
    const int index = SelectedMeasurementTime(dlg, kDuration, text, sizeof text);
    if (index >= 0) g_inputLogger.durationIndex = index;
    const DWORD ms = MeasurementMs(text);
    g_log.durationMs = ms != 0 ? ms : kFallbackMs;
    SetDlgItemText(dlg, kTimeLabel, text);
}

void Close(HWND dlg) {
    if (!g_log.open) return;
    g_log.open = false;
    StoreRadios(dlg);
    ReleaseDC(GetDlgItem(dlg, kPlot), g_log.surface);
    g_log.surface = nullptr;
    KillTimer(dlg, kTimer);
    DeleteObject(g_log.grey);
    DeleteObject(g_log.red);
    g_log.grey = g_log.red = nullptr;
    EndDialog(dlg, 1);
}

BOOL Command(HWND dlg, WPARAM wParam) {
    switch (CommandId(wParam)) {
    case kStart: Start(dlg); return TRUE;
    case kStop: KillTimer(dlg, kTimer); return TRUE;
    case kNextSweep: NextSweep(dlg); return TRUE;
    case kDuration: DurationChanged(dlg); return TRUE;
    case kClose:
    case IDCANCEL:
        StoreDurationIndex(dlg);
        StoreRadios(dlg);
        SendMessage(dlg, WM_CLOSE, 0, 0);
        return TRUE;
    case kHelp: ShowHelp(dlg, kHelpInputLogger); return TRUE;
    case kCmdSaveValues: SaveValues(dlg); return TRUE;
    case kCmdSavePicture: SavePicture(dlg); return TRUE;
    }
    return FALSE;  // 106 and 107 are read at the end of a sweep and stored at closing
}

// One sample of the eight inputs: for each bit the edge at the previous position when it
// changed, then the level from there to the new position. While Start is off the position
// still advances but nothing is drawn.
void Tick(HWND dlg) {
    if (!g_log.open) return;
    const int inputs = ReadInputs();
    if (inputs < 0) return;
    g_log.inputs = static_cast<std::int16_t>(inputs);
    const DWORD elapsed = ElapsedMs();
    g_log.x = SweepX(elapsed, g_log.plot.right, g_log.durationMs);
    HGDIOBJ old = SelectObject(g_log.surface, g_log.red);
    if (Checked(dlg, kStart) != 0) {
        for (int bit = 0; bit < 8; ++bit) {
            const int base = LaneBase(g_log.plot, bit);
            const int now = (inputs >> bit) & 1;
            const int before = (g_inputLogger.prevInputs >> bit) & 1;
            if (now != before) {
                MoveTo(g_log.surface, g_log.prevX, base);
                LineTo(g_log.surface, g_log.prevX, base - kLogicHigh);
            }
            const int y = now != 0 ? base - kLogicHigh : base;
            MoveTo(g_log.surface, g_log.x, y);
            LineTo(g_log.surface, g_log.prevX, y);
        }
        g_inputLogger.prevInputs = static_cast<std::uint16_t>(inputs);
        AddSample(g_log.recording, elapsed, inputs, 0);
        if (g_log.x >= g_log.plot.right) {
            if (Checked(dlg, kContinuous) != 0) {
                SendMessage(dlg, WM_COMMAND, CommandWParam(kNextSweep, 0), 0);
            } else {
                ShowStopped(dlg);
                SetFocus(GetDlgItem(dlg, kStop));
            }
        }
    }
    g_log.prevX = g_log.x;
    SelectObject(g_log.surface, old);
}

BOOL Repaint(const DRAWITEMSTRUCT* dis) {
    if (dis == nullptr || dis->CtlID != kPlot) return FALSE;
    if (dis->itemAction != ODA_DRAWENTIRE) return TRUE;
    const RECT& r = dis->rcItem;
    FillPlotBlack(dis->hDC, r);
    if (!g_log.open) return TRUE;
    PlotGrid(dis->hDC, r, GridKind::DivisionsOnly, g_log.grey);
    // Lane separators, one pixel below each base row.
    const int lane = LaneHeight(r);
    for (int j = 1; j <= 8; ++j) DrawSegment(dis->hDC, g_log.grey, r.left, lane * j + 1, r.right, lane * j + 1);
    return TRUE;
}

void ApplicationSwitched(HWND dlg) {
    g_log.x = 0;
    g_log.prevX = 0;
    RepaintPlot(dlg, kPlot);
    ClearRecording(g_log.recording);
    ShowStopped(dlg);
    RestartElapsedClock();
}

}  // namespace

BOOL DATA_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: return Open(dlg);
    case WM_COMMAND: return Command(dlg, wParam);
    case WM_TIMER: Tick(dlg); return TRUE;
    case WM_DRAWITEM: return Repaint(DrawItemOf(lParam));
    case WM_ACTIVATEAPP: ApplicationSwitched(dlg); return TRUE;
    case WM_CONTEXTMENU: return ShowRecorderMenu(dlg, kPlot, wParam, lParam);
    case WM_CLOSE:
    case WM_DESTROY: Close(dlg); return TRUE;
    }
    return FALSE;
}
