// Windows: classes, the records behind handles, the Qt widgets underneath, geometry, text,
// invalid areas and the default window procedure.
//
// Every window has a client widget (`widget`), where its children live and where its backing
// image is shown, and an outer widget (`frame`). For most windows the two are the same; a
// top-level window has a frame holding the menu bar above the client, and a child window with
// a caption has a frame with a caption bar of its own.

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/gui/controls.h"
#include "platform/gui/internal.h"
#include "platform/gui/window_rec.h"
#include "platform/hooks.h"
#include "platform/input.h"
#include "platform/text.h"
#include "platform/window.h"

int g_qtDispatchDepth = 0;

namespace {
constexpr int kCaptionHeight = 18;  // caption bar of child windows, pixels
constexpr int kFrameBorder = 1;     // border around a child window with WS_BORDER
constexpr int kDefaultX = 40, kDefaultY = 40, kDefaultCx = 640, kDefaultCy = 480;
constexpr WPARAM MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008;

std::vector<std::unique_ptr<ClassRec>> g_classes;
std::vector<HWND> g_windows;                          // live windows, creation order
std::unordered_set<HWND> g_live;                      // fast validity check
std::unordered_map<const QWidget*, HWND> g_byWidget;  // client and frame widgets
std::vector<HWND> g_graveyard;                        // destroyed, waiting to be freed
unsigned g_serial = 0;
HWND g_capture = nullptr;
HWND g_lastFocus = nullptr;
bool g_replaying = false;

WindowRec* Rec(HWND hwnd) { return IsLiveWindow(hwnd) ? hwnd : nullptr; }

// The offscreen platform of the tests has no window manager: no stacking, no size hints.
bool Offscreen() {
    static const bool offscreen = QGuiApplication::platformName() == QStringLiteral("offscreen");
    return offscreen;
}

void RaiseFrame(WindowRec* r) {
    if (r->parent != nullptr || !Offscreen()) r->frame->raise();
}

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

RECT ClientRectOf(const WindowRec* r) {
    RECT rc;
    if (r->widget != nullptr) {
        rc.right = r->widget->width();
        rc.bottom = r->widget->height();
    }
    return rc;
}

RECT Clip(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top) return RECT{};
    return r;
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

QRect QRectOf(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
RECT RectOf(const QRect& r) { return RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    WPARAM k = 0;
    if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
    if (buttons & Qt::RightButton) k |= MK_RBUTTON;
    if (mods & Qt::ShiftModifier) k |= MK_SHIFT;
    if (mods & Qt::ControlModifier) k |= MK_CONTROL;
    return k;
}

LPARAM PointLParam(const QPoint& p) {
    return MAKELPARAM(static_cast<WORD>(static_cast<std::int16_t>(p.x())),
                      static_cast<WORD>(static_cast<std::int16_t>(p.y())));
}

// Key messages carry the character of the key in bits 16..23 of lParam (for
// TranslateMessage), the shift and control state in bits 24 and 25, and the usual up flags
// in bits 30 and 31.
constexpr LPARAM kKeyShift = LPARAM(1) << 24;
constexpr LPARAM kKeyControl = LPARAM(1) << 25;
constexpr LPARAM kKeyAlt = LPARAM(1) << 29;
constexpr LPARAM kKeyUp = (LPARAM(1) << 30) | (LPARAM(1) << 31);

LPARAM KeyLParam(const QKeyEvent* e, bool up) {
    LPARAM lp = 1;
    const std::string text = Cp1252FromQString(e->text());
    if (text.size() == 1) {
        lp |= static_cast<LPARAM>(static_cast<unsigned char>(text[0])) << 16;
    } else if (text.empty() && (e->modifiers() & Qt::AltModifier)) {
        // Some keyboards give no text for Alt+letter; the mnemonic still needs the letter.
        const int key = e->key();
        if (key >= Qt::Key_A && key <= Qt::Key_Z) lp |= static_cast<LPARAM>('a' + (key - Qt::Key_A)) << 16;
        if (key >= Qt::Key_0 && key <= Qt::Key_9) lp |= static_cast<LPARAM>('0' + (key - Qt::Key_0)) << 16;
    }
    if (e->modifiers() & Qt::ShiftModifier) lp |= kKeyShift;
    if (e->modifiers() & Qt::ControlModifier) lp |= kKeyControl;
    if (e->modifiers() & Qt::AltModifier) lp |= kKeyAlt;
    if (up) lp |= kKeyUp;
    return static_cast<LPARAM>(static_cast<DWORD>(lp));
}

HWND OwningWindow(const QWidget* w) {
    for (; w != nullptr; w = w->parentWidget()) {
        auto it = g_byWidget.find(w);
        if (it != g_byWidget.end() && IsLiveWindow(it->second)) return it->second;
    }
    return nullptr;
}

void NoteActivePopup(HWND hwnd) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || r->parent != nullptr) return;
    for (HWND o = r->owner; o != nullptr && IsLiveWindow(o); o = o->owner) o->lastActivePopup = hwnd;
}

// --- The client widget of our own classes and dialogs ---------------------------------
class ClientWidget : public QWidget {
public:
    ClientWidget(HWND hwnd, QWidget* parent) : QWidget(parent), hwnd_(hwnd) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
        setFocusPolicy(Qt::ClickFocus);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        if (!IsLiveWindow(hwnd_)) return;
        QPainter p(this);
        p.drawImage(e->rect(), hwnd_->image, e->rect());
    }
    void resizeEvent(QResizeEvent*) override {
        if (!IsLiveWindow(hwnd_)) return;
        WindowRec* r = hwnd_;
        const QSize size = this->size();
        if (r->image.size() != size) {
            QImage next(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
            const QColor bg = StockBrushColor(ClassBackground(hwnd_));
            next.fill(bg.isValid() ? bg : QColor(255, 255, 255));
            if (!r->image.isNull()) {
                QPainter p(&next);
                p.drawImage(0, 0, r->image);
            }
            r->image = next;
        }
        InvalidateRect(hwnd_, nullptr, TRUE);
        SendSizeIfChanged();
    }
    void mousePressEvent(QMouseEvent* e) override { Button(e, false); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { Button(e, true); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        UINT msg = e->button() == Qt::RightButton ? WM_RBUTTONUP : WM_LBUTTONUP;
        if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton) return;
        PostMessage(Target(), msg, MouseKeys(e->buttons(), e->modifiers()), PointLParam(PosIn(e)));
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        PostMessage(Target(), WM_MOUSEMOVE, MouseKeys(e->buttons(), e->modifiers()),
                    PointLParam(PosIn(e)));
    }
    void focusInEvent(QFocusEvent*) override {
        if (!IsLiveWindow(hwnd_)) return;
        g_lastFocus = hwnd_;
        SendMessage(hwnd_, WM_SETFOCUS, 0, 0);
    }
    void focusOutEvent(QFocusEvent*) override {
        if (IsLiveWindow(hwnd_)) SendMessage(hwnd_, WM_KILLFOCUS, 0, 0);
    }

public:
    void SendSizeIfChanged() {
        if (!IsLiveWindow(hwnd_)) return;
        if (size() == sentSize_) return;
        sentSize_ = size();
        WPARAM kind = 0;
        if (QWidget* top = window(); top != nullptr && top->isMaximized()) kind = 2;
        SendMessage(hwnd_, WM_SIZE, kind,
                    MAKELPARAM(static_cast<WORD>(width()), static_cast<WORD>(height())));
    }

private:
    // A captured mouse goes to the capturing window in its coordinates.
    HWND Target() const { return IsLiveWindow(g_capture) ? g_capture : hwnd_; }
    QPoint PosIn(QMouseEvent* e) const {
        const QPoint global = e->globalPosition().toPoint();
        HWND t = Target();
        if (t != hwnd_ && t->widget != nullptr) return t->widget->mapFromGlobal(global);
        return e->position().toPoint();
    }
    void Button(QMouseEvent* e, bool dbl) {
        if (!IsLiveWindow(hwnd_)) return;
        const bool right = e->button() == Qt::RightButton;
        if (!right && e->button() != Qt::LeftButton) return;
        UINT msg = right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
        if (dbl && !right && (hwnd_->cls->style & CS_DBLCLKS)) msg = WM_LBUTTONDBLCLK;
        PostMessage(Target(), msg, MouseKeys(e->buttons(), e->modifiers()), PointLParam(PosIn(e)));
    }

    HWND hwnd_;
    QSize sentSize_{-1, -1};
};

