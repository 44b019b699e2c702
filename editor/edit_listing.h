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

struct EditListing;

// Told of each change made through an EditListing just before it is made (the undo history
// keeps what changed from this), with the positions already checked.
struct ListingObserver {
    virtual ~ListingObserver() = default;
    // The current line or the selection may change.
    virtual void BeforeSelectionChange(const EditListing& listing) = 0;
    // `lines` go in before `index` (0 <= index <= LineCount()).
    virtual void BeforeInsert(const EditListing& listing, int index, const std::vector<std::string>& lines) = 0;
    // Lines first .. first + count - 1 (all valid, count > 0) go.
    virtual void BeforeDelete(const EditListing& listing, int first, int count) = 0;
};

struct EditListing : ListingWriter {
    // Inserts a line before `index`; index == LineCount() appends. The text is cut to
    // kMaxLineLength characters.
    void InsertLine(int index, std::string_view text);
    // Inserts lines before `index` as that many InsertLine calls at index, index + 1, ... do.
    void InsertLines(int index, std::vector<std::string> lines);
    void DeleteLine(int index) { DeleteLines(index, 1); }
    // Deletes lines first .. first + count - 1 (cut to the listing) as deleting them one by one
    // from the last does.
    void DeleteLines(int first, int count);
    void Clear() final;
    void AppendLine(std::string_view text) final { InsertLine(LineCount(), text); }
    // Selects only `index` and makes it the current line.
    void SelectLine(int index) final;
    void ClearSelection();
    // Adds a line to the selection; the current line stays where it is.
    void AddToSelection(int index);

    // The current line (the caret), -1 when the listing is empty.
    virtual int CurrentLine() const = 0;
    // The selected lines in ascending order.
    virtual std::vector<int> SelectedLines() const = 0;

    // The text of one line as a string.
    std::string Line(int index) const;

    // Told of every change while set (by the undo history).
    ListingObserver* observer = nullptr;

protected:
    // The changes themselves, with positions checked and texts cut.
    virtual void DoInsertLines(int index, const std::vector<std::string>& lines) = 0;
    virtual void DoDeleteLines(int first, int count) = 0;
    virtual void DoClear() = 0;
    virtual void DoSelectLine(int index) = 0;
    virtual void DoClearSelection() = 0;
    virtual void DoAddToSelection(int index) = 0;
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
    int CurrentLine() const override { return caret; }
    std::vector<int> SelectedLines() const override;

protected:
    void DoInsertLines(int index, const std::vector<std::string>& lines) override;
    void DoDeleteLines(int first, int count) override;
    void DoClear() override;
    void DoSelectLine(int index) override;
    void DoClearSelection() override;
    void DoAddToSelection(int index) override;
};
