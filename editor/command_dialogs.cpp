#include "editor/command_dialogs.h"

#include <initializer_list>
#include <iterator>
#include <string>

#include "config/help.h"
#include "editor/dialog_checks.h"
#include "editor/dialog_controls.h"
#include "editor/editor_state.h"
#include "lang/language.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {

// Control ids of the command dialogs.
enum : int {
    kBoxText = 101,    // Warte: seconds; Schreibe: the text (editable)
    kBoxFirst = 102,   // Ausgang: output number; Ausgänge, A-/B-Ausgang, Zahl: the value
    kBoxSecond = 103,  // Ausgang: the state; A-/B-Ausgang, Zahl: the operator
    kStandard = 200,   // Schreibe format radio buttons
    kBinary = 201,
    kDecimal = 202,
    kHelp = 998,
};

constexpr unsigned kTextReadyWrite = 2027;  // "\"A-Eingang = \"A-Eingang"
constexpr unsigned kTextReadyPattern = 2056;  // "IOOOOOOI"

// Help topics of the command dialogs.
enum : int {
    kHelpAusgang = 531,
    kHelpAusgaenge = 532,
    kHelpAnalogOut = 533,
    kHelpZahl = 535,
    kHelpWarte = 536,
    kHelpSchreibe = 537,
};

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
static_assert(std::size(kCommandDialogs) == kCommandTypeCount && kCommandTypeCount == kCmdDecision + 1,
              "one row per command type");

// The open command dialog's own copy of its inputs, taken when it opens: while it is open
// the editor may set new ones for a second dialog that the guard then refuses.
struct CommandInputs {
    int type = 0;          // command type
    std::string listText;  // the command list text, the template of the statement
    int confirmed = 0;     // 1 once OK built a statement
};

CommandInputs g_command;

bool HasDialog(int type) {
    return type >= 0 && type < kCommandTypeCount && kCommandDialogs[type].templateName != nullptr;
}

// --- Filling ----------------------------------------------------------------------------

void AddTexts(HWND dlg, int id, std::initializer_list<unsigned> ids) {
    for (unsigned textId : ids) AddBoxEntry(dlg, id, LanguageText(textId));
}

void AddOperators(HWND dlg) {
    for (const char* op : {"=", "+", "-", "*", "/"}) AddBoxEntry(dlg, kBoxSecond, op);
}

void FillAusgang(HWND dlg, const CommandFields& f) {
    for (char bit = '0'; bit <= '7'; ++bit) AddBoxEntry(dlg, kBoxFirst, std::string(1, bit));
    AddBoxEntry(dlg, kBoxFirst, LanguageText(kTextRandom));
    for (const char* state : {"O", "I", "T"}) AddBoxEntry(dlg, kBoxSecond, state);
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
    SelectBoxIndex(dlg, kBoxFirst, 0);
    if (type != kCmdAusgaenge) {
        AddOperators(dlg);
        SelectBoxEntry(dlg, kBoxSecond, f.op);
    }
}

void FillWarte(HWND dlg, const CommandFields& f) {
    for (int half = 1; half <= 10; ++half) AddBoxEntry(dlg, kBoxText, FormatSeconds(half * 0.5));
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
    CheckRadioButton(dlg, kStandard, kDecimal, radio);
    CheckWriteEntry(dlg, f.value);
}

// The fields a dialog opens with: a new line's defaults, then what an edited line holds.
CommandFields OpeningFields(int type) {
    CommandFields f;
    f.number = "0";
    f.state = "O";
    f.op = "=";
    f.value = NewLineValue(type);
    if (g_editor.editedLine[0] != '\0') ReadEditedCommand(type, g_editor.editedLine, f);
    return f;
}

// The remembered value of the type becomes the value the dialog opens with (when it fits
// its slot; a longer one from a file is shown all the same).
void Remember(int type, const CommandFields& f) {
    if (type == kCmdSchreibe) {
        if (f.value.size() < sizeof g_editor.lastWriteText) CopyLimited(g_editor.lastWriteText, f.value, sizeof g_editor.lastWriteText);
        return;
    }
    if (type >= kCmdAusgaenge && type <= kCmdWarte && f.value.size() <= kMaxValueChars) {
        CopyLimited(g_editor.commandValues[type], f.value, sizeof g_editor.commandValues[type]);
    }
}

BOOL Open(HWND dlg) {
    g_editor.commandDialog = dlg;
    g_command = CommandInputs{};
    g_command.type = g_editor.commandType;
    g_command.listText = g_editor.commandText[0] != '\0' ? std::string(g_editor.commandText)
                                                         : LanguageText(static_cast<unsigned>(g_command.type));
    SetDialogTitle(dlg, g_editor.dialogTitle);
    const CommandFields f = OpeningFields(g_command.type);
    Remember(g_command.type, f);
    switch (g_command.type) {
    case kCmdAusgang: FillAusgang(dlg, f); break;
    case kCmdAusgaenge:
    case kCmdAAusgang:
    case kCmdBAusgang:
    case kCmdZahl: FillValueCommand(dlg, g_command.type, f); break;
    case kCmdWarte: FillWarte(dlg, f); break;
    case kCmdSchreibe: FillSchreibe(dlg, f); break;
    }
    return TRUE;
}

