// The "listbox" control: a list of Windows-1252 strings drawn by us over a scroll area, with
// single, multiple and extended selection, tab stops in dialog units, sorting, item data,
// keyboard notification to the parent and the LB_ messages with their Windows results.
// The strings live in a vector beside the widget, so LB_GETTEXT returns exactly the bytes
// put in; only the visible rows are converted for the screen.

#include <QAbstractScrollArea>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gui/controls.h"
#include "platform/gui/item_list.h"
#include "platform/hooks.h"
#include "platform/text.h"

namespace {

enum class SelectionKind { Single, Multiple, Extended };

// Default tab stop distance in dialog units when LBS_USETABSTOPS is set without stops.
constexpr int kDefaultTabDu = 32;
// Left margin of the text in a row, pixels.
constexpr int kTextMargin = 2;

class ListBoxWidget : public QAbstractScrollArea, public ItemList {
public:
    ListBoxWidget(HWND hwnd, DWORD style, QWidget* parent);

    HWND hwnd;               // the control window
    DWORD style;             // LBS_ and WS_ bits at creation
    SelectionKind kind;      // from LBS_MULTIPLESEL / LBS_EXTENDEDSEL
    int cursel = -1;         // selected item of a single-selection list, -1 none
    int caret = 0;           // item with the focus rectangle (0 in an empty list)
    int anchor = -1;         // start of a shift range in extended selection
    int top = 0;             // first visible item
    std::vector<int> tabStopsDu;  // dialog units; empty: every kDefaultTabDu
    HFONT hfont = nullptr;   // font set with WM_SETFONT (also set on the widget), null: default
    bool redraw = true;      // WM_SETREDRAW
    bool dragging = false;   // left button held after a press on the list

    bool IsSelected(int i) const {
        return kind == SelectionKind::Single ? i == cursel : Item(i).selected;
    }
    int ItemHeight() const;
    int VisibleRows() const;
    void Refresh();
    void UpdateScrollRange();
    void SetTop(int index);
    void EnsureVisible(int index);
    int InsertAt(int index, const char* text) { return InsertRange(index, &text, 1); }
    int InsertRange(int index, const char* const* texts, int count);
    int Delete(int index) { return DeleteRange(index, 1); }
    int DeleteRange(int first, int count);
    void Reset();
    void SelectOnly(int index);
    void SelectRange(int from, int to, bool select);
    int RowAt(int y) const;
    std::vector<bool> SelectionSnapshot() const;
    bool SelectionDiffers(const std::vector<bool>& before, int oldSel) const;
    void UserMoveTo(int index, Qt::KeyboardModifiers mods, bool fromMouse, bool toggle);
    bool DefaultKey(int vk, Qt::KeyboardModifiers mods);
    std::vector<int> TabStopPixels() const;
    void DrawRow(QPainter& p, int index, const QRect& r, const std::vector<int>& stops);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int, int) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void wheelEvent(QWheelEvent* e) override { QAbstractScrollArea::wheelEvent(e); }

private:
    bool Notifies() const { return (style & LBS_NOTIFY) != 0; }
    void NotifySelChange() {
        if (Notifies()) NotifyParent(hwnd, LBN_SELCHANGE);
    }
};

