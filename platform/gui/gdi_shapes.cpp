// Lines, rectangles, ellipses, arcs, pies, polygons, fills, frames, PatBlt and pixels.
//
// Thin lines on images are set pixel by pixel, so that a line leaves out its end point, the
// binary raster operation (R2_XORPEN rubber lines) touches each pixel once and dashed pens
// fill their gaps with the background colour when the mode is OPAQUE. Everything else goes
// through QPainter without antialiasing.

#include <QPainterPath>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <vector>

#include "platform/gdi.h"
#include "platform/gui/gdi_private.h"

namespace {
// On and off runs of the dashed pen styles, in pixels. ORDER PS_DASH..PS_DASHDOTDOT
const std::vector<int> kDashRuns[] = {
    {18, 6},              // PS_DASH
    {3, 3},               // PS_DOT
    {9, 6, 3, 6},         // PS_DASHDOT
    {9, 3, 3, 3, 3, 3},   // PS_DASHDOTDOT
};
static_assert(std::size(kDashRuns) == PS_DASHDOTDOT - PS_DASH + 1, "one pattern per dashed pen style");

// Walks a pen's dash pattern pixel by pixel: which pixels carry the pen colour.
struct DashWalker {
    const std::vector<int>* runs = nullptr;  // null: solid
    size_t run = 0;
    int left = 0;
    explicit DashWalker(const GdiObjectRec* pen) {
        if (pen->style >= PS_DASH && pen->style <= PS_DASHDOTDOT && pen->width <= 1) {
            runs = &kDashRuns[pen->style - PS_DASH];
            left = (*runs)[0];
        }
    }
    void Skip(long long n) {  // moves on n pixels
        if (runs == nullptr || n <= 0) return;
        int period = 0;
        for (int r : *runs) period += r;
        for (n %= period; n > 0; --n) Next();
    }
    bool Next() {  // true: pen pixel, false: gap
        if (runs == nullptr) return true;
        const bool on = (run % 2) == 0;
        if (--left == 0) {
            run = (run + 1) % runs->size();
            left = (*runs)[run];
        }
        return on;
    }
};

GdiObjectRec* CurrentPen(HDC dc) {
    GdiObjectRec* pen = ObjectOfKind(dc->st.pen, GdiKind::Pen);
    return (pen != nullptr && pen->style != PS_NULL) ? pen : nullptr;
}

GdiObjectRec* CurrentBrush(HDC dc) {
    GdiObjectRec* brush = ObjectOfKind(dc->st.brush, GdiKind::Brush);
    return (brush != nullptr && brush->style != kBrushNull) ? brush : nullptr;
}

// One program pixel: at a scale above 100 % the block of image pixels it covers.
void PutPixel(Canvas& c, int x, int y, QRgb color, int rop2) {
    if (!c.clip.contains(x, y)) return;
    const QRect block = ImagePixels(*c.image, QRect(x, y, 1, 1)) & c.image->rect();
    for (int py = block.top(); py <= block.bottom(); ++py) {
        auto* line = reinterpret_cast<QRgb*>(c.image->scanLine(py));
        for (int px = block.left(); px <= block.right(); ++px)
            line[px] = (rop2 == R2_COPYPEN) ? (color | 0xFF000000) : Rop2Pixel(rop2, color, line[px]);
    }
}

// The pixels of a thin line from (x0, y0) towards (x1, y1), without the end point: one
// pixel per step along the longer axis, the other axis following the integer error term.
// Only the steps whose pixel can fall inside the clip are walked, so a line far longer
// than the image costs no more than one across it.
void ThinLine(Canvas& c, int x0, int y0, int x1, int y1, DashWalker& dash, const GdiObjectRec* pen) {
    const HDC dc = c.dc;
    const QRgb penColor = QColorOf(pen->color).rgb();
    const QRgb gapColor = QColorOf(dc->st.bkColor).rgb();
    const bool fillGaps = dc->st.bkMode == OPAQUE;
    const long long dx = std::llabs(static_cast<long long>(x1) - x0);
    const long long dy = std::llabs(static_cast<long long>(y1) - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    const bool xMajor = dx >= dy;
    const long long major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    const long long steps = major;
    if (steps == 0) return;

    // Steps whose major coordinate lies inside the clip.
    const long long m0 = xMajor ? x0 : y0;
    const int ms = xMajor ? sx : sy;
    const long long lo = xMajor ? c.clip.left() : c.clip.top();
    const long long hi = xMajor ? c.clip.right() : c.clip.bottom();
    long long first = ms > 0 ? lo - m0 : m0 - hi;
    long long last = ms > 0 ? hi - m0 : m0 - lo;
    first = std::max(first, 0LL);
    last = std::min(last, steps - 1);
    c.Touch(QRect(QPoint(std::min(x0, x1), std::min(y0, y1)), QPoint(std::max(x0, x1), std::max(y0, y1))));
    if (first > last) return;

    // The error term after `first` steps: it loses `minor` per step and gains `major` each
    // time the minor coordinate moves on, staying within 0..major-1.
    const long long e0 = major / 2;
    const long long owed = first * minor - e0;
    const long long moved = owed > 0 ? (owed + major - 1) / major : 0;
    long long err = e0 - first * minor + moved * major;
    long long a = m0 + ms * first;
    long long b = (xMajor ? y0 : x0) + (xMajor ? sy : sx) * moved;
    const int bs = xMajor ? sy : sx;
    dash.Skip(first);
    for (long long i = first; i <= last; ++i) {
        const int x = static_cast<int>(xMajor ? a : b), y = static_cast<int>(xMajor ? b : a);
        if (dash.Next()) {
            PutPixel(c, x, y, penColor, dc->st.rop2);
        } else if (fillGaps) {
            PutPixel(c, x, y, gapColor, dc->st.rop2);
        }
        a += ms;
        err -= minor;
        if (err < 0) {
            b += bs;
            err += major;
        }
    }
    dash.Skip(steps - 1 - last);
}

// A QPen for the painter, or false when the raster operation draws nothing.
bool PreparePen(Canvas& c, const GdiObjectRec* pen) {
    QPainter& p = *c.painter;
    QColor color = QColorOf(pen->color);
    if (!ApplyRop2(p, c.dc->st.rop2, &color)) return false;
    Qt::PenStyle style = Qt::SolidLine;
    if (pen->width <= 1) {
        switch (pen->style) {
        case PS_DASH: style = Qt::DashLine; break;
        case PS_DOT: style = Qt::DotLine; break;
        case PS_DASHDOT: style = Qt::DashDotLine; break;
        case PS_DASHDOTDOT: style = Qt::DashDotDotLine; break;
        default: break;
        }
    }
    QPen qpen(color, pen->width <= 1 ? 0 : pen->width, style, pen->width <= 1 ? Qt::FlatCap : Qt::RoundCap,
              Qt::RoundJoin);
    p.setPen(qpen);
    if (style != Qt::SolidLine && c.dc->st.bkMode == OPAQUE) {
        p.setBackgroundMode(Qt::OpaqueMode);
        p.setBackground(QColorOf(c.dc->st.bkColor));
    }
    return true;
}

// The brush for the painter's fills, with no outline, or false when the raster operation
// draws nothing.
bool PrepareBrush(Canvas& c, const GdiObjectRec* brush) {
    QPainter& p = *c.painter;
    QColor color = QColorOf(brush->color);
    if (!ApplyRop2(p, c.dc->st.rop2, &color)) return false;
    QBrush qb = QBrushOf(brush);
    qb.setColor(color);
    p.setBrush(qb);
    p.setPen(Qt::NoPen);
    return true;
}

// A polyline through pts; `closed` adds the segment back to the first point.
void StrokePath(Canvas& c, const GdiObjectRec* pen, const std::vector<QPoint>& pts, bool closed) {
    if (pts.size() < 2) return;
    if (c.image != nullptr && pen->width <= 1) {
        c.EndPainter();  // the pixels are written straight into the image
        DashWalker dash(pen);
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            ThinLine(c, pts[i].x(), pts[i].y(), pts[i + 1].x(), pts[i + 1].y(), dash, pen);
        }
        if (closed) ThinLine(c, pts.back().x(), pts.back().y(), pts[0].x(), pts[0].y(), dash, pen);
        return;
    }
    QPainter& p = *c.painter;
    p.save();
    if (PreparePen(c, pen)) {
        QPolygon poly;
        for (const QPoint& pt : pts) poly << pt;
        if (closed) {
            p.drawPolygon(poly);
        } else {
            p.drawPolyline(poly);
        }
        const int w = pen->width;
        c.Touch(poly.boundingRect().adjusted(-w, -w, w, w));
    }
    p.restore();
}

QRect Normalized(int l, int t, int r, int b) {
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    return QRect(l, t, r - l, b - t);
}

// Angle in degrees (counter-clockwise, 0 at three o'clock) of a point seen from the centre
// of an ellipse, in the ellipse's own parameter so that Qt's arcs hit the radial.
double ParamAngle(const QRectF& box, int x, int y) {
    const double rx = std::max(box.width() / 2.0, 0.5), ry = std::max(box.height() / 2.0, 0.5);
    const double dx = (x - box.center().x()) / rx;
    const double dy = -(y - box.center().y()) / ry;
    return std::atan2(dy, dx) * 180.0 / std::numbers::pi;
}

enum class ArcKind { Arc, Pie };

BOOL DrawArcOrPie(HDC dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2, ArcKind kind) {
    if (!IsLiveDc(dc)) return FALSE;
    Canvas c;
    if (!OpenCanvas(dc, c)) return TRUE;
    const QRect box = Normalized(l, t, r, b).adjusted(0, 0, -1, -1);
    if (box.width() < 0 || box.height() < 0) return TRUE;
    const double start = ParamAngle(box, x1, y1);
    double span = ParamAngle(box, x2, y2) - start;
    while (span <= 0) span += 360.0;  // counter-clockwise from the start radial to the end radial
    const int a16 = static_cast<int>(std::lround(start * 16));
    const int s16 = static_cast<int>(std::lround(span * 16));
    QPainter& p = *c.painter;
    if (kind == ArcKind::Pie) {
        if (GdiObjectRec* brush = CurrentBrush(dc)) {
            p.save();
            if (PrepareBrush(c, brush)) p.drawPie(box, a16, s16);
            p.restore();
        }
    }
    if (GdiObjectRec* pen = CurrentPen(dc)) {
        p.save();
        if (PreparePen(c, pen)) {
            if (kind == ArcKind::Pie) {
                p.drawPie(box, a16, s16);
            } else {
                p.drawArc(box, a16, s16);
            }
        }
        p.restore();
    }
    c.Touch(box.adjusted(-1, -1, 1, 1));
    return TRUE;
}
}  // namespace

