#pragma once
// The decompressing copy of the installer. Files compressed with the SZDD method (the
// format of the classic compression tool, made here with Debian's `mscompress`) are
// expanded while they are copied; every other file is copied unchanged.

#include <string>

#include "platform/types.h"

// Open modes of LZOpenFile.
enum : UINT { OF_READ = 0x0000, OF_CREATE = 0x1000 };

// Results below zero.
enum : int {
    LZERROR_BADINHANDLE = -1,   // the source cannot be opened, or is no open source handle
    LZERROR_BADOUTHANDLE = -2,  // the destination cannot be created, or is no open one
    LZERROR_READ = -3,          // reading failed, or the compressed data are truncated or corrupt
    LZERROR_WRITE = -4,         // writing failed (disk full, ...)
    LZERROR_GLOBALLOC = -5,     // out of memory
    LZERROR_BADVALUE = -7,      // a parameter is out of range
};

// OF_READ opens an existing regular file; OF_CREATE prepares `path` for writing. The
// destination is written to a temporary file beside it and takes the name `path` only when
// it is closed after a successful copy, so a failed copy never leaves a truncated file and
// never destroys the file it would have replaced. Returns a handle >= 0, or
// LZERROR_BADINHANDLE / LZERROR_BADOUTHANDLE.
int LZOpenFile(const char* path, UINT style);

// OF_CREATE for the entry `name` of the open directory `dirFd`: the temporary file and the
// final name are made relative to that directory, so no symbolic link on the way to it is
// followed; the temporary is created exclusively and never through a link. Returns a
// handle >= 0, or LZERROR_BADOUTHANDLE with errno telling why.
int LZCreateFileAt(int dirFd, const char* name);

// Copies the source to the destination, expanding it when it is compressed. The
// destination gets the source's permission bits (within the umask), so an installed
// program stays executable. Returns the number of bytes written or an LZERROR_ value.
LONG LZCopy(int source, int destination);

// Closes a handle. A destination takes its final name here, unless a copy into it failed.
void LZClose(int handle);
// LZClose that tells the outcome: 1 when a source was closed or a destination took its
// final name, 0 when the destination was discarded (a failed copy, or the name could not be
// given; errno then tells why).
int LZCloseChecked(int handle);

// The name a file had before compression, from its own header: the last character is put
// back from the header ("VEXO.EX_" -> "VEXO.EXE"), or, when the header stores none, a
// trailing underscore is dropped ("vexo_" -> "vexo", the tool's way of naming). Files that
// are not compressed, or cannot be read, keep their name. The directory part is kept.
// Copies into buffer (size bytes with the zero); returns 1, or LZERROR_BADVALUE when the
// buffer is too small.
int GetExpandedName(const char* source, char* buffer, int size);
std::string ExpandedName(const std::string& source);

// Handles still open (tests check that nothing leaks).
int LZOpenHandleCount();
