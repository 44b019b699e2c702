#include "editor/condition_dialogs.h"

#include "editor/editor_state.h"

// The dialogs are not built yet: every condition counts as cancelled.
int RunConditionList(HWND owner) {
    (void)owner;
    g_editor.conditionText[0] = '\0';
    return 0;
}
