/*
 * Turns DOS paths into Linux ones, looks up directory entries without regard to case, lists files
 * by wildcard and opens nested directories by descriptor. NativePath takes a drive's root from
 * DriveDirectory and hands the rest to AppendComponents, which asks FindEntryNoCase for the
 * spelling on disk one component at a time. OpenDirectoryBelow makes the same kind of walk on open
 * descriptors with FindEntryNoCaseAt, and both lookups end in TakeNameNoCase. The drive table is
 * the one state kept between calls, so SetDriveDirectory has to run before the conversions it
 * should affect.
 */
#include "platform/file_find.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>

#include "platform/text.h"

namespace {
// Drives set by the installer or a test; C: and A: have defaults when not set.
std::map<char, std::string> g_drives;

std::string WorkingDirectory() {
    std::string buf(4096, '\0');
    if (getcwd(buf.data(), buf.size()) == nullptr) return ".";
    // Cut to the text getcwd wrote, or the zero padding would stay part of the path.
    buf.resize(std::char_traits<char>::length(buf.c_str()));
    return buf;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The size test keeps the root: "/a//" becomes "/a", but "/" stays "/".
std::string StripTrailingSlash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

// Appends the components of `relative` to `dir` (no trailing slash), each in the case
// found on disk when it exists.
std::string AppendComponents(std::string dir, std::string_view relative) {
    // Goes false at the first component not found; the rest is then appended as typed, with no
    // more disk lookups. With "data" on disk and nothing in it, "/u" and "\DATA\New" give
    // "/u/data/New".
    bool parentExists = true;
    size_t pos = 0;
    while (pos < relative.size()) {
        size_t end = pos;
        while (end < relative.size() && !IsSeparator(relative[end])) ++end;
        const std::string_view component = relative.substr(pos, end - pos);
        if (!component.empty()) {
            std::string name(component);
            if (parentExists && component != "." && component != "..") {
                // An empty `dir` stands for the root here, while FindEntryNoCase would read it as
                // the working directory.
                const std::string found = FindEntryNoCase(dir.empty() ? "/" : dir, component);
                if (found.empty()) {
                    parentExists = false;
                } else {
                    name = found;
                }
            }
            if (dir.empty() || dir.back() != '/') dir += '/';
            dir += name;
        }
        pos = end + 1;
    }
    // The loop drops empty components, and with them a closing separator, so it is put back here.
    if (!relative.empty() && IsSeparator(relative.back()) && (dir.empty() || dir.back() != '/'))
        dir += '/';
    return dir;
}

bool MatchFrom(std::string_view name, std::string_view pattern) {
    // Iterative match with one back-tracking point for the last '*'.
    size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || AsciiUpper(pattern[p]) == AsciiUpper(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            // Let the last '*' take one more character and try again behind it. For "ABAC" and
            // "*AC", 'C' fails against 'B' at n = 1; the star then takes "A", next "AB", and "AC"
            // matches the rest.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The name is used up, so only stars may be left over: "AB" matches "AB*" but not "AB?".
    return p == pattern.size();
}
}  // namespace

std::string DriveDirectory(char drive) {
    const char letter = AsciiUpper(drive);
    const auto it = g_drives.find(letter);
    if (it != g_drives.end()) return it->second;
    if (letter == 'C') return HomeDirectory();
    if (letter == 'A') return StripTrailingSlash(WorkingDirectory());
    return std::string();
}

void SetDriveDirectory(char drive, const std::string& directory) {
    const char letter = AsciiUpper(drive);
    if (directory.empty()) {
        // Without an entry C: and A: fall back to their defaults; other letters become unknown.
        g_drives.erase(letter);
    } else {
        g_drives[letter] = StripTrailingSlash(directory);
    }
}

bool IsDosPath(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

std::string NativePath(std::string_view path) {
    if (!IsDosPath(path)) return std::string(path);
    const std::string root = DriveDirectory(path[0]);
    // Must come before the append, where an empty directory would mean the root.
    if (root.empty()) return std::string();
    // Every drive has only its root as current directory, so "C:X" is "C:\X".
    return AppendComponents(root == "/" ? std::string() : root, path.substr(2));
}

std::string JoinNoCase(const std::string& nativeDir, std::string_view relative) {
    return AppendComponents(StripTrailingSlash(nativeDir), relative);
}

namespace {
// Reads the open directory through and closes it: the entry that equals `name` with a-z
// and A-Z alike (the first in byte order when several do), empty when none does.
std::string TakeNameNoCase(DIR* dir, std::string_view name) {
    std::string best;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view candidate = entry->d_name;
        if (!EqualsNoCase(candidate, name)) continue;
        // readdir gives no fixed order, so keeping the smallest name makes the result repeatable.
        if (best.empty() || candidate < best) best = candidate;
    }
    closedir(dir);
    return best;
}
}  // namespace

std::string FindEntryNoCase(const std::string& nativeDir, std::string_view name) {
    if (name.empty()) return std::string();
    const std::string exact = nativeDir + (nativeDir.empty() || nativeDir.back() == '/' ? "" : "/") +
                              std::string(name);
    struct stat st{};
    // lstat, so that a link leading nowhere still counts as an entry. An exact hit also saves
    // reading the directory.
    if (lstat(exact.c_str(), &st) == 0) return std::string(name);
    DIR* dir = opendir(nativeDir.empty() ? "." : nativeDir.c_str());
    if (dir == nullptr) return std::string();
    return TakeNameNoCase(dir, name);
}

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
    // The full pattern goes first. "README" fails "READ*.*" for want of a dot, then matches the
    // shortened "READ*".
    if (MatchFrom(name, pattern)) return true;
    // "*.*" and "NAME.*" also take names without an extension, as on DOS.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos)
        return MatchFrom(name, pattern.substr(0, pattern.size() - 2));
    return false;
}

std::vector<std::string> FindFiles(const std::string& nativeDir, std::string_view pattern) {
    std::vector<std::string> names;
    const std::string dirPath = nativeDir.empty() ? "." : nativeDir;
    DIR* dir = opendir(dirPath.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // This also drops the "." and ".." entries.
        if (name.empty() || name[0] == '.') continue;
        if (!MatchesWildcard(name, pattern)) continue;
        struct stat st{};
        const std::string full = dirPath + (dirPath.back() == '/' ? "" : "/") + name;
        if (stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string ua = UpperAscii(a), ub = UpperAscii(b);
        // Names that differ only in case are ordered by their bytes, so "A.TXT" comes before
        // "a.txt" on each run.
        return ua != ub ? ua < ub : a < b;
    });
    return names;
}

bool IsDirectoryPath(const std::string& nativePath) {
    struct stat st{};
    return stat(nativePath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset and leads to the password entry.
    if (home != nullptr && home[0] != '\0') return StripTrailingSlash(home);
    const passwd* pw = getpwuid(getuid());
    return pw != nullptr && pw->pw_dir != nullptr ? StripTrailingSlash(pw->pw_dir) : "/";
}

std::string ExpandHome(std::string_view path) {
    if (path.empty() || path[0] != '~' || (path.size() > 1 && path[1] != '/')) return std::string(path);
    const std::string home = HomeDirectory();
    return (home == "/" ? std::string() : home) + std::string(path.substr(1));
}

std::string FindEntryNoCaseAt(int dirFd, std::string_view name) {
    if (name.empty()) return std::string();
    const std::string exact(name);
    struct stat st{};
    if (fstatat(dirFd, exact.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return exact;
    // A descriptor of its own, so that reading the entries moves no shared offset.
    const int listFd = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) return std::string();
    // On success the stream owns listFd, and the closedir in TakeNameNoCase closes it; only the
    // failure branch closes it by hand.
    DIR* dir = fdopendir(listFd);
    if (dir == nullptr) {
        close(listFd);
        return std::string();
    }
    return TakeNameNoCase(dir, name);
}

int OpenDirectoryBelow(int baseFd, std::string_view relative, BelowMode mode, std::string* stoppedAt) {
    // `fd` is the deepest directory reached and belongs to this function. Starting from a
    // duplicate lets the loop close each level while baseFd stays open for the caller; an empty
    // `relative` returns the duplicate.
    int fd = fcntl(baseFd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return -1;
    std::string walked;
    size_t pos = 0;
    while (pos < relative.size()) {
        size_t end = pos;
        while (end < relative.size() && !IsSeparator(relative[end])) ++end;
        const std::string_view component = relative.substr(pos, end - pos);
        // Advanced before the `continue` statements below, which would otherwise loop on the same
        // component.
        pos = end + 1;
        if (component.empty() || component == ".") continue;
        if (!walked.empty()) walked += '/';
        walked += component;
        int error = 0;
        if (component == "..") {
            error = EACCES;
        } else {
            std::string name = FindEntryNoCaseAt(fd, component);
            // Nothing matches in any case, so Create makes the directory as typed and Open lets
            // openat report the error.
            if (name.empty()) name = component;
            if (mode == BelowMode::Create) mkdirat(fd, name.c_str(), 0777);  // an existing one fails harmlessly
            const int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next >= 0) {
                // The parent can go only now, as the child was opened relative to it.
                close(fd);
                fd = next;
                continue;
            }
            // Saved at once, because the fstatat below may overwrite errno.
            error = errno;
            struct stat st{};
            // With O_DIRECTORY set as well, openat can report a link as ENOTDIR, so the link is
            // looked for explicitly to give ELOOP.
            if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) error = ELOOP;
        }
        close(fd);
        if (stoppedAt != nullptr) *stoppedAt = walked;
        // Set last, since close and the string assignment may change errno.
        errno = error;
        return -1;
    }
    return fd;
}
