#pragma once
// The interface emulator's core: the command interpreter of both command sets, and the
// line that carries its bytes at the pace of 19200 baud 8N2 over a pseudo-terminal.
// Used by quib-emu and by the tests of the serial transport.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// State of the emulated interface.
struct EmuDevice {
    bool oldSet = false;            // speaks the old command set
    int probeReply = 20;            // reply to the probe byte 1; -1: none
    std::uint8_t inputs = 0;        // digital inputs, bit i = input i
    int analogFront[2] = {0, 0};    // analog inputs A, B on the front, 10-bit 0..1023
    int analogRear[2] = {0, 0};     // analog inputs A, B on the rear, 10-bit 0..1023
    std::uint8_t outputs = 0;       // digital outputs as last set
    std::uint8_t analogOut[2] = {0, 0};  // analog outputs A, B as last set
    // Interpreter state.
    int awaiting = 0;   // command whose data byte comes next (16, 81, 64, 65), 0 none
    int lowByte = -1;   // new set, 10-bit: low byte the next byte 1 returns, -1 none
    int oldChannel = 0; // old set: channel the next 210 returns, 0 A, 1 B
};

// The probe replies the emulator gives by default.
constexpr int kEmuNewSetProbe = 20;
constexpr int kEmuOldSetProbe = 205;

// One reply of the interface and how long it works on it before it starts sending.
struct EmuReply {
    std::uint8_t byte = 0;
    std::int64_t afterNs = 0;
};

// The old set's analog converter needs this long after each 210 before it answers; the
// host waits 1 ms after sending 210 before it reads the reply.
constexpr std::int64_t kEmuOldConversionNs = 1000000;

// Takes one received byte; appends the replies it causes. Returns true when an output
// (digital or analog) was set.
bool EmuReceive(EmuDevice& device, std::uint8_t byte, std::vector<EmuReply>& replies);

// What happens to one reply on its way out (tests use it to make replies missing or late).
struct EmuFault {
    bool drop = false;         // the reply is not sent
    std::int64_t delayNs = 0;  // the reply starts this much later
};

// One byte on the line: 11 bit times (start, 8 data, 2 stop) at 19200 baud.
constexpr std::int64_t kEmuByteNs = 11LL * 1000000000LL / 19200;

// The emulated line on the master side of a pseudo-terminal.
struct EmuLine {
    int masterFd = -1;
    bool pace = true;  // false: bytes take no time on the line
    std::mutex mutex;  // guards everything below while RunEmuLine runs
    EmuDevice device;
    std::deque<EmuFault> faults;   // applied to the next replies, one each, in order
    std::vector<std::uint8_t> received;  // every byte received, in order
    // Called (with the mutex held) after an output was set.
    std::function<void(const EmuDevice&)> onOutputs;
};

// Carries bytes until `stop` is set or the pseudo-terminal fails. Returns 0 on stop, -1 on
// failure (the master side was closed).
int RunEmuLine(EmuLine& line, const std::atomic<bool>& stop);

// A pseudo-terminal pair. The emulator keeps the slave side open as well, so that the
// host program can close and reopen its side without the master reading a hang-up; the
// slave is set to raw mode at once, so nothing is echoed before the host configures it.
struct EmuPty {
    int masterFd = -1;
    int slaveHoldFd = -1;
    std::string slavePath;  // /dev/pts/N
    std::string linkPath;   // symbolic link to slavePath, empty when none
};

// Creates the pair and, when linkPath is not empty, a symbolic link to the slave there
// (replacing an older link). Returns false with `error` set on failure.
bool CreateEmuPty(EmuPty& pty, const std::string& linkPath, std::string& error);
// Closes both sides (the host sees a hang-up) and removes the link.
void CloseEmuPty(EmuPty& pty);
