/*
 * Makes a plot window report the mouse and arrow keys to its dialog, and lays a cursor over the
 * drawn curve. CursorColumn turns a report into a column, ColumnReading finds the words for it,
 * and MovePlotCursor erases the old cursor before it draws the new one. PlotCursor carries the
 * place of the drawn pixels from drawing to erasing, so x, y and field must stay unchanged while
 * it is shown.
 */
#include "instruments/plot_cursor.h"

#include <algorithm>
#include <unordered_map>

#include "instruments/recorder_scale.h"
#include "platform/gdi.h"
#include "platform/window.h"

namespace {

constexpr COLORREF kCursorColour = RGB(255, 255, 255);
constexpr int kFieldGap = 4;  // pixels between the hair line and the field

// The plots watched, with the procedure each had before.
std::unordered_map<HWND, WNDPROC> g_plotProcs;

LRESULT Forward(HWND plot, UINT msg, WPARAM wParam, LPARAM lParam) {
    const auto it = g_plotProcs.find(plot);
    if (it == g_plotProcs.end()) return DefWindowProc(plot, msg, wParam, lParam);
    return CallWindowProc(it->second, plot, msg, wParam, lParam);
}

void Tell(HWND plot, PlotPointer kind, LPARAM at) {
    SendMessage(GetParent(plot), kPlotPointer, static_cast<WPARAM>(kind), at);
}

LRESULT PLOT_POINTER_PROC(HWND plot, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_MOUSEMOVE: Tell(plot, PlotPointer::Move, lParam); break;
    case WM_MOUSELEAVE: Tell(plot, PlotPointer::Leave, 0); break;
    // Without this flag the dialog would use the arrow keys to move the focus, and the plot would
    // get no WM_KEYDOWN for them.
    case WM_GETDLGCODE: return Forward(plot, msg, wParam, lParam) | DLGC_WANTARROWS;
    case WM_KEYDOWN:
        if (wParam == VK_LEFT || wParam == VK_RIGHT) {
            Tell(plot, wParam == VK_LEFT ? PlotPointer::StepLeft : PlotPointer::StepRight, 0);
            return 0;
        }
        break;
    case WM_KEYUP:
        // The plot's former procedure never saw the key go down, so it does not see it come up
        // either.
        if (wParam == VK_LEFT || wParam == VK_RIGHT) return 0;
        break;
    case WM_NCDESTROY: {
        // The former procedure gets this last message before its entry goes, as Forward looks it
        // up there. Erasing the entry keeps a later window with the same handle from inheriting
        // it.
        const LRESULT r = Forward(plot, msg, wParam, lParam);
        g_plotProcs.erase(plot);
        return r;
    }
    }
    return Forward(plot, msg, wParam, lParam);
}

