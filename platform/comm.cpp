#include "platform/comm.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <algorithm>
#include <deque>
#include <memory>

#include "platform/clock.h"
#include "platform/comm_net.h"
#include "platform/comm_test_support.h"

namespace {

// One open port. The receive queue of the port is kept here, with the size given at
// opening: bytes that arrive while it is full are dropped, as a full driver queue drops them.
struct CommPort {
    bool open = false;          // the index is in use
    int fd = -1;                // device, opened non-blocking; -1 for a network port
    std::unique_ptr<NetLink> net;  // the connection of a network port, else null
    WORD inQueue = 1;           // receive queue size, bytes
    WORD outQueue = 1;          // send queue size, bytes (all bytes go ahead of it)
    std::deque<BYTE> received;  // receive queue, oldest first
    UINT errors = 0;            // CE_ bits since the last GetCommError
    bool hungUp = false;        // the device reported a hang-up or an I/O error
};

CommPort g_ports[kCommPortCount];

CommPort* PortOf(int cid) {
    if (cid < 0 || cid >= kCommPortCount || !g_ports[cid].open) return nullptr;
    return &g_ports[cid];
}

// The monotonic clock in nanoseconds: the same clock NowMs reads.
std::int64_t MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Nanoseconds from now until NowMs first reads untilMs (0 when it already does or later,
// judged modulo 2^32 with up to half the range ahead). Under the virtual clock the wait is
// real time for the same number of milliseconds.
std::int64_t NsUntil(DWORD untilMs) {
    const DWORD now = NowMs();
    const DWORD ahead = untilMs - now;
    if (ahead == 0 || ahead > 0x80000000u) return 0;
    if (IsVirtualClock()) return static_cast<std::int64_t>(ahead) * 1000000;
    // NowMs is the monotonic clock in whole milliseconds: the target is a millisecond boundary.
    const std::int64_t nowNs = MonotonicNs();
    const std::int64_t nowMsBoundary = nowNs - nowNs % 1000000;
    const std::int64_t left = nowMsBoundary + static_cast<std::int64_t>(ahead) * 1000000 - nowNs;
    return left > 0 ? left : 0;
}

// After a wait under the virtual clock, the clock is put to where the wait ended.
void CatchUpVirtualClock(DWORD untilMs) {
    if (!IsVirtualClock()) return;
    const DWORD ahead = untilMs - NowMs();
    if (ahead != 0 && ahead <= 0x80000000u) AdvanceVirtualClock(ahead);
}

timespec ToTimespec(std::int64_t ns) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ns / 1000000000);
    ts.tv_nsec = static_cast<long>(ns % 1000000000);
    return ts;
}

void SleepNs(std::int64_t ns) {
    if (ns <= 0) return;
    timespec ts = ToTimespec(ns);
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

void MarkHungUp(CommPort& port) {
    port.hungUp = true;
    port.errors |= CE_IOE;
}

void Enqueue(CommPort& port, const BYTE* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (port.received.size() < port.inQueue) {
            port.received.push_back(bytes[i]);
        } else {
            port.errors |= CE_RXOVER;
        }
    }
}

// A network port whose connection has failed counts as hung up.
bool NetFailed(CommPort& port) {
    if (port.net == nullptr || port.hungUp) return port.hungUp;
    if (NetLinkState(*port.net) == CommLinkState::Failed) MarkHungUp(port);
    return port.hungUp;
}

// Moves what the device holds into the receive queue; bytes beyond its size are dropped.
void DrainDevice(CommPort& port) {
    if (port.net != nullptr) {
        telnet::Bytes data;
        if (!ReadNetLink(*port.net, data)) MarkHungUp(port);
        Enqueue(port, data.data(), data.size());
        return;
    }
    BYTE buf[256];
    for (;;) {
        const ssize_t n = read(port.fd, buf, sizeof buf);
        if (n > 0) {
            Enqueue(port, buf, static_cast<std::size_t>(n));
            if (n < static_cast<ssize_t>(sizeof buf)) return;
            continue;
        }
        if (n == 0) {
            // A terminal read of 0 with nothing to read happens when the other end is gone.
            pollfd p{port.fd, POLLIN, 0};
            if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR))) MarkHungUp(port);
            return;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) MarkHungUp(port);
        return;
    }
}

