/*
 * Presents a list box control as a program listing: lines, selection and caret are read from and
 * changed in the control through messages, with no second copy kept here. Every message goes
 * through one helper that answers LB_ERR while `list` is null, so before the editor opens and
 * after it closes, queries report an empty listing and changes do nothing.
 */
#include "editor/listbox_listing.h"

#include <algorithm>
#include <string>

#include "platform/window.h"

namespace {
LRESULT Send(HWND list, UINT msg, WPARAM wParam, LPARAM lParam) {
    return list != nullptr ? SendMessage(list, msg, wParam, lParam) : LB_ERR;
}
}  // namespace

int ListBoxListing::LineCount() const {
    const LRESULT n = Send(list, LB_GETCOUNT, 0, 0);
    return n < 0 ? 0 : static_cast<int>(n);
}

// Cuts the text to fit and returns the length stored, without the terminator: an 8-character line
// with size 5 gives 4 characters and returns 4.
int ListBoxListing::LineText(int index, char* buffer, int size) const {
    if (size <= 0) return 0;
    buffer[0] = '\0';
    const LRESULT length = Send(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (index < 0 || length < 0) return 0;
    // One byte more than the length, because LB_GETTEXT also writes the terminating null.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    Send(list, LB_GETTEXT, static_cast<WPARAM>(index), PtrLParam(text.data()));
    const int n = std::min(static_cast<int>(length), size - 1);
    std::copy(text.begin(), text.begin() + n, buffer);
    buffer[n] = '\0';
    return n;
}

void ListBoxListing::DoClear() { Send(list, LB_RESETCONTENT, 0, 0); }

void ListBoxListing::DoSelectLine(int index) {
    if (index < 0 || index >= LineCount()) {
        DoClearSelection();
        return;
    }
    // In a list with multiple selection this selects only the item and makes it the caret.
    Send(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void ListBoxListing::DoInsertLines(int index, const std::vector<std::string>& lines) {
    // These pointers borrow from `lines`, which must stay unchanged until the message returns.
    std::vector<const char*> texts;
    texts.reserve(lines.size());
    for (const std::string& line : lines) texts.push_back(line.c_str());
    const ListBoxStrings strings{texts.data(), static_cast<int>(texts.size())};
    Send(list, LB_INSERTSTRINGS, static_cast<WPARAM>(index), PtrLParam(&strings));
}

void ListBoxListing::DoDeleteLines(int first, int count) {
    Send(list, LB_DELETERANGE, static_cast<WPARAM>(first), count);
}

int ListBoxListing::CurrentLine() const {
    if (LineCount() == 0) return -1;
    const LRESULT caret = Send(list, LB_GETCARETINDEX, 0, 0);
    return caret < 0 ? -1 : static_cast<int>(caret);
}

std::vector<int> ListBoxListing::SelectedLines() const {
    const LRESULT n = Send(list, LB_GETSELCOUNT, 0, 0);
    if (n <= 0) return {};
    std::vector<int> out(static_cast<std::size_t>(n));
    const LRESULT got = Send(list, LB_GETSELITEMS, static_cast<WPARAM>(n), PtrLParam(out.data()));
    out.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    // Callers get the indices in ascending order.
    std::sort(out.begin(), out.end());
    return out;
}

void ListBoxListing::DoClearSelection() { Send(list, LB_SETSEL, FALSE, -1); }

void ListBoxListing::DoAddToSelection(int index) {
    if (index < 0 || index >= LineCount()) return;
    // The caret is read before selecting and put back afterwards, so CurrentLine keeps its answer
    // while the selection grows.
    const LRESULT caret = Send(list, LB_GETCARETINDEX, 0, 0);
    Send(list, LB_SETSEL, TRUE, index);
    if (caret >= 0) Send(list, LB_SETCARETINDEX, static_cast<WPARAM>(caret), 0);
}
