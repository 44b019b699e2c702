#include "platform/profile.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_write.h"
#include "platform/text.h"

namespace {
using ProfileFile = ProfileLines;

std::string_view Trim(std::string_view s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

// Splits the text of a profile file into its lines.
void ParseProfile(std::string_view bytes, ProfileFile& file) {
    file = ProfileFile{};
    bool first = true;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t nl = bytes.find('\n', start);
        const size_t end = nl == std::string::npos ? bytes.size() : nl;
        std::string line(bytes.substr(start, end - start));
        const bool hadCr = !line.empty() && line.back() == '\r';
        if (hadCr && nl != std::string::npos) line.pop_back();
        if (first && nl != std::string::npos) {
            file.crlf = hadCr;
            first = false;
        }
        file.lines.push_back(std::move(line));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
}

// Reads the whole file; false when it cannot be read (a missing file reads as empty).
bool ReadProfile(const std::string& path, ProfileFile& file) {
    file = ProfileFile{};
    // Never waits on the path: a FIFO or a device there reads as no file.
    constexpr std::size_t kMaxProfileBytes = 16u * 1024 * 1024;
    std::string bytes;
    int error = 0;
    if (!ReadRegularFile(path, bytes, kMaxProfileBytes, error)) {
        errno = error;  // ENOENT: no file yet, which a write may create
        return false;
    }
    ParseProfile(bytes, file);
    return true;
}

// The name of a section line "[name]", or false when the line is none.
bool SectionName(std::string_view line, std::string_view& name) {
    const std::string_view t = Trim(line);
    if (t.empty() || t.front() != '[') return false;
    const size_t close = t.find(']');
    name = Trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    return true;
}

// Splits a key line "key = value"; false for blank lines, comments and lines without '='.
bool KeyLine(std::string_view line, std::string_view& key, std::string_view& value) {
    const std::string_view t = Trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '[') return false;
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos) return false;
    key = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    return true;
}

// The range [begin, end) of the body lines of the first section named `section`; begin is
// the index of its section line. False when there is no such section.
bool FindSection(const ProfileFile& file, std::string_view section, size_t& header, size_t& end) {
    for (size_t i = 0; i < file.lines.size(); ++i) {
        std::string_view name;
        if (!SectionName(file.lines[i], name) || !EqualsNoCase(name, section)) continue;
        header = i;
        end = i + 1;
        while (end < file.lines.size()) {
            std::string_view other;
            if (SectionName(file.lines[end], other)) break;
            ++end;
        }
        return true;
    }
    return false;
}

// Index of the first line of the section that holds `key`, or -1.
long FindKey(const ProfileFile& file, size_t header, size_t end, std::string_view key) {
    for (size_t i = header + 1; i < end; ++i) {
        std::string_view k, v;
        if (KeyLine(file.lines[i], k, v) && EqualsNoCase(k, key)) return static_cast<long>(i);
    }
    return -1;
}

// Looks the value up in a file read; false when the section or the key is missing.
bool LookUpIn(const ProfileFile& file, const char* section, const char* key, std::string& value) {
    if (section == nullptr || key == nullptr) return false;
    size_t header = 0, end = 0;
    if (!FindSection(file, section, header, end)) return false;
    const long at = FindKey(file, header, end, key);
    if (at < 0) return false;
    std::string_view k, v;
    KeyLine(file.lines[static_cast<size_t>(at)], k, v);
    value.assign(v);
    return true;
}

// Looks the value up; false when the file, the section or the key is missing.
bool LookUp(const char* section, const char* key, const std::string& path, std::string& value) {
    if (section == nullptr || key == nullptr) return false;
    ProfileFile file;
    return ReadProfile(path, file) && LookUpIn(file, section, key, value);
}

// The integer at the start of a value, or def.
int LeadingInt(const std::string& value, int def) {
    // An optional sign, then decimal digits; anything after them is ignored.
    size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
    if (i >= value.size() || value[i] < '0' || value[i] > '9') return def;
    long long n = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        n = n * 10 + (value[i] - '0');
        if (n > static_cast<long long>(INT_MAX) + 1) n = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) n = -n;
    if (n > INT_MAX) n = INT_MAX;
    return static_cast<int>(n);
}

// Copies a list of names, each ended by a zero, plus a closing zero. A list that does not
// fit is cut and still ends in two zeros; the result is then size - 2.
int CopyNameList(const std::vector<std::string>& names, char* buf, int size) {
    if (buf == nullptr || size <= 0) return 0;
    std::string all;
    for (const std::string& n : names) {
        all += n;
        all += '\0';
    }
    if (static_cast<int>(all.size()) + 1 <= size) {
        std::memcpy(buf, all.data(), all.size());
        buf[all.size()] = '\0';
        return static_cast<int>(all.size());
    }
    if (size == 1) {
        buf[0] = '\0';
        return 0;
    }
    std::memcpy(buf, all.data(), static_cast<size_t>(size - 2));
    buf[size - 2] = '\0';
    buf[size - 1] = '\0';
    return size - 2;
}

