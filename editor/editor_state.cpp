/*
 * Holds the one shared editor state and prepares, runs and reports on the editor's dialogs. A
 * caller builds a record, passes it as the param of the modal dialog and reads the answer from
 * that same record afterwards.
 */
#include "editor/editor_state.h"

#include "config/dialog_services.h"
#include "files/program_info.h"
#include "ids/editor_ids.h"
#include "ids/string_ids.h"
#include "lang/language.h"
#include "platform/resource.h"
#include "platform/text.h"
#include "platform/window.h"

EditorState g_editor;

EditorDialogRecord NewLineRecord(int type) {
    EditorDialogRecord record;
    record.type = type;
    // The command type doubles as the number of its language text.
    const std::string& text = LanguageText(static_cast<unsigned>(type));
    CopyLimited(record.title, text, sizeof record.title);
    CopyLimited(record.commandText, text, sizeof record.commandText);
    return record;
}

EditorDialogRecord EditedLineRecord(int type, const char* stripped) {
    EditorDialogRecord record = NewLineRecord(type);
    CopyLimited(record.editedLine, stripped, sizeof record.editedLine);
    return record;
}

int RunEditorDialog(HWND parent, DLGPROC proc, const char* templateName, LPARAM param) {
    // An open condition list does not block the call; only the other two handles are tested.
    if (g_editor.commandDialog != nullptr || g_editor.conditionDialog != nullptr) return 0;
    RunBwccDialog(GetInstance(), templateName, parent, proc, param);
    SetFocus(parent);
    return 1;
}

namespace {
constexpr int kStatusField = IDC_NC_STATUS;
constexpr UINT kTextChanged = IDS_STATUS_CHANGED;
constexpr UINT kTextSaved = IDS_STATUS_SAVED;
}  // namespace

void SetModified(int flag) {
    g_programInfo.modified = static_cast<std::int16_t>(flag != 0 ? 1 : 0);
    // Before the editor window exists, only the flag changes.
    if (g_editor.editor != nullptr)
        SetDlgItemText(g_editor.editor, kStatusField, LoadStringText(flag != 0 ? kTextChanged : kTextSaved).c_str());
}