// --- OK and Cancel ----------------------------------------------------------------------

CommandFields ReadFields(HWND dlg) {
    CommandFields f;
    switch (g_command.type) {
    case kCmdAusgang:
        f.number = GetDlgItemString(dlg, kBoxFirst);
        f.state = GetDlgItemString(dlg, kBoxSecond);
        break;
    case kCmdAusgaenge:
    case kCmdAAusgang:
    case kCmdBAusgang:
    case kCmdZahl:
        f.value = GetDlgItemString(dlg, kBoxFirst);
        if (g_command.type != kCmdAusgaenge) f.op = GetDlgItemString(dlg, kBoxSecond);
        break;
    case kCmdWarte: f.value = GetDlgItemString(dlg, kBoxText); break;
    case kCmdSchreibe:
        f.value = GetDlgItemString(dlg, kBoxText);
        if (IsDlgButtonChecked(dlg, kBinary) == BST_CHECKED) f.suffix = WriteSuffix::Binary;
        if (IsDlgButtonChecked(dlg, kDecimal) == BST_CHECKED) f.suffix = WriteSuffix::Decimal;
        break;
    }
    return f;
}

void Confirm(HWND dlg) {
    CommandFields f = ReadFields(dlg);
    std::string statement;
    if (BuildCommand(g_command.type, g_command.listText, f, statement) == 0) {
        ShowWrongInput(dlg);
        return;
    }
    // The seconds of Warte are not remembered; the other values are.
    if (g_command.type != kCmdWarte) Remember(g_command.type, f);
    CopyLimited(g_editor.commandText, statement, sizeof g_editor.commandText);
    g_command.confirmed = 1;
    EndDialog(dlg, 1);
}

void Cancel(HWND dlg) { EndDialog(dlg, 0); }

// Every change of the Schreibe text, typed or chosen from the list.
void WriteTextChanged(HWND dlg, int code) {
    if (code == CBN_EDITCHANGE) {
        CheckWriteEntry(dlg, GetDlgItemString(dlg, kBoxText));
    } else if (code == CBN_SELCHANGE) {
        const LRESULT index = SendDlgItemMessage(dlg, kBoxText, CB_GETCURSEL, 0, 0);
        CheckWriteEntry(dlg, index >= 0 ? BoxEntryText(dlg, kBoxText, static_cast<int>(index))
                                        : GetDlgItemString(dlg, kBoxText));
    }
}

BOOL Command(HWND dlg, WPARAM wParam) {
    switch (CommandId(wParam)) {
    case IDOK: Confirm(dlg); return TRUE;
    case IDCANCEL: Cancel(dlg); return TRUE;
    case kHelp: ShowHelp(dlg, HasDialog(g_command.type) ? kCommandDialogs[g_command.type].help : kHelpProgram); return TRUE;
    case kBoxText:
        if (g_command.type != kCmdSchreibe) return FALSE;
        WriteTextChanged(dlg, CommandCode(wParam));
        return TRUE;
    }
    return FALSE;
}

void Closed(HWND dlg) {
    if (g_editor.commandDialog == dlg) g_editor.commandDialog = nullptr;
}

}  // namespace

BOOL CMD_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
    switch (msg) {
    case WM_INITDIALOG: return Open(dlg);
    case WM_COMMAND: return Command(dlg, wParam);
    case WM_RBUTTONDOWN: Cancel(dlg); return TRUE;
    case WM_CLOSE: Cancel(dlg); return TRUE;
    case WM_DESTROY: Closed(dlg); return TRUE;
    }
    return FALSE;
}

const char* CommandDialogTemplate(int type) { return HasDialog(type) ? kCommandDialogs[type].templateName : nullptr; }

int RunCommandDialog(HWND owner) {
    const int type = g_editor.commandType;
    if (!HasDialog(type)) return 0;
    if (g_editor.commandDialog != nullptr || g_editor.conditionDialog != nullptr) return 0;
    g_command.confirmed = 0;
    if (RunEditorDialog(owner, CMD_PROC, kCommandDialogs[type].templateName) == 0) return 0;
    return g_command.confirmed;
}

void PrepareNewCommand(int type) {
    g_editor.commandType = type;
    const std::string& text = LanguageText(static_cast<unsigned>(type));
    CopyLimited(g_editor.dialogTitle, text, sizeof g_editor.dialogTitle);
    CopyLimited(g_editor.commandText, text, sizeof g_editor.commandText);
    g_editor.editedLine[0] = '\0';
}
