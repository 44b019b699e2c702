#pragma once
// The save-changes prompt SICHDAT: before a changed program is replaced or the program ends,
// it asks whether to save it ("OK"), to discard the changes ("Nein") or to go back
// ("Abbrechen").

#include <string>

#include "files/program_file.h"
#include "files/program_info.h"
#include "lang/listing.h"
#include "platform/types.h"

// Asks about the program described by `info` (the editor passes a snapshot, the main window
// the record itself) when it is modified, and saves `listing` under its file through
// SaveProgram on "OK". Returns 1 when the pending action is to be cancelled (Abbrechen, or a
// save that did not happen) and 0 when it may go on. While a prompt is open a second one is
// not shown and counts as cancelled.
int ConfirmSaveChanges(const ProgramInfo& info, const ListingReader& listing, EditorFileLink* editor);

// What the prompt asks about, handed as the param of DialogBoxParam.
struct SavePromptRecord {
    std::string file;  // the program file (native path); its name is shown
};

// WM_INITDIALOG's lParam is the SavePromptRecord (without one the question keeps the
// template's text); the answer is the dialog's result: 1 save, 7 discard, 2 cancel.
BOOL SICH_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
