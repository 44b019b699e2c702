/*
 * Draws on a device context the caller supplies and puts the earlier pen and brush back before
 * returning, so the context can be kept between calls. Grid positions come from the functions of
 * recorder_scale. Clearing a plot draws nothing here: it forces a repaint, and the dialog's
 * WM_DRAWITEM handler fills the plot and draws the grid.
 */
#include "instruments/plot_grid.h"

#include "instruments/recorder_scale.h"
#include "platform/gdi.h"
#include "platform/window.h"

void DrawSegment(HDC surface, HPEN pen, int x1, int y1, int x2, int y2) {
    HGDIOBJ old = SelectObject(surface, pen);
    MoveTo(surface, x1, y1);
    LineTo(surface, x2, y2);
    SelectObject(surface, old);
}

void PlotGrid(HDC surface, const RECT& plot, GridKind kind, HPEN pen) {
    HGDIOBJ old = SelectObject(surface, pen);
    for (int x : GridColumns(plot)) {
        MoveTo(surface, x, plot.top);
        LineTo(surface, x, plot.bottom);
    }
    if (kind == GridKind::Linear) {
        for (int y : GridRowsLinear(plot)) {
            MoveTo(surface, plot.left, y);
            LineTo(surface, plot.right, y);
        }
    } else if (kind == GridKind::Logarithmic) {
        for (int y : GridRowsLog(plot)) {
            MoveTo(surface, 0, y);
            LineTo(surface, plot.right, y);
        }
    }
    // The right and the bottom border.
    MoveTo(surface, plot.right - 1, plot.top);
    // LineTo leaves out its end point, so ending at plot.bottom paints down to row bottom - 1.
    LineTo(surface, plot.right - 1, plot.bottom);
    MoveTo(surface, plot.left, plot.bottom - 1);
    LineTo(surface, plot.right, plot.bottom - 1);
    SelectObject(surface, old);
}

void FillPlotBlack(HDC surface, const RECT& plot) {
    HGDIOBJ oldPen = SelectObject(surface, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(surface, GetStockObject(BLACK_BRUSH));
    Rectangle(surface, 0, 0, plot.right, plot.bottom);
    SelectObject(surface, oldBrush);
    SelectObject(surface, oldPen);
}

void RepaintPlot(HWND dlg, int plotId) {
    HWND plot = GetDlgItem(dlg, plotId);
    InvalidateRect(plot, nullptr, FALSE);
    // Has the repaint done before returning, so samples drawn after the call land on the fresh
    // grid.
    UpdateWindow(plot);
}
