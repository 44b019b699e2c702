#pragma once
// The condition list DIALOG_F and the condition dialogs F_1 ... F_7.

#include "platform/types.h"

// Runs the condition list through RunEditorDialog, owned by `owner` (nothing opens while a
// condition list is already open). g_editor.editedLine holds the line being edited, or is
// empty for a new loop or decision. Returns 1 when a condition was chosen;
// g_editor.conditionText then holds it, and is empty after a cancel (return 0).
int RunConditionList(HWND owner);

// The dialog procedures of the condition list and of every condition dialog (whose type is
// g_editor.conditionType).
BOOL CONDLIST_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL COND_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// The template of a condition type's dialog ("F_1" ...), null for "Tastendruck".
const char* ConditionDialogTemplate(int type);

// Set the editor's inputs as a new loop sets them, for the list and for the condition
// dialog of `type`, so that each can be shown on its own (screenshots).
void PrepareNewConditionList();
void PrepareNewCondition(int type);
