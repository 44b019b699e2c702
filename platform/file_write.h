#pragma once
// Writing files whole: every byte or a clear failure, and a replacement that a crash cannot
// leave half-written. Paths are native Linux paths.

#include <sys/types.h>

#include <cstddef>
#include <string>

// Reads a whole regular file without ever waiting on it: the path is opened non-blocking, so
// a FIFO or a device named there returns at once (EINVAL), as does a file larger than
// `limit` bytes (EFBIG). False with the errno in `error`.
bool ReadRegularFile(const std::string& path, std::string& bytes, std::size_t limit, int& error);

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
// The next successful replacement removes the temporaries that killed writes of the same
// file left behind.
bool ReplaceFileAtomically(const std::string& target, const std::string& bytes, mode_t mode);
// The same, with the errno of the step that failed in `error`.
bool ReplaceFileAtomically(const std::string& target, const std::string& bytes, mode_t mode, int& error);

// Writes bytes over the existing regular file target itself, for a file whose directory
// takes no new files. Room is reserved first; when a write fails all the same, the old
// content is written back. False with the errno in `error`.
bool RewriteFileInPlace(const std::string& target, const std::string& bytes, int& error);

// Removes the hidden temporaries ".NAME.XXXXXX" beside target that killed writes left:
// regular files of this user that no write in progress holds.
void RemoveStaleTemporaries(const std::string& target);
