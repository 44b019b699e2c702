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

// Upper case of Windows-1252 as the program folds names: a-z, the accented letters
// (0xE0..0xFE without the division sign) and š, œ, ž, ÿ; ß has no capital and stays.
char Cp1252Upper(char c);
std::string UpperCp1252(std::string_view s);

// Text that comes from the system (error texts, file names, environment values) is in the
// locale's encoding; these turn it into Windows-1252 where it enters the program (characters
// Windows-1252 lacks become '?') and back. A locale that declares no encoding (C, POSIX) is
// taken as UTF-8, as file names normally are.
std::string SystemTextToCp1252(std::string_view text);
std::string Cp1252ToSystemText(std::string_view cp1252);
// The system's text for an errno value, in Windows-1252.
std::string SystemErrorText(int error);

// Bounded copy into a fixed buffer of `size` bytes (size-1 characters and a zero).
void CopyLimited(char* dst, std::string_view src, int size);
