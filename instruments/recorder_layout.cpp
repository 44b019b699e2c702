/*
 * Resizes a recorder dialog by remembering its opening layout and placing each control relative to
 * it. TakeRecorderLayout has to run first; while `items` is empty, the size limit and the follow
 * step decline to act. Only `now` changes after that.
 */
#include "instruments/recorder_layout.h"

#include <algorithm>

#include "instruments/recorder_scale.h"
#include "platform/window.h"

void TakeRecorderLayout(RecorderLayout& layout, HWND dlg, int plotId) {
    layout = RecorderLayout{};
    // Walks the dialog's direct children in z-order, starting with the first child.
    for (HWND c = GetWindow(dlg, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        layout.items.push_back(RecorderLayout::Item{c, ChildRectIn(dlg, c)});
    }
    layout.plot = ChildRectIn(dlg, GetDlgItem(dlg, plotId));
    RECT client{};
    GetClientRect(dlg, &client);
    layout.client = SIZE{client.right, client.bottom};
    layout.now = layout.client;
    RECT window{};
    GetWindowRect(dlg, &window);
    // The outer size, frame included, is kept as well because ptMinTrackSize is measured on the
    // whole window.
    layout.window = SIZE{window.right - window.left, window.bottom - window.top};
}

BOOL LimitRecorderSize(const RecorderLayout& layout, LPARAM lParam) {
    MINMAXINFO* mm = MinMaxInfoOf(lParam);
    if (mm == nullptr || layout.items.empty()) return FALSE;
    mm->ptMinTrackSize = POINT{layout.window.cx, layout.window.cy};
    return TRUE;
}

bool FollowRecorderSize(RecorderLayout& layout, int width, int height) {
    if (layout.items.empty()) return false;
    // An unchanged size moves nothing, and false tells the caller so.
    if (width == layout.now.cx && height == layout.now.cy) return false;
    layout.now = SIZE{width, height};
    // Smaller than at opening (the window manager may briefly ask for it) keeps the opening
    // layout: the controls are not squeezed over each other.
    const int dw = std::max(0, width - layout.client.cx);
    const int dh = std::max(0, height - layout.client.cy);
    for (const RecorderLayout::Item& item : layout.items) {
        // Each placement starts from the opening rectangle, not the current one, so repeated
        // resizing adds up no error and shrinking back restores the layout.
        PlaceControl(item.control, PlacedControl(item.rect, layout.plot, dw, dh));
    }
    return true;
}

RECT OpeningRect(const RecorderLayout& layout, HWND control) {
    for (const RecorderLayout::Item& item : layout.items) {
        if (item.control == control) return item.rect;
    }
    return RECT{};
}

void PlaceControl(HWND control, const RECT& rect) {
    MoveWindow(control, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}
