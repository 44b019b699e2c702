#pragma once
// The cursor that reads a recorder's curve: moving the mouse over the plot (or the arrow keys
// while the plot has the focus) shows a white hair line and, in a small field, the time and
// the values of the kept sample at that point. It is laid over the screen only: the plot's
// sheet keeps what the recorder drew, and the cursor goes by copying the sheet back.

#include <functional>
#include <string>

#include "instruments/plot_grid.h"
#include "instruments/recording.h"
#include "platform/types.h"

// What the plot tells its dialog (message kPlotPointer, wParam one of PlotPointer, lParam
// the point for Move in plot coordinates as x | y << 16).
constexpr UINT kPlotPointer = WM_USER + 3400;
enum class PlotPointer : WPARAM {
    Move = 1,       // the mouse moved over the plot
    Leave = 2,      // it left the plot
    StepLeft = 3,   // arrow left while the plot has the focus
    StepRight = 4,  // arrow right
};
inline PlotPointer PlotPointerOf(WPARAM wParam) { return static_cast<PlotPointer>(wParam); }
inline POINT PlotPointOf(LPARAM lParam) {
    return POINT{LoShort(static_cast<std::uintptr_t>(lParam)), HiShort(static_cast<std::uintptr_t>(lParam))};
}

// Lets plot `plotId` of `dlg` report the mouse and the arrow keys with kPlotPointer.
void WatchPlotPointer(HWND dlg, int plotId);

struct PlotCursor {
    bool shown = false;
    int x = 0;        // column of the vertical hair line
    int y = -1;       // row of the horizontal hair line; -1 for none
    RECT field{};     // where the text field stands while shown
    std::string text; // what the field says (program text)
};

// Draws the hair line(s) and the field with `text` on `surface`, the field's top at
// `fieldTop`, beside the line where there is room.
void DrawPlotCursor(PlotCursor& cursor, HDC surface, const RECT& plot, HFONT font, int fieldTop);
// Takes the cursor away by copying the sheet's pixels under it back onto `surface`.
void ErasePlotCursor(PlotCursor& cursor, HDC surface, const PlotSheet& sheet, const RECT& plot);
// Whether a segment over the columns x1 to x2 reaches the shown cursor (its line or field).
bool CursorCrosses(const PlotCursor& cursor, int x1, int x2);
// The column the cursor moves to for a report of the plot, held inside the plot: the mouse's
// column, or one beside `current` for an arrow key.
int CursorColumn(PlotPointer kind, POINT at, int current, const RECT& plot);

// What a cursor on column x of a sweep reads: the kept sample nearest in time to the column,
// in the words of `read`; only the column's time when nothing is kept.
using SampleReader = std::function<std::string(const RecordedSample&)>;
std::string ColumnReading(const Recording& r, int x, int width, DWORD durationMs, const SampleReader& read);
// Puts the cursor on column x with `text`, taking the old one away first.
void MovePlotCursor(PlotCursor& cursor, HDC surface, const PlotSheet& sheet, const RECT& plot, HFONT font,
                    int fieldTop, int x, const std::string& text);
