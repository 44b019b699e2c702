// The "button" class: push and default push buttons, check boxes and radio buttons (plain or
// automatic), group boxes and owner-drawn buttons, drawn in the grey look of the early
// dialogs. A click sends BN_CLICKED to the parent; automatic kinds change their check first.

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <cstdint>

#include "platform/gui/controls.h"
#include "platform/gui/internal.h"
#include "platform/gui/window_rec.h"
#include "platform/window.h"

void RegisterStaticClass();

namespace {
constexpr UINT BST_PUSHED = 0x0004;
constexpr UINT BST_FOCUS = 0x0008;
constexpr int kBoxSize = 13;  // check box square and radio circle, pixels

DWORD KindOf(HWND hwnd) { return hwnd->style & 0x0F; }

bool IsPush(DWORD kind) { return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_USERBUTTON; }
bool IsCheck(DWORD kind) {
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE;
}
bool IsRadio(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }

class ButtonWidget : public QWidget {
public:
    ButtonWidget(HWND hwnd, QWidget* parent) : QWidget(parent), hwnd_(hwnd) {
        setFocusPolicy(Qt::StrongFocus);
    }
    UINT check = BST_UNCHECKED;
    bool pushed = false;

    // A click as the user makes it: automatic kinds change their check, then the parent hears.
    void Click() {
        if (!IsWindow(hwnd_) || !IsWindowEnabled(hwnd_)) return;
        const DWORD kind = KindOf(hwnd_);
        if (kind == BS_AUTOCHECKBOX) {
            SetCheck(check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        } else if (kind == BS_AUTO3STATE) {
            SetCheck((check + 1) % 3);
        } else if (kind == BS_AUTORADIOBUTTON) {
            CheckInGroup();
        }
        NotifyParent(hwnd_, BN_CLICKED);
    }
    void SetCheck(UINT c) {
        if (c == check) return;
        check = c;
        update();
    }
    // The owner-drawn state the parent is told of.
    UINT OwnerDrawState() const {
        UINT state = 0;
        if (pushed) state |= ODS_SELECTED;
        if (!isEnabled()) state |= ODS_DISABLED;
        if (hasFocus()) state |= ODS_FOCUS;
        return state;
    }
    // Shows a change of the pressed or focus state. An owner-drawn button keeps what its
    // parent drew (a recorder's trace): the parent hears only of the change (ODA_SELECT,
    // ODA_FOCUS), as it draws the whole item only when the button is painted.
    void StateChanged(UINT action) {
        if (IsWindow(hwnd_) && KindOf(hwnd_) == BS_OWNERDRAW) {
            if (QImage* img = BackingImage(hwnd_)) SendDrawItem(hwnd_, img, action, OwnerDrawState());
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!IsWindow(hwnd_)) return;
        const DWORD kind = KindOf(hwnd_);
        QPainter p(this);
        if (kind == BS_OWNERDRAW) {
            // The backing image holds what the parent drew, in WM_DRAWITEM and through GetDC.
            if (const QImage* img = BackingImage(hwnd_)) p.drawImage(0, 0, *img);
            return;
        }
        const QColor textColor = isEnabled() ? QColor(0, 0, 0) : QColor(128, 128, 128);
        const QString text = QStringFromCp1252(hwnd_->text);
        p.setFont(font());
        if (kind == BS_GROUPBOX) {
            // A frame with the text cut into its top line; the inside stays as it is.
            const QFontMetrics fm(font());
            const int mid = fm.height() / 2;
            p.setPen(QColor(128, 128, 128));
            p.drawRect(QRect(0, mid, width() - 1, height() - mid - 1));
            p.setPen(QColor(255, 255, 255));
            p.drawRect(QRect(1, mid + 1, width() - 3, height() - mid - 3));
            if (!text.isEmpty()) {
                const int tw = fm.horizontalAdvance(QString(text).remove(QLatin1Char('&'))) + 4;
                const QRect tr(6, 0, tw, fm.height());
                p.fillRect(tr, BackgroundBehind(hwnd_));
                p.setPen(textColor);
                p.drawText(tr, Qt::AlignCenter | Qt::TextShowMnemonic, text);
            }
            return;
        }
        if (IsPush(kind)) {
            QRect r = rect();
            const bool isDefault = kind == BS_DEFPUSHBUTTON;
            p.fillRect(r, BackgroundBehind(hwnd_));
            if (isDefault) {
                p.setPen(QColor(0, 0, 0));
                p.drawRect(r.adjusted(0, 0, -1, -1));
                r.adjust(1, 1, -1, -1);
            }
            DrawButtonFace(p, r, pushed);
            p.setPen(textColor);
            const QRect tr = pushed ? r.translated(1, 1) : r;
            p.drawText(tr, Qt::AlignCenter | Qt::TextShowMnemonic, text);
            if (hasFocus()) DrawFocus(p, r.adjusted(4, 4, -4, -4));
            return;
        }
        // Check boxes and radio buttons: the mark, then the text beside it.
        p.fillRect(rect(), BackgroundBehind(hwnd_));
        const bool leftText = (hwnd_->style & BS_LEFTTEXT) != 0;
        const int top = (height() - kBoxSize) / 2;
        const QRect box(leftText ? width() - kBoxSize : 0, top, kBoxSize, kBoxSize);
        if (IsCheck(kind)) {
            p.fillRect(box, pushed ? QColor(192, 192, 192) : QColor(255, 255, 255));
            p.setPen(QColor(0, 0, 0));
            p.drawRect(box.adjusted(0, 0, -1, -1));
            if (check == BST_CHECKED) {
                p.drawLine(box.left() + 2, box.top() + 2, box.right() - 2, box.bottom() - 2);
                p.drawLine(box.right() - 2, box.top() + 2, box.left() + 2, box.bottom() - 2);
            } else if (check == BST_INDETERMINATE) {
                p.fillRect(box.adjusted(3, 3, -3, -3), QColor(128, 128, 128));
            }
        } else {
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(pushed ? QColor(192, 192, 192) : QColor(255, 255, 255));
            p.setPen(QColor(0, 0, 0));
            p.drawEllipse(QRectF(box).adjusted(0.5, 0.5, -1.5, -1.5));
            if (check == BST_CHECKED) {
                p.setBrush(QColor(0, 0, 0));
                p.drawEllipse(QRectF(box).adjusted(3.5, 3.5, -4.5, -4.5));
            }
            p.setRenderHint(QPainter::Antialiasing, false);
        }
        p.setPen(textColor);
        const QRect tr = leftText ? QRect(0, 0, width() - kBoxSize - 4, height())
                                  : QRect(kBoxSize + 4, 0, width() - kBoxSize - 4, height());
        p.drawText(tr, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, text);
        if (hasFocus()) {
            const QFontMetrics fm(font());
            const int tw = fm.horizontalAdvance(QString(text).remove(QLatin1Char('&')));
            DrawFocus(p, QRect(tr.left() - 1, (height() - fm.height()) / 2, tw + 2, fm.height()));
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton || Passive()) return;
        if (focusPolicy() != Qt::NoFocus && IsWindow(hwnd_)) SetFocus(hwnd_);
        pushed = true;
        StateChanged(ODA_SELECT);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (IsWindow(hwnd_) && KindOf(hwnd_) == BS_OWNERDRAW) {
            // The parent draws the button, so the pointer's way over it is the button's news.
            const QPoint at = e->position().toPoint();
            const WPARAM keys = (e->buttons() & Qt::LeftButton) ? 0x0001 : 0;
            PostMessage(hwnd_, WM_MOUSEMOVE, keys,
                        MAKELPARAM(static_cast<WORD>(static_cast<std::int16_t>(at.x())),
                                   static_cast<WORD>(static_cast<std::int16_t>(at.y()))));
        }
        if (!(e->buttons() & Qt::LeftButton) || Passive()) return;
        const bool inside = rect().contains(e->position().toPoint());
        if (inside != pushed) {
            pushed = inside;
            StateChanged(ODA_SELECT);
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton || Passive()) return;
        const bool inside = rect().contains(e->position().toPoint());
        pushed = false;
        StateChanged(ODA_SELECT);
        if (inside) Click();
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Space && !e->isAutoRepeat() && !Passive()) {
            pushed = true;
            StateChanged(ODA_SELECT);
            return;
        }
        QWidget::keyPressEvent(e);
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Space && !e->isAutoRepeat() && pushed) {
            pushed = false;
            StateChanged(ODA_SELECT);
            Click();
            return;
        }
        QWidget::keyReleaseEvent(e);
    }
    void leaveEvent(QEvent*) override {
        if (IsWindow(hwnd_) && KindOf(hwnd_) == BS_OWNERDRAW) PostMessage(hwnd_, WM_MOUSELEAVE, 0, 0);
    }
    void focusInEvent(QFocusEvent*) override { StateChanged(ODA_FOCUS); }
    void focusOutEvent(QFocusEvent*) override {
        pushed = false;
        StateChanged(ODA_FOCUS);
    }
    void resizeEvent(QResizeEvent*) override {
        if (IsWindow(hwnd_) && KindOf(hwnd_) == BS_OWNERDRAW) InvalidateRect(hwnd_, nullptr, TRUE);
    }

private:
    bool Passive() const { return !IsWindow(hwnd_) || KindOf(hwnd_) == BS_GROUPBOX; }
    static void DrawFocus(QPainter& p, const QRect& r) {
        QPen pen(QColor(0, 0, 0));
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    // An automatic radio button checks itself and unchecks the radio buttons of its group.
    void CheckInGroup() {
        HWND parent = GetParent(hwnd_);
        if (parent == nullptr) {
            SetCheck(BST_CHECKED);
            return;
        }
        const std::vector<HWND>& kids = parent->children;
        size_t pos = 0;
        while (pos < kids.size() && kids[pos] != hwnd_) ++pos;
        size_t first = pos;
        while (first > 0 && first < kids.size() && !(kids[first]->style & WS_GROUP)) --first;
        size_t last = pos;
        while (last + 1 < kids.size() && !(kids[last + 1]->style & WS_GROUP)) ++last;
        for (size_t i = first; i <= last && i < kids.size(); ++i) {
            HWND w = kids[i];
            if (w == hwnd_) continue;
            char cls[16];
            GetClassName(w, cls, sizeof cls);
            if ((EqualsNoCase(cls, "button") && IsRadio(KindOf(w))) || EqualsNoCase(cls, "BorRadio"))
                SendMessage(w, BM_SETCHECK, BST_UNCHECKED, 0);
        }
        SetCheck(BST_CHECKED);
    }

    HWND hwnd_;
};

ButtonWidget* ButtonOf(HWND hwnd) { return dynamic_cast<ButtonWidget*>(WidgetOf(hwnd)); }

QWidget* MakeButton(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent) {
    auto* w = new ButtonWidget(hwnd, parent);
    const DWORD kind = static_cast<DWORD>(cs.style) & 0x0F;
    if (kind == BS_GROUPBOX) {
        // A group box lies under the controls it holds and lets their clicks through.
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        w->setFocusPolicy(Qt::NoFocus);
        w->lower();
    }
    // The parent draws an owner-drawn button: it gets a backing image like the program's own
    // windows, painted through WM_PAINT (which asks the parent with WM_DRAWITEM) and kept
    // between paints, so that GetDC can draw on it at any time.
    if (kind == BS_OWNERDRAW) {
        hwnd->hasImage = true;
        w->setMouseTracking(true);
    }
    return w;
}

LRESULT BUTTON_PROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ButtonWidget* w = ButtonOf(hwnd);
    if (w == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case BM_GETCHECK: return IsCheck(KindOf(hwnd)) || IsRadio(KindOf(hwnd)) ? w->check : 0;
    case BM_SETCHECK:
        if (IsCheck(KindOf(hwnd)) || IsRadio(KindOf(hwnd))) {
            UINT c = static_cast<UINT>(wParam);
            if (c > BST_INDETERMINATE || (c == BST_INDETERMINATE && KindOf(hwnd) != BS_3STATE &&
                                          KindOf(hwnd) != BS_AUTO3STATE))
                c = BST_CHECKED;
            w->SetCheck(c);
        }
        return 0;
    case BM_GETSTATE: {
        LRESULT s = static_cast<LRESULT>(w->check);
        if (w->pushed) s |= BST_PUSHED;
        if (w->hasFocus()) s |= BST_FOCUS;
        return s;
    }
    case BM_SETSTATE:
        w->pushed = wParam != 0;
        w->StateChanged(ODA_SELECT);
        return 0;
    case BM_SETSTYLE:
        hwnd->style = (hwnd->style & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFFu);
        w->update();
        return 0;
    case BM_CLICK: w->Click(); return 0;
    case WM_GETDLGCODE: return IsRadio(KindOf(hwnd)) ? DLGC_RADIOBUTTON : 0;
    case WM_SETTEXT: {
        const LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
        w->update();
        return r;
    }
    case WM_ENABLE: w->update(); return 0;
    case WM_PAINT:
        if (KindOf(hwnd) == BS_OWNERDRAW) {
            // The whole item is drawn again by the parent.
            TakeUpdateRect(hwnd, nullptr);
            if (QImage* img = BackingImage(hwnd)) {
                img->fill(BackgroundBehind(hwnd));
                SendDrawItem(hwnd, img, ODA_DRAWENTIRE, w->OwnerDrawState());
                if (IsWindow(hwnd)) ShowBackingImage(hwnd, RECT{0, 0, img->width(), img->height()});
            }
            return 0;
        }
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
        // With its backing image the owner-drawn button takes its keys through the queue;
        // they go back to the button (Space presses it).
        if (KindOf(hwnd) == BS_OWNERDRAW) {
            ReplayKeyToWidget(hwnd, msg, wParam, lParam);
            return 0;
        }
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
}  // namespace

void RegisterButtonClasses() {
    RegisterWidgetClass("button", MakeButton, BUTTON_PROC);
    RegisterStaticClass();
}
