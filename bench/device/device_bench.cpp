// Exchanges with the paced emulator (quib-emu, a separate process, 19200 baud 8N2) through
// the device link, each against the line time of its bytes. Counters:
//   line_ratio  time of one exchange / line time of its bytes (goal: at most 1.15)
//   cpu_share   CPU time of this process / wall time while it ran (well under 1)

#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "config/settings.h"
#include "device/device_link.h"
#include "tools/quib-emu/emu_core.h"

namespace {

pid_t g_emu = -1;
std::string g_dir;

std::int64_t Ns(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Starts quib-emu with a link in a scratch directory and opens it as COM1.
bool StartEmulator() {
    char tmpl[] = "/tmp/vexo-bench-XXXXXX";
    g_dir = mkdtemp(tmpl);
    const std::string link = g_dir + "/quib";
    g_emu = fork();
    if (g_emu == 0) {
        freopen("/dev/null", "w", stdout);
        execl(QUIB_EMU_PATH, "quib-emu", "--link", link.c_str(), "--analog", "100,200", nullptr);
        _exit(127);
    }
    for (int i = 0; i < 200 && access(link.c_str(), F_OK) != 0; ++i) usleep(5000);
    g_settingsPath = g_dir + "/VEXO.INI";
    std::ofstream(g_settingsPath) << "[Ports]\nCOM1=" << link << "\n";
    return OpenSerialPort(0, ReadPortSetup(0)) == 0 && g_link.newProtocol == 1;
}

void StopEmulator() {
    CloseSerialPort();
    if (g_emu > 0) {
        kill(g_emu, SIGTERM);
        waitpid(g_emu, nullptr, 0);
    }
    std::filesystem::remove_all(g_dir);
}

template <class F>
void RunExchange(benchmark::State& state, int bytes, F exchange) {
    SetMeasurement(false, false);
    const std::int64_t wall0 = Ns(CLOCK_MONOTONIC);
    const std::int64_t cpu0 = Ns(CLOCK_PROCESS_CPUTIME_ID);
    int bad = 0;
    for (auto _ : state) bad += exchange() ? 0 : 1;
    const double wall = static_cast<double>(Ns(CLOCK_MONOTONIC) - wall0);
    const double cpu = static_cast<double>(Ns(CLOCK_PROCESS_CPUTIME_ID) - cpu0);
    const double perExchange = wall / static_cast<double>(state.iterations());
    state.counters["line_ratio"] = perExchange / (static_cast<double>(bytes) * kEmuByteNs);
    state.counters["cpu_share"] = cpu / wall;
    state.counters["bad_replies"] = bad;
}

void BM_ReadInputs(benchmark::State& state) {
    RunExchange(state, 2, [] { return ReadInputs() >= 0; });
}

void BM_ReadAnalogPair8(benchmark::State& state) {
    RunExchange(state, 4, [] {
        int a = 0, b = 0;
        ReadAnalogPair(a, b);
        return a == 100 && b == 200;
    });
}

// One round of the I/O panel: analog pair, inputs, outputs.
void BM_PanelExchange(benchmark::State& state) {
    RunExchange(state, 8, [] {
        int a = 0, b = 0;
        ReadAnalogPair(a, b);
        const int in = ReadInputs();
        WriteOutputs(0x55);
        return a == 100 && b == 200 && in >= 0;
    });
}

BENCHMARK(BM_ReadInputs)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_ReadAnalogPair8)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_PanelExchange)->UseRealTime()->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!StartEmulator()) {
        std::fprintf(stderr, "quib-emu could not be opened as COM1\n");
        StopEmulator();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopEmulator();
    return 0;
}
