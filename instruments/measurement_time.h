#pragma once
// The measurement-time combo box of the time recorder and the input logger: the eleven
// texts "1 Sekunde" to "600 Sekunden" of the string table; the number at the start of the
// selected text, times 1000, is the sweep's duration in milliseconds.

#include "platform/types.h"

// Fills combo box `id` with the measurement times and selects `index`.
void FillMeasurementTimes(HWND dlg, int id, int index);

// The selected index (-1 when none) and its text (at most size - 1 bytes) in `text`.
int SelectedMeasurementTime(HWND dlg, int id, char* text, int size);

// The number of milliseconds a measurement text names: its leading whole number of seconds
// times 1000; 0 when it does not start with a positive number.
DWORD MeasurementMs(const char* text);
