#include "lang/write_output.h"

#include <charconv>
#include <cstdio>
#include <iterator>

#include "device/device_link.h"
#include "lang/language.h"
#include "lang/run_state.h"
#include "platform/text.h"

WriteFormat g_writeFormat;

namespace {

// "%3d": at least three places, right-aligned.
std::string Decimal3(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%3d", value);
    return text;
}

std::string Formatted(int value, int binary) { return binary ? BitString(value) : Decimal3(value); }

// Write tokens, tried in this order at each position of the walk. ORDER WRITE TOKENS
enum class Token { Zahl, Zufallswert, AEingang, BEingang, Eingaenge, Zeit, Eingang };

struct TokenRule {
    Token token;
    unsigned textId;
    int bit;  // Eingang n: the bit
};

const TokenRule kTokens[] = {
    {Token::Zahl, kTextNumber, 0},       {Token::Zufallswert, kTextRandom, 0},
    {Token::AEingang, kTextInputA, 0},   {Token::BEingang, kTextInputB, 0},
    {Token::Eingaenge, kTextInputs, 0},  {Token::Zeit, kTextTime, 0},
    {Token::Eingang, kTextInput0, 0},    {Token::Eingang, kTextInput0 + 1, 1},
    {Token::Eingang, kTextInput0 + 2, 2}, {Token::Eingang, kTextInput0 + 3, 3},
    {Token::Eingang, kTextInput0 + 4, 4}, {Token::Eingang, kTextInput0 + 5, 5},
    {Token::Eingang, kTextInput0 + 6, 6}, {Token::Eingang, kTextInput0 + 7, 7},
};
static_assert(std::size(kTokens) == static_cast<std::size_t>(Token::Eingang) + 8,
              "one row per token before Eingang, then one per input bit");

std::string TokenValue(const TokenRule& rule, const WriteFormat& format) {
    switch (rule.token) {
    case Token::Zahl: return Formatted(g_number, format.number);
    case Token::Zufallswert: return Decimal3(RandomValue() % 256);
    case Token::AEingang: return Formatted(ReadInputA(), format.analog);
    case Token::BEingang: return Formatted(ReadInputB(), format.analog);
    case Token::Eingaenge: return Formatted(ReadInputs(), format.inputs);
    case Token::Zeit:
        UpdateClock(ClockMode::Refresh);
        return FormatFixed(g_programClock.clockSeconds, 5, 1);
    case Token::Eingang: {
        const int i = ReadInputs();
        return ((i >> rule.bit) & 1) ? "I" : "O";
    }
    }
    return {};
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

}  // namespace

std::string BitString(int value) {
    std::string bits(8, 'O');
    for (int k = 0; k < 8; ++k)
        if ((value >> k) & 1) bits[static_cast<std::size_t>(7 - k)] = 'I';
    return bits;
}

std::string FormatFixed(double value, int width, int precision) {
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision);
    std::string text(digits, result.ec == std::errc{} ? result.ptr : digits);
    if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

std::string BuildWriteOutput(std::string_view t) {
    WriteFormat format = g_writeFormat;
    if (t.size() > 3 && t[t.size() - 2] == ',') {
        const char last = t.back();
        if (last == 'B') format = WriteFormat{1, 1, 1};
        if (last == 'D') format = WriteFormat{0, 0, 0};
    }
    std::string out;
    std::size_t i = 0;
    while (i < t.size()) {
        const char c = t[i];
        if (c == ' ') {
            ++i;
            continue;
        }
        if (IsQuote(c)) {
            std::size_t close = i + 1;
            while (close < t.size() && !IsQuote(t[close])) ++close;
            if (close >= t.size()) break;  // not closed: nothing of it is output
            out.append(t.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        const TokenRule* found = nullptr;
        for (const TokenRule& rule : kTokens) {
            if (StartsWithNoCase(t.substr(i), LanguageText(rule.textId))) {
                found = &rule;
                break;
            }
        }
        if (found == nullptr) break;  // any other character ends the walk (so the suffix stays hidden)
        out += TokenValue(*found, format);
        i += LanguageText(found->textId).size();
    }
    if (out.size() > kMaxOutputText) out.resize(kMaxOutputText);
    return out;
}

void WriteResult(std::string_view text) {
    // The values are read even where there is no result list, so a run does the same device
    // exchanges and draws the same random values in both run dialogs.
    const std::string out = BuildWriteOutput(text);
    AddResultLines(out);
}

void AddResultLines(std::string_view x) {
    RunDialogLink* dialog = g_run.dialog;
    if (dialog == nullptr || !dialog->HasResultList()) return;
    const int w = dialog->ResultWidth();
    bool split = false;
    if (w != kNoWrap && !x.empty()) {
        // Each piece is as long as keeps it narrower than the list, at least one character;
        // the widths of the whole text are measured once.
        const std::vector<int> widths = dialog->PrefixWidths(x);
        const auto width = [&](std::size_t from, std::size_t to) {
            return to == from ? 0 : widths[to - 1] - (from == 0 ? 0 : widths[from - 1]);
        };
        std::size_t start = 0;
        while (start < x.size() && width(start, x.size()) > w) {
            std::size_t n = 1;
            while (start + n < x.size() && width(start, start + n + 1) < w) ++n;
            dialog->AddResultEntry(x.substr(start, n));
            start += n;
            split = true;
        }
        x.remove_prefix(start);
    }
    // A list narrower than one character is left with nothing after the last piece.
    if (!x.empty() || !split) dialog->AddResultEntry(x);
}