// Replaces the file as a whole: the new text goes to a temporary file in the same
// directory, is synced and renamed over the old one, so a crash leaves either the old or
// the new file, never a half-written one.
bool StoreProfile(const std::string& path, const ProfileFile& file) {
    // A link is followed, so that the file it names is replaced and the link stays.
    const std::string target = LinkTarget(path);
    // Keep the permissions of the file being replaced; a new file gets the usual 0666
    // less the umask.
    struct stat st{};
    const mode_t mode = stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : NewFileMode();

    const char* eol = file.crlf ? "\r\n" : "\n";
    std::string bytes;
    for (const std::string& line : file.lines) {
        bytes += line;
        bytes += eol;
    }
    return ReplaceFileAtomically(target, bytes, mode);
}
}  // namespace

int GetPrivateProfileInt(const char* section, const char* key, int def, const std::string& path) {
    std::string value;
    if (!LookUp(section, key, path, value)) return def;
    return LeadingInt(value, def);
}

ProfileLines ParseProfileText(std::string_view bytes) {
    ProfileLines file;
    ParseProfile(bytes, file);
    return file;
}

std::string ProfileValue(const ProfileLines& file, const char* section, const char* key, const char* def) {
    std::string value;
    if (LookUpIn(file, section, key, value)) return value;
    return def != nullptr ? std::string(def) : std::string();
}

int ProfileInt(const ProfileLines& file, const char* section, const char* key, int def) {
    std::string value;
    if (!LookUpIn(file, section, key, value)) return def;
    return LeadingInt(value, def);
}

int GetPrivateProfileString(const char* section, const char* key, const char* def, char* buf,
                            int size, const std::string& path) {
    if (buf == nullptr || size <= 0) return 0;
    if (section == nullptr || key == nullptr) {
        // Lists the section names (section null) or the key names of one section.
        std::vector<std::string> names;
        ProfileFile file;
        if (ReadProfile(path, file)) {
            if (section == nullptr) {
                for (const std::string& line : file.lines) {
                    std::string_view name;
                    if (SectionName(line, name)) names.emplace_back(name);
                }
            } else {
                size_t header = 0, end = 0;
                if (FindSection(file, section, header, end)) {
                    for (size_t i = header + 1; i < end; ++i) {
                        std::string_view k, v;
                        if (KeyLine(file.lines[i], k, v)) names.emplace_back(k);
                    }
                }
            }
        }
        return CopyNameList(names, buf, size);
    }
    const std::string value = GetPrivateProfileText(section, key, def, path);
    CopyLimited(buf, value, size);
    return static_cast<int>(std::strlen(buf));
}

std::string GetPrivateProfileText(const char* section, const char* key, const char* def,
                                  const std::string& path) {
    std::string value;
    if (LookUp(section, key, path, value)) return value;
    return def != nullptr ? std::string(def) : std::string();
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::string& path) {
    if (section == nullptr || path.empty()) return FALSE;
    ProfileFile file;
    if (!ReadProfile(path, file) && errno != ENOENT) return FALSE;

    size_t header = 0, end = 0;
    const bool haveSection = FindSection(file, section, header, end);
    if (key == nullptr) {
        // Deletes the section line and every line up to the next section.
        if (!haveSection) return TRUE;
        file.lines.erase(file.lines.begin() + static_cast<long>(header),
                         file.lines.begin() + static_cast<long>(end));
        return StoreProfile(path, file) ? TRUE : FALSE;
    }
    const std::string line = std::string(key) + "=" + (value != nullptr ? value : "");
    if (!haveSection) {
        if (value == nullptr) return TRUE;  // nothing to delete
        if (!file.lines.empty() && !Trim(file.lines.back()).empty()) file.lines.emplace_back();
        file.lines.push_back("[" + std::string(section) + "]");
        file.lines.push_back(line);
        return StoreProfile(path, file) ? TRUE : FALSE;
    }
    const long at = FindKey(file, header, end, key);
    if (at >= 0) {
        if (value == nullptr)
            file.lines.erase(file.lines.begin() + at);
        else
            file.lines[static_cast<size_t>(at)] = line;
    } else {
        if (value == nullptr) return TRUE;
        // A new key goes after the last non-blank line of its section.
        size_t insert = end;
        while (insert > header + 1 && Trim(file.lines[insert - 1]).empty()) --insert;
        file.lines.insert(file.lines.begin() + static_cast<long>(insert), line);
    }
    return StoreProfile(path, file) ? TRUE : FALSE;
}
