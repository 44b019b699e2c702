#pragma once
// Control ids of the command dialogs P_0 ... P_10, the condition list DIALOG_F and the
// condition dialogs F_1 ... F_7 (command_dialogs.rc). The resource script includes this
// header as the code does, so it holds nothing but #define lines. Every one of these
// dialogs has IDOK, IDCANCEL and the help button IDHELP.

// Command dialogs.
#define IDC_CMD_TEXT 101      // Warte: seconds; Schreibe: the text (editable)
#define IDC_CMD_FIRST 102     // Ausgang: output number; Ausgänge, A-/B-Ausgang, Zahl: the value
#define IDC_CMD_SECOND 103    // Ausgang: the state; A-/B-Ausgang, Zahl: the operator
#define IDC_CMD_STANDARD 200  // Schreibe: format radio buttons
#define IDC_CMD_BINARY 201
#define IDC_CMD_DECIMAL 202

// The condition list and the condition dialogs.
#define IDC_COND_LIST 101    // DIALOG_F: the condition kinds
#define IDC_COND_TEXT 101    // Zeit: seconds; Durchläufe: count (editable)
#define IDC_COND_FIRST 102   // the operator; Eingang: the input number
#define IDC_COND_SECOND 103  // the value; Eingang: the state
