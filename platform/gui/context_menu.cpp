// Context menus: a right click on one of our windows, the menu key or Shift+F10 becomes
// WM_CONTEXTMENU for the window (from the keyboard: the window with the focus), which passes
// it on to its parent when it shows no menu of its own. Qt's edit fields keep their own menu.

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "platform/gui/window_private.h"
#include "platform/gui/window_rec.h"
#include "platform/window.h"

namespace {

// The window of ours that holds widget w; null for Qt's own menus and for edit fields.
HWND ContextTarget(QWidget* w) {
    for (; w != nullptr; w = w->parentWidget()) {
        if (qobject_cast<QMenu*>(w) != nullptr || qobject_cast<QMenuBar*>(w) != nullptr) return nullptr;
        if (qobject_cast<QLineEdit*>(w) != nullptr || qobject_cast<QTextEdit*>(w) != nullptr ||
            qobject_cast<QPlainTextEdit*>(w) != nullptr)
            return nullptr;
        if (HWND hwnd = HandleOfWidget(w)) return hwnd;
        if (w->isWindow()) return nullptr;
    }
    return nullptr;
}

bool IsMenuKey(const QKeyEvent* ke) {
    return ke->key() == Qt::Key_Menu || (ke->key() == Qt::Key_F10 && (ke->modifiers() & Qt::ShiftModifier));
}

class ContextMenuFilter : public QObject {
protected:
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (!obj->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(obj);
        if (e->type() == QEvent::ContextMenu) {
            auto* ce = static_cast<QContextMenuEvent*>(e);
            HWND hwnd = ContextTarget(w);
            if (hwnd == nullptr) return false;
            const LPARAM where = ce->reason() == QContextMenuEvent::Keyboard
                                     ? static_cast<LPARAM>(static_cast<DWORD>(0xFFFFFFFFu))
                                     : MAKELPARAM(static_cast<WORD>(ce->globalPos().x()), static_cast<WORD>(ce->globalPos().y()));
            SendMessage(hwnd, WM_CONTEXTMENU, WindowWParam(hwnd), where);
            e->accept();
            return true;
        }
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
        auto* ke = static_cast<QKeyEvent*>(e);
        if (!IsMenuKey(ke)) return false;
        HWND hwnd = ContextTarget(w);
        if (hwnd == nullptr) return false;
        if (e->type() == QEvent::KeyPress && !ke->isAutoRepeat()) {
            SendMessage(hwnd, WM_CONTEXTMENU, WindowWParam(hwnd), static_cast<LPARAM>(static_cast<DWORD>(0xFFFFFFFFu)));
        }
        return true;
    }
};
ContextMenuFilter* g_contextFilter = nullptr;

}  // namespace

void InstallContextMenuFilter() {
    if (g_contextFilter != nullptr || qApp == nullptr) return;
    g_contextFilter = new ContextMenuFilter();
    // Installed after the key filter, so it sees the menu key first.
    qApp->installEventFilter(g_contextFilter);
}
