#pragma once
// Dialog services of the main program: every dialog is a grey dialog of class "bordlg"
// with the custom controls, opened modal or modeless, and its message boxes.

#include "platform/types.h"

// Runs the modal dialog `templateName` owned by `owner` (only the owner is disabled) and
// returns the value the procedure gave EndDialog; -1 when the template is missing. `param`
// (WM_INITDIALOG's lParam) carries the record the dialog works on.
int RunBwccDialog(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc, LPARAM param = 0);

// Creates the modeless dialog `templateName` owned by `owner`; `proc` may be null. Returns
// the dialog (shown when its template says WS_VISIBLE, else by the caller), null when the
// template is missing.
HWND CreateBwccDialog(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc, LPARAM param = 0);

// A message box with the flags 16 (stop, OK), 20 (stop, yes and no), 33 (question, OK and
// cancel) or 64 (information, OK). Returns 1 OK, 2 cancel, 6 yes, 7 no.
int BwccMessageBox(HWND owner, const char* text, const char* caption, UINT flags);

// A notice: caption "Vexo" (string-table entry 1000), the information icon and OK, owned by
// the window that has the focus. Returns the button pressed (1).
int InfoBox(const char* text);
