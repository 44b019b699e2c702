#include "setup/install.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/file_find.h"
#include "platform/lz.h"
#include "platform/profile.h"
#include "platform/text.h"

SetupState g_setup;

namespace {
constexpr const char* kListSection = "SETUP";

// Separators of a typed path: both kinds in a DOS path, only '/' in a Linux path (where a
// backslash is an ordinary character of a name).
bool IsSeparatorIn(std::string_view path, char c) {
    return c == '/' || (c == '\\' && IsDosPath(path));
}

// Entries of SETUP.LOG separate with backslashes; slashes are taken as well.
bool IsEntrySeparator(char c) { return c == '\\' || c == '/'; }

// The working directory, taken when made and given back when destroyed, so that every way
// out of a step leaves it as it was.
struct SavedDirectory {
    int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ~SavedDirectory() {
        if (fd >= 0) {
            if (fchdir(fd) != 0) std::perror("setup: Arbeitsverzeichnis");
            close(fd);
        }
    }
};

std::string WorkingDirectory() {
    std::string buf(4096, '\0');
    if (getcwd(buf.data(), buf.size()) == nullptr) return "/";
    buf.resize(std::char_traits<char>::length(buf.c_str()));
    return buf;
}

bool MakeDirectory(const std::string& native) {
    return !native.empty() && (mkdir(native.c_str(), 0777) == 0 || IsDirectoryPath(native));
}

void NoteRefused(const char* what, std::string_view value) {
    std::fprintf(stderr, "setup: %s \"%s\" abgelehnt: er liegt nicht im Zielverzeichnis.\n", what,
                 Cp1252ToUtf8(value).c_str());
}

// Copies one found file; failures of a single file are not reported.
void CopyOneFile(const std::string& nativeSourceDir, const std::string& name,
                 const std::string& entryDir, const std::string& targetDir,
                 const std::string& nativeTargetDir, const CopyCallbacks& cb) {
    const std::string source = nativeSourceDir + "/" + name;
    const std::string expanded = ExpandedName(source);
    const std::string expandedName = expanded.substr(nativeSourceDir.size() + 1);
    if (!IsPlainFileName(expandedName)) {
        NoteRefused("Dateiname", Utf8ToCp1252(expandedName));
        return;
    }
    const std::string relative = Cp1252ToUtf8(entryDir) + expandedName;
    const std::string destination = DisplayJoin(targetDir, Utf8ToCp1252(relative));
    const std::string nativeDestination = JoinNoCase(nativeTargetDir, relative);
    if (cb.show != nullptr) cb.show(destination);

    const int src = LZOpenFile(source.c_str(), OF_READ);
    const int dst = LZOpenFile(nativeDestination.c_str(), OF_CREATE);
    if (cb.pump != nullptr) cb.pump();
    if (src >= 0 && dst >= 0) LZCopy(src, dst);
    if (cb.pump != nullptr) cb.pump();
    if (src >= 0) LZClose(src);
    if (dst >= 0) LZClose(dst);
    if (cb.pump != nullptr) cb.pump();
}
}  // namespace

