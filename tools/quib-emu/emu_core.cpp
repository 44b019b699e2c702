#include "tools/quib-emu/emu_core.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <termios.h>
#include <time.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

// Command bytes, as the interface's firmware knows them.
enum : int {
    kProbe = 1,
    kNewOutputs = 16,
    kNewInputs = 32,
    kNewFront8 = 48,  // 48 A, 49 B
    kNewRear8 = 50,   // 50 A, 51 B
    kNewFront10 = 56, // 56 A, 57 B: high byte, then the probe byte gives the low byte
    kNewRear10 = 58,  // 58 A, 59 B
    kNewAnalogOutA = 64,
    kNewAnalogOutB = 65,
    kOldOutputs = 81,
    kOldAnalogStart = 176,
    kOldAnalogNext = 210,
    kOldInputs = 211,
};

int Clamp10(int v) { return std::clamp(v, 0, 1023); }
std::uint8_t Eight(int v10) { return static_cast<std::uint8_t>(Clamp10(v10) >> 2); }

void ReplyProbe(const EmuDevice& d, std::vector<EmuReply>& replies) {
    if (d.probeReply >= 0 && d.probeReply <= 255) replies.push_back({static_cast<std::uint8_t>(d.probeReply), 0});
}

// Old set: 81 takes a data byte; 176 starts a measurement, each 210 returns A and B in turn.
void OldCommand(EmuDevice& d, std::uint8_t byte, std::vector<EmuReply>& replies) {
    switch (byte) {
    case kProbe: ReplyProbe(d, replies); break;
    case kOldOutputs: d.awaiting = kOldOutputs; break;
    case kOldInputs: replies.push_back({d.inputs, 0}); break;
    case kOldAnalogStart: d.oldChannel = 0; break;
    case kOldAnalogNext:
        replies.push_back({Eight(d.analogFront[d.oldChannel]), kEmuOldConversionNs});
        d.oldChannel ^= 1;
        break;
    default: break;  // unknown bytes are ignored
    }
}

// New set: 16, 64, 65 take a data byte; a 10-bit request leaves its low byte for the next 1.
void NewCommand(EmuDevice& d, std::uint8_t byte, std::vector<EmuReply>& replies) {
    if (byte == kProbe && d.lowByte >= 0) {
        replies.push_back({static_cast<std::uint8_t>(d.lowByte), 0});
        d.lowByte = -1;
        return;
    }
    d.lowByte = -1;
    switch (byte) {
    case kProbe: ReplyProbe(d, replies); break;
    case kNewOutputs:
    case kNewAnalogOutA:
    case kNewAnalogOutB: d.awaiting = byte; break;
    case kNewInputs: replies.push_back({d.inputs, 0}); break;
    case kNewFront8:
    case kNewFront8 + 1: replies.push_back({Eight(d.analogFront[byte - kNewFront8]), 0}); break;
    case kNewRear8:
    case kNewRear8 + 1: replies.push_back({Eight(d.analogRear[byte - kNewRear8]), 0}); break;
    case kNewFront10:
    case kNewFront10 + 1:
    case kNewRear10:
    case kNewRear10 + 1: {
        const bool rear = byte >= kNewRear10;
        const int v = Clamp10(rear ? d.analogRear[byte - kNewRear10] : d.analogFront[byte - kNewFront10]);
        replies.push_back({static_cast<std::uint8_t>(v >> 8), 0});
        d.lowByte = v & 0xFF;
        break;
    }
    default: break;
    }
}

std::int64_t NowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// How long before a reply is due the line stops sleeping.
constexpr std::int64_t kSpinNs = 80000;

struct TimedByte {
    std::int64_t at = 0;  // when the reply has gone out completely and is written to the host
    std::uint8_t byte = 0;
};

}  // namespace

bool EmuReceive(EmuDevice& d, std::uint8_t byte, std::vector<EmuReply>& replies) {
    if (d.awaiting != 0) {
        const int command = d.awaiting;
        d.awaiting = 0;
        if (command == kNewOutputs || command == kOldOutputs) d.outputs = byte;
        if (command == kNewAnalogOutA) d.analogOut[0] = byte;
        if (command == kNewAnalogOutB) d.analogOut[1] = byte;
        return true;
    }
    if (d.oldSet) {
        OldCommand(d, byte, replies);
    } else {
        NewCommand(d, byte, replies);
    }
    return false;
}

