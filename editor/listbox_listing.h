#pragma once
// An editable listing over a list box with multiple selection: one item per line.

#include "editor/edit_listing.h"
#include "platform/types.h"

struct ListBoxListing final : EditListing {
    HWND list = nullptr;  // the list box; null makes an empty listing that ignores changes

    int LineCount() const override;
    int LineText(int index, char* buffer, int size) const override;
    int CurrentLine() const override;
    std::vector<int> SelectedLines() const override;

protected:
    void DoInsertLines(int index, const std::vector<std::string>& lines) override;
    void DoDeleteLines(int first, int count) override;
    void DoClear() override;
    void DoSelectLine(int index) override;
    void DoClearSelection() override;
    void DoAddToSelection(int index) override;
};