// --- Caption bar of child windows with WS_CAPTION ----------------------------------------
}  // namespace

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
        if (IsLiveWindow(hwnd_))
            p.drawText(rect().adjusted(CloseBox().right() + 2, 0, 0, -1), Qt::AlignCenter,
                       QStringFromCp1252(hwnd_->text));
        if (HasCloseBox()) {
            const QRect box = CloseBox();
            p.fillRect(box, QColor(192, 192, 192));
            p.setPen(QColor(0, 0, 0));
            p.drawRect(box.adjusted(0, 0, -1, -1));
            p.fillRect(QRect(box.left() + 3, box.center().y() - 1, box.width() - 6, 3), QColor(255, 255, 255));
            p.drawRect(QRect(box.left() + 3, box.center().y() - 1, box.width() - 7, 2));
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (!IsLiveWindow(hwnd_)) return;
        if (HasCloseBox() && CloseBox().contains(e->position().toPoint())) {
            PostMessage(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
            return;
        }
        dragging_ = true;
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
// --- Outer frames ----------------------------------------------------------------------
// Lays the menu bar / caption and the client widget out inside the frame.
void LayoutFrame(WindowRec* r) {
    if (r->frame == r->widget || r->frame == nullptr) return;
    const QSize s = r->frame->size();
    if (r->parent == nullptr) {
        int top = 0;
        if (r->menuBar != nullptr && r->menuBar->isVisibleTo(r->frame)) {
            top = r->menuBar->heightForWidth(s.width());
            if (top <= 0) top = r->menuBar->sizeHint().height();
            r->menuBar->setGeometry(0, 0, s.width(), top);
        }
        r->widget->setGeometry(0, top, s.width(), std::max(0, s.height() - top));
    } else {
        const int b = kFrameBorder;
        if (r->caption != nullptr) r->caption->setGeometry(b, b, s.width() - 2 * b, kCaptionHeight);
        const int top = b + (r->caption != nullptr ? kCaptionHeight : 0);
        r->widget->setGeometry(b, top, std::max(0, s.width() - 2 * b), std::max(0, s.height() - top - b));
    }
}

int FrameExtraHeight(const WindowRec* r) {
    if (r->frame == r->widget || r->frame == nullptr) return 0;
    if (r->parent == nullptr) {
        if (r->menuBar == nullptr || !r->menuBar->isVisibleTo(r->frame)) return 0;
        int h = r->menuBar->heightForWidth(std::max(1, r->frame->width()));
        return h > 0 ? h : r->menuBar->sizeHint().height();
    }
    return 2 * kFrameBorder + (r->caption != nullptr ? kCaptionHeight : 0);
}
int FrameExtraWidth(const WindowRec* r) {
    if (r->frame == r->widget || r->frame == nullptr || r->parent == nullptr) return 0;
    return 2 * kFrameBorder;
}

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
        p.setPen(QColor(0, 0, 0));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    void closeEvent(QCloseEvent* e) override {
        // The close box asks the window; its procedure decides (DefWindowProc destroys it).
        e->ignore();
        if (IsLiveWindow(hwnd_)) PostMessage(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    void changeEvent(QEvent* e) override {
        QWidget::changeEvent(e);
        if (!IsLiveWindow(hwnd_)) return;
        if (e->type() == QEvent::ActivationChange && hwnd_->parent == nullptr) {
            const bool active = isActiveWindow();
            if (active) NoteActivePopup(hwnd_);
            SendMessage(hwnd_, WM_ACTIVATE, active ? 1 : 0, 0);
        } else if (e->type() == QEvent::WindowStateChange) {
            if (auto* c = dynamic_cast<ClientWidget*>(hwnd_->widget)) c->SendSizeIfChanged();
        }
    }

private:
    HWND hwnd_;
};

// The key filter: key presses for our own windows become messages in the queue. For Qt
// controls inside dialogs only the dialog keys (Tab, Enter, Escape; arrows for buttons) go
// through the queue, so that IsDialogMessage sees them; what no one handles is replayed.
class KeyFilter : public QObject {
protected:
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (e->type() == QEvent::ShortcutOverride) {
            // Alt+letter is the queue's (dialog mnemonics, then the menu bar through
            // WM_SYSCHAR), so Qt's own menu-bar shortcuts must not take it first.
            if (g_replaying || !obj->isWidgetType()) return false;
            auto* ke = static_cast<QKeyEvent*>(e);
            if (!IsAltCharKey(ke) || KeyTarget(static_cast<QWidget*>(obj)) == nullptr) return false;
            e->accept();
            return true;
        }
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
        if (g_replaying || !obj->isWidgetType()) return false;
        auto* ke = static_cast<QKeyEvent*>(e);
        HWND hwnd = KeyTarget(static_cast<QWidget*>(obj));
        if (hwnd == nullptr) return false;
        const int vk = VirtualKeyOf(ke);
        if (vk == 0 && ke->text().isEmpty()) return false;
        if (!hwnd->hasImage) {
            if (!IsDialogKey(hwnd, ke) && !IsAltCharKey(ke)) {
                // The Qt control takes the key itself; the keyboard state still records it
                // (GetKeyState while its parent hears of it, GetKeyboardState afterwards).
                NoteModifiers(ke->modifiers());
                if (vk != 0) NoteKeyEvent(vk, e->type() == QEvent::KeyPress);
                return false;
            }
        }
        const bool up = e->type() == QEvent::KeyRelease;
        const bool alt = (ke->modifiers() & Qt::AltModifier) && vk != VK_MENU;
        UINT msg = up ? (alt ? WM_SYSKEYUP : WM_KEYUP) : (alt ? WM_SYSKEYDOWN : WM_KEYDOWN);
        PostMessage(hwnd, msg, static_cast<WPARAM>(vk), KeyLParam(ke, up));
        return true;
    }

private:
    // Shift, Ctrl and Alt as a key event reports them, for keys that bypass the queue.
    static void NoteModifiers(Qt::KeyboardModifiers m) {
        const struct {
            int vk;
            Qt::KeyboardModifier mod;
        } keys[] = {{VK_SHIFT, Qt::ShiftModifier}, {VK_CONTROL, Qt::ControlModifier}, {VK_MENU, Qt::AltModifier}};
        for (const auto& k : keys) {
            const bool down = (m & k.mod) != 0;
            if (((GetKeyState(k.vk) & 0x8000) != 0) != down) NoteKeyEvent(k.vk, down);
        }
    }
    // The window whose queue takes the key. Keys for Qt's own pop-ups and menus (an open menu,
    // a combo box's drop-down list) stay with Qt: the walk up stops at a window or menu that
    // is none of ours.
    static HWND KeyTarget(QWidget* w) {
        for (; w != nullptr; w = w->parentWidget()) {
            if (qobject_cast<QMenu*>(w) != nullptr || qobject_cast<QMenuBar*>(w) != nullptr) return nullptr;
            auto it = g_byWidget.find(w);
            if (it != g_byWidget.end() && IsLiveWindow(it->second)) return it->second;
            if (w->isWindow()) return nullptr;
        }
        return nullptr;
    }
    // Alt with a character key (not AltGr, which comes with Ctrl on some layouts): letters,
    // digits and signs such as the "?" of the help menu.
    static bool IsAltCharKey(const QKeyEvent* ke) {
        const Qt::KeyboardModifiers m = ke->modifiers();
        if (!(m & Qt::AltModifier) || (m & (Qt::ControlModifier | Qt::MetaModifier))) return false;
        const int key = ke->key();
        if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return true;
        const QString t = ke->text();
        return t.size() == 1 && t.at(0).isPrint() && !t.at(0).isSpace();
    }
    static bool IsButtonClass(HWND hwnd) {
        const std::string& c = hwnd->cls->name;
        return EqualsNoCase(c, "button") || EqualsNoCase(c, "BorBtn") || EqualsNoCase(c, "BorCheck") ||
               EqualsNoCase(c, "BorRadio");
    }
    static bool IsDialogKey(HWND hwnd, const QKeyEvent* ke) {
        if (DialogOf(hwnd) == nullptr) return false;
        // A letter or digit typed on a button may be a mnemonic of the dialog.
        if (IsButtonClass(hwnd) && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            const QString t = ke->text();
            if (t.size() == 1 && t.at(0).isLetterOrNumber()) return true;
        }
        switch (ke->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape: return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: return EqualsNoCase(hwnd->cls->name, "button");
        }
        return false;
    }
};
KeyFilter* g_keyFilter = nullptr;

void InstallKeyFilter() {
    if (g_keyFilter != nullptr || qApp == nullptr) return;
    g_keyFilter = new KeyFilter();
    qApp->installEventFilter(g_keyFilter);
    QObject::connect(qApp, &QApplication::focusChanged, g_keyFilter, [](QWidget*, QWidget* now) {
        // Child windows with a caption show whether the focus is inside them.
        HWND focus = OwningWindow(now);
        if (focus != nullptr) g_lastFocus = focus;
        for (HWND w : g_windows) {
            if (w->caption == nullptr) continue;
            bool inside = false;
            for (HWND f = focus; f != nullptr; f = f->parent)
                if (f == w) inside = true;
            w->caption->SetActive(inside);
        }
    });
}

void ApplyFixedSize(WindowRec* r) {
    if (r->parent != nullptr || r->frame == nullptr || Offscreen()) return;
    if (r->style & WS_THICKFRAME) {
        r->frame->setMinimumSize(0, 0);
        r->frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        r->frame->setFixedSize(r->frame->size());
    }
}

void SetFrameGeometry(WindowRec* r, int x, int y, int cx, int cy) {
    QWidget* f = r->frame;
    if (f == nullptr) return;
    cx = std::max(cx, 0);
    cy = std::max(cy, 0);
    if (r->parent == nullptr && !(r->style & WS_THICKFRAME) && !Offscreen()) {
        f->setMinimumSize(0, 0);
        f->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    f->setGeometry(x, y, cx, cy);
    LayoutFrame(r);
    ApplyFixedSize(r);
}

Qt::Key QtKeyOf(int vk, bool shift) {
    if (vk >= 'A' && vk <= 'Z') return static_cast<Qt::Key>(Qt::Key_A + (vk - 'A'));
    if (vk >= '0' && vk <= '9') return static_cast<Qt::Key>(Qt::Key_0 + (vk - '0'));
    if (vk >= VK_F1 && vk < VK_F1 + 12) return static_cast<Qt::Key>(Qt::Key_F1 + (vk - VK_F1));
    switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return shift ? Qt::Key_Backtab : Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_SHIFT: return Qt::Key_Shift;
    case VK_CONTROL: return Qt::Key_Control;
    case VK_MENU: return Qt::Key_Alt;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    }
    return Qt::Key_unknown;
}

QString KeyText(int vk, char ch) {
    if (ch != 0) return QStringFromCp1252(std::string(1, ch));
    switch (vk) {
    case VK_RETURN: return QStringLiteral("\r");
    case VK_ESCAPE: return QStringLiteral("\x1b");
    case VK_TAB: return QStringLiteral("\t");
    case VK_BACK: return QStringLiteral("\b");
    case VK_SPACE: return QStringLiteral(" ");
    }
    return QString();
}
}  // namespace

// --- Queries shared with the other window files ------------------------------------------
bool IsLiveWindow(HWND hwnd) { return hwnd != nullptr && g_live.count(hwnd) != 0; }
const std::vector<HWND>& AllWindows() { return g_windows; }

ClassRec* FindClass(const char* name) {
    if (name == nullptr) return nullptr;
    for (auto& c : g_classes)
        if (EqualsNoCase(c->name, name)) return c.get();
    return nullptr;
}

HWND TopLevelOf(HWND hwnd) {
    while (IsLiveWindow(hwnd) && hwnd->parent != nullptr) hwnd = hwnd->parent;
    return IsLiveWindow(hwnd) ? hwnd : nullptr;
}

QColor StockBrushQColor(int index) { return StockBrushColor(index); }

QColor BackgroundBehind(HWND control) {
    HWND parent = IsLiveWindow(control) ? control->parent : nullptr;
    QColor c = StockBrushColor(ClassBackground(parent));
    return c.isValid() ? c : QColor(192, 192, 192);
}

void RelayoutFrame(HWND hwnd) {
    if (IsLiveWindow(hwnd)) LayoutFrame(hwnd);
}

int VirtualKeyOfEvent(const QKeyEvent* e) { return VirtualKeyOf(e); }

void ReplayKeyToWidget(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || r->widget == nullptr) return;
    const bool up = msg == WM_KEYUP || msg == WM_SYSKEYUP;
    Qt::KeyboardModifiers mods;
    if (lParam & kKeyShift) mods |= Qt::ShiftModifier;
    if (lParam & kKeyControl) mods |= Qt::ControlModifier;
    if (lParam & kKeyAlt) mods |= Qt::AltModifier;
    const int vk = static_cast<int>(wParam);
    const char ch = static_cast<char>((lParam >> 16) & 0xFF);
    QKeyEvent e(up ? QEvent::KeyRelease : QEvent::KeyPress, QtKeyOf(vk, mods & Qt::ShiftModifier), mods,
                KeyText(vk, ch));
    QWidget* target = r->widget;
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && (focus == target || target->isAncestorOf(focus))) target = focus;
    g_replaying = true;
    ++g_qtDispatchDepth;
    QCoreApplication::sendEvent(target, &e);
    --g_qtDispatchDepth;
    g_replaying = false;
}

