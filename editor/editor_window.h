#pragma once
// The program editor NCTREE: the listing, the command list, live gauges and indicators of the
// interface, and the commands of the menu NCMENU. Created once, hidden, as a child of the main
// window; the main window shows and hides it.

#include "editor/block_rules.h"
#include "editor/edit_listing.h"
#include "editor/editor_state.h"
#include "files/program_file.h"
#include "ids/editor_ids.h"
#include "platform/types.h"

// Control ids of NCTREE that other parts touch.
enum : int {
    kEditorListingId = IDC_NC_LISTING,
    kEditorCommandListId = IDC_NC_COMMANDS,
    kEditorStatusId = IDC_NC_STATUS,
    kEditorGaugeA = IDC_NC_GAUGE_A,
    kEditorGaugeB = IDC_NC_GAUGE_B,
    kEditorRunButton = IDC_NC_RUN,
    kEditorCloseButton = IDC_NC_CLOSE,
};

BOOL NC_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// Creates the editor from NCTREE, owned by (and a child of) `owner`, hidden. Returns the
// editor window, null when it cannot be made.
HWND CreateEditorWindow(HINSTANCE instance, HWND owner);
// Sets the editor's four gauges to the measurement and readout in force (the input gauges'
// labels and range follow the rear-input and 10-bit settings).
void SetUpEditorGauges(HWND dlg);
// The editor window, null before it exists.
HWND EditorWindow();
// Makes the editor `dlg` as big as its parent's client area allows, keeping the margins of
// its place at opening and never smaller than at opening; its listing takes the room.
void FitEditorToParent(HWND dlg);
// Gives the focus back to the list of the editor that had it last (the listing at first).
void FocusEditor();

// SetModified (editor_state.h): the modified flag and the status field "Geändert" or "Ok".
// 1 when a listing line, after its indentation, begins with "Schreibe".
int HasWriteLine();
// 1 when exactly one line is selected and a dialog can edit it.
int CanEditLine();

// The editor's listing (its list box 1101). Before the editor exists it is an empty listing.
EditListing& EditorListing();
// Message boxes, clipboard and status of the editor, for the block rules.
BlockHost& EditorBlockHost();
// What loading and saving tell the editor: the title and the status.
EditorFileLink& EditorFiles();
// 1 when the editor's "Rückgängig" (Undo) or "Wiederherstellen" (Redo) has a step to take.
int EditorCanUndo();
int EditorCanRedo();

// The command type of a line's text without its indentation, found by its first word:
// 0..5, 9, 10, 11, or kNotEditable.
int EditTypeOf(const char* strippedText);
