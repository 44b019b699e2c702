// Painting: the backing image of our own windows, its background, the invalid area that
// WM_PAINT takes, and owner-drawn buttons.

#include <QPainter>
#include <QRegion>

#include <algorithm>

#include "platform/gui/internal.h"
#include "platform/gui/window_private.h"
#include "platform/gui/window_rec.h"
#include "platform/window.h"

namespace {
// Keeps the picture of our own windows in a backing image and collects the area that has to be
// drawn again. InvalidateRect adds to a region in the window record, UpdateWindow sends WM_PAINT
// if something waits, and TakeUpdateRect hands out one rectangle and clears the waiting state.
// Drawing goes into the image from BackingImage; ShowBackingImage then has Qt repaint the widget
// from it. Windows without an image are drawn by Qt and are simply told to update. An invalid
// colour stands for "no brush".
QColor StockBrushColor(int index) {
    switch (index) {
    case WHITE_BRUSH: return QColor(255, 255, 255);
    case LTGRAY_BRUSH: return QColor(192, 192, 192);
    case GRAY_BRUSH: return QColor(128, 128, 128);
    case DKGRAY_BRUSH: return QColor(64, 64, 64);
    case BLACK_BRUSH: return QColor(0, 0, 0);
    }
    return QColor();
}
}  // namespace

RECT ClientRectOf(const WindowRec* r) {
    RECT rc;
    if (r->widget != nullptr) {
        rc.right = r->widget->width();
        rc.bottom = r->widget->height();
    }
    return rc;
}

// Right and bottom are exclusive, so rectangles that only touch have no common part: 0..10 and
// 10..20 give left = right = 10. Such results are returned as a plain RECT{}, not as an inverted
// one.
RECT ClipRect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) return RECT{};
    return r;
}

bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

QRect QRectOf(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
// Uses x + width because QRect::right() is the last pixel inside, one less than the exclusive edge
// a RECT holds.
RECT RectOf(const QRect& r) { return RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

QColor StockBrushQColor(int index) { return StockBrushColor(index); }

QColor BackgroundBehind(HWND control) {
    HWND parent = IsLiveWindow(control) ? control->parent : nullptr;
    QColor c = StockBrushColor(ClassBackground(parent));
    return c.isValid() ? c : QColor(192, 192, 192);
}

// Changes only the image; the screen follows when the widget is updated. A class without a brush
// keeps its old pixels.
void EraseBackground(HWND hwnd, const RECT& rc) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || !r->hasImage || r->image.isNull()) return;
    const QColor bg = StockBrushColor(ClassBackground(hwnd));
    if (!bg.isValid()) return;
    QPainter p(&r->image);
    p.fillRect(QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top), bg);
}

// Returns the image inside the record, renewed first if the widget's size or the pixel ratio has
// changed. The pointer belongs to the window and must not be kept beyond its life.
QImage* BackingImage(HWND hwnd) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || !r->hasImage) return nullptr;
    // At least 1 x 1, because a QImage without any size is null and cannot be painted on.
    const QSize size = r->widget->size().expandedTo(QSize(1, 1));
    if (r->image.isNull() || LogicalSize(r->image) != size || r->image.devicePixelRatio() != ProgramPixelRatio()) {
        const QColor bg = StockBrushColor(ClassBackground(hwnd));
        QImage next = NewScaledImage(size, bg.isValid() ? bg : QColor(255, 255, 255));
        if (!r->image.isNull()) {
            QPainter p(&next);
            p.drawImage(0, 0, r->image);
        }
        r->image = next;
    }
    return &r->image;
}

