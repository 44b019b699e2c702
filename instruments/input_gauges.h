#pragma once
// The gauges of the analog inputs and outputs, as the I/O panel and the editor show them.

#include "platform/types.h"

// Sets the scale of the gauges `idA` and `idB` of `dlg` to the measurement in force: the
// tick labels 0 to 5 V, or 0 to 2.5 V on the rear inputs, and the range 0 to 255, or 0 to
// 1023 with 10-bit measurement; the digital fields show counts or volts as the readout
// setting says.
void SetUpInputGauges(HWND dlg, int idA, int idB);
// The same for gauges of the analog outputs: range 0 to 255, 0 to 5 V.
void SetUpOutputGauges(HWND dlg, int idA, int idB);
