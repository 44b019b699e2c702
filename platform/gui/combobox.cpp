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

// First item after `start` (wrapping round) whose text matches, CB_ERR when none.
int FindItem(const ComboWidget& cb, int start, const char* text, TextMatch match) {
    const int found = cb.Find(start, text, match);
    return found < 0 ? static_cast<int>(CB_ERR) : found;
}

LRESULT COMBOBOX_PROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ComboWidget* cb = ComboOf(hwnd);
    if (cb == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
    const int index = IntOf(wParam);
    switch (msg) {
    case CB_ADDSTRING: {
        const std::string text = TextOf(lParam);
        return cb->Insert((cb->style & CBS_SORT) ? cb->SortedPosition(text) : cb->Count(), text.c_str());
    }
    case CB_INSERTSTRING:
        if (index < -1 || index > cb->Count()) return CB_ERR;
        return cb->Insert(index, TextOf(lParam));
    case CB_DELETESTRING:
        if (!cb->Valid(index)) return CB_ERR;
        cb->Delete(index);
        return cb->Count();
    case CB_RESETCONTENT:
        ++cb->programmatic;
        cb->clear();
        cb->items.clear();
        if (cb->Editable()) cb->SetEditText("");
        --cb->programmatic;
        return CB_OKAY;
    case CB_GETCOUNT:
        return cb->Count();
    case CB_GETCURSEL: {
        const int i = cb->currentIndex();
        return cb->Valid(i) ? i : CB_ERR;
    }
    case CB_SETCURSEL:
        // -1 or a bad index clears the selection and answers CB_ERR.
        if (!cb->Valid(index)) {
            cb->Select(-1);
            return CB_ERR;
        }
        cb->Select(index);
        return index;
    case CB_GETLBTEXT: {
        if (!cb->Valid(index)) return CB_ERR;
        return cb->CopyText(index, lParam);
    }
    case CB_GETLBTEXTLEN:
        if (!cb->Valid(index)) return CB_ERR;
        return static_cast<LRESULT>(cb->Item(index).text.size());
    case CB_GETITEMDATA:
        if (!cb->Valid(index)) return CB_ERR;
        return cb->Item(index).data;
    case CB_SETITEMDATA:
        if (!cb->Valid(index)) return CB_ERR;
        cb->Item(index).data = lParam;
        return CB_OKAY;
    case CB_FINDSTRING:
        return FindItem(*cb, index, TextOf(lParam), TextMatch::Prefix);
    case CB_FINDSTRINGEXACT:
        return FindItem(*cb, index, TextOf(lParam), TextMatch::Whole);
    case CB_SELECTSTRING: {
        const int found = FindItem(*cb, index, TextOf(lParam), TextMatch::Prefix);
        if (found >= 0) cb->Select(found);
        return found;
    }
    case CB_LIMITTEXT:
        if (!cb->Editable()) return CB_ERR;
        cb->lineEdit()->setMaxLength(index <= 0 ? kDefaultLimit : index);
        return TRUE;
    case CB_GETEDITSEL: {
        if (!cb->Editable()) return CB_ERR;
        const QLineEdit* le = cb->lineEdit();
        const int s = le->hasSelectedText() ? le->selectionStart() : le->cursorPosition();
        const int e = le->hasSelectedText() ? le->selectionEnd() : s;
        if (DWORD* ps = reinterpret_cast<DWORD*>(wParam)) *ps = static_cast<DWORD>(s);
        if (DWORD* pe = LParamPtr<DWORD>(lParam)) *pe = static_cast<DWORD>(e);
        return MAKELONG(static_cast<WORD>(s), static_cast<WORD>(e));
    }
    case CB_SETEDITSEL: {
        // lParam: start in the low word, end in the high word; start -1 removes the selection.
        if (!cb->Editable()) return CB_ERR;
        QLineEdit* le = cb->lineEdit();
        const int s = LoShort(lParam);
        int e = HiShort(lParam);
        const int n = static_cast<int>(le->text().size());
        if (s < 0) {
            le->deselect();
            return TRUE;
        }
        if (e < 0 || e > n) e = n;
        le->setSelection(std::min(s, n), e - std::min(s, n));
        return TRUE;
    }
    case CB_SHOWDROPDOWN:
        if (wParam)
            cb->showPopup();
        else
            cb->hidePopup();
        return TRUE;
    case CB_DIR:
        return CB_ERR;
    case WM_SETTEXT: {
        const char* text = TextOf(lParam);
        if (cb->Editable()) {
            cb->SetEditText(text);
            return TRUE;
        }
        const int found = FindItem(*cb, -1, text, TextMatch::Whole);
        if (found < 0) return CB_ERR;
        cb->Select(found);
        return TRUE;
    }
    case WM_GETTEXT: {
        char* buf = LParamPtr<char>(lParam);
        const int size = static_cast<int>(wParam);
        if (buf == nullptr || size <= 0) return 0;
        const std::string t = cb->EditText();
        CopyLimited(buf, t, size);
        return static_cast<LRESULT>(std::min<size_t>(t.size(), static_cast<size_t>(size - 1)));
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(cb->EditText().size());
    case WM_SETFONT:
        cb->hfont = FontOf(wParam);
        if (cb->hfont) {
            cb->setFont(QFontOf(cb->hfont));
            cb->view()->setFont(QFontOf(cb->hfont));
        }
        cb->FitHeight();
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(cb->hfont);
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterComboBoxClass() { RegisterWidgetClass("combobox", MakeCombo, COMBOBOX_PROC); }