// Invalid areas 0..10 and 50..60 in both directions come back as the single rectangle 0..60. It is
// cut to the present client area, since the window may have shrunk after the area was recorded.
RECT TakeUpdateRect(HWND hwnd, bool* erase) {
    WindowRec* r = Rec(hwnd);
    if (erase != nullptr) *erase = false;
    if (r == nullptr) return RECT{};
    RECT rc;
    if (r->updatePending) {
        // The painter gets the smallest rectangle around the invalid area.
        rc = ClipRect(RectOf(r->update.boundingRect()), ClientRectOf(r));
        if (erase != nullptr) *erase = r->eraseBackground;
    }
    // Cleared even when the clipped rectangle is empty; otherwise the window would go on counting
    // as waiting for WM_PAINT.
    r->updatePending = false;
    r->eraseBackground = false;
    r->update = QRegion();
    r->lastPaint = rc;
    return rc;
}

int ClassBackground(HWND hwnd) {
    WindowRec* r = Rec(hwnd);
    return r != nullptr && r->cls != nullptr ? r->cls->background : -1;
}

// Only schedules a repaint; Qt calls the widget's paintEvent later and may join several requests.
void ShowBackingImage(HWND hwnd, const RECT& rc) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || r->widget == nullptr) return;
    if (IsEmptyRect(rc)) return;
    r->widget->update(QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top));
}

void SendDrawItem(HWND control, QImage* image, UINT action, UINT state) {
    WindowRec* r = Rec(control);
    if (r == nullptr || image == nullptr || r->parent == nullptr) return;
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(r->id);
    dis.itemAction = action;
    dis.itemState = state;
    dis.hwndItem = control;
    dis.rcItem = RECT{0, 0, image->width(), image->height()};
    dis.hDC = CreateImageDC(image, control);
    // The parent draws during this call. The structure is on the stack and its DC is freed right
    // afterwards, so a WM_DRAWITEM handler must keep neither.
    SendMessage(r->parent, WM_DRAWITEM, static_cast<WPARAM>(r->id), PtrLParam(&dis));
    FreeImageDC(dis.hDC);
}

BOOL UpdateWindow(HWND hwnd) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return FALSE;
    // Sent directly, without waiting for the queue, and only if an area is invalid. TRUE is
    // returned either way.
    if (r->updatePending && r->hasImage) SendMessage(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

// --- Invalid areas --------------------------------------------------------------------------
BOOL InvalidateRect(HWND hwnd, const RECT* rc, BOOL erase) {
    if (hwnd == nullptr) {
        // A null handle means every window. Invalidating sends no messages, so the list does not
        // change during the loop.
        for (HWND w : AllWindows()) InvalidateRect(w, nullptr, erase);
        return TRUE;
    }
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return FALSE;
    if (!r->hasImage) {
        // Qt draws this control itself.
        if (rc == nullptr) r->widget->update();
        else r->widget->update(QRect(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top));
        return TRUE;
    }
    const RECT area = rc != nullptr ? ClipRect(*rc, ClientRectOf(r)) : ClientRectOf(r);
    // An area wholly outside the client leaves the waiting state and the erase flag as they were.
    if (IsEmptyRect(area)) return TRUE;
    r->update += QRectOf(area);
    r->updatePending = true;
    // Once asked for, erasing stays asked for: a later call with FALSE does not take it back, and
    // it applies to the whole area taken next.
    if (erase) r->eraseBackground = true;
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rc) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return FALSE;
    if (!r->updatePending) return TRUE;
    // Only the part given becomes valid; the rest still waits for WM_PAINT.
    if (rc == nullptr) r->update = QRegion();
    else if (!IsEmptyRect(*rc)) r->update -= QRectOf(*rc);
    // With nothing left invalid the erase flag must go too, or a later InvalidateRect without
    // erasing would inherit it.
    if (r->update.isEmpty()) {
        r->updatePending = false;
        r->eraseBackground = false;
        r->update = QRegion();
    }
    return TRUE;
}

// Looks at the same rectangle that TakeUpdateRect would give but leaves it waiting, so asking does
// not use up the WM_PAINT.
BOOL GetUpdateRect(HWND hwnd, RECT* rc, BOOL) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return FALSE;
    if (rc != nullptr) *rc = r->updatePending ? ClipRect(RectOf(r->update.boundingRect()), ClientRectOf(r)) : RECT{};
    return r->updatePending ? TRUE : FALSE;
}
