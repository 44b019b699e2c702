#include "instruments/elapsed_clock.h"

#include "platform/clock.h"

ElapsedClock g_elapsedClock;

void RestartElapsedClock() { g_elapsedClock.startMs = NowMs(); }

DWORD ElapsedMs() { return static_cast<DWORD>(NowMs() - g_elapsedClock.startMs); }

DWORD ElapsedMsBefore(DWORD lagMs) {
    const DWORD elapsed = ElapsedMs();
    return lagMs < elapsed ? elapsed - lagMs : 0;
}
