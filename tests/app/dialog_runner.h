#pragma once
// Test helper for modal dialogs: a hidden window that acts inside a dialog's nested loop.
// Post an action before opening the dialog; it runs once the dialog is shown, sees the
// newest open dialog and may inspect it and close it, as a user would.

#include <functional>
#include <string>

#include "platform/platform.h"

struct DialogRunner {
    // The action gets the newest open dialog (null when none is open) and its template name.
    using Action = std::function<void(HWND dlg, const std::string& templateName)>;

    // Registers the helper class once and creates the helper window.
    void Create();
    void Destroy();
    // Runs `action` at the next message dispatch (inside a modal dialog's loop).
    void Post(Action action);
    // Posts an action that records the newest dialog's template name and closes it with
    // Cancel (IDCANCEL through its procedure).
    void PostCloseAndRecord(std::string* name);

    HWND window = nullptr;
};
