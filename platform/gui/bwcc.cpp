// The grey custom controls of the dialogs, drawn with QPainter in the chiselled look of
// early-1990s dialogs (light edges top-left, dark edges bottom-right, no antialiasing):
//   "BorDlg" (also found as "bordlg")  dialog class with a grey background
//   "BorBtn"    push button with picture faces, or (style 0x8000) a picture alone
//   "BorCheck"  check box (style 2) and automatic check box (style 3)
//   "BorRadio"  radio button (style 4) and automatic radio button (style 9)
//   "BorShade"  frame (style 1), horizontal line (2), vertical line (3); no behaviour
// Buttons answer BM_GETCHECK, BM_SETCHECK, BM_GETSTATE, BM_SETSTATE, BM_SETSTYLE and
// BM_CLICK, and tell their parent BN_CLICKED.

#include "platform/gui/bwcc.h"

#include <QFocusEvent>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <string>

#include "platform/gdi.h"
#include "platform/gui/controls.h"

namespace {

// Dialog codes the dialog manager asks buttons for (Windows values).
constexpr LRESULT kDlgcDefPushButton = 0x0010;
constexpr LRESULT kDlgcUndefPushButton = 0x0020;
constexpr LRESULT kDlgcRadioButton = 0x0040;
constexpr LRESULT kDlgcButton = 0x2000;

// The pressed look of BM_SETSTATE / BM_GETSTATE (bit 2), and the focus bit (3).
constexpr LRESULT kStatePushed = 0x0004;
constexpr LRESULT kStateFocus = 0x0008;

enum class BorKind { Button, Check, Radio, Shade };

// One face of a picture button, loaded through LoadBitmap when the button is made.
QImage LoadFace(const std::string& name) {
    if (name.empty()) return QImage();
    HBITMAP bmp = LoadBitmap(GetInstance(), name.c_str());
    if (bmp == nullptr) return QImage();
    QImage image = BitmapImage(bmp);
    DeleteObject(bmp);
    return image;
}

// Text with "&" mnemonics: the "&" goes, the letter after it is underlined.
void DrawMnemonicText(QPainter& p, const QRect& r, int flags, const std::string& text, bool enabled) {
    const QString t = QStringFromCp1252(text);
    auto draw = [&](const QRect& rr, const QColor& c) {
        p.setPen(c);
        p.drawText(rr, flags | Qt::TextShowMnemonic, t);
    };
    if (enabled) {
        draw(r, DarkColor());
    } else {
        // Disabled text is etched: white offset by one pixel under grey.
        draw(r.translated(1, 1), LightColor());
        draw(r, ShadowColor());
    }
}

QFont CrispFont(QFont f) {
    f.setStyleStrategy(QFont::NoAntialias);
    // Without antialiasing the glyphs snap to whole pixels; with the outlines unhinted the
    // advances do not, and single letters drift apart ("Dezim al").
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

class BorWidget : public QWidget {
public:
    BorWidget(HWND hwnd, BorKind kind, const CREATESTRUCT& cs, QWidget* parent);

    HWND hwnd;           // the control window
    BorKind kind;        // which of the classes
    DWORD style;         // low bits: the button kind; 0x8000 picture for BorBtn
    int id;              // control id (chooses the faces)
    int check = 0;       // BST_UNCHECKED / BST_CHECKED
    bool pushed = false; // drawn pressed (mouse held inside, space held, BM_SETSTATE)
    bool mouseDown = false;  // left button held after a press on the control
    bool spaceDown = false;  // space bar held while focused
    BorFaces faces;      // BorBtn: which faces
    QImage normal, down, focused;  // BorBtn bitmap faces (null when missing)

    bool IsPicture() const { return kind == BorKind::Button && faces.kind == BorFaceKind::Picture; }
    bool IsDefault() const { return kind == BorKind::Button && (style & kBorBtnDefault) != 0; }
    bool Automatic() const {
        return (kind == BorKind::Check && (style & 0xF) == BS_AUTOCHECKBOX) ||
               (kind == BorKind::Radio && (style & 0xF) == BS_AUTORADIOBUTTON);
    }
    std::string Text() const { return GetWindowTextString(hwnd); }
    void Click();
    void PaintButton(QPainter& p);
    void PaintStandardFace(QPainter& p, const QRect& r);
    void PaintMark(QPainter& p);
    void PaintShade(QPainter& p);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override { mousePressEvent(e); }
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent*) override { update(); }
    void focusOutEvent(QFocusEvent*) override {
        spaceDown = false;
        if (!mouseDown) pushed = false;
        update();
    }
};

BorWidget::BorWidget(HWND h, BorKind k, const CREATESTRUCT& cs, QWidget* parent)
    : QWidget(parent), hwnd(h), kind(k), style(static_cast<DWORD>(cs.style) & 0xFFFF),
      id(GetDlgCtrlID(h)) {
    if (id == 0) id = static_cast<int>(reinterpret_cast<std::intptr_t>(cs.hMenu));
    setAttribute(Qt::WA_OpaquePaintEvent, kind != BorKind::Shade);
    if (kind == BorKind::Shade) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        return;
    }
    if (kind == BorKind::Button) {
        faces = ChooseBorFaces(id, style);
        normal = LoadFace(faces.normal);
        down = LoadFace(faces.pressed);
        focused = LoadFace(faces.focused);
    }
    if (IsPicture()) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    } else {
        setFocusPolicy((cs.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

// A completed click: automatic boxes change their state first, then the parent hears it.
void BorWidget::Click() {
    if (kind == BorKind::Check && Automatic()) {
        check = check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        update();
    } else if (kind == BorKind::Radio && Automatic()) {
        // The other radio buttons of the group lose their mark.
        HWND parent = GetParent(hwnd);
        if (parent != nullptr) {
            for (HWND other = GetNextDlgGroupItem(parent, hwnd, FALSE); other != nullptr && other != hwnd;
                 other = GetNextDlgGroupItem(parent, other, FALSE)) {
                char cls[32] = {};
                GetClassName(other, cls, sizeof cls);
                const DWORD s = ControlStyle(other) & 0xF;
                const bool radio = EqualsNoCase(cls, "BorRadio") ||
                                   (EqualsNoCase(cls, "button") && (s == BS_AUTORADIOBUTTON || s == BS_RADIOBUTTON));
                if (radio) SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
            }
        }
        check = BST_CHECKED;
        update();
    }
    NotifyParent(hwnd, BN_CLICKED);
}

// The standard faces: a symbol drawn with lines beside (or above) the fixed text.
void DrawSymbol(QPainter& p, int id, const QRect& box) {
    const int s = std::min(box.width(), box.height());
    const QRect r(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    QPen pen;
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setWidth(std::max(2, s / 6));
    switch (id) {
    case IDOK:  // a green tick
        pen.setColor(QColor(0, 128, 0));
        p.setPen(pen);
        p.drawLine(r.left() + s / 8, r.top() + s / 2, r.left() + s * 3 / 8, r.bottom() - s / 8);
        p.drawLine(r.left() + s * 3 / 8, r.bottom() - s / 8, r.right() - s / 8, r.top() + s / 8);
        break;
    case IDCANCEL:  // a red cross
        pen.setColor(QColor(192, 0, 0));
        p.setPen(pen);
        p.drawLine(r.left() + s / 6, r.top() + s / 6, r.right() - s / 6, r.bottom() - s / 6);
        p.drawLine(r.right() - s / 6, r.top() + s / 6, r.left() + s / 6, r.bottom() - s / 6);
        break;
    case IDNO:  // a red ring with a bar
        pen.setColor(QColor(192, 0, 0));
        p.setPen(pen);
        p.drawEllipse(r.adjusted(s / 8, s / 8, -s / 8, -s / 8));
        p.drawLine(r.left() + s / 4, r.top() + s / 4, r.right() - s / 4, r.bottom() - s / 4);
        break;
    default: {  // help: a blue question mark
        QFont f = CrispFont(p.font());
        f.setBold(true);
        f.setPixelSize(std::max(8, s));
        p.setFont(f);
        p.setPen(QColor(0, 0, 160));
        p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    }
}

void BorWidget::PaintStandardFace(QPainter& p, const QRect& face) {
    QFont textFont = CrispFont(font());
    const QString text = QString::fromLatin1(faces.text ? faces.text : "");
    // A text wider than the face gets a smaller font, down to 7 pixels.
    for (int px = QFontInfo(textFont).pixelSize() - 1; px >= 7 && QFontMetrics(textFont).horizontalAdvance(text) > face.width(); --px)
        textFont.setPixelSize(px);
    const QFontMetrics fm(textFont);
    const int tw = fm.horizontalAdvance(text);
    const int sym = std::max(8, std::min(face.height() - 10, fm.height() + 4));
    const int off = pushed ? 1 : 0;
    if (sym + 4 + tw + 8 <= face.width()) {
        // Symbol on the left, text on the right, the pair centred.
        const int x = face.left() + (face.width() - (sym + 4 + tw)) / 2 + off;
        const int y = face.top() + (face.height() - sym) / 2 + off;
        p.save();
        DrawSymbol(p, id, QRect(x, y, sym, sym));
        p.restore();
        p.setFont(textFont);
        DrawMnemonicText(p, QRect(x + sym + 4, face.top() + off, tw + 2, face.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         faces.text, isEnabled());
    } else {
        // Too narrow: symbol above the text.
        const int small = std::max(6, std::min(sym, face.height() - fm.height() - 6));
        const int total = small + 1 + fm.height();
        const int y = face.top() + (face.height() - total) / 2 + off;
        p.save();
        DrawSymbol(p, id, QRect(face.left() + (face.width() - small) / 2 + off, y, small, small));
        p.restore();
        p.setFont(textFont);
        DrawMnemonicText(p, QRect(face.left() + off, y + small + 1, face.width(), fm.height()), Qt::AlignHCenter | Qt::AlignTop,
                         faces.text, isEnabled());
    }
}

// Draws an image centred in r; a larger one is scaled down with its proportions kept.
void DrawCentred(QPainter& p, const QRect& r, const QImage& img) {
    QSize size = img.size();
    if (size.width() > r.width() || size.height() > r.height()) size.scale(r.size(), Qt::KeepAspectRatio);
    const QRect target(r.left() + (r.width() - size.width()) / 2, r.top() + (r.height() - size.height()) / 2, size.width(),
                       size.height());
    p.drawImage(target, img);
}

void BorWidget::PaintButton(QPainter& p) {
    const QRect all = rect();
    if (IsPicture()) {
        p.fillRect(all, FaceColor());
        if (!normal.isNull()) DrawCentred(p, all, normal);
        return;
    }
    const bool hasBitmaps = faces.kind == BorFaceKind::Bitmaps && !normal.isNull();
    if (hasBitmaps) {
        // The program's pictures carry their own edges: pressed, focused or normal.
        p.fillRect(all, FaceColor());
        const QImage& img = pushed ? (down.isNull() ? normal : down) : (hasFocus() && !focused.isNull() ? focused : normal);
        QRect r = all;
        if (pushed && down.isNull()) r.translate(1, 1);
        DrawCentred(p, r, img);
        if (hasFocus() && focused.isNull()) {
            QPen pen(DarkColor());
            pen.setStyle(Qt::DotLine);
            p.setPen(pen);
            p.drawRect(all.adjusted(3, 3, -4, -4));
        }
        if (IsDefault()) {
            p.setPen(DarkColor());
            p.drawRect(all.adjusted(0, 0, -1, -1));
        }
        return;
    }
    // Drawn face: a default button has a second black ring.
    QRect face = all;
    p.fillRect(all, FaceColor());
    if (IsDefault() || (hasFocus() && faces.kind == BorFaceKind::Standard)) {
        p.setPen(DarkColor());
        p.drawRect(all.adjusted(0, 0, -1, -1));
        face = all.adjusted(1, 1, -1, -1);
    }
    DrawButtonFace(p, face, pushed);
    const QRect inner = face.adjusted(3, 3, -3, -3);
    if (faces.kind == BorFaceKind::Standard) {
        PaintStandardFace(p, inner);
    } else {
        // A missing picture: the control's text on a plain face.
        p.setFont(CrispFont(font()));
        DrawMnemonicText(p, inner.translated(pushed ? 1 : 0, pushed ? 1 : 0), Qt::AlignCenter, Text(), isEnabled());
    }
    if (hasFocus()) {
        QPen pen(DarkColor());
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.drawRect(face.adjusted(4, 4, -5, -5));
    }
}

// Check box: a sunken white square with a black tick. Radio button: a chiselled diamond
// with a dark centre when checked. The text stands beside it (left with BS_LEFTTEXT).
void BorWidget::PaintMark(QPainter& p) {
    p.fillRect(rect(), FaceColor());
    const QFont f = CrispFont(font());
    p.setFont(f);
    const QFontMetrics fm(f);
    const int box = std::min(height() - 2, std::max(9, fm.height() - 2)) | 1;
    const bool leftText = (style & BS_LEFTTEXT) != 0;
    const int bx = leftText ? width() - box - 1 : 1;
    const int by = (height() - box) / 2;
    const QRect mark(bx, by, box, box);
    const bool enabled = isEnabled();
    if (kind == BorKind::Check) {
        p.fillRect(mark, pushed ? FaceColor() : (enabled ? LightColor() : FaceColor()));
        p.setPen(ShadowColor());
        p.drawLine(mark.left(), mark.top(), mark.right(), mark.top());
        p.drawLine(mark.left(), mark.top(), mark.left(), mark.bottom());
        p.setPen(DarkColor());
        p.drawLine(mark.left() + 1, mark.top() + 1, mark.right() - 1, mark.top() + 1);
        p.drawLine(mark.left() + 1, mark.top() + 1, mark.left() + 1, mark.bottom() - 1);
        p.setPen(LightColor());
        p.drawLine(mark.left(), mark.bottom(), mark.right(), mark.bottom());
        p.drawLine(mark.right(), mark.top(), mark.right(), mark.bottom());
        if (check != BST_UNCHECKED) {
            QPen pen(enabled ? DarkColor() : ShadowColor());
            pen.setWidth(2);
            p.setPen(pen);
            const int l = mark.left() + 3, t = mark.top() + 3, r = mark.right() - 3, b = mark.bottom() - 3;
            p.drawLine(l, t + (b - t) / 2, l + (r - l) / 3, b);
            p.drawLine(l + (r - l) / 3, b, r, t);
        }
    } else {
        const int cx = mark.center().x(), cy = mark.center().y(), h = box / 2;
        // A raised diamond: upper-left edges light, lower-right edges black with a grey
        // inner line; pressed, the light and dark sides change places.
        const QColor light = pushed ? DarkColor() : LightColor();
        const QColor dark = pushed ? LightColor() : DarkColor();
        p.setPen(light);
        p.drawLine(cx - h, cy, cx, cy - h);
        p.drawLine(cx - h, cy, cx, cy + h);
        p.setPen(dark);
        p.drawLine(cx, cy + h, cx + h, cy);
        p.drawLine(cx + h, cy, cx, cy - h);
        p.setPen(ShadowColor());
        p.drawLine(cx, cy + h - 1, cx + h - 1, cy);
        p.drawLine(cx + h - 1, cy, cx, cy - h + 1);
        if (check != BST_UNCHECKED) {
            p.setPen(Qt::NoPen);
            p.setBrush(enabled ? DarkColor() : ShadowColor());
            const int c = std::max(1, h - 3);
            QPolygon dot;
            dot << QPoint(cx, cy - c) << QPoint(cx + c, cy) << QPoint(cx, cy + c) << QPoint(cx - c, cy);
            p.drawPolygon(dot);
            p.setBrush(Qt::NoBrush);
        }
    }
    const std::string text = Text();
    if (text.empty()) return;
    const QRect textRect = leftText ? QRect(0, 0, bx - 3, height()) : QRect(bx + box + 4, 0, width() - box - 5, height());
    DrawMnemonicText(p, textRect, (leftText ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, text, enabled);
    if (hasFocus()) {
        const QRect used = fm.boundingRect(textRect, (leftText ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextShowMnemonic,
                                           QStringFromCp1252(text));
        QPen pen(DarkColor());
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.drawRect(used.adjusted(-1, 0, 1, 0).intersected(rect().adjusted(0, 0, -1, -1)));
    }
}

// Shades: a recessed frame or a dip line, shadow first then light.
void BorWidget::PaintShade(QPainter& p) {
    const int w = width(), h = height();
    switch (style & 0xF) {
    case 2:  // horizontal dip
        p.setPen(ShadowColor());
        p.drawLine(0, h / 2 - 1, w - 1, h / 2 - 1);
        p.setPen(LightColor());
        p.drawLine(0, h / 2, w - 1, h / 2);
        break;
    case 3:  // vertical dip
        p.setPen(ShadowColor());
        p.drawLine(w / 2 - 1, 0, w / 2 - 1, h - 1);
        p.setPen(LightColor());
        p.drawLine(w / 2, 0, w / 2, h - 1);
        break;
    case 4:  // raised frame
    case 5:
        DrawChiselEdge(p, rect(), 1, true);
        break;
    default:  // recessed frame
        DrawChiselEdge(p, rect(), 1, false);
        break;
    }
}

void BorWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    switch (kind) {
    case BorKind::Button: PaintButton(p); break;
    case BorKind::Check:
    case BorKind::Radio: PaintMark(p); break;
    case BorKind::Shade: PaintShade(p); break;
    }
}

void BorWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !isEnabled() || kind == BorKind::Shade || IsPicture()) {
        QWidget::mousePressEvent(e);
        return;
    }
    if (focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
    mouseDown = true;
    pushed = true;
    update();
}

void BorWidget::mouseMoveEvent(QMouseEvent* e) {
    if (!mouseDown) return;
    const bool inside = rect().contains(e->position().toPoint());
    if (inside != pushed) {
        pushed = inside;
        update();
    }
}

void BorWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !mouseDown) return;
    mouseDown = false;
    const bool inside = rect().contains(e->position().toPoint());
    pushed = false;
    update();
    if (inside) Click();
}

void BorWidget::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat()) {
        spaceDown = true;
        pushed = true;
        update();
        return;
    }
    e->ignore();
}

void BorWidget::keyReleaseEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat() && spaceDown) {
        spaceDown = false;
        pushed = false;
        update();
        Click();
        return;
    }
    e->ignore();
}

