#pragma once
// Every dialog template of the program with the procedure that runs it, so that
// `vexo --screenshot NAME` can open any of them by name.

#include "platform/types.h"

struct DialogEntry {
    const char* templateName;  // "TESTTREE", "COMTREE", ...
    DLGPROC proc;              // null: a dialog without a procedure
};

// The entry for a template name (case ignored), null when unknown.
const DialogEntry* FindDialogEntry(const char* templateName);
