/*
 * Passes message box, key state, window and keyboard-queue calls on to whichever functions are set
 * in one shared PlatformHooks. Each call looks its hook up afresh, so a newly installed one works
 * at once; an empty one gives a fixed fallback.
 */
#include "platform/hooks.h"

#include <cstdio>

#include "platform/text.h"

namespace {
// Not owned: the observer must outlive its registration, or be unset with null first.
MessageBoxObserver* g_messageBoxObserver = nullptr;
}  // namespace

// Built on first call, so static initializers elsewhere can already install hooks.
PlatformHooks& Hooks() {
    static PlatformHooks hooks;
    return hooks;
}

void SetMessageBoxObserver(MessageBoxObserver* observer) { g_messageBoxObserver = observer; }

void NoteMessageBoxOpened(const std::string& text) {
    if (g_messageBoxObserver != nullptr) g_messageBoxObserver->Opened(text);
}

int UnattendedMessageBoxAnswer() {
    return g_messageBoxObserver != nullptr ? g_messageBoxObserver->UnattendedAnswer() : IDOK;
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT flags) {
    // A std::string must not be built from a null pointer.
    const std::string body = text != nullptr ? text : "";
    const std::string title = caption != nullptr ? caption : "";
    PlatformHooks& hooks = Hooks();
    // This path skips the observer, so the hook itself has to call NoteMessageBoxOpened.
    if (hooks.messageBox) return hooks.messageBox(owner, body, title, flags);

    // Without a screen the box goes to standard error (converted for the terminal), is told
    // to the observer and is answered at once.
    std::fprintf(stderr, "[%s] %s\n", Cp1252ToUtf8(title).c_str(), Cp1252ToUtf8(body).c_str());
    std::fflush(stderr);
    NoteMessageBoxOpened(body);
    return UnattendedMessageBoxAnswer();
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
