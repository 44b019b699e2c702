/*
 * Composes or edits one statement with operands in a modal dialog chosen by command type.
 * RunCommandDialog opens the type's template on the caller's record, and CMD_PROC fetches that
 * record again for each message. Opening turns defaults and the edited line into CommandFields and
 * fills the controls from them; OK goes the other way, and BuildCommand either yields the
 * statement or the dialog stays open. g_editor holds the window handle that blocks a second
 * dialog, and the remembered values, which are updated on opening and on OK.
 */
#include "editor/command_dialogs.h"

#include <initializer_list>
#include <iterator>
#include <string>

#include "config/help_call.h"
#include "editor/dialog_checks.h"
#include "editor/dialog_controls.h"
#include "editor/editor_state.h"
#include "ids/command_dialogs_ids.h"
#include "ids/string_ids.h"
#include "lang/language.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {

// Control ids of the command dialogs.
enum : int {
    kBoxText = IDC_CMD_TEXT,
    kBoxFirst = IDC_CMD_FIRST,
    kBoxSecond = IDC_CMD_SECOND,
    kStandard = IDC_CMD_STANDARD,
    kBinary = IDC_CMD_BINARY,
    kDecimal = IDC_CMD_DECIMAL,
    kHelp = IDHELP,
};

constexpr unsigned kTextReadyWrite = IDS_READY_WRITE;
constexpr unsigned kTextReadyPattern = IDS_READY_PATTERN;

// Help topics of the command dialogs.
enum : int {
    kHelpAusgang = 531,
    kHelpAusgaenge = 532,
    kHelpAnalogOut = 533,
    kHelpZahl = 535,
    kHelpWarte = 536,
    kHelpSchreibe = 537,
};

// The command type itself is the index of a row, so the rows have to follow the numbering of the
// kCmd constants.
struct CommandDialog {
    const char* templateName;  // null: the type has no dialog
    int help;                  // help context of the dialog
};

// ORDER COMMAND TYPES
const CommandDialog kCommandDialogs[] = {
    {"P_0", kHelpAusgang}, {"P_1", kHelpAusgaenge}, {"P_9", kHelpAnalogOut}, {"P_10", kHelpAnalogOut},
    {"P_2", kHelpZahl},    {"P_4", kHelpWarte},     {nullptr, 0},            {nullptr, 0},
    {nullptr, 0},          {"P_8", kHelpSchreibe},  {nullptr, 0},            {nullptr, 0},
};
// This checks the number of rows, not their order: two swapped rows still compile and would open
// the wrong dialog for both types.
static_assert(std::size(kCommandDialogs) == kCommandTypeCount && kCommandTypeCount == kCmdDecision + 1,
              "one row per command type");

// The range test comes first, so a type outside the table is never used as an index.
bool HasDialog(int type) {
    return type >= 0 && type < kCommandTypeCount && kCommandDialogs[type].templateName != nullptr;
}

// --- Filling ----------------------------------------------------------------------------

void AddTexts(HWND dlg, int id, std::initializer_list<unsigned> ids) {
    for (unsigned textId : ids) AddBoxEntry(dlg, id, LanguageText(textId));
}

// The same five operators that BuildValueCommand accepts; one offered here alone would be refused
// at OK.
void AddOperators(HWND dlg) {
    for (const char* op : {"=", "+", "-", "*", "/"}) AddBoxEntry(dlg, kBoxSecond, op);
}

void FillAusgang(HWND dlg, const CommandFields& f) {
    for (char bit = '0'; bit <= '7'; ++bit) AddBoxEntry(dlg, kBoxFirst, std::string(1, bit));
    AddBoxEntry(dlg, kBoxFirst, LanguageText(kTextRandom));
    for (const char* state : {"O", "I", "T"}) AddBoxEntry(dlg, kBoxSecond, state);
    // From an edited line, number is just one character, so a longer entry such as the random name
    // is found by how it begins.
    SelectBoxEntry(dlg, kBoxFirst, f.number);
    SelectBoxEntry(dlg, kBoxSecond, f.state);
}

// Ausgänge, A-Ausgang, B-Ausgang and Zahl: the value first, then the ready-made ones.
void FillValueCommand(HWND dlg, int type, const CommandFields& f) {
    AddBoxEntry(dlg, kBoxFirst, f.value);
    switch (type) {
    case kCmdAusgaenge: AddTexts(dlg, kBoxFirst, {kTextNumber, kTextRandom, kTextInputs, kTextInputA, kTextInputB}); break;
    case kCmdAAusgang:
    case kCmdBAusgang:
        AddTexts(dlg, kBoxFirst, {kTextNumber, kTextInputA, kTextInputB, kTextReadyPattern, kTextRandom, kTextInputs});
        break;
    case kCmdZahl: AddTexts(dlg, kBoxFirst, {kTextInputA, kTextInputB, kTextRandom, kTextInputs}); break;
    }
    // Entry 0 is the value added above, so the box opens showing it.
    SelectBoxIndex(dlg, kBoxFirst, 0);
    // Ausgänge takes a value alone: ReadFields does not read an operator for it and
    // BuildValueCommand writes none.
    if (type != kCmdAusgaenge) {
        AddOperators(dlg);
        SelectBoxEntry(dlg, kBoxSecond, f.op);
    }
}

