/*
 * Lets the user pick a condition type from a list and then fill in its details in a second modal
 * dialog owned by that list. RunConditionList opens the list on the caller's record;
 * ChooseCondition runs the condition dialog on a separate record and copies the text back once it
 * is confirmed. A non-empty conditionText in the caller's record is what counts as a choice, so
 * the cancel path has to empty it. g_editor keeps the handles that prevent a second list, the list
 * index to preselect, and the last value of each comparison type.
 */
#include "editor/condition_dialogs.h"

#include <initializer_list>
#include <iterator>
#include <string>

#include "config/help_call.h"
#include "editor/dialog_checks.h"
#include "editor/dialog_controls.h"
#include "editor/editor_state.h"
#include "ids/command_dialogs_ids.h"
#include "lang/language.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {

// Control ids of the condition list and the condition dialogs.
enum : int {
    kList = IDC_COND_LIST,
    kBoxText = IDC_COND_TEXT,
    kBoxFirst = IDC_COND_FIRST,
    kBoxSecond = IDC_COND_SECOND,
    kHelp = IDHELP,
};

// Starting values for a new line. The seconds are displayed as "5.0", but FormatSeconds writes
// them as "5" when OK builds the condition.
constexpr const char* kNewLineValue = "127";
constexpr const char* kNewLineSeconds = "5.0";
constexpr const char* kNewLineCount = "10";
constexpr const char* kNewLineInput = "5";

// Help topics of the list and of the condition dialogs.
enum : int {
    kHelpConditionList = 540,
    // Types 1 to 7 lead to topics 541 to 547; type 0 has no dialog, which leaves 540 free for the
    // list.
    kHelpConditionFirst = 540,  // + condition type
};

// ORDER CONDITIONS: the dialog of each condition type.
const char* const kConditionTemplates[] = {
    nullptr, "F_1", "F_2", "F_3", "F_4", "F_5", "F_6", "F_7",
};
// Only the count is checked; the order of the names must be kept in step with the condition types
// by hand.
static_assert(std::size(kConditionTemplates) == kConditionTypeCount && kConditionTypeCount == kCondDurchlaeufe + 1,
              "one template per condition type");

// Type 0, "Tastendruck", is excluded along with types outside the table, so a true result means
// that kConditionTemplates holds a name for the type.
bool HasDialog(int type) { return type > kCondKey && type < kConditionTypeCount; }

// The texts stand in the string table one after another in type order; PreselectedCondition relies
// on the same layout.
const std::string& ListText(int type) {
    return LanguageText(kConditionListFirstText + static_cast<unsigned>(type));
}

void ClearConditionText(EditorDialogRecord& r) { r.conditionText[0] = '\0'; }

// The record of the condition dialog of `type`, opened from the list for `editedLine`: the
// list text as caption and as the condition's template.
EditorDialogRecord ConditionRecord(int type, const char* editedLine) {
    // confirmed is not set here, because OpenCondition resets it when the dialog starts.
    EditorDialogRecord record;
    record.type = type;
    CopyLimited(record.title, ListText(type), sizeof record.title);
    CopyLimited(record.conditionText, ListText(type), sizeof record.conditionText);
    CopyLimited(record.editedLine, editedLine, sizeof record.editedLine);
    return record;
}

// --- The condition list -----------------------------------------------------------------

BOOL OpenList(HWND dlg, const EditorDialogRecord& r) {
    g_editor.conditionList = dlg;
    SetDialogTitle(dlg, r.title);
    // ChooseCondition takes the index of an entry for its type, so the texts go in by type from 0
    // upwards and the list box must not sort them.
    for (int type = kCondKey; type < kConditionTypeCount; ++type) {
        const std::string& text = ListText(type);
        SendDlgItemMessage(dlg, kList, LB_ADDSTRING, 0, PtrLParam(text.c_str()));
    }
    if (r.editedLine[0] != '\0') {
        // The search compares the first five characters from the second word on. Without a match
        // the result is -1 and the remembered index stays, which is also the one a new loop or
        // decision starts with.
        const int found = PreselectedCondition(r.editedLine);
        if (found >= 0) g_editor.lastConditionIndex = found;
    }
    SendDlgItemMessage(dlg, kList, LB_SETCURSEL, static_cast<WPARAM>(g_editor.lastConditionIndex), 0);
    return TRUE;
}

