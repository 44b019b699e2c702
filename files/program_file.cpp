#include "files/program_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "config/settings.h"
#include "files/program_info.h"
#include "ids/string_ids.h"
#include "platform/file_write.h"
#include "platform/hooks.h"
#include "platform/profile.h"
#include "platform/resource.h"
#include "platform/text.h"

namespace {

// String-table numbers of the header's section and key names and of the overwrite question.
enum : unsigned {
    kTextSection = IDS_CAPTION,
    kTextKeyFile = IDS_KEY_FILE,
    kTextKeyName = IDS_KEY_NAME,
    kTextKeyDate = IDS_KEY_DATE,
    kTextKeyClass = IDS_KEY_CLASS,
    kTextKeyInfo = IDS_KEY_INFO,
    kTextKeyDelay = IDS_KEY_DELAY,
    kTextOverwrite = IDS_ASK_OVERWRITE,
};

// The numbered texts with their built-in form, used when the string table lacks them.
std::string Text(unsigned id) {
    std::string text = LoadStringText(id);
    if (!text.empty()) return text;
    switch (id) {
    case kTextSection: return "Vexo";
    case kTextKeyFile: return "Datei";
    case kTextKeyName: return "Name";
    case kTextKeyDate: return "Datum";
    case kTextKeyClass: return "Klasse";
    case kTextKeyInfo: return "Info";
    case kTextKeyDelay: return "Delay";
    case kTextOverwrite: return "Datei %s\nexistiert bereits.\n\n\xDC" "berschreiben?";
    default: return {};
    }
}

// The fixed header entries that are written but never read back.
const char* const kVersionValue = "1.10";
const char* const kAuthorValue = "R.-T. Quendel";

// Reads a file as the C library's text mode does on the system the files come from: CR LF
// becomes LF; the text is then taken in pieces of at most 254 characters or up to and
// including the next LF. Each piece ends at its LF or at a zero byte.
struct LineReader {
    const std::string& bytes;
    std::size_t pos = 0;

    // Passes one whole line, whatever its length, with its line end. False at the end.
    bool SkipLine() {
        if (pos >= bytes.size()) return false;
        const std::size_t nl = bytes.find('\n', pos);
        pos = nl == std::string::npos ? bytes.size() : nl + 1;
        return true;
    }

    // False at the end of the file.
    bool Next(std::string& line) {
        line.clear();
        if (pos >= bytes.size()) return false;
        bool ended = false;  // a zero byte ends the text of the piece, not the piece
        for (int taken = 0; taken < kMaxFileLine && pos < bytes.size(); ++taken) {
            char c = bytes[pos++];
            if (c == '\r' && pos < bytes.size() && bytes[pos] == '\n') c = bytes[pos++];
            if (c == '\n') break;
            if (c == '\0') ended = true;
            if (!ended) line += c;
            if (taken + 1 == kMaxFileLine) {
                // A line of exactly the piece length keeps its line end and stays one line.
                if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
                else if (pos + 1 < bytes.size() && bytes[pos] == '\r' && bytes[pos + 1] == '\n') pos += 2;
            }
        }
        return true;
    }
};

// Why a file is not loaded.
enum class LoadRefusal { None, Unreadable, NotRegular, TooLarge, NoMemory };

// Reads the whole file once. A file that cannot be opened or read is Unreadable; one that
// is no regular file (a folder, a FIFO, a device) or larger than any program is refused.
LoadRefusal ReadProgramBytes(const std::string& path, std::string& bytes) {
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return LoadRefusal::Unreadable;
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        close(fd);
        return LoadRefusal::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        return LoadRefusal::NotRegular;
    }
    if (st.st_size > static_cast<off_t>(kMaxProgramFileBytes)) {
        close(fd);
        return LoadRefusal::TooLarge;
    }
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return LoadRefusal::Unreadable;
        }
        if (n == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(n));
        // A file that grows while it is read is judged by what it has become.
        if (bytes.size() > kMaxProgramFileBytes) {
            close(fd);
            return LoadRefusal::TooLarge;
        }
    }
    close(fd);
    return LoadRefusal::None;
}

// The file name as messages show it (Windows-1252).
std::string ShownName(const std::string& path) { return SystemTextToCp1252(path); }

void ShowFileError(const std::string& text) {
    MessageBox(GetFocus(), text.c_str(), Text(kTextSection).c_str(), MB_OK | MB_ICONSTOP);
}

