#include "platform/clock.h"

#include <errno.h>
#include <time.h>

#include <atomic>

namespace {
// The virtual clock: when on, NowMs reads g_virtualMs and WaitMs advances it.
std::atomic<bool> g_virtualOn{false};
std::atomic<DWORD> g_virtualMs{0};

DWORD MonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const std::uint64_t ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                             static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<DWORD>(ms);  // truncated to 32 bits on purpose: the counter wraps
}
}  // namespace

DWORD NowMs() {
    if (g_virtualOn.load(std::memory_order_relaxed)) return g_virtualMs.load();
    return MonotonicMs();
}

void WaitMs(WORD n) {
    if (g_virtualOn.load(std::memory_order_relaxed)) {
        g_virtualMs.fetch_add(n);
        return;
    }
    // A busy wait, as the exchanges with the interface expect: no sleep, no messages.
    // The difference is taken modulo 2^32, so a wrap of the counter does not end it early.
    const DWORD start = MonotonicMs();
    while (static_cast<DWORD>(MonotonicMs() - start) < n) {
    }
}

void WaitNextMs() {
    if (g_virtualOn.load(std::memory_order_relaxed)) {
        g_virtualMs.fetch_add(1);
        return;
    }
    // Sleep to the next whole millisecond of the monotonic clock, which is when NowMs moves.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    timespec until = now;
    until.tv_nsec = (now.tv_nsec / 1000000 + 1) * 1000000;
    if (until.tv_nsec >= 1000000000) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

void UseVirtualClock(DWORD startMs) {
    g_virtualMs.store(startMs);
    g_virtualOn.store(true);
}

void UseRealClock() { g_virtualOn.store(false); }

bool IsVirtualClock() { return g_virtualOn.load(); }

void AdvanceVirtualClock(DWORD ms) { g_virtualMs.fetch_add(ms); }

void SetVirtualClock(DWORD ms) { g_virtualMs.store(ms); }
