#pragma once
// The file selection dialog SELECTOR: a directory listing with the program files, the
// subdirectories in brackets and the drives of the drive table, a name field and OK and
// Cancel. Navigating changes the process's current directory; Cancel goes back to the
// directory the dialog started in.

#include <string>

#include "platform/types.h"

// Runs SELECTOR owned by `owner` with `caption` above the name field. On entry `name` is the
// name offered (empty: the pattern is offered) and `pattern` the file pattern ("*.VXT").
// After OK returns 1 with `name` (as shown, Windows-1252), `directory` (the directory as
// shown, ending with its separator) and `fullPath` (the native path of the file, found
// without regard to case when it exists); after Cancel returns 0 and changes none of them.
// The chosen name gets the extension of `pattern` (".VXT" for "*.VXT", and for a pattern
// without a plain extension), in place of any it was typed with.
int ChooseFile(HWND owner, std::string& directory, const char* pattern, std::string& name,
               std::string& fullPath, const char* caption);

// Gives a file name the program-file extension: everything from its last point becomes
// ".VXT", or ".VXT" is appended when it has no point.
void ForceExtension(std::string& name);

BOOL FILE_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
