/*
 * Keeps the record of an installation in a list file inside the target and undoes the installation
 * from it. RecordInstalledFiles merges newly installed files into the list with a SHA-256 for
 * each, and UninstallFrom reads it back and deletes a file only while its hash still matches. The
 * list is treated as untrusted input, so a path must pass a check for its kind before anything is
 * removed. Work below the target goes through directory descriptors instead of full paths, so that
 * symbolic links are not followed there. Recording therefore has to come after the files are in
 * place.
 */
#include "setup/install_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "platform/file_find.h"
#include "platform/file_hash.h"
#include "platform/file_write.h"
#include "platform/xdg_menu.h"

namespace {
constexpr const char* kMimePackage = "vexo-program.xml";
constexpr const char* kMenuPrefix = "vexo-";

// Owns one descriptor and closes it on every return path. -1 is a valid value meaning "not open";
// copying is deleted because two owners would close the same number twice.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

// O_NOFOLLOW refuses a target whose last component is a symbolic link; links in earlier components
// are still followed.
int OpenTargetDir(const std::string& nativeTarget) {
    return open(nativeTarget.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
}

// These words are the first column of the list file. ParseKind compares against the same function,
// so changing a word makes ParseList skip the lines of lists already on disk.
const char* KindName(ListedFile::Kind kind) {
    switch (kind) {
    case ListedFile::Kind::File: return "Datei";
    case ListedFile::Kind::Menu: return "Menue";
    case ListedFile::Kind::Mime: return "MIME";
    }
    return "";
}

bool ParseKind(const std::string& text, ListedFile::Kind* kind) {
    for (ListedFile::Kind k : {ListedFile::Kind::File, ListedFile::Kind::Menu, ListedFile::Kind::Mime})
        if (text == KindName(k)) {
            *kind = k;
            return true;
        }
    return false;
}

std::string ReadAllAt(int dirFd, const char* name) {
    // O_NONBLOCK keeps the open from hanging when the name turns out to be a FIFO; the S_ISREG
    // test below then discards anything that is not a regular file.
    const int fd = openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::string();
    struct stat st{};
    std::string text;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        char buf[16 * 1024];
        for (;;) {
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            text.append(buf, static_cast<size_t>(n));
        }
    }
    close(fd);
    return text;
}

// Each line is kind, tab, hash, tab, path. Comments, unknown kinds and malformed lines are skipped
// rather than failing the whole list, and entries are appended to whatever *files already holds.
bool ParseList(const std::string& text, std::vector<ListedFile>* files) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty() || line[0] == '#') continue;
        const size_t a = line.find('\t');
        // The path is everything after the second tab, so a tab inside a path survives. Without a
        // first tab, b becomes npos too and the line is dropped.
        const size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
        ListedFile f;
        if (b == std::string::npos || !ParseKind(line.substr(0, a), &f.kind)) continue;
        f.sha256 = line.substr(a + 1, b - a - 1);
        f.path = line.substr(b + 1);
        if (f.sha256.size() != 64 || f.path.empty()) continue;
        files->push_back(std::move(f));
    }
    return true;
}

// Writes the list beside a temporary name that takes its place at the end.
bool WriteList(int targetFd, const std::vector<ListedFile>& files, const std::string& note) {
    std::string text =
        "# Von setup installiert. \"setup --uninstall --target VERZEICHNIS\" entfernt diese Dateien wieder;\n"
        "# Dateien, die seither ge\xC3\xA4ndert wurden, bleiben stehen.\n";
    // The note lands among the header lines, so each of its lines has to start with '#' for
    // ParseList to ignore it.
    text += note;
    for (const ListedFile& f : files) text += std::string(KindName(f.kind)) + "\t" + f.sha256 + "\t" + f.path + "\n";
    const std::string temp = std::string(".") + kInstallListName + ".neu";
    // A temporary file left by an interrupted run would make the O_EXCL open below fail.
    unlinkat(targetFd, temp.c_str(), 0);
    const int fd = openat(targetFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, text.data(), text.size());
    // fsync and close stand before "&& ok" so that both run even after a failed write. The rename
    // happens only when all three succeeded, which leaves the old list intact otherwise.
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (ok && renameat(targetFd, temp.c_str(), targetFd, kInstallListName) == 0) return true;
    unlinkat(targetFd, temp.c_str(), 0);
    return false;
}