// Waits up to ns nanoseconds until the device can take a byte; true when it can. A hang-up
// or an error reported meanwhile marks the port.
bool WaitWritable(CommPort& port, std::int64_t ns) {
    for (;;) {
        pollfd p{port.fd, POLLOUT, 0};
        timespec ts = ToTimespec(ns > 0 ? ns : 0);
        const int r = ppoll(&p, 1, &ts, nullptr);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
            MarkHungUp(port);
            return false;
        }
        return (p.revents & POLLOUT) != 0;
    }
}

// TRUE when nothing handed to the port is still waiting to leave it.
bool TransmitIdle(CommPort& port) {
    int pending = 0;
    if (ioctl(port.fd, TIOCOUTQ, &pending) == 0 && pending > 0) return false;
#ifdef TIOCSERGETLSR
    // A UART also holds the byte in its shift register; drivers without the query are
    // judged by their queue alone.
    unsigned int lsr = 0;
    if (ioctl(port.fd, TIOCSERGETLSR, &lsr) == 0 && !(lsr & TIOCSER_TEMT)) return false;
#endif
    return true;
}

speed_t BaudCode(int baud) {
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    }
    return B19200;
}

int OpenNetworkPort(int index, std::unique_ptr<NetLink> link, WORD inQueue, WORD outQueue) {
    CommPort& port = g_ports[index];
    port = CommPort{};
    port.open = true;
    port.net = std::move(link);
    port.inQueue = inQueue > 0 ? inQueue : 1;
    port.outQueue = outQueue > 0 ? outQueue : 1;
    return index;
}

}  // namespace

int OpenComm(int index, const std::string& devicePath, WORD inQueue, WORD outQueue) {
    if (index < 0 || index >= kCommPortCount || devicePath.empty()) return IE_BADID;
    if (g_ports[index].open) return IE_OPEN;
    if (IsCommNetworkPath(devicePath)) {
        CommAddress address;
        if (!ParseCommAddress(devicePath, address)) return IE_BADADDRESS;
        return OpenNetworkPort(index, StartNetLink(address, CommLineSettings{}), inQueue, outQueue);
    }

    const int fd = open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EBUSY) return IE_OPEN;
        if (errno == EACCES || errno == EPERM) return IE_ACCESS;
        return IE_NOPEN;
    }
    termios tio{};
    if (!isatty(fd) || tcgetattr(fd, &tio) != 0) {
        close(fd);
        return IE_HARDWARE;
    }
    // One program at a time on a port: a second opening, here or elsewhere, is refused.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return IE_OPEN;
    }
    ioctl(fd, TIOCEXCL);  // refused by some devices; the lock above still holds

    // USB adapters hold received bytes for their latency timer unless asked not to.
    serial_struct ss{};
    if (ioctl(fd, TIOCGSERIAL, &ss) == 0) {
        ss.flags |= ASYNC_LOW_LATENCY;
        ioctl(fd, TIOCSSERIAL, &ss);
    }

    CommPort& port = g_ports[index];
    port = CommPort{};
    port.open = true;
    port.fd = fd;
    port.inQueue = inQueue > 0 ? inQueue : 1;
    port.outQueue = outQueue > 0 ? outQueue : 1;
    return index;
}

int CloseComm(int cid) {
    CommPort* port = PortOf(cid);
    if (port == nullptr) return -1;
    if (port->net != nullptr) {
        CloseNetLink(*port->net);
        *port = CommPort{};
        return 0;
    }
    ioctl(port->fd, TIOCNXCL);  // the device may stay open elsewhere (an emulator's pty)
    flock(port->fd, LOCK_UN);
    close(port->fd);
    *port = CommPort{};
    return 0;
}

