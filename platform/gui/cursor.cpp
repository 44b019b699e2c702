// The mouse cursor over the program's windows: the arrow, or the wait cursor while a long
// action (printing) runs. The wait cursor is Qt's override cursor, so it shows over every
// window of the program until the arrow is set again.

#include <QApplication>
#include <QCursor>

#include "platform/input.h"

namespace {
// The handles are the addresses of these tags.
int g_arrowTag = 0;
int g_waitTag = 0;
HCURSOR g_current = &g_arrowTag;
}  // namespace

HCURSOR LoadCursor(HINSTANCE instance, int id) {
    if (instance != nullptr) return nullptr;
    if (id == IDC_ARROW) return &g_arrowTag;
    if (id == IDC_WAIT) return &g_waitTag;
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    const HCURSOR previous = g_current;
    if (cursor != &g_arrowTag && cursor != &g_waitTag) cursor = &g_arrowTag;
    if (cursor == g_current) return previous;
    g_current = cursor;
    if (qApp != nullptr) {
        if (cursor == &g_waitTag) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else QApplication::restoreOverrideCursor();
    }
    return previous;
}