void SetClientSize(HWND hwnd, int cx, int cy) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || r->frame == nullptr) return;
    SetFrameGeometry(r, r->frame->x(), r->frame->y(), cx + FrameExtraWidth(r), cy + FrameExtraHeight(r));
}

void EraseBackground(HWND hwnd, const RECT& rc) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || !r->hasImage || r->image.isNull()) return;
    const QColor bg = StockBrushColor(ClassBackground(hwnd));
    if (!bg.isValid()) return;
    QPainter p(&r->image);
    p.fillRect(QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top), bg);
}

void CollectDestroyedWindows() {
    if (g_qtDispatchDepth != 0 || g_graveyard.empty()) return;
    std::vector<HWND> dead;
    dead.swap(g_graveyard);
    // Children went in before their parents, so a parent's widget is deleted last.
    for (HWND w : dead) {
        QPointer<QWidget> frame = w->frame;
        if (frame != nullptr) delete frame.data();
        delete w->dlg;
        delete w;
    }
}

// --- internal.h ---------------------------------------------------------------------
QWidget* WidgetOf(HWND hwnd) {
    WindowRec* r = Rec(hwnd);
    return r != nullptr ? r->widget : nullptr;
}

HWND HandleOfWidget(const QWidget* w) {
    auto it = g_byWidget.find(w);
    if (it == g_byWidget.end() || !IsLiveWindow(it->second)) return nullptr;
    return it->second;
}

