#pragma once
// The command dialogs P_0 ... P_10: one statement with operands composed or edited.

#include "editor/editor_state.h"
#include "platform/types.h"

// Runs the command dialog of record.type (types 0 to 5 and 9) on `record` through
// RunEditorDialog, owned by `owner`. record.editedLine holds the line being edited, or is
// empty for a new line. Returns 1 when the user confirmed; record.commandText then holds the
// finished statement. Returns 0 when cancelled or refused by the guard.
int RunCommandDialog(HWND owner, EditorDialogRecord& record);

// The dialog procedure of every command dialog; WM_INITDIALOG's lParam is the
// EditorDialogRecord it works on (without one the dialog stays as its template made it).
BOOL CMD_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// The template of a command type's dialog ("P_0" ...), null for a type without one.
const char* CommandDialogTemplate(int type);