int RunEmuLine(EmuLine& line, const std::atomic<bool>& stop) {
    // Sleeps end within microseconds of their time, not the default 50 us late.
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    const std::int64_t byteNs = line.pace ? kEmuByteNs : 0;
    std::deque<TimedByte> outbound;  // replies on the line towards the host, by due time
    std::int64_t rxFree = 0;         // the host's line is busy until then
    std::int64_t txFree = 0;         // the reply line is busy until then
    std::vector<EmuReply> replies;

    // A byte read now has come in completely one byte time after the line was free. What
    // it causes is worked out at once (the interpreter takes no time), and each reply is
    // due one byte time after it starts, which is when its last stop bit has gone out.
    // So the loop sleeps only until the next reply is due, or until the host sends.
    // Called with the mutex held.
    auto receive = [&](std::uint8_t byte, std::int64_t now) {
        rxFree = std::max(now, rxFree) + byteNs;
        replies.clear();
        line.received.push_back(byte);
        if (EmuReceive(line.device, byte, replies) && line.onOutputs) line.onOutputs(line.device);
        for (const EmuReply& reply : replies) {
            EmuFault fault;
            if (!line.faults.empty()) {
                fault = line.faults.front();
                line.faults.pop_front();
            }
            if (fault.drop) continue;
            const std::int64_t start = std::max(rxFree + reply.afterNs + fault.delayNs, txFree);
            txFree = start + byteNs;
            outbound.push_back({txFree, reply.byte});
        }
    };

    while (!stop.load()) {
        std::int64_t now = NowNs();
        // A wake-up from a timer comes some tens of microseconds late; the last stretch
        // before a reply is due is waited out awake, so the reply is on time as on a line.
        if (!outbound.empty() && outbound.front().at > now && outbound.front().at - now < kSpinNs) {
            while ((now = NowNs()) < outbound.front().at) {
            }
        }
        while (!outbound.empty() && outbound.front().at <= now) {
            const std::uint8_t byte = outbound.front().byte;
            const ssize_t n = write(line.masterFd, &byte, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) break;  // the host's queue is full: try again soon
            if (n < 0) return -1;
            outbound.pop_front();
        }

        std::int64_t next = now + 50000000;  // look at `stop` at least every 50 ms
        if (!outbound.empty()) {
            // A reply the host's full queue refused is tried again after 0.1 ms.
            const std::int64_t due = outbound.front().at;
            next = std::min(next, due > now ? due - kSpinNs : now + 100000);
        }
        pollfd p{line.masterFd, POLLIN, 0};
        const std::int64_t wait = std::max<std::int64_t>(next - now, 0);
        timespec ts{static_cast<time_t>(wait / 1000000000), static_cast<long>(wait % 1000000000)};
        const int r = ppoll(&p, 1, &ts, nullptr);
        if (r < 0 && errno != EINTR) return -1;
        if (r <= 0) continue;
        if (p.revents & POLLIN) {
            // Read and recorded under the lock: whoever holds it sees every byte taken from
            // the line in `received`, and what the line still holds as unread there.
            std::unique_lock<std::mutex> lock(line.mutex);
            std::uint8_t buf[256];
            const ssize_t n = read(line.masterFd, buf, sizeof buf);
            if (n < 0 && errno != EAGAIN && errno != EINTR && errno != EIO) return -1;
            now = NowNs();
            for (ssize_t i = 0; i < n; ++i) receive(buf[i], now);
            if (n > 0) continue;
        }
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
            // With the slave side held open this does not happen; without it, wait a little.
            if (p.revents & POLLNVAL) return -1;
            timespec pause{0, 1000000};
            nanosleep(&pause, nullptr);
        }
    }
    return 0;
}

bool CreateEmuPty(EmuPty& pty, const std::string& linkPath, std::string& error) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        error = std::string("Pseudo-Terminal nicht verfügbar: ") + std::strerror(errno);
        if (master >= 0) close(master);
        return false;
    }
    char name[128] = {};
    if (ptsname_r(master, name, sizeof name) != 0) {
        error = std::string("Pseudo-Terminal ohne Namen: ") + std::strerror(errno);
        close(master);
        return false;
    }
    const int slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        error = std::string("Pseudo-Terminal nicht zu öffnen: ") + std::strerror(errno);
        close(master);
        return false;
    }
    termios tio{};
    if (tcgetattr(slave, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(slave, TCSANOW, &tio);
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    if (!linkPath.empty()) {
        // Only an older link is replaced; a file or directory of that name is left alone.
        struct stat st{};
        if (lstat(linkPath.c_str(), &st) == 0) {
            if (!S_ISLNK(st.st_mode)) {
                error = "Verweis " + linkPath + " nicht anzulegen: dort liegt schon eine Datei, die kein Verweis ist";
                close(slave);
                close(master);
                return false;
            }
            unlink(linkPath.c_str());
        }
        if (symlink(name, linkPath.c_str()) != 0) {
            error = "Verweis " + linkPath + " nicht anzulegen: " + std::strerror(errno);
            close(slave);
            close(master);
            return false;
        }
    }
    pty.masterFd = master;
    pty.slaveHoldFd = slave;
    pty.slavePath = name;
    pty.linkPath = linkPath;
    return true;
}

void CloseEmuPty(EmuPty& pty) {
    if (pty.slaveHoldFd >= 0) close(pty.slaveHoldFd);
    if (pty.masterFd >= 0) close(pty.masterFd);
    // The link is removed only while it still names this pseudo-terminal.
    if (!pty.linkPath.empty()) {
        char target[4096];
        const ssize_t n = readlink(pty.linkPath.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, static_cast<size_t>(n)) == pty.slavePath) unlink(pty.linkPath.c_str());
    }
    pty = EmuPty{};
}
