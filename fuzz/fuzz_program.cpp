// Arbitrary bytes as a program file: loaded with LoadProgram and run for a bounded number of
// steps on the virtual clock and the simulation.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "device/device_link.h"
#include "files/program_info.h"
#include "files/program_file.h"
#include "lang/write_output.h"
#include "lang/interpreter.h"
#include "platform/clock.h"
#include "platform/hooks.h"

namespace {

// Steps and virtual milliseconds one input may use; past the time Escape counts as held.
constexpr int kMaxSteps = 4000;
constexpr DWORD kMaxVirtualMs = 20000;

// Stands in for the run's window: the key table lives in memory, and texts are read or counted,
// not shown.
struct FuzzDialog final : RunDialogLink {
    BYTE keys[256] = {};
    int entries = 0;
    void SetItemText(int, const char* text) override { (void)std::strlen(text); }
    void SetItemInt(int, int) override {}
    bool HasResultList() override { return true; }
    void ClearResults() override { entries = 0; }
    int ResultWidth() override { return 97; }
    // Entry i is the width of the first i + 1 characters at 7 each: 13 characters measure 91, 14
    // measure 98 and so exceed ResultWidth.
    std::vector<int> PrefixWidths(std::string_view text) override {
        std::vector<int> widths;
        for (std::size_t n = 1; n <= text.size(); ++n) widths.push_back(static_cast<int>(n) * 7);
        return widths;
    }
    void AddResultEntry(std::string_view text) override {
        if (text.size() > 255) __builtin_trap();  // an output text is at most 255 characters
        ++entries;
    }
    bool StopButtonHeld() override { return false; }
    void ReadKeyboard(BYTE out[256]) override { std::memcpy(out, keys, sizeof keys); }
    void WriteKeyboard(const BYTE in[256]) override { std::memcpy(keys, in, sizeof keys); }
};

struct QuietSink final : RunMessageSink {
    void ShowMessage(const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const int fd = memfd_create("vxt", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0) return 0;
    // Emptied first, since the file is shared by successive inputs: 10 bytes written over 100
    // would otherwise keep 90 old ones.
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;

    // These globals outlive a call, so they are set anew before each load to keep one input from
    // affecting the next.
    ResetProgramInfo();
    ResetProgramState();
    ResetLink();
    SelectSimulation();
    // The input's length also picks the settings: 262 bytes give simulated inputs 6 and format
    // values 0 and 1.
    SetSimulatedInputs(static_cast<int>(size & 0xFF));
    g_writeFormat = WriteFormat{static_cast<int>(size & 1), static_cast<int>((size >> 1) & 1), 0};
    UseVirtualClock(0);
    // The high bit marks a key as down; at exactly 20000 ms Escape still reads as up.
    Hooks().asyncKeyState = [](int vk) -> short {
        return vk == VK_ESCAPE && NowMs() > kMaxVirtualMs ? static_cast<short>(0x8000) : 0;
    };

    VectorListing listing;
    if (LoadProgram(path, listing, nullptr) == 0) return 0;
    FuzzDialog dialog;
    dialog.keys['A'] = 1;
    QuietSink sink;
    BeginRun(&dialog, &listing, &sink);
    int line = 0;
    // Ends when the next line lies outside the program, or after kMaxSteps for a program that
    // loops forever.
    for (int step = 0; step < kMaxSteps && line >= 0 && line < g_run.lineCount; ++step) {
        if (step % 7 == 3) dialog.keys[' '] = 1;
        line = RunStep(line);
        // A depth equal to kRunStackSize is a full stack and allowed; only going beyond it or
        // below zero traps.
        if (g_run.loopDepth < 0 || g_run.loopDepth > kRunStackSize || g_run.ifDepth < 0 ||
            g_run.ifDepth > kRunStackSize)
            __builtin_trap();
    }
    // BeginRun was given pointers to local objects, so the run is ended while they still exist.
    EndRun();
    return 0;
}
