#pragma once
// The settings dialog COMTREE: the connection (acting at once), the card address, the
// Write command's formats, the two measuring options and the gauges' readout (taken over
// with OK; the readout is kept in VEXO.INI).

#include <cstdint>
#include <string_view>

#include "platform/types.h"

BOOL COM_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// Applies the program's scale stored in VEXO.INI ("Zoom": 100, 125, 150, 200, 0 for the
// largest that fits the screen); before the first window. Returns the step taken.
int ApplyZoomSetting();
// Takes the display choices of VEXO.INI: "Anzeige" (0 the gauges show counts, 1 volts).
void LoadDisplaySettings();

// The card address typed into the dialog: "$" and hexadecimal digits, or a decimal number,
// each read as far as it is a number. A text without a number keeps `current`; 0 becomes
// 768 (0x300).
std::uint16_t ParseCardAddress(std::string_view text, std::uint16_t current);
