#pragma once
// The condition list DIALOG_F and the condition dialogs F_1 ... F_7.

#include "editor/editor_state.h"
#include "platform/types.h"

// Runs the condition list on `record` through RunEditorDialog, owned by `owner` (nothing
// opens while a condition list is already open). record.title is its caption,
// record.editedLine the line being edited, or empty for a new loop or decision. Returns 1
// when a condition was chosen; record.conditionText then holds it (and record.type its
// condition type), and is empty after a cancel (return 0). The condition dialog that the list
// opens gets a record of its own.
int RunConditionList(HWND owner, EditorDialogRecord& record);

// The dialog procedures of the condition list and of every condition dialog (whose type is
// that of its record). WM_INITDIALOG's lParam is the EditorDialogRecord each works on
// (without one the dialog stays as its template made it).
BOOL CONDLIST_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL COND_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// The template of a condition type's dialog ("F_1" ...), null for "Tastendruck".
const char* ConditionDialogTemplate(int type);

// The record the condition dialog of `type` opens with from the list for a new loop, so
// that it can be shown on its own (screenshots).
EditorDialogRecord NewConditionRecord(int type);
