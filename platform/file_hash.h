#pragma once
// Fingerprints of files, to tell later whether a file is still as it was written, and the
// bytes of files built into the program.

#include <string>

// SHA-256 of the regular file `name` in the open directory `dirFd` (AT_FDCWD for a path),
// opened without following a symbolic link: 64 lower-case hex digits, or "" when it is no
// regular file or cannot be read.
std::string Sha256OfFileAt(int dirFd, const std::string& name);
// SHA-256 of bytes, as above.
std::string Sha256OfBytes(const std::string& bytes);

// The bytes of a file built into the program (":/..."); "" when there is none.
std::string ReadBuiltInFile(const std::string& path);
