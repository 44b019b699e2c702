// The "static" class: text (left, centred, right), filled rectangles, frames and icons or
// pictures. Statics take no input: clicks pass through to what lies below.

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <map>

#include "platform/gui/controls.h"
#include "platform/gui/internal.h"
#include "platform/gui/window_rec.h"
#include "platform/resource.h"
#include "platform/window.h"

namespace {
// Draws static controls and supplies the icons they and message boxes show. RegisterStaticClass
// ties the factory MakeStatic to STATIC_PROC; the procedure changes the text in the window record
// or the icon pointer in the widget and asks for a repaint, and paintEvent then reads style, text
// and icon afresh. Pictures come from two static maps, one filled by drawing per kind and one by
// loading per name. Both hand out pointers into the map, so a caller must not delete them.
QImage DrawIcon(UINT kind) {
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f(QStringLiteral("Liberation Serif"));
    f.setBold(true);
    f.setPixelSize(24);
    p.setFont(f);
    switch (kind) {
    case MB_ICONSTOP:
        p.setBrush(QColor(255, 0, 0));
        p.setPen(QPen(QColor(0, 0, 0), 1));
        p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
        p.setPen(QPen(QColor(255, 255, 255), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 10), QPointF(22, 22));
        p.drawLine(QPointF(22, 10), QPointF(10, 22));
        break;
    case MB_ICONQUESTION:
        p.setBrush(QColor(255, 255, 255));
        p.setPen(QPen(QColor(0, 0, 0), 1));
        p.drawEllipse(QRectF(1.5, 1.5, 29, 25));
        p.drawPolygon(QPolygonF({QPointF(8, 24), QPointF(6, 31), QPointF(14, 26)}));
        p.setPen(QColor(0, 0, 128));
        p.drawText(QRect(0, 0, 32, 28), Qt::AlignCenter, QStringLiteral("?"));
        break;
    case MB_ICONEXCLAMATION:
        p.setBrush(QColor(255, 255, 0));
        p.setPen(QPen(QColor(0, 0, 0), 1));
        p.drawPolygon(QPolygonF({QPointF(16, 1.5), QPointF(30.5, 30), QPointF(1.5, 30)}));
        p.drawText(QRect(0, 6, 32, 26), Qt::AlignCenter, QStringLiteral("!"));
        break;
    default:
        p.setBrush(QColor(255, 255, 255));
        p.setPen(QPen(QColor(0, 0, 0), 1));
        p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
        p.setPen(QColor(0, 0, 255));
        p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("i"));
        break;
    }
    return img;
}

// Loads the picture an SS_ICON static names ("ICON_9", "1600"); null when there is none.
QImage* PictureNamed(const std::string& name) {
    // Map nodes keep their address when others are added, so a pointer returned earlier stays
    // valid.
    static std::map<std::string, QImage> cache;
    auto it = cache.find(name);
    // A failed lookup is stored as a null image too, so a missing picture costs one search and
    // later calls return null straight from the cache.
    if (it != cache.end()) return it->second.isNull() ? nullptr : &it->second;
    QImage img;
    // A name such as "#mb16" stands for a drawn icon: the digits after the third character give
    // kind 16 for MessageBoxIcon. Other names go to the bitmap resources.
    if (name.rfind("#mb", 0) == 0) {
        img = *static_cast<QImage*>(MessageBoxIcon(static_cast<UINT>(std::atoi(name.c_str() + 3))));
    } else {
        const std::string path = BitmapResourcePath(name);
        if (!path.empty()) img.load(QString::fromStdString(path));
    }
    QImage& stored = cache[name];
    stored = img;
    return stored.isNull() ? nullptr : &stored;
}

class StaticWidget : public QWidget {
public:
    StaticWidget(HWND hwnd, QWidget* parent) : QWidget(parent), hwnd_(hwnd) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    // Set by STM_SETICON and not owned here. While it is null, an SS_ICON static takes its picture
    // from the window text instead.
    QImage* icon = nullptr;

