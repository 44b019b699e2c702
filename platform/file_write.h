#pragma once
// Writing files whole: every byte or a clear failure, and a replacement that a crash cannot
// leave half-written. Paths are native Linux paths.

#include <sys/types.h>

#include <cstddef>
#include <string>

// Writes all `size` bytes to fd, retrying after interruptions and short writes. False when
// the system refuses part of it.
bool WriteAll(int fd, const char* data, std::size_t size);

// The directory part of a path: "." without a "/", "/" for a file in the root.
std::string DirectoryOf(const std::string& path);

// The file a path names: a symbolic link is followed, so that replacing the file keeps the
// link; a path that is no link, or whose link leads nowhere, stays as it is.
std::string LinkTarget(const std::string& path);

// The permissions a newly made file gets: 0666 less the umask.
mode_t NewFileMode();

// Writes bytes to a hidden temporary file beside target, gives it `mode`, syncs it, renames
// it over target and syncs the directory. On any failure the target is left as it was and
// the result is false.
bool ReplaceFileAtomically(const std::string& target, const std::string& bytes, mode_t mode);
