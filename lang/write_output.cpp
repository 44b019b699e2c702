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

// The Write token at the start of the text, the first in the order of the walk; null when
// none begins there.
const TokenRule* TokenAt(std::string_view text) {
    for (const TokenRule& rule : kTokens) {
        if (StartsWithNoCase(text, LanguageText(rule.textId))) return &rule;
    }
    return nullptr;
}

// Walks a Write text from its start: blanks are passed over, a quoted part (either quote
// closes it) goes to `quoted` without its quotes, a token to `token`. The walk stops at a
// quote left open or at a character that begins no token: false; true when it reached the end.
template <class Quoted, class Tokened>
bool WalkWriteText(std::string_view t, Quoted quoted, Tokened token) {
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
            if (close >= t.size()) return false;
            quoted(t.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        const TokenRule* found = TokenAt(t.substr(i));
        if (found == nullptr) return false;
        token(*found);
        i += LanguageText(found->textId).size();
    }
    return true;
}

}  // namespace

bool WriteTextWalksToEnd(std::string_view text) {
    return WalkWriteText(text, [](std::string_view) {}, [](const TokenRule&) {});
}

std::string BitString(int value) {
    // Bit k lands at position 7 - k: 5 gives "OOOOOIOI".
    std::string bits(8, 'O');
    for (int k = 0; k < 8; ++k)
        if ((value >> k) & 1) bits[static_cast<std::size_t>(7 - k)] = 'I';
    return bits;
}

std::string FormatFixed(double value, int width, int precision) {
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision);
    // A failed conversion leaves the text empty, and the padding below then makes it width spaces.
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
    // A quote left open outputs nothing of it, and any other character that begins no
    // token ends the walk, so the suffix stays hidden.
    std::string out;
    WalkWriteText(
        t, [&](std::string_view quoted) { out.append(quoted); },
        [&](const TokenRule& rule) { out += TokenValue(rule, format); });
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