QImage* BackingImage(HWND hwnd) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || !r->hasImage) return nullptr;
    if (r->image.isNull() || r->image.size() != r->widget->size().expandedTo(QSize(1, 1))) {
        QImage next(r->widget->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        const QColor bg = StockBrushColor(ClassBackground(hwnd));
        next.fill(bg.isValid() ? bg : QColor(255, 255, 255));
        if (!r->image.isNull()) {
            QPainter p(&next);
            p.drawImage(0, 0, r->image);
        }
        r->image = next;
    }
    return &r->image;
}

RECT TakeUpdateRect(HWND hwnd, bool* erase) {
    WindowRec* r = Rec(hwnd);
    if (erase != nullptr) *erase = false;
    if (r == nullptr) return RECT{};
    RECT rc;
    if (r->updatePending) {
        // The painter gets the smallest rectangle around the invalid area.
        rc = Clip(RectOf(r->update.boundingRect()), ClientRectOf(r));
        if (erase != nullptr) *erase = r->eraseBackground;
    }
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

void ShowBackingImage(HWND hwnd, const RECT& rc) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || r->widget == nullptr) return;
    if (Empty(rc)) return;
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
    SendMessage(r->parent, WM_DRAWITEM, static_cast<WPARAM>(r->id), PtrLParam(&dis));
    FreeImageDC(dis.hDC);
}

ATOM RegisterWidgetClass(const char* className, WidgetFactory factory, WNDPROC proc, UINT classStyle) {
    if (className == nullptr || factory == nullptr || FindClass(className) != nullptr) return 0;
    auto c = std::make_unique<ClassRec>();
    c->name = className;
    c->factory = factory;
    c->proc = proc != nullptr ? proc : DefWindowProc;
    c->style = classStyle;
    g_classes.push_back(std::move(c));
    return static_cast<ATOM>(0xC000 + g_classes.size());
}

// --- Classes ----------------------------------------------------------------------------
ATOM RegisterClass(const WNDCLASS* wc) {
    if (wc == nullptr || wc->lpszClassName == nullptr || wc->lpfnWndProc == nullptr) return 0;
    if (FindClass(wc->lpszClassName) != nullptr) return 0;
    auto c = std::make_unique<ClassRec>();
    c->name = wc->lpszClassName;
    c->proc = wc->lpfnWndProc;
    c->style = wc->style;
    c->wndExtra = std::max(0, wc->cbWndExtra);
    c->background = wc->hbrBackground;
    c->instance = wc->hInstance;
    if (wc->hIcon != nullptr) c->icon = wc->hIcon;
    g_classes.push_back(std::move(c));
    return static_cast<ATOM>(0xC000 + g_classes.size());
}

BOOL UnregisterClass(const char* className, HINSTANCE) {
    ClassRec* c = FindClass(className);
    if (c == nullptr) return FALSE;
    for (HWND w : g_windows)
        if (w->cls == c) return FALSE;  // still in use
    // The record stays allocated (windows in the graveyard may still point at it), but the
    // name no longer finds it.
    c->name = std::string("\x01") + c->name;
    return TRUE;
}

DWORD GetClassLong(HWND hwnd, int index) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || index != GCL_STYLE) return 0;
    return r->cls->style;
}

DWORD SetClassLong(HWND hwnd, int index, DWORD value) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || index != GCL_STYLE) return 0;
    const DWORD old = r->cls->style;
    r->cls->style = value;
    return old;
}

int GetClassName(HWND hwnd, char* buf, int size) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || buf == nullptr || size <= 0) return 0;
    CopyLimited(buf, r->cls->name, size);
    return static_cast<int>(std::strlen(buf));
}

