#include "instruments/analog_meter.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

#include "instruments/analog_meter_geometry.h"
#include "instruments/analog_meter_state.h"
#include "instruments/volts.h"
#include "platform/platform.h"

namespace {

const char* const kMeterClass = "AnalogMeter";

// The system colours the gauge draws with: the needle is erased in the window colour (the
// class background), the display panel is framed in the window-frame colour.
constexpr COLORREF kWindowColour = RGB(255, 255, 255);
constexpr COLORREF kFrameColour = RGB(0, 0, 0);

// Screen pixels per 100 mm, measured once at registration; vertical distances of the
// scale are scaled by vertical / horizontal so the arc stays circular.
int g_pixelsH = 1;
int g_pixelsV = 1;
bool g_registered = false;

AnalogMeterState* StateOf(HWND hwnd) { return static_cast<AnalogMeterState*>(GetWindowPtr(hwnd, 0)); }

// Replaces the tick array; without memory the gauge has no ticks.
void AllocateTicks(AnalogMeterState* st, int count) {
    delete[] st->ticks;
    st->ticks = nullptr;
    st->tickCount = 0;
    if (count <= 0) return;
    st->ticks = new (std::nothrow) MeterTick[count];
    if (st->ticks != nullptr) st->tickCount = count;
}

std::string MeterText(HWND hwnd) {
    std::string text = GetWindowTextString(hwnd);
    if (text.size() > static_cast<size_t>(kMeterTextLimit)) text.resize(kMeterTextLimit);
    return text;
}

// The display's text for v: the value, or its volts when the gauge has a full scale.
void ShowNumber(AnalogMeterState* st, int v) {
    st->shown = v;
    if (st->display == nullptr) return;
    if (st->fullScaleMillivolts > 0 && st->maximum > 0) {
        const VoltScale scale{static_cast<double>(st->maximum), st->fullScaleMillivolts / 1000.0};
        SetWindowText(st->display, VoltText(CountsToVolts(v, scale)).c_str());
        return;
    }
    char buf[20];
    std::snprintf(buf, sizeof buf, "%d", v);
    SetWindowText(st->display, buf);
}

void PlaceNeedle(AnalogMeterState* st, int v) {
    const MeterPoint tip = MeterNeedleTip(st->layout, v, st->minimum, st->maximum);
    st->tipX = tip.x;
    st->tipY = tip.y;
}

// Creates or removes the numeric display according to the style bit, and places it.
void ArrangeDisplay(HWND hwnd, AnalogMeterState* st) {
    const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    if ((style & AMS_DISPLAY) != 0 && st->display == nullptr) {
        st->display = CreateWindow("static", "", WS_CHILD | WS_VISIBLE | WS_BORDER | SS_CENTER, 0, 0,
                                   0, 0, hwnd, nullptr, GetInstance(), nullptr);
        if (st->display != nullptr) {
            SendMessage(st->display, WM_SETFONT, reinterpret_cast<WPARAM>(st->font), 0);
            ShowNumber(st, st->minimum);
            SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(style | WS_CLIPCHILDREN));
        }
    } else if ((style & AMS_DISPLAY) == 0 && st->display != nullptr) {
        DestroyWindow(st->display);
        st->display = nullptr;
        SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(style & ~WS_CLIPCHILDREN));
    }
    if (st->display != nullptr) {
        const MeterLayout& l = st->layout;
        MoveWindow(st->display, l.displayX, l.displayY, l.displayCx, l.displayCy, TRUE);
    }
}

void ReleaseCaption(AnalogMeterState* st) {
    if (st->captionDc != nullptr) {
        SelectObject(st->captionDc, st->captionOld);
        DeleteDC(st->captionDc);
    }
    if (st->captionBitmap != nullptr) DeleteObject(st->captionBitmap);
    st->captionDc = nullptr;
    st->captionBitmap = nullptr;
    st->captionOld = nullptr;
}

