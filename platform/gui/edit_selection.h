#pragma once
// The selection of a single-line field, shared by the edit control and the edit part of the
// combo box: reading it, setting it as EM_SETSEL and CB_SETEDITSEL do, and answering
// EM_GETSEL and CB_GETEDITSEL. Positions count characters.

#include <QLineEdit>
#include <algorithm>

#include "platform/types.h"

// Start and end of the selection; both the caret position when nothing is selected.
inline void LineSelection(const QLineEdit& field, int* start, int* end) {
    if (field.hasSelectedText()) {
        *start = field.selectionStart();
        *end = field.selectionEnd();
    } else {
        *start = *end = field.cursorPosition();
    }
}

// Selects from start to end: a start of -1 removes the selection, an end of -1 or beyond the
// text means the end of the text. The caret stands at the end, as the selection was made
// from start to end.
inline void SelectInLine(QLineEdit& field, int start, int end) {
    if (start < 0) {
        field.deselect();
        return;
    }
    const int n = static_cast<int>(field.text().size());
    if (end < 0 || end > n) end = n;
    start = std::min(start, n);
    field.setSelection(start, end - start);
}

// The answer to EM_GETSEL and CB_GETEDITSEL: start and end into the DWORDs that wParam and
// lParam point at (either may be null), and start | end << 16 as the result.
inline LRESULT SelectionReply(int start, int end, WPARAM wParam, LPARAM lParam) {
    if (DWORD* ps = WParamPtr<DWORD>(wParam)) *ps = static_cast<DWORD>(start);
    if (DWORD* pe = LParamPtr<DWORD>(lParam)) *pe = static_cast<DWORD>(end);
    return MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end));
}
