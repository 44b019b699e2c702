/*
 * Implements the vector-backed listing, whose selection flags and caret must follow changes to the
 * lines. Insertion and deletion update all three together, and appending is an insertion at the
 * end. An empty listing has caret -1.
 */
#include "editor/edit_listing.h"

#include <algorithm>
#include <cstring>

std::string EditListing::Line(int index) const {
    char buffer[kMaxLineLength + 2];
    const int n = LineText(index, buffer, sizeof buffer);
    return std::string(buffer, static_cast<std::size_t>(n));
}

// `lines` is declared first, so it already holds the moved-in texts when the other two read it.
VectorEditListing::VectorEditListing(std::vector<std::string> l)
    : lines(std::move(l)), selected(lines.size(), false), caret(lines.empty() ? -1 : 0) {}

int VectorEditListing::LineText(int index, char* buffer, int size) const {
    if (index < 0 || index >= LineCount()) return CopyLineText({}, buffer, size);
    return CopyLineText(lines[static_cast<std::size_t>(index)], buffer, size);
}

void VectorEditListing::Clear() {
    lines.clear();
    selected.clear();
    caret = -1;
}

void VectorEditListing::SelectLine(int index) {
    // The old selection goes even when the index is out of range; the caret then stays.
    ClearSelection();
    if (index < 0 || index >= LineCount()) return;
    selected[static_cast<std::size_t>(index)] = true;
    caret = index;
}

void VectorEditListing::InsertLine(int index, std::string_view text) {
    index = std::clamp(index, 0, LineCount());
    lines.insert(lines.begin() + index, std::string(text.substr(0, kMaxLineLength)));
    selected.insert(selected.begin() + index, false);
    // The caret stays on the line it was on, as a list box keeps it.
    if (caret < 0) caret = 0;
    else if (index <= caret && LineCount() > 1) ++caret;
}

void VectorEditListing::DeleteLine(int index) {
    if (index < 0 || index >= LineCount()) return;
    lines.erase(lines.begin() + index);
    selected.erase(selected.begin() + index);
    if (index < caret) --caret;
    // Deleting the caret's own line leaves the caret on its successor or the new last line; an
    // emptied listing gives -1.
    caret = std::min(caret, LineCount() - 1);
}

std::vector<int> VectorEditListing::SelectedLines() const {
    std::vector<int> out;
    for (int i = 0; i < LineCount(); ++i)
        if (selected[static_cast<std::size_t>(i)]) out.push_back(i);
    return out;
}

void VectorEditListing::ClearSelection() { std::fill(selected.begin(), selected.end(), false); }

void VectorEditListing::AddToSelection(int index) {
    if (index >= 0 && index < LineCount()) selected[static_cast<std::size_t>(index)] = true;
}