// OK or a double-click: "Tastendruck" is complete at once, the others ask for their details
// in a dialog with a record of its own; a cancelled condition dialog leaves the list open for
// another choice, with the list text in the list's record.
void ChooseCondition(HWND dlg, EditorDialogRecord& r) {
    ClearConditionText(r);
    const LRESULT selected = SendDlgItemMessage(dlg, kList, LB_GETCURSEL, 0, 0);
    // With nothing selected LB_GETCURSEL gives LB_ERR, which is negative; the list stays open and
    // conditionText stays empty.
    if (selected < 0 || selected >= kConditionTypeCount) return;
    const int type = static_cast<int>(selected);
    r.type = type;
    CopyLimited(r.conditionText, ListText(type), sizeof r.conditionText);
    if (type == kCondKey) {
        EndDialog(dlg, 1);
        return;
    }
    // The edited line goes along even when the chosen type differs from the one in the line;
    // OpeningFields copes with words that do not fit.
    EditorDialogRecord condition = ConditionRecord(type, r.editedLine);
    if (RunEditorDialog(dlg, COND_PROC, kConditionTemplates[type], PtrLParam(&condition)) == 0) return;
    // A second test besides the result, so that a dialog that ended with a value other than 0 but
    // without OK does not count as a choice.
    if (condition.confirmed == 0) return;
    CopyLimited(r.conditionText, condition.conditionText, sizeof r.conditionText);
    EndDialog(dlg, 1);
}

void CancelList(HWND dlg, EditorDialogRecord& r) {
    // Needed after a cancelled condition dialog: the record then still holds the list text, which
    // RunConditionList would report as a chosen condition.
    ClearConditionText(r);
    EndDialog(dlg, 0);
}

void ListClosed(HWND dlg) {
    SendDlgItemMessage(dlg, kList, LB_RESETCONTENT, 0, 0);
    // RunConditionList opens no list while this handle is set, so it has to be reset however the
    // window was closed.
    if (g_editor.conditionList == dlg) g_editor.conditionList = nullptr;
}

BOOL ListCommand(HWND dlg, EditorDialogRecord& r, WPARAM wParam) {
    switch (CommandId(wParam)) {
    case IDOK: ChooseCondition(dlg, r); return TRUE;
    case IDCANCEL: CancelList(dlg, r); return TRUE;
    case kHelp: ShowHelp(dlg, kHelpConditionList); return TRUE;
    case kList:
        // Other notifications of the list, such as a changed selection, are taken without any
        // action.
        if (CommandCode(wParam) == LBN_DBLCLK) ChooseCondition(dlg, r);
        return TRUE;
    }
    return FALSE;
}

// --- The condition dialogs --------------------------------------------------------------

void AddOperators(HWND dlg) {
    // The order matters to FillZeit, which falls back on index 2 for ">". BuildCondition accepts
    // these same three operators.
    for (const char* op : {"=", "<", ">"}) AddBoxEntry(dlg, kBoxFirst, op);
}

// Selects the entry that begins with `text`, else entry `fallback`.
void SelectOr(HWND dlg, int id, const std::string& text, int fallback) {
    // A negative result of SelectBoxEntry means that no entry matched.
    if (SelectBoxEntry(dlg, id, text) < 0) SelectBoxIndex(dlg, id, fallback);
}

// Zahl, A-Eingang, B-Eingang, Eingänge: operator, then the remembered value and the names.
void FillComparison(HWND dlg, int type, const ConditionFields& f) {
    AddOperators(dlg);
    SelectOr(dlg, kBoxFirst, f.op, 0);
    // Reads the remembered value and not f.value. Both are equal here because OpeningFields has
    // brought them in line beforehand.
    AddBoxEntry(dlg, kBoxSecond, g_editor.conditionValues[type]);
    for (unsigned id : {kTextNumber, kTextInputA, kTextInputB, kTextRandom, kTextInputs}) {
        AddBoxEntry(dlg, kBoxSecond, LanguageText(id));
    }
    SelectBoxIndex(dlg, kBoxSecond, 0);
}

void FillEingang(HWND dlg, const ConditionFields& f) {
    for (char bit = '0'; bit <= '7'; ++bit) AddBoxEntry(dlg, kBoxFirst, std::string(1, bit));
    for (const char* state : {"O", "I"}) AddBoxEntry(dlg, kBoxSecond, state);
    // The digits are added from '0' upwards, so the "5" of a new line selects index 5; a character
    // that is no digit falls back on "0".
    SelectOr(dlg, kBoxFirst, f.number, 0);
    SelectOr(dlg, kBoxSecond, f.state, 0);
}