// --- Lines ---------------------------------------------------------------------------------

BOOL MoveTo(HDC dc, int x, int y) { return MoveToEx(dc, x, y, nullptr); }

BOOL MoveToEx(HDC dc, int x, int y, POINT* old) {
    if (!IsLiveDc(dc)) return FALSE;
    if (old != nullptr) *old = dc->st.pos;
    dc->st.pos = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
    if (!IsLiveDc(dc)) return FALSE;
    const POINT from = dc->st.pos;
    dc->st.pos = POINT{x, y};
    Canvas c;
    if (!OpenCanvas(dc, c)) return TRUE;
    if (GdiObjectRec* pen = CurrentPen(dc)) StrokePath(c, pen, {QPoint(from.x, from.y), QPoint(x, y)}, false);
    return TRUE;
}

BOOL Polyline(HDC dc, const POINT* pts, int count) {
    if (!IsLiveDc(dc) || pts == nullptr || count < 2) return FALSE;
    Canvas c;
    if (!OpenCanvas(dc, c)) return TRUE;
    std::vector<QPoint> points;
    points.reserve(count);
    for (int i = 0; i < count; ++i) points.emplace_back(pts[i].x, pts[i].y);
    if (GdiObjectRec* pen = CurrentPen(dc)) StrokePath(c, pen, points, false);
    return TRUE;
}

