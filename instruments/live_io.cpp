/*
 * Connects a window's live controls with the device link. Readings go to the gauges and
 * indicators; outputs go from the check boxes to the link on a click and back to the boxes on a
 * rewrite. The caller owns ShownInputs and passes the same object for readings and commands,
 * because a click on an indicator changes it too.
 */
#include "instruments/live_io.h"

#include "device/device_link.h"
#include "instruments/check_bits.h"
#include "instruments/link_notice.h"
#include "platform/window.h"

namespace {

bool InRange(int id, int first) { return id >= first && id < first + 8; }

void OutputClicked(HWND dlg, int firstOutput) {
    const int value = GetCheckBits(dlg, firstOutput);
    // A notification that leaves the boxes equal to the remembered outputs sends nothing.
    if (value != OutputState()) WriteOutputs(value);
}

void IndicatorClicked(HWND dlg, int firstIndicator, int id, ShownInputs& shown) {
    const int inputs = ToggleSimulatedInput(id - firstIndicator);
    if (inputs >= 0) SetCheckBits(dlg, inputs, firstIndicator);
    // A negative result is recorded too, though the boxes were left alone.
    shown.inputs = inputs;
}

}  // namespace

void ShowLiveInputs(HWND dlg, const InputControls& ids, int a, int b, int inputs, ShownInputs& shown) {
    ShowInputReadings(dlg, ids, a, b, inputs, shown);
    ShowLinkStateOver(dlg, GetDlgItem(dlg, ids.gaugeA), GetDlgItem(dlg, ids.gaugeB));
}

void RewriteLiveOutputs(HWND dlg, int firstOutput) {
    RewriteOutputs();
    const int outputs = OutputState();
    if (GetCheckBits(dlg, firstOutput) != outputs) SetCheckBits(dlg, outputs, firstOutput);
}

BOOL LiveIoCommand(HWND dlg, const LiveIoControls& ids, WPARAM wParam, LPARAM lParam, ShownInputs& shown) {
    const int id = CommandId(wParam);
    if (InRange(id, ids.firstOutput)) {
        OutputClicked(dlg, ids.firstOutput);
        return TRUE;
    }
    if (!InRange(id, ids.inputs.firstIndicator)) return FALSE;
    HWND from = CommandWindow(lParam);
    if (from != nullptr && from == GetDlgItem(dlg, id) && CommandCode(wParam) == BN_CLICKED) {
        IndicatorClicked(dlg, ids.inputs.firstIndicator, id, shown);
    }
    return TRUE;
}
