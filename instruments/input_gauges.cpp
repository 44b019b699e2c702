#include "instruments/input_gauges.h"

#include "device/device_link.h"
#include "instruments/analog_meter.h"
#include "instruments/volts.h"
#include "platform/window.h"

namespace {
// Tells both gauges how their digital field reads: volts at this scale, or the counts.
void SetReadout(HWND dlg, int idA, int idB, const VoltScale& scale) {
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
    const VoltScale scale = InputVoltScale(g_link.tenBit != 0 ? AnalogBits::Ten : AnalogBits::Eight, g_link.rearInputs != 0);
    const LPARAM range = MeterRange(0, static_cast<int>(scale.fullScaleCounts));
    SendDlgItemMessage(dlg, idA, AM_SETRANGE, 0, range);
    SendDlgItemMessage(dlg, idB, AM_SETRANGE, 0, range);
    SetReadout(dlg, idA, idB, scale);
}

void SetUpOutputGauges(HWND dlg, int idA, int idB) {
    const VoltScale scale = OutputVoltScale();
    const LPARAM range = MeterRange(0, static_cast<int>(scale.fullScaleCounts));
    SendDlgItemMessage(dlg, idA, AM_SETRANGE, 0, range);
    SendDlgItemMessage(dlg, idB, AM_SETRANGE, 0, range);
    SetReadout(dlg, idA, idB, scale);
}