// --- Filled shapes ---------------------------------------------------------------------

BOOL Polygon(HDC dc, const POINT* pts, int count) {
    if (!IsLiveDc(dc) || pts == nullptr || count < 2) return FALSE;
    Canvas c;
    if (!OpenCanvas(dc, c)) return TRUE;
    std::vector<QPoint> points;
    QPolygon poly;
    for (int i = 0; i < count; ++i) {
        points.emplace_back(pts[i].x, pts[i].y);
        poly << points.back();
    }
    QPainter& p = *c.painter;
    if (GdiObjectRec* brush = CurrentBrush(dc)) {
        p.save();
        if (PrepareBrush(c, brush)) {
            p.drawPolygon(poly, Qt::OddEvenFill);
            c.Touch(poly.boundingRect());
        }
        p.restore();
    }
    if (GdiObjectRec* pen = CurrentPen(dc)) StrokePath(c, pen, points, true);
    return TRUE;
}

// The outline runs along left..right-1 and top..bottom-1; the brush fills what lies inside.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    if (!IsLiveDc(dc)) return FALSE;
    Canvas c;
    if (!OpenCanvas(dc, c)) return TRUE;
    const QRect r = Normalized(left, top, right, bottom);
    if (r.isEmpty()) return TRUE;
    GdiObjectRec* pen = CurrentPen(dc);
    GdiObjectRec* brush = CurrentBrush(dc);
    if (brush != nullptr) FillWithBrush(c, pen != nullptr ? r.adjusted(1, 1, -1, -1) : r, brush, dc->st.rop2);
    if (pen != nullptr) {
        const int x0 = r.left(), y0 = r.top(), x1 = r.right(), y1 = r.bottom();
        if (r.width() == 1 || r.height() == 1) {
            // A one-pixel-thin rectangle is a single run of the pen.
            StrokePath(c, pen, {QPoint(x0, y0), QPoint(x1 + (r.height() == 1 ? 1 : 0), y1 + (r.width() == 1 ? 1 : 0))}, false);
        } else {
            StrokePath(c, pen, {QPoint(x0, y0), QPoint(x1, y0), QPoint(x1, y1), QPoint(x0, y1)}, true);
        }
    }
    return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    if (!IsLiveDc(dc)) return FALSE;
    Canvas c;
    if (!OpenCanvas(dc, c)) return TRUE;
    const QRect r = Normalized(left, top, right, bottom);
    if (r.isEmpty()) return TRUE;
    // QPainter's aliased ellipse in a rectangle of width w covers w + 1 pixels.
    const QRect box = r.adjusted(0, 0, -1, -1);
    QPainter& p = *c.painter;
    if (GdiObjectRec* brush = CurrentBrush(dc)) {
        p.save();
        if (PrepareBrush(c, brush)) p.drawEllipse(box);
        p.restore();
    }
    if (GdiObjectRec* pen = CurrentPen(dc)) {
        p.save();
        if (PreparePen(c, pen)) p.drawEllipse(box);
        p.restore();
    }
    c.Touch(r.adjusted(-1, -1, 1, 1));
    return TRUE;
}