void ShowLoadRefusal(const std::string& path, LoadRefusal refusal) {
    const std::string file = ShownName(path);
    switch (refusal) {
    case LoadRefusal::NotRegular: ShowFileError(LoadStringWith(IDS_FILE_NOT_REGULAR, {file})); return;
    case LoadRefusal::TooLarge: ShowFileError(LoadStringWith(IDS_FILE_TOO_LARGE, {file})); return;
    case LoadRefusal::NoMemory: ShowFileError(LoadStringWith(IDS_FILE_NO_MEMORY, {file})); return;
    case LoadRefusal::Unreadable:
    case LoadRefusal::None: return;  // a file that cannot be opened is passed over silently
    }
}

// Why a write failed, in words.
std::string WriteErrorText(int error) {
    switch (error) {
    case EACCES:
    case EPERM: return LoadStringText(IDS_WRITE_NO_PERMISSION);
    case ENOSPC: return LoadStringText(IDS_WRITE_DISK_FULL);
    case EDQUOT: return LoadStringText(IDS_WRITE_QUOTA);
    case EROFS: return LoadStringText(IDS_WRITE_READ_ONLY);
    case ENOENT:
    case ENOTDIR: return LoadStringText(IDS_WRITE_NO_FOLDER);
    case EISDIR:
    case EINVAL: return LoadStringText(IDS_WRITE_NOT_REGULAR);
    case ENAMETOOLONG: return LoadStringText(IDS_WRITE_NAME_TOO_LONG);
    case EFBIG: return LoadStringText(IDS_WRITE_TOO_LARGE);
    case EIO: return LoadStringText(IDS_WRITE_IO);
    default: return LoadStringWith(IDS_WRITE_OTHER, {std::to_string(error)});
    }
}

void ShowSaveError(const std::string& path, int error) {
    ShowFileError(LoadStringWith(IDS_FILE_NOT_SAVED, {ShownName(path), WriteErrorText(error)}));
}

