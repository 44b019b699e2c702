/*
 * Turns the bracketed group and item commands of an installer into entries of the Linux desktop
 * menu. ExecuteShellCommands walks the command text and keeps the current group in the session,
 * while WriteMenuGroup and WriteMenuItem build the text of each entry and hand it to
 * WriteFileReplacing. A group and its items find each other only through a shared category derived
 * from the group name, so both sides must compute it the same way. The system/user switch decides
 * the target folders at every call and has to be set before the first write. MIME packages take
 * the same way to the disk and are then registered by an external tool.
 */
#include "platform/xdg_menu.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/file_find.h"
#include "platform/file_write.h"
#include "platform/text.h"

namespace {
constexpr const char* kPrefix = "vexo-";
// Read anew whenever a path is built or a folder is made: changing it between a group and its
// items would put them into different folder trees.
bool g_systemMenus = false;

// The fallback is appended as it stands, so it must begin with a slash: with HOME=/home/u and
// "/.config" the result is /home/u/.config. An unset or empty HOME leads to /tmp.
std::string EnvDirectory(const char* variable, const char* fallbackBelowHome) {
    const char* value = std::getenv(variable);
    // Relative values are to be ignored, as the base directory rules say.
    if (value != nullptr && value[0] == '/') return value;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr && home[0] != '\0' ? home : "/tmp") + fallbackBelowHome;
}

// The first absolute directory of a list variable such as XDG_DATA_DIRS, or the default.
std::string FirstListedDirectory(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    std::string list = value != nullptr ? value : "";
    size_t start = 0;
    // The "<=" lets an empty list, or an empty last entry, pass once as an empty name, which is
    // then refused. For "rel:/opt/share/:/usr/share" the first entry is skipped as relative and
    // the second comes back as /opt/share.
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        std::string dir = list.substr(start, end - start);
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        if (!dir.empty() && dir[0] == '/') return dir;
        start = end + 1;
    }
    return fallback;
}

// Creates every missing directory of `dir` (mode 0700 for those made here in the user's
// own directories, 0755 in the system's, where every user must read them).
bool MakeDirectories(const std::string& dir) {
    const mode_t mode = g_systemMenus ? 0755 : 0700;
    // Starts at 1 so that the leading slash alone is never a part; the end of the string counts as
    // a separator. "/a/b" therefore tries /a and then /a/b.
    for (size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos < dir.size() && dir[pos] != '/') continue;
        const std::string part = dir.substr(0, pos);
        // Only a folder made at this moment gets its mode set; one that already exists keeps the
        // mode it has.
        if (mkdir(part.c_str(), mode) == 0) {
            if (g_systemMenus) chmod(part.c_str(), mode);  // whatever the umask
        } else if (errno != EEXIST) {
            return false;
        }
    }
    // EEXIST is also reported when a plain file bears the name, so the last part still has to
    // prove that it is a directory.
    return IsDirectoryPath(dir);
}

// Writes through a temporary file that takes the name at the end, so a reader never sees
// half a file and a failed write keeps the old one.
bool WriteFileReplacing(const std::string& path, const std::string& content) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || !MakeDirectories(path.substr(0, slash))) return false;
    // The temporary file lies in the target's own folder because rename cannot cross file systems.
    // mkostemp replaces the X's in place, so `temp` afterwards holds the real name needed for
    // rename and unlink.
    std::string temp = path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // mkostemp creates the file readable by its owner alone; fchmod opens it to all readers and,
    // unlike a mode given at creation, is not reduced by the umask.
    bool ok = fchmod(fd, 0644) == 0;
    size_t done = 0;
    while (ok && done < content.size()) {
        // write may take fewer bytes than offered, so `done` advances by what was accepted and the
        // loop offers the rest.
        const ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<size_t>(n);
    }
    // fsync and close stand before "&& ok" so that they run even after a failed write; otherwise
    // the descriptor would stay open. Syncing before the rename keeps the final name from pointing
    // at content that has not reached the disk.
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (ok && rename(temp.c_str(), path.c_str()) == 0) return true;
    unlink(temp.c_str());
    return false;
}

// Guarantees that a name appended to a folder stays a direct entry of that folder.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Windows-1252 text to UTF-8 for a desktop file; control characters other than the
// escaped ones become blanks.
std::string DesktopText(std::string_view cp1252) {
    std::string cleaned(cp1252);
    for (char& c : cleaned)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t' && c != '\r') c = ' ';
    return Cp1252ToUtf8(cleaned);
}

