// The "scrollbar" control (SBS_HORZ, SBS_VERT), drawn in the grey chiselled look. The bar
// never moves itself: a click, a drag or a key sends WM_HSCROLL / WM_VSCROLL to the parent
// with the scroll code (and the thumb position for SB_THUMBTRACK / SB_THUMBPOSITION), and
// the parent sets the new position with SBM_SETPOS or SetScrollPos. Holding the button on
// an arrow or the page area repeats the code; releasing it sends SB_ENDSCROLL.

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "platform/gui/controls.h"

namespace {

// Delay before a held button repeats, and the repeat period, in milliseconds.
constexpr int kRepeatDelayMs = 350;
constexpr int kRepeatPeriodMs = 50;

// From LineUp to LineDown the parts stand in their order along the bar, from top or left to the
// other end. None means both that no part was hit and that no button is held.
enum class Part { None, LineUp, PageUp, Thumb, PageDown, LineDown };

// All geometry runs along one axis, with 0 at the top or left end, so both directions share the
// same code. The parent owns pos: mouse and keys only send codes, and pos changes through
// SetBarPos alone.
class ScrollBarWidget : public QWidget {
public:
    ScrollBarWidget(HWND hwnd, DWORD style, QWidget* parent);

    HWND hwnd;             // the control window
    bool vertical;         // SBS_VERT
    int minPos = 0;        // range, inclusive
    int maxPos = 100;
    int pos = 0;           // the position the parent set last
    Part pressed = Part::None;  // part under a held left button
    bool overPressed = false;   // the mouse is still over the pressed part
    int trackPos = 0;      // thumb position while dragging
    int grabOffset = 0;    // mouse offset inside the thumb at the press
    QTimer repeat;         // repeats the code of a held arrow or page area

    int Length() const { return vertical ? height() : width(); }
    int Thickness() const { return vertical ? width() : height(); }
    // Square arrows while there is room. A bar 16 thick and 200 long has arrows of 16, a thumb of
    // 16 and a travel of 152. At length 20 the arrows shrink to 10 each and no thumb is left.
    int ArrowSize() const { return std::min(Thickness(), Length() / 2); }
    int ThumbSize() const { return std::min(Thickness(), std::max(0, Length() - 2 * ArrowSize())); }
    // An empty or reversed range, a disabled bar or a bar too short has no thumb. PartAt then
    // finds no page areas either, and paintEvent greys the arrows.
    bool HasThumb() const { return maxPos > minPos && isEnabled() && Length() - 2 * ArrowSize() >= ThumbSize() && ThumbSize() > 0; }
    int ThumbStartFor(int p) const;
    int PosForThumbStart(int start) const;
    Part PartAt(int along) const;
    void Send(UINT code, int p = 0);
    void SendPart(Part part);
    QRect PartRect(int from, int len) const {
        return vertical ? QRect(0, from, width(), len) : QRect(from, 0, len, height());
    }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    // Qt reports the second press of a quick pair as a double click instead of a press; without
    // this, fast clicking on an arrow would lose every second step.
    void mouseDoubleClickEvent(QMouseEvent* e) override { mousePressEvent(e); }
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent*) override { update(); }
    void focusOutEvent(QFocusEvent*) override { update(); }

private:
    int Along(const QMouseEvent* e) const {
        return static_cast<int>(vertical ? e->position().y() : e->position().x());
    }
};

ScrollBarWidget::ScrollBarWidget(HWND h, DWORD style, QWidget* parent)
    : QWidget(parent), hwnd(h), vertical((style & SBS_VERT) != 0) {
    // Only a bar with WS_TABSTOP can take the focus, and with it the keys; the others leave the
    // focus where it is when clicked.
    setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::NoFocus);
    repeat.setInterval(kRepeatDelayMs);
    QObject::connect(&repeat, &QTimer::timeout, this, [this] {
        // The first tick comes after the long delay, the later ones at the short period: a held
        // arrow sends at 0, 350, 400, 450 ms. mousePressEvent puts the long delay back.
        repeat.setInterval(kRepeatPeriodMs);
        // The timer keeps running while the mouse is off the part, so the repeat resumes when the
        // mouse comes back; only the release stops it.
        if (pressed == Part::None || !overPressed) return;
        // The page area repeats only while the thumb has not reached the mouse.
        if (pressed == Part::PageUp || pressed == Part::PageDown) {
            // overPressed changes only with mouse events, but here the thumb may move under a
            // mouse that stands still, so the part below the cursor is looked up anew at each
            // tick.
            const QPoint m = mapFromGlobal(QCursor::pos());
            if (PartAt(vertical ? m.y() : m.x()) != pressed) return;
        }
        SendPart(pressed);
    });
}

