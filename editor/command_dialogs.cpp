#include "editor/command_dialogs.h"

// The dialogs are not built yet: every command with operands counts as cancelled.
int RunCommandDialog(HWND owner) {
    (void)owner;
    return 0;
}