ListBoxWidget::ListBoxWidget(HWND h, DWORD s, QWidget* parent)
    : QAbstractScrollArea(parent), hwnd(h), style(s) {
    if (s & LBS_EXTENDEDSEL)
        kind = SelectionKind::Extended;
    else if (s & LBS_MULTIPLESEL)
        kind = SelectionKind::Multiple;
    else
        kind = SelectionKind::Single;
    setFocusPolicy(Qt::StrongFocus);
    if (s & WS_BORDER) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (s & WS_VSCROLL)
        setVerticalScrollBarPolicy((s & LBS_DISABLENOSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    else
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(1);
}

int ListBoxWidget::ItemHeight() const { return std::max(1, QFontMetrics(font()).height()); }

int ListBoxWidget::VisibleRows() const { return std::max(1, viewport()->height() / ItemHeight()); }

void ListBoxWidget::Refresh() {
    if (redraw) viewport()->update();
}

void ListBoxWidget::UpdateScrollRange() {
    const int maxTop = std::max(0, Count() - VisibleRows());
    QScrollBar* sb = verticalScrollBar();
    const QSignalBlocker block(sb);
    sb->setPageStep(VisibleRows());
    sb->setRange(0, maxTop);
    top = std::clamp(top, 0, maxTop);
    sb->setValue(top);
}

void ListBoxWidget::SetTop(int index) {
    top = index;
    UpdateScrollRange();
    Refresh();
}

void ListBoxWidget::EnsureVisible(int index) {
    if (!Valid(index)) return;
    const int rows = VisibleRows();
    if (index < top)
        SetTop(index);
    else if (index >= top + rows)
        SetTop(index - rows + 1);
}

// The indexes move as they would with `count` single insertions at index, index + 1, ...
int ListBoxWidget::InsertRange(int index, const char* const* texts, int count) {
    if (index < 0 || index > Count()) index = Count();
    std::vector<ListItem> added(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        if (texts[i] != nullptr) added[static_cast<size_t>(i)].text = texts[i];
    const bool wasEmpty = Count() == 0;
    items.insert(items.begin() + index, std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    if (kind == SelectionKind::Single && cursel >= index) cursel += count;
    if (!wasEmpty && caret >= index) caret += count;
    if (anchor >= index) anchor += count;
    if (index < top) top += count;
    UpdateScrollRange();
    Refresh();
    return index;
}

// The indexes move as they would with single deletions from the last item to the first.
int ListBoxWidget::DeleteRange(int first, int count) {
    int n = Count();
    for (int index = first + count - 1; index >= first; --index) {
        --n;
        if (kind == SelectionKind::Single) {
            if (cursel == index)
                cursel = -1;
            else if (cursel > index)
                --cursel;
        }
        if (caret > index || caret >= n) caret = std::max(0, caret - 1);
        if (anchor == index)
            anchor = -1;
        else if (anchor > index)
            --anchor;
        if (top > index) --top;
    }
    items.erase(items.begin() + first, items.begin() + first + count);
    UpdateScrollRange();
    Refresh();
    return Count();
}

void ListBoxWidget::Reset() {
    items.clear();
    cursel = -1;
    caret = 0;
    anchor = -1;
    top = 0;
    UpdateScrollRange();
    Refresh();
}

void ListBoxWidget::SelectOnly(int index) {
    if (kind == SelectionKind::Single) {
        cursel = index;
    } else {
        for (ListItem& item : items) item.selected = false;
        if (Valid(index)) Item(index).selected = true;
    }
    Refresh();
}

void ListBoxWidget::SelectRange(int from, int to, bool select) {
    if (from > to) std::swap(from, to);
    from = std::max(from, 0);
    to = std::min(to, Count() - 1);
    for (int i = from; i <= to; ++i) Item(i).selected = select;
    Refresh();
}

int ListBoxWidget::RowAt(int y) const {
    if (y < 0) return top - 1;
    return top + y / ItemHeight();
}

std::vector<bool> ListBoxWidget::SelectionSnapshot() const {
    std::vector<bool> v;
    if (kind == SelectionKind::Single) return v;
    v.reserve(items.size());
    for (const ListItem& item : items) v.push_back(item.selected);
    return v;
}

bool ListBoxWidget::SelectionDiffers(const std::vector<bool>& before, int oldSel) const {
    if (kind == SelectionKind::Single) return oldSel != cursel;
    for (size_t i = 0; i < items.size(); ++i)
        if (before[i] != items[i].selected) return true;
    return false;
}

// A user action moved to `index`: the selection follows as the selection kind wants.
// `toggle` flips the item in multiple selection (click, space bar).
void ListBoxWidget::UserMoveTo(int index, Qt::KeyboardModifiers mods, bool fromMouse, bool toggle) {
    if (!Valid(index)) return;
    const auto before = SelectionSnapshot();
    const int oldSel = cursel;
    const bool shift = (mods & Qt::ShiftModifier) != 0;
    const bool ctrl = (mods & Qt::ControlModifier) != 0;
    switch (kind) {
    case SelectionKind::Single:
        cursel = index;
        break;
    case SelectionKind::Multiple:
        if (toggle) Item(index).selected = !Item(index).selected;
        anchor = index;
        break;
    case SelectionKind::Extended:
        if (shift) {
            if (anchor < 0) anchor = caret;
            if (!ctrl)
                for (ListItem& item : items) item.selected = false;
            SelectRange(anchor, index, true);
        } else if (ctrl) {
            if (fromMouse || toggle) Item(index).selected = !Item(index).selected;
            anchor = index;
        } else {
            for (ListItem& item : items) item.selected = false;
            Item(index).selected = true;
            anchor = index;
        }
        break;
    }
    caret = index;
    EnsureVisible(index);
    Refresh();
    if (SelectionDiffers(before, oldSel)) NotifySelChange();
}

// The list's own answer to a key: moving the caret and the selection. False when the key
// means nothing to a list (it then goes on to the dialog).
bool ListBoxWidget::DefaultKey(int vk, Qt::KeyboardModifiers mods) {
    if (Count() == 0) return vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT || vk == VK_HOME || vk == VK_END;
    const int rows = VisibleRows();
    int target = -1;
    switch (vk) {
    case VK_UP: target = caret - 1; break;
    case VK_DOWN: target = caret + 1; break;
    case VK_PRIOR: target = caret - std::max(1, rows - 1); break;
    case VK_NEXT: target = caret + std::max(1, rows - 1); break;
    case VK_HOME: target = 0; break;
    case VK_END: target = Count() - 1; break;
    case VK_SPACE:
        if (kind == SelectionKind::Single) return true;
        UserMoveTo(caret, mods, false, true);
        return true;
    default:
        if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) {
            // Jump to the next item that starts with the letter.
            for (int k = 1; k <= Count(); ++k) {
                const int i = (caret + k) % Count();
                const std::string& t = Item(i).text;
                if (!t.empty() && AsciiUpper(t[0]) == static_cast<char>(vk)) {
                    target = i;
                    break;
                }
            }
            if (target < 0) return true;
            break;
        }
        return false;
    }
    target = std::clamp(target, 0, Count() - 1);
    if (kind == SelectionKind::Multiple || (kind == SelectionKind::Extended && (mods & Qt::ControlModifier) && !(mods & Qt::ShiftModifier))) {
        // Only the caret moves; the space bar selects.
        caret = target;
        EnsureVisible(target);
        Refresh();
        return true;
    }
    UserMoveTo(target, mods, false, false);
    return true;
}

std::vector<int> ListBoxWidget::TabStopPixels() const {
    const int avg = AverageCharWidth(font());
    std::vector<int> px;
    if (tabStopsDu.size() <= 1) {
        const int step = tabStopsDu.empty() ? kDefaultTabDu : tabStopsDu[0];
        if (step <= 0) return px;
        const int stepPx = std::max(1, step * avg / 4);
        for (int x = stepPx; x < 32767 && static_cast<int>(px.size()) < 512; x += stepPx) px.push_back(x);
        return px;
    }
    for (int du : tabStopsDu) px.push_back(du * avg / 4);
    return px;
}

void ListBoxWidget::DrawRow(QPainter& p, int index, const QRect& r, const std::vector<int>& stops) {
    const ListItem& item = Item(index);
    const bool sel = IsSelected(index);
    // The list's own state, not its parent's: a list behind a modal dialog (the editor's
    // listing while a program runs) keeps showing its text and selection.
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    if (sel && enabled) p.fillRect(r, HighlightColor());
    p.setPen(!enabled ? ShadowColor() : sel ? QColor(Qt::white) : QColor(Qt::black));
    const QFontMetrics fm(p.font());
    const int baseline = r.top() + fm.ascent();
    int x = r.left() + kTextMargin;
    size_t start = 0;
    while (start <= item.text.size()) {
        const size_t tab = item.text.find('\t', start);
        const size_t end = tab == std::string::npos ? item.text.size() : tab;
        if (end > start) {
            const QString part = QStringFromCp1252(item.text.substr(start, end - start));
            p.drawText(x, baseline, part);
            x += fm.horizontalAdvance(part);
        }
        if (tab == std::string::npos) break;
        // The next tab stop to the right of the text so far; a blank beyond the last.
        const int rel = x - r.left() - kTextMargin;
        const auto next = std::upper_bound(stops.begin(), stops.end(), rel);
        if (next != stops.end())
            x = r.left() + kTextMargin + *next;
        else
            x += fm.horizontalAdvance(QLatin1Char(' '));
        start = tab + 1;
    }
    if (index == caret && hasFocus()) {
        QPen pen(sel ? QColor(Qt::white) : QColor(Qt::black));
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

void ListBoxWidget::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(font());
    const int h = ItemHeight();
    const int w = viewport()->width();
    const int last = std::min(Count() - 1, top + viewport()->height() / h + 1);
    // Without LBS_USETABSTOPS a tab shows as a blank (no stops).
    const std::vector<int> stops = (style & LBS_USETABSTOPS) ? TabStopPixels() : std::vector<int>();
    for (int i = top; i <= last; ++i) DrawRow(p, i, QRect(0, (i - top) * h, w, h), stops);
    if (Count() == 0 && hasFocus() && kind != SelectionKind::Single) {
        QPen pen(Qt::black);
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.drawRect(QRect(0, 0, w, h).adjusted(0, 0, -1, -1));
    }
}

void ListBoxWidget::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    UpdateScrollRange();
}

void ListBoxWidget::scrollContentsBy(int, int) {
    top = verticalScrollBar()->value();
    viewport()->update();
}

void ListBoxWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(e);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const int row = RowAt(static_cast<int>(e->position().y()));
    if (!Valid(row)) return;
    dragging = true;
    UserMoveTo(row, e->modifiers(), true, true);
}

void ListBoxWidget::mouseMoveEvent(QMouseEvent* e) {
    if (!dragging || !(e->buttons() & Qt::LeftButton) || kind == SelectionKind::Multiple) return;
    int row = RowAt(static_cast<int>(e->position().y()));
    row = std::clamp(row, 0, Count() - 1);
    if (row == caret) return;
    // Dragging extends from the anchor in extended selection and moves the single one.
    UserMoveTo(row, kind == SelectionKind::Extended ? (e->modifiers() | Qt::ShiftModifier) : e->modifiers(), true, false);
}

void ListBoxWidget::mouseReleaseEvent(QMouseEvent* e) {
    dragging = false;
    QAbstractScrollArea::mouseReleaseEvent(e);
}

void ListBoxWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const int row = RowAt(static_cast<int>(e->position().y()));
    if (!Valid(row)) return;
    // The second press of a double click selects as a press does, then reports the double click.
    UserMoveTo(row, e->modifiers(), true, kind == SelectionKind::Multiple);
    if (Notifies()) NotifyParent(hwnd, LBN_DBLCLK);
}

void ListBoxWidget::keyPressEvent(QKeyEvent* e) {
    const int vk = VirtualKeyOf(e);
    if (vk == 0) {
        e->ignore();
        return;
    }
    if (style & LBS_WANTKEYBOARDINPUT) {
        // The parent sees the key first: -2 handled, -1 default action, >= 0 go to that item.
        HWND parent = GetParent(hwnd);
        const LRESULT r = parent ? SendMessage(parent, WM_VKEYTOITEM, MAKEWPARAM(static_cast<WORD>(vk), static_cast<WORD>(caret)),
                                               PtrLParam(hwnd))
                                 : -1;
        if (!IsWindow(hwnd)) return;  // the parent may have destroyed the list
        if (r == -2) {
            // The parent may have moved the focus on (the editor hands digits to its check
            // boxes): the key's character then reaches the window that has the focus now, as
            // the next typed character does, so a mnemonic there can take it.
            HWND now = GetFocus();
            const std::string ch = Cp1252FromQString(e->text());
            if (now != nullptr && now != hwnd && ch.size() == 1 && static_cast<unsigned char>(ch[0]) >= 0x20)
                PostMessage(now, WM_CHAR, static_cast<unsigned char>(ch[0]), 0);
            return;
        }
        if (r >= 0) {
            if (Valid(static_cast<int>(r))) UserMoveTo(static_cast<int>(r), Qt::NoModifier, false, false);
            return;
        }
    }
    if (!DefaultKey(vk, e->modifiers())) e->ignore();
}

void ListBoxWidget::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    Refresh();
    if (Notifies()) NotifyParent(hwnd, LBN_SETFOCUS);
}

