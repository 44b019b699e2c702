#pragma once
// A byte to and from eight check boxes or radio buttons with consecutive ids: bit i belongs
// to the control with id first + i.

#include "platform/types.h"

// The byte whose bit i is set when control first + i reports a nonzero check state.
int GetCheckBits(HWND dlg, int firstId);
// Checks control first + i when bit i of value is set, else unchecks it (i = 0..7).
void SetCheckBits(HWND dlg, int value, int firstId);
// The check state of one control (0 unchecked).
int IsChecked(HWND dlg, int id);
