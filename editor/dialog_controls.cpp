/*
 * Wraps the combo box messages, the error box and the caption setting shared by the dialogs. The
 * helpers keep no state: each call addresses a control by dialog handle and id.
 */
#include "editor/dialog_controls.h"

#include <string>

#include "config/dialog_services.h"
#include "ids/string_ids.h"
#include "platform/resource.h"
#include "platform/window.h"

namespace {
constexpr UINT kTextWrongInput = IDS_WRONG_INPUT;
}  // namespace

void AddBoxEntry(HWND dlg, int id, std::string_view text) {
    // CB_ADDSTRING reads up to a terminator, which a string_view need not have, hence the copy.
    const std::string entry(text);
    SendDlgItemMessage(dlg, id, CB_ADDSTRING, 0, PtrLParam(entry.c_str()));
}

int SelectBoxEntry(HWND dlg, int id, std::string_view text) {
    const std::string wanted(text);
    const LRESULT found = SendDlgItemMessage(dlg, id, CB_SELECTSTRING, static_cast<WPARAM>(-1), PtrLParam(wanted.c_str()));
    // A failed CB_SELECTSTRING leaves the old selection standing, so it is cleared explicitly.
    if (found == CB_ERR) {
        SendDlgItemMessage(dlg, id, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        return -1;
    }
    return static_cast<int>(found);
}

void SelectBoxIndex(HWND dlg, int id, int index) {
    SendDlgItemMessage(dlg, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

std::string BoxEntryText(HWND dlg, int id, int index) {
    const LRESULT length = SendDlgItemMessage(dlg, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) return std::string();
    // CB_GETLBTEXTLEN leaves out the terminator that CB_GETLBTEXT writes: a 4-character entry
    // needs 5 bytes, and the resize drops the fifth.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    SendDlgItemMessage(dlg, id, CB_GETLBTEXT, static_cast<WPARAM>(index), PtrLParam(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

void ShowWrongInput(HWND dlg) {
    BwccMessageBox(dlg, LoadStringText(kTextWrongInput).c_str(), LoadStringText(IDS_CAPTION).c_str(),
                   MB_OK | MB_ICONSTOP);
}

void SetDialogTitle(HWND dlg, const char* title) {
    if (title != nullptr && *title != '\0') SetWindowText(dlg, title);
}