void ListBoxWidget::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    dragging = false;
    Refresh();
    if (Notifies()) NotifyParent(hwnd, LBN_KILLFOCUS);
}

ListBoxWidget* ListOf(HWND hwnd) { return dynamic_cast<ListBoxWidget*>(WidgetOf(hwnd)); }

QWidget* MakeListBox(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent) {
    return new ListBoxWidget(hwnd, static_cast<DWORD>(cs.style), parent);
}

// --- The messages ---------------------------------------------------------------------
// Each answers as on Windows: the index or count asked for, LB_OKAY, or LB_ERR for an index
// outside the list and for selection messages a single-selection list does not take.

LRESULT AddString(ListBoxWidget& lb, const char* text) {
    return lb.InsertAt((lb.style & LBS_SORT) ? lb.SortedPosition(text) : lb.Count(), text);
}

LRESULT InsertString(ListBoxWidget& lb, int index, const char* text) {
    if (index < -1 || index > lb.Count()) return LB_ERR;
    return lb.InsertAt(index, text);
}

LRESULT DeleteString(ListBoxWidget& lb, int index) {
    if (!lb.Valid(index)) return LB_ERR;
    return lb.Delete(index);
}

LRESULT InsertStrings(ListBoxWidget& lb, int index, const ListBoxStrings* strings) {
    if (strings == nullptr || strings->count < 0 || index < -1 || index > lb.Count()) return LB_ERR;
    if (strings->count == 0) return index < 0 ? lb.Count() : index;
    return lb.InsertRange(index, strings->texts, strings->count);
}

