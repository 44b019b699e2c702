// Processor time of the message loop over 2 s of real time: idle (a window, nothing to do,
// one timer that ends the loop), with a slow timer (the run dialog's 500 ms command time)
// and with a period-0 timer (the recorders), which is bounded to about 1 ms a tick. An idle
// loop must sleep in the dispatcher, not spin: its processor time should be a few
// milliseconds, far below the 2000 ms that pass. Runs on Qt's offscreen platform unless
// QT_QPA_PLATFORM names another.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>

#include "platform/clock.h"
#include "platform/platform.h"
#include "tests/support/window_test_support.h"

namespace {
constexpr DWORD kRunMs = 2000;
constexpr UINT kStopTimer = 1, kWorkTimer = 2;
long g_ticks = 0;

LRESULT LOOP_PROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER) {
        if (wParam == kStopTimer) PostQuitMessage(0);
        else ++g_ticks;
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

HWND Window() {
    static HWND hwnd = nullptr;
    if (hwnd != nullptr) return hwnd;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    InitTestPlatform("message_loop_bench");
    WNDCLASS wc;
    wc.lpfnWndProc = LOOP_PROC;
    wc.hbrBackground = WHITE_BRUSH;
    wc.lpszClassName = "LoopBench";
    RegisterClass(&wc);
    hwnd = CreateWindow("LoopBench", "Leerlauf", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                        nullptr, GetInstance(), nullptr);
    return hwnd;
}

double CpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// Runs GetMessage/DispatchMessage for kRunMs of real time with an optional work timer.
void LoopFor(benchmark::State& state, int workPeriod) {
    HWND hwnd = Window();
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);  // settle
    for (auto _ : state) {
        g_ticks = 0;
        const double cpu0 = CpuMs();
        const DWORD t0 = NowMs();
        SetTimer(hwnd, kStopTimer, kRunMs, nullptr);
        if (workPeriod >= 0) SetTimer(hwnd, kWorkTimer, static_cast<UINT>(workPeriod), nullptr);
        while (GetMessage(&msg, nullptr, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        KillTimer(hwnd, kStopTimer);
        KillTimer(hwnd, kWorkTimer);
        const double cpu = CpuMs() - cpu0;
        const double real = static_cast<double>(static_cast<DWORD>(NowMs() - t0));
        state.counters["cpu_ms"] = cpu;
        state.counters["real_ms"] = real;
        state.counters["cpu_percent"] = real > 0 ? 100.0 * cpu / real : 0;
        state.counters["ticks"] = static_cast<double>(g_ticks);
    }
}

void BM_IdleLoop(benchmark::State& state) { LoopFor(state, -1); }
void BM_Timer500ms(benchmark::State& state) { LoopFor(state, 500); }
void BM_TimerPeriod0(benchmark::State& state) { LoopFor(state, 0); }
}  // namespace

BENCHMARK(BM_IdleLoop)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Timer500ms)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimerPeriod0)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
