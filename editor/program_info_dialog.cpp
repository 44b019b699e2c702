/*
 * Edits a copy of the editor's program information in a modal dialog and converts the command time
 * between milliseconds and text in seconds. EditProgramInfo puts the copy in a ProgramInfoEdit
 * whose address goes along as the dialog's param, and INFO_PROC gets it back for every message.
 * The boxes are filled on WM_INITDIALOG and read only on OK, so leaving any other way has nothing
 * to undo. g_programInfo is written once, after the dialog has ended with OK.
 */
#include "editor/program_info_dialog.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "config/dialog_services.h"
#include "config/help_call.h"
#include "editor/editor_state.h"
#include "files/program_info.h"
#include "ids/editor_ids.h"
#include "ids/string_ids.h"
#include "platform/resource.h"
#include "platform/window.h"

namespace {

// Control ids of INFOTREE.
constexpr int kName = IDC_INFO_NAME;
constexpr int kDate = IDC_INFO_DATE;
constexpr int kClass = IDC_INFO_CLASS;
constexpr int kInfo = IDC_INFO_TEXT;
constexpr int kCommandTime = IDC_INFO_COMMAND_TIME;
constexpr int kHelpButton = IDHELP;

constexpr UINT kTextWrongInput = IDS_WRONG_INPUT;
constexpr int kTimeTextSize = 20;  // the command time is read as at most 19 characters
constexpr double kMaxDelayMs = 65535.0;

BOOL OpenInfo(HWND dlg, ProgramInfoEdit& edit) {
    edit.confirmed = 0;
    const ProgramInfo& info = edit.info;
    SetDlgItemText(dlg, kName, info.name);
    SetDlgItemText(dlg, kDate, info.date);
    SetDlgItemText(dlg, kClass, info.programClass);
    SetDlgItemText(dlg, kInfo, info.info);
    char time[kTimeTextSize];
    FormatCommandTime(info.delayMs, time, sizeof time);
    SetDlgItemText(dlg, kCommandTime, time);
    return TRUE;
}

// OK: the boxes into the record. A command time that does not fit is refused and the dialog
// stays open.
void TakeInfo(HWND dlg, ProgramInfoEdit& edit) {
    char time[kTimeTextSize];
    GetDlgItemText(dlg, kCommandTime, time, sizeof time);
    std::uint16_t delayMs = 0;
    // Parsed before any box is copied, so a refused time leaves the whole record as it was.
    if (!ParseCommandTime(time, &delayMs)) {
        const std::string caption = LoadStringText(IDS_CAPTION);
        BwccMessageBox(dlg, LoadStringText(kTextWrongInput).c_str(), caption.c_str(), MB_OK | MB_ICONSTOP);
        SetFocus(GetDlgItem(dlg, kCommandTime));
        return;
    }
    ProgramInfo& info = edit.info;
    GetDlgItemText(dlg, kName, info.name, sizeof info.name);
    GetDlgItemText(dlg, kDate, info.date, sizeof info.date);
    GetDlgItemText(dlg, kClass, info.programClass, sizeof info.programClass);
    GetDlgItemText(dlg, kInfo, info.info, sizeof info.info);
    info.delayMs = delayMs;
    edit.confirmed = 1;
    EndDialog(dlg, 1);
}

BOOL InfoCommand(HWND dlg, ProgramInfoEdit& edit, int id) {
    switch (id) {
    case IDOK: TakeInfo(dlg, edit); return TRUE;
    case IDCANCEL: EndDialog(dlg, 0); return TRUE;
    case kHelpButton: ShowHelp(dlg, kHelpProgramInfo); return TRUE;
    }
    return FALSE;
}

}  // namespace

// Writes seconds with six significant digits, enough for every 16-bit value: 1500 gives "1.5",
// 65535 gives "65.535". A text too long for the buffer is cut.
void FormatCommandTime(std::uint16_t delayMs, char* buffer, int size) {
    if (size <= 0) return;
    // "%g" in the C locale, whatever the desktop's locale says about the decimal sign.
    char text[32];
    // to_chars writes no terminator; the last byte of `text` is held back for it.
    const auto r = std::to_chars(text, text + sizeof text - 1, delayMs / 1000.0, std::chars_format::general, 6);
    *r.ptr = '\0';
    std::strncpy(buffer, text, static_cast<std::size_t>(size - 1));
    buffer[size - 1] = '\0';
}

int ParseCommandTime(const char* text, std::uint16_t* delayMs) {
    std::string t(text != nullptr ? text : "");
    // from_chars knows only the point as decimal sign.
    for (char& c : t)
        if (c == ',') c = '.';
    // As "%lf" reads: leading white space and a sign, then the number's longest start.
    std::size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
    bool negative = false;
    // The sign is taken here because from_chars does not accept a leading plus.
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        ++i;
    }
    double seconds = 0;
    // What follows the number is ignored: "1.5 s" reads as 1.5.
    const auto r = std::from_chars(t.data() + i, t.data() + t.size(), seconds);
    if (r.ec == std::errc::result_out_of_range) return 0;
    if (r.ec != std::errc()) seconds = 0;  // no number: 0 ms
    if (negative) seconds = -seconds;
    const double ms = std::round(seconds * 1000.0);
    // Written as a negated range test so that NaN, which from_chars can read from "nan", is
    // refused too. The test comes after rounding: "65.5354" becomes 65535 and passes, "65.5356"
    // becomes 65536 and fails.
    if (!(ms >= 0.0 && ms <= kMaxDelayMs)) return 0;
    *delayMs = static_cast<std::uint16_t>(ms);
    return 1;
}

void EditProgramInfo(HWND owner) {
    ProgramInfoEdit edit;
    edit.info = g_programInfo;
    // Both the dialog's result and `confirmed` must be set; otherwise the edited copy is dropped
    // here.
    if (RunEditorDialog(owner, INFO_PROC, "INFOTREE", PtrLParam(&edit)) == 0 || edit.confirmed == 0) return;
    g_programInfo = edit.info;
    SetModified(1);
}

BOOL INFO_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    ProgramInfoEdit* edit = DialogRecord<ProgramInfoEdit>(dlg);
    if (edit == nullptr) return FALSE;
    switch (msg) {
    case WM_INITDIALOG: return OpenInfo(dlg, *edit);
    case WM_COMMAND: return InfoCommand(dlg, *edit, CommandId(wParam));
    // A right click closes the dialog as Cancel does.
    case WM_RBUTTONDOWN: EndDialog(dlg, 0); return TRUE;
    }
    return FALSE;
}