// --- Creation and destruction ------------------------------------------------------------
HWND CreateWindowOfClass(ClassRec* cls, const char* title, DWORD style, int x, int y, int cx,
                         int cy, HWND parent, int idOrZero, HMENU menu, HINSTANCE instance,
                         void* param, DialogState* dlg) {
    if (cls == nullptr) {
        delete dlg;
        return nullptr;
    }
    if (parent != nullptr && !IsLiveWindow(parent)) {
        delete dlg;
        return nullptr;
    }
    const bool child = (style & WS_CHILD) != 0;
    if (child && parent == nullptr) {
        delete dlg;
        return nullptr;
    }
    InstallKeyFilter();

    auto* r = new WindowRec();
    HWND hwnd = r;
    r->cls = cls;
    r->proc = dlg != nullptr ? DialogWindowProc : cls->proc;
    r->style = style & ~(WS_VISIBLE | WS_DISABLED);
    r->id = child ? idOrZero : 0;
    r->parent = child ? parent : nullptr;
    r->owner = child ? nullptr : TopLevelOf(parent);
    r->instance = instance;
    r->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
    r->menu = child ? nullptr : menu;
    r->dlg = dlg;
    r->serial = ++g_serial;
    g_live.insert(hwnd);
    g_windows.push_back(hwnd);
    if (child) parent->children.push_back(hwnd);

    if (x == CW_USEDEFAULT) x = child ? 0 : kDefaultX;
    if (y == CW_USEDEFAULT) y = child ? 0 : kDefaultY;
    if (cx == CW_USEDEFAULT) cx = child ? 0 : kDefaultCx;
    if (cy == CW_USEDEFAULT) cy = child ? 0 : kDefaultCy;

    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.x = x;
    cs.y = y;
    cs.cx = cx;
    cs.cy = cy;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = title;
    cs.lpszClass = cls->name.c_str();

    QWidget* parentWidget = child ? parent->widget : nullptr;
    if (cls->factory != nullptr) {
        r->widget = cls->factory(hwnd, cs, parentWidget);
        if (r->widget == nullptr) {
            g_live.erase(hwnd);
            g_windows.pop_back();
            if (child) parent->children.pop_back();
            delete r->dlg;
            delete r;
            return nullptr;
        }
        if (r->widget->parentWidget() != parentWidget) r->widget->setParent(parentWidget);
        r->frame = r->widget;
        r->widget->setGeometry(x, y, std::max(cx, 0), std::max(cy, 0));
    } else if (!child) {
        Qt::WindowFlags flags = Qt::Window;
        if (r->owner != nullptr) flags = Qt::Dialog;
        auto* frame = new FrameWidget(hwnd, nullptr, flags);
        r->frame = frame;
        r->widget = new ClientWidget(hwnd, frame);
        r->hasImage = true;
        if (title != nullptr) frame->setWindowTitle(QStringFromCp1252(title));
        if (r->owner != nullptr && r->owner->frame != nullptr) {
            frame->winId();
            r->owner->frame->winId();
            if (frame->windowHandle() != nullptr && r->owner->frame->windowHandle() != nullptr)
                frame->windowHandle()->setTransientParent(r->owner->frame->windowHandle());
        }
        if (menu != nullptr) AttachMenuBar(hwnd, menu);
        SetFrameGeometry(r, x, y, cx, cy);
    } else if (style & WS_BORDER) {  // WS_BORDER alone: a thin frame, WS_CAPTION adds a caption
        auto* frame = new FrameWidget(hwnd, parentWidget, Qt::Widget);
        r->frame = frame;
        if ((style & WS_CAPTION) == WS_CAPTION) r->caption = new CaptionBar(hwnd, frame);
        r->widget = new ClientWidget(hwnd, frame);
        r->hasImage = true;
        frame->setGeometry(x, y, std::max(cx, 0), std::max(cy, 0));
        LayoutFrame(r);
    } else {
        r->widget = new ClientWidget(hwnd, parentWidget);
        r->frame = r->widget;
        r->hasImage = true;
        r->widget->setGeometry(x, y, std::max(cx, 0), std::max(cy, 0));
    }
    g_byWidget[r->widget] = hwnd;
    g_byWidget[r->frame] = hwnd;
    if (r->hasImage) BackingImage(hwnd);
    if (style & WS_DISABLED) {
        r->frame->setEnabled(false);
    }
    if (child && r->frame != nullptr) r->frame->hide();

    if (!SendMessage(hwnd, WM_NCCREATE, 0, PtrLParam(&cs)) || !IsLiveWindow(hwnd)) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (SendMessage(hwnd, WM_CREATE, 0, PtrLParam(&cs)) == -1 || !IsLiveWindow(hwnd)) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (r->hasImage) InvalidateRect(hwnd, nullptr, TRUE);
    if (auto* c = dynamic_cast<ClientWidget*>(r->widget)) {
        c->SendSizeIfChanged();
    } else {
        SendMessage(hwnd, WM_SIZE, 0,
                    MAKELPARAM(static_cast<WORD>(r->widget->width()), static_cast<WORD>(r->widget->height())));
    }
    if (!IsLiveWindow(hwnd)) return nullptr;
    if (style & WS_VISIBLE) {
        int cmd = SW_SHOW;
        if (style & WS_MAXIMIZE) cmd = SW_SHOWMAXIMIZED;
        ShowWindow(hwnd, cmd);
    }
    return IsLiveWindow(hwnd) ? hwnd : nullptr;
}

HWND CreateWindow(const char* className, const char* title, DWORD style, int x, int y, int cx,
                  int cy, HWND parent, HMENU menuOrId, HINSTANCE instance, void* param) {
    ClassRec* cls = FindClass(className);
    if (cls == nullptr) return nullptr;
    const bool child = (style & WS_CHILD) != 0;
    const int id = child ? static_cast<int>(reinterpret_cast<std::uintptr_t>(menuOrId)) : 0;
    return CreateWindowOfClass(cls, title, style, x, y, cx, cy, parent, id, child ? nullptr : menuOrId,
                               instance, param, nullptr);
}

BOOL DestroyWindow(HWND hwnd) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || r->destroying) return FALSE;
    r->destroying = true;

    // Owned pop-ups (dialogs, message boxes) go first.
    if (r->parent == nullptr) {
        std::vector<HWND> owned;
        for (HWND w : g_windows)
            if (w->owner == hwnd) owned.push_back(w);
        for (HWND w : owned) DestroyWindow(w);
    }
    if (r->frame != nullptr) r->frame->hide();
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    const std::vector<HWND> kids = r->children;
    for (HWND c : kids) DestroyWindow(c);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);

    ForgetWindowMessages(hwnd);
    if (r->parent != nullptr && IsLiveWindow(r->parent)) {
        auto& sib = r->parent->children;
        sib.erase(std::remove(sib.begin(), sib.end(), hwnd), sib.end());
    }
    for (HWND w : g_windows)
        if (w->lastActivePopup == hwnd) w->lastActivePopup = nullptr;
    if (g_capture == hwnd) g_capture = nullptr;
    if (g_lastFocus == hwnd) g_lastFocus = nullptr;
    g_live.erase(hwnd);
    g_windows.erase(std::remove(g_windows.begin(), g_windows.end(), hwnd), g_windows.end());
    g_byWidget.erase(r->widget);
    g_byWidget.erase(r->frame);
    // The widget is deleted later: a Qt event handler of it may be what led here.
    if (r->frame != nullptr && r->parent == nullptr) r->frame->setParent(nullptr);
    g_graveyard.push_back(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return IsLiveWindow(hwnd) ? TRUE : FALSE; }

// --- Visibility, state, geometry ----------------------------------------------------------
BOOL ShowWindow(HWND hwnd, int cmd) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || r->frame == nullptr) return FALSE;
    QWidget* f = r->frame;
    const BOOL was = !f->isHidden();
    // The window hears first that it is about to be shown or hidden, when that changes.
    const bool minimizes = cmd == SW_SHOWMINIMIZED || cmd == SW_MINIMIZE || cmd == SW_SHOWMINNOACTIVE;
    const bool willShow = cmd != SW_HIDE && !(minimizes && r->parent != nullptr);
    if (willShow != (was != FALSE)) {
        SendMessage(hwnd, WM_SHOWWINDOW, willShow ? 1 : 0, 0);
        if (!IsLiveWindow(hwnd)) return was;
    }
    switch (cmd) {
    case SW_HIDE: f->hide(); break;
    case SW_SHOWMAXIMIZED:
        if (r->parent == nullptr) {
            if (!Offscreen()) {
                f->setMinimumSize(0, 0);
                f->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            }
            f->showMaximized();
        } else {
            f->show();
        }
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        if (r->parent == nullptr) f->showMinimized();
        else f->hide();
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        if (r->parent == nullptr) {
            f->showNormal();
            ApplyFixedSize(r);
        } else {
            f->show();
        }
        break;
    default:
        if (r->parent == nullptr && f->isMinimized()) f->showNormal();
        else f->show();
        break;
    }
    if (cmd != SW_HIDE) {
        NoteActivePopup(hwnd);
        if (r->parent != nullptr) f->raise();
    }
    if (IsLiveWindow(hwnd)) {
        if (auto* c = dynamic_cast<ClientWidget*>(r->widget)) c->SendSizeIfChanged();
    }
    return was;
}

BOOL IsWindowVisible(HWND hwnd) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || r->frame == nullptr) return FALSE;
    for (HWND w = hwnd; w != nullptr; w = w->parent)
        if (w->frame->isHidden()) return FALSE;
    return TRUE;
}

