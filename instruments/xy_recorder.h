#pragma once
// The XY recorder XYTREE ("Koordinatenschreiber"): input B plotted against input A on a black
// sheet, like a pen plotter, with hair lines at the pen and the two values in volts. The
// sheet is an off-screen picture, so the trace survives repaints.

#include "platform/types.h"

// The recorder's choices, kept for the whole run of the program (not in VEXO.INI).
struct XyRecorderSettings {
    int penDown = 1;    // radio 115 "Unten" (114 "Oben": pen up): draw the trace
    int gridOn = 1;     // set by the new-sheet buttons "mit Gitter" and "leer"
    int displayOn = 1;  // radio 112 "An" (113 "Aus"): show the hair lines
};

extern XyRecorderSettings g_xyRecorder;

BOOL XY_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