// Renders the caption into its own bitmap; without one the caption is drawn as text.
void RenderCaption(HWND hwnd, AnalogMeterState* st, HDC windowDc) {
    ReleaseCaption(st);
    const std::string text = MeterText(hwnd);
    const std::string_view caption = MeterCaption(text);
    if (caption.empty()) return;
    const int n = static_cast<int>(caption.size());
    const COLORREF colour = SetTextColor(windowDc, 0);
    SetTextColor(windowDc, colour);
    st->captionDc = CreateCompatibleDC(windowDc);
    if (st->captionDc == nullptr) return;
    HGDIOBJ oldFont = st->font != nullptr ? SelectObject(st->captionDc, st->font) : nullptr;
    GetTextExtentPoint(st->captionDc, caption.data(), n, &st->captionSize);
    st->captionBitmap = CreateCompatibleBitmap(windowDc, st->captionSize.cx, st->captionSize.cy);
    if (st->captionBitmap == nullptr || st->captionSize.cx <= 0) {
        if (oldFont != nullptr) SelectObject(st->captionDc, oldFont);
        DeleteDC(st->captionDc);
        st->captionDc = nullptr;
        if (st->captionBitmap != nullptr) DeleteObject(st->captionBitmap);
        st->captionBitmap = nullptr;
        return;
    }
    st->captionOld = SelectObject(st->captionDc, st->captionBitmap);
    RECT all;
    SetRect(&all, 0, 0, st->captionSize.cx, st->captionSize.cy);
    FillRect(st->captionDc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(st->captionDc, TRANSPARENT);
    SetTextColor(st->captionDc, colour);
    SetTextAlign(st->captionDc, TA_LEFT | TA_TOP);
    TextOut(st->captionDc, 0, 0, caption.data(), n);
    if (oldFont != nullptr) SelectObject(st->captionDc, oldFont);
}

// Recomputes the geometry from the client size, the font and the window text; the needle
// then stands at the minimum until the next value arrives.
void Layout(HWND hwnd, AnalogMeterState* st) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    TEXTMETRIC tm;
    HDC dc = GetDC(hwnd);
    HGDIOBJ oldFont = st->font != nullptr ? SelectObject(dc, st->font) : nullptr;
    GetTextMetrics(dc, &tm);
    if (oldFont != nullptr) SelectObject(dc, oldFont);
    RenderCaption(hwnd, st, dc);
    ReleaseDC(hwnd, dc);

    MeterLayoutInput in;
    in.width = rc.right - rc.left;
    in.height = rc.bottom - rc.top;
    in.charHeight = tm.tmHeight;
    in.charWidth = tm.tmAveCharWidth;
    in.tickCount = st->tickCount;
    in.labels = CountMeterLabels(MeterText(hwnd));
    in.pixelsV = g_pixelsV;
    in.pixelsH = g_pixelsH;
    ComputeMeterLayout(in, st->layout, st->ticks);

    ArrangeDisplay(hwnd, st);
    PlaceNeedle(st, st->minimum);
    st->layoutPending = 0;
}

// The rectangle a needle with its tip at (x, y) covers above the display panel.
RECT NeedleRect(const AnalogMeterState* st, int x, int y) {
    const int cx = st->layout.width / 2;
    RECT rc;
    SetRect(&rc, std::min(x, cx), y, std::max(x, cx) + 1, st->layout.dividerY);
    return rc;
}

void DrawNeedle(HDC dc, const AnalogMeterState* st, HPEN pen) {
    HGDIOBJ old = SelectObject(dc, pen);
    MoveTo(dc, st->tipX, st->tipY);
    LineTo(dc, st->layout.pivotX, st->layout.pivotY);
    SelectObject(dc, old);
}

// The text colour of a context (SetTextColor returns the previous one).
COLORREF TextColourOf(HDC dc) {
    const COLORREF c = SetTextColor(dc, 0);
    SetTextColor(dc, c);
    return c;
}

// Whether a box (right and bottom exclusive) meets the area being painted. Parts of the
// gauge outside it are skipped: a needle move repaints only the needle's rectangle.
bool Meets(const RECT& paint, int left, int top, int right, int bottom) {
    return left < paint.right && right > paint.left && top < paint.bottom && bottom > paint.top;
}

// A box that surely holds a text of n characters drawn centred at x (an average character
// width of w; twice that per character leaves room for wide glyphs).
int TextHalfWidth(int n, int w) { return n * w + 2; }

