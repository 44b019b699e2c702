// Device contexts over windows: BeginPaint/EndPaint, GetDC/ReleaseDC, contexts over any
// image, the screen's information context, device capabilities.

#include <QGuiApplication>
#include <QScreen>
#include <cstring>

#include "platform/gdi.h"
#include "platform/gui/gdi_private.h"
#include "platform/print.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {
HDC NewWindowDc(HWND hwnd) {
    HDC dc = NewDc(DcKind::Window);
    dc->owner = hwnd;
    dc->imageOf = &BackingImage;
    dc->changed = &ShowBackingImage;
    return dc;
}

QScreen* Screen() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return app != nullptr ? QGuiApplication::primaryScreen() : nullptr;
}
}  // namespace

HDC GetDC(HWND hwnd) {
    if (hwnd == nullptr) return NewDc(DcKind::Info);  // the whole screen: measuring only
    if (WidgetOf(hwnd) == nullptr) return nullptr;
    return NewWindowDc(hwnd);
}

int ReleaseDC(HWND hwnd, HDC dc) {
    (void)hwnd;
    if (!IsLiveDc(dc) || dc->kind == DcKind::Memory || dc->kind == DcKind::Printer) return 0;
    FreeDc(dc);
    return 1;
}

// Takes the window's invalid area; drawing stays inside it, as only that part is repainted.
// When the background must be erased, the window gets WM_ERASEBKGND with the context; an
// answer of 0 leaves fErase set for the painter to erase.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    if (ps == nullptr || WidgetOf(hwnd) == nullptr) return nullptr;
    bool erase = false;
    const RECT rc = TakeUpdateRect(hwnd, &erase);
    HDC dc = NewWindowDc(hwnd);
    dc->hasBaseClip = true;
    dc->baseClip = QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    ps->hdc = dc;
    ps->rcPaint = rc;
    ps->fErase = FALSE;
    if (erase && !IsRectEmpty(&rc)) {
        ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) != 0 ? FALSE : TRUE;
    }
    return dc;
}

// The whole painted area is shown again, the erased background included.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (ps == nullptr || !IsLiveDc(ps->hdc)) return FALSE;
    FreeDc(ps->hdc);
    if (WidgetOf(hwnd) != nullptr && !IsRectEmpty(&ps->rcPaint)) ShowBackingImage(hwnd, ps->rcPaint);
    return TRUE;
}

HDC CreateImageDC(QImage* image, HWND owner) {
    if (image == nullptr) return nullptr;
    HDC dc = NewDc(DcKind::Window);
    dc->owner = owner;
    dc->image = image;
    return dc;
}

void FreeImageDC(HDC dc) { FreeDc(dc); }

// "DISPLAY" is the screen's information context; any other device is the printer.
HDC CreateDC(const char* driver, const char* device, const char* output, const void* init) {
    (void)output;
    (void)init;
    const bool display = (driver != nullptr && EqualsNoCase(driver, "DISPLAY")) ||
                         (device != nullptr && EqualsNoCase(device, "DISPLAY"));
    if (display) return NewDc(DcKind::Info);
    return CreatePrinterDC();
}

int ScreenDeviceCaps(int index) {
    QScreen* screen = Screen();
    const QSize px = screen != nullptr ? screen->geometry().size() : QSize(1024, 768);
    const double dpiX = screen != nullptr ? screen->physicalDotsPerInchX() : 96.0;
    const double dpiY = screen != nullptr ? screen->physicalDotsPerInchY() : 96.0;
    QSizeF mm = screen != nullptr ? screen->physicalSize() : QSizeF();
    // A screen that does not tell its size is taken at its stated dots per inch.
    if (mm.width() <= 0 || mm.height() <= 0) {
        mm = QSizeF(px.width() * 25.4 / (dpiX > 0 ? dpiX : 96.0), px.height() * 25.4 / (dpiY > 0 ? dpiY : 96.0));
    }
    switch (index) {
    case HORZRES: return px.width();
    case VERTRES: return px.height();
    case HORZSIZE: return std::max(1, static_cast<int>(mm.width() + 0.5));
    case VERTSIZE: return std::max(1, static_cast<int>(mm.height() + 0.5));
    case BITSPIXEL: return screen != nullptr ? screen->depth() : 24;
    case LOGPIXELSX: return screen != nullptr ? static_cast<int>(screen->logicalDotsPerInchX() + 0.5) : 96;
    case LOGPIXELSY: return screen != nullptr ? static_cast<int>(screen->logicalDotsPerInchY() + 0.5) : 96;
    }
    return 0;
}

int GetDeviceCaps(HDC dc, int index) {
    if (!IsLiveDc(dc)) return 0;
    if (dc->kind == DcKind::Printer) return PrinterDeviceCaps(dc, index);
    return ScreenDeviceCaps(index);
}
