#pragma once
// Message boxes in tests, with a screen or without: every box's text in order, and the answer
// to a box that nobody presses. Linked from the vexo_test_support library.

#include <string>
#include <vector>

// The answer to a box that nobody presses (no screen, or the offscreen platform); IDOK
// unless a test sets another.
extern int g_defaultMessageBoxAnswer;
// The text of every message box opened, in order.
std::vector<std::string>& MessageBoxLog();
