#pragma once
// What a test may look at in an "AnalogMeter" gauge: the needle tip and pivot, the divider
// line, the display child (null when there is none) and whether a layout is pending.
// Linked from the vexo_test_support library.

#include "platform/types.h"

struct MeterProbe {
    int tipX = 0, tipY = 0;
    int pivotX = 0, pivotY = 0;
    int dividerY = 0;
    int tickCount = 0;
    int layoutPending = 0;
    int noValue = 0;  // 1: AM_CLEARVALUE came after the last value
    HWND display = nullptr;
};
// Returns 0 for a window of another class.
int ProbeAnalogMeter(HWND hwnd, MeterProbe* out);