LRESULT DeleteRange(ListBoxWidget& lb, int first, int count) {
    if (count < 0 || first < 0 || first > lb.Count() - count) return LB_ERR;
    if (count == 0) return lb.Count();
    return lb.DeleteRange(first, count);
}

// -1 clears the selection and, as on Windows, answers LB_ERR. In a multiple-selection list
// the item becomes the only selected one and the caret.
LRESULT SetCurSel(ListBoxWidget& lb, int index) {
    if (index == -1) {
        lb.SelectOnly(-1);
        return LB_ERR;
    }
    if (!lb.Valid(index)) return LB_ERR;
    lb.SelectOnly(index);
    lb.caret = index;
    lb.anchor = index;
    lb.EnsureVisible(index);
    return index;
}

LRESULT GetCurSel(const ListBoxWidget& lb) {
    if (lb.kind == SelectionKind::Single) return lb.cursel < 0 ? LB_ERR : lb.cursel;
    return lb.Count() == 0 ? LB_ERR : lb.caret;
}

// Selects or deselects item `index`, -1 every item.
LRESULT SetSel(ListBoxWidget& lb, bool select, int index) {
    if (lb.kind == SelectionKind::Single) return LB_ERR;
    if (index == -1) {
        lb.SelectRange(0, lb.Count() - 1, select);
        return LB_OKAY;
    }
    if (!lb.Valid(index)) return LB_ERR;
    lb.Item(index).selected = select;
    if (select) {
        lb.caret = index;
        lb.anchor = index;
    }
    lb.Refresh();
    return LB_OKAY;
}

