/*
 * Sets up pairs of gauges through window messages, then feeds them readings and skips values
 * already shown. The setup functions take the scale in force at the call and keep nothing, so a
 * later change of scale needs another call. ShowInputReadings keeps its memory in the caller's
 * ShownInputs, which must stay with one dialog, and moves between a lost state, entered once, and
 * normal display.
 */
#include "instruments/input_gauges.h"

#include "device/device_link.h"
#include "instruments/analog_meter.h"
#include "instruments/check_bits.h"
#include "instruments/link_scale.h"
#include "instruments/volts.h"
#include "platform/window.h"

namespace {
// Tells both gauges how their digital field reads: volts at this scale, or the counts.
void SetReadout(HWND dlg, int idA, int idB, const VoltScale& scale) {
    // Adding 0.5 rounds to the nearest millivolt before the cast truncates: 2.5 V gives 2500.
    const WPARAM mv = g_gaugeReadout == GaugeReadout::Volts
                          ? static_cast<WPARAM>(scale.fullScaleVolts * 1000.0 + 0.5)
                          : 0;
    SendDlgItemMessage(dlg, idA, AM_SETVOLTS, mv, 0);
    SendDlgItemMessage(dlg, idB, AM_SETVOLTS, mv, 0);
}
}  // namespace

void SetUpInputGauges(HWND dlg, int idA, int idB) {
    if (g_link.rearInputs != 0) {
        SetDlgItemText(dlg, idA, "A-Eingang;0;0.5;1;1.5;2;2.5");
        SetDlgItemText(dlg, idB, "B-Eingang;0;0.5;1;1.5;2;2.5");
    } else {
        SetDlgItemText(dlg, idA, "A-Eingang;0;1;2;3;4;5");
        SetDlgItemText(dlg, idB, "B-Eingang;0;1;2;3;4;5");
    }
    const VoltScale scale = LinkInputVoltScale();
    const LPARAM range = MeterRange(0, static_cast<int>(scale.fullScaleCounts));
    SendDlgItemMessage(dlg, idA, AM_SETRANGE, 0, range);
    SendDlgItemMessage(dlg, idB, AM_SETRANGE, 0, range);
    SetReadout(dlg, idA, idB, scale);
}

// Leaves the window texts alone, so the tick labels stay as the gauges have them.
void SetUpOutputGauges(HWND dlg, int idA, int idB) {
    const VoltScale scale = OutputVoltScale();
    const LPARAM range = MeterRange(0, static_cast<int>(scale.fullScaleCounts));
    SendDlgItemMessage(dlg, idA, AM_SETRANGE, 0, range);
    SendDlgItemMessage(dlg, idB, AM_SETRANGE, 0, range);
    SetReadout(dlg, idA, idB, scale);
}

namespace {

void EnableIndicators(HWND dlg, int first, BOOL enable) {
    for (int i = 0; i < 8; ++i) EnableWindow(GetDlgItem(dlg, first + i), enable);
}

void ShowGauge(HWND dlg, int id, int value, int& last, bool fresh) {
    // A missing reading (negative) returns before last changes, so the next good one is still
    // compared with what the gauge shows.
    if (value < 0 || (value == last && !fresh)) return;
    SendDlgItemMessage(dlg, id, AM_SETVALUE, MeterValue(value), 0);
    last = value;
}

}  // namespace

void ShowInputReadings(HWND dlg, const InputControls& ids, int a, int b, int inputs, ShownInputs& shown) {
    if (LinkLost() != 0) {
        if (shown.lost != 0) return;
        SendDlgItemMessage(dlg, ids.gaugeA, AM_CLEARVALUE, 0, 0);
        SendDlgItemMessage(dlg, ids.gaugeB, AM_CLEARVALUE, 0, 0);
        SetCheckBits(dlg, 0, ids.firstIndicator);
        EnableIndicators(dlg, ids.firstIndicator, FALSE);
        shown.lost = 1;
        return;
    }
    if (shown.lost != 0) {
        EnableIndicators(dlg, ids.firstIndicator, TRUE);
        shown.lost = 0;
        shown.fresh = 1;
        // No valid byte equals -1, so the indicators cleared at the loss are set again even when
        // the inputs did not change.
        shown.inputs = -1;
    }
    const bool fresh = shown.fresh != 0;
    ShowGauge(dlg, ids.gaugeA, a, shown.a, fresh);
    ShowGauge(dlg, ids.gaugeB, b, shown.b, fresh);
    // Cleared only when both readings came in one call; if just one gauge was served, both are
    // sent again next time.
    if (a >= 0 && b >= 0) shown.fresh = 0;
    if (inputs >= 0 && inputs != shown.inputs) {
        SetCheckBits(dlg, inputs, ids.firstIndicator);
        shown.inputs = inputs;
    }
}
