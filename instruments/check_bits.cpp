/*
 * Packs eight consecutive check boxes into one byte and unpacks it again.
 */
#include "instruments/check_bits.h"

#include "platform/window.h"

int GetCheckBits(HWND dlg, int firstId) {
    int value = 0;
    for (int i = 0; i < 8; ++i) {
        if (IsChecked(dlg, firstId + i) != 0) value |= 1 << i;
    }
    return value;
}

void SetCheckBits(HWND dlg, int value, int firstId) {
    for (int i = 0; i < 8; ++i) {
        // Bits above 7 are ignored, so 0x105 checks only boxes 0 and 2.
        CheckDlgButton(dlg, firstId + i, (value >> i & 1) != 0 ? BST_CHECKED : BST_UNCHECKED);
    }
}

int IsChecked(HWND dlg, int id) { return static_cast<int>(IsDlgButtonChecked(dlg, id)); }
