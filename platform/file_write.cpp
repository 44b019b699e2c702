/*
 * Reads whole files up to a size limit and writes new content in one of two ways.
 * ReplaceFileAtomically fills a temporary beside the target and renames it over the target, then
 * clears temporaries left by interrupted runs. RewriteFileInPlace overwrites the existing file and
 * writes the old bytes back if that fails. The functions with an error parameter put an errno
 * value there on failure and 0 on success.
 */
#include "platform/file_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <string_view>
#include <vector>

// write may take only part of the data, so the loop moves on by what was taken. Size 0 succeeds
// without a call.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadRegularFile(const std::string& path, std::string& bytes, std::size_t limit, int& error) {
    bytes.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > limit) {
        error = !S_ISREG(st.st_mode) ? EINVAL : EFBIG;
        close(fd);
        return false;
    }
    char chunk[65536];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            close(fd);
            return false;
        }
        if (n == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(n));
        // Checked again while reading, because a file can grow after fstat or, as in /proc, report
        // size 0. Exactly limit bytes are still accepted; on failure bytes keeps what was read so
        // far.
        if (bytes.size() > limit) {
            error = EFBIG;
            close(fd);
            return false;
        }
    }
    close(fd);
    error = 0;
    return true;
}

// "notes.txt" gives ".", "/notes.txt" gives "/", and "/a/notes.txt" gives "/a".
std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Follows the whole chain of links. A rename onto a link replaces the link itself, so a caller
// wanting to keep it must write to this target. A dangling link comes back unchanged, as realpath
// fails on it.
std::string LinkTarget(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) return path;
    std::string target = real;
    free(real);
    return target;
}

mode_t NewFileMode() {
    // The umask can only be read by setting it; it is put back at once.
    const mode_t mask = umask(0);
    umask(mask);
    // A umask of 022 gives 0644. fchmod ignores the umask, so it has to be taken off here.
    return 0666 & ~mask;
}

namespace {

// True for a name ".NAME.XXXXXX": the hidden temporary that ReplaceFileAtomically makes
// for the file NAME, six letters or digits at the end.
bool IsTemporaryOf(std::string_view entry, std::string_view name) {
    // The name plus its two dots: for "cfg" the prefix is 5, and ".cfg.a1B2c3" has the required 11
    // characters. The length is tested first, which keeps the indexing within bounds.
    const std::size_t prefix = name.size() + 2;
    if (entry.size() != prefix + 6 || entry[0] != '.' || entry.substr(1, name.size()) != name ||
        entry[prefix - 1] != '.')
        return false;
    for (char c : entry.substr(prefix))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string NameOf(const std::string& path) {
    const std::size_t sep = path.rfind('/');
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

}  // namespace

void RemoveStaleTemporaries(const std::string& target) {
    const std::string dir = DirectoryOf(target);
    const std::string name = NameOf(target);
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return;
    const int dirFd = dirfd(d);
    while (const dirent* e = readdir(d)) {
        if (!IsTemporaryOf(e->d_name, name)) continue;
        // Only this user's own regular files, and only those no writer holds: a write in
        // progress keeps its temporary locked until it has been renamed.
        const int fd = openat(dirFd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // LOCK_NB makes a lock held elsewhere fail at once, so that entry is skipped instead of
        // waited for. Closing fd drops the lock again.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlinkat(dirFd, e->d_name, 0);
        close(fd);
    }
    closedir(d);
}

bool ReplaceFileAtomically(const std::string& target, const std::string& bytes, mode_t mode) {
    int error = 0;
    return ReplaceFileAtomically(target, bytes, mode, error);
}

bool ReplaceFileAtomically(const std::string& target, const std::string& bytes, mode_t mode, int& error) {
    const std::string dir = DirectoryOf(target);
    // The temporary lies in the target's own directory because rename cannot cross file systems.
    std::string temp = dir + "/." + NameOf(target) + ".XXXXXX";
    std::vector<char> buf(temp.begin(), temp.end());
    buf.push_back('\0');
    // mkstemp writes the chosen letters over the X's, so it needs a writable, terminated buffer.
    const int fd = mkstemp(buf.data());
    if (fd < 0) {
        error = errno;
        return false;
    }
    flock(fd, LOCK_EX);  // marks the temporary as in use until it is renamed
    temp = buf.data();
    // The content must reach the disk before the rename, or a crash could leave the target's name
    // on an incomplete file. fchmod is needed because mkstemp creates the file with mode 0600. The
    // chain stops at the first failure, so errno belongs to that step.
    bool ok = WriteAll(fd, bytes.data(), bytes.size()) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
    if (!ok) error = errno;
    if (close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    // Anyone opening the target sees either the old file or the complete new one.
    if (ok && rename(temp.c_str(), target.c_str()) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    // Syncing the directory makes the rename itself last through a crash. The target is already
    // replaced by now, so a failure here is not reported.
    const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    RemoveStaleTemporaries(target);
    error = 0;
    return true;
}

// Keeps the same inode, and with it the owner, mode and hard links, but a crash midway can leave
// mixed content. The target must exist already, and a symbolic link is refused.
bool RewriteFileInPlace(const std::string& target, const std::string& bytes, int& error) {
    const int fd = open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISREG(st.st_mode) ? errno : EINVAL;
        close(fd);
        return false;
    }
    // The old content, to be put back should the new one not fit.
    std::string old;
    old.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < old.size()) {
        const ssize_t n = pread(fd, old.data() + got, old.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    // The file may have shrunk since fstat; old then holds just the bytes that were there.
    old.resize(got);
    // Room for the new content is reserved first, where the file system can, so a full disk
    // is found before a byte changes.
    if (bytes.size() > old.size() &&
        fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 && errno != EOPNOTSUPP) {
        // KEEP_SIZE leaves the file length alone, so on this return the target still has its old
        // content.
        error = errno;
        close(fd);
        return false;
    }
    // Explicit offsets make this independent of the file position, so it can run a second time for
    // the restore. The truncation comes last and cuts off a longer old tail: 4 bytes written over
    // 10 leave a length of 4.
    const auto writeAt0 = [fd](const std::string& text) {
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return ftruncate(fd, static_cast<off_t>(text.size())) == 0 && fsync(fd) == 0;
    };
    if (!writeAt0(bytes)) {
        // Saved before the restoring writes can change errno.
        error = errno != 0 ? errno : EIO;
        writeAt0(old);
        close(fd);
        return false;
    }
    if (close(fd) != 0) {
        error = errno;
        return false;
    }
    error = 0;
    return true;
}
