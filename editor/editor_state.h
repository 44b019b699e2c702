#pragma once
// What the editor keeps for its dialogs: the texts handed to and taken back from the command
// and condition dialogs, the remembered values, and the handles of the open dialogs that
// guard against a second one. One instance, owned by the editor.

#include "platform/types.h"

// Number of command types (the entries of the command list) and condition types.
constexpr int kCommandTypeCount = 12;
constexpr int kConditionTypeCount = 8;
// Command type of a line that no dialog edits ("Uhr Start", "ENDE.", ...).
constexpr int kNotEditable = 1000;

struct EditorState {
    HWND editor = nullptr;              // the editor window (NCTREE), once created
    char dialogTitle[128] = {};         // caption of the next command or condition dialog
    char commandText[160] = {};         // in: the command list text; out: the statement
    char conditionText[80] = {};        // in: the chosen list text; out: the condition, empty after cancel
    char editedLine[256] = {};          // the line being edited without its indentation; empty for a new line
    int commandType = 0;                // 0..11, or kNotEditable
    int conditionType = 0;              // 0..7
    char commandValues[kCommandTypeCount][20] = {};      // remembered value text per command type
    char conditionValues[kConditionTypeCount][20] = {};  // remembered value text per condition type
    char lastWriteText[160] = {};       // text of the last confirmed Schreibe dialog
    int lastConditionIndex = 0;         // condition list entry chosen last
    HWND commandDialog = nullptr;       // non-null exactly while a command dialog is open
    HWND conditionDialog = nullptr;     // non-null exactly while a condition dialog is open
    HWND conditionList = nullptr;       // non-null exactly while the condition list is open
};

extern EditorState g_editor;

// Runs the modal dialog `templateName` with `proc`, owned by `parent` (only the parent is
// disabled), and gives the focus back to `parent` when it closes. Returns 0 without opening
// anything while a command or a condition dialog is open, else 1.
int RunEditorDialog(HWND parent, DLGPROC proc, const char* templateName);

// Sets the modified flag of g_programInfo and the editor's status field: "Geändert" (1) or
// "Ok" (0). Called after every change of the listing and by loading and saving.
void SetModified(int flag);
