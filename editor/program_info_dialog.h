#pragma once
// The program information dialog INFOTREE: name, date, class, description and command time
// of the program in the editor.

#include <cstdint>

#include "files/program_info.h"
#include "platform/types.h"

// What the dialog works on, handed as the param of DialogBoxParam.
struct ProgramInfoEdit {
    ProgramInfo info;   // in: what the boxes show; out after OK: as the user left them
    int confirmed = 0;  // 1 once OK took the boxes
};

// Runs the dialog through RunEditorDialog, owned by `owner`, on a copy of g_programInfo. OK
// hands the boxes back into g_programInfo, which then counts as changed even when nothing
// was altered.
void EditProgramInfo(HWND owner);

// WM_INITDIALOG's lParam is the ProgramInfoEdit the dialog works on (without one the dialog
// stays as its template made it).
BOOL INFO_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// The command time as the dialog shows it: milliseconds in seconds with "%g" ("0.5").
void FormatCommandTime(std::uint16_t delayMs, char* buffer, int size);
// Reads a command time in seconds ("1,5" or "1.5"); text that is no number gives 0 ms.
// Returns 1 with the milliseconds in *delayMs, or 0 when the time is below 0 or above
// 65.535 seconds (then *delayMs is unchanged).
int ParseCommandTime(const char* text, std::uint16_t* delayMs);
