#include "platform/lz.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string_view>
#include <vector>

#include <mspack.h>

#include "platform/file_find.h"
#include "platform/file_write.h"
#include "platform/text.h"

namespace {
// One open handle of LZOpenFile.
struct LzFile {
    int fd = -1;
    bool output = false;     // opened with OF_CREATE
    int dirFd = -1;          // a destination's directory, which both names below are relative to
    std::string finalPath;   // the name the destination takes when closed
    std::string tempPath;    // where a destination is written meanwhile
    bool failed = false;     // a copy into this destination failed: discard it on close
    long long written = 0;   // bytes written into this destination
    long long handedToDisk = 0;  // bytes whose writeback has been started
};
// Closed handles leave a null slot that AddHandle reuses, so the numbers of the other handles
// don't shift. Each record sits behind its own pointer and keeps its address when the vector
// grows.
std::vector<std::unique_ptr<LzFile>> g_files;  // index = handle

LzFile* FileOf(int handle) {
    if (handle < 0 || static_cast<size_t>(handle) >= g_files.size()) return nullptr;
    return g_files[static_cast<size_t>(handle)].get();
}

constexpr size_t kBufferSize = 64 * 1024;
// Every this many bytes a destination's writeback is started, so that the disk writes while
// the copy goes on and the sync on close has little left to wait for.
constexpr long long kWritebackStep = 4 * 1024 * 1024;

// Writes bytes to a destination and starts the writeback of what has piled up. The sync on
// close still makes the whole file durable; this only moves the disk's work earlier.
bool WriteToDestination(LzFile* rec, const char* data, size_t size) {
    if (!WriteAll(rec->fd, data, size)) return false;
    rec->written += static_cast<long long>(size);
    if (rec->written - rec->handedToDisk >= kWritebackStep) {
        sync_file_range(rec->fd, rec->handedToDisk, rec->written - rec->handedToDisk, SYNC_FILE_RANGE_WRITE);
        rec->handedToDisk = rec->written;
    }
    return true;
}
constexpr unsigned char kSzddSignature[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr unsigned char kQbasicSignature[8] = {'S', 'Z', ' ', 0x88, 0xF0, 0x27, 0x33, 0xD1};

enum class Packing { None, Szdd, Qbasic };

// Reads the signature at the start of an open file.
Packing PackingOf(int fd, char* missingChar) {
    unsigned char head[14] = {};
    const ssize_t n = pread(fd, head, sizeof head, 0);
    if (missingChar != nullptr) *missingChar = 0;
    if (n >= 8 && std::memcmp(head, kSzddSignature, 8) == 0) {
        // Byte 9 of an SZDD header holds the character that the compressor replaced in the name; 0
        // means none was stored.
        if (missingChar != nullptr && n >= 10) *missingChar = static_cast<char>(head[9]);
        return Packing::Szdd;
    }
    if (n >= 8 && std::memcmp(head, kQbasicSignature, 8) == 0) return Packing::Qbasic;
    return Packing::None;
}

// --- The file system as the decompressor sees it -------------------------------------
// The decompressor is handed our LzFile records in place of file names; its files read
// and write the records' descriptors through a buffer, so it makes few system calls.
struct MsFile {
    LzFile* rec = nullptr;
    bool writing = false;
    std::vector<char> buffer;
    size_t pos = 0;         // reading: next byte of the buffer; writing: bytes held
    size_t length = 0;      // reading: bytes in the buffer
    size_t room = 0;        // writing: the buffer's size; reading: 0
    long long offset = 0;   // reading: position of what the caller sees; writing: bytes flushed
    bool error = false;
};

// Hands the buffered output to the file; the record counts it as written.
bool FlushMs(MsFile* f) {
    if (!f->writing || f->pos == 0) return !f->error;
    f->offset += static_cast<long long>(f->pos);
    if (!WriteToDestination(f->rec, f->buffer.data(), f->pos)) f->error = true;
    f->pos = 0;
    return !f->error;
}

mspack_file* MsOpen(mspack_system*, const char* filename, int mode) {
    auto* rec = reinterpret_cast<LzFile*>(const_cast<char*>(filename));
    if (rec == nullptr) return nullptr;
    const bool writing = mode != MSPACK_SYS_OPEN_READ;
    if (writing != rec->output) return nullptr;
    auto* f = new MsFile;
    f->rec = rec;
    f->writing = writing;
    f->buffer.resize(kBufferSize);
    f->room = writing ? f->buffer.size() : 0;
    if (!writing) {
        if (lseek(rec->fd, 0, SEEK_SET) != 0) {
            delete f;
            return nullptr;
        }
    }
    return reinterpret_cast<mspack_file*>(f);
}

void MsClose(mspack_file* file) {
    auto* f = reinterpret_cast<MsFile*>(file);
    if (f == nullptr) return;
    // The last partial buffer is written here, and this callback can't return an error. The
    // record's flag carries a failure to ExpandCopy and LZCloseChecked. The descriptor stays open,
    // since it belongs to the record.
    if (f->writing && !FlushMs(f)) f->rec->failed = true;
    delete f;
}

// Fills the request from the buffer and refills that when it is used up. At the end of the file it
// returns a short count, or 0, and not an error.
int MsRead(mspack_file* file, void* buffer, int bytes) {
    auto* f = reinterpret_cast<MsFile*>(file);
    if (f == nullptr || f->writing || bytes < 0) return -1;
    auto* out = static_cast<char*>(buffer);
    int done = 0;
    while (done < bytes) {
        if (f->pos == f->length) {
            ssize_t n;
            do {
                n = read(f->rec->fd, f->buffer.data(), f->buffer.size());
            } while (n < 0 && errno == EINTR);
            if (n < 0) return done > 0 ? done : -1;
            if (n == 0) break;
            f->pos = 0;
            f->length = static_cast<size_t>(n);
        }
        const size_t take = std::min(static_cast<size_t>(bytes - done), f->length - f->pos);
        std::memcpy(out + done, f->buffer.data() + f->pos, take);
        f->pos += take;
        done += static_cast<int>(take);
    }
    f->offset += done;
    return done;
}

int MsWrite(mspack_file* file, void* buffer, int bytes) {
    auto* f = reinterpret_cast<MsFile*>(file);
    if (f == nullptr || !f->writing || bytes < 0) return -1;
    const auto* in = static_cast<const char*>(buffer);
    int done = 0;
    while (done < bytes) {
        if (f->pos == f->buffer.size() && !FlushMs(f)) return -1;
        const size_t take = std::min(static_cast<size_t>(bytes - done), f->buffer.size() - f->pos);
        std::memcpy(f->buffer.data() + f->pos, in + done, take);
        f->pos += take;
        done += static_cast<int>(take);
    }
    return done;
}

int MsSeek(mspack_file* file, off_t offset, int mode) {
    auto* f = reinterpret_cast<MsFile*>(file);
    if (f == nullptr || f->writing) return -1;  // the output is only ever appended to
    off_t target = offset;
    if (mode == MSPACK_SYS_SEEK_CUR) {
        target = static_cast<off_t>(f->offset) + offset;
    } else if (mode == MSPACK_SYS_SEEK_END) {
        struct stat st{};
        if (fstat(f->rec->fd, &st) != 0) return -1;
        target = st.st_size + offset;
    }
    if (target < 0 || lseek(f->rec->fd, target, SEEK_SET) != target) return -1;
    // The buffered bytes belong to the old position. Making pos and length equal forces the next
    // read to refill from the target.
    f->pos = f->length = 0;
    f->offset = target;
    return 0;
}

off_t MsTell(mspack_file* file) {
    auto* f = reinterpret_cast<MsFile*>(file);
    if (f == nullptr) return -1;
    return static_cast<off_t>(f->writing ? f->offset + static_cast<long long>(f->pos) : f->offset);
}

// The library's messages are dropped; ExpandCopy learns of failures from return codes and
// last_error.
void MsMessage(mspack_file*, const char*, ...) {}
void* MsAlloc(mspack_system*, size_t bytes) { return std::malloc(bytes); }
void MsFree(void* p) { std::free(p); }
// The library passes the source first while memmove takes the destination first, so the two are
// swapped here.
void MsCopy(void* src, void* dst, size_t bytes) { std::memmove(dst, src, bytes); }

// The table is static because the decompressor keeps using it for as long as it exists.
mspack_system* DescriptorSystem() {
    static mspack_system sys = [] {
        mspack_system s{};
        s.open = MsOpen;
        s.close = MsClose;
        s.read = MsRead;
        s.write = MsWrite;
        s.seek = MsSeek;
        s.tell = MsTell;
        s.message = MsMessage;
        s.alloc = MsAlloc;
        s.free = MsFree;
        s.copy = MsCopy;
        s.null_ptr = nullptr;
        return s;
    }();
    return &sys;
}

// Created on first use and shared by later copies. If creation fails the null is kept, and
// ExpandCopy then reports LZERROR_GLOBALLOC.
msszdd_decompressor* Decompressor() {
    static msszdd_decompressor* d = mspack_create_szdd_decompressor(DescriptorSystem());
    return d;
}

// The byte count as LZCopy returns it: a file beyond 2 GB must not read as an error.
LONG ClampedLength(long long bytes) { return static_cast<LONG>(std::min<long long>(bytes, 0x7FFFFFFF)); }

LONG PlainCopy(LzFile* src, LzFile* dst) {
    if (lseek(src->fd, 0, SEEK_SET) != 0) return LZERROR_READ;
    std::vector<char> buffer(kBufferSize * 4);
    long long total = 0;
    for (;;) {
        const ssize_t n = read(src->fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return LZERROR_READ;
        if (n == 0) break;
        if (!WriteToDestination(dst, buffer.data(), static_cast<size_t>(n))) return LZERROR_WRITE;
        total += n;
    }
    return ClampedLength(total);
}

// The LZSS data of a compressed file: a flag byte, then for each of its bits from the lowest
// either a literal byte (bit set) or a two-byte match of 3 to 18 bytes from the 4096-byte
// window, which starts filled with spaces. The data end where the input ends, also inside
// a group or a match. The decoder writes into a large buffer of its own instead of handing
// every byte on, which is where the time of the copy went.
class LzssDecoder {
public:
    LzssDecoder(int fd, LzFile* dst) : fd_(fd), dst_(dst), in_(kChunk), out_(kChunk) {}

    // Expands from the file's current position to its end; an LZERROR_ code or 0.
    LONG Run(unsigned windowPos) {
        unsigned char window[kWindow];
        std::memset(window, ' ', sizeof window);
        unsigned pos = windowPos & kMask;
        for (;;) {
            if (failed_ != 0) return failed_;
            // A group of eight takes at most 17 input bytes and gives at most 8 * 18 output
            // bytes: with that much at hand it runs without a check per byte.
            if (out_.size() - outLength_ < kGroupOutput) Flush();
            if (inLength_ - inPos_ >= kGroupInput) {
                const auto* in = reinterpret_cast<const unsigned char*>(in_.data()) + inPos_;
                char* out = out_.data() + outLength_;
                const unsigned char* const groupStart = in;
                char* const outStart = out;
                unsigned flags = *in++;
                for (int bit = 0; bit < 8; ++bit, flags >>= 1) {
                    if ((flags & 1) != 0) {
                        const unsigned char c = *in++;
                        window[pos] = c;
                        *out++ = static_cast<char>(c);
                        pos = (pos + 1) & kMask;
                    } else {
                        const unsigned low = in[0], high = in[1];
                        in += 2;
                        unsigned from = low | ((high & 0xF0u) << 4);
                        for (unsigned n = (high & 0x0Fu) + 3; n > 0; --n) {
                            const unsigned char c = window[from];
                            window[pos] = c;
                            *out++ = static_cast<char>(c);
                            pos = (pos + 1) & kMask;
                            from = (from + 1) & kMask;
                        }
                    }
                }
                inPos_ += static_cast<size_t>(in - groupStart);
                outLength_ += static_cast<size_t>(out - outStart);
                continue;
            }
            // Near the end of the input buffer (or of the data): byte by byte.
            int flags = Next();
            if (flags < 0) break;
            for (int bit = 0; bit < 8; ++bit, flags >>= 1) {
                if ((flags & 1) != 0) {
                    const int c = Next();
                    if (c < 0) return Finish();
                    window[pos] = static_cast<unsigned char>(c);
                    Put(static_cast<char>(c));
                    pos = (pos + 1) & kMask;
                } else {
                    const int low = Next();
                    const int high = low < 0 ? -1 : Next();
                    if (high < 0) return Finish();
                    unsigned from = static_cast<unsigned>(low) | ((static_cast<unsigned>(high) & 0xF0u) << 4);
                    for (int n = (high & 0x0F) + 3; n > 0; --n) {
                        const unsigned char c = window[from];
                        window[pos] = c;
                        Put(static_cast<char>(c));
                        pos = (pos + 1) & kMask;
                        from = (from + 1) & kMask;
                    }
                }
            }
        }
        return Finish();
    }

private:
    static constexpr size_t kChunk = 256 * 1024;
    static constexpr unsigned kWindow = 4096;
    static constexpr unsigned kMask = kWindow - 1;
    static constexpr size_t kGroupInput = 1 + 8 * 2;
    static constexpr size_t kGroupOutput = 8 * 18;

    // The next input byte, -1 at the end (or on a read error, which failed_ then holds).
    int Next() {
        if (inPos_ == inLength_ && !Refill()) return -1;
        return static_cast<unsigned char>(in_[inPos_++]);
    }

    bool Refill() {
        if (ended_) return false;
        ssize_t n;
        do {
            n = read(fd_, in_.data(), in_.size());
        } while (n < 0 && errno == EINTR);
        if (n <= 0) {
            if (n < 0) failed_ = LZERROR_READ;
            ended_ = true;
            return false;
        }
        inPos_ = 0;
        inLength_ = static_cast<size_t>(n);
        return true;
    }

    void Put(char c) {
        out_[outLength_++] = c;
        if (outLength_ == out_.size()) Flush();
    }

    void Flush() {
        if (outLength_ > 0 && failed_ == 0 && !WriteToDestination(dst_, out_.data(), outLength_)) failed_ = LZERROR_WRITE;
        outLength_ = 0;
    }

    LONG Finish() {
        Flush();
        return failed_;
    }

    int fd_;
    LzFile* dst_;
    std::vector<char> in_, out_;
    size_t inPos_ = 0, inLength_ = 0, outLength_ = 0;
    bool ended_ = false;
    LONG failed_ = 0;
};

LONG ExpandCopy(LzFile* src, LzFile* dst) {
    // libmspack reads and checks the header; the data behind it are expanded here.
    msszdd_decompressor* d = Decompressor();
    if (d == nullptr) return LZERROR_GLOBALLOC;
    msszddd_header* header = d->open(d, reinterpret_cast<const char*>(src));
    if (header == nullptr) return d->last_error(d) == MSPACK_ERR_NOMEMORY ? LZERROR_GLOBALLOC : LZERROR_READ;
    const bool qbasic = header->format == MSSZDD_FMT_QBASIC;
    const long long expected = header->length;
    d->close(d, header);
    // The plain format's header holds 14 bytes and its window starts 16 bytes before the
    // end; the other's header holds 12 and its window starts 18 before the end.
    const off_t dataStart = qbasic ? 12 : 14;
    if (lseek(src->fd, dataStart, SEEK_SET) != dataStart) return LZERROR_READ;
    const long long before = dst->written;
    LzssDecoder decoder(src->fd, dst);
    const LONG err = decoder.Run(qbasic ? 4096 - 18 : 4096 - 16);
    if (err != 0) return err;
    if (dst->failed) return LZERROR_WRITE;
    // The header states the expanded length; anything else means the data were cut short.
    if (dst->written - before != expected) return LZERROR_READ;
    return ClampedLength(expected);
}

void GivePermissions(const LzFile* src, const LzFile* dst) {
    struct stat st{};
    if (fstat(src->fd, &st) != 0) return;
    // umask can be read only by setting it, so it is set to 0 and put back at once. Another thread
    // creating a file in between would get the wrong mode.
    const mode_t mask = umask(0);
    umask(mask);
    // The temporary was created with 0600, so the mode must be widened here. With umask 022 a
    // source of 0775 gives 0755; set-user-ID and similar bits are dropped by 0777.
    fchmod(dst->fd, (st.st_mode & 0777) & ~mask);
}

// Takes ownership of the record and returns the lowest free slot: with handles 0, 1 and 2 open and
// 1 closed, the next one is 1.
int AddHandle(std::unique_ptr<LzFile> rec) {
    for (size_t i = 0; i < g_files.size(); ++i) {
        if (!g_files[i]) {
            g_files[i] = std::move(rec);
            return static_cast<int>(i);
        }
    }
    g_files.push_back(std::move(rec));
    return static_cast<int>(g_files.size() - 1);
}

// A name without a directory in it: not empty, not "." or "..", no slash.
bool IsLeafName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// Six characters for a temporary name: counter, process and clock mixed.
std::string TempSuffix() {
    static unsigned counter = 0;
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    unsigned x = static_cast<unsigned>(ts.tv_nsec) ^ (static_cast<unsigned>(getpid()) << 16) ^ (++counter * 2654435761u);
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string out;
    for (int i = 0; i < 6; ++i) {
        out += kChars[x % 62];
        // Adding the seconds feeds fresh bits into each step, since repeated division by 62 alone
        // would soon use up x.
        x = x / 62 + static_cast<unsigned>(ts.tv_sec) * 31u;
    }
    return out;
}
}  // namespace

int LZOpenFile(const char* path, UINT style) {
    if (path == nullptr || path[0] == '\0')
        return (style & OF_CREATE) != 0 ? LZERROR_BADOUTHANDLE : LZERROR_BADINHANDLE;
    auto rec = std::make_unique<LzFile>();
    if ((style & OF_CREATE) == 0) {
        // Non-blocking, so that a named pipe does not hang the installer; refused below.
        const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return LZERROR_BADINHANDLE;
        struct stat st{};
        // Checked on the open descriptor and not on the path, so the file tested is the one read
        // later.
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            close(fd);
            return LZERROR_BADINHANDLE;
        }
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        rec->fd = fd;
        return AddHandle(std::move(rec));
    }
    const std::string finalPath = path;
    const size_t slash = finalPath.find_last_of('/');
    const std::string name = slash == std::string::npos ? finalPath : finalPath.substr(slash + 1);
    // "/a/b" splits into "/a" and "b", "/b" into "/" and "b", and "b" into "." and "b". A path
    // ending in a slash gives an empty name, which LZCreateFileAt refuses.
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : finalPath.substr(0, slash);
    const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return LZERROR_BADOUTHANDLE;
    const int handle = LZCreateFileAt(dirFd, name.c_str());
    const int saved = errno;
    // The record holds its own duplicate of the directory descriptor, so this one can go. close
    // may change errno, hence the saved copy.
    close(dirFd);
    errno = saved;
    return handle;
}

int LZCreateFileAt(int dirFd, const char* name) {
    if (name == nullptr || !IsLeafName(name)) {
        errno = EINVAL;
        return LZERROR_BADOUTHANDLE;
    }
    struct stat st{};
    // A directory of that name would make the rename fail after all the copying, so it is refused
    // up front. A symbolic link passes and is itself replaced by the rename.
    if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return LZERROR_BADOUTHANDLE;
    }
    auto rec = std::make_unique<LzFile>();
    rec->dirFd = fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (rec->dirFd < 0) return LZERROR_BADOUTHANDLE;
    // Only a name clash is worth another attempt; other errors, such as a missing write
    // permission, end the loop at once.
    for (int attempt = 0; attempt < 100 && rec->fd < 0; ++attempt) {
        const std::string temp = std::string(".") + name + ".part-" + TempSuffix();
        rec->fd = openat(rec->dirFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (rec->fd >= 0) rec->tempPath = temp;
        else if (errno != EEXIST) break;
    }
    if (rec->fd < 0) {
        const int saved = errno;
        close(rec->dirFd);
        errno = saved;
        return LZERROR_BADOUTHANDLE;
    }
    rec->output = true;
    rec->finalPath = name;
    return AddHandle(std::move(rec));
}

// Both handles are checked for direction before a byte moves. A failure marks the destination for
// good, so a later successful copy into it doesn't save it from being discarded.
LONG LZCopy(int source, int destination) {
    LzFile* src = FileOf(source);
    LzFile* dst = FileOf(destination);
    if (src == nullptr || src->output) return LZERROR_BADINHANDLE;
    if (dst == nullptr || !dst->output) return LZERROR_BADOUTHANDLE;
    LONG result;
    switch (PackingOf(src->fd, nullptr)) {
    case Packing::Szdd:
    case Packing::Qbasic: result = ExpandCopy(src, dst); break;
    default: result = PlainCopy(src, dst); break;
    }
    if (result < 0) {
        dst->failed = true;
    } else {
        GivePermissions(src, dst);
    }
    return result;
}

void LZClose(int handle) { LZCloseChecked(handle); }

int LZCloseChecked(int handle) {
    LzFile* rec = FileOf(handle);
    if (rec == nullptr) return 0;
    int result = 1;
    if (!rec->output) {
        close(rec->fd);
    } else {
        int error = 0;
        bool keep = !rec->failed;
        // The data must be on disk before the rename; otherwise a crash could leave the final name
        // pointing at an incomplete file.
        if (keep && fsync(rec->fd) != 0) {
            error = errno;
            keep = false;
        }
        // The descriptor is closed whatever happened before, but its error counts only if nothing
        // failed earlier, so errno keeps the first cause.
        if (close(rec->fd) != 0 && keep) {
            error = errno;
            keep = false;
        }
        // The rename replaces an existing file in one step, so readers see either the old file or
        // the complete new one.
        if (keep && renameat(rec->dirFd, rec->tempPath.c_str(), rec->dirFd, rec->finalPath.c_str()) != 0) {
            error = errno;
            keep = false;
        }
        if (!keep) {
            unlinkat(rec->dirFd, rec->tempPath.c_str(), 0);
            result = 0;
        }
        close(rec->dirFd);
        // Set last because unlinkat and close can overwrite errno. It is 0 when the copy itself
        // had failed earlier.
        errno = error;
    }
    g_files[static_cast<size_t>(handle)].reset();
    return result;
}

std::string ExpandedName(const std::string& source) {
    const int fd = open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return source;
    struct stat st{};
    char missing = 0;
    Packing packing = Packing::None;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) packing = PackingOf(fd, &missing);
    close(fd);
    if (packing == Packing::None) return source;