SIZE TextSize(HDC surface, const std::string& text) {
    SIZE size{};
    GetTextExtentPoint(surface, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

}  // namespace

void WatchPlotPointer(HWND dlg, int plotId) {
    HWND plot = GetDlgItem(dlg, plotId);
    // Watching a plot twice would store PLOT_POINTER_PROC as its own predecessor, and Forward
    // would then call itself without end.
    if (plot == nullptr || g_plotProcs.count(plot) != 0) return;
    g_plotProcs[plot] = reinterpret_cast<WNDPROC>(GetWindowPtr(plot, GWL_WNDPROC));
    SetWindowPtr(plot, GWL_WNDPROC, reinterpret_cast<void*>(&PLOT_POINTER_PROC));
}

void DrawPlotCursor(PlotCursor& cursor, HDC surface, const RECT& plot, HFONT font, int fieldTop) {
    HPEN pen = CreatePen(PS_SOLID, 1, kCursorColour);
    HGDIOBJ oldPen = SelectObject(surface, pen);
    MoveTo(surface, cursor.x, plot.top);
    // LineTo leaves out its end point, so the line covers the rows top to bottom - 1, the same
    // ones ErasePlotCursor copies back.
    LineTo(surface, cursor.x, plot.bottom);
    if (cursor.y >= 0) {
        MoveTo(surface, plot.left, cursor.y);
        LineTo(surface, plot.right, cursor.y);
    }
    SelectObject(surface, oldPen);
    DeleteObject(pen);

    HGDIOBJ oldFont = font != nullptr ? SelectObject(surface, font) : nullptr;
    const SIZE size = TextSize(surface, cursor.text);
    const int width = size.cx + 6;
    const int height = size.cy + 2;
    int left = cursor.x + kFieldGap;
    // In a plot from 0 to 300 with a field 60 wide, a cursor at 250 would put the field at 254 to
    // 314, past 298, so it moves to the left of the line, to 186. The maximum keeps it from
    // starting before the plot.
    if (left + width > plot.right - 2) left = std::max(plot.left + 2, cursor.x - kFieldGap - width);
    cursor.field = RECT{left, fieldTop, left + width, fieldTop + height};
    FillRect(surface, &cursor.field, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HBRUSH frame = CreateSolidBrush(kCursorColour);
    FrameRect(surface, &cursor.field, frame);
    DeleteObject(frame);
    const int oldMode = SetBkMode(surface, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(surface, kCursorColour);
    TextOut(surface, left + 3, fieldTop + 1, cursor.text.c_str(), static_cast<int>(cursor.text.size()));
    SetTextColor(surface, oldColour);
    SetBkMode(surface, oldMode);
    if (oldFont != nullptr) SelectObject(surface, oldFont);
    cursor.shown = true;
}

void ErasePlotCursor(PlotCursor& cursor, HDC surface, const PlotSheet& sheet, const RECT& plot) {
    if (!cursor.shown) return;
    // One pixel wide, like the pen that drew the line.
    const RECT column{cursor.x, plot.top, cursor.x + 1, plot.bottom};
    CopyPlotSheet(sheet, surface, &column);
    if (cursor.y >= 0) {
        const RECT row{plot.left, cursor.y, plot.right, cursor.y + 1};
        CopyPlotSheet(sheet, surface, &row);
    }
    CopyPlotSheet(sheet, surface, &cursor.field);
    cursor.shown = false;
}

bool CursorCrosses(const PlotCursor& cursor, int x1, int x2) {
    if (!cursor.shown) return false;
    const int lo = std::min(x1, x2);
    const int hi = std::max(x1, x2);
    if (lo <= cursor.x && cursor.x <= hi) return true;
    // The field's right edge is exclusive: a field from 254 to 314 is reached by a segment
    // starting at 313, but not by one starting at 314.
    return lo < cursor.field.right && hi >= cursor.field.left;
}

int CursorColumn(PlotPointer kind, POINT at, int current, const RECT& plot) {
    int x = current;
    if (kind == PlotPointer::Move) x = at.x;
    else if (kind == PlotPointer::StepLeft) x = current - 1;
    else if (kind == PlotPointer::StepRight) x = current + 1;
    const int left = static_cast<int>(plot.left);
    // In a plot from 0 to 300 a step right from 299 stays at 299. The inner maximum keeps the
    // upper bound from falling below the lower one in a plot without width, which std::clamp does
    // not allow.
    return std::clamp(x, left, std::max(left, static_cast<int>(plot.right) - 1));
}

std::string ColumnReading(const Recording& r, int x, int width, DWORD durationMs, const SampleReader& read) {
    const DWORD ms = ColumnMs(x, width, durationMs);
    // With nothing kept there is no nearest sample to look up, so `read` is not called.
    if (SampleCount(r) == 0) return "t = " + DecimalText(ms / 1000.0) + " s";
    return read(SampleAt(r, NearestSampleByTime(r, ms)));
}

void MovePlotCursor(PlotCursor& cursor, HDC surface, const PlotSheet& sheet, const RECT& plot, HFONT font,
                    int fieldTop, int x, const std::string& text) {
    // Has to come before the new x is stored, since it copies back the pixels at the old place.
    // The row y is not set here; changing it while the cursor is shown would leave the old row on
    // the surface.
    ErasePlotCursor(cursor, surface, sheet, plot);
    cursor.x = x;
    cursor.text = text;
    DrawPlotCursor(cursor, surface, plot, font, fieldTop);
}
