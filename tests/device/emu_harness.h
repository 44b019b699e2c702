#pragma once
// The interface emulator on a thread of the test, behind a real pseudo-terminal that the
// device link opens as COM1 through the "Ports" section of a scratch VEXO.INI.

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/quib-emu/emu_core.h"

struct EmuHarness {
    std::string dir;   // scratch directory
    std::string ini;   // dir/VEXO.INI, also g_settingsPath
    std::string link;  // dir/quib: the link to the pty that COM1 names
    std::unique_ptr<EmuLine> line;
    EmuPty pty;
    std::atomic<bool> stop{false};
    std::thread thread;

    // Makes the scratch directory and points g_settingsPath at its VEXO.INI.
    void Prepare();
    // Writes VEXO.INI: the given lines of section "Vexo", and COM1 mapped to the link.
    void WriteIni(const std::string& vexoLines);
    // Starts an emulator of the given command set (probe reply by default) on a new pty.
    bool Start(bool oldSet, bool pace = true);
    // Stops the emulator and closes both sides of the pty, as an unplugged adapter.
    void Unplug();
    // Unplugs and removes the scratch directory.
    void Finish();

    // Runs f on the emulated device with its lock held.
    template <class F>
    void With(F f) {
        std::lock_guard<std::mutex> lock(line->mutex);
        f(*line);
    }
    // The bytes sent to the stopped emulator that it has not read, taken away: what an
    // interface that was switched off has missed.
    std::vector<std::uint8_t> Unread();
    // The bytes received so far, once at least n have come (or at the deadline), then cleared.
    std::vector<std::uint8_t> Take(size_t n);
};
