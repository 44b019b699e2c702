/*
 * Runs the interface emulator on its own thread at the master end of a pty, while the device link
 * reaches the other end through the path that the scratch settings file gives for COM1. Prepare
 * comes before Start, which needs the link path it sets. While the thread runs, it shares `line`
 * with the test, so received bytes are touched only under the mutex.
 */
#include "tests/device/emu_harness.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "config/settings.h"
#include "tests/support/wait.h"

void EmuHarness::Prepare() {
    // A writable array, since mkdtemp fills in the X's in place.
    char tmpl[] = "/tmp/vexo-device-XXXXXX";
    dir = mkdtemp(tmpl);
    ini = dir + "/VEXO.INI";
    link = dir + "/quib";
    g_settingsPath = ini;
    WriteIni("");
}

void EmuHarness::WriteIni(const std::string& vexoLines) {
    std::ofstream out(ini, std::ios::trunc);
    out << "[Vexo]\n" << vexoLines << "[Ports]\nCOM1=" << link << "\n";
}

bool EmuHarness::Start(bool oldSet, bool pace) {
    std::string error;
    if (!CreateEmuPty(pty, link, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    line = std::make_unique<EmuLine>();
    line->masterFd = pty.masterFd;
    line->pace = pace;
    line->device.oldSet = oldSet;
    line->device.probeReply = oldSet ? kEmuOldSetProbe : kEmuNewSetProbe;
    // An earlier Unplug leaves the flag true, which would stop the new thread as well.
    stop.store(false);
    thread = std::thread([this] { RunEmuLine(*line, stop); });
    return true;
}

void EmuHarness::Unplug() {
    // Not joinable if Start failed or Unplug already ran; joining then would throw. The join
    // precedes the close so the thread never uses a closed descriptor.
    if (thread.joinable()) {
        stop.store(true);
        thread.join();
    }
    CloseEmuPty(pty);
}

void EmuHarness::Finish() {
    Unplug();
    if (!dir.empty()) std::filesystem::remove_all(dir);
}

std::vector<std::uint8_t> EmuHarness::Unread() {
    std::vector<std::uint8_t> bytes;
    const int flags = fcntl(pty.masterFd, F_GETFL);
    // Without O_NONBLOCK the last read would wait for more bytes instead of ending the loop.
    fcntl(pty.masterFd, F_SETFL, flags | O_NONBLOCK);
    std::uint8_t buf[256];
    for (ssize_t n; (n = read(pty.masterFd, buf, sizeof buf)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
    fcntl(pty.masterFd, F_SETFL, flags);
    return bytes;
}

std::vector<std::uint8_t> EmuHarness::Take(size_t n) {
    // The emulator reads and records under the lock, so with nothing unread on the line every
    // byte the host has sent so far is in `received`, more than n included.
    WaitUntil(
        [&] {
            std::lock_guard<std::mutex> lock(line->mutex);
            int unread = 0;
            // If the query fails, the count of received bytes alone decides.
            if (ioctl(pty.masterFd, FIONREAD, &unread) != 0) unread = 0;
            return unread == 0 && line->received.size() >= n;
        },
        kEventDeadline, [] { usleep(1000); });
    std::lock_guard<std::mutex> lock(line->mutex);
    std::vector<std::uint8_t> out = line->received;
    line->received.clear();
    return out;
}