void FillZeit(HWND dlg, const ConditionFields& f) {
    AddOperators(dlg);
    SelectOr(dlg, kBoxFirst, f.op, 2);  // ">"
    AddBoxEntry(dlg, kBoxText, FormatSeconds(0.5));  // "0.5", as "%3.1g" writes it
    // Written into the field as text, since the list offers a single entry and the value is
    // usually another one.
    SetDlgItemText(dlg, kBoxText, f.value.c_str());
}

void FillDurchlaeufe(HWND dlg, const ConditionFields& f) {
    // Just suggestions: other counts can be typed, and ReadCount accepts them from kMinCount to
    // kMaxCount.
    for (int count = 1; count <= 10; ++count) AddBoxEntry(dlg, kBoxText, std::to_string(count));
    SetDlgItemText(dlg, kBoxText, f.value.c_str());
}

// The fields a condition dialog opens with: a new line's, then what an edited line holds.
ConditionFields OpeningFields(int type, const char* editedLine) {
    ConditionFields f;
    const bool edited = editedLine[0] != '\0';
    f.op = type == kCondZeit ? ">" : "=";
    // An edited line whose number cannot be read therefore shows "0", not the "5" of a new line.
    f.number = edited ? "0" : kNewLineInput;
    f.state = "O";
    f.value = type == kCondZeit ? kNewLineSeconds : type == kCondDurchlaeufe ? kNewLineCount : "";
    const bool comparison = type >= kCondZahl && type <= kCondEingaenge;
    if (comparison) {
        // A new line starts from 127 and overwrites the remembered value. For an edited line the
        // remembered value is kept as the fallback in case the line has no usable one.
        if (!edited) CopyLimited(g_editor.conditionValues[type], kNewLineValue, sizeof g_editor.conditionValues[type]);
        f.value = g_editor.conditionValues[type];
    }
    if (edited) {
        // Words that do not fit the type do little harm. Reading "Wenn Eingang 3 = I Dann" as Zahl
        // makes "3" the operator, which matches no entry, so SelectOr chooses "="; the value "="
        // fails its check and the remembered one stays.
        ReadEditedCondition(type, editedLine, f);
        if (comparison) CopyLimited(g_editor.conditionValues[type], f.value, sizeof g_editor.conditionValues[type]);
    }
    return f;
}

BOOL OpenCondition(HWND dlg, EditorDialogRecord& r) {
    g_editor.conditionDialog = dlg;
    r.confirmed = 0;
    // Written back into the record, because the help topic, ReadFields and BuildCondition go by
    // r.type later and must agree with the controls filled here.
    if (!HasDialog(r.type)) r.type = kCondZahl;
    SetDialogTitle(dlg, r.title);
    const int type = r.type;
    const ConditionFields f = OpeningFields(type, r.editedLine);
    switch (type) {
    case kCondZahl:
    case kCondAEingang:
    case kCondBEingang:
    case kCondEingaenge: FillComparison(dlg, type, f); break;
    case kCondEingang: FillEingang(dlg, f); break;
    case kCondZeit: FillZeit(dlg, f); break;
    case kCondDurchlaeufe: FillDurchlaeufe(dlg, f); break;
    }
    return TRUE;
}

ConditionFields ReadFields(HWND dlg, int type) {
    ConditionFields f;
    switch (type) {
    case kCondEingang:
        f.number = GetDlgItemString(dlg, kBoxFirst);
        f.state = GetDlgItemString(dlg, kBoxSecond);
        break;
    case kCondZeit:
        f.op = GetDlgItemString(dlg, kBoxFirst);
        f.value = GetDlgItemString(dlg, kBoxText);
        break;
    case kCondDurchlaeufe: f.value = GetDlgItemString(dlg, kBoxText); break;
    // Covers the four comparison types; OpenCondition has already replaced a type without a
    // dialog.
    default:
        f.op = GetDlgItemString(dlg, kBoxFirst);
        f.value = GetDlgItemString(dlg, kBoxSecond);
        break;
    }
    return f;
}

