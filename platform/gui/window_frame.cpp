// The widgets underneath a window: the client widget of our own classes and dialogs (it
// shows the backing image and turns mouse, size and focus events into messages), the outer
// frame of top-level windows and bordered children, and the caption bar of child windows
// with WS_CAPTION.

#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/gui/internal.h"
#include "platform/gui/window_private.h"
#include "platform/gui/window_rec.h"
#include "platform/window.h"

namespace {
// Turns Qt events on the widgets under a window into window messages, and keeps menu bar, caption
// and client area placed inside the outer frame. Mouse input is posted to the queue, while size,
// focus and activation go out with SendMessage, so window code may run in the middle of a Qt
// event. When the frame is resized, LayoutFrame places the client widget, whose own resize event
// renews the backing image, invalidates it and sends WM_SIZE. SetClientSize works the other way
// round: it adds what the frame needs to the client size and passes the sum to SetFrameGeometry.
constexpr WPARAM MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008;

// The flags are added up, so the left button held with Shift gives 0x0001 | 0x0004 = 0x0005.
WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    WPARAM k = 0;
    if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
    if (buttons & Qt::RightButton) k |= MK_RBUTTON;
    if (mods & Qt::ShiftModifier) k |= MK_SHIFT;
    if (mods & Qt::ControlModifier) k |= MK_CONTROL;
    return k;
}

// The step through int16 keeps the sign: a captured mouse can be left of or above the window, and
// x = -5 travels as the word 0xFFFB. Receivers must read the words back as signed.
LPARAM PointLParam(const QPoint& p) {
    return MAKELPARAM(static_cast<WORD>(static_cast<std::int16_t>(p.x())),
                      static_cast<WORD>(static_cast<std::int16_t>(p.y())));
}

