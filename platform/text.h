#pragma once
// Windows-1252 text inside the program, UTF-8 where it meets files of our own and Qt.

#include <string>
#include <string_view>

std::string Utf8ToCp1252(std::string_view utf8);   // unmappable characters become '?'
std::string Cp1252ToUtf8(std::string_view cp1252);

// Case folding by byte, only a-z/A-Z.
char AsciiUpper(char c);
char AsciiLower(char c);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
std::string UpperAscii(std::string_view s);

// How a searched text must match an item's text: its beginning, or the whole of it.
enum class TextMatch { Prefix, Whole };

// Bounded copy into a fixed buffer of `size` bytes (size-1 characters and a zero).
void CopyLimited(char* dst, std::string_view src, int size);