void Paint(HWND hwnd, AnalogMeterState* st) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (st->layoutPending) {
        Layout(hwnd, st);
        GetClientRect(hwnd, &ps.rcPaint);  // a new layout repaints everything
    }
    const MeterLayout& l = st->layout;
    const RECT& area = ps.rcPaint;

    HPEN tickPen = CreatePen(PS_SOLID, 1, TextColourOf(dc));
    HPEN framePen = CreatePen(PS_SOLID, 1, kFrameColour);
    HGDIOBJ oldPen = SelectObject(dc, tickPen);
    HGDIOBJ oldFont = st->font != nullptr ? SelectObject(dc, st->font) : nullptr;
    SetBkMode(dc, TRANSPARENT);

    for (int j = 0; j < st->tickCount; ++j) {
        const MeterTick& t = st->ticks[j];
        if (!Meets(area, std::min(t.x1, t.x2), std::min(t.y1, t.y2), std::max(t.x1, t.x2) + 1,
                   std::max(t.y1, t.y2) + 1)) {
            continue;
        }
        MoveTo(dc, t.x1, t.y1);
        LineTo(dc, t.x2, t.y2);
    }

    const std::string text = MeterText(hwnd);
    const std::string_view caption = MeterCaption(text);
    const int h = l.displayCy;                 // character height + 2
    const int w = l.displayCx / 6;             // average character width
    const int captionY = (l.width / 4 + l.dividerY) / 2;
    const int captionHalf = TextHalfWidth(static_cast<int>(caption.size()), w);
    if (st->captionDc != nullptr) {
        // On the window colour, AND-ing the rendered caption equals drawing it transparently.
        const int x = l.width / 2 - st->captionSize.cx / 2;
        if (Meets(area, x, captionY, x + st->captionSize.cx, captionY + st->captionSize.cy)) {
            BitBlt(dc, x, captionY, st->captionSize.cx, st->captionSize.cy, st->captionDc, 0, 0, SRCAND);
        }
    } else if (Meets(area, l.width / 2 - captionHalf, captionY, l.width / 2 + captionHalf, captionY + h)) {
        SetTextAlign(dc, TA_CENTER | TA_TOP);
        TextOut(dc, l.width / 2, captionY, caption.data(), static_cast<int>(caption.size()));
    }
    SetTextAlign(dc, TA_CENTER | TA_BOTTOM);
    for (const MeterLabel& label : MeterLabels(text, st->tickCount, l.labelStep)) {
        const MeterTick& t = st->ticks[label.tick];
        const int half = TextHalfWidth(static_cast<int>(label.text.size()), w);
        if (!Meets(area, t.x2 - half, t.y2 - h, t.x2 + half, t.y2)) continue;
        TextOut(dc, t.x2, t.y2, label.text.data(), static_cast<int>(label.text.size()));
    }

    // The grey display panel; only its top edge shows as a line.
    if (area.bottom > l.dividerY) {
        SelectObject(dc, framePen);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
        Rectangle(dc, -1, l.dividerY, l.width + 1, l.height + 1);
        SelectObject(dc, oldBrush);
    }

    // The needle's pivot lies below the panel's edge: only its upper part shows.
    IntersectClipRect(dc, 0, 0, l.width, l.dividerY);
    if (st->noValue == 0) DrawNeedle(dc, st, tickPen);

    SelectObject(dc, oldPen);
    if (oldFont != nullptr) SelectObject(dc, oldFont);
    DeleteObject(tickPen);
    DeleteObject(framePen);
    EndPaint(hwnd, &ps);
}

// Erases the needle in the window colour, then repaints what it covered.
void EraseNeedle(HWND hwnd, AnalogMeterState* st) {
    HDC dc = GetDC(hwnd);
    IntersectClipRect(dc, 0, 0, st->layout.width, st->layout.dividerY);
    HPEN erasePen = CreatePen(PS_SOLID, 1, kWindowColour);
    DrawNeedle(dc, st, erasePen);
    DeleteObject(erasePen);
    ReleaseDC(hwnd, dc);
    const RECT old = NeedleRect(st, st->tipX, st->tipY);
    InvalidateRect(hwnd, &old, FALSE);
}

void SetValue(HWND hwnd, AnalogMeterState* st, int v) {
    if (st->layoutPending) {
        Layout(hwnd, st);
        InvalidateRect(hwnd, nullptr, TRUE);
    } else if (st->tipX != 0 && st->noValue == 0) {
        EraseNeedle(hwnd, st);
    }
    st->noValue = 0;
    PlaceNeedle(st, v);
    const RECT now = NeedleRect(st, st->tipX, st->tipY);
    InvalidateRect(hwnd, &now, FALSE);
    UpdateWindow(hwnd);
    ShowNumber(st, v);
}

