#pragma once
// The command dialogs P_0 ... P_10: one statement with operands composed or edited.

#include "platform/types.h"

// Runs the command dialog of g_editor.commandType (types 0 to 5 and 9) through
// RunEditorDialog, owned by `owner`. g_editor.editedLine holds the line being edited, or is
// empty for a new line. Returns 1 when the user confirmed; g_editor.commandText then holds
// the finished statement. Returns 0 when cancelled or refused by the guard.
int RunCommandDialog(HWND owner);

// The dialog procedure of every command dialog; the dialog's type is g_editor.commandType.
BOOL CMD_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// The template of a command type's dialog ("P_0" ...), null for a type without one.
const char* CommandDialogTemplate(int type);

// Sets the editor's inputs as the command list does for a new line of `type`, so that the
// dialog can be shown on its own (screenshots).
void PrepareNewCommand(int type);
