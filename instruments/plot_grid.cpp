/*
 * Paints a recorder's plot with GDI: the grid, the scale texts, the legend, and an off-screen
 * bitmap that holds a plot for later copying. Line positions come from the scale functions, and
 * texts arrive as labels that already carry their pixel position. The text painters each open with
 * a LabelPen, whose constructor sets font, background mode and colour and whose destructor
 * restores them, so DrawFieldText can change the text colour freely. A PlotSheet goes through
 * create, fill, copy and free, and a null `dc` marks the empty state in which the last three do
 * nothing.
 */
#include "instruments/plot_grid.h"

#include <algorithm>
#include <string>

#include "instruments/recorder_scale.h"
#include "platform/gdi.h"
#include "platform/window.h"

void DrawSegment(HDC surface, HPEN pen, int x1, int y1, int x2, int y2) {
    // SelectObject returns the pen that was in use. Putting it back leaves the caller's pen
    // unselected, which GDI requires before the pen can be deleted.
    HGDIOBJ old = SelectObject(surface, pen);
    MoveTo(surface, x1, y1);
    LineTo(surface, x2, y2);
    SelectObject(surface, old);
}

void PlotGrid(HDC surface, const RECT& plot, GridKind kind, HPEN pen) {
    HGDIOBJ old = SelectObject(surface, pen);
    // The first column lies on the plot's left edge, so this loop also draws the left border.
    for (int x : GridColumns(plot)) {
        MoveTo(surface, x, plot.top);
        LineTo(surface, x, plot.bottom);
    }
    // DivisionsOnly matches neither branch and goes straight on to the border lines.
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
    // A RECT's right and bottom lie just outside it, so the last visible column is right - 1 and
    // the last visible row bottom - 1. LineTo leaves out its end point, so ending at `bottom`
    // still paints the last pixel.
    LineTo(surface, plot.right - 1, plot.bottom);
    MoveTo(surface, plot.left, plot.bottom - 1);
    LineTo(surface, plot.right, plot.bottom - 1);
    SelectObject(surface, old);
}

