// The "edit" control: a single-line field (QLineEdit) or, with ES_MULTILINE, a text area
// (QPlainTextEdit). Text goes in and out as Windows-1252; characters that Windows-1252
// cannot hold are not accepted, so what the user sees is what the program reads.
// Positions (EM_GETSEL, EM_SETSEL) count characters, a line break of a multi-line edit as
// the two characters CR LF. EM_SETSEL takes the start in wParam and the end in lParam;
// a start of -1 removes the selection, an end of -1 means the end of the text.

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QValidator>
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gui/controls.h"
#include "platform/gui/edit_selection.h"
#include "platform/text.h"

namespace {

// The limit of an edit without EM_LIMITTEXT, and of EM_LIMITTEXT 0.
constexpr int kDefaultLimit = 30000;

// What the message procedure needs from either kind of edit.
class EditOps {
public:
    virtual ~EditOps() = default;
    virtual QString Text() const = 0;          // with "\n" line breaks
    virtual void SetText(const QString& t) = 0;
    virtual void GetSel(int* start, int* end) const = 0;  // in Qt positions
    virtual void SetSel(int start, int end) = 0;
    virtual void ReplaceSel(const QString& t) = 0;
    virtual void SetReadOnly(bool ro) = 0;
    // LineEdit hands the limit to QLineEdit, which also cuts text that is already too long.
    // TextEdit just stores the number and applies it to the next text that comes in, so text
    // already there stays.
    virtual void SetLimit(int limit) = 0;
    virtual bool Modified() const = 0;
    virtual void SetModified(bool m) = 0;
    virtual int LineCount() const = 0;
    virtual bool Multiline() const = 0;