int SetCommState(int cid, const CommLineSettings& settings) {
    CommPort* port = PortOf(cid);
    if (port == nullptr) return -1;
    if (port->net != nullptr) {
        // The server confirms the settings (or refuses them) while the connection is made.
        SetNetLinkLine(*port->net, settings);
        return NetFailed(*port) ? -1 : 0;
    }
    termios tio{};
    if (tcgetattr(port->fd, &tio) != 0) return -1;
    cfmakeraw(&tio);  // binary: no line editing, no translation, no echo, no signals
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | ISTRIP);
    tio.c_iflag |= IGNBRK;
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL);
    switch (settings.dataBits) {
    case 5: tio.c_cflag |= CS5; break;
    case 6: tio.c_cflag |= CS6; break;
    case 7: tio.c_cflag |= CS7; break;
    default: tio.c_cflag |= CS8; break;
    }
    if (settings.parity == 1) tio.c_cflag |= PARENB | PARODD;
    if (settings.parity == 2) tio.c_cflag |= PARENB;
    if (settings.stopBits == 2) tio.c_cflag |= CSTOPB;
    tio.c_cflag |= CREAD | CLOCAL;  // modem status lines do not gate the line
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, BaudCode(settings.baudRate));
    cfsetospeed(&tio, BaudCode(settings.baudRate));
    const int result = tcsetattr(port->fd, TCSANOW, &tio) == 0 ? 0 : -1;

    // Modem lines: a pseudo-terminal has none and refuses; that is ignored.
    int lines = 0;
    if (settings.rtsOn == 0) lines |= TIOCM_RTS;
    if (settings.dtrOn == 0) lines |= TIOCM_DTR;
    if (lines != 0) ioctl(port->fd, TIOCMBIC, &lines);
    int raise = 0;
    if (settings.rtsOn != 0) raise |= TIOCM_RTS;
    if (settings.dtrOn != 0) raise |= TIOCM_DTR;
    if (raise != 0) ioctl(port->fd, TIOCMBIS, &raise);
    return result;
}

BOOL TransmitCommChar(int cid, BYTE value) {
    CommPort* port = PortOf(cid);
    if (port == nullptr) return FALSE;
    if (port->net != nullptr) {
        const int handed = WriteNetLink(*port->net, value);
        if (handed > 0) return TRUE;
        if (handed < 0) MarkHungUp(*port);
        if (NetLinkState(*port->net) == CommLinkState::Ready) port->errors |= CE_TXFULL;
        return FALSE;
    }
    if (!TransmitIdle(*port)) return FALSE;
    for (;;) {
        const ssize_t n = write(port->fd, &value, 1);
        if (n == 1) return TRUE;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) MarkHungUp(*port);
        port->errors |= CE_TXFULL;
        return FALSE;
    }
}

namespace {
// A wait on a port that is not open sleeps to its end, so a caller's loop does not spin.
BOOL SleepUntil(DWORD untilMs) {
    SleepNs(NsUntil(untilMs));
    CatchUpVirtualClock(untilMs);
    return FALSE;
}
}  // namespace

namespace {
// A network port: the wait ends when the connection is up and the socket has taken every
// byte handed over before. A byte on its way to the server's line is not waited for; the
// server paces it.
BOOL WaitNetTransmitReady(CommPort& port, DWORD untilMs) {
    if (!NetFailed(port) && WaitNetLink(*port.net, NsUntil(untilMs), NetWant::Writable)) return TRUE;
    if (NetFailed(port)) SleepNs(NsUntil(untilMs));
    CatchUpVirtualClock(untilMs);
    return FALSE;
}
}  // namespace

BOOL WaitTransmitReady(int cid, DWORD untilMs) {
    CommPort* port = PortOf(cid);
    if (port == nullptr) return SleepUntil(untilMs);
    if (port->net != nullptr) return WaitNetTransmitReady(*port, untilMs);
    // The driver tells no event for "the last byte left"; its queue is looked at in steps
    // of a fraction of a byte time (0.57 ms at 19200 baud). A device that takes nothing
    // (its buffer full: a pseudo-terminal nobody reads, where the queue always looks empty)
    // is waited for with poll until it can take a byte again.
    constexpr std::int64_t kStepNs = 100000;
    const std::int64_t deadline = MonotonicNs() + NsUntil(untilMs);
    for (;;) {
        const std::int64_t left = deadline - MonotonicNs();
        if (port->hungUp) {
            SleepNs(left);
            break;
        }
        const bool writable = WaitWritable(*port, 0);
        if (writable && TransmitIdle(*port)) return TRUE;
        if (left <= 0) break;
        if (!writable) WaitWritable(*port, left);
        else SleepNs(std::min(left, kStepNs));
    }
    CatchUpVirtualClock(untilMs);
    return !port->hungUp && WaitWritable(*port, 0) && TransmitIdle(*port);
}

int ReadComm(int cid, BYTE* buf, int size) {
    CommPort* port = PortOf(cid);
    if (port == nullptr) return -1;
    DrainDevice(*port);
    int count = 0;
    while (count < size && !port->received.empty()) {
        buf[count++] = port->received.front();
        port->received.pop_front();
    }
    if (count == 0 && port->hungUp) return -1;
    return count;
}

