#pragma once
// The stand-in for the desktop shell's DDE service: a hidden top-level window that answers
// the WM_DDE_INITIATE broadcast for service "PROGMAN" and topic "PROGMAN", carries out each
// execute request ("[CreateGroup(...)][AddItem(...)]") by writing freedesktop.org menu
// entries (xdg_menu.h), acknowledges it, and ends a conversation on WM_DDE_TERMINATE.

#include <string>
#include <vector>

#include "platform/types.h"

// Creates the shell window (once per call); null when it cannot be made.
HWND StartDesktopShell(HINSTANCE instance);
// Ends the shell's conversations (each partner gets WM_DDE_TERMINATE) and destroys it.
void StopDesktopShell(HWND shell);
// Conversations the shell holds now, and execute requests it carried out (tests).
int DesktopShellPartnerCount(HWND shell);
int DesktopShellExecuteCount(HWND shell);

// Limits the shell's items to these programs (Linux paths) and names the program that opens
// program files; returns false when `shell` is no shell of StartDesktopShell.
bool LimitDesktopShellPrograms(HWND shell, const std::vector<std::string>& programs, const std::string& fileProgram);
// The menu files the shell has written so far (Linux paths).
std::vector<std::string> DesktopShellWrittenFiles(HWND shell);
