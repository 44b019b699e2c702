// The test support of the windowing part: clicks and keys delivered to a window as Qt events,
// the physical state under the offscreen platform, the help window's page, and what a test
// reads of the drawing. Built into vexo_test_support only.

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

#include "platform/gdi.h"
#include "platform/gui/internal.h"
#include "platform/gui/window_private.h"
#include "platform/gui/window_rec.h"
#include "platform/test_support.h"
#include "platform/window.h"

// --- Input ----------------------------------------------------------------------------------
void ClickWindow(HWND hwnd, int x, int y) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return;
    QWidget* w = r->widget;
    // A negative x or y asks for the middle of the client widget: in one of 200 by 100, (-1, 5)
    // clicks at (100, 50).
    QPoint pos = (x < 0 || y < 0) ? QPoint(w->width() / 2, w->height() / 2) : QPoint(x, y);
    // The deepest widget under the point receives the click, as it would from the screen.
    QWidget* target = w;
    // childAt passes over widgets with WA_TransparentForMouseEvents, so a click on a static
    // reaches what lies below it. The position must then be mapped, because a mouse event carries
    // it in the receiver's own coordinates.
    if (QWidget* c = w->childAt(pos)) {
        target = c;
        pos = c->mapFrom(w, pos);
    }
    // The press may delete the target; the guard then turns null and no release is sent.
    QPointer<QWidget> guard = target;
    const QPointF local(pos);
    const QPointF global(target->mapToGlobal(pos));
    // While the depth is not zero, CollectDestroyedWindows frees nothing, so a window destroyed by
    // the click keeps its record and widgets until the handlers have returned. Each increment
    // needs its decrement, or destroyed windows would pile up.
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
    // The receiver is narrowed in two steps: first the widget's focus proxy, then the focus widget
    // if it lies inside. A focus elsewhere is ignored, so the key still goes to the window the
    // test named.
    if (QWidget* proxy = target->focusProxy()) target = proxy;
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && target->isAncestorOf(focus)) target = focus;
    const bool shift = (modifiers & KEY_SHIFT) != 0;
    Qt::KeyboardModifiers mods;
    if (shift) mods |= Qt::ShiftModifier;
    if (modifiers & KEY_CONTROL) mods |= Qt::ControlModifier;
    if (modifiers & KEY_ALT) mods |= Qt::AltModifier;
    // Each of the three events may delete the target, so the guard is checked again before the
    // press and before the release.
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
        // The popup is opened before the item's state is read, since a handler may grey or enable
        // items at this moment.
        emit qm->aboutToShow();
    } else {
        SendMessage(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(static_cast<WORD>(popupPos), 0));
    }
    const UINT state = GetMenuState(popup, static_cast<UINT>(id), MF_BYCOMMAND);
    // GetMenuState gives -1 for an id the popup does not have; such an item, like a greyed one, is
    // not chosen.
    if (state == static_cast<UINT>(-1) || (state & (MF_GRAYED | MF_DISABLED))) return;
    if (QAction* a = MenuItemAction(popup, static_cast<UINT>(id)); a != nullptr && a->isEnabled()) {
        // An action runs its handlers before this call returns, whereas the posted WM_COMMAND
        // below waits until the test runs the message loop.
        a->trigger();
    } else if (IsWindow(hwnd)) {
        PostMessage(hwnd, WM_COMMAND, CommandWParam(id, 0), 0);
    }
}

void SetPhysicalKey(int vk, bool down) {
    // Codes outside 0 to 255 are ignored.
    if (vk >= 0 && vk <= 255) g_physicalDown[vk] = down;
}

void SetPhysicalCursor(POINT screenPt) { g_physicalCursor = screenPt; }

// Mouse buttons share the key table, under their own virtual key codes.
void SetPhysicalButton(int vk, bool down) { SetPhysicalKey(vk, down); }

// --- Message boxes --------------------------------------------------------------------------
void SetMessageBoxWatcher(MessageBoxWatcher watcher) { g_messageBoxWatcher = watcher; }

// --- Help window ----------------------------------------------------------------------------
const char* CurrentHelpTopic() { return g_helpTopic.c_str(); }

std::string CurrentHelpText() {
    bool shown = false;
    QTextBrowser* browser = HelpWindowBrowser(&shown);
    // A hidden help window reads as empty text, just like a missing one.
    if (browser == nullptr || !shown) return {};
    return Cp1252FromQString(browser->toPlainText());
}

BOOL GetHelpWindowRect(RECT* rc) {
    bool shown = false;
    QTextBrowser* browser = HelpWindowBrowser(&shown);
    if (browser == nullptr || !shown || rc == nullptr) return FALSE;
    // The right and bottom edges are exclusive: left 10 and width 300 give 310, where
    // QRect::right() would say 309.
    const QRect g = browser->window()->geometry();
    *rc = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    return TRUE;
}

BOOL FollowHelpLink(const char* href) {
    QTextBrowser* browser = HelpWindowBrowser(nullptr);
    if (browser == nullptr || href == nullptr) return FALSE;
    // The link is resolved against the page now open, so "b.html" on "dir/a.html" leads to
    // "dir/b.html". The window need not be shown for this.
    browser->setSource(browser->source().resolved(QUrl(QString::fromLatin1(href))));
    return TRUE;
}

// --- Drawing --------------------------------------------------------------------------------
COLORREF WindowPixel(HWND hwnd, int x, int y) {
    const QImage* image = WidgetOf(hwnd) != nullptr ? BackingImage(hwnd) : nullptr;
    // The point is checked in logical units and only then turned into image pixels, whose number
    // may differ on a scaled image.
    if (image == nullptr || !QRect(QPoint(0, 0), LogicalSize(*image)).contains(x, y)) return CLR_INVALID;
    const QRgb px = image->pixel(ImagePixels(*image, QRect(x, y, 1, 1)).topLeft());
    return RGB(qRed(px), qGreen(px), qBlue(px));
}

int GetObjectCount() { return g_objectCount; }

void RightClickWindow(HWND hwnd, int x, int y) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return;
    // Unlike ClickWindow, this looks for no child, takes negative coordinates as they are and
    // sends only the context menu event, without press or release.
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
        // An open menu of a menu bar is a top-level widget too; WA_DeleteOnClose is what tells the
        // shortcut menus apart.
        if (m != nullptr && m->isVisible() && m->testAttribute(Qt::WA_DeleteOnClose)) out.push_back(m);
    }
    return out;
}
}  // namespace

std::vector<std::string> OpenPopupMenuItems() {
    std::vector<std::string> items;
    for (QMenu* m : OpenPopups()) {
        // A separator yields an empty string, so positions in the list match those in the menu.
        for (QAction* a : m->actions()) items.push_back(a->isSeparator() ? std::string() : Cp1252FromQString(a->text()));
    }
    return items;
}

bool ChoosePopupMenuItem(UINT id) {
    for (QMenu* m : OpenPopups()) {
        for (QAction* a : m->actions()) {
            if (a->isSeparator() || a->data().toUInt() != id || !a->isEnabled()) continue;
            a->trigger();
            // trigger() does not close the menu, so it is closed here. The return ends both loops,
            // as the closed menu may be gone once the events are pumped.
            m->close();
            PumpQtEvents();
            return true;
        }
    }
    return false;
}

void ClosePopupMenus() {
    // With WA_DeleteOnClose, close() only schedules the deletion.
    for (QMenu* m : OpenPopups()) m->close();
    PumpQtEvents();
}
