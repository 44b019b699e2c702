#pragma once
// The run dialogs DIALOG_NCRUN (with the result list) and RUN (without it): one listing line
// per timer tick through the interpreter, the running line, depth, pass count and command
// time, stop and close. The editor that opens the dialog lends it its listing, its selection,
// its Start and Ende buttons and the command time through RunEditorLink, handed over as the
// param of DialogBoxParam.

#include "lang/listing.h"
#include "platform/types.h"

enum class RunControls { Hidden, Shown };

// What the run dialog needs from the editor behind it.
struct RunEditorLink {
    virtual ~RunEditorLink() = default;
    // The listing being run.
    virtual const ListingReader& Listing() = 0;
    // Clears the listing's selection and selects `line` alone (the line to run next).
    virtual void SelectOnly(int line) = 0;
    // Hides the editor's run button 516 and close button 514 while a program runs, and
    // shows them again afterwards.
    virtual void ShowRunControls(RunControls state) = 0;
    // The program's command time in milliseconds (delayMs of the program information).
    virtual unsigned CommandTimeMs() = 0;
};

// The param that opens a run dialog on `editor` (null: a new program of two lines, the
// default command time, no editor to update).
inline LPARAM RunDialogParam(RunEditorLink* editor) { return PtrLParam(editor); }

// "DIALOG_NCRUN" when some line of the listing begins, after its blanks and tabs, with
// "Schreibe" (case-sensitive), else "RUN".
const char* RunTemplate(const ListingReader& listing);

// The procedure of both run dialogs; WM_INITDIALOG's lParam is a RunDialogParam.
BOOL RUN_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