// --- The client widget of our own classes and dialogs ---------------------------------
class ClientWidget : public QWidget {
public:
    ClientWidget(HWND hwnd, QWidget* parent) : QWidget(parent), hwnd_(hwnd) {
        // Qt need not clear the widget before painting, since paintEvent covers the whole exposed
        // area from the image.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Without tracking, Qt reports moves only while a button is down, and WM_MOUSEMOVE would
        // be missing for plain hovering.
        setMouseTracking(true);
        setFocusPolicy(Qt::ClickFocus);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        if (!IsLiveWindow(hwnd_)) return;
        QPainter p(this);
        // Only the exposed part is copied. The source rectangle of drawImage counts image pixels,
        // not widget coordinates, hence the conversion by ImagePixels.
        p.drawImage(e->rect(), hwnd_->image, ImagePixels(hwnd_->image, e->rect()));
    }
    void resizeEvent(QResizeEvent*) override {
        if (!IsLiveWindow(hwnd_)) return;
        WindowRec* r = hwnd_;
        const QSize size = this->size();
        // The old picture is kept at the top left of the new image and the rest starts in the
        // class background, or white without a brush. Growing from 100 to 150 wide thus leaves 50
        // fresh columns at the right until WM_PAINT is handled.
        if (LogicalSize(r->image) != size) {
            const QColor bg = StockBrushQColor(ClassBackground(hwnd_));
            QImage next = NewScaledImage(size, bg.isValid() ? bg : QColor(255, 255, 255));
            if (!r->image.isNull()) {
                QPainter p(&next);
                p.drawImage(0, 0, r->image);
            }
            r->image = next;
        }
        // Invalidated before WM_SIZE goes out, so that a handler calling UpdateWindow already
        // finds the whole new area waiting.
        InvalidateRect(hwnd_, nullptr, TRUE);
        SendSizeIfChanged();
    }
    void mousePressEvent(QMouseEvent* e) override { Button(e, false); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { Button(e, true); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        UINT msg = e->button() == Qt::RightButton ? WM_RBUTTONUP : WM_LBUTTONUP;
        if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton) return;
        // Qt leaves the released button out of buttons(), so the key flags of an "up" message name
        // only the buttons still held.
        PostMessage(Target(), msg, MouseKeys(e->buttons(), e->modifiers()), PointLParam(PosIn(e)));
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        PostMessage(Target(), WM_MOUSEMOVE, MouseKeys(e->buttons(), e->modifiers()),
                    PointLParam(PosIn(e)));
    }
    void focusInEvent(QFocusEvent*) override {
        if (!IsLiveWindow(hwnd_)) return;
        // Set before the message, so that the window procedure already finds itself as the last
        // focus while it handles WM_SETFOCUS.
        g_lastFocus = hwnd_;
        SendMessage(hwnd_, WM_SETFOCUS, 0, 0);
    }
    void focusOutEvent(QFocusEvent*) override {
        if (IsLiveWindow(hwnd_)) SendMessage(hwnd_, WM_KILLFOCUS, 0, 0);
    }

public:
    // Reached from resizeEvent and from SendClientSize; comparing with the size last sent keeps
    // the two from reporting the same size twice.
    void SendSizeIfChanged() {
        if (!IsLiveWindow(hwnd_)) return;
        if (size() == sentSize_) return;
        // Stored before sending: a handler that causes another resize comes back here and must be
        // compared with the size it is being told now.
        sentSize_ = size();
        WPARAM kind = 0;
        if (QWidget* top = window(); top != nullptr && top->isMaximized()) kind = 2;
        SendMessage(hwnd_, WM_SIZE, kind,
                    MAKELPARAM(static_cast<WORD>(width()), static_cast<WORD>(height())));
    }

private:
    // A captured mouse goes to the capturing window in its coordinates.
    HWND Target() const { return IsLiveWindow(g_capture) ? g_capture : hwnd_; }
    // While another window has the capture, the point goes through screen coordinates into that
    // window's client widget, so position and message target match. Both must use the same
    // Target().
    QPoint PosIn(QMouseEvent* e) const {
        const QPoint global = e->globalPosition().toPoint();
        HWND t = Target();
        if (t != hwnd_ && t->widget != nullptr) return t->widget->mapFromGlobal(global);
        return e->position().toPoint();
    }
    // Qt delivers a double click in place of the second press. Unless it is the left button and
    // the class has CS_DBLCLKS, it goes out as an ordinary "down" message, so the second click is
    // not lost.
    void Button(QMouseEvent* e, bool dbl) {
        if (!IsLiveWindow(hwnd_)) return;
        const bool right = e->button() == Qt::RightButton;
        if (!right && e->button() != Qt::LeftButton) return;
        UINT msg = right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
        if (dbl && !right && (hwnd_->cls->style & CS_DBLCLKS)) msg = WM_LBUTTONDBLCLK;
        PostMessage(Target(), msg, MouseKeys(e->buttons(), e->modifiers()), PointLParam(PosIn(e)));
    }

    HWND hwnd_;
    // No real size equals (-1, -1), so the first call sends WM_SIZE even for a client of 0 x 0.
    QSize sentSize_{-1, -1};
};

// --- Caption bar of child windows with WS_CAPTION ----------------------------------------
}  // namespace

