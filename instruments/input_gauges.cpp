/*
 * Configures both input gauges alike from the link's current input and resolution settings.
 */
#include "instruments/input_gauges.h"

#include "device/device_link.h"
#include "instruments/analog_meter.h"
#include "platform/window.h"

void SetUpInputGauges(HWND dlg, int idA, int idB) {
    if (g_link.rearInputs != 0) {
        SetDlgItemText(dlg, idA, "A-Eingang;0;0.5;1;1.5;2;2.5");
        SetDlgItemText(dlg, idB, "B-Eingang;0;0.5;1;1.5;2;2.5");
    } else {
        SetDlgItemText(dlg, idA, "A-Eingang;0;1;2;3;4;5");
        SetDlgItemText(dlg, idB, "B-Eingang;0;1;2;3;4;5");
    }
    // The range counts raw readings, not volts: with 10 bits, 1023 is full scale whether the last
    // label reads 5 or 2.5.
    const LPARAM range = MeterRange(0, g_link.tenBit != 0 ? 1023 : 255);
    SendDlgItemMessage(dlg, idA, AM_SETRANGE, 0, range);
    SendDlgItemMessage(dlg, idB, AM_SETRANGE, 0, range);
}