BOOL Arc(HDC dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    return DrawArcOrPie(dc, l, t, r, b, x1, y1, x2, y2, ArcKind::Arc);
}

BOOL Pie(HDC dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    return DrawArcOrPie(dc, l, t, r, b, x1, y1, x2, y2, ArcKind::Pie);
}

// Fills left..right-1, top..bottom-1 with the brush; the raster operation does not apply.
int FillRect(HDC dc, const RECT* rc, HBRUSH brush) {
    GdiObjectRec* b = ObjectOfKind(brush, GdiKind::Brush);
    if (!IsLiveDc(dc) || rc == nullptr || b == nullptr) return 0;
    Canvas c;
    if (!OpenCanvas(dc, c)) return 1;
    if (rc->right > rc->left && rc->bottom > rc->top) {
        FillWithBrush(c, QRect(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top), b, R2_COPYPEN);
    }
    return 1;
}

// A one-pixel border along the inside of the rectangle, in the brush.
int FrameRect(HDC dc, const RECT* rc, HBRUSH brush) {
    GdiObjectRec* b = ObjectOfKind(brush, GdiKind::Brush);
    if (!IsLiveDc(dc) || rc == nullptr || b == nullptr) return 0;
    Canvas c;
    if (!OpenCanvas(dc, c)) return 1;
    const int w = rc->right - rc->left, h = rc->bottom - rc->top;
    if (w <= 0 || h <= 0) return 1;
    FillWithBrush(c, QRect(rc->left, rc->top, w, 1), b, R2_COPYPEN);
    FillWithBrush(c, QRect(rc->left, rc->bottom - 1, w, 1), b, R2_COPYPEN);
    FillWithBrush(c, QRect(rc->left, rc->top, 1, h), b, R2_COPYPEN);
    FillWithBrush(c, QRect(rc->right - 1, rc->top, 1, h), b, R2_COPYPEN);
    return 1;
}

