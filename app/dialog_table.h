#pragma once
// Every dialog template of the program with the procedure that runs it, so that
// `vexo --screenshot NAME` can open any of them by name.

#include "platform/types.h"

struct DialogEntry {
    const char* templateName;  // "TESTTREE", "COMTREE", ...
    DLGPROC proc;              // null: a dialog without a procedure
    // Before the dialog opens `prepare` (when set) readies what it shows and gives the param
    // it is made with: the record it works on, 0 for none. Instruments that record over time
    // are shown while recording: `prepare` sets their choices, then the dialog runs for
    // `recordMs` milliseconds on the virtual clock, `stimulus` (when set) being called every
    // 50 ms with the time so far to move the simulated inputs. recordMs 0: the dialog is
    // shown at once.
    LPARAM (*prepare)() = nullptr;
    DWORD recordMs = 0;
    void (*stimulus)(DWORD ms) = nullptr;
};

// The entry for a template name (case ignored), null when unknown.
const DialogEntry* FindDialogEntry(const char* templateName);
