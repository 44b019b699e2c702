// Costs of the gauge's value update and of one I/O panel tick, on the offscreen platform
// with the panel's own 77 x 72 dialog-unit gauges; the time recorder's cost per sample and
// its sample rate on the real message loop, in simulation and over the paced quib-emu (a
// separate process), and what keeping a sample for the export adds. Counters of the
// recorder runs:
//   rate_ratio  samples a second / 1000 (simulation; goal: at least 1)
//   cpu_ratio   CPU share of this process / 0.25 (simulation; goal: under 1)
//   line_ratio  analog-pair reads a second / the line-limited rate of 4 bytes at 19200 baud
//               8N2 (emulator; goal: at least 0.9)
// and of the time recorder stopped after its single sweep: wakeups_per_s (goal: under 25).
//
//   QT_QPA_PLATFORM=offscreen build/bench/instruments/instruments_bench

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/recorder_samples.h"
#include "config/settings.h"
#include "device/device_link.h"
#include "instruments/analog_meter.h"
#include "instruments/io_panel.h"
#include "instruments/recording.h"
#include "instruments/time_recorder.h"
#include "platform/platform.h"
#include "platform/test_support.h"
#include "tools/quib-emu/emu_core.h"

namespace {

HWND OpenPanel() {
    ResetLink();
    SelectSimulation();
    SetFixedAnalog(100, 100);
    HWND dlg = CreateDialog(GetInstance(), "TESTTREE", nullptr, TEST_PROC);
    ShowWindow(dlg, SW_SHOW);
    ProcessPendingMessages();
    return dlg;
}

void ClosePanel(HWND dlg) {
    SendMessage(dlg, WM_CLOSE, 0, 0);
    DestroyWindow(dlg);
    ProcessPendingMessages();
}

// One AM_SETVALUE with a changed value: erase the old needle, draw the new one, update.
void BM_MeterSetValue(benchmark::State& state) {
    HWND dlg = OpenPanel();
    HWND gauge = GetDlgItem(dlg, 1000);
    int v = 0;
    for (auto _ : state) {
        v = (v + 37) % 256;
        SendMessage(gauge, AM_SETVALUE, MeterValue(v), 0);
    }
    ClosePanel(dlg);
}
BENCHMARK(BM_MeterSetValue);

// One timer tick when nothing changed: reads, no drawing, the outputs written again.
void BM_PanelTickUnchanged(benchmark::State& state) {
    HWND dlg = OpenPanel();
    for (auto _ : state) SendMessage(dlg, WM_TIMER, 0, 0);
    ClosePanel(dlg);
}
BENCHMARK(BM_PanelTickUnchanged);

// One tick where both gauges and the indicators change.
void BM_PanelTickChanged(benchmark::State& state) {
    HWND dlg = OpenPanel();
    int n = 0;
    for (auto _ : state) {
        ++n;
        SetFixedAnalog(40 + (n & 1) * 150, 200 - (n & 1) * 150);
        SetSimulatedInputs((n & 1) != 0 ? 0xA5 : 0x5A);
        SendMessage(dlg, WM_TIMER, 0, 0);
    }
    ClosePanel(dlg);
}
BENCHMARK(BM_PanelTickChanged);

// Opens the time recorder running both channels in continuous 10-second sweeps.
HWND OpenTimeRecorder() {
    g_timeRecorder = TimeRecorderSettings{};
    g_timeRecorder.channelB = 1;
    g_timeRecorder.continuous = 1;
    g_timeRecorder.single = 0;
    HWND dlg = CreateDialog(GetInstance(), "YTTREE", nullptr, COUNTING_YT_PROC);
    ShowWindow(dlg, SW_SHOW);
    ProcessPendingMessages();
    SendDlgItemMessage(dlg, IDC_RECORDER_START, BM_CLICK, 0, 0);
    return dlg;
}

// The real message loop in slices of 100 ms; counters as in the header.
void RunRecorder(benchmark::State& state, HWND dlg) {
    g_samples = 0;
    const std::int64_t wall0 = Ns(CLOCK_MONOTONIC);
    const std::int64_t cpu0 = Ns(CLOCK_PROCESS_CPUTIME_ID);
    for (auto _ : state) RunMessagesFor(100);
    const double wall = static_cast<double>(Ns(CLOCK_MONOTONIC) - wall0) / 1e9;
    const double cpu = static_cast<double>(Ns(CLOCK_PROCESS_CPUTIME_ID) - cpu0) / 1e9;
    const double rate = static_cast<double>(g_samples) / wall;
    state.counters["samples_per_s"] = rate;
    state.counters["cpu_share"] = cpu / wall;
    state.counters["rate_ratio"] = rate / 1000.0;
    state.counters["cpu_ratio"] = cpu / wall / 0.25;
    state.counters["line_ratio"] = rate / (1e9 / (4.0 * static_cast<double>(kEmuByteNs)));
    ClosePanel(dlg);
}

// One sample of the time recorder in simulation, the clock moved on by 1 ms each time.
void BM_TimeRecorderSample(benchmark::State& state) {
    ResetLink();
    SelectSimulation();
    UseVirtualClock(0);
    HWND dlg = OpenTimeRecorder();
    for (auto _ : state) {
        AdvanceVirtualClock(1);
        SendMessage(dlg, WM_TIMER, 0, 0);
    }
    ClosePanel(dlg);
    UseRealClock();
}
BENCHMARK(BM_TimeRecorderSample);

// What keeping one sample costs the time recorder: one addition to a recording that fills
// up to its limit and then runs as a ring (compare with BM_TimeRecorderSample).
void BM_RecordingAddSample(benchmark::State& state) {
    Recording r;
    DWORD ms = 0;
    for (auto _ : state) {
        ++ms;
        AddSample(r, ms, static_cast<int>(ms & 0xFF), 100);
        benchmark::DoNotOptimize(r.samples.data());
    }
    state.counters["kept"] = static_cast<double>(SampleCount(r));
}
BENCHMARK(BM_RecordingAddSample)->Iterations(3000000);

void BM_TimeRecorderSimulation(benchmark::State& state) {
    ResetLink();
    SelectSimulation();
    RunRecorder(state, OpenTimeRecorder());
}
BENCHMARK(BM_TimeRecorderSimulation)->Iterations(30)->UseRealTime()->Unit(benchmark::kMillisecond);

// Over the paced quib-emu in its own process, with the usual serial settings.
void BM_TimeRecorderEmulator(benchmark::State& state) {
    char tmpl[] = "/tmp/vexo-bench-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::string link = dir + "/quib";
    const pid_t emu = fork();
    if (emu == 0) {
        if (freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
        execl(QUIB_EMU_PATH, "quib-emu", "--link", link.c_str(), "--analog", "100,200", nullptr);
        _exit(127);
    }
    for (int i = 0; i < 200 && access(link.c_str(), F_OK) != 0; ++i) usleep(5000);
    g_settingsPath = dir + "/VEXO.INI";
    std::ofstream(g_settingsPath) << "[Ports]\nCOM1=" << link << "\n";
    ResetLink();
    if (OpenSerialPort(0, ReadPortSetup(0)) == 0 && g_link.newProtocol == 1) {
        RunRecorder(state, OpenTimeRecorder());
    } else {
        state.SkipWithError("quib-emu could not be opened as COM1");
    }
    CloseSerialPort();
    kill(emu, SIGTERM);
    waitpid(emu, nullptr, 0);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_TimeRecorderEmulator)->Iterations(30)->UseRealTime()->Unit(benchmark::kMillisecond);

// Every timer tick the time recorder gets, whatever its state.
long g_recorderTicks = 0;
BOOL TICK_COUNTING_YT_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER) ++g_recorderTicks;
    return YT_PROC(dlg, msg, wParam, lParam);
}

