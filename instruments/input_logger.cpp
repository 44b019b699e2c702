#include "instruments/input_logger.h"

#include "config/help_call.h"
#include "device/device_link.h"
#include "instruments/class_feed_instruments.h"
#include "instruments/elapsed_clock.h"
#include "instruments/link_notice.h"
#include "instruments/measurement_time.h"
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

InputLoggerSettings g_inputLogger;

namespace {

constexpr DWORD kFallbackMs = 1000;  // a measurement time without a number

// The radio states the settings keep, written at opening and read at closing. ORDER RADIOS
struct RadioField {
    int id;
    int InputLoggerSettings::*field;
};
const RadioField kRadios[] = {
    {IDC_RECORDER_STOP, &InputLoggerSettings::stopped},
    {IDC_RECORDER_START, &InputLoggerSettings::running},
    {IDC_RECORDER_SINGLE, &InputLoggerSettings::single},
    {IDC_RECORDER_CONTINUOUS, &InputLoggerSettings::continuous},
};

// What the open logger holds; valid from WM_INITDIALOG to the clean-up.
struct InputLoggerRun {
    bool open = false;         // the clean-up has not run yet
    HDC surface = nullptr;     // drawing context of the plot, background transparent
    RECT plot{};               // client rectangle of the plot (left and top 0)
    SweepPlace sweep;          // where the sweep stands
    std::int16_t inputs = 0;   // newest input byte read
    DWORD durationMs = 10000;  // measurement time, milliseconds (never 0)
    HPEN red = nullptr;        // traces
    HPEN grey = nullptr;       // divisions and lane separators
    Recording recording;       // the samples of the sweep, cleared whenever the logger clears
                               // the plot; every repaint draws the traces from them
    int startInputs = 0;       // the byte the sweep's first sample is compared with
    PlotSheet sheet;           // the plot as drawn, without the cursor
    PlotCursor cursor;         // the reading laid over the plot
    RecorderLayout layout;     // the controls at opening, for a window that grows
    HFONT font = nullptr;      // the dialog's font, for the scale texts
};
InputLoggerRun g_log;

void StoreRadios(HWND dlg) {
    for (const RadioField& r : kRadios) g_inputLogger.*r.field = Checked(dlg, r.id);
}

void StoreDurationIndex(HWND dlg) {
    const LRESULT sel = SendDlgItemMessage(dlg, IDC_RECORDER_DURATION, CB_GETCURSEL, 0, 0);
    if (sel >= 0) g_inputLogger.durationIndex = static_cast<int>(sel);
}

void SaveValues(HWND dlg) { SaveRecordingValues(dlg, InputRecordingCsv(g_log.recording)); }

void SavePicture(HWND dlg) {
    const int labels[] = {IDC_LOG_LANE_0, IDC_LOG_LANE_1, IDC_LOG_LANE_2, IDC_LOG_LANE_3, IDC_LOG_LANE_4,
                          IDC_LOG_LANE_5, IDC_LOG_LANE_6, IDC_LOG_LANE_7, IDC_RECORDER_TIME_LABEL};
    SavePlotPicture(dlg, PlotPictureArea(dlg, IDC_RECORDER_PLOT, labels, 9));
}

// A fresh sweep's store: no samples, the first compared with the byte drawn last.
void ClearSweep() {
    ClearRecording(g_log.recording);
    g_log.startInputs = g_inputLogger.prevInputs;
}

BOOL Open(HWND dlg) {
    g_log = InputLoggerRun{};
    g_log.grey = CreatePen(PS_SOLID, 1, RGB(127, 127, 127));
    g_log.red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    SetFocus(GetDlgItem(dlg, IDC_INSTRUMENT_CLOSE));
    for (const RadioField& r : kRadios) SetChecked(dlg, r.id, g_inputLogger.*r.field);
    FillMeasurementTimes(dlg, IDC_RECORDER_DURATION, g_inputLogger.durationIndex);
    HWND plot = GetDlgItem(dlg, IDC_RECORDER_PLOT);
    g_log.surface = GetDC(plot);
    SetBkMode(g_log.surface, TRANSPARENT);
    GetClientRect(plot, &g_log.plot);
    CreatePlotSheet(g_log.sheet, g_log.surface, g_log.plot.right, g_log.plot.bottom);
    g_log.font = FontOf(static_cast<WPARAM>(SendMessage(dlg, WM_GETFONT, 0, 0)));
    TakeRecorderLayout(g_log.layout, dlg, IDC_RECORDER_PLOT);
    WatchPlotPointer(dlg, IDC_RECORDER_PLOT);
    g_log.open = true;
    PostMessage(dlg, WM_COMMAND, CommandWParam(IDC_RECORDER_DURATION, 0), 0);
    if (Checked(dlg, IDC_RECORDER_START) != 0) PostMessage(dlg, WM_COMMAND, CommandWParam(IDC_RECORDER_START, 0), 0);
    g_log.sweep = SweepPlace{};
    return FALSE;  // the focus is set
}

void Start(HWND dlg) {
    if (g_log.sweep.x > 0) RewindSweep(dlg, g_log.sweep, ClearSweep);
    char text[200];
    const int index = SelectedMeasurementTime(dlg, IDC_RECORDER_DURATION, text, sizeof text);
    if (index >= 0) g_inputLogger.durationIndex = index;
    const DWORD ms = MeasurementMs(text);
    if (ms != 0) g_log.durationMs = ms;
    ClearSweep();
    BeginSweep(dlg, g_log.sweep);
}

void Replot(HWND dlg) { ReplotSweep(dlg, g_log.sweep, g_log.recording, g_log.plot.right, g_log.durationMs); }

void DurationChanged(HWND dlg) {
    char text[200];
    const int index = SelectedMeasurementTime(dlg, IDC_RECORDER_DURATION, text, sizeof text);
    if (index >= 0) g_inputLogger.durationIndex = index;
    const DWORD ms = MeasurementMs(text);
    const DWORD before = g_log.durationMs;
    g_log.durationMs = ms != 0 ? ms : kFallbackMs;
    SetDlgItemText(dlg, IDC_RECORDER_TIME_LABEL, text);
    if (g_log.durationMs != before) Replot(dlg);  // the time axis's texts and the kept traces
}

void Close(HWND dlg) {
    if (!g_log.open) return;
    g_log.open = false;
    StoreRadios(dlg);
    FreePlotSheet(g_log.sheet);
    ReleaseDC(GetDlgItem(dlg, IDC_RECORDER_PLOT), g_log.surface);
    g_log.surface = nullptr;
    KillTimer(dlg, kRecorderTimer);
    DeleteObject(g_log.grey);
    DeleteObject(g_log.red);
    g_log.grey = g_log.red = nullptr;
    EndDialog(dlg, 1);
}

BOOL Command(HWND dlg, WPARAM wParam) {
    switch (CommandId(wParam)) {
    case IDC_RECORDER_START: Start(dlg); return TRUE;
    case IDC_RECORDER_STOP: KillTimer(dlg, kRecorderTimer); return TRUE;
    case IDC_RECORDER_NEXT_SWEEP: RestartSweep(dlg, g_log.sweep, ClearSweep); return TRUE;
    case IDC_RECORDER_DURATION: DurationChanged(dlg); return TRUE;
    case IDC_INSTRUMENT_CLOSE:
    case IDCANCEL:
        StoreDurationIndex(dlg);
        StoreRadios(dlg);
        SendMessage(dlg, WM_CLOSE, 0, 0);
        return TRUE;
    case IDHELP: ShowHelp(dlg, kHelpInputLogger); return TRUE;
    case kCmdSaveValues: SaveValues(dlg); return TRUE;
    case kCmdSavePicture: SavePicture(dlg); return TRUE;
    }
    return FALSE;  // Einfachlauf and Dauerlauf are read at the end of a sweep and stored at closing
}

// One sample of the eight inputs: for each bit the edge at the previous position when it
// changed, then the level from there to the new position. While Start is off the position
// still advances but nothing is drawn.
// The eight traces of one sample on `dc` (its pen selected): for each bit the edge at
// `prevX` when it changed from `before`, then the level from `x` back to `prevX`.
void DrawSampleLines(HDC dc, int before, int inputs, int prevX, int x) {
    for (int bit = 0; bit < 8; ++bit) {
        const int base = LaneBase(g_log.plot, bit);
        const int now = (inputs >> bit) & 1;
        if (now != ((before >> bit) & 1)) {
            MoveTo(dc, prevX, base);
            LineTo(dc, prevX, base - kLogicHigh);
        }
        const int y = now != 0 ? base - kLogicHigh : base;
        MoveTo(dc, x, y);
        LineTo(dc, prevX, y);
    }
}

// The cursor's field stands at the top of the plot.
int CursorFieldTop() { return g_log.plot.top + 2; }

// The cursor at column x reads the kept sample nearest in time to that column.
void ShowCursor(int x) {
    const std::string text = ColumnReading(g_log.recording, x, g_log.plot.right, g_log.durationMs, InputSampleText);
    MovePlotCursor(g_log.cursor, g_log.surface, g_log.sheet, g_log.plot, g_log.font, CursorFieldTop(), x, text);
}

void PlotPointerReport(WPARAM wParam, LPARAM lParam) {
    if (!g_log.open) return;
    const PlotPointer kind = PlotPointerOf(wParam);
    if (kind == PlotPointer::Leave) ErasePlotCursor(g_log.cursor, g_log.surface, g_log.sheet, g_log.plot);
    else ShowCursor(CursorColumn(kind, PlotPointOf(lParam), g_log.cursor.x, g_log.plot));
}

// The plot's rectangle after the window changed its size, with a sheet of that size.
void AdoptPlotSize(HWND plot) {
    GetClientRect(plot, &g_log.plot);
    g_log.cursor.shown = false;  // the whole plot is drawn again
    CreatePlotSheet(g_log.sheet, g_log.surface, g_log.plot.right, g_log.plot.bottom);
}

// The lanes' numbers beside the plot follow their lanes.
void PlaceLaneLabels(HWND dlg) {
    const RECT opening{0, 0, g_log.layout.plot.right - g_log.layout.plot.left,
                       g_log.layout.plot.bottom - g_log.layout.plot.top};
    for (int bit = 0; bit < 8; ++bit) {
        HWND label = GetDlgItem(dlg, IDC_LOG_LANE_0 + bit);
        RECT r = OpeningRect(g_log.layout, label);
        const int shift = LaneBase(g_log.plot, bit) - LaneBase(opening, bit);
        r.top += shift;
        r.bottom += shift;
        PlaceControl(label, r);
    }
}

void Resized(HWND dlg, LPARAM lParam) {
    if (!g_log.open || !FollowRecorderSize(g_log.layout, SizeWidth(lParam), SizeHeight(lParam))) return;
    AdoptPlotSize(GetDlgItem(dlg, IDC_RECORDER_PLOT));
    PlaceLaneLabels(dlg);
    Replot(dlg);
}

void Tick(HWND dlg) {
    if (!g_log.open) return;
    // A tick that the message loop makes up for after a late wake-up stands for an earlier
    // millisecond: the sample gets that time.
    const DWORD lag = NowMs() - TickTime();
    const int inputs = ReadInputs();
    if (ShowLinkState(dlg, GetDlgItem(dlg, IDC_RECORDER_PLOT)) != 0) {
        // No samples while the link is lost; the lanes go on from where it is back.
        g_log.sweep.prevX = SweepX(ElapsedMs(), g_log.plot.right, g_log.durationMs);
        return;
    }
    if (inputs < 0) return;
    g_log.inputs = static_cast<std::int16_t>(inputs);
    const DWORD elapsed = SampleElapsedMs(lag);
    g_log.sweep.x = SweepX(elapsed, g_log.plot.right, g_log.durationMs);
    HGDIOBJ old = SelectObject(g_log.surface, g_log.red);
    if (Checked(dlg, IDC_RECORDER_START) != 0) {
        HGDIOBJ oldSheet = SelectObject(g_log.sheet.dc, g_log.red);
        DrawSampleLines(g_log.sheet.dc, g_inputLogger.prevInputs, inputs, g_log.sweep.prevX, g_log.sweep.x);
        SelectObject(g_log.sheet.dc, oldSheet);
        DrawSampleLines(g_log.surface, g_inputLogger.prevInputs, inputs, g_log.sweep.prevX, g_log.sweep.x);
        if (CursorCrosses(g_log.cursor, g_log.sweep.prevX, g_log.sweep.x)) ShowCursor(g_log.cursor.x);
        g_inputLogger.prevInputs = static_cast<std::uint16_t>(inputs);
        AddSample(g_log.recording, elapsed, inputs, 0);
        if (g_log.sweep.x >= g_log.plot.right) {
            if (Checked(dlg, IDC_RECORDER_CONTINUOUS) != 0) {
                SendMessage(dlg, WM_COMMAND, CommandWParam(IDC_RECORDER_NEXT_SWEEP, 0), 0);
            } else {
                ShowSweepStopped(dlg);
                SetFocus(GetDlgItem(dlg, IDC_RECORDER_STOP));
            }
        }
    }
    g_log.sweep.prevX = g_log.sweep.x;
    SelectObject(g_log.surface, old);
}

// The whole plot on the sheet: black, the divisions, the lane separators one pixel below
// each base row and the kept traces. The lanes leave no room for texts.
void ComposeSheet() {
    HDC dc = g_log.sheet.dc;
    const RECT& r = g_log.plot;
    FillPlotBlack(dc, r);
    PlotGrid(dc, r, GridKind::DivisionsOnly, g_log.grey);
    const int lane = LaneHeight(r);
    for (int j = 1; j <= 8; ++j) DrawSegment(dc, g_log.grey, r.left, lane * j + 1, r.right, lane * j + 1);
    HGDIOBJ old = SelectObject(dc, g_log.red);
    int before = g_log.startInputs;
    int prevX = 0;
    for (std::size_t i = 0; i < SampleCount(g_log.recording); ++i) {
        const RecordedSample& s = SampleAt(g_log.recording, i);
        const int x = SweepX(s.ms, r.right, g_log.durationMs);
        DrawSampleLines(dc, before, s.a, prevX, x);
        before = s.a;
        prevX = x;
    }
    SelectObject(dc, old);
}

// The class view's copy of the sweep.
void FeedLanes(HWND dlg) {
    if (!ClassFeedOn()) return;
    const std::int32_t flags = (Checked(dlg, IDC_RECORDER_CONTINUOUS) != 0 ? kFeedContinuous : 0) |
                               (Checked(dlg, IDC_RECORDER_START) != 0 ? kFeedRunning : 0);
    FeedRecording(FeedSource::InputLogger, g_log.recording, {g_log.durationMs, flags, 255, 5000});
}

BOOL Repaint(const DRAWITEMSTRUCT* dis) {
    if (dis == nullptr || dis->CtlID != IDC_RECORDER_PLOT) return FALSE;
    if (dis->itemAction != ODA_DRAWENTIRE) return TRUE;
    if (!g_log.open) {
        FillPlotBlack(dis->hDC, dis->rcItem);
        return TRUE;
    }
    const bool resized = dis->rcItem.right != g_log.sheet.width || dis->rcItem.bottom != g_log.sheet.height;
    if (resized) AdoptPlotSize(dis->hwndItem);
    ComposeSheet();
    CopyPlotSheet(g_log.sheet, dis->hDC);
    if (g_log.cursor.shown) DrawPlotCursor(g_log.cursor, dis->hDC, g_log.plot, g_log.font, CursorFieldTop());
    return TRUE;
}

void ApplicationSwitched(HWND dlg) {
    RestartSweep(dlg, g_log.sweep, ClearSweep);
    ShowSweepStopped(dlg);
}

}  // namespace

BOOL DATA_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: return Open(dlg);
    case WM_COMMAND: return Command(dlg, wParam);
    case WM_TIMER: Tick(dlg); FeedLanes(dlg); return TRUE;
    case WM_DRAWITEM: return Repaint(DrawItemOf(lParam));
    case WM_ACTIVATEAPP: ApplicationSwitched(dlg); return TRUE;
    case WM_CONTEXTMENU: return ShowRecorderMenu(dlg, IDC_RECORDER_PLOT, wParam, lParam);
    case WM_GETMINMAXINFO: return LimitRecorderSize(g_log.layout, lParam);
    case WM_SIZE: Resized(dlg, lParam); return TRUE;
    case kPlotPointer: PlotPointerReport(wParam, lParam); return TRUE;
    case WM_CLOSE:
    case WM_DESTROY: Close(dlg); return TRUE;
    }
    return FALSE;
}
