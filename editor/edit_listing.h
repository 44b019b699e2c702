#pragma once
// An editable program listing: the lines with a current line and a set of selected lines.
// The block rules, the editor's commands and undo work through this interface, so that the
// editor's list box and a plain vector of lines serve alike.

#include <string>
#include <string_view>
#include <vector>

#include "lang/listing.h"

// Longest listing line, without the terminator.
constexpr int kMaxLineLength = 255;

struct EditListing : ListingWriter {
    // Inserts a line before `index`; index == LineCount() appends. The text is cut to
    // kMaxLineLength characters.
    virtual void InsertLine(int index, std::string_view text) = 0;
    virtual void DeleteLine(int index) = 0;
    // The current line (the caret), -1 when the listing is empty.
    virtual int CurrentLine() const = 0;
    // The selected lines in ascending order.
    virtual std::vector<int> SelectedLines() const = 0;
    virtual void ClearSelection() = 0;
    // Adds a line to the selection; the current line stays where it is.
    virtual void AddToSelection(int index) = 0;
    // SelectLine (from ListingWriter) selects only `index` and makes it the current line.

    // The text of one line as a string.
    std::string Line(int index) const;
};

// A listing held in a vector, for tests and for work away from the screen.
struct VectorEditListing final : EditListing {
    std::vector<std::string> lines;
    std::vector<bool> selected;  // one flag per line
    int caret = -1;

    VectorEditListing() = default;
    explicit VectorEditListing(std::vector<std::string> l);

    int LineCount() const override { return static_cast<int>(lines.size()); }
    int LineText(int index, char* buffer, int size) const override;
    void Clear() override;
    void AppendLine(std::string_view text) override { InsertLine(LineCount(), text); }
    void SelectLine(int index) override;
    void InsertLine(int index, std::string_view text) override;
    void DeleteLine(int index) override;
    int CurrentLine() const override { return caret; }
    std::vector<int> SelectedLines() const override;
    void ClearSelection() override;
    void AddToSelection(int index) override;
};