LRESULT GetSel(const ListBoxWidget& lb, int index) {
    if (!lb.Valid(index)) return LB_ERR;
    return lb.IsSelected(index) ? 1 : 0;
}

LRESULT GetSelCount(const ListBoxWidget& lb) {
    if (lb.kind == SelectionKind::Single) return LB_ERR;
    return std::count_if(lb.items.begin(), lb.items.end(), [](const ListItem& it) { return it.selected; });
}

// The indexes of the selected items, at most `room` of them, into the array in lParam.
LRESULT GetSelItems(const ListBoxWidget& lb, int room, int* out) {
    if (lb.kind == SelectionKind::Single) return LB_ERR;
    int n = 0;
    for (int i = 0; i < lb.Count() && n < room; ++i) {
        if (!lb.Item(i).selected) continue;
        if (out != nullptr) out[n] = i;
        ++n;
    }
    return n;
}

// LB_SELITEMRANGE gives first and last in the words of lParam; LB_SELITEMRANGEEX gives them
// in wParam and lParam, where first > last deselects last..first.
LRESULT SelItemRange(ListBoxWidget& lb, int first, int last, bool select) {
    if (lb.kind == SelectionKind::Single) return LB_ERR;
    lb.SelectRange(first, last, select);
    return LB_OKAY;
}

