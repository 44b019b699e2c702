// The test support of the windowing part: the message loop on the virtual clock, clicks and
// keys delivered to a window as Qt events, the physical state under the offscreen platform,
// the help window's page, and window images. Built into vexo_test_support only.

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/clock.h"
#include "platform/gdi.h"
#include "platform/gui/internal.h"
#include "platform/gui/window_private.h"
#include "platform/gui/window_rec.h"
#include "platform/test_support.h"
#include "platform/window.h"

namespace {
// a is later than b on the wrapping 32-bit clock.
bool After(DWORD a, DWORD b) { return static_cast<std::int32_t>(a - b) > 0; }
}  // namespace

// --- Message loop ---------------------------------------------------------------------------
void RunMessagesFor(DWORD ms) {
    const DWORD start = NowMs();
    const DWORD end = start + ms;
    for (;;) {
        // A handler may have moved the clock past the end (busy waits do).
        if (static_cast<DWORD>(NowMs() - start) > ms) break;
        MSG m;
        if (TakeMessageDue(&m, NowMs())) {
            DeliverMessage(m);
            continue;
        }
        const DWORD now = NowMs();
        if (static_cast<DWORD>(now - start) >= ms) break;
        DWORD next = 0;
        if (!NextTimerDue(&next) || After(next, end)) {
            // Nothing falls into the time that is left.
            if (IsVirtualClock()) SetVirtualClock(end);
            break;
        }
        if (IsVirtualClock()) {
            if (After(next, now)) SetVirtualClock(next);
        } else {
            WaitForQtUntil(next);
        }
    }
}

void ProcessPendingMessages() {
    const DWORD horizon = NowMs();
    MSG m;
    while (TakeMessageDue(&m, horizon)) DeliverMessage(m);
}

// --- Input ----------------------------------------------------------------------------------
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

void ChooseMenuItem(HWND hwnd, int popupPos, int id) {
    HMENU bar = GetMenu(hwnd);
    HMENU popup = GetSubMenu(bar, popupPos);
    if (popup == nullptr) return;
    // Opening the popup: the same signal the screen sends, or the message itself.
    if (QMenu* qm = QMenuOf(popup)) {
        emit qm->aboutToShow();
    } else {
        SendMessage(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(static_cast<WORD>(popupPos), 0));
    }
    const UINT state = GetMenuState(popup, static_cast<UINT>(id), MF_BYCOMMAND);
    if (state == static_cast<UINT>(-1) || (state & (MF_GRAYED | MF_DISABLED))) return;
    if (QAction* a = MenuItemAction(popup, static_cast<UINT>(id)); a != nullptr && a->isEnabled()) {
        a->trigger();
    } else if (IsWindow(hwnd)) {
        PostMessage(hwnd, WM_COMMAND, CommandWParam(id, 0), 0);
    }
}

void SetPhysicalKey(int vk, bool down) {
    if (vk >= 0 && vk <= 255) g_physicalDown[vk] = down;
}

void SetPhysicalCursor(POINT screenPt) { g_physicalCursor = screenPt; }

void SetPhysicalButton(int vk, bool down) { SetPhysicalKey(vk, down); }

// --- Message boxes --------------------------------------------------------------------------
void SetMessageBoxWatcher(MessageBoxWatcher watcher) { g_messageBoxWatcher = watcher; }

// --- Help window ----------------------------------------------------------------------------
const char* CurrentHelpTopic() { return g_helpTopic.c_str(); }

std::string CurrentHelpText() {
    bool shown = false;
    QTextBrowser* browser = HelpWindowBrowser(&shown);
    if (browser == nullptr || !shown) return {};
    return Cp1252FromQString(browser->toPlainText());
}

BOOL GetHelpWindowRect(RECT* rc) {
    bool shown = false;
    QTextBrowser* browser = HelpWindowBrowser(&shown);
    if (browser == nullptr || !shown || rc == nullptr) return FALSE;
    const QRect g = browser->window()->geometry();
    *rc = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    return TRUE;
}

BOOL FollowHelpLink(const char* href) {
    QTextBrowser* browser = HelpWindowBrowser(nullptr);
    if (browser == nullptr || href == nullptr) return FALSE;
    browser->setSource(browser->source().resolved(QUrl(QString::fromLatin1(href))));
    return TRUE;
}

// --- Drawing --------------------------------------------------------------------------------
COLORREF WindowPixel(HWND hwnd, int x, int y) {
    const QImage* image = WidgetOf(hwnd) != nullptr ? BackingImage(hwnd) : nullptr;
    if (image == nullptr || !QRect(QPoint(0, 0), LogicalSize(*image)).contains(x, y)) return CLR_INVALID;
    const QRgb px = image->pixel(ImagePixels(*image, QRect(x, y, 1, 1)).topLeft());
    return RGB(qRed(px), qGreen(px), qBlue(px));
}

int GetObjectCount() { return g_objectCount; }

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
    // At a scale above 100 % the frame is drawn at the scaled size around the sharp grab.
    const QSize size = LogicalSize(inside);
    QImage out(static_cast<int>(std::ceil((size.width() + 2 * b) * inside.devicePixelRatio())),
               static_cast<int>(std::ceil((size.height() + title + 2 * b) * inside.devicePixelRatio())), QImage::Format_RGB32);
    out.setDevicePixelRatio(inside.devicePixelRatio());
    out.fill(QColor(0, 0, 0));
    QPainter p(&out);
    p.drawImage(b, b + title, inside);
    if (caption) {
        const QRect bar(b, b, size.width(), title);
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
        if ((overlapped || (r->style & WS_THICKFRAME)) && (r->style & WS_MAXIMIZEBOX)) {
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

void RightClickWindow(HWND hwnd, int x, int y) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return;
    QWidget* target = r->widget;
    const QPoint local(x, y);
    QContextMenuEvent e(QContextMenuEvent::Mouse, local, target->mapToGlobal(local));
    ++g_qtDispatchDepth;
    QCoreApplication::sendEvent(target, &e);
    --g_qtDispatchDepth;
}

namespace {
// The visible shortcut menus: top-level QMenus that belong to no menu bar.
std::vector<QMenu*> OpenPopups() {
    std::vector<QMenu*> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* m = qobject_cast<QMenu*>(w);
        if (m != nullptr && m->isVisible() && m->testAttribute(Qt::WA_DeleteOnClose)) out.push_back(m);
    }
    return out;
}
}  // namespace

std::vector<std::string> OpenPopupMenuItems() {
    std::vector<std::string> items;
    for (QMenu* m : OpenPopups()) {
        for (QAction* a : m->actions()) items.push_back(a->isSeparator() ? std::string() : Cp1252FromQString(a->text()));
    }
    return items;
}

bool ChoosePopupMenuItem(UINT id) {
    for (QMenu* m : OpenPopups()) {
        for (QAction* a : m->actions()) {
            if (a->isSeparator() || a->data().toUInt() != id || !a->isEnabled()) continue;
            a->trigger();
            m->close();
            PumpQtEvents();
            return true;
        }
    }
    return false;
}

void ClosePopupMenus() {
    for (QMenu* m : OpenPopups()) m->close();
    PumpQtEvents();
}
