#pragma once
// What the recorders share of their dialogs: the control ids (ids/instruments_ids.h), the
// check state of their buttons as 0 or 1, and the steps that rewind a sweep. The time
// recorder and the input logger sweep from left to right; the XY recorder shares the plot,
// the buttons and the timer.

#include <cstdint>

#include "ids/instruments_ids.h"
#include "instruments/recording.h"
#include "platform/types.h"

// The recorders' sampling timer: it ticks as fast as the message loop allows.
constexpr UINT kRecorderTimer = 0;

// 1 when the button `id` of `dlg` is checked, else 0.
int Checked(HWND dlg, int id);
// Checks the button `id` when `on` is nonzero, else unchecks it.
void SetChecked(HWND dlg, int id, int on);

// Where a sweep stands on the plot.
struct SweepPlace {
    std::int16_t x = 0;      // position of the newest sample, pixels from the left
    std::int16_t prevX = 0;  // position of the previous sample
};

// The sweep goes back to the left edge on a cleared plot: `clear` empties the recorder's
// store of the sweep, then the plot is drawn again.
void RewindSweep(HWND dlg, SweepPlace& place, void (*clear)());
// The same, and the sweep's clock starts from 0 (the next sweep of a continuous run).
void RestartSweep(HWND dlg, SweepPlace& place, void (*clear)());
// Start: the timer ticks, the clock runs from 0 and the sweep stands at the left edge.
void BeginSweep(HWND dlg, SweepPlace& place);
// The plot drawn again from the kept samples (a new size, a new time axis); a running sweep
// goes on from its newest sample's place on a plot `width` pixels wide.
void ReplotSweep(HWND dlg, SweepPlace& place, const Recording& recording, int width, DWORD durationMs);
// Stop checked and Start unchecked.
void ShowSweepStopped(HWND dlg);