// Works byte by byte, which UTF-8 allows: the bytes of a multi-byte character are all 0x80 or
// above and never equal one of the five characters replaced.
std::string XmlEscape(std::string_view utf8) {
    std::string out;
    for (char c : utf8) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

// Computed from the Windows-1252 name, before any conversion. File names and the category both
// rest on it, so passing the UTF-8 form in one place would separate a group with umlauts from its
// items.
std::string GroupId(const std::string& groupName) { return SanitisedId(groupName, "gruppe"); }
std::string GroupCategory(const std::string& groupName) { return "X-Vexo-" + GroupId(groupName); }

// A typed path (Windows-1252, DOS or Linux form) as a Linux path.
std::string NativeOf(const std::string& typed) {
    const std::string utf8 = ExpandHome(Cp1252ToUtf8(typed));
    if (IsDosPath(utf8)) return NativePath(utf8);
    // An existing file is taken literally, even with a backslash in its name. Only when nothing is
    // found do the backslashes become slashes: "/opt/app\view" turns into "/opt/app/view".
    struct stat st{};
    if (stat(utf8.c_str(), &st) == 0 || utf8.find('\\') == std::string::npos) return utf8;
    // The installer writes the item after the target path with backslashes.
    std::string slashed = utf8;
    for (char& c : slashed)
        if (c == '\\') c = '/';
    return slashed;
}

// True when both paths name the same existing file (links and "." resolved).
bool SameFile(const std::string& a, const std::string& b) {
    // Compares device and inode, so two equal strings still give false when the file does not
    // exist.
    struct stat sa{}, sb{};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool ListsSameFile(const std::vector<std::string>& paths, const std::string& path) {
    for (const std::string& p : paths)
        if (SameFile(p, path)) return true;
    return false;
}

std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return std::string(s.substr(b, e - b));
}

}  // namespace

