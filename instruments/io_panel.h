#pragma once
// The I/O panel TESTTREE: both analog inputs on gauges, the digital inputs as indicators,
// check boxes for the digital outputs and scroll bars for the analog outputs, kept in step
// with the interface on a 10 ms timer.

#include "platform/types.h"

BOOL TEST_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// The value of an analog output after a scroll message with `code` (SB_LINELEFT, ...) at
// value v; `thumb` is the thumb position of SB_THUMBPOSITION and SB_THUMBTRACK.
int ScrolledAnalogValue(int v, int code, int thumb);
