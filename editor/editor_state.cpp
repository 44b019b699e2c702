/*
 * Opens the editor's modal dialogs under a guard held in the shared g_editor, and keeps the
 * modified flag and its status text in step.
 */
#include "editor/editor_state.h"

#include "config/dialog_services.h"
#include "files/program_info.h"
#include "platform/resource.h"
#include "platform/window.h"

EditorState g_editor;

int RunEditorDialog(HWND parent, DLGPROC proc, const char* templateName) {
    if (g_editor.commandDialog != nullptr || g_editor.conditionDialog != nullptr) return 0;
    RunBwccDialog(GetInstance(), templateName, parent, proc);
    SetFocus(parent);
    return 1;
}

namespace {
constexpr int kStatusField = 1107;
constexpr UINT kTextChanged = 2109;  // "Geändert"
constexpr UINT kTextSaved = 2116;    // "Ok"
}  // namespace

void SetModified(int flag) {
    g_programInfo.modified = static_cast<std::int16_t>(flag != 0 ? 1 : 0);
    // Without an editor window the flag above is still stored; only the status text is left out.
    if (g_editor.editor != nullptr)
        SetDlgItemText(g_editor.editor, kStatusField, LoadStringText(flag != 0 ? kTextChanged : kTextSaved).c_str());
}
