/*
 * Takes every time as an unsigned difference from one shared start, so a counter wrap in between
 * does no harm.
 */
#include "instruments/elapsed_clock.h"

#include "platform/clock.h"

ElapsedClock g_elapsedClock;

void RestartElapsedClock() {
    g_elapsedClock.startMs = NowMs();
    g_elapsedClock.sampled = false;
}

DWORD ElapsedMs() { return static_cast<DWORD>(NowMs() - g_elapsedClock.startMs); }

DWORD ElapsedMsBefore(DWORD lagMs) {
    const DWORD elapsed = ElapsedMs();
    return lagMs < elapsed ? elapsed - lagMs : 0;
}

DWORD SampleElapsedMs(DWORD lagMs) {
    DWORD ms = ElapsedMsBefore(lagMs);
    const DWORD now = ElapsedMs();
    // Last sample 500, now 503: a computed 498 becomes 501. With now still 500 it stays 500, so
    // times can repeat.
    if (g_elapsedClock.sampled && ms <= g_elapsedClock.lastSampleMs) {
        ms = g_elapsedClock.lastSampleMs < now ? g_elapsedClock.lastSampleMs + 1 : g_elapsedClock.lastSampleMs;
    }
    g_elapsedClock.sampled = true;
    g_elapsedClock.lastSampleMs = ms;
    return ms;
}
