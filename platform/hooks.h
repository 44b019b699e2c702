#pragma once
// Calls that the screen-free code makes and that the windowing part of the platform answers.
// Without a screen (vexo-run, quib-emu, most tests) the defaults below apply: message boxes
// go to standard error and are answered at once (IDOK unless an observer answers), keys are
// up.

#include <functional>
#include <string>

#include "platform/types.h"

// Shows a message box; flags and results as in types.h (MB_*, IDOK...). Text and caption are
// Windows-1252.
int MessageBox(HWND owner, const char* text, const char* caption, UINT flags);

// Physical state of a key right now (bit 15 set while down).
short GetAsyncKeyState(int vk);

HWND GetActiveWindow();
HWND GetFocus();

// Removes keyboard messages still waiting in the queue (used after an error box).
void FlushKeyboardMessages();

struct PlatformHooks {
    std::function<int(HWND, const std::string&, const std::string&, UINT)> messageBox;
    std::function<short(int)> asyncKeyState;
    std::function<HWND()> activeWindow;
    std::function<HWND()> focusWindow;
    std::function<void()> flushKeyboard;
};
// The windowing part installs its hooks at start-up; tests may install their own.
PlatformHooks& Hooks();

// Hears of every message box, with a screen or without: `Opened` gets its text as it opens,
// `UnattendedAnswer` answers a box that nobody can press (no screen, or the offscreen
// platform). Without an observer such a box is answered IDOK.
class MessageBoxObserver {
public:
    virtual ~MessageBoxObserver() = default;
    virtual void Opened(const std::string& text) = 0;
    virtual int UnattendedAnswer() = 0;
};
// Null: no observer.
void SetMessageBoxObserver(MessageBoxObserver* observer);
// For the boxes themselves: tell the observer that a box opens, and the answer to a box
// that nobody can press.
void NoteMessageBoxOpened(const std::string& text);
int UnattendedMessageBoxAnswer();
