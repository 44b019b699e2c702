#pragma once
// The time recorder YTTREE ("Zeit-Schreiber"): analog inputs A (red) and B (green) plotted
// over a chosen measurement time on a linear or logarithmic voltage scale, once or
// continuously, optionally with a rising and a falling ramp on the analog outputs.

#include "platform/types.h"

// The recorder's choices, kept for the whole run of the program (not in VEXO.INI). Each
// field is the check state (0 or 1) of one control of the dialog.
struct TimeRecorderSettings {
    int durationIndex = 2;   // combo box of measurement times: the index ("10 Sekunden")
    int controlVoltage = 0;  // check box Steuerspannung: ramp on the analog outputs while running
    int continuous = 0;      // radio Dauerlauf: repeat the sweep
    int single = 1;          // radio Einfachlauf: one sweep, then stop
    int logScale = 0;        // radio Y-Log: logarithmic voltage scale
    int linearScale = 1;     // radio Y-Linear: linear voltage scale
    int running = 0;         // radio Start: recording (a recorder closed running starts again)
    int stopped = 1;         // radio Stop: not recording
    int channelA = 1;        // check box A-Eingang: plot input A
    int channelB = 0;        // check box B-Eingang: plot input B
};

extern TimeRecorderSettings g_timeRecorder;

BOOL YT_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