    // A new text is painted at once, without the message loop (a busy program, a run
    // dialog's wait, still shows it). Texts that follow each other faster than the screen
    // shows them are painted at once at most every kMinPaintMs; one between goes the usual
    // way, by the loop or with the next text, so that a fast run is not slowed by painting.
    void ShowNewText() {
        constexpr qint64 kMinPaintMs = 20;
        if (isVisible() && (!lastPaint_.isValid() || lastPaint_.elapsed() >= kMinPaintMs)) {
            repaint();
            lastPaint_.start();
        } else {
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The widget can outlive its window: DestroyWindow drops the handle at once and the widget
        // is deleted later, so the handle is checked before the record is read.
        if (!IsWindow(hwnd_)) return;
        QPainter p(this);
        const DWORD style = hwnd_->style;
        // The low five bits hold one type number, not separate flags, so they are compared as a
        // whole.
        const DWORD kind = style & 0x1F;
        const QRect r = rect();
        switch (kind) {
        case SS_BLACKRECT: p.fillRect(r, QColor(0, 0, 0)); return;
        case SS_GRAYRECT: p.fillRect(r, QColor(128, 128, 128)); return;
        case SS_WHITERECT: p.fillRect(r, QColor(255, 255, 255)); return;
        case SS_BLACKFRAME:
        case SS_GRAYFRAME:
        case SS_WHITEFRAME: {
            const QColor c = kind == SS_BLACKFRAME ? QColor(0, 0, 0)
                             : kind == SS_GRAYFRAME ? QColor(128, 128, 128)
                                                    : QColor(255, 255, 255);
            p.setPen(c);
            // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's
            // own size. For a 10 by 10 widget the rectangle shrinks to 9 by 9, and the outline
            // covers pixels 0 to 9.
            p.drawRect(r.adjusted(0, 0, -1, -1));
            return;
        }
        case SS_ICON: {
            QImage* img = icon != nullptr ? icon : PictureNamed(hwnd_->text);
            if (img != nullptr) p.drawImage(0, 0, *img);
            return;
        }
        }
        p.fillRect(r, BackgroundBehind(hwnd_));
        QRect textRect = r;
        if (style & WS_BORDER) {
            // A bordered static: a black line round it, the text inside.
            p.setPen(QColor(0, 0, 0));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            textRect = r.adjusted(1, 1, -1, -1);
        }
        p.setFont(font());
        p.setPen(isEnabled() ? QColor(0, 0, 0) : QColor(128, 128, 128));
        int flags = Qt::AlignTop;
        if (kind == SS_CENTER) flags |= Qt::AlignHCenter;
        else if (kind == SS_RIGHT) flags |= Qt::AlignRight;
        else flags |= Qt::AlignLeft;
        if (kind != SS_SIMPLE && kind != SS_LEFTNOWORDWRAP) flags |= Qt::TextWordWrap;
        // Without SS_NOPREFIX an ampersand marks a mnemonic: "&Name" shows as Name with the N
        // underlined. With it, the ampersand is drawn as it stands.
        flags |= (style & SS_NOPREFIX) ? 0 : Qt::TextShowMnemonic;
        QString text = QStringFromCp1252(hwnd_->text);
        text.replace(QLatin1Char('\t'), QStringLiteral("    "));
        p.drawText(textRect, flags, text);
    }

private:
    HWND hwnd_;
    QElapsedTimer lastPaint_;  // the last paint made at once
};

QWidget* MakeStatic(HWND hwnd, const CREATESTRUCT&, QWidget* parent) {
    auto* w = new StaticWidget(hwnd, parent);
    w->lower();  // frames and rectangles lie under the controls they surround
    return w;
}

LRESULT STATIC_PROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* w = dynamic_cast<StaticWidget*>(WidgetOf(hwnd));
    switch (msg) {
    case WM_SETTEXT: {
        // A static paints its new text at once, without waiting for the message loop: a
        // program that is busy (a run dialog's wait) still shows what it sets.
        // The same text again needs no paint.
        const char* text = reinterpret_cast<const char*>(lParam);
        const bool same = text != nullptr && hwnd->text == text;
        const LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
        if (w != nullptr && !same) w->ShowNewText();
        return r;
    }
    case STM_SETICON: {
        if (w == nullptr) return 0;
        auto* old = w->icon;
        w->icon = reinterpret_cast<QImage*>(wParam);
        w->update();
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON: return w != nullptr ? reinterpret_cast<LRESULT>(w->icon) : 0;
    case WM_ENABLE:
        if (w != nullptr) w->update();
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
}  // namespace

HICON MessageBoxIcon(UINT kind) {
    static std::map<UINT, QImage> icons;
    auto it = icons.find(kind);
    // Drawn on first request for a kind, then reused; the returned address stays the same for
    // later calls.
    if (it == icons.end()) it = icons.emplace(kind, DrawIcon(kind)).first;
    return &it->second;
}

void RegisterStaticClass() { RegisterWidgetClass("static", MakeStatic, STATIC_PROC); }