    // Set by the constructors before anything else, since every notification is addressed through
    // it.
    HWND hwnd = nullptr;
    // Later changes do not come back here: EM_SETREADONLY switches the widget alone, so
    // ES_READONLY in this field tells how the control began, not how it is now.
    DWORD wstyle = 0;  // ES_ and WS_ bits at creation
    HFONT hfont = nullptr;
    bool notify = false;  // notifications start once the control is made
};

void SendEditNotify(const EditOps& e, UINT code) {
    if (e.notify) NotifyParent(e.hwnd, code);
}

// Posted, so that the dialog answers after the field has finished its change.
void PostRefusedChar(const EditOps& e) {
    HWND parent = GetParent(e.hwnd);
    if (!e.notify || parent == nullptr) return;
    PostMessage(parent, WM_COMMAND, CommandWParam(GetDlgCtrlID(e.hwnd), static_cast<int>(EN_REFUSEDCHAR)),
                PtrLParam(e.hwnd));
}

// The class name serves as the selector, so the rules reach the field itself and not child widgets
// of other classes, such as the scroll bars of a text area. The border comes from here because the
// constructors switch Qt's own frame off.
QString BorderSheet(const char* cls, DWORD style) {
    return QStringLiteral("%1 { background: white; color: black; selection-background-color: #000080; "
                          "selection-color: white; border: %2; padding: 0px 1px; }")
        .arg(QLatin1String(cls), (style & WS_BORDER) ? QStringLiteral("1px solid black") : QStringLiteral("none"));
}

// The widget is both the Qt field and the EditOps that the message procedure works on; EditOf gets
// from one base to the other. Characters are filtered by the validator before they enter the text,
// and length is held by QLineEdit's maxLength.
class LineEdit : public QLineEdit, public EditOps {
public:
    LineEdit(HWND h, const CREATESTRUCT& cs, QWidget* parent) : QLineEdit(parent) {
        hwnd = h;
        wstyle = static_cast<DWORD>(cs.style);
        setFrame(false);
        setStyleSheet(BorderSheet("QLineEdit", wstyle));
        setValidator(new InputFilter((wstyle & ES_UPPERCASE) != 0, this, [this] { PostRefusedChar(*this); }));
        setMaxLength(kDefaultLimit);
        setReadOnly((wstyle & ES_READONLY) != 0);
        if (wstyle & ES_PASSWORD) setEchoMode(QLineEdit::Password);
        if (wstyle & ES_CENTER)
            setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        else if (wstyle & ES_RIGHT)
            setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Runs before the connect below and before notify is set, so the creation text sends no
        // EN_CHANGE. The filter and the limit must already be in place here.
        if (cs.lpszName) SetText(QStringFromCp1252(cs.lpszName));
        connect(this, &QLineEdit::textChanged, this, [this] { SendEditNotify(*this, EN_CHANGE); });
        notify = true;
    }
    QString Text() const override { return text(); }
    void SetText(const QString& t) override {
        QString line = FilterInput(t, (wstyle & ES_UPPERCASE) != 0);
        // A field of one line cannot show a break, so a CR LF that comes through the filter ends
        // up as one space: "a\r\nb" becomes "a b". A lone CR vanishes.
        line.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
        setText(line);
        // setText leaves the caret at the end; going back to 0 shows a long text from its
        // beginning.
        setCursorPosition(0);
    }
    void GetSel(int* start, int* end) const override { LineSelection(*this, start, end); }
    void SetSel(int start, int end) override { SelectInLine(*this, start, end); }
    void ReplaceSel(const QString& t) override { insert(t); }
    void SetReadOnly(bool ro) override { setReadOnly(ro); }
    void SetLimit(int limit) override { setMaxLength(limit); }
    bool Modified() const override { return isModified(); }
    void SetModified(bool m) override { setModified(m); }
    int LineCount() const override { return 1; }
    bool Multiline() const override { return false; }

protected:
    void focusInEvent(QFocusEvent* e) override {
        QLineEdit::focusInEvent(e);
        SendEditNotify(*this, EN_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QLineEdit::focusOutEvent(e);
        SendEditNotify(*this, EN_KILLFOCUS);
    }
    // Works out what the text would become and swallows the key, with EN_MAXTEXT, if that is too
    // long or too wide. Keys without printable text (arrows, Backspace), Ctrl combinations and
    // characters the filter drops skip these checks and go straight to QLineEdit.
    void keyPressEvent(QKeyEvent* e) override {
        const QString typed = FilterInput(e->text(), (wstyle & ES_UPPERCASE) != 0);
        const bool printable = !typed.isEmpty() && typed[0].isPrint() && !(e->modifiers() & Qt::ControlModifier);
        if (printable && !isReadOnly()) {
            // A character that the limit turns away is reported, as the field cannot take it.
            const int from = hasSelectedText() ? selectionStart() : cursorPosition();
            // A selection is overwritten by the typed character, so it must not count against the
            // limit. With "hello" and a limit of 5, typing "x" gives 6 characters and is turned
            // away; with "l" selected the result has 5 and passes.
            const int len = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
            const QString after = QString(text()).replace(from, len, typed);
            if (after.size() > maxLength()) {
                SendEditNotify(*this, EN_MAXTEXT);
                return;
            }
            // Without ES_AUTOHSCROLL the field takes no more than it can show.
            if (!(wstyle & ES_AUTOHSCROLL) && fontMetrics().horizontalAdvance(after) > contentsRect().width() - 4) {
                SendEditNotify(*this, EN_MAXTEXT);
                return;
            }
        }
        QLineEdit::keyPressEvent(e);
    }
};

// QPlainTextEdit has neither a validator nor a maximum length, so this class lets text in first
// and corrects it afterwards: contentsChange calls Inserted, which filters and shortens the part
// just added.
class TextEdit : public QPlainTextEdit, public EditOps {
public:
    TextEdit(HWND h, const CREATESTRUCT& cs, QWidget* parent) : QPlainTextEdit(parent) {
        hwnd = h;
        wstyle = static_cast<DWORD>(cs.style);
        setFrameStyle(QFrame::NoFrame);
        setStyleSheet(BorderSheet("QPlainTextEdit", wstyle));
        setReadOnly((wstyle & ES_READONLY) != 0);
        setLineWrapMode(((wstyle & ES_AUTOHSCROLL) || (wstyle & WS_HSCROLL)) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        setVerticalScrollBarPolicy((wstyle & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy((wstyle & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        // Tab moves on to the next control instead of putting a tab character into the text.
        setTabChangesFocus(true);
        if (cs.lpszName) SetText(QStringFromCp1252(cs.lpszName));
        // Connected after SetText, so the creation text, which SetText has filtered itself, does
        // not pass through Inserted.
        connect(document(), &QTextDocument::contentsChange, this, [this](int pos, int, int added) { Inserted(pos, added); });
        connect(this, &QPlainTextEdit::textChanged, this, [this] { SendEditNotify(*this, EN_CHANGE); });
        notify = true;
    }
    QString Text() const override { return toPlainText(); }
    void SetText(const QString& t) override {
        QString s = t;
        // The pairs must go first: if lone CRs were replaced before them, "\r\n" would turn into
        // two line breaks.
        s.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        setPlainText(FilterInput(s, (wstyle & ES_UPPERCASE) != 0));
        moveCursor(QTextCursor::Start);
    }
    void GetSel(int* start, int* end) const override {
        const QTextCursor c = textCursor();
        *start = c.selectionStart();
        *end = c.selectionEnd();
    }
    void SetSel(int start, int end) override {
        QTextCursor c = textCursor();
        // characterCount includes the paragraph separator that ends every QTextDocument, even an
        // empty one, so the last valid position is one less.
        const int n = document()->characterCount() - 1;
        if (start < 0) {
            c.clearSelection();
            // textCursor() returns a copy; without setTextCursor the change would not reach the
            // widget.
            setTextCursor(c);
            return;
        }
        if (end < 0 || end > n) end = n;
        c.setPosition(std::min(start, n));
        // The anchor stays at start and the caret goes to end, as in SelectInLine. Both are held
        // to n because QTextCursor refuses positions outside the document.
        c.setPosition(end, QTextCursor::KeepAnchor);
        setTextCursor(c);
    }
    void ReplaceSel(const QString& t) override {
        QString s = t;
        s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        // Replaces the selection, or inserts at the caret if there is none. The insertion raises
        // contentsChange, so Inserted does the filtering and the limit.
        textCursor().insertText(s);
    }
    void SetReadOnly(bool ro) override { setReadOnly(ro); }
    void SetLimit(int l) override { limit_ = l; }
    bool Modified() const override { return document()->isModified(); }
    void SetModified(bool m) override { document()->setModified(m); }
    int LineCount() const override { return document()->blockCount(); }
    bool Multiline() const override { return true; }

protected:
    void focusInEvent(QFocusEvent* e) override {
        QPlainTextEdit::focusInEvent(e);
        SendEditNotify(*this, EN_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QPlainTextEdit::focusOutEvent(e);
        SendEditNotify(*this, EN_KILLFOCUS);
    }

private:
    // Text that came in (typed, pasted, replaced) is filtered and held to the limit.
    void Inserted(int pos, int added) {
        // The insertText below raises contentsChange again; fixing_ stops that inner call from
        // correcting the correction. Pure deletions have nothing to check.
        if (fixing_ || added <= 0) return;
        fixing_ = true;
        QTextCursor c(document());
        c.setPosition(pos);
        // The reported count can take in the final paragraph separator, which a cursor cannot
        // select, hence the cap.
        c.setPosition(std::min(pos + added, document()->characterCount() - 1), QTextCursor::KeepAnchor);
        // selectedText gives line breaks as U+2029; they are turned back into "\n" so that the
        // comparison with the filtered text is fair.
        const QString got = c.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        QString fixed = FilterInput(got, (wstyle & ES_UPPERCASE) != 0);
        // The length the text would have with the filtered part in place, less the limit. With a
        // limit of 10, 8 characters present and 5 pasted, characterCount is 14 and over is 14 - 1
        // - 5 + 5 - 10 = 3, so the last 3 pasted characters go and 2 stay. Text that was there
        // before is not touched.
        const int over = static_cast<int>(document()->characterCount() - 1 - got.size() + fixed.size()) - limit_;
        if (over > 0) fixed.chop(std::min<int>(over, static_cast<int>(fixed.size())));
        if (fixed != got) {
            c.insertText(fixed);
            if (over > 0) SendEditNotify(*this, EN_MAXTEXT);
        }
        fixing_ = false;
    }
    int limit_ = kDefaultLimit;
    bool fixing_ = false;
};

// A cast across from QWidget to the other base class. It gives null for a null widget or one that
// is not an edit, and EDIT_PROC relies on that.
EditOps* EditOf(HWND hwnd) { return dynamic_cast<EditOps*>(WidgetOf(hwnd)); }

QWidget* MakeEdit(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent) {
    if (cs.style & ES_MULTILINE) return new TextEdit(hwnd, cs, parent);
    return new LineEdit(hwnd, cs, parent);
}

// The text as the program sees it: Windows-1252, line breaks as CR LF.
std::string ProgramText(const EditOps& e) {
    // Windows-1252 has one byte per character, so offsets in this string agree with the positions
    // that ProgramPos reports, once the CRs are added.
    std::string s = Cp1252FromQString(e.Text());
    if (!e.Multiline()) return s;
    std::string out;
    out.reserve(s.size() + s.size() / 16);
    for (char c : s) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Qt position <-> program position: each line break before the position counts twice.
int ProgramPos(const EditOps& e, int qtPos) {
    if (!e.Multiline()) return qtPos;
    const QString t = e.Text().left(qtPos);
    return qtPos + static_cast<int>(t.count(QLatin1Char('\n')));
}
// The inverse of ProgramPos: in "ab\ncd", 5 goes back to 4. A position between CR and LF (3) lands
// after the break, at 3 in Qt's count. One beyond the text stops at its end, and negative values
// pass unchanged because SetSel gives them a meaning.
int QtPos(const EditOps& e, int pos) {
    if (!e.Multiline() || pos < 0) return pos;
    const QString t = e.Text();
    int q = 0;
    for (int p = 0; q < t.size() && p < pos; ++q) p += t[q] == QLatin1Char('\n') ? 2 : 1;
    return q;
}

// --- One helper per message -----------------------------------------------------------

// A new text is not a change of the user's.
LRESULT SetEditText(EditOps& e, const char* text) {
    e.SetText(QStringFromCp1252(text));
    // Must follow SetText: in a multi-line edit Inserted may rewrite the new text, and that marks
    // the document as modified.
    e.SetModified(false);
    return TRUE;
}

LRESULT GetSel(const EditOps& e, WPARAM wParam, LPARAM lParam) {
    int start = 0, end = 0;
    e.GetSel(&start, &end);
    return SelectionReply(ProgramPos(e, start), ProgramPos(e, end), wParam, lParam);
}

LRESULT SetSel(EditOps& e, int start, int end) {
    e.SetSel(QtPos(e, start), QtPos(e, end));
    return TRUE;
}

LRESULT ReplaceSel(EditOps& e, const char* text) {
    e.ReplaceSel(QStringFromCp1252(text));
    return 0;
}

// 0 or less sets the default limit.
LRESULT LimitText(EditOps& e, int limit) {
    e.SetLimit(limit <= 0 ? kDefaultLimit : limit);
    return 0;
}

LRESULT SetEditFont(EditOps& e, QWidget& widget, HFONT font) {
    e.hfont = font;
    // A null font is remembered for WM_GETFONT but leaves the widget with the font it has.
    if (e.hfont) widget.setFont(QFontOf(e.hfont));
    return 0;
}

// A multi-line edit with ES_WANTRETURN keeps Enter from the dialog.
LRESULT DialogCode(const EditOps& e) {
    const bool wantsReturn = e.Multiline() && (e.wstyle & ES_WANTRETURN);
    return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL | (wantsReturn ? DLGC_WANTALLKEYS : 0);
}

LRESULT EDIT_PROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    EditOps* e = EditOf(hwnd);
    if (e == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_SETTEXT: return SetEditText(*e, TextOf(lParam));
    case WM_GETTEXT: return TextReply(ProgramText(*e), wParam, lParam);
    // Measured on the same string that WM_GETTEXT hands out, so the length includes the added CRs.
    case WM_GETTEXTLENGTH: return TextLengthReply(ProgramText(*e));
    case EM_GETSEL: return GetSel(*e, wParam, lParam);
    case EM_SETSEL: return SetSel(*e, IntOf(wParam), IntOf(lParam));
    case EM_REPLACESEL: return ReplaceSel(*e, TextOf(lParam));
    case EM_LIMITTEXT: return LimitText(*e, IntOf(wParam));
    case EM_SETREADONLY: e->SetReadOnly(wParam != 0); return TRUE;
    case EM_GETMODIFY: return e->Modified() ? TRUE : FALSE;
    case EM_SETMODIFY: e->SetModified(wParam != 0); return 0;
    case EM_GETLINECOUNT: return e->LineCount();
    case WM_SETFONT: return SetEditFont(*e, *WidgetOf(hwnd), FontOf(wParam));
    case WM_GETFONT: return FontResult(e->hfont);
    case WM_GETDLGCODE: return DialogCode(*e);
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterEditClass() { RegisterWidgetClass("edit", MakeEdit, EDIT_PROC); }
