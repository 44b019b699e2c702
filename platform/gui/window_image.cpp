// Pictures of windows: an area of a window with its children drawn in, as PNG bytes, for the
// program's own picture export.

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cmath>

#include "platform/gui/window_private.h"
#include "platform/gui/window_rec.h"
#include "platform/window.h"

BOOL WindowAreaPng(HWND hwnd, const RECT* area, int scale, std::string* png) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || r->widget == nullptr || area == nullptr || png == nullptr || scale < 1) return FALSE;
    const QRect rect(area->left, area->top, area->right - area->left, area->bottom - area->top);
    if (rect.isEmpty()) return FALSE;
    QImage image = r->widget->grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
    // The picture is drawn at the program's scale, as the window shows it; a screen with
    // more pixels per point grabs more, and the picture has the size asked for, each pixel
    // repeated without smoothing.
    const double ratio = ProgramPixelRatio() * scale;
    const QSize size(static_cast<int>(std::ceil(rect.width() * ratio)), static_cast<int>(std::ceil(rect.height() * ratio)));
    if (image.size() != size) image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    image.setDevicePixelRatio(1.0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return FALSE;
    png->assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    return TRUE;
}
