// Help texts shown when the pointer rests on a window (tool tips).

#include <QWidget>

#include "platform/gui/internal.h"
#include "platform/window.h"

void SetWindowHelpText(HWND hwnd, const char* text) {
    QWidget* w = WidgetOf(hwnd);
    if (w == nullptr) return;
    w->setToolTip(QStringFromCp1252(text != nullptr ? text : ""));
}

std::string GetWindowHelpText(HWND hwnd) {
    const QWidget* w = WidgetOf(hwnd);
    return w == nullptr ? std::string() : Cp1252FromQString(w->toolTip());
}
