#pragma once
// The program's own help window: German topics as HTML, one per context number.

#include <string>

#include "platform/types.h"

// helpPath: the help file's path (its directory holds the topics, or the embedded
// ":/help/" set is used). command HELP_CONTEXT with a context number, HELP_INDEX,
// HELP_HELPONHELP, HELP_QUIT.
BOOL WinHelp(HWND owner, const char* helpPath, UINT command, DWORD data);
// The topic file last shown ("" when none), for tests.
const char* CurrentHelpTopic();

// Test support: the plain text of the page the open help window shows ("" when it is
// closed), and following a link of that page as a click on it would.
std::string CurrentHelpText();
BOOL FollowHelpLink(const char* href);
