#pragma once
// The simulation that stands in for the interface when no hardware is present.

#include "platform/types.h"

// Analog inputs at clock reading nowMs: A a sine of period about 40 s, B a cosine of
// 0.026 Hz, both 0..254.
void SimulatedAnalogPair(DWORD nowMs, int& a, int& b);