BOOL IsZoomed(HWND hwnd) {
    WindowRec* r = Rec(hwnd);
    return r != nullptr && r->parent == nullptr && r->frame->isMaximized() ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    WindowRec* r = Rec(hwnd);
    return r != nullptr && r->parent == nullptr && r->frame->isMinimized() ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return FALSE;
    const BOOL wasDisabled = r->frame->testAttribute(Qt::WA_ForceDisabled) ? TRUE : FALSE;
    if ((enable != FALSE) == !wasDisabled) return wasDisabled;
    r->frame->setEnabled(enable != FALSE);
    SendMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return FALSE;
    return r->frame->testAttribute(Qt::WA_ForceDisabled) ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return FALSE;
    if (r->updatePending && r->hasImage) SendMessage(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return FALSE;
    SetFrameGeometry(r, x, y, cx, cy);
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return FALSE;
    QWidget* f = r->frame;
    if (flags & SWP_NOMOVE) {
        x = f->x();
        y = f->y();
    }
    if (flags & SWP_NOSIZE) {
        cx = f->width();
        cy = f->height();
    }
    if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) SetFrameGeometry(r, x, y, cx, cy);
    if (!(flags & SWP_NOZORDER) && !(flags & SWP_NOACTIVATE)) RaiseFrame(r);
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rc) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || rc == nullptr) return FALSE;
    QWidget* f = r->frame;
    const QPoint tl = r->parent == nullptr ? f->geometry().topLeft() : f->mapToGlobal(QPoint(0, 0));
    *rc = RECT{tl.x(), tl.y(), tl.x() + f->width(), tl.y() + f->height()};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rc) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || rc == nullptr) return FALSE;
    *rc = ClientRectOf(r);
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || pt == nullptr) return FALSE;
    const QPoint g = r->widget->mapToGlobal(QPoint(pt->x, pt->y));
    pt->x = g.x();
    pt->y = g.y();
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || pt == nullptr) return FALSE;
    const QPoint c = r->widget->mapFromGlobal(QPoint(pt->x, pt->y));
    pt->x = c.x();
    pt->y = c.y();
    return TRUE;
}

// --- Relations -------------------------------------------------------------------------
HWND GetParent(HWND hwnd) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return nullptr;
    return r->parent != nullptr ? r->parent : r->owner;
}

HWND SetParent(HWND hwnd, HWND parent) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || r->parent == nullptr || !IsLiveWindow(parent)) return nullptr;
    HWND old = r->parent;
    auto& sib = old->children;
    sib.erase(std::remove(sib.begin(), sib.end(), hwnd), sib.end());
    parent->children.push_back(hwnd);
    r->parent = parent;
    const bool shown = !r->frame->isHidden();
    r->frame->setParent(parent->widget);
    if (shown) r->frame->show();
    return old;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return nullptr;
    if (cmd == GW_CHILD) return r->children.empty() ? nullptr : r->children.front();
    if (cmd == GW_OWNER) return r->owner;
    std::vector<HWND> tops;
    const std::vector<HWND>* sib = nullptr;
    if (r->parent != nullptr) {
        sib = &r->parent->children;
    } else {
        for (HWND w : g_windows)
            if (w->parent == nullptr) tops.push_back(w);
        sib = &tops;
    }
    auto it = std::find(sib->begin(), sib->end(), hwnd);
    if (it == sib->end()) return nullptr;
    switch (cmd) {
    case GW_HWNDFIRST: return sib->front();
    case GW_HWNDLAST: return sib->back();
    case GW_HWNDNEXT: return it + 1 == sib->end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == sib->begin() ? nullptr : *(it - 1);
    }
    return nullptr;
}

// The desktop has no window of ours; its handle is the null window.
HWND GetDesktopWindow() { return nullptr; }

HWND FindWindow(const char* className, const char* title) {
    for (HWND w : g_windows) {
        if (w->parent != nullptr || w->destroying) continue;
        if (className != nullptr && !EqualsNoCase(w->cls->name, className)) continue;
        if (title != nullptr && w->text != title) continue;
        return w;
    }
    return nullptr;
}

HWND GetLastActivePopup(HWND owner) {
    WindowRec* r = Rec(owner);
    if (r == nullptr) return nullptr;
    HWND p = r->lastActivePopup;
    if (IsLiveWindow(p) && IsWindowVisible(p) && IsWindowEnabled(p)) return p;
    // Otherwise the newest visible pop-up it owns, or the owner itself.
    for (auto it = g_windows.rbegin(); it != g_windows.rend(); ++it)
        if ((*it)->owner == owner && IsWindowVisible(*it)) return *it;
    return owner;
}

HWND WindowFromPoint(POINT screenPt) {
    QWidget* w = QApplication::widgetAt(QPoint(screenPt.x, screenPt.y));
    return OwningWindow(w);
}

HWND ChildWindowFromPoint(HWND parent, POINT clientPt) {
    WindowRec* r = Rec(parent);
    if (r == nullptr) return nullptr;
    const QPoint p(clientPt.x, clientPt.y);
    if (!r->widget->rect().contains(p)) return nullptr;
    for (HWND c : r->children)
        if (!c->frame->isHidden() && c->frame->geometry().contains(p)) return c;
    return parent;
}

HWND SetActiveWindow(HWND hwnd) {
    HWND old = GetActiveWindow();
    WindowRec* r = Rec(TopLevelOf(hwnd));
    if (r == nullptr) return old;
    r->frame->activateWindow();
    NoteActivePopup(r);
    return old;
}

BOOL SetForegroundWindow(HWND hwnd) {
    WindowRec* r = Rec(TopLevelOf(hwnd));
    if (r == nullptr) return FALSE;
    RaiseFrame(r);
    r->frame->activateWindow();
    NoteActivePopup(r);
    return TRUE;
}

BOOL BringWindowToTop(HWND hwnd) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return FALSE;
    RaiseFrame(r);
    if (r->parent == nullptr) r->frame->activateWindow();
    return TRUE;
}

HWND SetFocus(HWND hwnd) {
    HWND old = GetFocus();
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return old;
    // The window of a control gets activated, so that key input reaches it.
    QWidget* w = r->widget;
    if (QWidget* proxy = w->focusProxy()) w = proxy;
    if (w->focusPolicy() == Qt::NoFocus && r->hasImage) w->setFocusPolicy(Qt::ClickFocus);
    w->setFocus(Qt::OtherFocusReason);
    g_lastFocus = hwnd;
    return old;
}

HWND SetCapture(HWND hwnd) {
    HWND old = g_capture;
    g_capture = IsLiveWindow(hwnd) ? hwnd : nullptr;
    return IsLiveWindow(old) ? old : nullptr;
}

BOOL ReleaseCapture() {
    g_capture = nullptr;
    return TRUE;
}

// The window that has the keyboard focus: Qt's focus widget, else the window last given it.
HWND FocusWindowNow() {
    if (HWND w = OwningWindow(QApplication::focusWidget())) return w;
    return IsLiveWindow(g_lastFocus) ? g_lastFocus : nullptr;
}

HWND ActiveWindowNow() {
    if (QWidget* a = QApplication::activeWindow()) {
        if (HWND w = OwningWindow(a)) return TopLevelOf(w);
    }
    return TopLevelOf(FocusWindowNow());
}