// Splits at commas outside quotes and always returns at least one field, which callers rely on
// when they take element 0. Empty text gives one empty field, and "a," gives "a" and "".
std::vector<std::string> SplitShellFields(std::string_view text) {
    std::vector<std::string> fields;
    size_t i = 0;
    for (;;) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        std::string field;
        bool wasQuoted = false;
        std::string tail;  // unquoted text after a closing quote
        // A quote opens a quoted field only as its first character after blanks; further on in an
        // unquoted field it is ordinary text.
        if (i < text.size() && text[i] == '"') {
            wasQuoted = true;
            ++i;
            while (i < text.size()) {
                if (text[i] == '"') {
                    // A doubled quote inside quotes stands for one: "a ""b""" yields a "b".
                    // Without this look ahead the field would end at the first of the pair.
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
        }
        while (i < text.size() && text[i] != ',') (wasQuoted ? tail : field) += text[i++];
        if (wasQuoted) {
            // Only the text after the closing quote is trimmed, blanks inside the quotes stay.
            // "C:\MY APP"\VIEW.EXE thus becomes C:\MY APP\VIEW.EXE.
            field += Trim(tail);
        } else {
            field = Trim(field);
        }
        fields.push_back(field);
        if (i >= text.size()) break;
        ++i;  // the comma
    }
    return fields;
}

// Counterpart of SplitShellFields: whatever is quoted here comes back unchanged there. Blanks at
// either end need quotes because the splitter trims bare fields, and brackets need them because an
// unquoted ")]" ends a command's arguments.
std::string QuoteShellField(std::string_view text) {
    static constexpr std::string_view kSpecial = ",\"()[]";
    bool quote = text.empty() || text.front() == ' ' || text.front() == '\t' || text.back() == ' ' ||
                 text.back() == '\t';
    for (char c : text)
        if (kSpecial.find(c) != std::string_view::npos) quote = true;
    if (!quote) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

namespace {
std::vector<std::string> SplitFields(std::string_view text) { return SplitShellFields(text); }

// The result becomes part of file names, so any change here would give existing groups and items
// new files beside their old ones. The cast keeps bytes from 0x80 up from being sign-extended
// where char is signed.
unsigned Fnv1a(std::string_view s) {
    unsigned h = 2166136261u;
    for (char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}
}  // namespace

std::string XdgDataHome() { return EnvDirectory("XDG_DATA_HOME", "/.local/share"); }
std::string XdgConfigHome() { return EnvDirectory("XDG_CONFIG_HOME", "/.config"); }

void UseSystemMenus(bool system) { g_systemMenus = system; }
bool SystemMenus() { return g_systemMenus; }

std::string MenuDataDirectory() {
    return g_systemMenus ? FirstListedDirectory("XDG_DATA_DIRS", "/usr/local/share") : XdgDataHome();
}
std::string MenuConfigDirectory() {
    return g_systemMenus ? FirstListedDirectory("XDG_CONFIG_DIRS", "/etc/xdg") : XdgConfigHome();
}

// Only a blank at the very start needs "\s", since readers drop blanks after the equals sign;
// later ones stay as they are.
std::string EscapeDesktopString(std::string_view utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case ' ': out += i == 0 ? "\\s" : " "; break;
        default: out += c;
        }
    }
    return out;
}

// Two layers of escaping, quoting first and string escapes second. /opt/my app/$x becomes "/opt/my
// app/\$x" and then "/opt/my app/\\$x"; a single backslash ends up as four. A percent sign is
// doubled because Exec reads it as the start of a field code such as %f.
std::string ExecArgument(std::string_view utf8) {
    static constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    bool needsQuotes = utf8.empty();
    for (char c : utf8)
        if (kReserved.find(c) != std::string_view::npos) needsQuotes = true;
    std::string arg;
    if (needsQuotes) arg += '"';
    for (char c : utf8) {
        if (c == '%') {
            arg += "%%";
            continue;
        }
        if (needsQuotes && (c == '"' || c == '`' || c == '$' || c == '\\')) arg += '\\';
        arg += c;
    }
    if (needsQuotes) arg += '"';
    // Exec is a string value as well: its escapes come on top of the quoting.
    return EscapeDesktopString(arg);
}

// Yields only a-z, 0-9 and hyphens, provided the fallback does too, so the id can go into a file
// name or a category. Case is folded without a trace: "Tools" and "TOOLS" share the id "tools".
std::string SanitisedId(std::string_view name, const char* fallback) {
    std::string id;
    bool replaced = false;
    for (char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            id += c;
        } else if (c >= 'A' && c <= 'Z') {
            id += static_cast<char>(c - 'A' + 'a');
        } else {
            // Any replaced character calls for the hash, even a leading one that leaves no hyphen.
            // "a b" and "a-b" both shrink to "a-b", and the hash of the full name keeps them
            // apart.
            replaced = true;
            if (!id.empty() && id.back() != '-') id += '-';
        }
    }
    while (!id.empty() && id.back() == '-') id.pop_back();
    if (id.size() > 40) id.resize(40);
    if (id.empty()) {
        id = fallback;
        // A name of nothing but replaced characters gets fallback plus hash; an empty name gets
        // the bare fallback.
        replaced = replaced || !name.empty();
    }
    if (replaced) {
        char hash[16];
        std::snprintf(hash, sizeof hash, "-%08x", Fnv1a(name));
        id += hash;
    }
    return id;
}

std::string GroupDirectoryFile(const std::string& groupName) {
    return MenuDataDirectory() + "/desktop-directories/" + kPrefix + GroupId(groupName) + ".directory";
}

std::string GroupMenuFile(const std::string& groupName) {
    return MenuConfigDirectory() + "/menus/applications-merged/" + kPrefix + GroupId(groupName) + ".menu";
}

// The path follows from group and item name alone, so writing the same item again replaces its
// entry instead of adding a second one.
std::string ItemDesktopFile(const std::string& groupName, const std::string& itemName) {
    return MenuDataDirectory() + "/applications/" + kPrefix + GroupId(groupName) + "-" +
           SanitisedId(itemName, "programm") + ".desktop";
}

