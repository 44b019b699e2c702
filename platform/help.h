#pragma once
// The program's own help window: German topics as HTML, one per context number.


#include "platform/types.h"

// helpPath: the help file's path (its directory holds the topics, or the embedded
// ":/help/" set is used). command HELP_CONTEXT with a context number, HELP_INDEX,
// HELP_HELPONHELP, HELP_QUIT.
BOOL WinHelp(HWND owner, const char* helpPath, UINT command, DWORD data);
