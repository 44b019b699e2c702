#pragma once
// Control ids of the run dialogs DIALOG_NCRUN and RUN (lang.rc). The resource script
// includes this header as the code does, so it holds nothing but #define lines.
#define IDC_RUN_CLOSE 1          // picture button shown when the program has ended
#define IDC_RUN_STOP 2           // picture button shown while the program runs
#define IDC_RUN_FOCUS 3          // outside the visible area; holds the focus during the run
#define IDC_RUN_LINE 101         // the running line, or the countdown of a wait
#define IDC_RUN_RESULTS 102      // DIALOG_NCRUN only: the result list
#define IDC_RUN_DEPTH 107        // "Tiefe": open loops
#define IDC_RUN_PASS 108         // pass of the innermost loop
#define IDC_RUN_COMMAND_TIME 109 // "Befehlszeit"
