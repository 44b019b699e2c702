#include "platform/text.h"

#include <algorithm>
#include <cstring>

#include <iconv.h>
#include <langinfo.h>
#include <string.h>

namespace {
// Unicode code points of the bytes 0x80 to 0x9F; 0 marks the five unassigned bytes.
const char32_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98-9F
};

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 sequence at text[i]; advances i. A malformed sequence yields
// 0xFFFD and consumes one byte.
char32_t DecodeUtf8(std::string_view text, size_t& i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    int len = 0;
    char32_t c = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        c = b0 & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + len > text.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    i += len;
    return c;
}

// The byte for a code point, or -1 when Windows-1252 has none.
int Cp1252Byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    // The five unassigned bytes come back from their C1 controls.
    if (c >= 0x80 && c < 0xA0 && kHighControls[c - 0x80] == 0) return static_cast<int>(c);
    for (int k = 0; k < 32; ++k)
        if (kHighControls[k] != 0 && kHighControls[k] == c) return 0x80 + k;
    return -1;
}
}  // namespace

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const int b = Cp1252Byte(DecodeUtf8(utf8, i));
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

std::string Cp1252ToUtf8(std::string_view cp1252) {
    std::string out;
    out.reserve(cp1252.size() + cp1252.size() / 4);
    for (char ch : cp1252) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b < 0xA0) {
            // The unassigned bytes pass through as the C1 control of the same value,
            // so that every byte survives a round trip.
            const char32_t c = kHighControls[b - 0x80];
            AppendUtf8(out, c != 0 ? c : static_cast<char32_t>(b));
        } else {
            AppendUtf8(out, b);
        }
    }
    return out;
}

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string UpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = AsciiUpper(c);
    return out;
}

void CopyLimited(char* dst, std::string_view src, int size) {
    if (dst == nullptr || size <= 0) return;
    const size_t n = std::min(src.size(), static_cast<size_t>(size - 1));
    std::memcpy(dst, src.data(), n);
    dst[n] = '\0';
}

// --- Upper case -----------------------------------------------------------------------
char Cp1252Upper(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') return static_cast<char>(b - 32);
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<char>(b - 32);
    switch (b) {
    case 0x9A: return '\x8A';  // š
    case 0x9C: return '\x8C';  // œ
    case 0x9E: return '\x8E';  // ž
    case 0xFF: return '\x9F';  // ÿ
    }
    return c;
}

std::string UpperCp1252(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = Cp1252Upper(c);
    return out;
}

// --- Text from the system ---------------------------------------------------------------
namespace {
// The encoding of the C library's locale, as its name ("UTF-8", "ISO-8859-15"); the
// program's windowing part sets the locale from the environment at start.
std::string LocaleCodeset() {
    const char* name = nl_langinfo(CODESET);
    return name != nullptr ? name : "";
}

// UTF-8 itself, and the plain locales (C, POSIX) that declare no encoding of their own:
// their file names and texts are taken as UTF-8, as they normally are.
bool TakenAsUtf8(const std::string& codeset) {
    std::string n;
    for (char c : codeset)
        if (c != '-' && c != '_') n += AsciiUpper(c);
    return n.empty() || n == "UTF8" || n == "ANSIX3.41968" || n == "ASCII" || n == "USASCII";
}

// Converts with iconv; false when the conversion cannot be made or the text is not valid
// in `from`.
bool Convert(const std::string& from, const std::string& to, std::string_view text, std::string& out) {
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string in(text);
    char* src = in.data();
    size_t left = in.size();
    out.assign(in.size() * 4 + 16, '\0');
    char* dst = out.data();
    size_t room = out.size();
    const size_t rc = iconv(cd, &src, &left, &dst, &room);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1)) return false;
    out.resize(out.size() - room);
    return true;
}
}  // namespace

std::string SystemTextToCp1252(std::string_view text) {
    const std::string codeset = LocaleCodeset();
    std::string utf8;
    if (!TakenAsUtf8(codeset) && Convert(codeset, "UTF-8", text, utf8)) return Utf8ToCp1252(utf8);
    return Utf8ToCp1252(text);
}

std::string Cp1252ToSystemText(std::string_view cp1252) {
    const std::string utf8 = Cp1252ToUtf8(cp1252);
    const std::string codeset = LocaleCodeset();
    std::string native;
    if (!TakenAsUtf8(codeset) && Convert("UTF-8", codeset, utf8, native)) return native;
    return utf8;
}

std::string SystemErrorText(int error) {
    char buf[256];
    // The GNU form: returns the text, which may or may not lie in buf.
    const char* text = strerror_r(error, buf, sizeof buf);
    return SystemTextToCp1252(text != nullptr ? text : "");
}
