#pragma once
// The recorders' stopwatch: one clock for the whole program (only one recorder is open at a
// time). It reads the program's millisecond counter, so the time axis follows the elapsed
// time, however often the timer fires and however long an exchange with the interface takes.

#include "platform/types.h"

struct ElapsedClock {
    DWORD startMs = 0;       // NowMs when the clock was last restarted
    bool sampled = false;    // a sample has been timed since the restart
    DWORD lastSampleMs = 0;  // its elapsed time
};

extern ElapsedClock g_elapsedClock;

// Remembers the current value of NowMs.
void RestartElapsedClock();
// NowMs minus the remembered value, unsigned 32-bit milliseconds (wraps as the counter does).
DWORD ElapsedMs();
// The elapsed time `lagMs` earlier (a timer tick that stands for an earlier millisecond);
// 0 when that lies before the restart.
DWORD ElapsedMsBefore(DWORD lagMs);
// The elapsed time of a recorder's sample whose tick stands for `lagMs` earlier: as
// ElapsedMsBefore, but after the sample before as long as that lies before now. The lag is
// taken before the exchange and the time after it, so a made-up tick whose exchange was
// quicker than the one before would otherwise get an earlier time than that sample, and
// the trace would step back.
DWORD SampleElapsedMs(DWORD lagMs);
