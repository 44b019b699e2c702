#include "instruments/io_panel.h"

#include <cstdio>

#include "config/help_call.h"
#include "device/device_link.h"
#include "ids/instruments_ids.h"
#include "instruments/check_bits.h"
#include "instruments/class_feed_instruments.h"
#include "instruments/input_gauges.h"
#include "instruments/live_io.h"
#include "instruments/volts.h"
#include "platform/window.h"

namespace {

// Control ids of TESTTREE.
constexpr int kGaugeA = IDC_IO_GAUGE_A;
constexpr int kGaugeB = IDC_IO_GAUGE_B;
constexpr int kFirstIndicator = IDC_IO_INPUT_0;  // inputs 0..7
constexpr int kFirstOutput = IDC_IO_OUTPUT_0;    // outputs 0..7
constexpr int kScrollA = IDC_IO_SCROLL_A;
constexpr int kScrollB = IDC_IO_SCROLL_B;
constexpr int kVoltsA = IDC_IO_VOLTS_A;
constexpr int kVoltsB = IDC_IO_VOLTS_B;
constexpr int kOk = IDC_INSTRUMENT_CLOSE;
constexpr int kHelp = IDHELP;
constexpr UINT kTimer = 0;
constexpr UINT kTickMs = 10;

constexpr int kAnalogMax = 255;

constexpr LiveIoControls kLiveIo{{kGaugeA, kGaugeB, kFirstIndicator}, kFirstOutput};

// What the one panel that can be open shows of the inputs.
ShownInputs g_panel;

// One reading of every input onto the gauges and indicators, and the link's state into the
// caption and over the gauges; the readings are handed back (-1 for a missing reply).
void ShowReadings(HWND dlg, int& a, int& b, int& inputs) {
    ReadAnalogPair(a, b);
    inputs = ReadInputs();
    ShowLiveInputs(dlg, kLiveIo.inputs, a, b, inputs, g_panel);
}

// An analog output value in volts, "0.00" to "5.00".
void ShowVolts(HWND dlg, int id, int value) {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%01.2lf", CountsToVolts(value, OutputVoltScale()));
    SetDlgItemText(dlg, id, buf);
}

void SetScroll(HWND dlg, int id, int value, BOOL redraw) {
    SendDlgItemMessage(dlg, id, SBM_SETPOS, static_cast<WPARAM>(value), redraw);
}

BOOL Open(HWND dlg) {
    const int outA = AnalogOutput(1);
    const int outB = AnalogOutput(2);
    SendDlgItemMessage(dlg, kScrollA, SBM_SETRANGE, 0, kAnalogMax);
    SendDlgItemMessage(dlg, kScrollB, SBM_SETRANGE, 0, kAnalogMax);
    SetScroll(dlg, kScrollA, outA, FALSE);
    SetScroll(dlg, kScrollB, outB, FALSE);
    // The interface gets the remembered values at once.
    WriteAnalogOutput(1, outA);
    WriteAnalogOutput(2, outB);
    ShowVolts(dlg, kVoltsA, outA);
    ShowVolts(dlg, kVoltsB, outB);

    SetUpInputGauges(dlg, kGaugeA, kGaugeB);

    SetCheckBits(dlg, OutputState(), kFirstOutput);
    g_panel = ShownInputs{};
    g_panel.inputs = -1;
    int a = 0, b = 0, inputs = 0;
    ShowReadings(dlg, a, b, inputs);

    SetTimer(dlg, kTimer, kTickMs, nullptr);
    return TRUE;
}

// The scroll bars show the link's analog outputs. They differ only after an unplugged
// adapter came back while the panel was open: its reset put every output to rest.
void FollowAnalogOutputs(HWND dlg) {
    const int bars[2][3] = {{kScrollA, kVoltsA, AnalogOutput(1)}, {kScrollB, kVoltsB, AnalogOutput(2)}};
    for (const auto& [bar, volts, value] : bars) {
        if (SendDlgItemMessage(dlg, bar, SBM_GETPOS, 0, 0) == value) continue;
        SetScroll(dlg, bar, value, TRUE);
        ShowVolts(dlg, volts, value);
    }
}

// One poll: gauges and indicators only on change; the outputs on every tick, so the
// interface follows the remembered state even after a reset or a reconnection.
void Tick(HWND dlg) {
    int a = 0, b = 0, inputs = 0;
    ShowReadings(dlg, a, b, inputs);
    RewriteLiveOutputs(dlg, kFirstOutput);
    FollowAnalogOutputs(dlg);
    FeedIoPanel(a, b, inputs);
}

void Close(HWND dlg) {
    KillTimer(dlg, kTimer);
    EndDialog(dlg, 1);
}

BOOL Command(HWND dlg, WPARAM wParam, LPARAM lParam) {
    if (LiveIoCommand(dlg, kLiveIo, wParam, lParam, g_panel)) return TRUE;
    switch (CommandId(wParam)) {
    case IDOK:
    case IDCANCEL:
    case kOk:
        Close(dlg);
        return TRUE;
    case kHelp:
        ShowHelp(dlg, kHelpIoPanel);
        return TRUE;
    }
    return FALSE;
}

BOOL Scroll(HWND dlg, WPARAM wParam, LPARAM lParam) {
    const int bar = GetDlgCtrlID(ScrollBarOf(lParam));
    if (bar != kScrollA && bar != kScrollB) return FALSE;
    const int channel = bar == kScrollA ? 1 : 2;
    const int value = ScrolledAnalogValue(AnalogOutput(channel), ScrollCode(wParam), ScrollPos(wParam));
    ShowVolts(dlg, channel == 1 ? kVoltsA : kVoltsB, value);
    SetScroll(dlg, bar, value, TRUE);
    WriteAnalogOutput(channel, value);
    return TRUE;
}

}  // namespace

int ScrolledAnalogValue(int v, int code, int thumb) {
    switch (code) {
    case SB_LINELEFT: return v - 1 <= 0 ? 0 : v - 1;
    case SB_LINERIGHT: return v + 1 >= kAnalogMax ? kAnalogMax : v + 1;
    case SB_PAGELEFT: return v - 5 <= 0 ? 0 : v - 5;
    case SB_PAGERIGHT: return v + 5 >= kAnalogMax ? kAnalogMax : v + 5;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: return thumb;
    }
    return v;
}

BOOL TEST_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: return Open(dlg);
    case WM_TIMER: Tick(dlg); return TRUE;
    case WM_COMMAND: return Command(dlg, wParam, lParam);
    case WM_HSCROLL: return Scroll(dlg, wParam, lParam);
    case WM_CLOSE: Close(dlg); return TRUE;
    case WM_DESTROY: KillTimer(dlg, kTimer); return FALSE;
    }
    return FALSE;
}