LRESULT SelectString(ListBoxWidget& lb, int start, const char* text) {
    const int found = lb.Find(start, text, TextMatch::Prefix);
    if (found < 0) return LB_ERR;
    lb.SelectOnly(found);
    lb.caret = found;
    lb.EnsureVisible(found);
    return found;
}

// An empty list takes 0 for the top and the item rectangle.
bool ValidOrEmptyStart(const ListBoxWidget& lb, int index) {
    return lb.Valid(index) || (index == 0 && lb.Count() == 0);
}

LRESULT SetTopIndex(ListBoxWidget& lb, int index) {
    if (!ValidOrEmptyStart(lb, index)) return LB_ERR;
    lb.SetTop(index);
    return LB_OKAY;
}

// `partly`: FALSE scrolls until the item is fully visible.
LRESULT SetCaretIndex(ListBoxWidget& lb, int index, bool partly) {
    if (!lb.Valid(index)) return LB_ERR;
    lb.caret = index;
    if (!partly) lb.EnsureVisible(index);
    lb.Refresh();
    return LB_OKAY;
}

LRESULT SetAnchorIndex(ListBoxWidget& lb, int index) {
    if (!lb.Valid(index)) return LB_ERR;
    lb.anchor = index;
    return LB_OKAY;
}

LRESULT SetTabStops(ListBoxWidget& lb, int count, const int* stops) {
    if (!(lb.style & LBS_USETABSTOPS)) return FALSE;
    lb.tabStopsDu.clear();
    if (stops != nullptr) lb.tabStopsDu.assign(stops, stops + count);
    std::sort(lb.tabStopsDu.begin(), lb.tabStopsDu.end());
    lb.Refresh();
    return TRUE;
}

LRESULT GetItemRect(const ListBoxWidget& lb, int index, RECT* rc) {
    if (rc == nullptr || !ValidOrEmptyStart(lb, index)) return LB_ERR;
    const int h = lb.ItemHeight();
    rc->left = 0;
    rc->right = lb.viewport()->width();
    rc->top = (index - lb.top) * h;
    rc->bottom = rc->top + h;
    return 1;
}

