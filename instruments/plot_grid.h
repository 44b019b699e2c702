#pragma once
// The recorders' grid painter and the plot area they share: a black owner-drawn button whose
// surface every sample is drawn on directly.

#include <vector>

#include "instruments/recorder_scale.h"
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

// An off-screen copy of a plot, width x height pixels: what the recorder drew, without the
// cursor laid over the screen. Made black.
struct PlotSheet {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    int width = 0;
    int height = 0;
};
void CreatePlotSheet(PlotSheet& sheet, HDC surface, int width, int height);
void FreePlotSheet(PlotSheet& sheet);
void FillPlotSheetBlack(const PlotSheet& sheet);
// Copies `area` of the sheet (the whole sheet for null) onto the same place of `target`.
void CopyPlotSheet(const PlotSheet& sheet, HDC target, const RECT* area = nullptr);

// The scale texts, in light grey on a black field so that the grid lines do not cross them,
// in `font`: the rows' texts right-aligned at the right edge just above their rows, the
// columns' texts just right of their columns above the bottom edge.
void DrawRowLabels(HDC surface, const RECT& plot, const std::vector<ScaleLabel>& labels, HFONT font);
void DrawColumnLabels(HDC surface, const RECT& plot, const std::vector<ScaleLabel>& labels, HFONT font);
// The legend at the top left: "A-Eingang" in red and "B-Eingang" in green.
void DrawLegend(HDC surface, const RECT& plot, HFONT font);
// The height of a text line of `font`, pixels.
int LabelHeight(HDC surface, HFONT font);