BOOL WaitCommReadable(int cid, DWORD untilMs) {
    CommPort* port = PortOf(cid);
    if (port == nullptr) return SleepUntil(untilMs);
    if (!port->received.empty()) return TRUE;
    if (port->net != nullptr) {
        if (!NetFailed(*port) && WaitNetLink(*port->net, NsUntil(untilMs), NetWant::Readable)) return TRUE;
        if (NetFailed(*port)) SleepNs(NsUntil(untilMs));
        CatchUpVirtualClock(untilMs);
        return FALSE;
    }
    const std::int64_t deadline = MonotonicNs() + NsUntil(untilMs);
    for (;;) {
        const std::int64_t left = deadline - MonotonicNs();
        if (left <= 0) break;
        if (port->hungUp) {
            // The device is gone: nothing will arrive, so the wait is a plain sleep.
            SleepNs(left);
            break;
        }
        pollfd p{port->fd, POLLIN, 0};
        timespec ts = ToTimespec(left);
        const int r = ppoll(&p, 1, &ts, nullptr);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        if (p.revents & POLLIN) return TRUE;
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) MarkHungUp(*port);
    }
    CatchUpVirtualClock(untilMs);
    return FALSE;
}

int FlushComm(int cid, int queue) {
    CommPort* port = PortOf(cid);
    if (port == nullptr) return -1;
    if (queue == kFlushReceive) {
        if (port->net != nullptr) {
            // What has come in is dropped; nothing is asked of the server, so a reply still on
            // its way is kept.
            DrainDevice(*port);
            port->received.clear();
            return 0;
        }
        port->received.clear();
        tcflush(port->fd, TCIFLUSH);
        return 0;
    }
    // Every byte goes ahead of the send queue, so the queue itself is always empty. The
    // kernel's output flush is not used for it: it would throw away the byte handed over
    // last, and on a pseudo-terminal even bytes the other side has not read yet.
    return 0;
}

UINT GetCommError(int cid) {
    CommPort* port = PortOf(cid);
    if (port == nullptr) return 0;
    const UINT errors = port->errors;
    port->errors = 0;
    return errors;
}

BOOL IsCommOpen(int cid) { return PortOf(cid) != nullptr; }

BOOL IsCommFailed(int cid) {
    CommPort* port = PortOf(cid);
    if (port == nullptr) return FALSE;
    if (port->net == nullptr && !port->hungUp) {
        // A device that hung up while nothing was read or written tells a poll at once.
        pollfd p{port->fd, 0, 0};
        if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) MarkHungUp(*port);
    }
    return NetFailed(*port) ? TRUE : FALSE;
}

CommLinkState GetCommLinkState(int cid) {
    CommPort* port = PortOf(cid);
    if (port == nullptr) return CommLinkState::Failed;
    if (port->net != nullptr) AdvanceNetLink(*port->net);
    if (NetFailed(*port)) return CommLinkState::Failed;
    return port->net != nullptr ? NetLinkState(*port->net) : CommLinkState::Ready;
}

CommLinkState WaitCommLink(int cid, DWORD waitMs) {
    CommPort* port = PortOf(cid);
    if (port != nullptr && port->net != nullptr && !NetFailed(*port)) {
        WaitNetLink(*port->net, static_cast<std::int64_t>(waitMs) * 1000000, NetWant::Settled);
    }
    return GetCommLinkState(cid);
}

CommFaultInfo GetCommFault(int cid) {
    CommPort* port = PortOf(cid);
    CommFaultInfo info;
    if (port == nullptr || !NetFailed(*port)) return info;
    if (port->net != nullptr && port->net->fault.fault != CommFault::None) return port->net->fault;
    info.fault = port->net != nullptr ? CommFault::ServerClosed : CommFault::HungUp;
    return info;
}

int OpenCommOnSocket(int index, int fd, CommProtocol protocol, WORD inQueue, WORD outQueue) {
    if (index < 0 || index >= kCommPortCount || fd < 0) return IE_BADID;
    if (g_ports[index].open) return IE_OPEN;
    return OpenNetworkPort(index, AdoptNetLink(fd, protocol, CommLineSettings{}), inQueue, outQueue);
}
