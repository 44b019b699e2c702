#pragma once
// Helpers shared by the built-in controls (edit, list box, combo box, scroll bar and the
// grey custom controls): notifications to the parent, key translation, dialog-unit
// arithmetic and the chiselled drawing of the early dialog look.

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QRect>
#include <QValidator>
#include <algorithm>
#include <functional>
#include <string>

#include "platform/gui/internal.h"
#include "platform/text.h"
#include "platform/window.h"

// The control's style bits as given at creation (or changed by SetWindowLong).
inline DWORD ControlStyle(HWND control) {
    return static_cast<DWORD>(GetWindowLong(control, GWL_STYLE));
}

// Sends WM_COMMAND with `code` to the control's parent: wParam = id | code << 16,
// lParam = the control window.
inline void NotifyParent(HWND control, UINT code) {
    HWND parent = GetParent(control);
    if (parent == nullptr) return;
    SendMessage(parent, WM_COMMAND, CommandWParam(GetDlgCtrlID(control), static_cast<int>(code)),
                PtrLParam(control));
}

// The answer to WM_GETTEXT of a control that keeps its text itself: at most size - 1
// characters and a closing zero into the buffer in lParam; returns the characters copied.
inline LRESULT TextReply(const std::string& text, WPARAM size, LPARAM buffer) {
    char* buf = LParamPtr<char>(buffer);
    const int room = static_cast<int>(size);
    if (buf == nullptr || room <= 0) return 0;
    CopyLimited(buf, text, room);
    return static_cast<LRESULT>(std::min<size_t>(text.size(), static_cast<size_t>(room - 1)));
}
inline LRESULT TextLengthReply(const std::string& text) { return static_cast<LRESULT>(text.size()); }

// The virtual key of a Qt key event; 0 when the key has none. Keypad digits become
// VK_NUMPAD0 + n (0x60 + n).
inline int VirtualKeyOf(const QKeyEvent* e) {
    const int key = e->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        if (e->modifiers() & Qt::KeypadModifier) return 0x60 + (key - Qt::Key_0);
        return '0' + (key - Qt::Key_0);
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VK_F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Menu: return VK_APPS;
    }
    return 0;
}

// Average character width of a font as dialogs measure it: the width of "A".."Z" and
// "a".."z" over 52, rounded.
inline int AverageCharWidth(const QFont& font) {
    const QFontMetrics fm(font);
    const int w = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return (w / 26 + 1) / 2;
}

// The colours of the grey dialog look.
inline QColor FaceColor() { return QColor(192, 192, 192); }
inline QColor LightColor() { return QColor(255, 255, 255); }
inline QColor ShadowColor() { return QColor(128, 128, 128); }
inline QColor DarkColor() { return QColor(0, 0, 0); }
inline QColor HighlightColor() { return QColor(0, 0, 128); }

// Draws `depth` pixel rings of a chiselled edge inside r: light top-left and dark
// bottom-right when raised, the other way round when sunken. Pixel-exact lines.
inline void DrawChiselEdge(QPainter& p, const QRect& r, int depth, bool raised) {
    const QColor tl = raised ? LightColor() : ShadowColor();
    const QColor br = raised ? ShadowColor() : LightColor();
    for (int i = 0; i < depth; ++i) {
        const int l = r.left() + i, t = r.top() + i, rr = r.right() - i, b = r.bottom() - i;
        if (rr < l || b < t) break;
        p.setPen(tl);
        p.drawLine(l, t, rr - 1, t);
        p.drawLine(l, t, l, b - 1);
        p.setPen(br);
        p.drawLine(l, b, rr, b);
        p.drawLine(rr, t, rr, b);
    }
}

// A raised grey button face with a black outline: the push-button look.
inline void DrawButtonFace(QPainter& p, const QRect& r, bool pressed) {
    p.fillRect(r, FaceColor());
    p.setPen(DarkColor());
    p.drawRect(r.adjusted(0, 0, -1, -1));
    const QRect inner = r.adjusted(1, 1, -1, -1);
    if (pressed) {
        p.setPen(ShadowColor());
        p.drawLine(inner.left(), inner.top(), inner.right(), inner.top());
        p.drawLine(inner.left(), inner.top(), inner.left(), inner.bottom());
    } else {
        DrawChiselEdge(p, inner, 2, true);
    }
}

// True when Windows-1252 has the character.
inline bool InCp1252(QChar c) {
    if (c.unicode() < 0x80 || (c.unicode() >= 0xA0 && c.unicode() <= 0xFF)) return true;
    const std::string b = Cp1252FromQString(QString(c));
    return b.size() == 1 && b[0] != '?';
}

// Removes what Windows-1252 cannot hold and, for ES_UPPERCASE, raises letters to upper
// case (where the upper-case letter exists in Windows-1252).
inline QString FilterInput(const QString& in, bool upper) {
    QString out;
    out.reserve(in.size());
    for (QChar c : in) {
        if (!InCp1252(c)) continue;
        if (upper && c.isLower()) {
            const QChar u = c.toUpper();
            if (InCp1252(u)) c = u;
        }
        out += c;
    }
    return out;
}

// Validator of single-line fields (edits, the edit part of combo boxes): applies
// FilterInput to typed and pasted text; `refused` (may be null) is called when characters
// were turned away.
class InputFilter : public QValidator {
public:
    InputFilter(bool upper, QObject* parent, std::function<void()> refused = nullptr)
        : QValidator(parent), upper_(upper), refused_(std::move(refused)) {}
    State validate(QString& input, int& pos) const override {
        const qsizetype length = input.size();
        const QString before = input.left(pos);
        const QString fixedBefore = FilterInput(before, upper_);
        input = fixedBefore + FilterInput(input.mid(pos), upper_);
        pos = static_cast<int>(fixedBefore.size());
        if (input.size() != length && refused_) refused_();
        return Acceptable;
    }

private:
    bool upper_;
    std::function<void()> refused_;
};