int ScrollBarWidget::ThumbStartFor(int p) const {
    const int track = Length() - 2 * ArrowSize() - ThumbSize();
    if (maxPos <= minPos || track <= 0) return ArrowSize();
    // Multiplied in 64 bits, as a large range times the travel can exceed an int. With range 0 to
    // 100 and travel 152, position 50 gives 76, so the thumb starts at 16 + 76 = 92.
    const long long off = static_cast<long long>(std::clamp(p, minPos, maxPos) - minPos) * track / (maxPos - minPos);
    return ArrowSize() + static_cast<int>(off);
}

int ScrollBarWidget::PosForThumbStart(int start) const {
    const int track = Length() - 2 * ArrowSize() - ThumbSize();
    if (track <= 0) return minPos;
    // Clamped so that a drag past either arrow stays at the end of the range.
    const int off = std::clamp(start - ArrowSize(), 0, track);
    // Rounded to the nearest position.
    return minPos + static_cast<int>((static_cast<long long>(off) * (maxPos - minPos) + track / 2) / track);
}

Part ScrollBarWidget::PartAt(int along) const {
    const int a = ArrowSize();
    if (along < 0 || along >= Length()) return Part::None;
    if (along < a) return Part::LineUp;
    if (along >= Length() - a) return Part::LineDown;
    if (!HasThumb()) return Part::None;
    const int t = ThumbStartFor(pos);
    if (along < t) return Part::PageUp;
    if (along < t + ThumbSize()) return Part::Thumb;
    return Part::PageDown;
}

// SendMessage runs the parent's procedure before it returns, so pos may already be changed
// afterwards. The position travels in the high word and keeps only its low 16 bits: 70000 arrives
// as 4464.
void ScrollBarWidget::Send(UINT code, int p) {
    HWND parent = GetParent(hwnd);
    if (parent == nullptr) return;
    SendMessage(parent, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(p)),
                PtrLParam(hwnd));
}

void ScrollBarWidget::SendPart(Part part) {
    switch (part) {
    case Part::LineUp: Send(SB_LINEUP); break;
    case Part::LineDown: Send(SB_LINEDOWN); break;
    case Part::PageUp: Send(SB_PAGEUP); break;
    case Part::PageDown: Send(SB_PAGEDOWN); break;
    default: break;
    }
}