// Draws the title and close box of a child window and moves its frame by dragging. It stands
// outside the unnamed namespace because window_rec.h declares the class and each WindowRec has a
// pointer to it.
class CaptionBar : public QWidget {
public:
    CaptionBar(HWND hwnd, QWidget* parent) : QWidget(parent), hwnd_(hwnd) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void SetActive(bool active) {
        if (active == active_) return;
        active_ = active;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), active_ ? QColor(0, 0, 128) : QColor(255, 255, 255));
        p.setPen(QColor(0, 0, 0));
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.setPen(active_ ? QColor(255, 255, 255) : QColor(0, 0, 0));
        // The text is centred in what the close box leaves free. At a height of 18 the box ends at
        // x = 17 and the text area begins at 19; without a box right() is -1 and it begins at 1.
        if (IsLiveWindow(hwnd_))
            p.drawText(rect().adjusted(CloseBox().right() + 2, 0, 0, -1), Qt::AlignCenter,
                       QStringFromCp1252(hwnd_->text));
        if (HasCloseBox()) {
            const QRect box = CloseBox();
            p.fillRect(box, QColor(192, 192, 192));
            p.setPen(QColor(0, 0, 0));
            p.drawRect(box.adjusted(0, 0, -1, -1));
            // With a box 18 wide and 17 high this fills 12 x 3 pixels from (3, 7). The outline
            // below is given as 11 x 2 because drawRect with a thin pen covers one pixel more each
            // way, so both have the same edges.
            p.fillRect(QRect(box.left() + 3, box.center().y() - 1, box.width() - 6, 3), QColor(255, 255, 255));
            p.drawRect(QRect(box.left() + 3, box.center().y() - 1, box.width() - 7, 2));
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (!IsLiveWindow(hwnd_)) return;
        if (HasCloseBox() && CloseBox().contains(e->position().toPoint())) {
            // Posted, so the window's answer, which may be to destroy itself, runs after this
            // mouse handler has returned.
            PostMessage(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
            return;
        }
        dragging_ = true;
        // Screen coordinates are needed because the bar moves along with the frame, which would
        // shift positions measured inside it. Pressed at (300, 200) with the frame at (40, 30), a
        // move to (310, 195) puts the frame at (50, 25).
        dragStart_ = e->globalPosition().toPoint();
        frameStart_ = hwnd_->frame->pos();
        SetFocus(hwnd_);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!dragging_ || !IsLiveWindow(hwnd_)) return;
        const QPoint to = frameStart_ + (e->globalPosition().toPoint() - dragStart_);
        hwnd_->frame->move(to);
    }
    void mouseReleaseEvent(QMouseEvent*) override { dragging_ = false; }

private:
    bool HasCloseBox() const { return IsLiveWindow(hwnd_) && (hwnd_->style & WS_SYSMENU); }
    // Without WS_SYSMENU the box has no width but is still a usable rectangle, since paintEvent
    // places the text by its right edge.
    QRect CloseBox() const {
        if (!HasCloseBox()) return QRect(0, 0, 0, height());
        return QRect(0, 0, height(), height() - 1);
    }

    HWND hwnd_;
    bool active_ = false;
    bool dragging_ = false;
    QPoint dragStart_;
    QPoint frameStart_;
};

