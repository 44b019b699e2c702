// Keyboard translation: Qt key events become key messages in the queue (with the character
// and the modifier state in lParam), and keys the queue took from a Qt control are replayed
// to it.

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include <cstdint>
#include <string>

#include <xcb/xcb.h>

#include "platform/gui/controls.h"
#include "platform/gui/internal.h"
#include "platform/gui/window_private.h"
#include "platform/gui/window_rec.h"
#include "platform/input.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {
bool g_replaying = false;
bool g_altAlone = false;  // Alt is down and no other key or button came since it went down

// Key messages carry the character of the key in bits 16..23 of lParam (for
// TranslateMessage), the shift and control state in bits 24 and 25, and the usual up flags
// in bits 30 and 31.
constexpr LPARAM kKeyShift = LPARAM(1) << 24;
constexpr LPARAM kKeyControl = LPARAM(1) << 25;
constexpr LPARAM kKeyAlt = LPARAM(1) << 29;
constexpr LPARAM kKeyUp = (LPARAM(1) << 30) | (LPARAM(1) << 31);
static_assert(kKeyAltAlone == (LPARAM(1) << 28), "the flag lies beside the key bits above");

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

// The key filter: key presses for our own windows become messages in the queue. For Qt
// controls inside dialogs only the dialog keys (Tab, Enter, Escape; arrows for buttons) go
// through the queue, so that IsDialogMessage sees them; what no one handles is replayed.
class KeyFilter : public QObject {
protected:
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (e->type() == QEvent::ShortcutOverride) {
            // Alt+letter and Alt alone are the queue's (dialog mnemonics, then the menu bar
            // through WM_SYSCHAR and SC_KEYMENU), so Qt's own menu-bar handling of Alt must
            // not take them first.
            if (g_replaying || !obj->isWidgetType()) return false;
            auto* ke = static_cast<QKeyEvent*>(e);
            if (!IsAltCharKey(ke) && ke->key() != Qt::Key_Alt) return false;
            if (KeyTarget(static_cast<QWidget*>(obj)) == nullptr) return false;
            e->accept();
            return true;
        }
        // Alt+click is no menu key, nor Alt with a key that took the focus away (Alt+Tab).
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::FocusOut) g_altAlone = false;
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
        if (g_replaying || !obj->isWidgetType()) return false;
        auto* ke = static_cast<QKeyEvent*>(e);
        // Left and Right in a popup of the menu bar, and on the bar itself, also reach the
        // help popup in its own bar at the right end.
        if (e->type() == QEvent::KeyPress && StepMenuBarByArrow(obj, ke->key())) return true;
        const bool altAlone = NoteAltAlone(ke);
        HWND hwnd = KeyTarget(static_cast<QWidget*>(obj));
        if (hwnd == nullptr) return false;
        // A disabled window (the owner of a modal dialog and its children) takes no keys.
        if (!static_cast<QWidget*>(obj)->isEnabled() || !IsWindowEnabled(TopLevelOf(hwnd))) return true;
        const int vk = VirtualKeyOf(ke);
        if (vk == 0 && ke->text().isEmpty()) return false;
        const bool up = e->type() == QEvent::KeyRelease;
        if (altAlone) {
            // Alt pressed and released alone activates the menu bar (DefWindowProc).
            PostMessage(hwnd, WM_SYSKEYUP, VK_MENU, KeyLParam(ke, true) | kKeyAltAlone);
            return true;
        }
        if (!hwnd->hasImage) {
            if (!IsDialogKey(hwnd, ke) && !IsAltCharKey(ke) && !IsSystemKey(ke)) {
                // The Qt control takes the key itself; the keyboard state still records it
                // (GetKeyState while its parent hears of it, GetKeyboardState afterwards).
                NoteModifiers(ke->modifiers());
                if (vk != 0) NoteKeyEvent(vk, e->type() == QEvent::KeyPress);
                return false;
            }
        }
        // Keys with Alt, Alt itself and F10 are system keys, as on Windows.
        const bool sys = (ke->modifiers() & Qt::AltModifier) || vk == VK_MENU || vk == VK_F10;
        UINT msg = up ? (sys ? WM_SYSKEYUP : WM_KEYUP) : (sys ? WM_SYSKEYDOWN : WM_KEYDOWN);
        PostMessage(hwnd, msg, static_cast<WPARAM>(vk), KeyLParam(ke, up));
        return true;
    }

private:
    // Follows whether Alt goes down and up with nothing between; true for the release that
    // ends such a press.
    static bool NoteAltAlone(const QKeyEvent* ke) {
        const bool isAlt = ke->key() == Qt::Key_Alt;
        if (ke->type() == QEvent::KeyPress) {
            if (ke->isAutoRepeat() && isAlt) return false;
            g_altAlone = isAlt && !(ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier));
            return false;
        }
        if (!isAlt || ke->isAutoRepeat()) return false;
        const bool alone = g_altAlone;
        g_altAlone = false;
        return alone;
    }
    // F1 (help), F10 (menu bar) and Alt+F4 (close) go through the queue from Qt controls
    // too, so that the dialog and DefWindowProc see them.
    static bool IsSystemKey(const QKeyEvent* ke) {
        const Qt::KeyboardModifiers m = ke->modifiers() & ~Qt::KeypadModifier;
        switch (ke->key()) {
        case Qt::Key_F1:
        case Qt::Key_F10: return !(m & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        case Qt::Key_F4: return m == Qt::AltModifier;
        }
        return false;
    }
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
            if (HWND hwnd = HandleOfWidget(w)) return hwnd;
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

// On X11 a key that the window manager takes (Alt+F4, Alt+Tab) never reaches the program; the
// server only tells the focus window that a grab began. Alt released after it is no menu key.
class GrabWatch : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || message == nullptr) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const std::uint8_t kind = event->response_type & 0x7F;
        if (kind != XCB_FOCUS_IN && kind != XCB_FOCUS_OUT) return false;
        const auto* focus = static_cast<const xcb_focus_in_event_t*>(message);
        if (focus->mode == XCB_NOTIFY_MODE_GRAB || focus->mode == XCB_NOTIFY_MODE_WHILE_GRABBED ||
            focus->mode == XCB_NOTIFY_MODE_UNGRAB)
            g_altAlone = false;
        return false;
    }
};
GrabWatch* g_grabWatch = nullptr;

}  // namespace

void InstallKeyFilter() {
    if (g_keyFilter != nullptr || qApp == nullptr) return;
    g_keyFilter = new KeyFilter();
    qApp->installEventFilter(g_keyFilter);
    g_grabWatch = new GrabWatch();
    qApp->installNativeEventFilter(g_grabWatch);
    QObject::connect(qApp, &QApplication::focusChanged, g_keyFilter,
                     [](QWidget*, QWidget* now) { NoteFocusChange(now); });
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
    case VK_APPS: return Qt::Key_Menu;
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
