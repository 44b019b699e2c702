#pragma once
// The condition list DIALOG_F and the condition dialogs F_1 ... F_7.

#include "platform/types.h"

// Runs the condition list through RunEditorDialog, owned by `owner` (nothing opens while a
// condition list is already open). g_editor.editedLine holds the line being edited, or is
// empty for a new loop or decision. Returns 1 when a condition was chosen;
// g_editor.conditionText then holds it, and is empty after a cancel (return 0).
int RunConditionList(HWND owner);
