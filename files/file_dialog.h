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

// What the dialog works on, handed as the param of DialogBoxParam. Texts are Windows-1252 as
// the dialog shows them; the paths are native.
struct FileSelection {
    std::string caption;         // text above the name field; empty: the template's
    std::string pattern;         // file pattern ("*.VXT"; empty: the program files'), replaced by a wildcard entry the user confirms
    std::string extension;       // given to the chosen name: that of the caller's pattern
    std::string name;            // in: the name offered (empty: the pattern); out after OK: the chosen one, at most 80 characters
    std::string directory;       // out after OK: the directory as shown, ending with its separator
    std::string fullPath;        // out after OK: the native path of the chosen file
    std::string startDirectory;  // the current directory when the dialog opened, restored by Cancel
};

// Gives a file name the program-file extension: everything from its last point becomes
// ".VXT", or ".VXT" is appended when it has no point.
void ForceExtension(std::string& name);

// WM_INITDIALOG's lParam is the FileSelection the dialog works on (without one the dialog
// stays as its template made it).
BOOL FILE_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
