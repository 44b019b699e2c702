#include "files/file_dialog.h"

#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>

#include "config/dialog_services.h"
#include "ids/files_ids.h"
#include "ids/string_ids.h"
#include "platform/file_find.h"
#include "platform/hooks.h"
#include "platform/resource.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {

// Controls of SELECTOR.
enum : int {
    kIdOk = IDOK,
    kIdCancel = IDCANCEL,
    kIdName = IDC_SEL_NAME,
    kIdDirectory = IDC_SEL_DIRECTORY,
    kIdList = IDC_SEL_LIST,
    kIdCaption = IDC_SEL_CAPTION,
};

constexpr int kNameLimit = 80;
// Files, then subdirectories and drives in brackets.
constexpr UINT kListAttrs = DDL_DIRECTORY | DDL_DRIVES;
constexpr UINT kExtensionText = IDS_PROGRAM_EXTENSION;
constexpr UINT kPatternText = IDS_PROGRAM_PATTERN;  // the pattern when none is given

std::string CurrentDirectory() {
    char buf[4096];
    return ::getcwd(buf, sizeof buf) != nullptr ? std::string(buf) : std::string();
}

bool HasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

// A name whose extension is `extension` in any case keeps it as typed ("zeit1.csv" for
// ".CSV"); otherwise everything from the last point becomes `extension`, or it is appended.
void ForceExtensionTo(std::string& name, const std::string& extension) {
    const size_t point = name.find_last_of('.');
    if (point != std::string::npos && EqualsNoCase(std::string_view(name).substr(point), extension)) return;
    if (point != std::string::npos) name.erase(point);
    name += extension;
}

// The extension a pattern such as "*.CSV" names (".CSV"); the program files' own for a
// pattern without one, or with a wildcard in it.
std::string ExtensionOfPattern(const std::string& pattern) {
    const size_t point = pattern.find_last_of('.');
    if (point != std::string::npos && point + 1 < pattern.size() && !HasWildcard(pattern.substr(point)))
        return pattern.substr(point);
    return LoadStringText(kExtensionText);
}

// Lists `pathSpec` (a directory part and a pattern, Windows-1252) into the list and the path
// field; the current directory moves into the directory part. On success pathSpec holds the
// pattern alone.
bool ListDirectory(HWND dlg, std::string& pathSpec) {
    char buf[512];
    CopyLimited(buf, pathSpec, sizeof buf);
    if (!DlgDirList(dlg, buf, kIdList, kIdDirectory, kListAttrs)) return false;
    pathSpec = buf;
    return true;
}

