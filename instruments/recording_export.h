#pragma once
// The recorders' shortcut menu on the plot (right click, or the menu key anywhere in the
// dialog): "Messwerte speichern ..." writes what the sheet shows as a CSV file, "Bild
// speichern ..." the plot with its scale texts as a PNG picture. The menu does not stop the
// recording: its choice comes back to the recorder as a command.

#include <string>

#include "platform/types.h"

// The commands of the menu; no control of the recorders has these ids.
constexpr int kCmdSaveValues = 701;
constexpr int kCmdSavePicture = 702;

// WM_CONTEXTMENU of a recorder: shows the menu when the click was on the plot `plotId`, or
// the menu key was pressed. TRUE when the menu was shown.
BOOL ShowRecorderMenu(HWND dlg, int plotId, WPARAM wParam, LPARAM lParam);

// The dialog area that shows the plot `plotId` and the scale texts `labelIds` beside it, in
// client coordinates.
RECT PlotPictureArea(HWND dlg, int plotId, const int* labelIds, int labelCount);

// Asks for a file name ("*.CSV" or "*.PNG", whose extension the name gets), asks
// before replacing a file, and writes `bytes` in one piece: the old file stays whole when
// writing fails, which a message says. 1 when written, 0 when cancelled or failed.
int SaveRecordingValues(HWND dlg, const std::string& csv);
int SavePlotPicture(HWND dlg, const RECT& area);
