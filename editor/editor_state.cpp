#include "editor/editor_state.h"

#include "config/dialog_services.h"
#include "platform/window.h"

EditorState g_editor;

int RunEditorDialog(HWND parent, DLGPROC proc, const char* templateName) {
    if (g_editor.commandDialog != nullptr || g_editor.conditionDialog != nullptr) return 0;
    RunBwccDialog(GetInstance(), templateName, parent, proc);
    SetFocus(parent);
    return 1;
}
