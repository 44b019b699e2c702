#pragma once
// The gauges of the analog inputs and outputs and the eight indicators of the digital
// inputs, as the I/O panel and the editor show them.

#include "platform/types.h"

// Sets the scale of the gauges `idA` and `idB` of `dlg` to the measurement in force: the
// tick labels 0 to 5 V, or 0 to 2.5 V on the rear inputs, and the range 0 to 255, or 0 to
// 1023 with 10-bit measurement; the digital fields show counts or volts as the readout
// setting says.
void SetUpInputGauges(HWND dlg, int idA, int idB);
// The same for gauges of the analog outputs: range 0 to 255, 0 to 5 V.
void SetUpOutputGauges(HWND dlg, int idA, int idB);

// Control ids of a window's input gauges and of the first of its eight indicators.
struct InputControls {
    int gaugeA = 0;
    int gaugeB = 0;
    int firstIndicator = 0;  // indicator of input i: firstIndicator + i
};

// What the controls show, so that only changes are sent to them.
struct ShownInputs {
    int a = 0;           // analog input A as last shown, counts
    int b = 0;           // analog input B as last shown, counts
    int inputs = 0;      // input byte as last shown; -1: the next reading is shown in any case
    int fresh = 1;       // 1: the next readings are shown even when they equal a and b
    int lost = 0;        // 1: the lost link is shown: no needles, no values, no inputs
};

// Shows one reading (a, b and the input byte, each -1 when its reply was missing). A value
// is shown only when it was read: a single missing reply leaves the last one standing.
// While the link is lost the gauges show no value and the indicators are cleared and
// grayed; the next readings after it answers again are shown in any case.
void ShowInputReadings(HWND dlg, const InputControls& ids, int a, int b, int inputs, ShownInputs& shown);
