#include "setup/install.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/file_find.h"
#include "platform/file_hash.h"
#include "platform/lz.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/xdg_menu.h"

// The one state of the setup run, shared with the DDE code, which keeps its partner window, its
// conversation state and the failure flag in it.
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
    // A descriptor rather than a path, so the way back works even if the directory is renamed
    // meanwhile. If the open fails, fd is -1 and the destructor leaves the working directory
    // alone.
    int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ~SavedDirectory() {
        if (fd >= 0) {
            if (fchdir(fd) != 0) std::perror("setup: Arbeitsverzeichnis");
            close(fd);
        }
    }
};

// The native path of the working directory, cut at the terminating zero. A failure, including a
// path that does not fit the buffer, gives "/", so callers can still build absolute paths on the
// result.
std::string WorkingDirectory() {
    std::string buf(4096, '\0');
    if (getcwd(buf.data(), buf.size()) == nullptr) return "/";
    buf.resize(std::char_traits<char>::length(buf.c_str()));
    return buf;
}

// Making comes first and checking second, so a directory that exists already counts as success,
// while a plain file of that name does not. The mode is narrowed by the process's umask.
bool MakeDirectory(const std::string& native) {
    return !native.empty() && (mkdir(native.c_str(), 0777) == 0 || IsDirectoryPath(native));
}