// A header value must stay on its line: line breaks in one-line fields become blanks.
std::string OneLine(std::string_view value) {
    std::string s(value);
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

std::string CurrentDirectory() {
    std::vector<char> buf(PATH_MAX);
    if (getcwd(buf.data(), buf.size()) == nullptr) return ".";
    return buf.data();
}

// The name shown in the overwrite question: the part after the last "/" or "\".
std::string FileNamePart(const std::string& path) {
    const std::size_t sep = path.find_last_of("/\\");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

bool AskOverwrite(const std::string& path) {
    std::string question = Text(kTextOverwrite);
    const std::string name = UpperCp1252(SystemTextToCp1252(FileNamePart(path)));
    const std::size_t at = question.find("%s");
    if (at != std::string::npos) question.replace(at, 2, name);
    std::string caption = Text(kTextSection);
    return MessageBox(GetFocus(), question.c_str(), caption.c_str(), MB_OKCANCEL | MB_ICONQUESTION) != IDCANCEL;
}

// The complete file content: header and listing, each line ended by CR LF.
std::string FileContent(const std::string& path, const ListingReader& listing) {
    const ProgramInfo& info = g_programInfo;
    std::string out;
    auto line = [&out](std::string_view text) {
        out.append(text);
        out.append("\r\n");
    };
    auto key = [&line](const std::string& name, std::string_view value) { line(name + "=" + std::string(value)); };
    line("[" + Text(kTextSection) + "]");
    key(Text(kTextKeyFile), OneLine(SystemTextToCp1252(path)));
    key(Text(kTextKeyName), OneLine(info.name));
    key(Text(kTextKeyDate), OneLine(info.date));
    key(Text(kTextKeyClass), OneLine(info.programClass));
    key(Text(kTextKeyInfo), EncodeInfoValue(info.info));
    key(Text(kTextKeyDelay), std::to_string(info.delayMs));
    key("Version", kVersionValue);
    key("Autor", kAuthorValue);
    key("Line", std::to_string(kHeaderLines));
    char buffer[kLineBufferSize];
    for (int i = 0; i < listing.LineCount(); ++i) {
        const int n = listing.LineText(i, buffer, sizeof buffer);
        line(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    return out;
}

void Refresh(EditorFileLink* editor) {
    if (editor != nullptr) {
        editor->ShowFileName();
        editor->SetModified(0);
    } else {
        g_programInfo.modified = 0;
    }
}

}  // namespace

std::string EncodeInfoValue(const std::string& info) {
    std::size_t begin = 0;
    std::size_t end = info.size();
    while (begin < end && (info[begin] == ' ' || info[begin] == '\t')) ++begin;
    while (end > begin && (info[end - 1] == ' ' || info[end - 1] == '\t')) --end;
    std::string out;
    for (std::size_t i = 0; i < info.size(); ++i) {
        const char c = info[i];
        const bool atEnd = i < begin || i >= end;
        if (c == kInfoEscape) out += {kInfoEscape, kInfoEscape};
        else if (c == '\r') out += {kInfoEscape, 'r'};
        else if (c == '\n') out += {kInfoEscape, 'n'};
        else if (atEnd && c == ' ') out += {kInfoEscape, 's'};
        else if (atEnd && c == '\t') out += {kInfoEscape, 't'};
        else out += c;
    }
    return out;
}

std::string DecodeInfoValue(const std::string& value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char next = i + 1 < value.size() ? value[i + 1] : '\0';
        char decoded = '\0';
        if (value[i] == kInfoEscape) {
            switch (next) {
            case kInfoEscape: decoded = kInfoEscape; break;
            case 'r': decoded = '\r'; break;
            case 'n': decoded = '\n'; break;
            case 's': decoded = ' '; break;
            case 't': decoded = '\t'; break;
            default: break;
            }
        }
        if (decoded != '\0') {
            out += decoded;
            ++i;
        } else {
            out += value[i];
        }
    }
    return out;
}

namespace {
// Splits the bytes of a program file into its listing lines and its header.
void ParseProgram(const std::string& bytes, std::vector<std::string>& lines, ProfileLines& header) {
    LineReader reader{bytes};
    std::string line;
    // The header lines are passed by their line ends, however long they are.
    for (int i = 0; i < kHeaderLines && reader.SkipLine(); ++i) {
    }
    while (reader.Next(line)) lines.push_back(line);
    header = ParseProfileText(bytes);
}

void TakeProgram(const std::vector<std::string>& lines, const ProfileLines& header, const std::string& path,
                 ListingWriter& listing, EditorFileLink* editor) {
    listing.Clear();
    for (const std::string& l : lines) listing.AppendLine(l);
    listing.SelectLine(0);

    ProgramInfo& info = g_programInfo;
    CopyLimited(info.file, path, sizeof info.file);
    const std::string section = Text(kTextSection);
    CopyLimited(info.name, ProfileValue(header, section.c_str(), Text(kTextKeyName).c_str(), ""), sizeof info.name);
    CopyLimited(info.date, ProfileValue(header, section.c_str(), Text(kTextKeyDate).c_str(), ""), sizeof info.date);
    CopyLimited(info.programClass, ProfileValue(header, section.c_str(), Text(kTextKeyClass).c_str(), ""),
                sizeof info.programClass);
    const std::string infoText = DecodeInfoValue(ProfileValue(header, section.c_str(), Text(kTextKeyInfo).c_str(), ""));
    CopyLimited(info.info, infoText, sizeof info.info);
    // The command time is an unsigned 16-bit count; values outside it are limited to it.
    const int delay = ProfileInt(header, section.c_str(), Text(kTextKeyDelay).c_str(), kDefaultDelayMs);
    info.delayMs = static_cast<std::uint16_t>(delay < 0 ? 0 : delay > 65535 ? 65535 : delay);
    info.modified = 0;
    Refresh(editor);
}
}  // namespace

int LoadProgram(const std::string& path, ListingWriter& listing, EditorFileLink* editor) {
    std::string bytes;
    std::vector<std::string> lines;
    ProfileLines header;
    LoadRefusal refusal = LoadRefusal::None;
    try {
        refusal = ReadProgramBytes(path, bytes);
        if (refusal == LoadRefusal::None) ParseProgram(bytes, lines, header);
    } catch (const std::bad_alloc&) {
        refusal = LoadRefusal::NoMemory;
    }
    if (refusal != LoadRefusal::None) {
        ShowLoadRefusal(path, refusal);
        return 0;
    }
    bytes = std::string();
    TakeProgram(lines, header, path, listing, editor);
    return 1;
}

int LoadProgramBytes(const std::string& bytes, const std::string& file, ListingWriter& listing, EditorFileLink* editor) {
    std::vector<std::string> lines;
    ProfileLines header;
    ParseProgram(bytes, lines, header);
    TakeProgram(lines, header, file, listing, editor);
    return 1;
}

namespace {
const char* const kInterruptedSaveName = "VEXO-ALT.DAT";
// The kept copy begins with one line "VEXO-ALT <path length> <new length> <new check sum>",
// then the path's bytes, then the old content.
const char* const kInterruptedSaveMark = "VEXO-ALT";

// FNV-1a over the bytes: enough to tell a whole new content from a torn one.
std::uint64_t CheckSum(const std::string& bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// Keeps the old content of `target` before it is written in place with `content`.
bool KeepOldContent(const std::string& target, const std::string& content, int& error) {
    std::string old;
    if (!ReadRegularFile(target, old, kMaxProgramFileBytes, error)) return false;
    char head[128];
    std::snprintf(head, sizeof head, "%s %zu %zu %016llx\n", kInterruptedSaveMark, target.size(), content.size(),
                  static_cast<unsigned long long>(CheckSum(content)));
    constexpr mode_t kPrivateFile = 0600;
    return ReplaceFileAtomically(InterruptedSavePath(), head + target + old, kPrivateFile, error);
}
}  // namespace

std::string InterruptedSavePath() { return DirectoryOf(g_settingsPath) + "/" + kInterruptedSaveName; }

int ReadInterruptedSave(InterruptedSave& save) {
    save = InterruptedSave{};
    std::string bytes;
    int error = 0;
    if (g_settingsPath.empty() ||
        !ReadRegularFile(InterruptedSavePath(), bytes, 2 * kMaxProgramFileBytes + 4096, error))
        return 0;
    const std::size_t nl = bytes.find('\n');
    if (nl == std::string::npos) return 0;
    char mark[16] = {};
    std::size_t pathLength = 0;
    std::size_t newLength = 0;
    unsigned long long sum = 0;
    const std::string head = bytes.substr(0, nl);
    if (std::sscanf(head.c_str(), "%15s %zu %zu %llx", mark, &pathLength, &newLength, &sum) != 4 ||
        std::strcmp(mark, kInterruptedSaveMark) != 0 || pathLength == 0 || pathLength > bytes.size() - nl - 1)
        return 0;
    save.file = bytes.substr(nl + 1, pathLength);
    save.oldContent = bytes.substr(nl + 1 + pathLength);
    std::string now;
    if (ReadRegularFile(save.file, now, kMaxProgramFileBytes, error))
        save.whole = (now.size() == newLength && CheckSum(now) == sum) || now == save.oldContent ? 1 : 0;
    return 1;
}

int SaveProgram(std::string& path, const ListingReader& listing, EditorFileLink* editor) {
    if (path.empty()) return 0;
    if (path[0] != '/') {
        const std::string dir = CurrentDirectory();
        path = dir + (dir.ends_with('/') ? "" : "/") + path;
    }
    // A link is followed, so that the file it names is replaced and the link stays.
    const std::string target = LinkTarget(path);
    mode_t mode = NewFileMode();
    bool exists = false;
    struct stat st {};
    if (stat(target.c_str(), &st) == 0) {
        // An existing file that cannot be written is not replaced behind its back.
        if (!S_ISREG(st.st_mode)) {
            ShowSaveError(path, EINVAL);
            return 0;
        }
        if (access(target.c_str(), R_OK | W_OK) != 0) {
            ShowSaveError(path, errno);
            return 0;
        }
        if (!AskOverwrite(path)) return 0;
        mode = st.st_mode & 07777;
        exists = true;
    }
    const std::string content = FileContent(path, listing);
    int error = 0;
    bool written = ReplaceFileAtomically(target, content, mode, error);
    // A writable file in a folder that takes no new files is written in place.
    if (!written && exists && (error == EACCES || error == EPERM)) {
        // The old content is kept until the new one is whole; without that copy the file is
        // not touched.
        written = KeepOldContent(target, content, error) && RewriteFileInPlace(target, content, error);
        if (written) unlink(InterruptedSavePath().c_str());
    }
    if (!written) {
        ShowSaveError(path, error);
        return 0;
    }
    CopyLimited(g_programInfo.file, path, sizeof g_programInfo.file);
    Refresh(editor);
    return 1;
}

int WriteRecoveryFile(const std::string& path, const ListingReader& listing) {
    // Only the user may read what the program held.
    constexpr mode_t kPrivateFile = 0600;
    return ReplaceFileAtomically(path, FileContent(g_programInfo.file, listing), kPrivateFile) ? 1 : 0;
}

std::string ReadHeaderFile(const std::string& path) {
    return GetPrivateProfileText(Text(kTextSection).c_str(), Text(kTextKeyFile).c_str(), "", path);
}
