#pragma once
// The Write output of the Schreibe command: the output text of a Write text and its entry in
// the run dialog's result list.

#include <cstddef>
#include <string>
#include <string_view>

// Output format of the Write command's values: 1 binary (eight "I"/"O"), 0 decimal ("%3d").
// At program start number and inputs are binary and the A/B inputs decimal; the settings
// dialog changes them until the program ends.
struct WriteFormat {
    int number = 1;  // token "Zahl"
    int inputs = 1;  // token "Eingänge"
    int analog = 0;  // tokens "A-Eingang" and "B-Eingang"
};

extern WriteFormat g_writeFormat;

// Longest output text of one Schreibe command.
constexpr std::size_t kMaxOutputText = 255;

// Builds the output text of a Write text (the Schreibe statement from its second word on).
std::string BuildWriteOutput(std::string_view text);

// Whether the output walk of a Write text reaches its end: between blanks only tokens (the
// value names "Zahl", "Zeit", "Eingang 3" ..., letters without regard to case) and closed
// quoted parts ("..." or '...'). Else the walk stops early and the rest is not output.
bool WriteTextWalksToEnd(std::string_view text);

// Builds the output text and appends it to the run dialog's result list.
void WriteResult(std::string_view text);

// Appends an output text to the result list, split to the list's width.
void AddResultLines(std::string_view text);

// Eight characters "I" (bit set) or "O", bit 7 first; only the low 8 bits are shown.
std::string BitString(int value);

// printf's "%W.Pf" without regard to the locale: the decimal separator is always a point.
std::string FormatFixed(double value, int width, int precision);
