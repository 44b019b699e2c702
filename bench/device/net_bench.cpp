// A ReadInputs exchange with the paced emulator (quib-emu, 19200 baud 8N2) on its
// pseudo-terminal directly, and the same exchange through ser2net on this machine serving
// that pseudo-terminal, with RFC 2217 and raw (ser2net without its character-delay
// batching). Counters:
//   us_per_exchange  wall time of one exchange, microseconds
//   vs_pty           that time / the time on the pseudo-terminal directly (goal: at most 1.2)
// The figures are printed again at the end, side by side.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "config/settings.h"
#include "device/device_link.h"
#include "tests/support/ser2net.h"

namespace {

pid_t g_emu = -1;
std::filesystem::path g_dir;
Ser2net g_rfc2217;
Ser2net g_raw;
double g_ptyUs = 0;  // one exchange on the pseudo-terminal, once measured
double g_figures[3] = {0, 0, 0};

std::int64_t Ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// quib-emu with a link in a scratch directory; ser2net twice on it; COM1 the link itself,
// COM2 the RFC 2217 server, COM3 the raw one.
bool StartServers() {
    char tmpl[] = "/tmp/vexo-net-bench-XXXXXX";
    g_dir = mkdtemp(tmpl);
    const std::string link = (g_dir / "quib").string();
    g_emu = fork();
    if (g_emu == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "r", stdin);
        execl(QUIB_EMU_PATH, "quib-emu", "--link", link.c_str(), "--inputs", "0x5A", nullptr);
        _exit(127);
    }
    for (int i = 0; i < 200 && access(link.c_str(), F_OK) != 0; ++i) usleep(5000);
    std::filesystem::create_directories(g_dir / "rfc2217");
    std::filesystem::create_directories(g_dir / "raw");
    if (!g_rfc2217.Start(g_dir / "rfc2217", link, Ser2net::Mode::Rfc2217, "9600n81")) return false;
    if (!g_raw.Start(g_dir / "raw", link, Ser2net::Mode::Raw, "19200n82")) return false;
    g_settingsPath = (g_dir / "VEXO.INI").string();
    std::ofstream(g_settingsPath) << "[Ports]\nCOM1=" << link << "\nCOM2=" << g_rfc2217.Url() << "\nCOM3=" << g_raw.Url()
                                  << "\n";
    return true;
}

void StopServers() {
    CloseSerialPort();
    g_rfc2217.Stop();
    g_raw.Stop();
    if (g_emu > 0) {
        kill(g_emu, SIGTERM);
        waitpid(g_emu, nullptr, 0);
    }
    std::filesystem::remove_all(g_dir);
}

void BM_ReadInputs(benchmark::State& state) {
    const int port = static_cast<int>(state.range(0));
    CloseSerialPort();
    if (OpenSerialPort(port, ReadPortSetup(port)) != port || g_link.newProtocol != 1) {
        state.SkipWithError("the port does not answer");
        return;
    }
    int bad = 0;
    const std::int64_t t0 = Ns();
    for (auto _ : state) bad += ReadInputs() == 0x5A ? 0 : 1;
    const double us = static_cast<double>(Ns() - t0) / 1000.0 / static_cast<double>(state.iterations());
    if (port == 0) g_ptyUs = us;
    g_figures[port] = us;
    state.counters["us_per_exchange"] = us;
    if (g_ptyUs > 0) state.counters["vs_pty"] = us / g_ptyUs;
    state.counters["bad_replies"] = bad;
    CloseSerialPort();
}

// Ports: 0 the pseudo-terminal, 1 through ser2net with RFC 2217, 2 through ser2net raw.
BENCHMARK(BM_ReadInputs)->ArgName("port")->Arg(0)->Arg(1)->Arg(2)->UseRealTime()->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!StartServers()) {
        std::fprintf(stderr, "quib-emu or ser2net could not be started\n%s", g_rfc2217.Log().c_str());
        StopServers();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopServers();
    if (g_ptyUs > 0) {
        std::printf("ReadInputs: pseudo-terminal %.0f us; through ser2net RFC 2217 %.0f us (%.3fx), raw %.0f us (%.3fx)\n",
                    g_figures[0], g_figures[1], g_figures[1] / g_ptyUs, g_figures[2], g_figures[2] / g_ptyUs);
    }
    return 0;
}
