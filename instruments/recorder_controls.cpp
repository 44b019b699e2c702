/*
 * Holds the dialog steps the recorders share: reading and setting buttons, and starting,
 * rewinding, replotting and stopping a sweep. The caller owns the SweepPlace and supplies the
 * function that empties its store.
 */
#include "instruments/recorder_controls.h"

#include "instruments/elapsed_clock.h"
#include "instruments/plot_grid.h"
#include "instruments/recorder_scale.h"
#include "platform/window.h"

int Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED ? 1 : 0; }

void SetChecked(HWND dlg, int id, int on) { CheckDlgButton(dlg, id, on != 0 ? BST_CHECKED : BST_UNCHECKED); }

void RewindSweep(HWND dlg, SweepPlace& place, void (*clear)()) {
    place = SweepPlace{};
    // The store must be empty before RepaintPlot, which has the plot painted at once.
    clear();
    RepaintPlot(dlg, IDC_RECORDER_PLOT);
}

void RestartSweep(HWND dlg, SweepPlace& place, void (*clear)()) {
    RewindSweep(dlg, place, clear);
    RestartElapsedClock();
}

void BeginSweep(HWND dlg, SweepPlace& place) {
    SetTimer(dlg, kRecorderTimer, 0, nullptr);
    RestartElapsedClock();
    place = SweepPlace{};
}

void ReplotSweep(HWND dlg, SweepPlace& place, const Recording& recording, int width, DWORD durationMs) {
    RepaintPlot(dlg, IDC_RECORDER_PLOT);
    const std::size_t n = SampleCount(recording);
    // On a plot 400 wide, a newest sample at 2500 of 10000 ms gives prevX = 100. An empty
    // recording leaves the place untouched.
    if (n != 0) place.prevX = SweepX(SampleAt(recording, n - 1).ms, width, durationMs);
}

void ShowSweepStopped(HWND dlg) {
    SetChecked(dlg, IDC_RECORDER_STOP, 1);
    SetChecked(dlg, IDC_RECORDER_START, 0);
}