// An arrow button: a chiselled square with a black triangle pointing outwards.
void DrawArrow(QPainter& p, const QRect& r, bool vertical, bool towardsStart, bool down, bool enabled) {
    DrawButtonFace(p, r, down);
    // In a 16 pixel square the size is 4: the triangle is 4 high and 8 wide at its base, centred
    // on c. The tip lies half the height from the centre, on the side dir points to.
    const int size = std::max(2, std::min(r.width(), r.height()) / 4);
    const QPoint c = r.center() + (down ? QPoint(1, 1) : QPoint(0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(enabled ? DarkColor() : ShadowColor());
    QPolygon tri;
    if (vertical) {
        const int dir = towardsStart ? -1 : 1;
        const int tipY = c.y() + dir * size / 2;
        tri << QPoint(c.x(), tipY) << QPoint(c.x() - size, tipY - dir * size) << QPoint(c.x() + size, tipY - dir * size);
    } else {
        const int dir = towardsStart ? -1 : 1;
        const int tipX = c.x() + dir * size / 2;
        tri << QPoint(tipX, c.y()) << QPoint(tipX - dir * size, c.y() - size) << QPoint(tipX - dir * size, c.y() + size);
    }
    p.drawPolygon(tri);
    p.setBrush(Qt::NoBrush);
}

void ScrollBarWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    const int a = ArrowSize();
    // The track: a light grey dither as on early dialogs, framed in black.
    p.fillRect(rect(), QColor(224, 224, 224));
    p.setPen(DarkColor());
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (pressed == Part::PageUp || pressed == Part::PageDown) {
        const int t = ThumbStartFor(pos);
        // Each area fills the gap between thumb and arrow. With length 200, arrows of 16 and the
        // thumb at 92, the lower one starts at 108 and is 76 long, ending at 184.
        const QRect area = pressed == Part::PageUp ? PartRect(a, t - a) : PartRect(t + ThumbSize(), Length() - a - t - ThumbSize());
        if (overPressed) p.fillRect(area, DarkColor());
    }
    DrawArrow(p, PartRect(0, a), vertical, true, pressed == Part::LineUp && overPressed, HasThumb());
    DrawArrow(p, PartRect(Length() - a, a), vertical, false, pressed == Part::LineDown && overPressed, HasThumb());
    if (HasThumb()) {
        // During a drag the thumb shows trackPos, whether or not the parent has followed with pos.
        const int t = pressed == Part::Thumb ? ThumbStartFor(trackPos) : ThumbStartFor(pos);
        const QRect thumb = PartRect(t, ThumbSize());
        DrawButtonFace(p, thumb, false);
        if (hasFocus()) {
            QPen pen(DarkColor());
            pen.setStyle(Qt::DotLine);
            p.setPen(pen);
            p.drawRect(thumb.adjusted(3, 3, -4, -4));
        }
    }
}

void ScrollBarWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !isEnabled()) return;
    if (focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
    const int along = Along(e);
    const Part part = PartAt(along);
    if (part == Part::None) return;
    pressed = part;
    overPressed = true;
    if (part == Part::Thumb) {
        trackPos = pos;
        // Keeps the grabbed spot under the mouse: a press at 98 on a thumb at 92 gives 6, so a
        // move to 106 puts the thumb start at 100, which is position 55.
        grabOffset = along - ThumbStartFor(pos);
    } else {
        SendPart(part);
        repeat.setInterval(kRepeatDelayMs);
        repeat.start();
    }
    update();
}

void ScrollBarWidget::mouseMoveEvent(QMouseEvent* e) {
    if (pressed == Part::None) return;
    const int along = Along(e);
    if (pressed == Part::Thumb) {
        const int p = PosForThumbStart(along - grabOffset);
        // Moves that stay within one position send nothing.
        if (p != trackPos) {
            trackPos = p;
            Send(SB_THUMBTRACK, p);
            update();
        }
        return;
    }
    const bool over = rect().contains(e->position().toPoint()) && PartAt(along) == pressed;
    if (over != overPressed) {
        overPressed = over;
        update();
    }
}

void ScrollBarWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || pressed == Part::None) return;
    repeat.stop();
    const Part was = pressed;
    // Cleared before the sends, so the parent's handlers already find the bar released. From here
    // the thumb is drawn at pos again and jumps back unless the parent has taken over the dragged
    // position.
    pressed = Part::None;
    if (was == Part::Thumb) Send(SB_THUMBPOSITION, trackPos);
    Send(SB_ENDSCROLL);
    update();
}

// Both arrow pairs work in either direction. A held key repeats through Qt's own key repeat, not
// through the timer; other keys are ignored so that the parent widget can have them.
void ScrollBarWidget::keyPressEvent(QKeyEvent* e) {
    const int vk = VirtualKeyOf(e);
    switch (vk) {
    case VK_UP:
    case VK_LEFT: Send(SB_LINEUP); break;
    case VK_DOWN:
    case VK_RIGHT: Send(SB_LINEDOWN); break;
    case VK_PRIOR: Send(SB_PAGEUP); break;
    case VK_NEXT: Send(SB_PAGEDOWN); break;
    case VK_HOME: Send(SB_TOP); break;
    case VK_END: Send(SB_BOTTOM); break;
    default: e->ignore(); return;
    }
}

void ScrollBarWidget::keyReleaseEvent(QKeyEvent* e) {
    const int vk = VirtualKeyOf(e);
    // Key repeat also produces releases; only the real one may end the scrolling.
    if (e->isAutoRepeat()) return;
    if (vk == VK_UP || vk == VK_LEFT || vk == VK_DOWN || vk == VK_RIGHT || vk == VK_PRIOR || vk == VK_NEXT ||
        vk == VK_HOME || vk == VK_END)
        Send(SB_ENDSCROLL);
    else
        e->ignore();
}