// --- Window longs and extra bytes --------------------------------------------------------
LONG GetWindowLong(HWND hwnd, int index) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return 0;
    switch (index) {
    case GWL_STYLE: {
        DWORD s = r->style;
        if (!r->frame->isHidden()) s |= WS_VISIBLE;
        if (r->frame->testAttribute(Qt::WA_ForceDisabled)) s |= WS_DISABLED;
        return static_cast<LONG>(s);
    }
    case GWL_EXSTYLE: return static_cast<LONG>(r->exStyle);
    case GWL_ID: return r->id;
    case GWL_USERDATA: return r->userData;
    case GWL_WNDPROC:
    case GWL_HINSTANCE:
    case GWL_HWNDPARENT: return 0;  // pointers: GetWindowPtr
    }
    if (r->dlg != nullptr && index == DWL_MSGRESULT) return static_cast<LONG>(r->dlg->msgResult);
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG) > r->extra.size()) return 0;
    LONG v;
    std::memcpy(&v, r->extra.data() + index, sizeof v);
    return v;
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return 0;
    const LONG old = GetWindowLong(hwnd, index);
    switch (index) {
    case GWL_STYLE:
        r->style = static_cast<DWORD>(value) & ~(WS_VISIBLE | WS_DISABLED);
        return old;
    case GWL_EXSTYLE: r->exStyle = static_cast<DWORD>(value); return old;
    case GWL_ID: r->id = value; return old;
    case GWL_USERDATA: r->userData = value; return old;
    case GWL_WNDPROC:
    case GWL_HINSTANCE:
    case GWL_HWNDPARENT: return 0;
    }
    if (r->dlg != nullptr && index == DWL_MSGRESULT) {
        r->dlg->msgResult = value;
        return old;
    }
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG) > r->extra.size()) return 0;
    std::memcpy(r->extra.data() + index, &value, sizeof value);
    return old;
}

void* GetWindowPtr(HWND hwnd, int index) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return nullptr;
    if (index == GWL_WNDPROC) return reinterpret_cast<void*>(r->proc);
    if (index == GWL_HINSTANCE) return r->instance;
    if (index == GWL_HWNDPARENT) return GetParent(hwnd);
    if (index < 0 || static_cast<size_t>(index) + sizeof(void*) > r->extra.size()) return nullptr;
    void* v;
    std::memcpy(&v, r->extra.data() + index, sizeof v);
    return v;
}

void SetWindowPtr(HWND hwnd, int index, void* value) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return;
    if (index == GWL_WNDPROC) {
        if (value != nullptr) r->proc = reinterpret_cast<WNDPROC>(value);
        return;
    }
    if (index < 0) return;
    // Pointer slots may need more room than the class asked for with 16-bit habits.
    if (static_cast<size_t>(index) + sizeof(void*) > r->extra.size())
        r->extra.resize(static_cast<size_t>(index) + sizeof(void*), 0);
    std::memcpy(r->extra.data() + index, &value, sizeof value);
}

// --- Text --------------------------------------------------------------------------------
int GetWindowText(HWND hwnd, char* buf, int size) {
    if (buf == nullptr || size <= 0) return 0;
    buf[0] = 0;
    if (!IsLiveWindow(hwnd)) return 0;
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), PtrLParam(buf)));
}

std::string GetWindowTextString(HWND hwnd) {
    if (!IsLiveWindow(hwnd)) return std::string();
    const int len = static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
    if (len <= 0) return std::string();
    std::string s(static_cast<size_t>(len) + 1, '\0');
    const int got = static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(len + 1), PtrLParam(s.data())));
    s.resize(static_cast<size_t>(std::clamp(got, 0, len)));
    return s;
}

BOOL SetWindowText(HWND hwnd, const char* text) {
    if (!IsLiveWindow(hwnd)) return FALSE;
    return SendMessage(hwnd, WM_SETTEXT, 0, PtrLParam(text != nullptr ? text : "")) != 0 ? TRUE : FALSE;
}

int GetWindowTextLength(HWND hwnd) {
    if (!IsLiveWindow(hwnd)) return 0;
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

int GetDlgCtrlID(HWND hwnd) {
    WindowRec* r = Rec(hwnd);
    return r != nullptr ? r->id : 0;
}

int GetSystemMetrics(int index) {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect g = screen != nullptr ? screen->geometry() : QRect(0, 0, 800, 600);
    switch (index) {
    case SM_CXSCREEN: return g.width();
    case SM_CYSCREEN: return g.height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return kCaptionHeight + 2;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CYMENU: return 19;
    }
    return 0;
}

// --- Invalid areas --------------------------------------------------------------------------
BOOL InvalidateRect(HWND hwnd, const RECT* rc, BOOL erase) {
    if (hwnd == nullptr) {
        for (HWND w : g_windows) InvalidateRect(w, nullptr, erase);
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
    const RECT area = rc != nullptr ? Clip(*rc, ClientRectOf(r)) : ClientRectOf(r);
    if (Empty(area)) return TRUE;
    r->update += QRectOf(area);
    r->updatePending = true;
    if (erase) r->eraseBackground = true;
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rc) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return FALSE;
    if (!r->updatePending) return TRUE;
    // Only the part given becomes valid; the rest still waits for WM_PAINT.
    if (rc == nullptr) r->update = QRegion();
    else if (!Empty(*rc)) r->update -= QRectOf(*rc);
    if (r->update.isEmpty()) {
        r->updatePending = false;
        r->eraseBackground = false;
        r->update = QRegion();
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rc, BOOL) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return FALSE;
    if (rc != nullptr) *rc = r->updatePending ? Clip(RectOf(r->update.boundingRect()), ClientRectOf(r)) : RECT{};
    return r->updatePending ? TRUE : FALSE;
}

// --- The default procedure ----------------------------------------------------------------
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return 0;
    if (r->dlg != nullptr) {
        LRESULT result = 0;
        if (DialogDefault(hwnd, msg, wParam, lParam, &result)) return result;
    }
    switch (msg) {
    case WM_NCCREATE: {
        const auto* cs = LParamPtr<CREATESTRUCT>(lParam);
        if (cs != nullptr && cs->lpszName != nullptr) r->text = cs->lpszName;
        return TRUE;
    }
    case WM_SETTEXT: {
        const char* text = LParamPtr<const char>(lParam);
        r->text = text != nullptr ? text : "";
        if (r->parent == nullptr && r->frame != nullptr) r->frame->setWindowTitle(QStringFromCp1252(r->text));
        if (r->caption != nullptr) r->caption->update();
        return TRUE;
    }
    case WM_GETTEXT: {
        char* buf = LParamPtr<char>(lParam);
        const int size = static_cast<int>(wParam);
        if (buf == nullptr || size <= 0) return 0;
        CopyLimited(buf, r->text, size);
        return static_cast<LRESULT>(std::strlen(buf));
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(r->text.size());
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_QUERYENDSESSION: return TRUE;
    case WM_PAINT: {
        // Nobody draws: the invalid area gets the class background.
        bool erase = false;
        const RECT rc = TakeUpdateRect(hwnd, &erase);
        if (erase) EraseBackground(hwnd, rc);
        ShowBackingImage(hwnd, rc);
        return 0;
    }
    case WM_ERASEBKGND:
        // The area being painted: the one TakeUpdateRect handed out last.
        if (ClassBackground(hwnd) < 0 || ClassBackground(hwnd) == NULL_BRUSH) return 0;
        EraseBackground(hwnd, r->lastPaint);
        return 1;
    case WM_SETFONT:
        r->font = reinterpret_cast<HFONT>(wParam);
        if (r->font != nullptr && !r->hasImage) r->widget->setFont(QFontOf(r->font));
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(r->font);
    case WM_SETREDRAW:
        r->widget->setUpdatesEnabled(wParam != 0);
        if (wParam != 0) r->widget->update();
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        // Qt controls get back the keys the queue took from them; Alt+letter is a mnemonic,
        // which a Qt edit would otherwise type as a letter.
        if (r->hasImage) return 0;
        if ((msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP) && ((lParam >> 16) & 0xFF) != 0) return 0;
        ReplayKeyToWidget(hwnd, msg, wParam, lParam);
        return 0;
    case WM_SYSCHAR:
        // Alt+letter that no dialog took: the popup of the menu bar with that mnemonic.
        if (HWND top = TopLevelOf(hwnd); top != nullptr && !OpenMenuByMnemonic(top, static_cast<unsigned char>(wParam)))
            MessageBeep(0);
        return 0;
    case WM_MOUSEACTIVATE: return 1;
    // A list's key or character that nobody handles takes the list's own action.
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: return -1;
    case WM_SETCURSOR: return 0;
    case WM_GETDLGCODE: return 0;
    }
    return 0;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (proc == nullptr) return 0;
    return proc(hwnd, msg, wParam, lParam);
}

// --- Test input ---------------------------------------------------------------------------
void ClickWindow(HWND hwnd, int x, int y) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return;
    QWidget* w = r->widget;
    QPoint pos = (x < 0 || y < 0) ? QPoint(w->width() / 2, w->height() / 2) : QPoint(x, y);
    // The deepest widget under the point receives the click, as it would from the screen.
    QWidget* target = w;
    if (QWidget* c = w->childAt(pos)) {
        target = c;
        pos = c->mapFrom(w, pos);
    }
    QPointer<QWidget> guard = target;
    const QPointF local(pos);
    const QPointF global(target->mapToGlobal(pos));
    ++g_qtDispatchDepth;
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    if (guard != nullptr) {
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(guard.data(), &release);
    }
    --g_qtDispatchDepth;
}