void FillWarte(HWND dlg, const CommandFields& f) {
    // Half-second steps: half = 1 gives "0.5", half = 2 gives "1", half = 10 gives "5".
    for (int half = 1; half <= 10; ++half) AddBoxEntry(dlg, kBoxText, FormatSeconds(half * 0.5));
    // Set as text instead of selected, because an edited line may hold seconds that are not in the
    // list. A value read from such a line can start with a blank, which ReadSeconds skips at OK.
    SetDlgItemText(dlg, kBoxText, f.value.c_str());
}

// OK is offered exactly while the text is one that Schreibe can write.
void CheckWriteEntry(HWND dlg, const std::string& text) {
    EnableWindow(GetDlgItem(dlg, IDOK), CheckWriteText(text) != 0 ? TRUE : FALSE);
}

void FillSchreibe(HWND dlg, const CommandFields& f) {
    AddBoxEntry(dlg, kBoxText, f.value);
    AddTexts(dlg, kBoxText, {kTextInputA, kTextInputB, kTextRandom, kTextInputs, kTextReadyWrite});
    SelectBoxIndex(dlg, kBoxText, 0);
    const int radio = f.suffix == WriteSuffix::Binary ? kBinary : f.suffix == WriteSuffix::Decimal ? kDecimal : kStandard;
    // CheckRadioButton clears the buttons whose ids lie from kStandard to kDecimal, so the id of
    // kBinary must stay between them.
    CheckRadioButton(dlg, kStandard, kDecimal, radio);
    // Filling the box from code sends no CBN_SELCHANGE, so the state of OK has to be set here
    // once.
    CheckWriteEntry(dlg, f.value);
}

// The fields a dialog opens with: a new line's defaults, then what an edited line holds.
CommandFields OpeningFields(int type, const char* editedLine) {
    CommandFields f;
    f.number = "0";
    f.state = "O";
    f.op = "=";
    f.value = NewLineValue(type);
    // Fields that the line does not yield keep their defaults: "Warte" without a blank still opens
    // with 2.5. Schreibe differs, since a line without a blank empties its value and OK starts
    // disabled.
    if (editedLine[0] != '\0') ReadEditedCommand(type, editedLine, f);
    return f;
}

// The remembered value of the type becomes the value the dialog opens with (when it fits
// its slot; a longer one from a file is shown all the same).
void Remember(int type, const CommandFields& f) {
    if (type == kCmdSchreibe) {
        // Strictly smaller, which leaves room for the terminating null. A longer text is skipped
        // whole and the older one stays.
        if (f.value.size() < sizeof g_editor.lastWriteText) CopyLimited(g_editor.lastWriteText, f.value, sizeof g_editor.lastWriteText);
        return;
    }
    // Ausgang is outside the range because it has a number and a state but no value. The test
    // needs the types from Ausgänge to Warte to stay consecutive.
    if (type >= kCmdAusgaenge && type <= kCmdWarte && f.value.size() <= kMaxValueChars) {
        CopyLimited(g_editor.commandValues[type], f.value, sizeof g_editor.commandValues[type]);
    }
}

// The record's command text is the template of the statement until OK replaces it.
BOOL Open(HWND dlg, EditorDialogRecord& r) {
    // RunCommandDialog refuses to open another dialog while this handle is set; Closed resets it.
    g_editor.commandDialog = dlg;
    r.confirmed = 0;
    // The command type doubles as the string-table number of its template. A text already in the
    // record is used instead, so a finished statement must not be left there: without a '.',
    // TemplateHead would take all of it as the head of the new one.
    if (r.commandText[0] == '\0') CopyLimited(r.commandText, LanguageText(static_cast<unsigned>(r.type)), sizeof r.commandText);
    SetDialogTitle(dlg, r.title);
    const CommandFields f = OpeningFields(r.type, r.editedLine);
    Remember(r.type, f);
    switch (r.type) {
    case kCmdAusgang: FillAusgang(dlg, f); break;
    case kCmdAusgaenge:
    case kCmdAAusgang:
    case kCmdBAusgang:
    case kCmdZahl: FillValueCommand(dlg, r.type, f); break;
    case kCmdWarte: FillWarte(dlg, f); break;
    case kCmdSchreibe: FillSchreibe(dlg, f); break;
    }
    return TRUE;
}

// --- OK and Cancel ----------------------------------------------------------------------