void ClearValue(HWND hwnd, AnalogMeterState* st) {
    if (st->noValue != 0) return;
    const bool drawn = !st->layoutPending && st->tipX != 0;
    if (drawn) EraseNeedle(hwnd, st);
    st->noValue = 1;  // before the repaint, which must not draw it again
    if (drawn) UpdateWindow(hwnd);
    if (st->display != nullptr) SetWindowText(st->display, "");
}

LRESULT Create(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* st = new (std::nothrow) AnalogMeterState;
    if (st == nullptr) return 0;
    const CREATESTRUCT* cs = LParamPtr<CREATESTRUCT>(lParam);
    const DWORD style = cs != nullptr ? static_cast<DWORD>(cs->style)
                                      : static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    AllocateTicks(st, static_cast<int>(style & AMS_TICKMASK));
    // The window system sends WM_SIZE before the first paint, which asks for the layout;
    // asking here as well keeps a gauge correct should a value arrive first.
    st->layoutPending = 1;
    SetWindowPtr(hwnd, 0, st);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void Destroy(HWND hwnd) {
    AnalogMeterState* st = StateOf(hwnd);
    if (st == nullptr) return;
    ReleaseCaption(st);
    delete[] st->ticks;
    delete st;
    SetWindowPtr(hwnd, 0, nullptr);
}

void MarkPending(HWND hwnd, AnalogMeterState* st, BOOL erase) {
    st->layoutPending = 1;
    InvalidateRect(hwnd, nullptr, erase);
}

}  // namespace

int RegisterAnalogMeter(HINSTANCE instance, const char* className) {
    if (g_registered) return 1;
    WNDCLASS wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ANAMTRWNDFN;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = static_cast<int>(sizeof(void*));  // the state pointer
    wc.hInstance = instance;
    wc.hIcon = nullptr;
    wc.hCursor = nullptr;  // arrow
    wc.hbrBackground = WHITE_BRUSH;  // the system window colour
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = className != nullptr && className[0] != '\0' ? className : kMeterClass;
    if (RegisterClass(&wc) == 0) return 0;
    g_registered = true;

    HDC ic = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    if (ic != nullptr) {
        const int horzSize = GetDeviceCaps(ic, HORZSIZE);
        const int vertSize = GetDeviceCaps(ic, VERTSIZE);
        if (horzSize > 0 && vertSize > 0) {
            g_pixelsH = MulDiv(GetDeviceCaps(ic, HORZRES), 100, horzSize);
            g_pixelsV = MulDiv(GetDeviceCaps(ic, VERTRES), 100, vertSize);
        }
        DeleteDC(ic);
    }
    // A screen that reports no size keeps the scale unscaled.
    if (g_pixelsH <= 0 || g_pixelsV <= 0) g_pixelsH = g_pixelsV = 1;
    return 1;
}

LRESULT ANAMTRWNDFN(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) return Create(hwnd, msg, wParam, lParam);
    AnalogMeterState* st = StateOf(hwnd);
    if (st == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);

    switch (msg) {
    case AM_SETVALUE:
        SetValue(hwnd, st, LoShort(wParam));
        return 0;
    case AM_CLEARVALUE:
        ClearValue(hwnd, st);
        return 0;
    case AM_SETRANGE:
        st->minimum = LoShort(lParam);
        st->maximum = HiShort(lParam);
        MarkPending(hwnd, st, TRUE);
        return 0;
    case AM_SETTICKS: {
        int count = LoShort(wParam);
        if (count < 0) count = static_cast<int>(static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & AMS_TICKMASK);
        AllocateTicks(st, count);
        MarkPending(hwnd, st, TRUE);
        return 0;
    }
    case AM_SETVOLTS:
        st->fullScaleMillivolts = static_cast<int>(wParam);
        if (st->noValue == 0) ShowNumber(st, st->shown);
        return 0;
    case AM_GETRANGE:
        return MAKELONG(static_cast<WORD>(st->minimum), static_cast<WORD>(st->maximum));
    case AM_GETTICKS:
        return st->tickCount;
    case WM_SETTEXT:
    case WM_SIZE:
        MarkPending(hwnd, st, TRUE);
        break;
    case WM_SETFONT:
        if (st->display != nullptr) SendMessage(st->display, WM_SETFONT, wParam, lParam);
        st->font = FontOf(wParam);
        MarkPending(hwnd, st, TRUE);
        if (LOWORD(lParam) != 0) UpdateWindow(hwnd);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(st->font);
    case WM_PAINT:
        Paint(hwnd, st);
        return 0;
    case WM_NCDESTROY:
        Destroy(hwnd);
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