void TypeKey(HWND hwnd, int vk, char ch) { TypeKeyWith(hwnd, vk, ch, 0); }

void TypeKeyWith(HWND hwnd, int vk, char ch, UINT modifiers) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return;
    QWidget* target = r->widget;
    if (QWidget* proxy = target->focusProxy()) target = proxy;
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && target->isAncestorOf(focus)) target = focus;
    const bool shift = (modifiers & KEY_SHIFT) != 0;
    Qt::KeyboardModifiers mods;
    if (shift) mods |= Qt::ShiftModifier;
    if (modifiers & KEY_CONTROL) mods |= Qt::ControlModifier;
    if (modifiers & KEY_ALT) mods |= Qt::AltModifier;
    QPointer<QWidget> guard = target;
    ++g_qtDispatchDepth;
    // As from the screen: the focus widget may claim the key before shortcuts see it.
    QKeyEvent over(QEvent::ShortcutOverride, QtKeyOf(vk, shift), mods, KeyText(vk, ch));
    QCoreApplication::sendEvent(target, &over);
    if (guard != nullptr) {
        QKeyEvent press(QEvent::KeyPress, QtKeyOf(vk, shift), mods, KeyText(vk, ch));
        QCoreApplication::sendEvent(guard.data(), &press);
    }
    if (guard != nullptr) {
        QKeyEvent release(QEvent::KeyRelease, QtKeyOf(vk, shift), mods, KeyText(vk, ch));
        QCoreApplication::sendEvent(guard.data(), &release);
    }
    --g_qtDispatchDepth;
}

// --- Screenshots ----------------------------------------------------------------------------
namespace {
// A top-level window's frame belongs to the window manager, so a grab holds only what lies
// inside it. Screenshots draw a plain frame around it: a black outline and, for windows with
// a caption, a title bar with the window text, the system-menu box and the size boxes.
QImage WithWindowFrame(const WindowRec* r, const QImage& inside) {
    const bool overlapped = (r->style & (WS_POPUP | WS_CHILD)) == 0;
    const bool caption = overlapped || (r->style & WS_CAPTION) == WS_CAPTION;
    const bool border = caption || (r->style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME));
    if (!border) return inside;
    const int b = kFrameBorder;
    const int title = caption ? kCaptionHeight : 0;
    QImage out(inside.width() + 2 * b, inside.height() + title + 2 * b, QImage::Format_RGB32);
    out.fill(QColor(0, 0, 0));
    QPainter p(&out);
    p.drawImage(b, b + title, inside);
    if (caption) {
        const QRect bar(b, b, inside.width(), title);
        p.fillRect(bar, QColor(0, 0, 128));
        p.setPen(QColor(0, 0, 0));
        p.drawLine(bar.left(), bar.bottom(), bar.right(), bar.bottom());
        int left = bar.left(), right = bar.right() + 1;
        auto box = [&](int x) {
            const QRect rc(x, bar.top(), title, title - 1);
            p.fillRect(rc, QColor(192, 192, 192));
            p.setPen(QColor(0, 0, 0));
            p.drawRect(rc.adjusted(0, 0, -1, -1));
            return rc;
        };
        if (r->style & WS_SYSMENU) {
            const QRect rc = box(left);
            p.fillRect(QRect(rc.left() + 3, rc.center().y() - 1, rc.width() - 6, 3), QColor(255, 255, 255));
            p.drawRect(QRect(rc.left() + 3, rc.center().y() - 1, rc.width() - 7, 2));
            left += title;
        }
        // Minimise and maximise boxes: a triangle down and a triangle up.
        auto triangle = [&](const QRect& rc, bool up) {
            const int cx = rc.center().x(), cy = rc.center().y();
            for (int i = 0; i < 4; ++i) {
                const int y = up ? cy - 2 + i : cy + 1 - i;
                p.drawLine(cx - i, y, cx + i, y);
            }
        };
        if (overlapped && (r->style & WS_MAXIMIZEBOX)) {
            right -= title;
            triangle(box(right), true);
        }
        if (overlapped && (r->style & WS_MINIMIZEBOX)) {
            right -= title;
            triangle(box(right), false);
        }
        QFont font = r->frame->font();
        font.setBold(true);
        font.setPixelSize(12);
        p.setFont(font);
        p.setPen(QColor(255, 255, 255));
        p.drawText(QRect(left + 2, bar.top(), std::max(0, right - left - 4), title - 1),
                   Qt::AlignCenter | Qt::TextSingleLine, QStringFromCp1252(r->text));
    }
    return out;
}
}  // namespace

BOOL SaveWindowImage(HWND hwnd, const char* pngPath) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || pngPath == nullptr) return FALSE;
    PumpQtEvents();
    QWidget* f = r->frame;
    f->ensurePolished();
    if (r->parent == nullptr) LayoutFrame(r);
    const QPixmap shot = f->grab();
    const QImage image = r->parent == nullptr ? WithWindowFrame(r, shot.toImage()) : shot.toImage();
    return image.save(QString::fromLocal8Bit(pngPath), "PNG") ? TRUE : FALSE;
}