BOOL PatBlt(HDC dc, int x, int y, int cx, int cy, DWORD rop) {
    if (!IsLiveDc(dc)) return FALSE;
    Canvas c;
    if (!OpenCanvas(dc, c)) return TRUE;
    const QRect r = Normalized(x, y, x + cx, y + cy);
    constexpr DWORD kPatInvert = 0x005A0049;
    constexpr DWORD kDstInvert = 0x00550009;
    GdiObjectRec* brush = CurrentBrush(dc);
    switch (rop) {
    case PATCOPY: FillWithBrush(c, r, brush, R2_COPYPEN); break;
    case kPatInvert: FillWithBrush(c, r, brush, R2_XORPEN); break;
    case kDstInvert: {
        GdiObjectRec* black = ObjectOfKind(GetStockObject(BLACK_BRUSH), GdiKind::Brush);
        FillWithBrush(c, r, black, R2_NOT);
        break;
    }
    case BLACKNESS:
        c.painter->fillRect(r, Qt::black);
        c.Touch(r);
        break;
    case WHITENESS:
        c.painter->fillRect(r, Qt::white);
        c.Touch(r);
        break;
    default: return FALSE;
    }
    return TRUE;
}

// --- Pixels ----------------------------------------------------------------------------

COLORREF GetPixel(HDC dc, int x, int y) {
    const QImage* image = TargetImage(dc);
    if (image == nullptr || !QRect(QPoint(0, 0), LogicalSize(*image)).contains(x, y)) return CLR_INVALID;
    const QPoint at = ImagePixels(*image, QRect(x, y, 1, 1)).topLeft();
    const QRgb px = image->pixel(at);
    return RGB(qRed(px), qGreen(px), qBlue(px));
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    if (!IsLiveDc(dc)) return CLR_INVALID;
    Canvas c;
    if (!OpenCanvas(dc, c) || !c.clip.contains(x, y)) return CLR_INVALID;
    const QColor q = QColorOf(color);
    if (c.image != nullptr) {
        c.EndPainter();
        PutPixel(c, x, y, q.rgb(), R2_COPYPEN);
    } else {
        c.painter->fillRect(QRect(x, y, 1, 1), q);
    }
    c.Touch(QRect(x, y, 1, 1));
    return color & 0xFFFFFF;
}
