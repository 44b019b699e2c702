#pragma once
// What the command and condition dialogs do alike with their combo boxes and their error.

#include <string>
#include <string_view>

#include "platform/types.h"

// Appends an entry to combo box `id`.
void AddBoxEntry(HWND dlg, int id, std::string_view text);

// Selects the first entry of combo box `id` that begins with `text`, letters compared
// without regard to case; when none does, the box has no selection. Returns the index
// selected, -1 for none.
int SelectBoxEntry(HWND dlg, int id, std::string_view text);

// Selects entry `index` of combo box `id` (its edit field shows it).
void SelectBoxIndex(HWND dlg, int id, int index);

// The text of entry `index` of combo box `id` ("" for a bad index).
std::string BoxEntryText(HWND dlg, int id, int index);

// "Falsche Eingabe" in a message box with the stop icon, owned by the dialog.
void ShowWrongInput(HWND dlg);

// The caption of a dialog: `title`, or the template's own when `title` is empty.
void SetDialogTitle(HWND dlg, const char* title);