void ConfirmCondition(HWND dlg, EditorDialogRecord& r) {
    const int type = r.type;
    ConditionFields f = ReadFields(dlg, type);
    std::string condition;
    // The template is the list text, not the record's conditionText. BuildCondition also rewrites
    // f.value into its checked form; "300" is refused, as it is above 255 and contains no pattern
    // letter.
    if (BuildCondition(type, ListText(type), f, condition) == 0) {
        ShowWrongInput(dlg);
        return;
    }
    // Runs after the check, so what is remembered is the rewritten value. The range test needs the
    // four comparison types to be consecutive.
    if (type >= kCondZahl && type <= kCondEingaenge) {
        CopyLimited(g_editor.conditionValues[type], f.value, sizeof g_editor.conditionValues[type]);
    }
    CopyLimited(r.conditionText, condition, sizeof r.conditionText);
    r.confirmed = 1;
    EndDialog(dlg, 1);
}

// The list stays open.
void CancelCondition(HWND dlg) { EndDialog(dlg, 0); }

void ConditionClosed(HWND dlg) {
    // For a dialog that lacks one of these boxes the call does nothing, as SendDlgItemMessage then
    // finds no control to send to.
    SendDlgItemMessage(dlg, kBoxFirst, CB_RESETCONTENT, 0, 0);
    SendDlgItemMessage(dlg, kBoxSecond, CB_RESETCONTENT, 0, 0);
    if (g_editor.conditionDialog == dlg) g_editor.conditionDialog = nullptr;
}

BOOL ConditionCommand(HWND dlg, EditorDialogRecord& r, WPARAM wParam) {
    switch (CommandId(wParam)) {
    case IDOK: ConfirmCondition(dlg, r); return TRUE;
    case IDCANCEL: CancelCondition(dlg); return TRUE;
    // OpenCondition has limited the type to 1 to 7, so the sum stays within the condition topics.
    case kHelp: ShowHelp(dlg, kHelpConditionFirst + r.type); return TRUE;
    }
    return FALSE;
}

}  // namespace

BOOL CONDLIST_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    EditorDialogRecord* r = DialogRecord<EditorDialogRecord>(dlg);
    // A window without a record is left to the default handling.
    if (r == nullptr) return FALSE;
    switch (msg) {
    case WM_INITDIALOG: return OpenList(dlg, *r);
    case WM_COMMAND: return ListCommand(dlg, *r, wParam);
    // A right click on the dialog's own surface cancels just as Esc does, and empties
    // conditionText too.
    case WM_RBUTTONDOWN: CancelList(dlg, *r); return TRUE;
    case WM_CLOSE: CancelList(dlg, *r); return TRUE;
    case WM_DESTROY: ListClosed(dlg); return TRUE;
    }
    return FALSE;
}

BOOL COND_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    EditorDialogRecord* r = DialogRecord<EditorDialogRecord>(dlg);
    if (r == nullptr) return FALSE;
    switch (msg) {
    case WM_INITDIALOG: return OpenCondition(dlg, *r);
    case WM_COMMAND: return ConditionCommand(dlg, *r, wParam);
    // This ends the condition dialog alone: ChooseCondition sees the 0 and returns to the open
    // list.
    case WM_RBUTTONDOWN: CancelCondition(dlg); return TRUE;
    case WM_CLOSE: CancelCondition(dlg); return TRUE;
    case WM_DESTROY: ConditionClosed(dlg); return TRUE;
    }
    return FALSE;
}

const char* ConditionDialogTemplate(int type) { return HasDialog(type) ? kConditionTemplates[type] : nullptr; }

int RunConditionList(HWND owner, EditorDialogRecord& record) {
    // One list at a time, and none beside an open command or condition dialog; the caller
    // then finds no condition.
    ClearConditionText(record);
    if (g_editor.conditionList != nullptr || g_editor.commandDialog != nullptr ||
        g_editor.conditionDialog != nullptr) {
        return 0;
    }
    RunEditorDialog(owner, CONDLIST_PROC, "DIALOG_F", PtrLParam(&record));
    // The dialog result is not needed. If the list cannot be opened, conditionText is still empty
    // from the clearing above and the caller gets 0.
    return record.conditionText[0] != '\0' ? 1 : 0;
}

// The empty edited line is what makes OpeningFields use the values of a new line.
EditorDialogRecord NewConditionRecord(int type) { return ConditionRecord(type, ""); }