CommandFields ReadFields(HWND dlg, int type) {
    // Takes the control texts as they stand; BuildCommand does the checking.
    CommandFields f;
    switch (type) {
    case kCmdAusgang:
        f.number = GetDlgItemString(dlg, kBoxFirst);
        f.state = GetDlgItemString(dlg, kBoxSecond);
        break;
    case kCmdAusgaenge:
    case kCmdAAusgang:
    case kCmdBAusgang:
    case kCmdZahl:
        f.value = GetDlgItemString(dlg, kBoxFirst);
        if (type != kCmdAusgaenge) f.op = GetDlgItemString(dlg, kBoxSecond);
        break;
    case kCmdWarte: f.value = GetDlgItemString(dlg, kBoxText); break;
    case kCmdSchreibe:
        f.value = GetDlgItemString(dlg, kBoxText);
        // With neither button checked, suffix keeps the value that CommandFields starts with.
        if (IsDlgButtonChecked(dlg, kBinary) == BST_CHECKED) f.suffix = WriteSuffix::Binary;
        if (IsDlgButtonChecked(dlg, kDecimal) == BST_CHECKED) f.suffix = WriteSuffix::Decimal;
        break;
    }
    return f;
}

void Confirm(HWND dlg, EditorDialogRecord& r) {
    // Not const, because BuildCommand also rewrites the value into its checked form, and that form
    // is remembered: a value typed as "ioxz" becomes "IOX".
    CommandFields f = ReadFields(dlg, r.type);
    std::string statement;
    if (BuildCommand(r.type, r.commandText, f, statement) == 0) {
        ShowWrongInput(dlg);
        // commandText has not been touched yet, so it still serves as the template for the next
        // try.
        return;
    }
    // The seconds of Warte are not remembered; the other values are.
    if (r.type != kCmdWarte) Remember(r.type, f);
    CopyLimited(r.commandText, statement, sizeof r.commandText);
    r.confirmed = 1;
    EndDialog(dlg, 1);
}

// commandText may still hold the template afterwards, so callers must go by the result of
// RunCommandDialog and not by the text.
void Cancel(HWND dlg) { EndDialog(dlg, 0); }

// Every change of the Schreibe text, typed or chosen from the list.
void WriteTextChanged(HWND dlg, int code) {
    if (code == CBN_EDITCHANGE) {
        CheckWriteEntry(dlg, GetDlgItemString(dlg, kBoxText));
    } else if (code == CBN_SELCHANGE) {
        // During CBN_SELCHANGE the edit field still shows the previous text, so the new one is
        // fetched from the list by its index. Without a selection the index is negative and the
        // field is read.
        const LRESULT index = SendDlgItemMessage(dlg, kBoxText, CB_GETCURSEL, 0, 0);
        CheckWriteEntry(dlg, index >= 0 ? BoxEntryText(dlg, kBoxText, static_cast<int>(index))
                                        : GetDlgItemString(dlg, kBoxText));
    }
}

BOOL Command(HWND dlg, EditorDialogRecord& r, WPARAM wParam) {
    switch (CommandId(wParam)) {
    case IDOK: Confirm(dlg, r); return TRUE;
    case IDCANCEL: Cancel(dlg); return TRUE;
    case kHelp: ShowHelp(dlg, HasDialog(r.type) ? kCommandDialogs[r.type].help : kHelpProgram); return TRUE;
    case kBoxText:
        // Warte uses the same control id, but its text is checked at OK and not while typing.
        if (r.type != kCmdSchreibe) return FALSE;
        WriteTextChanged(dlg, CommandCode(wParam));
        return TRUE;
    }
    return FALSE;
}

void Closed(HWND dlg) {
    // The comparison keeps one window from clearing a handle that belongs to another.
    if (g_editor.commandDialog == dlg) g_editor.commandDialog = nullptr;
}

}  // namespace

BOOL CMD_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    EditorDialogRecord* r = DialogRecord<EditorDialogRecord>(dlg);
    // Without a record there is nothing to work on; FALSE leaves the message to the default
    // handling.
    if (r == nullptr) return FALSE;
    switch (msg) {
    case WM_INITDIALOG: return Open(dlg, *r);
    case WM_COMMAND: return Command(dlg, *r, wParam);
    case WM_RBUTTONDOWN: Cancel(dlg); return TRUE;
    case WM_CLOSE: Cancel(dlg); return TRUE;
    case WM_DESTROY: Closed(dlg); return TRUE;
    }
    return FALSE;
}

const char* CommandDialogTemplate(int type) { return HasDialog(type) ? kCommandDialogs[type].templateName : nullptr; }

int RunCommandDialog(HWND owner, EditorDialogRecord& record) {
    // Cleared before the early returns, so a 1 from an earlier run cannot pass for a confirmation.
    record.confirmed = 0;
    if (!HasDialog(record.type)) return 0;
    if (g_editor.commandDialog != nullptr || g_editor.conditionDialog != nullptr) return 0;
    // Confirm ends the dialog with 1 and Cancel with 0. Should the dialog fail with some other
    // result, confirmed is still 0 and the caller sees a cancel.
    if (RunEditorDialog(owner, CMD_PROC, kCommandDialogs[record.type].templateName, PtrLParam(&record)) == 0) return 0;
    return record.confirmed;
}
