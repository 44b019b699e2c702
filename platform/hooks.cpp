#include "platform/hooks.h"

#include <cstdio>

#include "platform/text.h"

int g_defaultMessageBoxAnswer = IDOK;

PlatformHooks& Hooks() {
    static PlatformHooks hooks;
    return hooks;
}

std::vector<std::string>& MessageBoxLog() {
    static std::vector<std::string> log;
    return log;
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT flags) {
    const std::string body = text != nullptr ? text : "";
    const std::string title = caption != nullptr ? caption : "";
    PlatformHooks& hooks = Hooks();
    if (hooks.messageBox) return hooks.messageBox(owner, body, title, flags);

    // Without a screen the box goes to standard error (converted for the terminal), is
    // remembered for tests and is answered at once.
    std::fprintf(stderr, "[%s] %s\n", Cp1252ToUtf8(title).c_str(), Cp1252ToUtf8(body).c_str());
    std::fflush(stderr);
    MessageBoxLog().push_back(body);
    return g_defaultMessageBoxAnswer;
}

short GetAsyncKeyState(int vk) {
    PlatformHooks& hooks = Hooks();
    if (hooks.asyncKeyState) return hooks.asyncKeyState(vk);
    return 0;  // no keyboard: every key is up
}

HWND GetActiveWindow() {
    PlatformHooks& hooks = Hooks();
    return hooks.activeWindow ? hooks.activeWindow() : nullptr;
}

HWND GetFocus() {
    PlatformHooks& hooks = Hooks();
    return hooks.focusWindow ? hooks.focusWindow() : nullptr;
}

void FlushKeyboardMessages() {
    PlatformHooks& hooks = Hooks();
    if (hooks.flushKeyboard) hooks.flushKeyboard();
}