void FillPlotBlack(HDC surface, const RECT& plot) {
    HGDIOBJ oldPen = SelectObject(surface, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(surface, GetStockObject(BLACK_BRUSH));
    // Rectangle draws its outline with the selected pen and its inside with the selected brush, so
    // both have to be black here.
    Rectangle(surface, 0, 0, plot.right, plot.bottom);
    SelectObject(surface, oldBrush);
    SelectObject(surface, oldPen);
}

void RepaintPlot(HWND dlg, int plotId) {
    HWND plot = GetDlgItem(dlg, plotId);
    InvalidateRect(plot, nullptr, FALSE);
    // UpdateWindow has the paint message handled before it returns, so callers must have their
    // data ready before they call RepaintPlot.
    UpdateWindow(plot);
}

void CreatePlotSheet(PlotSheet& sheet, HDC surface, int width, int height) {
    // Freeing first lets a sheet be created again at a new size without leaking the old bitmap. It
    // reads `dc`, so the sheet must be default-initialised or hold an earlier sheet.
    FreePlotSheet(sheet);
    sheet.width = width > 0 ? width : 1;
    sheet.height = height > 0 ? height : 1;
    sheet.dc = CreateCompatibleDC(surface);
    // The bitmap is made compatible with `surface`, not with the new memory DC: a fresh memory DC
    // holds a monochrome 1 x 1 bitmap, and a bitmap matched to it would have no colours.
    sheet.bitmap = CreateCompatibleBitmap(surface, sheet.width, sheet.height);
    sheet.oldBitmap = SelectObject(sheet.dc, sheet.bitmap);
    FillPlotSheetBlack(sheet);
}

void FreePlotSheet(PlotSheet& sheet) {
    if (sheet.dc == nullptr) return;
    // The order matters: GDI does not delete a bitmap that is still selected into a DC, so the
    // original one goes back in first.
    SelectObject(sheet.dc, sheet.oldBitmap);
    DeleteDC(sheet.dc);
    DeleteObject(sheet.bitmap);
    // The reset to null handles makes a second call return at the first line.
    sheet = PlotSheet{};
}

void FillPlotSheetBlack(const PlotSheet& sheet) {
    if (sheet.dc == nullptr) return;
    RECT all{0, 0, sheet.width, sheet.height};
    FillRect(sheet.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

void CopyPlotSheet(const PlotSheet& sheet, HDC target, const RECT* area) {
    if (sheet.dc == nullptr) return;
    // The same left and top serve as source and destination, so `area` is in plot coordinates and
    // nothing is shifted or scaled.
    const RECT r = area != nullptr ? *area : RECT{0, 0, sheet.width, sheet.height};
    BitBlt(target, r.left, r.top, r.right - r.left, r.bottom - r.top, sheet.dc, r.left, r.top, SRCCOPY);
}

namespace {

constexpr COLORREF kLabelColour = RGB(176, 176, 176);
constexpr int kLabelGap = 2;  // pixels between a text and its line or the plot's edge

SIZE TextSize(HDC surface, const std::string& text) {
    SIZE size{};
    GetTextExtentPoint(surface, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

// A text on a black field one pixel wider than the text on each side.
void DrawFieldText(HDC surface, int x, int y, const std::string& text, COLORREF colour) {
    const SIZE size = TextSize(surface, text);
    // With x = 50 and a text 20 pixels wide the field runs from 49 up to but not including 71, one
    // spare pixel on either side.
    RECT field{x - 1, y, x + size.cx + 1, y + size.cy};
    FillRect(surface, &field, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetTextColor(surface, colour);
    TextOut(surface, x, y, text.c_str(), static_cast<int>(text.size()));
}

// Selects the font and the text modes for the scale texts; puts the old ones back at the end.
class LabelPen {
public:
    LabelPen(HDC surface, HFONT font) : surface_(surface) {
        // A null `font` keeps the surface's current font, and the null `oldFont_` tells the
        // destructor that there is nothing to put back.
        oldFont_ = font != nullptr ? SelectObject(surface, font) : nullptr;
        oldMode_ = SetBkMode(surface, TRANSPARENT);
        oldColour_ = SetTextColor(surface, kLabelColour);
    }
    ~LabelPen() {
        SetTextColor(surface_, oldColour_);
        SetBkMode(surface_, oldMode_);
        if (oldFont_ != nullptr) SelectObject(surface_, oldFont_);
    }
    // A copy would restore the surface a second time, so copying is ruled out.
    LabelPen(const LabelPen&) = delete;
    LabelPen& operator=(const LabelPen&) = delete;

private:
    HDC surface_;
    HGDIOBJ oldFont_;
    int oldMode_;
    COLORREF oldColour_;
};

}  // namespace

int LabelHeight(HDC surface, HFONT font) {
    LabelPen pen(surface, font);
    // The extent's height belongs to the selected font, not to the character, so one digit is
    // enough to measure.
    return TextSize(surface, "0").cy;
}

void DrawRowLabels(HDC surface, const RECT& plot, const std::vector<ScaleLabel>& labels, HFONT font) {
    LabelPen pen(surface, font);
    for (const ScaleLabel& l : labels) {
        const SIZE size = TextSize(surface, l.text);
        // With plot.right = 400 and a text 30 pixels wide, x is 366 and the black field ends
        // before 397, clear of the border at 399. The field's bottom is the row `l.at` itself,
        // which is not filled, so the grid line stays visible.
        DrawFieldText(surface, plot.right - 2 - kLabelGap - size.cx, l.at - size.cy, l.text, kLabelColour);
    }
}

void DrawColumnLabels(HDC surface, const RECT& plot, const std::vector<ScaleLabel>& labels, HFONT font) {
    LabelPen pen(surface, font);
    // Where the columns stand too close for their texts, every second (third, ...) is named.
    int widest = 0;
    for (const ScaleLabel& l : labels) widest = std::max(widest, static_cast<int>(TextSize(surface, l.text).cx));
    // The distance between the first two labels stands for all of them, as the columns are evenly
    // spaced up to rounding.
    const int spacing = labels.size() > 1 ? labels[1].at - labels[0].at : widest;
    const int needed = widest + 4 * kLabelGap;
    // Division rounded up: a widest text of 30 needs 38 pixels, so at a spacing of 20 the step is
    // (38 + 19) / 20 = 2. The test for a positive spacing keeps an empty list from dividing by
    // zero.
    const std::size_t step = spacing > 0 ? static_cast<std::size_t>(std::max(1, (needed + spacing - 1) / spacing)) : 1;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // Counting from i + 1 fits lists that begin at column 1: a step of 2 names columns 2, 4, 6
        // and so on.
        if ((i + 1) % step != 0) continue;
        const ScaleLabel& l = labels[i];
        const SIZE size = TextSize(surface, l.text);
        // The field starts one pixel right of the column line and ends above the bottom border, so
        // both lines stay whole.
        DrawFieldText(surface, l.at + kLabelGap, plot.bottom - 3 - size.cy, l.text, kLabelColour);
    }
}

void DrawLegend(HDC surface, const RECT& plot, HFONT font) {
    LabelPen pen(surface, font);
    const std::string a = "A-Eingang";
    const std::string b = "B-Eingang";
    const int x = plot.left + 2 + kLabelGap;
    const int y = plot.top + 1 + kLabelGap;
    DrawFieldText(surface, x, y, a, RGB(255, 0, 0));
    // The second text starts after the measured width of the first plus 12 pixels, so it follows
    // the font.
    DrawFieldText(surface, x + TextSize(surface, a).cx + 6 * kLabelGap, y, b, RGB(0, 255, 0));
}
