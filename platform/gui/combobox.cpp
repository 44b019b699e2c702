// The "combobox" control over QComboBox: CBS_DROPDOWNLIST (choose only) and CBS_DROPDOWN /
// CBS_SIMPLE (with an edit part). The item strings are kept as Windows-1252 in a vector
// beside the widget, so CB_GETLBTEXT returns exactly the bytes put in. The height of the
// window in a template is the height with the list dropped down; the closed box is as high
// as its font needs, and the rest sets how many items the list shows.

#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gui/controls.h"
#include "platform/gui/edit_selection.h"
#include "platform/gui/item_list.h"

namespace {

// The edit part's limit without CB_LIMITTEXT.
constexpr int kDefaultLimit = 30000;

class ComboWidget : public QComboBox, public ItemList {
public:
    ComboWidget(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent);

    HWND hwnd;                    // the control window
    DWORD style;                  // CBS_ and WS_ bits at creation
    HFONT hfont = nullptr;        // WM_SETFONT
    int droppedHeight = 0;        // window height from the template (pixels)
    int programmatic = 0;         // > 0 while a message changes the box: no notification

    bool Editable() const { return (style & 0x3) != CBS_DROPDOWNLIST; }
    int Insert(int index, const char* text);
    void Delete(int index);
    void Select(int index);
    std::string EditText() const;
    void SetEditText(const std::string& text);
    void FitHeight();

    void showPopup() override {
        NotifyParent(hwnd, CBN_DROPDOWN);
        QComboBox::showPopup();
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        NotifyParent(hwnd, CBN_CLOSEUP);
    }

protected:
    void focusInEvent(QFocusEvent* e) override {
        QComboBox::focusInEvent(e);
        NotifyParent(hwnd, CBN_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QComboBox::focusOutEvent(e);
        NotifyParent(hwnd, CBN_KILLFOCUS);
    }
};

ComboWidget::ComboWidget(HWND h, const CREATESTRUCT& cs, QWidget* parent)
    : QComboBox(parent), hwnd(h), style(static_cast<DWORD>(cs.style)), droppedHeight(cs.cy) {
    setFocusPolicy(Qt::StrongFocus);
    if (Editable()) {
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
        setCompleter(nullptr);
        lineEdit()->setValidator(new InputFilter(false, lineEdit()));
        lineEdit()->setMaxLength(kDefaultLimit);
        if (cs.lpszName) SetEditText(cs.lpszName);
        // Only what the user types is an edit change; texts set by messages are not.
        connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
            NotifyParent(hwnd, CBN_EDITUPDATE);
            NotifyParent(hwnd, CBN_EDITCHANGE);
        });
    }
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) {
        if (programmatic == 0) NotifyParent(hwnd, CBN_SELCHANGE);
    });
    connect(this, &QComboBox::activated, this, [this](int) {
        if (programmatic == 0) NotifyParent(hwnd, CBN_SELENDOK);
    });
    FitHeight();
}

// Closed height from the font; the list shows as many items as the dropped height holds.
void ComboWidget::FitHeight() {
    const int closed = sizeHint().height();
    setFixedHeight(closed);
    const int itemH = std::max(1, QFontMetrics(font()).height() + 2);
    setMaxVisibleItems(std::max(1, std::min(30, (droppedHeight - closed) / itemH)));
}

// Qt moves the current item on its own when the first item comes or the current one goes;
// the selection here stays where Windows keeps it, and so does the edit part's text.
int ComboWidget::Insert(int index, const char* text) {
    ListItem item;
    if (text) item.text = text;
    if (index < 0 || index > Count()) index = Count();
    ++programmatic;
    const int cur = Valid(currentIndex()) ? currentIndex() : -1;
    const std::string keep = Editable() ? EditText() : std::string();
    insertItem(index, QStringFromCp1252(item.text));
    items.insert(items.begin() + index, std::move(item));
    setCurrentIndex(cur >= index ? cur + 1 : cur);
    if (Editable()) SetEditText(keep);
    --programmatic;
    return index;
}

void ComboWidget::Delete(int index) {
    ++programmatic;
    const int cur = Valid(currentIndex()) ? currentIndex() : -1;
    const std::string keep = Editable() ? EditText() : std::string();
    removeItem(index);
    items.erase(items.begin() + index);
    setCurrentIndex(cur == index ? -1 : cur > index ? cur - 1 : cur);
    if (Editable()) SetEditText(keep);
    --programmatic;
}

// Makes `index` the selection (-1: none); the edit part shows its text.
void ComboWidget::Select(int index) {
    ++programmatic;
    setCurrentIndex(index);
    if (Editable()) SetEditText(Valid(index) ? Item(index).text : std::string());
    --programmatic;
}

std::string ComboWidget::EditText() const {
    if (Editable()) return Cp1252FromQString(lineEdit()->text());
    const int i = currentIndex();
    return Valid(i) ? Item(i).text : std::string();
}

void ComboWidget::SetEditText(const std::string& text) {
    ++programmatic;
    lineEdit()->setText(FilterInput(QStringFromCp1252(text), false));
    lineEdit()->setCursorPosition(0);
    --programmatic;
}

ComboWidget* ComboOf(HWND hwnd) { return dynamic_cast<ComboWidget*>(WidgetOf(hwnd)); }

QWidget* MakeCombo(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent) { return new ComboWidget(hwnd, cs, parent); }

// --- One helper per message -----------------------------------------------------------

LRESULT AddString(ComboWidget& cb, const std::string& text) {
    return cb.Insert((cb.style & CBS_SORT) ? cb.SortedPosition(text) : cb.Count(), text.c_str());
}