namespace {
// The height that the frame needs beyond the client. A bordered child takes 2, or 2 + 18 = 20 with
// a caption; a top-level window takes its menu bar. This must agree with LayoutFrame, or
// SetClientSize would miss the size asked for.
int FrameExtraHeight(const WindowRec* r) {
    if (r->frame == r->widget || r->frame == nullptr) return 0;
    if (r->parent == nullptr) {
        // isVisibleTo also counts a menu bar whose frame is not on screen yet, so the size comes
        // out right before the window is first shown.
        if (r->menuBar == nullptr || !r->menuBar->isVisibleTo(r->frame)) return 0;
        int h = r->menuBar->heightForWidth(std::max(1, r->frame->width()));
        return h > 0 ? h : r->menuBar->sizeHint().height();
    }
    return 2 * kFrameBorder + (r->caption != nullptr ? kCaptionHeight : 0);
}
// Only the side borders of a child add width; a menu bar lies above the client and adds none.
int FrameExtraWidth(const WindowRec* r) {
    if (r->frame == r->widget || r->frame == nullptr || r->parent == nullptr) return 0;
    return 2 * kFrameBorder;
}

// The outer widget around a client that has a menu bar, border or caption. It passes closing,
// activation and state changes on as messages and draws the border of child windows.
class FrameWidget : public QWidget {
public:
    FrameWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags), hwnd_(hwnd) {}

protected:
    void resizeEvent(QResizeEvent*) override {
        if (IsLiveWindow(hwnd_)) LayoutFrame(hwnd_);
    }
    void paintEvent(QPaintEvent*) override {
        if (!IsLiveWindow(hwnd_) || hwnd_->parent == nullptr) return;
        QPainter p(this);
        const double ratio = devicePixelRatioF();
        if (ratio == std::floor(ratio)) {
            p.setPen(QColor(0, 0, 0));
            p.drawRect(rect().adjusted(0, 0, -1, -1));
            return;
        }
        // At a scale of 125 % or 150 % Qt rounds the client's place to whole screen pixels
        // and may cover one of them; the border is as many screen pixels wide as the scale
        // rounded up, so that it always shows.
        const double b = std::ceil(ratio) / ratio;
        // At 125 % b is 2 / 1.25 = 1.6 units, exactly 2 screen pixels; at 150 % it is 2 / 1.5 =
        // 1.33, again 2. Filled strips are used because their width can be a fraction.
        const QRectF all(0, 0, width(), height());
        const QColor black(0, 0, 0);
        p.fillRect(QRectF(all.left(), all.top(), all.width(), b), black);
        p.fillRect(QRectF(all.left(), all.bottom() - b, all.width(), b), black);
        p.fillRect(QRectF(all.left(), all.top(), b, all.height()), black);
        p.fillRect(QRectF(all.right() - b, all.top(), b, all.height()), black);
    }
    void closeEvent(QCloseEvent* e) override {
        // The close box asks the window; its procedure decides (DefWindowProc destroys it).
        // A disabled window (the owner of a modal dialog) ignores it like every other input
        // and brings the dialog that disabled it to the front instead.
        e->ignore();
        // The event is already ignored here, so on each path below Qt leaves the widget open.
        if (!IsLiveWindow(hwnd_)) return;
        if (!IsWindowEnabled(hwnd_)) {
            HWND popup = GetLastActivePopup(hwnd_);
            if (popup != nullptr && popup != hwnd_) SetForegroundWindow(popup);
            return;
        }
        PostMessage(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    void changeEvent(QEvent* e) override {
        QWidget::changeEvent(e);
        if (!IsLiveWindow(hwnd_)) return;
        if (e->type() == QEvent::ActivationChange && hwnd_->parent == nullptr) {
            // Qt uses one event type for gaining and losing activation, so the direction has to be
            // read from the widget.
            const bool active = isActiveWindow();
            if (active) NoteActivePopup(hwnd_);
            SendMessage(hwnd_, WM_ACTIVATE, active ? 1 : 0, 0);
        } else if (e->type() == QEvent::WindowStateChange) {
            // The state is noted before SendClientSize, whose WM_SIZE may run window code.
            if (hwnd_->parent == nullptr) NoteWindowState(hwnd_);
            SendClientSize(hwnd_);
        }
    }

private:
    HWND hwnd_;
};
}  // namespace

// Lays the menu bar / caption and the client widget out inside the frame.
void LayoutFrame(WindowRec* r) {
    // When the frame is the client widget itself there is nothing to place inside it.
    if (r->frame == r->widget || r->frame == nullptr) return;
    const QSize s = r->frame->size();
    if (r->parent == nullptr) {
        int top = 0;
        if (r->menuBar != nullptr && r->menuBar->isVisibleTo(r->frame)) {
            // heightForWidth allows for a bar that wraps in a narrow window; a result of 0 or less
            // means it has no answer, and the size hint is used.
            top = r->menuBar->heightForWidth(s.width());
            if (top <= 0) top = r->menuBar->sizeHint().height();
            r->menuBar->setGeometry(0, 0, s.width(), top);
        }
        r->widget->setGeometry(0, top, s.width(), std::max(0, s.height() - top));
    } else {
        const int b = kFrameBorder;
        if (r->caption != nullptr) r->caption->setGeometry(b, b, s.width() - 2 * b, kCaptionHeight);
        const int top = b + (r->caption != nullptr ? kCaptionHeight : 0);
        // A frame of 200 x 100 with a caption gives the caption 198 x 18 at (1, 1) and the client
        // 198 x 80 at (1, 19). A frame too small for its border leaves a client of size 0, not a
        // negative one.
        r->widget->setGeometry(b, top, std::max(0, s.width() - 2 * b), std::max(0, s.height() - top - b));
    }
}

void ApplyTrackSizes(WindowRec* r) {
    if (r->parent != nullptr || r->frame == nullptr || !(r->style & WS_THICKFRAME)) return;
    QSize screen(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (const QScreen* s = r->frame->screen(); s != nullptr) screen = s->availableGeometry().size();
    MINMAXINFO mm;
    // The structure is filled with defaults first, so a window procedure that ignores the message
    // leaves the size unlimited. Only the two track sizes are read back.
    mm.ptMaxSize = POINT{screen.width(), screen.height()};
    mm.ptMaxPosition = POINT{0, 0};
    mm.ptMinTrackSize = POINT{0, 0};
    mm.ptMaxTrackSize = POINT{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    HWND hwnd = r;
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, PtrLParam(&mm));
    // The window procedure may have destroyed the window while answering, and r is used again
    // below.
    if (!IsLiveWindow(hwnd)) return;
    auto held = [](int v) { return std::clamp(v, 0, QWIDGETSIZE_MAX); };
    const QSize least(held(mm.ptMinTrackSize.x), held(mm.ptMinTrackSize.y));
    // The minimum wins over a smaller maximum: 300 x 200 at least and 250 x 400 at most gives a
    // maximum of 300 x 400.
    const QSize most = QSize(held(mm.ptMaxTrackSize.x), held(mm.ptMaxTrackSize.y)).expandedTo(least);
    r->frame->setMinimumSize(least);
    r->frame->setMaximumSize(most);
}

void ApplyFixedSize(WindowRec* r) {
    if (r->parent != nullptr || r->frame == nullptr) return;
    if (r->style & WS_THICKFRAME) {
        ApplyTrackSizes(r);
    } else if (!Offscreen()) {
        // Pins the size the frame has now, so this must come after the geometry is set.
        r->frame->setFixedSize(r->frame->size());
    }
}

void SetFrameGeometry(WindowRec* r, int x, int y, int cx, int cy) {
    QWidget* f = r->frame;
    if (f == nullptr) return;
    cx = std::max(cx, 0);
    cy = std::max(cy, 0);
    if (r->parent == nullptr && !(r->style & WS_THICKFRAME) && !Offscreen()) {
        // The limits left by an earlier setFixedSize would hold setGeometry to the old size, so
        // they are lifted first; ApplyFixedSize pins the new size at the end.
        f->setMinimumSize(0, 0);
        f->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    f->setGeometry(x, y, cx, cy);
    // Called directly because Qt sends no resize event when the size stays the same, and puts it
    // off while the frame is hidden.
    LayoutFrame(r);
    ApplyFixedSize(r);
}

void RelayoutFrame(HWND hwnd) {
    if (IsLiveWindow(hwnd)) LayoutFrame(hwnd);
}

void SetClientSize(HWND hwnd, int cx, int cy) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || r->frame == nullptr) return;
    // For a captioned child, a client of 198 x 80 asks for a frame of 198 + 2 by 80 + 20, that is
    // 200 x 100.
    SetFrameGeometry(r, r->frame->x(), r->frame->y(), cx + FrameExtraWidth(r), cy + FrameExtraHeight(r));
}

// The widget classes are local to this file, so other files create them through these functions
// and see plain QWidget pointers. A widget given a parent is deleted with it by Qt.
QWidget* NewClientWidget(HWND hwnd, QWidget* parent) { return new ClientWidget(hwnd, parent); }

QWidget* NewFrameWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags) {
    return new FrameWidget(hwnd, parent, flags);
}

CaptionBar* NewCaptionBar(HWND hwnd, QWidget* frame) { return new CaptionBar(hwnd, frame); }

void SetCaptionActive(CaptionBar* caption, bool active) {
    if (caption != nullptr) caption->SetActive(active);
}

// The caption reads the window text when it paints, so a repaint is enough after the text has
// changed.
void RepaintCaption(CaptionBar* caption) {
    if (caption != nullptr) caption->update();
}

bool SendClientSize(HWND hwnd) {
    WindowRec* r = Rec(hwnd);
    // The cast tells our client widget from a Qt-drawn control and also yields null for a missing
    // widget. A result of true does not mean that WM_SIZE was due.
    auto* c = r != nullptr ? dynamic_cast<ClientWidget*>(r->widget) : nullptr;
    if (c == nullptr) return false;
    c->SendSizeIfChanged();
    return true;
}
