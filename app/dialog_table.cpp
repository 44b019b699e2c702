#include "app/dialog_table.h"

#include "app/main_window.h"
#include "app/settings_dialog.h"
#include "files/file_dialog.h"
#include "files/save_prompt.h"
#include "instruments/io_panel.h"
#include "platform/text.h"

namespace {
// One line per dialog template; later dialogs add theirs here.
const DialogEntry kDialogs[] = {
    {"OVERTREE", OVER_PROC},
    {"LSP", OVER_PROC},
    {"COMTREE", COM_PROC},
    {"TESTTREE", TEST_PROC},
    {"SELECTOR", FILE_PROC},
    {"SICHDAT", SICH_PROC},
};
}  // namespace

const DialogEntry* FindDialogEntry(const char* templateName) {
    for (const DialogEntry& e : kDialogs) {
        if (EqualsNoCase(e.templateName, templateName)) return &e;
    }
    return nullptr;
}