// The directory of the path field as it is handed back: a DOS path in upper case with a
// backslash at the end; a Linux path keeps its case and ends with a slash.
std::string ShownDirectory(HWND dlg) {
    std::string dir = GetDlgItemString(dlg, kIdDirectory);
    if (IsDosPath(dir)) {
        dir = UpperAscii(dir);
        if (dir.empty() || dir.back() != '\\') dir += '\\';
    } else if (dir.empty() || dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

BOOL InitSelector(HWND dlg, FileSelection& s) {
    s.startDirectory = CurrentDirectory();
    if (s.pattern.empty()) s.pattern = LoadStringText(kPatternText);
    if (!s.caption.empty()) SetDlgItemText(dlg, kIdCaption, s.caption.c_str());
    SendDlgItemMessage(dlg, kIdName, EM_LIMITTEXT, kNameLimit, 0);
    std::string pathSpec = s.pattern;
    ListDirectory(dlg, pathSpec);
    const std::string& offered = s.name.empty() ? s.pattern : s.name;
    SetDlgItemText(dlg, kIdName, offered.c_str());
    return TRUE;
}

// The entry selected in the list: a directory or drive gives its name with the pattern
// appended (and true), a file its name.
bool SelectedEntry(HWND dlg, const FileSelection& s, std::string& entry) {
    char buf[256];
    const bool folder = DlgDirSelect(dlg, buf, kIdList) != FALSE;
    entry = buf;
    if (folder) entry += s.pattern;
    return folder;
}

void ListSelectionChanged(HWND dlg, const FileSelection& s) {
    std::string entry;
    SelectedEntry(dlg, s, entry);
    if (!entry.empty()) SetDlgItemText(dlg, kIdName, entry.c_str());
}

void FinishSelector(HWND dlg, FileSelection& s);

void ListDoubleClicked(HWND dlg, FileSelection& s) {
    std::string entry;
    if (SelectedEntry(dlg, s, entry)) {
        if (ListDirectory(dlg, entry)) {
            SetDlgItemText(dlg, kIdName, s.pattern.c_str());
        } else {
            MessageBeep(0);
        }
        return;
    }
    if (entry.empty()) return;
    SetDlgItemText(dlg, kIdName, entry.c_str());
    FinishSelector(dlg, s);
}

// OK: a wildcard entry lists its directory and becomes the pattern; a name ends the dialog.
// A name typed with a directory part first moves into that directory.
void FinishSelector(HWND dlg, FileSelection& s) {
    std::string text = GetDlgItemString(dlg, kIdName).substr(0, kNameLimit);
    const bool endsInFolder = !text.empty() && (text.back() == '\\' || text.back() == '/' || text.back() == ':');
    if (endsInFolder) text += s.pattern;
    if (HasWildcard(text)) {
        if (ListDirectory(dlg, text)) {
            s.pattern = text;
            SetDlgItemText(dlg, kIdName, text.c_str());
        } else {
            MessageBeep(0);
        }
        return;
    }
    if (endsInFolder) text.resize(text.size() - s.pattern.size());
    const size_t cut = text.find_last_of("/\\:");
    if (cut != std::string::npos) {
        std::string pathSpec = text.substr(0, cut + 1) + s.pattern;
        if (!ListDirectory(dlg, pathSpec)) {
            MessageBeep(0);
            return;
        }
        text.erase(0, cut + 1);
    }
    if (text.empty()) {
        MessageBeep(0);
        return;
    }
    ForceExtensionTo(text, s.extension);
    const std::string here = CurrentDirectory();
    const std::string typed = Cp1252ToUtf8(text);
    std::string onDisk = FindEntryNoCase(here, typed);
    if (onDisk.empty()) onDisk = typed;
    s.directory = ShownDirectory(dlg);
    s.name = Utf8ToCp1252(onDisk);
    s.fullPath = here == "/" ? "/" + onDisk : here + "/" + onDisk;
    EndDialog(dlg, 1);
}

void CancelSelector(HWND dlg, const FileSelection& s) {
    if (!s.startDirectory.empty() && ::chdir(s.startDirectory.c_str()) != 0) {
        // The start directory has gone meanwhile; the dialog still ends without a choice.
        MessageBeep(0);
    }
    EndDialog(dlg, 0);
}

BOOL SelectorCommand(HWND dlg, FileSelection& s, WPARAM wParam) {
    const int id = CommandId(wParam);
    const int code = CommandCode(wParam);
    switch (id) {
    case kIdName:
        if (code == EN_CHANGE) EnableWindow(GetDlgItem(dlg, kIdOk), GetWindowTextLength(GetDlgItem(dlg, kIdName)) > 0);
        return TRUE;
    case kIdList:
        if (code == LBN_SELCHANGE) ListSelectionChanged(dlg, s);
        if (code == LBN_DBLCLK) ListDoubleClicked(dlg, s);
        return TRUE;
    case kIdOk:
        FinishSelector(dlg, s);
        return TRUE;
    case kIdCancel:
        CancelSelector(dlg, s);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

void ForceExtension(std::string& name) { ForceExtensionTo(name, LoadStringText(kExtensionText)); }

BOOL FILE_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    FileSelection* s = DialogRecord<FileSelection>(dlg);
    if (s == nullptr) return FALSE;
    switch (msg) {
    case WM_INITDIALOG: return InitSelector(dlg, *s);
    case WM_COMMAND: return SelectorCommand(dlg, *s, wParam);
    case WM_CLOSE: CancelSelector(dlg, *s); return TRUE;
    }
    return FALSE;
}

int ChooseFile(HWND owner, std::string& directory, const char* pattern, std::string& name,
               std::string& fullPath, const char* caption) {
    FileSelection s;
    s.caption = caption != nullptr ? caption : "";
    s.pattern = pattern != nullptr ? pattern : "";
    s.extension = ExtensionOfPattern(s.pattern);
    s.name = name.substr(0, kNameLimit);
    HWND focus = GetFocus();
    const int result = RunBwccDialog(GetInstance(), "SELECTOR", owner, FILE_PROC, PtrLParam(&s));
    if (result == 1) {
        name = s.name;
        directory = s.directory;
        fullPath = s.fullPath;
    }
    if (focus != nullptr && IsWindow(focus)) SetFocus(focus);
    return result == 1 ? 1 : 0;
}
