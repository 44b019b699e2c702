#pragma once
// The one millisecond clock of the program: busy waits, timers and the message loop read it.
// Tests replace it with a virtual clock that moves only when they advance it.

#include "platform/types.h"

// Milliseconds from the monotonic clock, truncated to 32 bits; differences wrap at 2^32.
DWORD NowMs();

// Reads the clock once, then busy-waits until it reads at least that value plus n.
// Nothing else runs meanwhile; no message is processed. On the virtual clock the wait
// advances the clock by n at once.
void WaitMs(WORD n);

// One round of a long wait that polls between rounds (the interpreter's Warte): returns once
// NowMs has moved on to the next millisecond, sleeping meanwhile instead of spinning, and
// processes no message. On the virtual clock it advances the clock by one millisecond.
void WaitNextMs();

// Virtual clock for tests and for `vexo-run --virtual-clock`.
void UseVirtualClock(DWORD startMs);
void UseRealClock();
bool IsVirtualClock();
void AdvanceVirtualClock(DWORD ms);
void SetVirtualClock(DWORD ms);
