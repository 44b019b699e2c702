#pragma once
// Profile (INI) files with the Windows behaviour: section and key names compare without
// regard to case, a write replaces one key and keeps every other line, a missing file or
// key yields the default. Values are Windows-1252 bytes; paths are native Linux paths.

#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

// The integer at the start of the value (optional sign, decimal digits); `def` when the
// key is missing or its value does not start with a number.
int GetPrivateProfileInt(const char* section, const char* key, int def, const std::string& path);

// Copies the value (or `def`) into buf, at most size-1 bytes and a zero; returns the length.
// With key null, lists the key names of the section, each ended by a zero.
int GetPrivateProfileString(const char* section, const char* key, const char* def, char* buf,
                            int size, const std::string& path);
std::string GetPrivateProfileText(const char* section, const char* key, const char* def,
                                  const std::string& path);

// Writes one key (value null deletes it; key null deletes the section). Creates the file
// and the section when missing. Returns TRUE on success.
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::string& path);

// A profile file's text as its lines (without line ends) and the line end it uses, for
// look-ups in a file read once.
struct ProfileLines {
    std::vector<std::string> lines;
    bool crlf = false;  // the first line ended in CR LF: write CR LF again
};

ProfileLines ParseProfileText(std::string_view bytes);
// GetPrivateProfileText and GetPrivateProfileInt on a file's lines.
std::string ProfileValue(const ProfileLines& file, const char* section, const char* key, const char* def);
int ProfileInt(const ProfileLines& file, const char* section, const char* key, int def);
