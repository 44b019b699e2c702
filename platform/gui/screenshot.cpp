// The message loop run for a stretch of time and window pictures: what the program's
// screenshot mode needs, and tests use the same way.

#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/clock.h"
#include "platform/gui/internal.h"
#include "platform/gui/window_private.h"
#include "platform/gui/window_rec.h"
#include "platform/screenshot.h"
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

// --- Window pictures ------------------------------------------------------------------------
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

