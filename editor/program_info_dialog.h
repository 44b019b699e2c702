#pragma once
// The program information dialog INFOTREE: name, date, class, description and command time
// of the program in the editor.

#include <cstdint>

#include "platform/types.h"

BOOL INFO_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// The command time as the dialog shows it: milliseconds in seconds with "%g" ("0.5").
void FormatCommandTime(std::uint16_t delayMs, char* buffer, int size);
// Reads a command time in seconds ("1,5" or "1.5"); text that is no number gives 0 ms.
// Returns 1 with the milliseconds in *delayMs, or 0 when the time is below 0 or above
// 65.535 seconds (then *delayMs is unchanged).
int ParseCommandTime(const char* text, std::uint16_t* delayMs);
