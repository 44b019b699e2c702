#include "app/dialog_table.h"

#include "platform/text.h"

namespace {
// One line per dialog template; later dialogs add theirs here.
const DialogEntry kDialogs[] = {
    {"OVERTREE", nullptr},
};
}  // namespace

const DialogEntry* FindDialogEntry(const char* templateName) {
    for (const DialogEntry& e : kDialogs) {
        if (EqualsNoCase(e.templateName, templateName)) return &e;
    }
    return nullptr;
}
