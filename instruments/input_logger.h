#pragma once
// The input logger DATATREE ("Eingangs-Schreiber"): the eight digital inputs as stacked red
// logic traces over a chosen measurement time, once or continuously.

#include <cstdint>

#include "platform/types.h"

// The logger's choices, kept for the whole run of the program (not in VEXO.INI).
struct InputLoggerSettings {
    int stopped = 1;        // radio Stop, stored at closing
    int running = 0;        // radio Start (a logger closed running starts again at opening)
    int single = 1;         // radio Einfachlauf
    int continuous = 0;     // radio Dauerlauf
    int durationIndex = 2;  // combo box of measurement times ("10 Sekunden"): at Start, at
                            // every notification of the combo box and at closing by the
                            // close button or Escape
    // The input byte of the last drawn sample, 0..255. It outlives the dialog, so the first
    // sample after a start draws an edge for every bit that changed since then.
    std::uint16_t prevInputs = 0;
};

extern InputLoggerSettings g_inputLogger;

BOOL DATA_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
