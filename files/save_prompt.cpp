#include "files/save_prompt.h"

#include <cstdio>
#include <string>

#include "config/dialog_services.h"
#include "ids/files_ids.h"
#include "ids/string_ids.h"
#include "platform/hooks.h"
#include "platform/resource.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {

enum : int {
    kIdSave = IDC_SICH_SAVE,
    kIdCancel = IDC_SICH_CANCEL,
    kIdDiscard = IDC_SICH_DISCARD,
    kIdQuestion = IDC_SICH_QUESTION,
};
constexpr UINT kQuestionText = IDS_ASK_SAVE_CHANGED;  // "%s wurde geändert,\naber nicht gesichert!\nSichern?"

// Whether a prompt is open.
bool g_promptOpen = false;

// The part of a path after its last separator.
std::string FileNamePart(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

BOOL InitPrompt(HWND dlg, const SavePromptRecord* record) {
    if (record == nullptr) return TRUE;
    // The name keeps its case: on this system a file name in other letters is another file.
    const std::string name = Utf8ToCp1252(FileNamePart(record->file));
    const std::string question = LoadStringText(kQuestionText);
    std::string text(question.size() + name.size() + 1, '\0');
    const int n = std::snprintf(text.data(), text.size(), question.c_str(), name.c_str());
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    SetDlgItemText(dlg, kIdQuestion, text.c_str());
    return TRUE;
}

}  // namespace

BOOL SICH_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: return InitPrompt(dlg, DialogRecord<SavePromptRecord>(dlg));
    case WM_COMMAND: {
        const int id = CommandId(wParam);
        if (id != kIdSave && id != kIdCancel && id != kIdDiscard) return FALSE;
        SendMessage(dlg, WM_CLOSE, static_cast<WPARAM>(id), 0);
        return TRUE;
    }
    case WM_CLOSE:
        // From the system menu the parameter is 0, which counts as Abbrechen.
        EndDialog(dlg, wParam == kIdSave || wParam == kIdDiscard ? IntOf(wParam) : kIdCancel);
        return TRUE;
    }
    return FALSE;
}

int ConfirmSaveChanges(const ProgramInfo& info, const ListingReader& listing, EditorFileLink* editor) {
    if (info.modified == 0) return 0;
    if (g_promptOpen) return 1;
    SavePromptRecord record{info.file};
    g_promptOpen = true;
    HWND owner = GetFocus();
    // The prompt belongs to the window around the focus, not to the focused control: owned
    // by the editor's listing it would leave the command list and the buttons beside it
    // working, and a line inserted behind the question would be saved or lost unasked.
    HWND top = owner;
    while (top != nullptr && (GetWindowLong(top, GWL_STYLE) & WS_CHILD) != 0 && GetParent(top) != nullptr) {
        top = GetParent(top);
    }
    const int answer = RunBwccDialog(GetInstance(), "SICHDAT", top, SICH_PROC, PtrLParam(&record));
    g_promptOpen = false;
    if (owner != nullptr && IsWindow(owner)) SetFocus(owner);
    switch (answer) {
    case kIdSave: {
        std::string path = record.file;
        return SaveProgram(path, listing, editor) == 1 ? 0 : 1;
    }
    case kIdDiscard: return 0;
    }
    return 1;
}
