#pragma once
// What the editor keeps for its dialogs: the remembered values and the handles of the open
// dialogs that guard against a second one (one instance, owned by the editor), and the
// record that each command or condition dialog gets from its caller and answers in.

#include "platform/types.h"

// Number of command types (the entries of the command list) and condition types.
constexpr int kCommandTypeCount = 12;
constexpr int kConditionTypeCount = 8;
// Command type of a line that no dialog edits ("Uhr Start", "ENDE.", ...).
constexpr int kNotEditable = 1000;

// What a command dialog, the condition list or a condition dialog is handed as the param of
// DialogBoxParam, and what it hands back. Each open dialog has its own.
struct EditorDialogRecord {
    int type = 0;                  // command type 0..11; for a condition dialog, and from the list: the condition type 0..7
    char title[128] = {};          // caption of the dialog; empty: the template's own
    char editedLine[256] = {};     // the line being edited without its indentation; empty for a new line
    char commandText[160] = {};    // in: the command list text; out after OK: the statement
    char conditionText[80] = {};   // out: the condition, empty after a cancel
    int confirmed = 0;             // 1 once OK built the statement or the condition
};

// The record of the dialog for a new line of command type `type` (the condition list for a
// loop or a decision): the command list text as caption and as statement template.
EditorDialogRecord NewLineRecord(int type);
// The record of the dialog that edits `stripped`, a line of command type `type` without its
// indentation.
EditorDialogRecord EditedLineRecord(int type, const char* stripped);

struct EditorState {
    HWND editor = nullptr;              // the editor window (NCTREE), once created
    char commandValues[kCommandTypeCount][20] = {};      // remembered value text per command type
    char conditionValues[kConditionTypeCount][20] = {};  // remembered value text per condition type
    char lastWriteText[160] = {};       // text of the last confirmed Schreibe dialog
    int lastConditionIndex = 0;         // condition list entry chosen last
    HWND commandDialog = nullptr;       // non-null exactly while a command dialog is open
    HWND conditionDialog = nullptr;     // non-null exactly while a condition dialog is open
    HWND conditionList = nullptr;       // non-null exactly while the condition list is open
};

extern EditorState g_editor;

// Runs the modal dialog `templateName` with `proc` on the record `param`, owned by `parent`
// (only the parent is disabled), and gives the focus back to `parent` when it closes.
// Returns 0 without opening anything while a command or a condition dialog is open, else 1.
int RunEditorDialog(HWND parent, DLGPROC proc, const char* templateName, LPARAM param);

// Sets the modified flag of g_programInfo and the editor's status field: "Geändert" (1) or
// "Ok" (0). Called after every change of the listing and by loading and saving.
void SetModified(int flag);