// A relative path of the list that stays below the target: no leading '/', no empty, "."
// or ".." component, no control characters.
bool IsRelativeBelow(const std::string& path) {
    if (path.empty() || path[0] == '/') return false;
    size_t pos = 0;
    // The "<=" lets a trailing slash be seen: for "a/" the second round starts at pos 2, equal to
    // the size, finds an empty part and refuses the path.
    while (pos <= path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(pos, end - pos);
        if (part.empty() || part == "." || part == "..") return false;
        pos = end + 1;
    }
    for (char c : path)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

std::string DirPart(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
// Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the leaf.
std::string LeafPart(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// The directories a menu or MIME file of the current mode may lie in.
bool IsRemovableOutside(const ListedFile& f) {
    // The directory must equal one of the expected ones character for character, so a path with
    // ".." in its directory part does not match and needs no separate component check.
    const std::string dir = DirPart(f.path);
    const std::string leaf = LeafPart(f.path);
    if (leaf.empty() || leaf[0] == '.') return false;
    if (f.kind == ListedFile::Kind::Mime) return dir == MenuDataDirectory() + "/mime/packages" && leaf == kMimePackage;
    if (leaf.rfind(kMenuPrefix, 0) != 0) return false;
    return dir == MenuDataDirectory() + "/applications" || dir == MenuDataDirectory() + "/desktop-directories" ||
           dir == MenuConfigDirectory() + "/menus/applications-merged";
}

// The parent directory of a listed file, opened without following a link below the
// target; -1 when it cannot be opened.
int OpenParent(int targetFd, const ListedFile& f) {
    if (f.kind == ListedFile::Kind::File) {
        const std::string dir = DirPart(f.path);
        // dup gives the caller a descriptor of its own to close, leaving targetFd open for the
        // next entry.
        return dir.empty() ? dup(targetFd) : OpenDirectoryBelow(targetFd, dir, BelowMode::Open, nullptr);
    }
    return open(DirPart(f.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// True when another item of the group of a .directory or .menu file is still in the menu.
bool GroupStillUsed(const ListedFile& f) {
    const std::string leaf = LeafPart(f.path);
    const size_t dot = leaf.find_last_of('.');
    const std::string ext = dot == std::string::npos ? std::string() : leaf.substr(dot);
    if (ext != ".directory" && ext != ".menu") return false;
    // For "vexo-tools.menu" the prefix is "vexo-tools-", so an existing "vexo-tools-edit.desktop"
    // keeps the group's file.
    const std::string itemPrefix = leaf.substr(0, dot) + "-";
    DIR* dir = opendir((MenuDataDirectory() + "/applications").c_str());
    if (dir == nullptr) return false;
    bool used = false;
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name.rfind(itemPrefix, 0) == 0 && name.size() > 8 && name.compare(name.size() - 8, 8, ".desktop") == 0)
            used = true;
    }
    closedir(dir);
    return used;
}
}  // namespace

// True means that a regular list file exists, even if no line in it could be used. A symbolic link
// under the list's name counts as no list.
bool ReadInstallList(const std::string& nativeTarget, std::vector<ListedFile>* files) {
    const Fd target(OpenTargetDir(nativeTarget));
    if (target.fd < 0) return false;
    struct stat st{};
    if (fstatat(target.fd, kInstallListName, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return false;
    return ParseList(ReadAllAt(target.fd, kInstallListName), files);
}

bool RecordInstalledFiles(const std::string& nativeTarget, const std::vector<std::string>& installedFiles,
                          const std::vector<std::string>& menuFiles, const std::vector<std::string>& mimeFiles) {
    const Fd target(OpenTargetDir(nativeTarget));
    std::vector<ListedFile> files;
    // Starting from the existing list keeps the entries of earlier installations into the same
    // target.
    if (target.fd >= 0) ParseList(ReadAllAt(target.fd, kInstallListName), &files);
    auto add = [&](ListedFile::Kind kind, const std::string& path) {
        ListedFile f;
        f.kind = kind;
        f.path = path;
        if (kind == ListedFile::Kind::File && !IsRelativeBelow(path)) return;
        const Fd parent(target.fd < 0 ? -1 : OpenParent(target.fd, f));
        f.sha256 = parent.fd < 0 ? std::string() : Sha256OfFileAt(parent.fd, LeafPart(path));
        // A file that cannot be opened or hashed is not recorded, so uninstalling will not touch
        // it.
        if (f.sha256.empty()) return;
        const auto same = [&](const ListedFile& o) { return o.kind == f.kind && o.path == f.path; };
        const auto it = std::find_if(files.begin(), files.end(), same);
        // Installing the same file again replaces its entry; with the old hash kept, the new file
        // would look changed and stay behind.
        if (it != files.end()) {
            *it = f;
        } else {
            files.push_back(f);
        }
    };
    // The slash belongs to the prefix: with target "/opt/vexo", a file "/opt/vexo2/a" must not
    // match.
    const std::string below = nativeTarget + "/";
    for (const std::string& p : installedFiles)
        if (p.rfind(below, 0) == 0) add(ListedFile::Kind::File, p.substr(below.size()));
    for (const std::string& p : menuFiles) add(ListedFile::Kind::Menu, p);
    for (const std::string& p : mimeFiles) add(ListedFile::Kind::Mime, p);
    if (target.fd >= 0 && WriteList(target.fd, files, std::string())) return true;
    std::fprintf(stderr, "setup: %s/%s kann nicht geschrieben werden (%s)\n", nativeTarget.c_str(), kInstallListName,
                 std::strerror(errno));
    return false;
}

// Deletes the listed files, then the directories left empty, then the list and the target itself.
// Without a readable list nothing is touched and listFound keeps its initial value.
UninstallReport UninstallFrom(const std::string& nativeTarget) {
    UninstallReport report;
    const Fd target(OpenTargetDir(nativeTarget));
    std::vector<ListedFile> files;
    if (target.fd < 0 || !ReadInstallList(nativeTarget, &files)) return report;
    report.listFound = true;
    // Items before their group's files, so that a group still used by another item stays.
    std::stable_sort(files.begin(), files.end(), [](const ListedFile& a, const ListedFile& b) {
        // Menu entries not ending in ".desktop" get rank 1 and come last, because GroupStillUsed
        // looks at the items still on disk. The stable sort keeps the list's order within a rank.
        auto rank = [](const ListedFile& f) {
            if (f.kind != ListedFile::Kind::Menu) return 0;
            return f.path.size() > 8 && f.path.compare(f.path.size() - 8, 8, ".desktop") == 0 ? 0 : 1;
        };
        return rank(a) < rank(b);
    });
    std::vector<ListedFile> kept;
    std::set<std::string> dirs;  // below the target, that may have become empty
    bool mimeRemoved = false;
    for (const ListedFile& f : files) {
        const std::string shown = f.kind == ListedFile::Kind::File ? nativeTarget + "/" + f.path : f.path;
        const bool allowed = f.kind == ListedFile::Kind::File ? IsRelativeBelow(f.path) : IsRemovableOutside(f);
        if (!allowed) {
            report.refused.push_back(shown);
            continue;
        }
        // Its directories go when they are left empty, also when the file is gone already.
        if (f.kind == ListedFile::Kind::File)
            for (std::string dir = DirPart(f.path); !dir.empty(); dir = DirPart(dir)) dirs.insert(dir);
        const Fd parent(OpenParent(target.fd, f));
        if (parent.fd < 0) continue;  // gone with its directory
        const std::string leaf = LeafPart(f.path);
        struct stat st{};
        if (fstatat(parent.fd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone already
        if (f.kind == ListedFile::Kind::Menu && GroupStillUsed(f)) continue;
        // An unreadable file yields an empty hash, which cannot equal the 64 characters ParseList
        // demands, so it is kept like a changed one.
        if (Sha256OfFileAt(parent.fd, leaf) != f.sha256) {
            report.kept.push_back(shown);
            kept.push_back(f);
            continue;
        }
        if (unlinkat(parent.fd, leaf.c_str(), 0) != 0) {
            report.kept.push_back(shown);
            kept.push_back(f);
            continue;
        }
        report.removed.push_back(shown);
        if (f.kind == ListedFile::Kind::Mime) mimeRemoved = true;
    }
    // Runs once after all deletions, so the update sees the package already gone.
    if (mimeRemoved) UpdateMimeDatabase();
    // Deepest first; a directory that still holds something stays.
    for (auto it = dirs.rbegin(); it != dirs.rend(); ++it) {
        // In the sorted set "a" comes before "a/b", so the reverse walk removes "a/b" first and
        // "a" can then be empty.
        const std::string parentDir = DirPart(*it);
        const Fd parent(parentDir.empty() ? dup(target.fd) : OpenDirectoryBelow(target.fd, parentDir, BelowMode::Open, nullptr));
        // AT_REMOVEDIR fails on a directory that is not empty, and that failure is deliberately
        // ignored.
        if (parent.fd >= 0) unlinkat(parent.fd, LeafPart(*it).c_str(), AT_REMOVEDIR);
    }
    if (kept.empty()) {
        // The list has to go first, since the target could not be empty while it is there.
        unlinkat(target.fd, kInstallListName, 0);
        rmdir(nativeTarget.c_str());  // only when nothing else is left in it
    } else {
        std::string note = "# setup --uninstall hat diese Dateien nicht entfernt, weil sie seit der Installation\n"
                           "# ge\xC3\xA4ndert wurden:\n";
        for (const std::string& path : report.kept) note += "#   " + path + "\n";
        // The shortened list lets a later uninstall try the remaining files again.
        WriteList(target.fd, kept, note);
    }
    return report;
}
