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

// What the copy and the group step left out, for the last dialog and the exit code.
struct InstallReport {
    int installed = 0;         // files put in place
    int failed = 0;            // files not installed: refused, missing, unreadable, unwritable, cut short
    int itemsLeftOut = 0;      // program items not asked for: refused, or their program not installed
    std::string firstProblem;  // Windows-1252: the first thing that went wrong, "what: why"
    std::vector<std::string> installedFiles;  // Linux paths of the files put in place
};

// Global state of the installer, one instance.
struct SetupState {
    std::string targetDir;     // as D2 stores it (typed, Windows-1252), always ending in a separator
    std::string targetNative;  // the target as a Linux path, absolute, without trailing slash
    std::string sourceDir;     // as D3 shows it (Windows-1252), without a trailing separator
    std::string sourceNative;  // the source as a Linux path, absolute, without trailing slash
    std::string groupName;     // as typed in D4 (at most 99 characters)
    bool setupFailed = false;  // set by every reported failure
    bool refuseEveryLink = false;  // for all users (as root): no symbolic link in source and target
    InstallReport report;      // filled by the copy (D3) and the group step
    WORD lastPumpTick = 0;     // low 16 bits of NowMs at the end of the last pump; 0 at start
    WORD ddeState = 0;         // 0 idle, WM_DDE_INITIATE while broadcasting, WM_DDE_EXECUTE while waiting
    HWND ddeServer = nullptr;  // the shell window that answered the initiate
    HWND mainWindow = nullptr;     // the "NB:SU" window: owner of the dialogs, DDE client
    HGDIOBJ dialogFont = nullptr;  // "helv", height 12, width 7
    std::vector<std::string> mimeFiles;  // MIME packages written by the group step
};
extern SetupState g_setup;

// Longest text taken from a field of the wizard.
constexpr int kSetupFieldLimit = 99;
// Values of SETUP.LOG are read with at most this many characters.
constexpr int kListValueLimit = 255;

// --- Paths -------------------------------------------------------------------------
// The target as D2 stores it: a DOS path in upper case, ending in a backslash; a Linux path
// as typed, ending in a slash. "~" and "~/..." stand for the home directory, and every other
// relative path is taken below it ("Vexo" becomes "~/Vexo/"), so that the target never
// depends on the working directory. An empty field stays empty.
std::string NormaliseTargetDir(std::string_view typed);
// The source as D3 stores it: without a trailing separator ("A:\" becomes "A:"); a lone "/"
// stays.
std::string NormaliseSourceDir(std::string_view typed);
// True when the text holds a directory separator ('\' or '/').
bool HoldsSeparator(std::string_view path);
// True when the text is empty or holds only blanks.
bool IsBlankText(std::string_view text);
// The Linux path of a typed path (Windows-1252; DOS paths through the drive table, "~" as
// the home directory), made absolute against the working directory and without a trailing
// slash; empty when the drive is unknown.
std::string NativeDirectory(std::string_view typed);
// The same for a path given as UTF-8 (the command line).
std::string NativeDirectoryUtf8(std::string_view utf8);
// `base` (ending in a separator) and a backslash-separated relative path, in the form the
// user sees: backslashes after a DOS base, slashes after a Linux one.
std::string DisplayJoin(const std::string& base, std::string_view relative);
// The typed form of a Linux path given on the command line (UTF-8): its Windows-1252 text,
// or, when that cannot hold it, "~/..." for a path below the home directory. Returns 0 when
// neither form can hold the path.
int TypedFormOf(const std::string& utf8, std::string* typed);

// Walks the target path from its first separator on and creates every missing directory:
// "C:\A\B\" creates C:\A, then C:\A\B; the first component (the drive, the root of a
// Linux path, "~") is never created. Returns 1, or 0 with the typed prefix that could not be
// created in *failedPrefix.
int CreateTargetPath(const std::string& targetDir, std::string* failedPrefix);

// 1 when the working directory can be changed into the directory (a Linux path; it is
// given back at once), else 0.
int CanEnterDirectory(const std::string& native);

// The source D3 offers: the working directory when it holds SETUP.LOG, else the directory
// the installer lies in (drive A:). A Linux path.
std::string OfferedSource();