// Null for a window whose widget is no scroll bar; callers must test for it.
ScrollBarWidget* BarOf(HWND hwnd) { return dynamic_cast<ScrollBarWidget*>(WidgetOf(hwnd)); }

QWidget* MakeScrollBar(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent) {
    return new ScrollBarWidget(hwnd, static_cast<DWORD>(cs.style), parent);
}

// Sets the position within the range; returns the previous position.
int SetBarPos(ScrollBarWidget* sb, int p, bool redraw) {
    const int old = sb->pos;
    // std::clamp needs its lower bound first, and a range may be set reversed, hence the min and
    // max. No scroll message is sent, so the parent can call this from its scroll handler without
    // a loop.
    sb->pos = std::clamp(p, std::min(sb->minPos, sb->maxPos), std::max(sb->minPos, sb->maxPos));
    if (redraw) sb->update();
    return old;
}

int SetBarRange(ScrollBarWidget* sb, int minPos, int maxPos, bool redraw) {
    const int old = sb->pos;
    sb->minPos = minPos;
    sb->maxPos = maxPos;
    // Needs the new limits in place: position 80 becomes 50 when the range shrinks to 0 to 50,
    // while the caller gets back 80.
    SetBarPos(sb, sb->pos, false);
    if (redraw) sb->update();
    return old;
}

LRESULT SCROLLBAR_PROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ScrollBarWidget* sb = BarOf(hwnd);
    if (sb == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case SBM_SETPOS:
        return SetBarPos(sb, static_cast<int>(static_cast<std::intptr_t>(wParam)), lParam != 0);
    case SBM_GETPOS:
        return sb->pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW:
        return SetBarRange(sb, static_cast<int>(static_cast<std::intptr_t>(wParam)), static_cast<int>(lParam),
                           msg == SBM_SETRANGEREDRAW);
    case SBM_GETRANGE:
        // The pointers are optional and carry the full values; the returned long holds only the
        // low 16 bits of each limit.
        if (int* lo = reinterpret_cast<int*>(wParam)) *lo = sb->minPos;
        if (int* hi = LParamPtr<int>(lParam)) *hi = sb->maxPos;
        return MAKELONG(static_cast<WORD>(sb->minPos), static_cast<WORD>(sb->maxPos));
    case WM_ENABLE:
        // The thumb and the arrow colour depend on the enabled state.
        sb->update();
        break;
    case WM_GETDLGCODE:
        // Tells the dialog code to leave the arrow keys to the bar instead of moving the focus
        // with them.
        return DLGC_WANTARROWS;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterScrollBarClass() { RegisterWidgetClass("scrollbar", MakeScrollBar, SCROLLBAR_PROC); }

// Scroll bar controls only (SB_CTL): the program's windows have no frame scroll bars.
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    ScrollBarWidget* sb = bar == SB_CTL ? BarOf(hwnd) : nullptr;
    if (sb == nullptr) return FALSE;
    SetBarRange(sb, minPos, maxPos, redraw != 0);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
    ScrollBarWidget* sb = bar == SB_CTL ? BarOf(hwnd) : nullptr;
    if (sb == nullptr) {
        // On failure the outputs are still set, so the caller never reads stale limits.
        if (minPos) *minPos = 0;
        if (maxPos) *maxPos = 0;
        return FALSE;
    }
    if (minPos) *minPos = sb->minPos;
    if (maxPos) *maxPos = sb->maxPos;
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    ScrollBarWidget* sb = bar == SB_CTL ? BarOf(hwnd) : nullptr;
    // This 0 looks the same as a previous position of 0.
    if (sb == nullptr) return 0;
    return SetBarPos(sb, pos, redraw != 0);
}

int GetScrollPos(HWND hwnd, int bar) {
    ScrollBarWidget* sb = bar == SB_CTL ? BarOf(hwnd) : nullptr;
    // While the thumb is dragged this is still the position set last; the dragged one reaches the
    // parent only in the scroll message.
    return sb ? sb->pos : 0;
}