// Writes two files: the directory entry with the visible name, and a menu file that hooks a
// submenu into Applications and gathers every item bearing the group's category. Both must succeed
// before either is recorded in the session. Returns 1 or 0; `session` may be null.
int WriteMenuGroup(const std::string& groupName, ShellSession* session) {
    if (Trim(groupName).empty()) return 0;
    const std::string name = DesktopText(groupName);
    const std::string directory = std::string("[Desktop Entry]\n") + "Type=Directory\n" +
                                  "Name=" + EscapeDesktopString(name) + "\n";
    // A menu's name may hold no slash.
    std::string menuName = name;
    for (char& c : menuName)
        if (c == '/' || c == '\n' || c == '\t' || c == '\r') c = ' ';
    const std::string menu =
        "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
        "<Menu>\n"
        "  <Name>Applications</Name>\n"
        "  <Menu>\n"
        "    <Name>" + XmlEscape(menuName) + "</Name>\n"
        "    <Directory>" + kPrefix + GroupId(groupName) + ".directory</Directory>\n"
        "    <Include>\n"
        "      <Category>" + GroupCategory(groupName) + "</Category>\n"
        "    </Include>\n"
        "  </Menu>\n"
        "</Menu>\n";
    const bool ok = WriteFileReplacing(GroupDirectoryFile(groupName), directory) &&
                    WriteFileReplacing(GroupMenuFile(groupName), menu);
    if (ok && session != nullptr) {
        session->written.push_back(GroupDirectoryFile(groupName));
        session->written.push_back(GroupMenuFile(groupName));
    }
    return ok ? 1 : 0;
}

// Fields are taken by position: 0 program, 1 name, 2 icon, 6 working folder; 3 to 5 are passed
// over. In C:\APP\VIEW.EXE,Viewer,,,,,C:\DATA the last one has index 6. Fields missing at the end
// leave their members untouched.
MenuItemSpec ParseMenuItem(std::string_view description) {
    const std::vector<std::string> fields = SplitFields(description);
    MenuItemSpec item;
    item.program = fields[0];
    if (fields.size() > 1) item.name = fields[1];
    if (fields.size() > 2) item.icon = fields[2];
    if (fields.size() > 6) item.workDir = fields[6];
    return item;
}

// Without a name the program's file name serves, less its extension: C:\APP\VIEW.EXE gives VIEW. A
// dot in first place is no extension, so ".view" stays whole.
std::string ItemName(const MenuItemSpec& item) {
    if (!Trim(item.name).empty()) return item.name;
    const size_t cut = item.program.find_last_of("/\\");
    std::string file = cut == std::string::npos ? item.program : item.program.substr(cut + 1);
    const size_t dot = file.find_last_of('.');
    if (dot != std::string::npos && dot > 0) file.resize(dot);
    return file;
}

