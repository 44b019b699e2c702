#pragma once
// What the recorder benchmarks share: a clock reading in nanoseconds, and the time
// recorder's procedure wrapped so that it counts the samples it took.

#include <time.h>

#include <cstdint>

#include "ids/instruments_ids.h"
#include "instruments/time_recorder.h"
#include "platform/platform.h"

inline std::int64_t Ns(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Samples the time recorder took: timer ticks that reached it while it was running.
inline long g_samples = 0;
inline BOOL COUNTING_YT_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER && IsDlgButtonChecked(dlg, IDC_RECORDER_START) == BST_CHECKED) ++g_samples;
    return YT_PROC(dlg, msg, wParam, lParam);
}