LRESULT PACE_PROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return msg == WM_TIMER ? 0 : DefWindowProc(hwnd, msg, wParam, lParam);
}

long WakeUps() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_nvcsw + u.ru_nivcsw;
}

// The time recorder after its single sweep of 1 second has ended, on the real message loop:
// how often the process wakes up (its context switches: the loop sleeps between them) and
// how many ticks still reach the recorder. A window of the benchmark with a 250 ms timer
// lets the loop sleep in slices; its 4 ticks a second are counted in.
//   wakeups_per_s  goal: under 25 (goal_ratio = wakeups_per_s / 25, under 1)
//   ticks_per_s    timer ticks of the stopped recorder
void BM_TimeRecorderStoppedWakeUps(benchmark::State& state) {
    ResetLink();
    SelectSimulation();
    g_timeRecorder = TimeRecorderSettings{};
    HWND dlg = CreateDialog(GetInstance(), "YTTREE", nullptr, TICK_COUNTING_YT_PROC);
    ShowWindow(dlg, SW_SHOW);
    ProcessPendingMessages();
    SendDlgItemMessage(dlg, 600, CB_SETCURSEL, 0, 0);  // 1 second
    SendMessage(dlg, WM_COMMAND, CommandWParam(600, 1), 0);
    SendDlgItemMessage(dlg, IDC_RECORDER_START, BM_CLICK, 0, 0);
    for (int i = 0; i < 100 && IsDlgButtonChecked(dlg, 102) != BST_CHECKED; ++i) RunMessagesFor(50);
    if (IsDlgButtonChecked(dlg, 102) != BST_CHECKED) state.SkipWithError("the sweep did not end");

    WNDCLASS wc;
    wc.lpfnWndProc = PACE_PROC;
    wc.lpszClassName = "BenchPace";
    RegisterClass(&wc);
    HWND pace = CreateWindow("BenchPace", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, GetInstance(), nullptr);
    SetTimer(pace, 1, 250, nullptr);

    g_recorderTicks = 0;
    const long wake0 = WakeUps();
    const std::int64_t wall0 = Ns(CLOCK_MONOTONIC);
    const std::int64_t cpu0 = Ns(CLOCK_PROCESS_CPUTIME_ID);
    for (auto _ : state) RunMessagesFor(250);
    const double wall = static_cast<double>(Ns(CLOCK_MONOTONIC) - wall0) / 1e9;
    const double cpu = static_cast<double>(Ns(CLOCK_PROCESS_CPUTIME_ID) - cpu0) / 1e9;
    const double wakeups = static_cast<double>(WakeUps() - wake0) / wall;
    state.counters["wakeups_per_s"] = wakeups;
    state.counters["goal_ratio"] = wakeups / 25.0;
    state.counters["ticks_per_s"] = static_cast<double>(g_recorderTicks) / wall;
    state.counters["cpu_share"] = cpu / wall;
    std::printf("time recorder stopped after its sweep: %.1f wake-ups/s (goal < 25), %.0f ticks/s, %.2f %% of a core\n",
                wakeups, static_cast<double>(g_recorderTicks) / wall, 100.0 * cpu / wall);
    KillTimer(pace, 1);
    DestroyWindow(pace);
    ClosePanel(dlg);
}
BENCHMARK(BM_TimeRecorderStoppedWakeUps)->Iterations(12)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    InitPlatform(argc, argv);
    RegisterAnalogMeter(GetInstance(), "");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