BorWidget* BorOf(HWND hwnd) { return dynamic_cast<BorWidget*>(WidgetOf(hwnd)); }

QWidget* MakeBorBtn(HWND h, const CREATESTRUCT& cs, QWidget* parent) { return new BorWidget(h, BorKind::Button, cs, parent); }
QWidget* MakeBorCheck(HWND h, const CREATESTRUCT& cs, QWidget* parent) { return new BorWidget(h, BorKind::Check, cs, parent); }
QWidget* MakeBorRadio(HWND h, const CREATESTRUCT& cs, QWidget* parent) { return new BorWidget(h, BorKind::Radio, cs, parent); }
QWidget* MakeBorShade(HWND h, const CREATESTRUCT& cs, QWidget* parent) { return new BorWidget(h, BorKind::Shade, cs, parent); }

LRESULT BOR_PROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    BorWidget* b = BorOf(hwnd);
    if (b == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case BM_GETCHECK:
        return (b->kind == BorKind::Check || b->kind == BorKind::Radio) ? b->check : 0;
    case BM_SETCHECK:
        if (b->kind == BorKind::Check || b->kind == BorKind::Radio) {
            b->check = wParam != 0 ? BST_CHECKED : BST_UNCHECKED;
            b->update();
        }
        return 0;
    case BM_GETSTATE:
        return (b->kind == BorKind::Shade ? 0 : b->check) | (b->pushed ? kStatePushed : 0) | (b->hasFocus() ? kStateFocus : 0);
    case BM_SETSTATE:
        b->pushed = wParam != 0;
        b->update();
        return 0;
    case BM_SETSTYLE:
        // The dialog moves the default ring between buttons.
        if (b->kind == BorKind::Button && !b->IsPicture()) {
            b->style = (b->style & ~kBorBtnDefault) | (static_cast<DWORD>(wParam) & kBorBtnDefault);
            if (LOWORD(static_cast<std::uintptr_t>(lParam))) b->update();
        }
        return 0;
    case BM_CLICK:
        if (b->kind != BorKind::Shade && !b->IsPicture() && b->isEnabled()) b->Click();
        return 0;
    case WM_GETDLGCODE:
        switch (b->kind) {
        case BorKind::Button:
            if (b->IsPicture()) return 0;
            return kDlgcButton | (b->IsDefault() ? kDlgcDefPushButton : kDlgcUndefPushButton);
        case BorKind::Radio: return kDlgcButton | kDlgcRadioButton;
        case BorKind::Check: return kDlgcButton;
        case BorKind::Shade: return 0;
        }
        return 0;
    case WM_SETTEXT: {
        const LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
        b->update();
        return r;
    }
    case WM_ENABLE:
        b->update();
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

BorFaces ChooseBorFaces(int id, DWORD style) {
    BorFaces f;
    if (style & kBorBtnPicture) {
        f.kind = BorFaceKind::Picture;
        f.normal = std::to_string(id + 1000);
        return f;
    }
    switch (id) {
    case IDOK: f.text = "OK"; return f;
    case IDCANCEL: f.text = "Abbrechen"; return f;
    case IDNO: f.text = "Nein"; return f;
    case IDHELP: f.text = "Hilfe"; return f;
    }
    f.kind = BorFaceKind::Bitmaps;
    f.normal = std::to_string(id + 1000);
    f.pressed = std::to_string(id + 3000);
    f.focused = std::to_string(id + 5000);
    return f;
}

void RegisterBorlandClasses() {
    // The grey dialog class. The dialog code runs such dialogs; what they leave goes to the
    // default procedure, and the class background paints the grey. Class names compare
    // without case, so this one class answers to "bordlg" as well.
    WNDCLASS wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = DefWindowProc;
    wc.cbWndExtra = 32;
    wc.hInstance = GetInstance();
    wc.hbrBackground = LTGRAY_BRUSH;
    wc.lpszClassName = "BorDlg";
    RegisterClass(&wc);
    RegisterWidgetClass("BorBtn", MakeBorBtn, BOR_PROC, CS_DBLCLKS);
    RegisterWidgetClass("BorCheck", MakeBorCheck, BOR_PROC, CS_DBLCLKS);
    RegisterWidgetClass("BorRadio", MakeBorRadio, BOR_PROC, CS_DBLCLKS);
    RegisterWidgetClass("BorShade", MakeBorShade, BOR_PROC);
}
