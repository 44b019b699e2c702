#pragma once
// The check before every instrument and before the editor: does the interface answer?

#include "platform/types.h"

// Reopens a silent serial port when the key "init" is nonzero (default 1), then probes
// the firmware. Returns 1 when the interface answered (or needs no answer: card,
// simulation, probe off), 0 when it is silent.
int CheckConnection();