// Returns 1 only when the entry was written. The program must resolve to an absolute path of an
// existing regular file and, if the session demands it, be one of the listed programs; an empty
// list then refuses every item.
int WriteMenuItem(const std::string& groupName, const MenuItemSpec& item, ShellSession* session) {
    if (Trim(groupName).empty() || Trim(item.program).empty()) return 0;
    const std::string program = NativeOf(item.program);
    if (program.empty() || program[0] != '/') return 0;
    // No entry names a program that is not there.
    struct stat st{};
    if (stat(program.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    bool opensFiles = false;
    if (session != nullptr) {
        if (session->onlyListedPrograms && !ListsSameFile(session->programs, program)) return 0;
        // Only the session's file program is offered for opening documents: this flag adds both
        // the %f argument and the MIME type, which belong together.
        opensFiles = !session->fileProgram.empty() && SameFile(session->fileProgram, program);
    }
    const std::string programDir = DirectoryOf(program);
    const std::string name = ItemName(item);
    if (Trim(name).empty()) return 0;

    std::string entry = "[Desktop Entry]\nType=Application\n";
    entry += "Name=" + EscapeDesktopString(DesktopText(name)) + "\n";
    // "%f" is added after the escaping, since ExecArgument would turn it into a literal "%%f".
    entry += "Exec=" + ExecArgument(program) + (opensFiles ? " %f" : "") + "\n";
    std::string workDir = item.workDir.empty() ? programDir : NativeOf(item.workDir);
    // A relative working folder is meant from the program's folder, and so is a relative icon
    // below.
    if (!workDir.empty() && workDir[0] != '/') workDir = JoinNoCase(programDir, workDir);
    entry += "Path=" + EscapeDesktopString(workDir) + "\n";
    if (!Trim(item.icon).empty()) {
        std::string icon = NativeOf(item.icon);
        if (icon[0] != '/') icon = JoinNoCase(programDir, icon);
        entry += "Icon=" + EscapeDesktopString(icon) + "\n";
    }
    entry += "Terminal=false\n";
    // A main category, so that menus without the merged group still file it sensibly.
    entry += "Categories=Education;Science;" + GroupCategory(groupName) + ";\n";
    if (opensFiles) entry += std::string("MimeType=") + kProgramFileMimeType + ";\n";
    const std::string file = ItemDesktopFile(groupName, name);
    if (!WriteFileReplacing(file, entry)) return 0;
    if (session != nullptr) session->written.push_back(file);
    return 1;
}

// Carries out commands such as [CreateGroup(Tools)][AddItem(C:\APP\VIEW.EXE,Viewer)] in order.
// Broken syntax ends the run at once with 0, though commands before it have already taken effect;
// an unknown or failed command also makes the result 0, but the rest still runs.
int ExecuteShellCommands(std::string_view text, ShellSession& session) {
    int ok = 1;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0') {
            ++i;
            continue;
        }
        if (c != '[') return 0;
        ++i;
        size_t nameEnd = i;
        while (nameEnd < text.size() && text[nameEnd] != '(' && text[nameEnd] != ']') ++nameEnd;
        if (nameEnd >= text.size()) return 0;
        const std::string command = Trim(text.substr(i, nameEnd - i));
        std::string args;
        // A command without parentheses, such as [Name], has empty arguments.
        if (text[nameEnd] == ']') {
            i = nameEnd + 1;
        } else {
            // The arguments run to the ")]" that stands outside quotes.
            size_t j = nameEnd + 1;
            bool quoted = false;
            while (j + 1 < text.size() && !(text[j] == ')' && text[j + 1] == ']' && !quoted)) {
                // A doubled quote flips the state twice and so leaves it as it was, which agrees
                // with how SplitShellFields reads the same text.
                if (text[j] == '"') quoted = !quoted;
                ++j;
            }
            if (j + 1 >= text.size()) return 0;
            args = std::string(text.substr(nameEnd + 1, j - nameEnd - 1));
            i = j + 2;
        }
        if (EqualsNoCase(command, "CreateGroup")) {
            const std::string group = SplitFields(args)[0];
            if (WriteMenuGroup(group, &session)) {
                // Set only after the group's files exist; after a failure the former group stays
                // current.
                session.currentGroup = group;
            } else {
                ok = 0;
            }
        } else if (EqualsNoCase(command, "ShowGroup")) {
            // Selects a group without writing anything for it, so following items carry its
            // category whether or not its menu file exists.
            session.currentGroup = SplitFields(args)[0];
        } else if (EqualsNoCase(command, "AddItem")) {
            if (session.currentGroup.empty() || !WriteMenuItem(session.currentGroup, ParseMenuItem(args), &session))
                ok = 0;
        } else {
            ok = 0;
        }
    }
    return ok;
}

namespace {
std::string MimeDirectory() { return MenuDataDirectory() + "/mime"; }
}  // namespace

// Returns 1 only if the tool ran and ended with exit code 0; a missing tool or packages folder
// gives 0. Waits for the tool to finish.
int UpdateMimeDatabase() {
    // The tool is looked for where the system keeps it; without it the package waits for
    // the next run of the tool by anyone.
    const char* tool = nullptr;
    for (const char* candidate : {"/usr/bin/update-mime-database", "/usr/local/bin/update-mime-database"})
        if (access(candidate, X_OK) == 0) {
            tool = candidate;
            break;
        }
    if (tool == nullptr || !IsDirectoryPath(MimeDirectory() + "/packages")) return 0;
    const std::string dir = MimeDirectory();
    char* const argv[] = {const_cast<char*>(tool), const_cast<char*>(dir.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Its chatter is not the installer's output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, tool, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return 0;
    int status = 0;
    // A signal can interrupt the wait; trying again is needed to get the real exit status and to
    // leave no zombie process.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 1 : 0;
}

// Returns the path written, or "" when the name is not plain or the write fails. The outcome of
// the database update does not count, because the package is in place either way.
std::string WriteMimePackage(const std::string& name, const std::string& xml) {
    if (!IsPlainName(name)) return std::string();
    const std::string path = MimeDirectory() + "/packages/" + name;
    if (!WriteFileReplacing(path, xml)) return std::string();
    UpdateMimeDatabase();
    return path;
}
