// Memory contexts, bitmaps (made, compatible, or loaded from the embedded pictures),
// BitBlt and StretchBlt.

#include <QImage>
#include <algorithm>

#include "platform/gdi.h"
#include "platform/gui/gdi_private.h"
#include "platform/resource.h"

namespace {
HBITMAP NewBitmap(QImage image) {
    auto rec = std::make_unique<GdiObjectRec>();
    rec->kind = GdiKind::Bitmap;
    rec->image = std::move(image);
    return NewObject(std::move(rec));
}

// The source pixels of a blit, copied first so that a context may blit onto itself.
QImage SourcePixels(HDC src, const QRect& r) {
    const QImage* image = TargetImage(src);
    if (image == nullptr || image->isNull()) return QImage();
    QImage pixels = image->copy(ImagePixels(*image, r)).convertToFormat(QImage::Format_RGB32);
    pixels.setDevicePixelRatio(image->devicePixelRatio());
    return pixels;
}

// Composition for the raster operations with a source; false: not one of them.
bool SourceMode(DWORD rop, QPainter::CompositionMode* mode) {
    switch (rop) {
    case SRCCOPY: *mode = QPainter::CompositionMode_Source; return true;
    case SRCAND: *mode = QPainter::RasterOp_SourceAndDestination; return true;
    case SRCPAINT: *mode = QPainter::RasterOp_SourceOrDestination; return true;
    case SRCINVERT: *mode = QPainter::RasterOp_SourceXorDestination; return true;
    }
    return false;
}

// Raster operations that need no source are PatBlt's.
bool IsPatternOnly(DWORD rop) { return rop == PATCOPY || rop == BLACKNESS || rop == WHITENESS; }

// A rectangle given by a corner and extents that may be negative; *mirrored flips when
// an extent is negative.
QRect Span(int x, int y, int cx, int cy, bool* mirrorX, bool* mirrorY) {
    if (cx < 0) {
        x += cx;
        cx = -cx;
        *mirrorX = !*mirrorX;
    }
    if (cy < 0) {
        y += cy;
        cy = -cy;
        *mirrorY = !*mirrorY;
    }
    return QRect(x, y, cx, cy);
}

BOOL Blit(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, int scx, int scy, DWORD rop) {
    if (!IsLiveDc(dst)) return FALSE;
    bool mirrorX = false, mirrorY = false;
    const QRect target = Span(x, y, cx, cy, &mirrorX, &mirrorY);
    if (IsPatternOnly(rop)) return PatBlt(dst, target.x(), target.y(), target.width(), target.height(), rop);
    QPainter::CompositionMode mode;
    if (!SourceMode(rop, &mode) || !IsLiveDc(src)) return FALSE;
    const QRect from = Span(sx, sy, scx, scy, &mirrorX, &mirrorY);
    if (target.isEmpty() || from.isEmpty()) return TRUE;
    QImage pixels = SourcePixels(src, from);
    if (pixels.isNull()) return FALSE;
    if (mirrorX || mirrorY) pixels = pixels.mirrored(mirrorX, mirrorY);
    Canvas c;
    if (!OpenCanvas(dst, c)) return TRUE;
    if (c.painter->device()->devType() != QInternal::Image) mode = QPainter::CompositionMode_SourceOver;
    c.painter->setCompositionMode(mode);
    // Pictures of another scale than the target (the embedded bitmaps on a scaled window)
    // are scaled with smoothing; pixels of the same scale are copied as they are.
    if (c.image != nullptr && pixels.devicePixelRatio() != c.image->devicePixelRatio())
        c.painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (target.size() == LogicalSize(pixels)) {
        c.painter->drawImage(target.topLeft(), pixels);
    } else {
        c.painter->drawImage(target, pixels);
    }
    c.Touch(target);
    return TRUE;
}
}  // namespace

HDC CreateCompatibleDC(HDC dc) {
    (void)dc;  // every context is compatible with every other here
    return NewDc(DcKind::Memory);
}

BOOL DeleteDC(HDC dc) {
    if (!IsLiveDc(dc)) return FALSE;
    FreeDc(dc);
    return TRUE;
}

// A colour bitmap, whatever context it is made for (black until drawn on).
HBITMAP CreateCompatibleBitmap(HDC dc, int cx, int cy) {
    (void)dc;
    if (cx <= 0 || cy <= 0 || cx > 16384 || cy > 16384) return nullptr;
    QImage image = NewScaledImage(QSize(cx, cy), Qt::black);
    if (image.isNull()) return nullptr;
    return NewBitmap(std::move(image));
}

HBITMAP CreateBitmap(int cx, int cy) { return CreateCompatibleBitmap(nullptr, cx, cy); }

HBITMAP LoadBitmap(HINSTANCE instance, const char* name) {
    (void)instance;
    if (name == nullptr) return nullptr;
    const std::string path = BitmapResourcePath(name);
    if (path.empty()) return nullptr;
    QImage image(QString::fromStdString(path));
    if (image.isNull()) return nullptr;
    return NewBitmap(image.convertToFormat(QImage::Format_RGB32));
}

BOOL GetBitmapSize(HBITMAP bmp, SIZE* size) {
    const GdiObjectRec* rec = ObjectOfKind(bmp, GdiKind::Bitmap);
    if (rec == nullptr || size == nullptr) return FALSE;
    const QSize logical = LogicalSize(rec->image);
    size->cx = logical.width();
    size->cy = logical.height();
    return TRUE;
}

QImage BitmapImage(HBITMAP bmp) {
    const GdiObjectRec* rec = ObjectOfKind(bmp, GdiKind::Bitmap);
    return rec != nullptr ? rec->image.copy() : QImage();
}

BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, DWORD rop) {
    if (cx < 0 || cy < 0) return FALSE;
    return Blit(dst, x, y, cx, cy, src, sx, sy, cx, cy, rop);
}

BOOL StretchBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, int scx, int scy, DWORD rop) {
    return Blit(dst, x, y, cx, cy, src, sx, sy, scx, scy, rop);
}
