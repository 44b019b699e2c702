#pragma once
// The recorders' grid painter and the plot area they share: a black owner-drawn button whose
// surface every sample is drawn on directly.

#include "platform/types.h"

enum class GridKind {
    Linear,         // ten columns and ten rows
    Logarithmic,    // ten columns and the 22 rows of 0.02 to 5 volts
    DivisionsOnly,  // ten columns and the border lines, no rows (the input logger)
};

// Draws the grid over `plot` with `pen` and puts the surface's previous pen back. The last
// column and row of the plot carry a border line in every kind.
void PlotGrid(HDC surface, const RECT& plot, GridKind kind, HPEN pen);

// One straight segment from (x1, y1) to (x2, y2) with `pen`; the surface's pen is restored.
void DrawSegment(HDC surface, HPEN pen, int x1, int y1, int x2, int y2);

// Fills the item rectangle from (0, 0) to (right, bottom) black with a black outline.
void FillPlotBlack(HDC surface, const RECT& plot);

// Clears the plot: the control is invalidated without erasing and repainted at once, which
// asks its dialog for the whole item (WM_DRAWITEM).
void RepaintPlot(HWND dlg, int plotId);
