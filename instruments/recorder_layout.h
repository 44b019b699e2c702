#pragma once
// Recorders that grow with their window: the plot takes the room the window gains and the
// controls keep their place below or beside it. The size at opening is the smallest.

#include <vector>

#include "platform/types.h"

struct RecorderLayout {
    struct Item {
        HWND control = nullptr;
        RECT rect{};  // at opening, dialog client coordinates
    };
    std::vector<Item> items;  // every control of the dialog
    RECT plot{};              // the plot at opening
    SIZE client{};            // the client area at opening
    SIZE window{};            // the whole window at opening
    SIZE now{};               // the client area the controls were last placed for
};

// Notes where every control of `dlg` lies and how big the dialog is (at WM_INITDIALOG).
void TakeRecorderLayout(RecorderLayout& layout, HWND dlg, int plotId);
// WM_GETMINMAXINFO: the window is not made smaller than at opening. FALSE before the layout
// was taken.
BOOL LimitRecorderSize(const RecorderLayout& layout, LPARAM lParam);
// WM_SIZE: places every control for the client size (width, height). True when the size
// differs from the one last placed for.
bool FollowRecorderSize(RecorderLayout& layout, int width, int height);
// Where `control` lay at opening (an empty rectangle for one the layout does not know).
RECT OpeningRect(const RecorderLayout& layout, HWND control);
// Moves `control` to `rect` (dialog client coordinates).
void PlaceControl(HWND control, const RECT& rect);
