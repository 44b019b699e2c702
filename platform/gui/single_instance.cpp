// The single-instance guard: a lock file taken with flock for the instance's whole life and a
// Unix socket beside it, watched by socket notifiers from the GUI thread.
//
// A later start sends its request as texts, each written as the letter 'i', the text and a
// zero byte, and ends it with one more zero byte; the instance answers with one text and a
// zero byte: empty when it took the request, otherwise the reason it refused.

#include "platform/instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/gui/internal.h"
#include "platform/window.h"

namespace {

// How long a later start waits for the running instance: it may be starting itself, or be
// busy for a moment before its message loop takes the request.
constexpr auto kAnswerWait = std::chrono::seconds(20);
// A request larger than this is no start's; the connection is dropped.
constexpr std::size_t kMaxRequestBytes = 64 * 1024;

struct InstanceFolder {
    std::string path;     // without a trailing '/'; empty when there is none
    bool shared = false;  // a folder that other machines may see as well
};

// True for a folder that is this user's and that nobody else may enter.
bool IsPrivateFolder(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

// Makes the folder with mode 0700 where it is missing; one of this user's that others may
// enter is closed to them. True when it is private afterwards.
bool MakePrivateFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return false;
    if ((st.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0) return false;
    return IsPrivateFolder(path);
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

InstanceFolder FindInstanceFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        const std::string dir = WithoutTrailingSlash(runtime);
        if (IsPrivateFolder(dir)) return {dir, false};
    }
    std::string cache;
    const char* xdgCache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    if (xdgCache != nullptr && xdgCache[0] == '/') {
        cache = WithoutTrailingSlash(xdgCache);
    } else if (home != nullptr && home[0] == '/') {
        cache = WithoutTrailingSlash(home) + "/.cache";
    } else {
        return {};
    }
    mkdir(cache.c_str(), 0700);  // ~/.cache may not exist yet
    const std::string dir = cache + "/vexo";
    if (!MakePrivateFolder(dir)) return {};
    return {dir, true};
}

// Path of the lock and the socket without the lock's ".lock".
std::string InstanceBase(const InstanceFolder& folder, const std::string& programName) {
    std::string base = folder.path + "/" + programName + "-" + std::to_string(getuid());
    if (folder.shared) {
        char host[HOST_NAME_MAX + 1] = {};
        if (gethostname(host, sizeof host - 1) == 0 && host[0] != '\0') {
            for (char* c = host; *c != '\0'; ++c)
                if (*c == '/') *c = '_';
            base += std::string("-") + host;
        }
    }
    return base;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

std::string EncodeRequest(const std::vector<std::string>& request) {
    std::string bytes;
    for (const std::string& item : request) {
        bytes += 'i';
        bytes += item;
        bytes += '\0';
    }
    bytes += '\0';
    return bytes;
}

// Splits a request received so far; false while it is not complete.
bool DecodeRequest(const std::string& bytes, std::vector<std::string>& request) {
    request.clear();
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t end = bytes.find('\0', pos);
        if (end == std::string::npos) return false;
        if (end == pos) return true;  // the closing zero byte
        request.push_back(bytes.substr(pos + 1, end - pos - 1));
        pos = end + 1;
    }
    return false;
}

bool SendAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            if (poll(&p, 1, 1000) <= 0) return false;
            continue;
        }
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// --- The later start ------------------------------------------------------------------

enum class Exchange { Answered, Lost, TimedOut };

// Sends the request over a connected socket and reads the answer until `deadline`. Lost when
// the instance closed the connection without an answer (it was ending).
Exchange SendRequest(int fd, const std::vector<std::string>& request, std::chrono::steady_clock::time_point deadline,
                     std::string& answer) {
    if (!SendAll(fd, EncodeRequest(request))) return Exchange::Lost;
    std::string bytes;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return Exchange::TimedOut;
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return Exchange::TimedOut;
        char chunk[4096];
        const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Exchange::Lost;
        bytes.append(chunk, static_cast<std::size_t>(n));
        const std::size_t end = bytes.find('\0');
        if (end != std::string::npos) {
            answer = bytes.substr(0, end);
            return Exchange::Answered;
        }
        if (bytes.size() > kMaxRequestBytes) return Exchange::Lost;
    }
}