LRESULT SetListFont(ListBoxWidget& lb, HFONT font, bool redraw) {
    lb.hfont = font;
    if (lb.hfont) lb.setFont(QFontOf(lb.hfont));
    lb.UpdateScrollRange();
    if (redraw) lb.Refresh();
    return 0;
}

LRESULT SetRedraw(ListBoxWidget& lb, bool redraw) {
    lb.redraw = redraw;
    if (lb.redraw) lb.viewport()->update();
    return 0;
}

LRESULT LISTBOX_PROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ListBoxWidget* lb = ListOf(hwnd);
    if (lb == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
    const int index = IntOf(wParam);
    switch (msg) {
    case LB_ADDSTRING: return AddString(*lb, TextOf(lParam));
    case LB_INSERTSTRING: return InsertString(*lb, index, TextOf(lParam));
    case LB_DELETESTRING: return DeleteString(*lb, index);
    case LB_INSERTSTRINGS: return InsertStrings(*lb, index, LParamPtr<const ListBoxStrings>(lParam));
    case LB_DELETERANGE: return DeleteRange(*lb, index, IntOf(lParam));
    case LB_RESETCONTENT: lb->Reset(); return LB_OKAY;
    case LB_GETCOUNT: return lb->Count();
    case LB_GETTEXT: return lb->ItemTextReply(index, lParam);
    case LB_GETTEXTLEN: return lb->ItemLengthReply(index);
    case LB_GETITEMDATA: return lb->ItemDataReply(index);
    case LB_SETITEMDATA: return lb->SetItemDataReply(index, lParam);
    case LB_SETCURSEL: return SetCurSel(*lb, index);
    case LB_GETCURSEL: return GetCurSel(*lb);
    case LB_SETSEL: return SetSel(*lb, wParam != 0, IntOf(lParam));
    case LB_GETSEL: return GetSel(*lb, index);
    case LB_GETSELCOUNT: return GetSelCount(*lb);
    case LB_GETSELITEMS: return GetSelItems(*lb, index, LParamPtr<int>(lParam));
    case LB_SELITEMRANGE: return SelItemRange(*lb, LOWORD(lParam), HIWORD(lParam), wParam != 0);
    case LB_SELITEMRANGEEX: return SelItemRange(*lb, index, IntOf(lParam), index <= IntOf(lParam));
    case LB_SELECTSTRING: return SelectString(*lb, index, TextOf(lParam));
    case LB_FINDSTRING: return lb->FindReply(index, TextOf(lParam), TextMatch::Prefix);
    case LB_FINDSTRINGEXACT: return lb->FindReply(index, TextOf(lParam), TextMatch::Whole);
    case LB_GETTOPINDEX: return lb->top;
    case LB_SETTOPINDEX: return SetTopIndex(*lb, index);
    case LB_SETCARETINDEX: return SetCaretIndex(*lb, index, LOWORD(lParam) != 0);
    case LB_GETCARETINDEX: return lb->caret;
    case LB_SETANCHORINDEX: return SetAnchorIndex(*lb, index);
    case LB_GETANCHORINDEX: return lb->anchor;
    case LB_SETTABSTOPS: return SetTabStops(*lb, index, LParamPtr<const int>(lParam));
    case LB_GETITEMRECT: return GetItemRect(*lb, index, LParamPtr<RECT>(lParam));
    case LB_DIR: return LB_ERR;  // file lists are filled by DlgDirList
    case WM_SETFONT: return SetListFont(*lb, FontOf(wParam), LOWORD(lParam) != 0);
    case WM_GETFONT: return FontResult(lb->hfont);
    case WM_SETREDRAW: return SetRedraw(*lb, wParam != 0);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterListBoxClass() { RegisterWidgetClass("listbox", MakeListBox, LISTBOX_PROC, CS_DBLCLKS); }
