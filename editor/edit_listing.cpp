/*
 * Carries out changes to a listing in a fixed order: positions and texts are brought into range,
 * the observer is told, then the matching Do function makes the change. The observer therefore
 * still sees the old lines and selection. The vector version keeps lines, selection flags and
 * caret in step, so each insertion or deletion must touch all three.
 */
#include "editor/edit_listing.h"

#include <algorithm>
#include <cstring>

std::string EditListing::Line(int index) const {
    char buffer[kMaxLineLength + 2];
    const int n = LineText(index, buffer, sizeof buffer);
    return std::string(buffer, static_cast<std::size_t>(n));
}

void EditListing::InsertLine(int index, std::string_view text) { InsertLines(index, {std::string(text)}); }

void EditListing::InsertLines(int index, std::vector<std::string> lines) {
    if (lines.empty()) return;
    index = std::clamp(index, 0, LineCount());
    // Cutting comes before the notice, so the observer gets exactly the texts that go in.
    for (std::string& line : lines)
        if (line.size() > static_cast<std::size_t>(kMaxLineLength)) line.resize(kMaxLineLength);
    if (observer != nullptr) observer->BeforeInsert(*this, index, lines);
    DoInsertLines(index, lines);
}

void EditListing::DeleteLines(int first, int count) {
    const int end = std::min(first + std::max(count, 0), LineCount());
    first = std::max(first, 0);
    if (first >= end) return;
    if (observer != nullptr) observer->BeforeDelete(*this, first, end - first);
    DoDeleteLines(first, end - first);
}

void EditListing::Clear() {
    if (observer != nullptr) {
        observer->BeforeSelectionChange(*this);
        // An empty listing sends no delete notice, since observers are promised a count above 0.
        if (LineCount() > 0) observer->BeforeDelete(*this, 0, LineCount());
    }
    DoClear();
}

void EditListing::SelectLine(int index) {
    if (observer != nullptr) observer->BeforeSelectionChange(*this);
    DoSelectLine(index);
}

void EditListing::ClearSelection() {
    if (observer != nullptr) observer->BeforeSelectionChange(*this);
    DoClearSelection();
}

void EditListing::AddToSelection(int index) {
    if (observer != nullptr) observer->BeforeSelectionChange(*this);
    DoAddToSelection(index);
}

// Members initialise in declaration order, so the flags and the caret are derived from the already
// filled lines, not from the moved-from parameter.
VectorEditListing::VectorEditListing(std::vector<std::string> l)
    : lines(std::move(l)), selected(lines.size(), false), caret(lines.empty() ? -1 : 0) {}

int VectorEditListing::LineText(int index, char* buffer, int size) const {
    if (index < 0 || index >= LineCount()) return CopyLineText({}, buffer, size);
    return CopyLineText(lines[static_cast<std::size_t>(index)], buffer, size);
}

void VectorEditListing::DoClear() {
    lines.clear();
    selected.clear();
    caret = -1;
}

void VectorEditListing::DoSelectLine(int index) {
    // An index out of range still clears the selection but leaves the caret alone.
    DoClearSelection();
    if (index < 0 || index >= LineCount()) return;
    selected[static_cast<std::size_t>(index)] = true;
    caret = index;
}

// The caret stays on the line it was on, as a list box keeps it.
void VectorEditListing::DoInsertLines(int index, const std::vector<std::string>& added) {
    const bool wasEmpty = lines.empty();
    lines.insert(lines.begin() + index, added.begin(), added.end());
    selected.insert(selected.begin() + index, added.size(), false);
    // The first lines put into an empty listing move the caret from -1 to 0. Otherwise an
    // insertion at or above the caret shifts it: two lines at index 1 move caret 3 to 5.
    if (caret < 0) caret = 0;
    else if (!wasEmpty && index <= caret) caret += static_cast<int>(added.size());
}

void VectorEditListing::DoDeleteLines(int first, int count) {
    int n = LineCount();
    for (int index = first + count - 1; index >= first; --index) {
        --n;
        if (index < caret) --caret;
        caret = std::min(caret, n - 1);
    }
    lines.erase(lines.begin() + first, lines.begin() + first + count);
    selected.erase(selected.begin() + first, selected.begin() + first + count);
}

std::vector<int> VectorEditListing::SelectedLines() const {
    std::vector<int> out;
    for (int i = 0; i < LineCount(); ++i)
        if (selected[static_cast<std::size_t>(i)]) out.push_back(i);
    return out;
}

void VectorEditListing::DoClearSelection() { std::fill(selected.begin(), selected.end(), false); }

void VectorEditListing::DoAddToSelection(int index) {
    if (index >= 0 && index < LineCount()) selected[static_cast<std::size_t>(index)] = true;
}
