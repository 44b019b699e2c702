#pragma once
// Drives, DOS paths and the wildcard file search of the installer.
//
// A path that starts with a drive letter and a colon ("C:\VEXOQUIB", "a:") is a DOS path:
// its drive goes through a small table (C: is the user's home directory, A: the directory the
// installer was started from) and its backslashes become slashes. Every other path is a
// Linux path and is taken as it stands. A distribution made on DOS has upper-case names and
// the Linux folder may not, so DOS paths find existing entries without regard to case.

#include <string>
#include <string_view>
#include <vector>

// Linux directory of a drive letter (either case), without a trailing slash; empty when
// the drive is not in the table. C: defaults to $HOME, A: to the working directory.
std::string DriveDirectory(char drive);
// Puts a drive into the table (the installer sets A: at start; tests set C: as well).
// An empty directory removes the drive again.
void SetDriveDirectory(char drive, const std::string& directory);

// True for "X:" followed by anything, X a letter.
bool IsDosPath(std::string_view path);

// The Linux path for a typed path. DOS paths go through the drive table, backslashes become
// slashes, and every component that exists under another case is taken in the case found
// on disk; a trailing separator stays. An unknown drive gives "". Linux paths come back as
// they are.
std::string NativePath(std::string_view path);

// Appends a backslash-separated relative path to a Linux directory, resolving each
// component that exists without regard to case. Slashes in `relative` separate too.
std::string JoinNoCase(const std::string& nativeDir, std::string_view relative);

// The name of the entry of `nativeDir` that equals `name` ignoring case: `name` itself when
// it exists as typed, else the first such entry by name, else empty.
std::string FindEntryNoCase(const std::string& nativeDir, std::string_view name);

// DOS wildcard match without regard to case: '*' matches any run of characters, '?' one
// character, and a pattern ending in ".*" also matches names without an extension.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

// The normal files of `nativeDir` whose names match `pattern`: regular files (symbolic links
// followed), not hidden (no leading '.'), sorted by name without regard to case. Empty when
// the directory cannot be read.
std::vector<std::string> FindFiles(const std::string& nativeDir, std::string_view pattern);

bool IsDirectoryPath(const std::string& nativePath);

// The user's home directory ($HOME, else the password entry), without a trailing slash.
std::string HomeDirectory();
// "~" and "~/..." with the home directory put in for the "~"; every other path unchanged.
std::string ExpandHome(std::string_view path);

// --- Below a directory, without following symbolic links ------------------------------
// The entry of the open directory `dirFd` that equals `name` ignoring case: `name` itself
// when it exists as typed (a symbolic link counts as it stands), else the first such entry
// by name, else empty.
std::string FindEntryNoCaseAt(int dirFd, std::string_view name);

enum class BelowMode { Open, Create };
// Opens the directory `relative` (components separated by '/' or '\', each found without
// regard to case) below the open directory `baseFd`, one component at a time relative to
// its parent and never following a symbolic link. With BelowMode::Create a missing
// component is made (mode 0777 within the umask). Returns a new descriptor, or -1 with
// errno set: ELOOP when a component is a symbolic link, EACCES for a ".." component.
// *stoppedAt (may be null) gets the components up to and including the one that failed.
int OpenDirectoryBelow(int baseFd, std::string_view relative, BelowMode mode, std::string* stoppedAt);
