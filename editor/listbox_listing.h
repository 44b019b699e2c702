#pragma once
// An editable listing over a list box with multiple selection: one item per line.

#include "editor/edit_listing.h"
#include "platform/types.h"

struct ListBoxListing final : EditListing {
    HWND list = nullptr;  // the list box; null makes an empty listing that ignores changes

    int LineCount() const override;
    int LineText(int index, char* buffer, int size) const override;
    void Clear() override;
    void AppendLine(std::string_view text) override;
    void SelectLine(int index) override;
    void InsertLine(int index, std::string_view text) override;
    void DeleteLine(int index) override;
    int CurrentLine() const override;
    std::vector<int> SelectedLines() const override;
    void ClearSelection() override;
    void AddToSelection(int index) override;
};
