#include "instruments/time_recorder.h"

#include "config/help_call.h"
#include "device/device_link.h"
#include "instruments/class_feed_instruments.h"
#include "instruments/elapsed_clock.h"
#include "instruments/link_notice.h"
#include "instruments/link_scale.h"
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

TimeRecorderSettings g_timeRecorder;

namespace {

// What the open recorder holds; valid from WM_INITDIALOG to the clean-up.
struct TimeRecorderRun {
    bool open = false;        // the clean-up has not run yet
    HDC surface = nullptr;    // drawing context of the plot, kept while the dialog is open
    RECT plot{};              // client rectangle of the plot (left and top 0)
    SweepPlace sweep;         // where the sweep stands
    std::int16_t a = 0;       // newest values of inputs A and B, counts
    std::int16_t b = 0;
    std::int16_t prevA = 0;   // previous values of A and B
    std::int16_t prevB = 0;
    DWORD durationMs = 10000; // measurement time, milliseconds (never 0)
    HPEN red = nullptr;       // input A
    HPEN green = nullptr;     // input B
    HPEN grey = nullptr;      // the grid
    Recording recording;      // the samples of the sweep, cleared whenever the recorder
                              // clears the plot; every repaint draws the trace from them
    std::int16_t startA = 0;  // values the sweep's first segment starts from (at x = 0)
    std::int16_t startB = 0;
    PlotSheet sheet;          // the plot as drawn, without the cursor
    PlotCursor cursor;        // the reading laid over the plot
    RecorderLayout layout;    // the controls at opening, for a window that grows
    HFONT font = nullptr;     // the dialog's font, for the scale texts
};
TimeRecorderRun g_yt;

void ReadPrevious() {
    int a = 0;
    int b = 0;
    ReadAnalogPair(a, b);
    g_yt.prevA = static_cast<std::int16_t>(a);
    g_yt.prevB = static_cast<std::int16_t>(b);
}

// The selected measurement time, when its text starts with a number; `label` gets the text.
void TakeDuration(HWND dlg, char* label, int size) {
    const int index = SelectedMeasurementTime(dlg, IDC_RECORDER_DURATION, label, size);
    if (index >= 0) g_timeRecorder.durationIndex = index;
    const DWORD ms = MeasurementMs(label);
    if (ms != 0) g_yt.durationMs = ms;
}

// Counts to volts as the plot's scale shows them: 5 V, or 2.5 V on the rear inputs.
VoltScale Scale() { return LinkInputVoltScale(); }

void SaveValues(HWND dlg) { SaveRecordingValues(dlg, AnalogRecordingCsv(g_yt.recording, Scale())); }

void SavePicture(HWND dlg) {
    const int labels[] = {IDC_YT_FULL_SCALE_LABEL, IDC_RECORDER_TIME_LABEL};
    SavePlotPicture(dlg, PlotPictureArea(dlg, IDC_RECORDER_PLOT, labels, 2));
}

void SetStoppedButtons(HWND dlg) {
    g_timeRecorder.running = 0;
    g_timeRecorder.stopped = 1;
    ShowSweepStopped(dlg);
}

// A fresh sweep's store: no samples, the first segment from the values read last.
void ClearSweep() {
    ClearRecording(g_yt.recording);
    g_yt.startA = g_yt.prevA;
    g_yt.startB = g_yt.prevB;
}

BOOL Open(HWND dlg) {
    g_yt = TimeRecorderRun{};
    g_yt.red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    g_yt.green = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    g_yt.grey = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    SetFocus(GetDlgItem(dlg, IDC_INSTRUMENT_CLOSE));
    SetChecked(dlg, IDC_YT_CONTROL_VOLTAGE, g_timeRecorder.controlVoltage);
    if (g_link.rearInputs != 0) {
        // The logarithmic scale assumes 5 V; on the rear inputs only the linear one is
        // offered, and it is switched on so that the traces are drawn.
        ShowWindow(GetDlgItem(dlg, IDC_YT_LOG), SW_HIDE);
        g_timeRecorder.logScale = 0;
        g_timeRecorder.linearScale = 1;
    } else {
        SetDlgItemText(dlg, IDC_YT_FULL_SCALE_LABEL, "5 V");
    }
    SetChecked(dlg, IDC_YT_LOG, g_timeRecorder.logScale);
    SetChecked(dlg, IDC_YT_LINEAR, g_timeRecorder.linearScale);
    SetChecked(dlg, IDC_RECORDER_START, g_timeRecorder.running);
    SetChecked(dlg, IDC_RECORDER_STOP, g_timeRecorder.stopped);
    SetChecked(dlg, IDC_YT_CHANNEL_A, g_timeRecorder.channelA);
    SetChecked(dlg, IDC_YT_CHANNEL_B, g_timeRecorder.channelB);
    SetChecked(dlg, IDC_RECORDER_CONTINUOUS, g_timeRecorder.continuous);
    SetChecked(dlg, IDC_RECORDER_SINGLE, g_timeRecorder.single);
    FillMeasurementTimes(dlg, IDC_RECORDER_DURATION, g_timeRecorder.durationIndex);

    HWND plot = GetDlgItem(dlg, IDC_RECORDER_PLOT);
    g_yt.surface = GetDC(plot);
    GetClientRect(plot, &g_yt.plot);
    CreatePlotSheet(g_yt.sheet, g_yt.surface, g_yt.plot.right, g_yt.plot.bottom);
    g_yt.font = FontOf(static_cast<WPARAM>(SendMessage(dlg, WM_GETFONT, 0, 0)));
    TakeRecorderLayout(g_yt.layout, dlg, IDC_RECORDER_PLOT);
    WatchPlotPointer(dlg, IDC_RECORDER_PLOT);
    g_yt.open = true;

    PostMessage(dlg, WM_COMMAND, CommandWParam(IDC_RECORDER_DURATION, 0), 0);
    if (g_timeRecorder.running != 0) PostMessage(dlg, WM_COMMAND, CommandWParam(IDC_RECORDER_START, 0), 0);
    g_yt.sweep = SweepPlace{};
    return FALSE;  // the focus is set
}

// Start: always a fresh sweep, on a cleared plot when the old one holds samples.
void Start(HWND dlg) {
    g_timeRecorder.running = Checked(dlg, IDC_RECORDER_START);
    if (g_yt.sweep.x > 0) {
        RewindSweep(dlg, g_yt.sweep, ClearSweep);
        ReadPrevious();
    }
    char text[200];
    TakeDuration(dlg, text, sizeof text);
    BeginSweep(dlg, g_yt.sweep);
    ReadPrevious();
    ClearSweep();
}

void ScaleChanged(HWND dlg) {
    g_timeRecorder.logScale = Checked(dlg, IDC_YT_LOG);
    g_timeRecorder.linearScale = Checked(dlg, IDC_YT_LINEAR);
    ClearSweep();
    RepaintPlot(dlg, IDC_RECORDER_PLOT);  // the grid of the new scale; the run and its clock go on
}

void Replot(HWND dlg) { ReplotSweep(dlg, g_yt.sweep, g_yt.recording, g_yt.plot.right, g_yt.durationMs); }

void ControlVoltageChanged(HWND dlg) {
    g_timeRecorder.controlVoltage = Checked(dlg, IDC_YT_CONTROL_VOLTAGE);
    if (g_timeRecorder.controlVoltage == 0) {
        WriteAnalogOutput(1, 0);
        WriteAnalogOutput(2, 0);
    }
}

void DurationChanged(HWND dlg) {
    char text[200];
    const DWORD before = g_yt.durationMs;
    TakeDuration(dlg, text, sizeof text);
    SetDlgItemText(dlg, IDC_RECORDER_TIME_LABEL, text);
    if (g_yt.durationMs != before) Replot(dlg);  // the time axis's texts and the kept trace
}

// Stores the controls' states that the settings keep, then releases what the opening took.
// Runs once, whichever of WM_CLOSE and WM_DESTROY comes first.
void Close(HWND dlg) {
    if (!g_yt.open) return;
    g_yt.open = false;
    g_timeRecorder.stopped = Checked(dlg, IDC_RECORDER_STOP);
    g_timeRecorder.continuous = Checked(dlg, IDC_RECORDER_CONTINUOUS);
    g_timeRecorder.single = Checked(dlg, IDC_RECORDER_SINGLE);
    g_timeRecorder.running = Checked(dlg, IDC_RECORDER_START);
    const LRESULT sel = SendDlgItemMessage(dlg, IDC_RECORDER_DURATION, CB_GETCURSEL, 0, 0);
    if (sel >= 0) g_timeRecorder.durationIndex = static_cast<int>(sel);
    FreePlotSheet(g_yt.sheet);
    ReleaseDC(GetDlgItem(dlg, IDC_RECORDER_PLOT), g_yt.surface);
    g_yt.surface = nullptr;
    DeleteObject(g_yt.red);
    DeleteObject(g_yt.green);
    DeleteObject(g_yt.grey);
    g_yt.red = g_yt.green = g_yt.grey = nullptr;
    KillTimer(dlg, kRecorderTimer);
    EndDialog(dlg, 1);
}

BOOL Command(HWND dlg, WPARAM wParam) {
    const int id = CommandId(wParam);
    switch (id) {
    case IDC_RECORDER_START: Start(dlg); return TRUE;
    case IDC_RECORDER_STOP:
        KillTimer(dlg, kRecorderTimer);
        g_timeRecorder.stopped = Checked(dlg, IDC_RECORDER_STOP);
        return TRUE;
    case IDC_RECORDER_NEXT_SWEEP: RestartSweep(dlg, g_yt.sweep, ClearSweep); return TRUE;
    case IDC_RECORDER_SINGLE: g_timeRecorder.single = Checked(dlg, IDC_RECORDER_SINGLE); return TRUE;
    case IDC_RECORDER_CONTINUOUS: g_timeRecorder.continuous = Checked(dlg, IDC_RECORDER_CONTINUOUS); return TRUE;
    case IDC_YT_CHANNEL_A: g_timeRecorder.channelA = Checked(dlg, IDC_YT_CHANNEL_A); return TRUE;
    case IDC_YT_CHANNEL_B: g_timeRecorder.channelB = Checked(dlg, IDC_YT_CHANNEL_B); return TRUE;
    case IDC_YT_LINEAR:
    case IDC_YT_LOG: ScaleChanged(dlg); return TRUE;
    case IDC_YT_CONTROL_VOLTAGE: ControlVoltageChanged(dlg); return TRUE;
    case IDC_RECORDER_DURATION: DurationChanged(dlg); return TRUE;
    case IDC_INSTRUMENT_CLOSE:
    case IDCANCEL: SendMessage(dlg, WM_CLOSE, 0, 0); return TRUE;
    case IDHELP: ShowHelp(dlg, kHelpTimeRecorder); return TRUE;
    case kCmdSaveValues: SaveValues(dlg); return TRUE;
    case kCmdSavePicture: SavePicture(dlg); return TRUE;
    }
    return FALSE;
}

using RowOf = int (*)(int, const RECT&, AnalogBits);

// The plot's rectangle after the window changed its size, with a sheet of that size.
void AdoptPlotSize(HWND plot) {
    GetClientRect(plot, &g_yt.plot);
    g_yt.cursor.shown = false;  // the whole plot is drawn again
    CreatePlotSheet(g_yt.sheet, g_yt.surface, g_yt.plot.right, g_yt.plot.bottom);
}

// One segment on the sheet and on the screen.
void DrawTrace(HPEN pen, RowOf row, int prev, int now) {
    const int y1 = row(prev, g_yt.plot, LinkAnalogBits());
    const int y2 = row(now, g_yt.plot, LinkAnalogBits());
    DrawSegment(g_yt.sheet.dc, pen, g_yt.sweep.prevX, y1, g_yt.sweep.x, y2);
    DrawSegment(g_yt.surface, pen, g_yt.sweep.prevX, y1, g_yt.sweep.x, y2);
}

// The cursor's field stands below the legend.
int CursorFieldTop() { return g_yt.plot.top + LabelHeight(g_yt.sheet.dc, g_yt.font) + 6; }

// The cursor at column x reads the kept sample nearest in time to that column.
void ShowCursor(int x) {
    const auto read = [](const RecordedSample& s) { return AnalogSampleText(s, Scale()); };
    const std::string text = ColumnReading(g_yt.recording, x, g_yt.plot.right, g_yt.durationMs, read);
    MovePlotCursor(g_yt.cursor, g_yt.surface, g_yt.sheet, g_yt.plot, g_yt.font, CursorFieldTop(), x, text);
}

void PlotPointerReport(WPARAM wParam, LPARAM lParam) {
    if (!g_yt.open) return;
    const PlotPointer kind = PlotPointerOf(wParam);
    if (kind == PlotPointer::Leave) ErasePlotCursor(g_yt.cursor, g_yt.surface, g_yt.sheet, g_yt.plot);
    else ShowCursor(CursorColumn(kind, PlotPointOf(lParam), g_yt.cursor.x, g_yt.plot));
}

// The sweep's trace from the kept samples, on the sheet: what the ticks drew.
void DrawKeptTrace(HPEN pen, RowOf row, bool channelA) {
    const Recording& r = g_yt.recording;
    HGDIOBJ old = SelectObject(g_yt.sheet.dc, pen);
    int px = 0;
    int py = row(channelA ? g_yt.startA : g_yt.startB, g_yt.plot, LinkAnalogBits());
    MoveTo(g_yt.sheet.dc, px, py);
    for (std::size_t i = 0; i < SampleCount(r); ++i) {
        const RecordedSample& s = SampleAt(r, i);
        const int x = SweepX(s.ms, g_yt.plot.right, g_yt.durationMs);
        const int y = row(channelA ? s.a : s.b, g_yt.plot, LinkAnalogBits());
        if (x == px && y == py) continue;  // a segment of no length draws nothing
        LineTo(g_yt.sheet.dc, x, y);
        px = x;
        py = y;
    }
    SelectObject(g_yt.sheet.dc, old);
}

// The whole plot on the sheet: black, the grid of the scale shown, its texts, the legend and
// the kept trace.
void ComposeSheet(HWND dlg) {
    HDC dc = g_yt.sheet.dc;
    const RECT& r = g_yt.plot;
    const bool log = Checked(dlg, IDC_YT_LOG) != 0;
    FillPlotBlack(dc, r);
    PlotGrid(dc, r, log ? GridKind::Logarithmic : GridKind::Linear, g_yt.grey);
    DrawRowLabels(dc, r, log ? LogVoltLabels(r) : LinearVoltLabels(r, Scale().fullScaleVolts), g_yt.font);
    DrawColumnLabels(dc, r, TimeLabels(r, g_yt.durationMs), g_yt.font);
    DrawLegend(dc, r, g_yt.font);
    const TimeRecorderSettings& s = g_timeRecorder;
    if (s.channelA != 0 && s.linearScale != 0) DrawKeptTrace(g_yt.red, LinearY, true);
    if (s.channelB != 0 && s.linearScale != 0) DrawKeptTrace(g_yt.green, LinearY, false);
    if (s.channelA != 0 && s.logScale != 0) DrawKeptTrace(g_yt.red, LogY, true);
    if (s.channelB != 0 && s.logScale != 0) DrawKeptTrace(g_yt.green, LogY, false);
}

// A new size of the window: the controls follow, and the plot is drawn for its new size.
void Resized(HWND dlg, LPARAM lParam) {
    if (!g_yt.open || !FollowRecorderSize(g_yt.layout, SizeWidth(lParam), SizeHeight(lParam))) return;
    AdoptPlotSize(GetDlgItem(dlg, IDC_RECORDER_PLOT));
    Replot(dlg);
}

// One sample: the position comes from the elapsed time, so a slow reply only makes the
// segment longer.
void SampleStep(HWND dlg) {
    if (Checked(dlg, IDC_RECORDER_STOP) != 0 || !g_yt.open) return;
    // A tick that the message loop makes up for after a late wake-up stands for an earlier
    // millisecond: the sample gets that time.
    const DWORD lag = NowMs() - TickTime();
    int a = 0;
    int b = 0;
    ReadAnalogPair(a, b);
    if (ShowLinkState(dlg, GetDlgItem(dlg, IDC_RECORDER_PLOT)) != 0) {
        // No samples while the link is lost; the trace goes on from where it is back.
        g_yt.sweep.prevX = SweepX(ElapsedMs(), g_yt.plot.right, g_yt.durationMs);
        return;
    }
    if (a < 0 || b < 0) return;  // a missing reply drops the whole tick
    g_yt.a = static_cast<std::int16_t>(a);
    g_yt.b = static_cast<std::int16_t>(b);
    const DWORD elapsed = SampleElapsedMs(lag);
    g_yt.sweep.x = SweepX(elapsed, g_yt.plot.right, g_yt.durationMs);
    if (g_timeRecorder.controlVoltage != 0) {
        const int v = RampValue(elapsed, g_yt.durationMs);
        WriteAnalogOutput(2, 255 - v);
        WriteAnalogOutput(1, v);
    }
    const TimeRecorderSettings& s = g_timeRecorder;
    if (s.channelA != 0 && s.linearScale != 0) DrawTrace(g_yt.red, LinearY, g_yt.prevA, g_yt.a);
    if (s.channelB != 0 && s.linearScale != 0) DrawTrace(g_yt.green, LinearY, g_yt.prevB, g_yt.b);
    if (s.channelA != 0 && s.logScale != 0) DrawTrace(g_yt.red, LogY, g_yt.prevA, g_yt.a);
    if (s.channelB != 0 && s.logScale != 0) DrawTrace(g_yt.green, LogY, g_yt.prevB, g_yt.b);
    AddSample(g_yt.recording, elapsed, g_yt.a, g_yt.b);
    if (CursorCrosses(g_yt.cursor, g_yt.sweep.prevX, g_yt.sweep.x)) ShowCursor(g_yt.cursor.x);
    g_yt.prevA = g_yt.a;
    g_yt.prevB = g_yt.b;
    g_yt.sweep.prevX = g_yt.sweep.x;

    if (g_yt.plot.right - g_yt.plot.left > g_yt.sweep.x) return;
    if (Checked(dlg, IDC_RECORDER_CONTINUOUS) != 0) {
        SendMessage(dlg, WM_COMMAND, CommandWParam(IDC_RECORDER_NEXT_SWEEP, 0), 0);
        return;
    }
    // A single sweep ends. Stopped, a tick would do nothing: the timer stops too, and Start
    // sets it again.
    KillTimer(dlg, kRecorderTimer);
    SetStoppedButtons(dlg);
    SetFocus(GetDlgItem(dlg, IDC_RECORDER_STOP));
}

// The class view's copy of the sweep and of the plot's scale.
void FeedSweep(HWND dlg) {
    if (!ClassFeedOn()) return;
    const TimeRecorderSettings& s = g_timeRecorder;
    const std::int32_t flags = (s.channelA != 0 ? kFeedChannelA : 0) | (s.channelB != 0 ? kFeedChannelB : 0) |
                               (s.logScale != 0 ? kFeedLogScale : 0) |
                               (Checked(dlg, IDC_RECORDER_CONTINUOUS) != 0 ? kFeedContinuous : 0) |
                               (Checked(dlg, IDC_RECORDER_START) != 0 ? kFeedRunning : 0);
    const VoltScale v = Scale();
    FeedRecording(FeedSource::TimeRecorder, g_yt.recording,
                  {g_yt.durationMs, flags, static_cast<std::int32_t>(v.fullScaleCounts),
                   static_cast<std::int32_t>(v.fullScaleVolts * 1000)});
}

BOOL Repaint(HWND dlg, const DRAWITEMSTRUCT* dis) {
    if (dis == nullptr || dis->CtlID != IDC_RECORDER_PLOT) return FALSE;
    if (dis->itemAction != ODA_DRAWENTIRE) return TRUE;
    if (!g_yt.open) {
        FillPlotBlack(dis->hDC, dis->rcItem);
        return TRUE;
    }
    if (dis->rcItem.right != g_yt.sheet.width || dis->rcItem.bottom != g_yt.sheet.height) {
        AdoptPlotSize(dis->hwndItem);
    }
    ComposeSheet(dlg);
    CopyPlotSheet(g_yt.sheet, dis->hDC);
    if (g_yt.cursor.shown) DrawPlotCursor(g_yt.cursor, dis->hDC, g_yt.plot, g_yt.font, CursorFieldTop());
    return TRUE;
}

// Any switch to or from another application stops the run and clears the plot; the timer
// stops with it.
void ApplicationSwitched(HWND dlg) {
    RestartSweep(dlg, g_yt.sweep, ClearSweep);
    KillTimer(dlg, kRecorderTimer);
    SetStoppedButtons(dlg);
}

}  // namespace

BOOL YT_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: return Open(dlg);
    case WM_COMMAND: return Command(dlg, wParam);
    case WM_TIMER: SampleStep(dlg); FeedSweep(dlg); return TRUE;
    case WM_DRAWITEM: return Repaint(dlg, DrawItemOf(lParam));
    case WM_ACTIVATEAPP: ApplicationSwitched(dlg); return TRUE;
    case WM_CONTEXTMENU: return ShowRecorderMenu(dlg, IDC_RECORDER_PLOT, wParam, lParam);
    case WM_GETMINMAXINFO: return LimitRecorderSize(g_yt.layout, lParam);
    case WM_SIZE: Resized(dlg, lParam); return TRUE;
    case kPlotPointer: PlotPointerReport(wParam, lParam); return TRUE;
    case WM_CLOSE:
    case WM_DESTROY: Close(dlg); return TRUE;
    }
    return FALSE;
}