std::string NormaliseTargetDir(std::string_view typed) {
    std::string dir(typed.substr(0, kSetupFieldLimit));
    if (dir.empty()) return dir;
    if (IsDosPath(dir)) {
        dir = UpperAscii(dir);
        if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
    } else if (dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

std::string NormaliseSourceDir(std::string_view typed) {
    // Not cut: the field limits what is typed, and the directory it offers may be longer.
    std::string dir(typed);
    while (dir.size() > 1 && IsSeparatorIn(dir, dir.back())) dir.pop_back();
    return dir;
}

bool HoldsSeparator(std::string_view path) {
    for (char c : path)
        if (IsSeparatorIn(path, c)) return true;
    return false;
}

std::string NativeDirectory(std::string_view typed) {
    // Typed text is Windows-1252; names on the disk are UTF-8.
    const std::string utf8 = Cp1252ToUtf8(typed);
    std::string native = IsDosPath(utf8) ? NativePath(utf8) : utf8;
    if (IsDosPath(typed) && native.empty()) return native;
    if (native.empty()) {
        native = WorkingDirectory();
    } else if (native[0] != '/') {
        native = WorkingDirectory() + "/" + native;
    }
    return native;
}

std::string DisplayJoin(const std::string& base, std::string_view relative) {
    std::string out = base;
    const bool dos = IsDosPath(base);
    for (char c : relative) out += (!dos && c == '\\') ? '/' : c;
    return out;
}

int CreateTargetPath(const std::string& targetDir, std::string* failedPrefix) {
    SavedDirectory saved;
    // A relative Linux path is walked from the root, so that its first part is made too.
    const bool relative = !IsDosPath(targetDir) && !targetDir.empty() && targetDir[0] != '/';
    const std::string t = relative ? WorkingDirectory() + "/" + targetDir : targetDir;
    size_t p = 0;
    for (;;) {
        size_t a = p;
        while (a < t.size() && !IsSeparatorIn(t, t[a])) ++a;
        if (a >= t.size()) break;
        size_t b = a + 1;
        while (b < t.size() && !IsSeparatorIn(t, t[b])) ++b;
        if (b >= t.size()) break;
        const std::string prefix = t.substr(0, b);
        // Changing into the prefix tells whether it exists; otherwise it is made.
        const std::string native = NativeDirectory(prefix);
        if (b > a + 1 && (native.empty() || chdir(native.c_str()) != 0) && !MakeDirectory(native)) {
            if (failedPrefix != nullptr) *failedPrefix = prefix;
            return 0;
        }
        p = a + 1;
    }
    return 1;
}

int CanEnterDirectory(const std::string& typed) {
    SavedDirectory saved;
    const std::string native = NativeDirectory(typed);
    return !native.empty() && chdir(native.c_str()) == 0 ? 1 : 0;
}

std::string ListFilePath(const std::string& sourceDir) {
    const std::string native = NativeDirectory(sourceDir);
    return native.empty() ? native : JoinNoCase(native, "SETUP.LOG");
}

namespace {
// The list section's value under the key made of `prefix` and the number n.
std::string ReadNumberedEntry(const std::string& listPath, const char* prefix, int n) {
    char key[24];
    std::snprintf(key, sizeof key, "%s%d", prefix, n);
    char buf[kListValueLimit + 1];
    GetPrivateProfileString(kListSection, key, "", buf, sizeof buf, listPath);
    return buf;
}
}  // namespace

std::string ReadListEntry(const std::string& listPath, int n) { return ReadNumberedEntry(listPath, "", n); }

std::string ReadGroupEntry(const std::string& listPath, int n) { return ReadNumberedEntry(listPath, "GROUP", n); }

std::vector<std::string> ReadGroupEntries(const std::string& listPath) {
    std::vector<std::string> items;
    for (int n = 1;; ++n) {
        std::string value = ReadGroupEntry(listPath, n);
        if (value.empty()) break;
        items.push_back(std::move(value));
    }
    return items;
}

bool IsSafeEntry(std::string_view entry) {
    if (entry.empty() || IsEntrySeparator(entry[0]) || entry.find(':') != std::string_view::npos)
        return false;
    size_t pos = 0;
    while (pos <= entry.size()) {
        size_t end = pos;
        while (end < entry.size() && !IsEntrySeparator(entry[end])) ++end;
        if (entry.substr(pos, end - pos) == "..") return false;
        pos = end + 1;
    }
    return true;
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

void CreateEntryDirectories(const std::string& targetDir, const std::string& listPath) {
    const std::string nativeTarget = NativeDirectory(targetDir);
    if (nativeTarget.empty() || listPath.empty()) return;
    for (int n = 1;; ++n) {
        const std::string entry = ReadListEntry(listPath, n);
        if (entry.empty()) break;
        if (!IsSafeEntry(entry)) continue;
        for (size_t i = 0; i < entry.size(); ++i) {
            if (IsEntrySeparator(entry[i]))
                MakeDirectory(JoinNoCase(nativeTarget, Cp1252ToUtf8(entry.substr(0, i))));
        }
    }
}

int CopyListedFiles(const std::string& sourceDir, const std::string& targetDir,
                    const std::string& listPath, const CopyCallbacks& cb) {
    const std::string nativeSource = NativeDirectory(sourceDir);
    const std::string nativeTarget = NativeDirectory(targetDir);
    if (listPath.empty()) return 0;
    int n = 1;
    for (;; ++n) {
        const std::string entry = ReadListEntry(listPath, n);
        if (cb.pump != nullptr) cb.pump();
        if (entry.empty()) break;
        if (!IsSafeEntry(entry)) {
            NoteRefused("Eintrag", entry);
            continue;
        }
        if (nativeSource.empty() || nativeTarget.empty()) continue;  // a drive not in the table
        size_t cut = entry.size();
        while (cut > 0 && !IsEntrySeparator(entry[cut - 1])) --cut;
        const std::string entryDir = entry.substr(0, cut);  // with its last backslash
        const std::string pattern = entry.substr(cut);
        std::string nativeDir = JoinNoCase(nativeSource, Cp1252ToUtf8(entryDir));
        while (nativeDir.size() > 1 && nativeDir.back() == '/') nativeDir.pop_back();
        // The entry is Windows-1252, the names on the disk are UTF-8.
        for (const std::string& name : FindFiles(nativeDir, Cp1252ToUtf8(pattern)))
            CopyOneFile(nativeDir, name, entryDir, targetDir, nativeTarget, cb);
    }
    return n - 1;
}

std::string GroupCommandText(const std::string& groupName, const std::string& targetDir,
                             const std::vector<std::string>& items) {
    std::string text = "[CreateGroup(" + groupName + ")]";
    for (const std::string& item : items) text += "[AddItem(" + targetDir + item + ")]";
    return text;
}

DWORD GroupBlockSize(const std::string& groupName, const std::string& targetDir,
                     const std::vector<std::string>& items) {
    DWORD size = static_cast<DWORD>(groupName.size()) + 16;
    for (const std::string& item : items) size += static_cast<DWORD>(targetDir.size() + item.size()) + 11;
    return size;
}
