// The wizard's dialogs: D1 welcome, D2 target directory, D3 source directory and copy,
// D4 program group. Each ends through WM_CLOSE with the id of the button as its result.

#include <cstdio>

#include "platform/file_find.h"
#include "platform/text.h"
#include "platform/window.h"
#include "setup/install.h"
#include "setup/install_list.h"
#include "setup/setup.h"
#include "setup/setup_text.h"

namespace {
// The dialog whose field (kFieldId) is the progress line while the copy runs; null otherwise.
// Its buttons are not acted on meanwhile: the copy always runs to its end.
HWND g_copyDialog = nullptr;

// Common opening: the dialog font on every control, centred over the main window, the
// focus on button 1.
BOOL OpenWizardDialog(HWND dlg) {
    for (HWND child = GetWindow(dlg, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        SendMessage(child, WM_SETFONT, reinterpret_cast<WPARAM>(g_setup.dialogFont), FALSE);
    RECT main{}, own{};
    GetWindowRect(g_setup.mainWindow, &main);
    GetWindowRect(dlg, &own);
    const int width = own.right - own.left, height = own.bottom - own.top;
    MoveWindow(dlg, (main.right - main.left) / 2 - width / 2, (main.bottom - main.top) / 2 - height / 2,
               width, height, FALSE);
    if (GetDlgItem(dlg, kFieldId) != nullptr)
        SendDlgItemMessage(dlg, kFieldId, EM_LIMITTEXT, kSetupFieldLimit, 0);
    SetFocus(GetDlgItem(dlg, IDOK));
    return TRUE;
}

// Buttons end the dialog by WM_CLOSE with their id.
void CloseWith(HWND dlg, int id) { SendMessage(dlg, WM_CLOSE, static_cast<WPARAM>(id), 0); }

// A step that cannot go on: the message is shown, the setup counts as failed and the dialog
// closes with Cancel.
void FailStep(HWND dlg, const char* text) {
    ShowSetupMessage(text);
    g_setup.setupFailed = true;
    CloseWith(dlg, IDCANCEL);
}

// WM_CLOSE ends the dialog with wParam. The frame's close box sends 0, which counts as
// Cancel, so that closing a dialog never carries the setup on.
BOOL EndWizardDialog(HWND dlg, WPARAM wParam) {
    if (g_copyDialog == dlg) return TRUE;
    EndDialog(dlg, wParam == 0 ? IDCANCEL : IntOf(wParam));
    return TRUE;
}

std::string FieldText(HWND dlg) {
    char buf[kSetupFieldLimit + 1] = {};
    GetDlgItemText(dlg, kFieldId, buf, sizeof buf);
    return buf;
}

// The field shows DOS paths in upper case; a Linux path keeps its case, since upper-casing
// it would name another directory.
void UpperCaseDosPath(HWND dlg) {
    const std::string text = GetDlgItemString(dlg, kFieldId);
    if (!IsDosPath(text)) return;
    const std::string upper = UpperAscii(text);
    if (upper == text) return;
    SetDlgItemText(dlg, kFieldId, upper.c_str());
    const auto end = static_cast<WPARAM>(upper.size());
    SendDlgItemMessage(dlg, kFieldId, EM_SETSEL, end, static_cast<LPARAM>(end));
}

// The field turned away a character that Windows-1252 lacks: said at once, so that
// nothing is dropped unseen.
void RefusedCharacter() { ShowSetupMessage(SetupText(IDS_SETUP_REFUSED_CHARACTER).c_str()); }

void WrongInput(HWND dlg) {
    ShowSetupMessage("Falsche Eingabe");
    SetFocus(GetDlgItem(dlg, kFieldId));
}

void ShowProgress(const std::string& destination) {
    if (g_copyDialog != nullptr) SetDlgItemText(g_copyDialog, kFieldId, destination.c_str());
}
void PumpDuringCopy() { PumpMessages(); }

// The directory D3 offered, as a Linux path and as the field shows it: a name that
// Windows-1252 cannot show is still found when the field is left as it was.
struct OfferedSourceRec {
    std::string native;
    std::string shown;
};
OfferedSourceRec g_offered;

void AcceptTarget(HWND dlg) {
    const std::string typed = FieldText(dlg);
    if (IsBlankText(typed)) {
        WrongInput(dlg);
        return;
    }
    g_setup.targetDir = NormaliseTargetDir(typed);
    g_setup.targetNative = NativeDirectory(g_setup.targetDir);
    SetDlgItemText(dlg, kFieldId, g_setup.targetDir.c_str());
    std::string failed;
    if (!CreateTargetPath(g_setup.targetDir, &failed)) {
        char text[kSetupFieldLimit + 128];
        std::snprintf(text, sizeof text, SetupText(IDS_SETUP_MKDIR_FAILED).c_str(), failed.c_str());
        FailStep(dlg, text);
        return;
    }
    CloseWith(dlg, IDOK);
}

void AcceptSource(HWND dlg) {
    // Read whole: the field may hold an offered directory longer than the typing limit.
    const std::string typed = GetDlgItemString(dlg, kFieldId);
    if (IsBlankText(typed)) {
        WrongInput(dlg);
        return;
    }
    g_setup.sourceDir = NormaliseSourceDir(typed);
    g_setup.sourceNative = typed == g_offered.shown ? g_offered.native : NativeDirectory(g_setup.sourceDir);
    // A bare drive ("A:") is not tested; the list file is looked for on it.
    if (HoldsSeparator(g_setup.sourceDir) && !CanEnterDirectory(g_setup.sourceNative)) {
        FailStep(dlg, SetupText(IDS_SETUP_NO_SOURCE).c_str());
        return;
    }
    const std::string listPath = ListFilePath(g_setup.sourceNative);
    CreateEntryDirectories(g_setup.targetNative, listPath);
    g_copyDialog = dlg;
    CopyCallbacks callbacks;
    callbacks.show = ShowProgress;
    callbacks.pump = PumpDuringCopy;
    const int listed = CopyListedFiles(g_setup.sourceNative, g_setup.targetDir, g_setup.targetNative, listPath,
                                       callbacks, &g_setup.report);
    g_copyDialog = nullptr;
    // What was written is listed in the target at once, so that a cancel later still leaves
    // an install that can be removed.
    if (g_setup.report.installed > 0) RecordInstalledFiles(g_setup.targetNative, g_setup.report.installedFiles, {}, {});
    if (listed == 0) {
        FailStep(dlg, SetupText(IDS_SETUP_NO_LIST).c_str());
        return;
    }
    if (g_setup.report.installed == 0 && g_setup.report.failed > 0) {
        char text[1024];
        std::snprintf(text, sizeof text, SetupText(IDS_SETUP_NOTHING_INSTALLED).c_str(), g_setup.report.firstProblem.c_str());
        FailStep(dlg, text);
        return;
    }
    CloseWith(dlg, IDOK);
}

void AcceptGroup(HWND dlg) {
    const std::string typed = FieldText(dlg);
    if (IsBlankText(typed)) {
        WrongInput(dlg);
        return;
    }
    g_setup.groupName = typed;
    CloseWith(dlg, IDOK);
}

// How the field treats what is typed: paths (D2, D3) show DOS paths in upper case, the
// group name (D4) stays as typed.
enum class FieldStyle { Path, Text };

// What D1 to D4 share: opening, the buttons, the end. `accept` is button 1's own work.
BOOL WizardDialog(HWND dlg, UINT msg, WPARAM wParam, void (*accept)(HWND), FieldStyle style) {
    switch (msg) {
    case WM_CLOSE: return EndWizardDialog(dlg, wParam);
    case WM_COMMAND:
        if (g_copyDialog != nullptr) return TRUE;  // the copy runs to its end
        switch (CommandId(wParam)) {
        case IDOK:
            if (accept != nullptr) {
                accept(dlg);
            } else {
                CloseWith(dlg, IDOK);
            }
            return TRUE;
        case IDCANCEL: CloseWith(dlg, IDCANCEL); return TRUE;
        case kFieldId:
            if (CommandCode(wParam) == EN_CHANGE && style == FieldStyle::Path) UpperCaseDosPath(dlg);
            if (CommandCode(wParam) == EN_REFUSEDCHAR) RefusedCharacter();
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}
}  // namespace

BOOL D1_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) return OpenWizardDialog(dlg);
    return WizardDialog(dlg, msg, wParam, nullptr, FieldStyle::Text);
}

BOOL D2_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        SetDlgItemText(dlg, kFieldId, SetupText(IDS_SETUP_DEFAULT_TARGET).c_str());
        SetWindowHelpText(GetDlgItem(dlg, kFieldId), SetupText(IDS_SETUP_TARGET_HELP).c_str());
        return OpenWizardDialog(dlg);
    }
    return WizardDialog(dlg, msg, wParam, AcceptTarget, FieldStyle::Path);
}

BOOL D3_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        // The directory the installer was started in when it holds SETUP.LOG, else the one
        // it lies in. A Linux directory can be longer than what may be typed: the field then
        // takes it whole.
        const BOOL result = OpenWizardDialog(dlg);
        g_offered.native = OfferedSource();
        g_offered.shown = Utf8ToCp1252(g_offered.native);
        if (g_offered.shown.size() > static_cast<size_t>(kSetupFieldLimit))
            SendDlgItemMessage(dlg, kFieldId, EM_LIMITTEXT, static_cast<WPARAM>(g_offered.shown.size()), 0);
        SetDlgItemText(dlg, kFieldId, g_offered.shown.c_str());
        return result;
    }
    return WizardDialog(dlg, msg, wParam, AcceptSource, FieldStyle::Path);
}

BOOL D4_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        SetDlgItemText(dlg, kFieldId, SetupText(IDS_SETUP_DEFAULT_GROUP).c_str());
        return OpenWizardDialog(dlg);
    }
    return WizardDialog(dlg, msg, wParam, AcceptGroup, FieldStyle::Text);
}
