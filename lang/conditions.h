#pragma once
// Conditions after "Bis" and "Wenn".

#include <string_view>

// Evaluates a condition text (the text after "Bis" or "Wenn"): nonzero when true.
int EvaluateCondition(std::string_view text);