// --- The list file -----------------------------------------------------------------
// Linux path of the source's SETUP.LOG (the name found without regard to case).
std::string ListFilePath(const std::string& nativeSource);
// Value of key "1", "2", ... (n) and of "GROUP1", ... in section "SETUP"; "" when missing.
std::string ReadListEntry(const std::string& listPath, int n);
std::string ReadGroupEntry(const std::string& listPath, int n);
// The group entries from GROUP1 up to the first empty one.
std::vector<std::string> ReadGroupEntries(const std::string& listPath);
// The group entries whose program was installed: entries that are refused (a path that
// leaves the target) or whose program is not a file below the target are left out, each
// with a line on standard error, and counted in report->itemsLeftOut. With `programs`, the
// Linux path of each item's program is added there, in the same order.
std::vector<std::string> InstalledGroupItems(const std::string& listPath, const std::string& nativeTarget,
                                             InstallReport* report, std::vector<std::string>* programs = nullptr);

// The program among `programs` (Linux paths) that opens program files: the one named
// "vexo" (in any case, with or without extension); "" when none is.
std::string FileProgramOf(const std::vector<std::string>& programs);

// An entry may only name files below the source and the target: it is refused when it is
// absolute, carries a drive, or has a ".." component.
bool IsSafeEntry(std::string_view entry);
// Why the found source file `path` (below the Linux path `nativeSource`) is not copied: a
// symbolic link that leads out of the source folder, or, with `refuseEveryLink`, any
// symbolic link from the source folder on. "" when it may be copied.
std::string SourceLinkProblem(const std::string& nativeSource, const std::string& path, bool refuseEveryLink);
// A file name taken from a compressed file's header may not hold a path: no separator, not
// "." or "..", not empty, no control characters.
bool IsPlainFileName(std::string_view name);

// --- The copy ------------------------------------------------------------------------
// Creates every directory prefix of every listed entry below the target (failures are
// ignored: an existing directory fails harmlessly). Unsafe entries are skipped, and no
// symbolic link below the target is followed.
void CreateEntryDirectories(const std::string& nativeTarget, const std::string& listPath);

// Called during the copy: `show` gets each destination as the user sees it (the progress
// line), `pump` keeps the screen alive, `installed` gets the Linux path of each file put in
// place. Any may be null.
struct CopyCallbacks {
    void (*show)(const std::string& destination) = nullptr;
    void (*pump)() = nullptr;
    void (*installed)(const std::string& nativePath) = nullptr;
};

// Copies every file that each entry 1, 2, ... matches (up to the first empty entry) from
// the source into the same relative directory of the target, expanding compressed files
// under their expanded names. Below the target no symbolic link is followed or replaced.
// Every file that is not installed (a refused entry, a missing, unreadable or truncated
// source, a destination that cannot be written) gets a line on standard error and is
// counted in *report, which also counts the files installed. Returns the number of entries
// read (0 when key "1" is empty or the list is missing).
int CopyListedFiles(const std::string& nativeSource, const std::string& targetDir,
                    const std::string& nativeTarget, const std::string& listPath,
                    const CopyCallbacks& callbacks, InstallReport* report);

// --- The program group ---------------------------------------------------------------
// Registers the MIME type of program files for the menu's user (or every user, with the
// system's menus): writes the package into mime/packages/ of the menu's data directory and
// updates the MIME database there. Returns the package's path, or "" when it cannot be
// written (with a line on standard error).
std::string RegisterProgramFileType();

// "[CreateGroup(name)][AddItem(target+item)]..." without the terminating zero. The group
// name and the item's program path are written as shell fields (QuoteShellField), so that
// commas, quotes and brackets in them reach the shell as they were typed.
std::string GroupCommandText(const std::string& groupName, const std::string& targetDir,
                             const std::vector<std::string>& items);
// Size of the block that holds the text and its terminating zero: length(groupName) + 16 +
// the sum of (length(targetDir + item) + 11) where nothing needs quotes.
DWORD GroupBlockSize(const std::string& groupName, const std::string& targetDir,
                     const std::vector<std::string>& items);