    const size_t slash = source.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string result = source;
    // A name that is just "_" is left alone, since dropping or replacing its one character would
    // lose the name.
    if (result.size() <= nameStart + 1 || result.back() != '_') return result;
    if (missing == 0) {
        result.pop_back();  // "vexo_" from the tool that appends the underscore
        return result;
    }
    // Put the missing character back in the case of the rest of the name.
    const std::string_view name(result.data() + nameStart, result.size() - nameStart);
    bool hasLower = false, hasUpper = false;
    for (char c : name) {
        hasLower = hasLower || (c >= 'a' && c <= 'z');
        hasUpper = hasUpper || (c >= 'A' && c <= 'Z');
    }
    // With a stored 'E', "setup.ex_" becomes "setup.exe". Names in capitals or mixed case take the
    // character as stored.
    result.back() = hasLower && !hasUpper ? AsciiLower(missing) : missing;
    return result;
}

int GetExpandedName(const char* source, char* buffer, int size) {
    if (source == nullptr || buffer == nullptr || size <= 0) return LZERROR_BADVALUE;
    const std::string name = ExpandedName(source);
    // The terminating zero needs room too: "vexo" fits in 5 bytes but not in 4, and a buffer that
    // is too small is left untouched.
    if (name.size() + 1 > static_cast<size_t>(size)) return LZERROR_BADVALUE;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return 1;
}

int LZOpenHandleCount() {
    int n = 0;
    for (const auto& rec : g_files)
        if (rec) ++n;
    return n;
}
