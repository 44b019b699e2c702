#include "instruments/recorder_controls.h"

#include "instruments/plot_grid.h"
#include "platform/window.h"

int Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED ? 1 : 0; }

void SetChecked(HWND dlg, int id, int on) { CheckDlgButton(dlg, id, on != 0 ? BST_CHECKED : BST_UNCHECKED); }

void RewindSweep(HWND dlg, SweepPlace& place, void (*clear)()) {
    place = SweepPlace{};
    clear();
    RepaintPlot(dlg, IDC_RECORDER_PLOT);
}

void ShowSweepStopped(HWND dlg) {
    SetChecked(dlg, IDC_RECORDER_STOP, 1);
    SetChecked(dlg, IDC_RECORDER_START, 0);
}