// A descriptor that closes itself.
struct Descriptor {
    // -1 stands for "not open" and is accepted, so the result of a failed open can be wrapped and
    // tested afterwards.
    int fd = -1;
    explicit Descriptor(int f) : fd(f) {}
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
    // Copying is ruled out because two owners would close the same number twice, possibly hitting
    // a file opened in between.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

int OpenTarget(const std::string& nativeTarget) {
    if (nativeTarget.empty()) {
        errno = ENOENT;
        return -1;
    }
    // With every link refused, the target itself may not be one either.
    return open(nativeTarget.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (g_setup.refuseEveryLink ? O_NOFOLLOW : 0));
}

// The reason of a failed system call, as text of this program (Windows-1252).
std::string SystemReason(int error) { return Utf8ToCp1252(std::strerror(error)); }

// One thing that was not installed: a line on standard error, and the count.
void NoteNotInstalled(InstallReport* report, const std::string& what, const std::string& why) {
    // The line is built in Windows-1252, like the other texts of the program, and converted only
    // for standard error. The report keeps the unconverted text, and only of the first problem;
    // later ones just raise the count. Without a report the line is still printed.
    const std::string line = what + ": " + why;
    std::fprintf(stderr, "setup: %s\n", Cp1252ToUtf8(line).c_str());
    if (report == nullptr) return;
    ++report->failed;
    if (report->firstProblem.empty()) report->firstProblem = line;
}

std::string EntryLabel(std::string_view entry) { return "Eintrag \"" + std::string(entry) + "\""; }

constexpr const char* kOutsideTarget = "abgelehnt, er liegt nicht im Zielverzeichnis";

// Why a directory below the target could not be opened.
std::string BelowReason(int error, const std::string& stoppedAt) {
    // ELOOP is read as a symbolic link on the way, which gets its own wording; other errors show
    // the system's text. stoppedAt is a UTF-8 name and is converted to match the rest of the
    // message.
    if (error == ELOOP)
        return "abgelehnt, der Ordner " + Utf8ToCp1252(stoppedAt) + " ist eine symbolische Verkn\xFCpfung";
    return "Ordner " + Utf8ToCp1252(stoppedAt) + " nicht verf\xFCgbar (" + SystemReason(error) + ")";
}

// The path with every link resolved; "" when it cannot be resolved.
std::string ResolvedPath(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return std::string();
    std::string out(resolved);
    std::free(resolved);
    return out;
}

bool HasWildcard(std::string_view pattern) { return pattern.find_first_of("*?") != std::string_view::npos; }

// Copies one found file into the directory `dirFd` below the target; what fails is
// reported and counted.
void CopyOneFile(const std::string& nativeSource, const std::string& nativeSourceDir, const std::string& name,
                 const std::string& entryDir, const std::string& targetDir, int dirFd, const std::string& nativeDir,
                 const CopyCallbacks& cb, InstallReport* report) {
    const std::string source = nativeSourceDir + "/" + name;
    const std::string linkProblem = SourceLinkProblem(nativeSource, source, g_setup.refuseEveryLink);
    if (!linkProblem.empty()) {
        NoteNotInstalled(report, "Datei " + Utf8ToCp1252(source.substr(nativeSource.size() + 1)), linkProblem);
        return;
    }
    const std::string expanded = ExpandedName(source);
    const std::string expandedName = expanded.substr(nativeSourceDir.size() + 1);
    if (!IsPlainFileName(expandedName)) {
        NoteNotInstalled(report, "Datei " + Utf8ToCp1252(name), "abgelehnt, ihr gespeicherter Name ist kein Dateiname");
        return;
    }
    const std::string destination = DisplayJoin(targetDir, entryDir + Utf8ToCp1252(expandedName));
    if (cb.show != nullptr) cb.show(destination);

    // The name as it exists already (in any case), and never through a symbolic link.
    std::string leaf = FindEntryNoCaseAt(dirFd, expandedName);
    if (leaf.empty()) leaf = expandedName;
    struct stat st{};
    if (fstatat(dirFd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
        NoteNotInstalled(report, destination, "abgelehnt, dort steht eine symbolische Verkn\xFCpfung");
        return;
    }
    const int src = LZOpenFile(source.c_str(), OF_READ);
    const int srcError = errno;
    const int dst = src >= 0 ? LZCreateFileAt(dirFd, leaf.c_str()) : -1;
    const int dstError = errno;
    if (cb.pump != nullptr) cb.pump();
    LONG copied = 0;
    int copyError = 0;
    if (src >= 0 && dst >= 0) {
        errno = 0;
        copied = LZCopy(src, dst);
        copyError = errno;
    }
    if (cb.pump != nullptr) cb.pump();
    if (src >= 0) LZClose(src);
    const int closed = dst >= 0 ? LZCloseChecked(dst) : 0;
    const int closeError = errno;
    if (cb.pump != nullptr) cb.pump();

    if (src < 0) {
        NoteNotInstalled(report, destination, "Quelle " + Utf8ToCp1252(name) + " kann nicht gelesen werden (" +
                                                  SystemReason(srcError) + ")");
    } else if (dst < 0) {
        NoteNotInstalled(report, destination, "kann nicht geschrieben werden (" + SystemReason(dstError) + ")");
    } else if (copied == LZERROR_READ) {
        NoteNotInstalled(report, destination, "Quelle " + Utf8ToCp1252(name) + " ist unvollst\xE4ndig oder besch\xE4" "digt");
    } else if (copied < 0) {
        std::string why = "kann nicht geschrieben werden";
        if (copyError != 0) why += " (" + SystemReason(copyError) + ")";
        NoteNotInstalled(report, destination, why);
    } else if (!closed) {
        NoteNotInstalled(report, destination, "kann nicht geschrieben werden (" + SystemReason(closeError) + ")");
    } else {
        if (report != nullptr) {
            ++report->installed;
            report->installedFiles.push_back(JoinNoCase(nativeDir, leaf));
        }
        if (cb.installed != nullptr) cb.installed(JoinNoCase(nativeDir, leaf));
    }
}
}  // namespace

// The result ends with a separator, unless the input is empty; CreateTargetPath, DisplayJoin and
// GroupCommandText build on that. `c:\app` becomes `C:\APP\`, "/opt/app" becomes "/opt/app/", and
// a relative Linux name is placed in the home directory: "app" becomes "~/app/".
std::string NormaliseTargetDir(std::string_view typed) {
    // Not cut: the field limits what is typed, and a command line may give more.
    std::string dir(typed);
    if (dir.empty()) return dir;
    if (IsDosPath(dir)) {
        dir = UpperAscii(dir);
        if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
        return dir;
    }
    if (dir == "~") dir = "~/";
    if (dir[0] != '/' && dir.rfind("~/", 0) != 0) dir = "~/" + dir;
    if (dir.back() != '/') dir += '/';
    return dir;
}

// The reverse of the target's form: separators at the end are taken off. The size test keeps a
// lone "/" from becoming empty.
std::string NormaliseSourceDir(std::string_view typed) {
    // Not cut: the field limits what is typed, and the directory it offers may be longer.
    std::string dir(typed);
    while (dir.size() > 1 && IsSeparatorIn(dir, dir.back())) dir.pop_back();
    return dir;
}

bool IsBlankText(std::string_view text) {
    for (char c : text)
        if (c != ' ' && c != '\t') return false;
    return true;
}

// Whether Windows-1252 can hold the path is found by converting there and back and comparing. On
// failure the result is 0 and *typed is untouched.
int TypedFormOf(const std::string& utf8, std::string* typed) {
    std::string cp = Utf8ToCp1252(utf8);
    if (Cp1252ToUtf8(cp) != utf8) {
        // Only the home directory may hold what Windows-1252 lacks: it is written "~".
        const std::string home = HomeDirectory();
        // The slash belongs to the comparison: with the home directory "/home/me", a path below
        // "/home/me2" must not match.
        if (utf8.rfind(home + "/", 0) != 0) return 0;
        const std::string rest = utf8.substr(home.size() + 1);
        cp = Utf8ToCp1252(rest);
        if (Cp1252ToUtf8(cp) != rest) return 0;
        cp = "~/" + cp;
    }
    *typed = cp;
    return 1;
}

bool HoldsSeparator(std::string_view path) {
    for (char c : path)
        if (IsSeparatorIn(path, c)) return true;
    return false;
}

std::string NativeDirectory(std::string_view typed) {
    // Typed text is Windows-1252; names on the disk are UTF-8.
    return NativeDirectoryUtf8(Cp1252ToUtf8(typed));
}

std::string NativeDirectoryUtf8(std::string_view given) {
    const std::string utf8 = ExpandHome(given);
    std::string native = IsDosPath(utf8) ? NativePath(utf8) : utf8;
    // An empty result means that the DOS path has no native form. It is passed on as empty,
    // because the next test would turn it into the working directory.
    if (IsDosPath(utf8) && native.empty()) return native;
    if (native.empty()) {
        native = WorkingDirectory();
    } else if (native[0] != '/') {
        native = WorkingDirectory() + "/" + native;
    }
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    return native;
}

// Joins by plain appending, so base must bring its own separator at the end. `~/app/` and
// `BIN\RUN.EXE` give `~/app/BIN/RUN.EXE`; after a DOS base the backslashes stay.
std::string DisplayJoin(const std::string& base, std::string_view relative) {
    std::string out = base;
    const bool dos = IsDosPath(base);
    for (char c : relative) out += (!dos && c == '\\') ? '/' : c;
    return out;
}

int CreateTargetPath(const std::string& targetDir, std::string* failedPrefix) {
    SavedDirectory saved;
    // A relative Linux path is walked from the root, so that its first part is made too
    // ("~/..." starts at the home directory, which is not made).
    const bool relative = !IsDosPath(targetDir) && !targetDir.empty() && targetDir[0] != '/' &&
                          targetDir.rfind("~/", 0) != 0;
    // Made absolute before the loop starts, since the chdir calls in the loop move the working
    // directory and a relative prefix would then be resolved from the wrong place.
    const std::string t = relative ? WorkingDirectory() + "/" + targetDir : targetDir;
    size_t p = 0;
    for (;;) {
        // a and b are neighbouring separators, and the text up to b is the next directory to make.
        // `C:\A\B\` gives `C:\A`, then `C:\A\B`. A part without a separator behind it is not made,
        // which is why targetDir has to end with one.
        size_t a = p;
        while (a < t.size() && !IsSeparatorIn(t, t[a])) ++a;
        if (a >= t.size()) break;
        size_t b = a + 1;
        while (b < t.size() && !IsSeparatorIn(t, t[b])) ++b;
        if (b >= t.size()) break;
        const std::string prefix = t.substr(0, b);
        // Changing into the prefix tells whether it exists; otherwise it is made.
        const std::string native = NativeDirectory(prefix);
        // b > a + 1 skips the empty part between doubled separators. When a directory cannot be
        // made, those made before it remain, and failedPrefix receives the prefix in its typed
        // form.
        if (b > a + 1 && (native.empty() || chdir(native.c_str()) != 0) && !MakeDirectory(native)) {
            if (failedPrefix != nullptr) *failedPrefix = prefix;
            return 0;
        }
        p = a + 1;
    }
    return 1;
}

// Actually changes into the directory, so permission to enter is tested along with existence. The
// SavedDirectory goes back after the result has been worked out.
int CanEnterDirectory(const std::string& native) {
    SavedDirectory saved;
    return !native.empty() && chdir(native.c_str()) == 0 ? 1 : 0;
}

// The working directory is offered when it holds a regular file SETUP.LOG, in any spelling of
// upper and lower case; otherwise the directory standing for drive A.
std::string OfferedSource() {
    const std::string here = WorkingDirectory();
    const std::string list = FindEntryNoCase(here, "SETUP.LOG");
    if (!list.empty()) {
        struct stat st{};
        if (stat((here + "/" + list).c_str(), &st) == 0 && S_ISREG(st.st_mode)) return here;
    }
    return DriveDirectory('A');
}

// An empty source gives an empty list path instead of a bare file name; CreateEntryDirectories and
// CopyListedFiles return at once on that.
std::string ListFilePath(const std::string& nativeSource) {
    return nativeSource.empty() ? nativeSource : JoinNoCase(nativeSource, "SETUP.LOG");
}

namespace {
// The list section's value under the key made of `prefix` and the number n.
std::string ReadNumberedEntry(const std::string& listPath, const char* prefix, int n) {
    // Room for "GROUP", an int of up to 11 characters and the final zero, 17 bytes in all.
    char key[24];
    std::snprintf(key, sizeof key, "%s%d", prefix, n);
    char buf[kListValueLimit + 1];
    // A missing key yields the empty default, which the reading loops take as the end of the list.
    // A value longer than kListValueLimit arrives cut to that length.
    GetPrivateProfileString(kListSection, key, "", buf, sizeof buf, listPath);
    return buf;
}
}  // namespace

std::string ReadListEntry(const std::string& listPath, int n) { return ReadNumberedEntry(listPath, "", n); }

std::string ReadGroupEntry(const std::string& listPath, int n) { return ReadNumberedEntry(listPath, "GROUP", n); }

std::vector<std::string> ReadGroupEntries(const std::string& listPath) {
    std::vector<std::string> items;
    // Numbers run from 1 without gaps: if GROUP3 is missing or empty, GROUP4 is not read.
    for (int n = 1;; ++n) {
        std::string value = ReadGroupEntry(listPath, n);
        if (value.empty()) break;
        items.push_back(std::move(value));
    }
    return items;
}

// Judges the text alone, without touching the disk. A leading separator, a colon or a part that is
// exactly ".." is refused: `BIN\RUN.EXE` and "A..B" pass, `BIN\..\X` does not.
bool IsSafeEntry(std::string_view entry) {
    if (entry.empty() || IsEntrySeparator(entry[0]) || entry.find(':') != std::string_view::npos)
        return false;
    size_t pos = 0;
    // `<=` lets the loop end cleanly after a trailing separator, where one last empty part is
    // looked at.
    while (pos <= entry.size()) {
        size_t end = pos;
        while (end < entry.size() && !IsEntrySeparator(entry[end])) ++end;
        if (entry.substr(pos, end - pos) == "..") return false;
        pos = end + 1;
    }
    return true;
}

std::string SourceLinkProblem(const std::string& nativeSource, const std::string& path, bool refuseEveryLink) {
    if (refuseEveryLink) {
        // The source folder itself and every step below it.
        struct stat st{};
        size_t end = nativeSource.size();
        for (;;) {
            const std::string part = path.substr(0, end);
            if (lstat(part.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
                return "abgelehnt, " + Utf8ToCp1252(part) + " ist eine symbolische Verkn\xFCpfung";
            if (end >= path.size()) break;
            end = path.find('/', end + 1);
            if (end == std::string::npos) end = path.size();
        }
        return std::string();
    }
    // A link may point elsewhere inside the source, never out of it.
    const std::string root = ResolvedPath(nativeSource);
    const std::string resolved = ResolvedPath(path);
    if (root.empty() || resolved.empty()) return std::string();  // the copy reports what is missing
    const std::string inside = root == "/" ? root : root + "/";
    if (resolved.rfind(inside, 0) != 0)
        return "abgelehnt, sie ist eine symbolische Verkn\xFCpfung aus dem Quellverzeichnis hinaus";
    return std::string();
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

std::vector<std::string> InstalledGroupItems(const std::string& listPath, const std::string& nativeTarget,
                                             InstallReport* report, std::vector<std::string>* programs) {
    std::vector<std::string> items;
    const Descriptor target(OpenTarget(nativeTarget));
    for (const std::string& value : ReadGroupEntries(listPath)) {
        const std::string program = SplitShellFields(value)[0];
        std::string why;
        if (!IsSafeEntry(program)) {
            why = kOutsideTarget;
        } else {
            // The program must be a file below the target, reached without a symbolic link.
            size_t cut = program.size();
            while (cut > 0 && !IsEntrySeparator(program[cut - 1])) --cut;
            const Descriptor dir(target.fd < 0 ? -1
                                               : OpenDirectoryBelow(target.fd, Cp1252ToUtf8(program.substr(0, cut)),
                                                                    BelowMode::Open, nullptr));
            const std::string leaf = dir.fd < 0 ? std::string() : FindEntryNoCaseAt(dir.fd, Cp1252ToUtf8(program.substr(cut)));
            struct stat st{};
            if (leaf.empty() || fstatat(dir.fd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
                why = "ausgelassen, das Programm wurde nicht installiert";
        }
        if (why.empty()) {
            items.push_back(value);
            if (programs != nullptr) programs->push_back(JoinNoCase(nativeTarget, Cp1252ToUtf8(program)));
            continue;
        }
        std::fprintf(stderr, "setup: Men\xC3\xBC" "eintrag \"%s\": %s\n", Cp1252ToUtf8(value).c_str(),
                     Cp1252ToUtf8(why).c_str());
        if (report != nullptr) ++report->itemsLeftOut;
    }
    return items;
}

std::string FileProgramOf(const std::vector<std::string>& programs) {
    for (const std::string& program : programs) {
        std::string name = program.substr(program.find_last_of('/') + 1);
        const size_t dot = name.find_last_of('.');
        if (dot != std::string::npos && dot > 0) name.resize(dot);
        if (EqualsNoCase(name, "vexo")) return program;
    }
    return std::string();
}

// Reports nothing on failure: CopyListedFiles opens the same directories again and counts what is
// missing there.
void CreateEntryDirectories(const std::string& nativeTarget, const std::string& listPath) {
    const Descriptor target(OpenTarget(nativeTarget));
    if (target.fd < 0 || listPath.empty()) return;
    for (int n = 1;; ++n) {
        const std::string entry = ReadListEntry(listPath, n);
        if (entry.empty()) break;
        if (!IsSafeEntry(entry)) continue;
        size_t cut = entry.size();
        while (cut > 0 && !IsEntrySeparator(entry[cut - 1])) --cut;
        // Opened only for the side effect of creating the path; the descriptor closes again at the
        // end of the pass.
        const Descriptor dir(OpenDirectoryBelow(target.fd, Cp1252ToUtf8(entry.substr(0, cut)), BelowMode::Create, nullptr));
    }
}

int CopyListedFiles(const std::string& nativeSource, const std::string& targetDir, const std::string& nativeTarget,
                    const std::string& listPath, const CopyCallbacks& cb, InstallReport* report) {
    if (listPath.empty()) return 0;
    const Descriptor target(OpenTarget(nativeTarget));
    const int targetError = errno;
    int n = 1;
    for (;; ++n) {
        const std::string entry = ReadListEntry(listPath, n);
        if (cb.pump != nullptr) cb.pump();
        if (entry.empty()) break;
        if (!IsSafeEntry(entry)) {
            NoteNotInstalled(report, EntryLabel(entry), kOutsideTarget);
            continue;
        }
        if (target.fd < 0) {
            NoteNotInstalled(report, EntryLabel(entry),
                             "Zielverzeichnis " + targetDir + " nicht verf\xFCgbar (" + SystemReason(targetError) + ")");
            continue;
        }
        if (nativeSource.empty()) {
            NoteNotInstalled(report, EntryLabel(entry), "Quellverzeichnis nicht verf\xFCgbar");
            continue;
        }
        size_t cut = entry.size();
        while (cut > 0 && !IsEntrySeparator(entry[cut - 1])) --cut;
        const std::string entryDir = entry.substr(0, cut);  // with its last backslash
        const std::string pattern = entry.substr(cut);
        std::string nativeDir = JoinNoCase(nativeSource, Cp1252ToUtf8(entryDir));
        while (nativeDir.size() > 1 && nativeDir.back() == '/') nativeDir.pop_back();
        // The entry is Windows-1252, the names on the disk are UTF-8.
        const std::vector<std::string> found = FindFiles(nativeDir, Cp1252ToUtf8(pattern));
        if (found.empty()) {
            if (HasWildcard(pattern)) {
                std::fprintf(stderr, "setup: %s: keine passende Datei\n", Cp1252ToUtf8(EntryLabel(entry)).c_str());
            } else {
                NoteNotInstalled(report, EntryLabel(entry), "Datei nicht vorhanden");
            }
            continue;
        }
        std::string stoppedAt;
        const Descriptor dir(OpenDirectoryBelow(target.fd, Cp1252ToUtf8(entryDir), BelowMode::Open, &stoppedAt));
        if (dir.fd < 0) {
            const std::string why = BelowReason(errno, stoppedAt);
            for (size_t i = 0; i < found.size(); ++i) NoteNotInstalled(report, EntryLabel(entry), why);
            continue;
        }
        const std::string nativeDestDir = JoinNoCase(nativeTarget, Cp1252ToUtf8(entryDir));
        for (const std::string& name : found)
            CopyOneFile(nativeSource, nativeDir, name, entryDir, targetDir, dir.fd, nativeDestDir, cb, report);
    }
    return n - 1;
}

std::string GroupCommandText(const std::string& groupName, const std::string& targetDir,
                             const std::vector<std::string>& items) {
    std::string text = "[CreateGroup(" + QuoteShellField(groupName) + ")]";
    for (const std::string& item : items) {
        // The program is the item's first field, written after the target path; the other
        // fields follow as SETUP.LOG gives them. A description that holds a quote, a
        // parenthesis, a bracket or a control character is written field by field, each
        // quoted as the group name is, so that nothing in it can end the command and start
        // another.
        const std::vector<std::string> fields = SplitShellFields(item);
        const std::string program = targetDir + fields[0];
        bool verbatim = QuoteShellField(program) == program && item.find_first_of("\"()[]") == std::string::npos;
        for (char c : item)
            if (static_cast<unsigned char>(c) < 0x20) verbatim = false;
        if (verbatim) {
            text += "[AddItem(" + targetDir + item + ")]";
            continue;
        }
        text += "[AddItem(" + QuoteShellField(program);
        for (size_t i = 1; i < fields.size(); ++i) text += "," + QuoteShellField(fields[i]);
        text += ")]";
    }
    return text;
}

// Builds the whole text just to measure it, so the size follows any quoting. It must get the same
// arguments as the GroupCommandText call whose text goes into the block. Group "Tools" with target
// `C:\APP\` and item "RUN.EXE" needs 5 + 16 + 14 + 11 = 46 bytes.
DWORD GroupBlockSize(const std::string& groupName, const std::string& targetDir,
                     const std::vector<std::string>& items) {
    // The text's length and its terminating zero; without quotes this is length(groupName)
    // + 16 + the sum of (length(targetDir + item) + 11).
    return static_cast<DWORD>(GroupCommandText(groupName, targetDir, items).size()) + 1;
}

std::string RegisterProgramFileType() {
    const std::string xml = ReadBuiltInFile(":/mime/vexo-program.xml");
    const std::string path = xml.empty() ? std::string() : WriteMimePackage("vexo-program.xml", xml);
    if (path.empty())
        std::fprintf(stderr, "setup: Der Dateityp der Vexo-Programme kann nicht eingetragen werden (%s/mime/packages)\n",
                     MenuDataDirectory().c_str());
    return path;
}
