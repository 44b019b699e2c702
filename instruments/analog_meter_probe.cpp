/*
 * Reads the gauge's own record in place and sends the window no message, so a pending layout stays
 * pending and the copied geometry is that of the last layout.
 */
#include "instruments/analog_meter_probe.h"

#include "instruments/analog_meter.h"
#include "instruments/analog_meter_state.h"
#include "platform/window.h"

int ProbeAnalogMeter(HWND hwnd, MeterProbe* out) {
    // A gauge is a window that the gauge's procedure runs.
    if (GetWindowPtr(hwnd, GWL_WNDPROC) != reinterpret_cast<void*>(&ANAMTRWNDFN)) return 0;
    const auto* st = static_cast<const AnalogMeterState*>(GetWindowPtr(hwnd, 0));
    // A window without a record also gives 0, and *out is then left untouched.
    if (st == nullptr || out == nullptr) return 0;
    out->tipX = st->tipX;
    out->tipY = st->tipY;
    out->pivotX = st->layout.pivotX;
    out->pivotY = st->layout.pivotY;
    out->dividerY = st->layout.dividerY;
    out->tickCount = st->tickCount;
    out->layoutPending = st->layoutPending;
    out->noValue = st->noValue;
    out->display = st->display;
    return 1;
}
