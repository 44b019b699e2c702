#pragma once
// The installer's work that needs no screen: its global state, the target and source
// paths, the list file SETUP.LOG, the directory walk, the decompressing copy of every listed
// file, and the command text of the program group.
//
// Paths are kept as the user typed them (DOS form "C:\VEXOQUIB\" or Linux form
// "/home/anna/vexo/") and turned into Linux paths only to touch the disk. Entries of
// SETUP.LOG use backslashes as separators.

#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

// Global state of the installer, one instance.
struct SetupState {
    std::string targetDir;    // as typed in D2 (at most 99 characters), always ending in a separator
    std::string sourceDir;    // as typed in D3 (at most 99 characters, or the offered working directory), without a trailing separator
    std::string groupName;    // as typed in D4 (at most 99 characters)
    bool setupFailed = false; // set by every reported failure
    WORD lastPumpTick = 0;    // low 16 bits of NowMs at the end of the last pump; 0 at start
    WORD ddeState = 0;        // 0 idle, WM_DDE_INITIATE while broadcasting, WM_DDE_EXECUTE while waiting
    HWND ddeServer = nullptr; // the shell window that answered the initiate
    HWND mainWindow = nullptr;   // the "NB:SU" window: owner of the dialogs, DDE client
    HGDIOBJ dialogFont = nullptr;  // "helv", height 12, width 7
};
extern SetupState g_setup;

// Longest text taken from a field of the wizard.
constexpr int kSetupFieldLimit = 99;
// Values of SETUP.LOG are read with at most this many characters.
constexpr int kListValueLimit = 255;

// --- Paths -------------------------------------------------------------------------
// The target as D2 stores it: a DOS path in upper case, ending in a backslash; a Linux path
// as typed, ending in a slash. An empty field stays empty.
std::string NormaliseTargetDir(std::string_view typed);
// The source as D3 stores it: without a trailing separator ("A:\" becomes "A:"); a lone "/"
// stays.
std::string NormaliseSourceDir(std::string_view typed);
// True when the text holds a directory separator ('\' or '/').
bool HoldsSeparator(std::string_view path);
// The Linux path of a typed path (DOS paths through the drive table), made absolute against
// the working directory; empty when the drive is unknown.
std::string NativeDirectory(std::string_view typed);
// `base` (ending in a separator) and a backslash-separated relative path, in the form the
// user sees: backslashes after a DOS base, slashes after a Linux one.
std::string DisplayJoin(const std::string& base, std::string_view relative);

// Walks the target path from its first separator on and creates every missing directory:
// "C:\A\B\" creates C:\A, then C:\A\B; the first component (the drive, or the root of a Linux
// path) is never created. Returns 1, or 0 with the typed prefix that could not be created in
// *failedPrefix.
int CreateTargetPath(const std::string& targetDir, std::string* failedPrefix);

// 1 when the working directory can be changed into the typed directory (it is given back
// at once), else 0.
int CanEnterDirectory(const std::string& typed);

// --- The list file -----------------------------------------------------------------
// Linux path of sourceDir + "\SETUP.LOG" (the name found without regard to case).
std::string ListFilePath(const std::string& sourceDir);
// Value of key "1", "2", ... (n) and of "GROUP1", ... in section "SETUP"; "" when missing.
std::string ReadListEntry(const std::string& listPath, int n);
std::string ReadGroupEntry(const std::string& listPath, int n);
// The group entries from GROUP1 up to the first empty one.
std::vector<std::string> ReadGroupEntries(const std::string& listPath);

// An entry may only name files below the source and the target: it is refused when it is
// absolute, carries a drive, or has a ".." component.
bool IsSafeEntry(std::string_view entry);
// A file name taken from a compressed file's header may not hold a path: no separator, not
// "." or "..", not empty, no control characters.
bool IsPlainFileName(std::string_view name);

// --- The copy ------------------------------------------------------------------------
// Creates targetDir + every directory prefix of every listed entry (failures are ignored:
// an existing directory fails harmlessly). Unsafe entries are skipped.
void CreateEntryDirectories(const std::string& targetDir, const std::string& listPath);

// Called during the copy: `show` gets each destination as the user sees it (the progress
// line), `pump` keeps the screen alive. Either may be null.
struct CopyCallbacks {
    void (*show)(const std::string& destination) = nullptr;
    void (*pump)() = nullptr;
};

// Copies every file that each entry 1, 2, ... matches (up to the first empty entry) from
// the source into the same relative directory of the target, expanding compressed files
// under their expanded names. A file that cannot be opened, created or copied is skipped;
// unsafe entries and files that expand to a name with a path in it are refused. Returns
// the number of entries read (0 when key "1" is empty or the list is missing).
int CopyListedFiles(const std::string& sourceDir, const std::string& targetDir,
                    const std::string& listPath, const CopyCallbacks& callbacks);

// --- The program group ---------------------------------------------------------------
// "[CreateGroup(name)][AddItem(target+item)]..." without the terminating zero.
std::string GroupCommandText(const std::string& groupName, const std::string& targetDir,
                             const std::vector<std::string>& items);
// Size of the block that holds the text and its terminating zero: length(groupName) + 16 +
// the sum of (length(targetDir + item) + 11).
DWORD GroupBlockSize(const std::string& groupName, const std::string& targetDir,
                     const std::vector<std::string>& items);