// Connects to the instance's socket; -1 while nobody listens there.
int ConnectTo(const std::string& socketPath) {
    sockaddr_un address;
    if (!FillAddress(socketPath, address)) return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// --- The instance ---------------------------------------------------------------------

struct Instance {
    int lockFd = -1;
    pid_t owner = -1;  // the process that took it; a child forked from it is no instance
    int listenFd = -1;
    std::string socketPath;
    QSocketNotifier* listening = nullptr;
    InstanceRequestHandler handler;
};
Instance g_instance;

void Drop(int fd, QSocketNotifier* notifier) {
    notifier->setEnabled(false);
    notifier->deleteLater();
    close(fd);
}

// Reads what a later start sent; once its request is whole, answers it and closes.
void ReadPeer(int fd, QSocketNotifier* notifier, std::string& bytes) {
    char chunk[4096];
    for (;;) {
        const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n <= 0) {
            Drop(fd, notifier);
            return;
        }
        bytes.append(chunk, static_cast<std::size_t>(n));
        if (bytes.size() > kMaxRequestBytes) {
            Drop(fd, notifier);
            return;
        }
    }
    std::vector<std::string> request;
    if (!DecodeRequest(bytes, request)) return;
    notifier->setEnabled(false);
    const std::string answer = g_instance.handler ? g_instance.handler(request) : std::string();
    SendAll(fd, answer + '\0');
    Drop(fd, notifier);
}

// Takes every waiting connection. Only this user's processes can reach the private folder;
// a peer of another user id is turned away all the same.
void AcceptPeers() {
    for (;;) {
        const int fd = accept4(g_instance.listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;
        }
        ucred peer{};
        socklen_t size = sizeof peer;
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != getuid()) {
            close(fd);
            continue;
        }
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
        auto bytes = std::make_shared<std::string>();
        QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                         [fd, notifier, bytes] { ReadPeer(fd, notifier, *bytes); });
    }
}

// With the lock held: replaces whatever socket an ended instance left and listens.
bool Listen(const std::string& socketPath) {
    sockaddr_un address;
    if (!FillAddress(socketPath, address)) return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    unlink(socketPath.c_str());
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 64) != 0) {
        close(fd);
        return false;
    }
    g_instance.listenFd = fd;
    g_instance.socketPath = socketPath;
    g_instance.listening = new QSocketNotifier(fd, QSocketNotifier::Read);
    QObject::connect(g_instance.listening, &QSocketNotifier::activated, g_instance.listening, [] { AcceptPeers(); });
    return true;
}

}  // namespace

std::string InstanceDirectory() { return FindInstanceFolder().path; }

InstanceClaim ClaimInstance(const std::string& programName, const std::vector<std::string>& request,
                            InstanceRequestHandler handler, std::string& answer) {
    answer.clear();
    if (g_instance.lockFd >= 0 && g_instance.owner == getpid()) return InstanceClaim::First;
    const InstanceFolder folder = FindInstanceFolder();
    if (folder.path.empty()) return InstanceClaim::Unguarded;
    const std::string base = InstanceBase(folder, programName);
    sockaddr_un probe;
    if (!FillAddress(base, probe)) return InstanceClaim::Unguarded;
    const std::string lockPath = base + ".lock";
    const int lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (lockFd < 0) return InstanceClaim::Unguarded;

    const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
    for (;;) {
        if (flock(lockFd, LOCK_EX | LOCK_NB) == 0) {
            if (!Listen(base)) {
                close(lockFd);
                return InstanceClaim::Unguarded;
            }
            g_instance.lockFd = lockFd;
            g_instance.owner = getpid();
            g_instance.handler = std::move(handler);
            return InstanceClaim::First;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            close(lockFd);
            return InstanceClaim::Unguarded;
        }
        // The holder may not listen yet; it may also be ending, and then the lock comes free.
        const int fd = ConnectTo(base);
        if (fd >= 0) {
            const Exchange result = SendRequest(fd, request, deadline, answer);
            close(fd);
            if (result == Exchange::Answered) {
                close(lockFd);
                return answer.empty() ? InstanceClaim::HandedOver : InstanceClaim::Refused;
            }
            answer.clear();
            if (result == Exchange::TimedOut) break;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    close(lockFd);
    return InstanceClaim::NoAnswer;
}

void ReleaseInstance() {
    if (g_instance.listening != nullptr) {
        delete g_instance.listening;
        g_instance.listening = nullptr;
    }
    if (g_instance.listenFd >= 0) {
        close(g_instance.listenFd);
        unlink(g_instance.socketPath.c_str());
    }
    if (g_instance.lockFd >= 0) close(g_instance.lockFd);
    g_instance = Instance{};
}

void ActivateWindowOrPopup(HWND hwnd) {
    if (!IsWindow(hwnd)) return;
    HWND target = GetLastActivePopup(hwnd);
    if (target == nullptr || !IsWindowVisible(target)) target = hwnd;
    if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
    if (QWidget* w = WidgetOf(target)) {
        w->raise();
        w->activateWindow();
    }
    SetForegroundWindow(target);
}
