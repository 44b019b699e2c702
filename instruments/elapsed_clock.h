#pragma once
// The recorders' stopwatch: one clock for the whole program (only one recorder is open at a
// time). It reads the program's millisecond counter, so the time axis follows the elapsed
// time, however often the timer fires and however long an exchange with the interface takes.

#include "platform/types.h"

struct ElapsedClock {
    DWORD startMs = 0;  // NowMs when the clock was last restarted
};

extern ElapsedClock g_elapsedClock;

// Remembers the current value of NowMs.
void RestartElapsedClock();
// NowMs minus the remembered value, unsigned 32-bit milliseconds (wraps as the counter does).
DWORD ElapsedMs();
// The elapsed time `lagMs` earlier (a timer tick that stands for an earlier millisecond);
// 0 when that lies before the restart.
DWORD ElapsedMsBefore(DWORD lagMs);
