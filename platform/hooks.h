#pragma once
// Calls that the screen-free code makes and that the windowing part of the platform answers.
// Without a screen (vexo-run, quib-emu, most tests) the defaults below apply: message boxes
// go to standard error and are answered with `g_defaultMessageBoxAnswer`, keys are up.

#include <functional>
#include <string>
#include <vector>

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

// Answer given by the default message box (no screen). Tests set it.
extern int g_defaultMessageBoxAnswer;
// Every message box shown through the default hook, in order (tests read it).
std::vector<std::string>& MessageBoxLog();