// -1 appends; an index beyond the end is refused.
LRESULT InsertString(ComboWidget& cb, int index, const char* text) {
    if (index < -1 || index > cb.Count()) return CB_ERR;
    return cb.Insert(index, text);
}

LRESULT DeleteString(ComboWidget& cb, int index) {
    if (!cb.Valid(index)) return CB_ERR;
    cb.Delete(index);
    return cb.Count();
}

LRESULT ResetContent(ComboWidget& cb) {
    ++cb.programmatic;
    cb.clear();
    cb.items.clear();
    if (cb.Editable()) cb.SetEditText("");
    --cb.programmatic;
    return CB_OKAY;
}

LRESULT GetCurSel(const ComboWidget& cb) {
    const int i = cb.currentIndex();
    return cb.Valid(i) ? i : CB_ERR;
}

// -1 or a bad index clears the selection and answers CB_ERR.
LRESULT SetCurSel(ComboWidget& cb, int index) {
    if (!cb.Valid(index)) {
        cb.Select(-1);
        return CB_ERR;
    }
    cb.Select(index);
    return index;
}

LRESULT SelectString(ComboWidget& cb, int start, const char* text) {
    const int found = cb.Find(start, text, TextMatch::Prefix);
    if (found < 0) return CB_ERR;
    cb.Select(found);
    return found;
}

// The edit part takes at most `limit` characters; 0 or less sets the default.
LRESULT LimitText(ComboWidget& cb, int limit) {
    if (!cb.Editable()) return CB_ERR;
    cb.lineEdit()->setMaxLength(limit <= 0 ? kDefaultLimit : limit);
    return TRUE;
}

LRESULT GetEditSel(const ComboWidget& cb, WPARAM wParam, LPARAM lParam) {
    if (!cb.Editable()) return CB_ERR;
    int start = 0, end = 0;
    LineSelection(*cb.lineEdit(), &start, &end);
    return SelectionReply(start, end, wParam, lParam);
}

// CB_SETEDITSEL gives start and end in the words of lParam; a start of -1 removes the
// selection.
LRESULT SetEditSel(ComboWidget& cb, int start, int end) {
    if (!cb.Editable()) return CB_ERR;
    SelectInLine(*cb.lineEdit(), start, end);
    return TRUE;
}

LRESULT ShowDropDown(ComboWidget& cb, bool show) {
    if (show)
        cb.showPopup();
    else
        cb.hidePopup();
    return TRUE;
}

// An edit part takes any text; a list without one selects the item of exactly that text.
LRESULT SetComboText(ComboWidget& cb, const char* text) {
    if (cb.Editable()) {
        cb.SetEditText(text);
        return TRUE;
    }
    const int found = cb.Find(-1, text, TextMatch::Whole);
    if (found < 0) return CB_ERR;
    cb.Select(found);
    return TRUE;
}

// The font serves the closed box and the dropped list; the closed height follows it.
LRESULT SetComboFont(ComboWidget& cb, HFONT font) {
    cb.hfont = font;
    if (cb.hfont) {
        cb.setFont(QFontOf(cb.hfont));
        cb.view()->setFont(QFontOf(cb.hfont));
    }
    cb.FitHeight();
    return 0;
}

LRESULT COMBOBOX_PROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ComboWidget* cb = ComboOf(hwnd);
    if (cb == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
    const int index = IntOf(wParam);
    switch (msg) {
    case CB_ADDSTRING: return AddString(*cb, TextOf(lParam));
    case CB_INSERTSTRING: return InsertString(*cb, index, TextOf(lParam));
    case CB_DELETESTRING: return DeleteString(*cb, index);
    case CB_RESETCONTENT: return ResetContent(*cb);
    case CB_GETCOUNT: return cb->Count();
    case CB_GETCURSEL: return GetCurSel(*cb);
    case CB_SETCURSEL: return SetCurSel(*cb, index);
    case CB_GETLBTEXT: return cb->ItemTextReply(index, lParam);
    case CB_GETLBTEXTLEN: return cb->ItemLengthReply(index);
    case CB_GETITEMDATA: return cb->ItemDataReply(index);
    case CB_SETITEMDATA: return cb->SetItemDataReply(index, lParam);
    case CB_FINDSTRING: return cb->FindReply(index, TextOf(lParam), TextMatch::Prefix);
    case CB_FINDSTRINGEXACT: return cb->FindReply(index, TextOf(lParam), TextMatch::Whole);
    case CB_SELECTSTRING: return SelectString(*cb, index, TextOf(lParam));
    case CB_LIMITTEXT: return LimitText(*cb, index);
    case CB_GETEDITSEL: return GetEditSel(*cb, wParam, lParam);
    case CB_SETEDITSEL: return SetEditSel(*cb, LoShort(lParam), HiShort(lParam));
    case CB_SHOWDROPDOWN: return ShowDropDown(*cb, wParam != 0);
    case CB_DIR: return CB_ERR;
    case WM_SETTEXT: return SetComboText(*cb, TextOf(lParam));
    case WM_GETTEXT: return TextReply(cb->EditText(), wParam, lParam);
    case WM_GETTEXTLENGTH: return TextLengthReply(cb->EditText());
    case WM_SETFONT: return SetComboFont(*cb, FontOf(wParam));
    case WM_GETFONT: return FontResult(cb->hfont);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterComboBoxClass() { RegisterWidgetClass("combobox", MakeCombo, COMBOBOX_PROC); }
