#include "editor/dialog_checks.h"

#include <charconv>

#include "lang/language.h"
#include "lang/write_output.h"
#include "platform/text.h"

namespace {

constexpr char kBlank = ' ';

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view SkipSpaces(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    return text.substr(i);
}

// --- Value checks -----------------------------------------------------------------------

// The value names a value check replaces a text by, in the order of one check.
struct ValueCheckRule {
    unsigned names[5];     // string-table numbers of the names, tried in this order
    const char* patternLetters;  // letters that count as a bit pattern
};

// ORDER COMMAND VALUE NAMES: "Eingänge", "A-Eingang", "B-Eingang", "Zahl", "Zufallswert".
const ValueCheckRule kCommandValueRule = {
    {kTextInputs, kTextInputA, kTextInputB, kTextNumber, kTextRandom}, "IOTX"};
// ORDER CONDITION VALUE NAMES: "Zufallswert", "Eingänge", "A-Eingang", "B-Eingang", "Zahl".
const ValueCheckRule kConditionValueRule = {
    {kTextRandom, kTextInputs, kTextInputA, kTextInputB, kTextNumber}, "IOX"};

// Compares the first three characters of the text with those of the name, letters without
// regard to case; a text shorter than three characters matches no name.
bool MatchesThree(std::string_view text, std::string_view name) {
    return text.size() >= 3 && name.size() >= 3 && EqualsNoCase(text.substr(0, 3), name.substr(0, 3));
}

bool IsPatternLetter(char c, const char* letters) {
    for (const char* p = letters; *p != '\0'; ++p) {
        if (*p == c) return true;
    }
    return false;
}

// value check: capitals; a name from its first three letters; a number 0..255 at the start;
// else the pattern letters among the first eight characters.
int CheckValue(std::string& text, const ValueCheckRule& rule) {
    text = UpperAscii(text);
    for (unsigned id : rule.names) {
        if (MatchesThree(text, LanguageText(id))) {
            text = LanguageText(id);
            return 1;
        }
    }
    int number = 0;
    if (ReadDecimalInteger(SkipSpaces(text), number) > 0 && number >= 0 && number <= 255) return 1;
    const std::size_t first = text.size() < 8 ? text.size() : 8;
    std::size_t count = 0;
    for (std::size_t i = 0; i < first; ++i) {
        if (IsPatternLetter(text[i], rule.patternLetters)) ++count;
    }
    text.resize(count);
    // What remains must be a pattern through and through: a letter among the pattern ones
    // ("IAO" keeps "IA") would make an operand that the program cannot use.
    for (char c : text) {
        if (!IsPatternLetter(c, rule.patternLetters)) return 0;
    }
    return count >= 1 ? 1 : 0;
}

// --- Edited lines -----------------------------------------------------------------------

constexpr std::size_t kNone = std::string_view::npos;

std::string_view After(std::string_view text, std::size_t pos) { return text.substr(pos + 1); }

// The first character of a text as a text of its own (empty for an empty text).
std::string FirstChar(std::string_view text) { return std::string(text.substr(0, 1)); }

// Takes the fields of an edited line for each command type.
void ReadAusgang(std::string_view line, CommandFields& f) {
    const std::size_t first = line.find(kBlank);
    const std::size_t last = line.rfind(kBlank);
    if (first != kNone && first + 1 < line.size()) f.number = FirstChar(After(line, first));
    if (last != kNone) f.state = std::string(After(line, last));
}

void ReadOperand(std::string_view line, CommandFields& f) {
    const std::size_t last = line.rfind(kBlank);
    if (last == kNone) return;
    f.value = std::string(After(line, last));
    if (last > 0) f.op = std::string(1, line[last - 1]);
}

void ReadWarte(std::string_view line, CommandFields& f) {
    const std::size_t first = line.find(kBlank);
    const std::size_t last = line.rfind(kBlank);
    if (first == kNone) return;
    // From the first blank up to the last one: a blank and the number. A line with one
    // blank only ("Warte 2") has its number after it.
    f.value = std::string(last > first ? line.substr(first, last - first) : line.substr(first));
}

void ReadSchreibe(std::string_view line, CommandFields& f) {
    f.suffix = WriteSuffix::Standard;
    if (line.size() >= 2 && line[line.size() - 2] == ',') {
        const char flag = line.back();
        if (flag == 'B') f.suffix = WriteSuffix::Binary;
        if (flag == 'D') f.suffix = WriteSuffix::Decimal;
        line.remove_suffix(2);
    }
    const std::size_t first = line.find(kBlank);
    f.value = first == kNone ? std::string() : std::string(After(line, first));
}

// --- Building ---------------------------------------------------------------------------

// Whether a text is one of the operators.
bool IsOperator(std::string_view op, const char* ops) {
    return op.size() == 1 && IsPatternLetter(op[0], ops);
}

int BuildAusgang(std::string_view head, const CommandFields& f, std::string& out) {
    if (f.number.empty() || f.state.empty()) return 0;
    out = std::string(head) + f.number + " = " + f.state;
    return 1;
}

int BuildValueCommand(int type, std::string_view head, CommandFields& f, std::string& out) {
    if (CheckCommandValue(f.value) == 0 || f.value.size() > kMaxValueChars) return 0;
    if (type == kCmdAusgaenge) {
        out = std::string(head) + f.value;
        return 1;
    }
    if (!IsOperator(f.op, "=+-*/")) return 0;
    out = std::string(head) + f.op + " " + f.value;
    return 1;
}

int BuildWarte(std::string_view listText, const CommandFields& f, std::string& out) {
    double seconds = 0.0;
    if (ReadSeconds(f.value, seconds) == 0) return 0;
    out = TemplateHead(listText) + FormatSeconds(seconds) + TemplateTail(listText);
    return 1;
}

int BuildSchreibe(std::string_view head, const CommandFields& f, std::string& out) {
    if (CheckWriteText(f.value) == 0) return 0;
    out = std::string(head) + f.value;
    if (out.size() > kMaxStatementChars) return 0;
    if (f.suffix == WriteSuffix::Binary) out += ",B";
    if (f.suffix == WriteSuffix::Decimal) out += ",D";
    return 1;
}

}  // namespace

int CheckCommandValue(std::string& text) { return CheckValue(text, kCommandValueRule); }

int CheckConditionValue(std::string& text) { return CheckValue(text, kConditionValueRule); }

// write text -> { blank | token | quote { any } quote }
int CheckWriteText(std::string_view text) {
    if (text.empty()) return 0;
    return WriteTextWalksToEnd(text) ? 1 : 0;
}

std::string TemplateHead(std::string_view listText) {
    return std::string(listText.substr(0, listText.find('.')));
}

std::string TemplateTail(std::string_view listText) {
    const std::size_t last = listText.rfind('.');
    return last == kNone ? std::string() : std::string(After(listText, last));
}

std::string FormatSeconds(double seconds) {
    if (seconds == 0.0) seconds = 0.0;  // no "-0"
    char buf[32];
    const auto result = std::to_chars(buf, buf + sizeof buf, seconds, std::chars_format::general, 6);
    return std::string(buf, result.ptr);
}

int ReadSeconds(std::string_view text, double& seconds) {
    std::string t(text);
    for (char& c : t) {
        if (c == ',') c = '.';
    }
    const std::string_view rest = SkipSpaces(t);
    double value = 0.0;
    if (!rest.empty() && ReadDecimalReal(rest, value) == 0) return 0;
    if (value < 0.0 || value > kMaxSeconds) return 0;
    seconds = value;
    return 1;
}

int ReadCount(std::string_view text, int& count) {
    const std::string_view rest = SkipSpaces(text);
    int value = 0;
    const std::size_t used = ReadDecimalInteger(rest, value);
    if (used == 0 || !SkipSpaces(rest.substr(used)).empty()) return 0;
    if (value < kMinCount || value > kMaxCount) return 0;
    count = value;
    return 1;
}

const char* NewLineValue(int type) {
    switch (type) {
    case kCmdAusgaenge: return "OIOIOIOI";
    case kCmdAAusgang:
    case kCmdBAusgang:
    case kCmdZahl: return "255";
    case kCmdWarte: return "2.5";
    case kCmdSchreibe: return LanguageText(kTextTime).c_str();
    }
    return "";
}

void ReadEditedCommand(int type, std::string_view line, CommandFields& fields) {
    switch (type) {
    case kCmdAusgang: ReadAusgang(line, fields); return;
    case kCmdAusgaenge: {
        const std::size_t last = line.rfind(kBlank);
        if (last != kNone) fields.value = std::string(After(line, last));
        return;
    }
    case kCmdAAusgang:
    case kCmdBAusgang:
    case kCmdZahl: ReadOperand(line, fields); return;
    case kCmdWarte: ReadWarte(line, fields); return;
    case kCmdSchreibe: ReadSchreibe(line, fields); return;
    }
}

int BuildCommand(int type, std::string_view listText, CommandFields& fields, std::string& statement) {
    const std::string head = TemplateHead(listText);
    std::string out;
    int ok = 0;
    switch (type) {
    case kCmdAusgang: ok = BuildAusgang(head, fields, out); break;
    case kCmdAusgaenge:
    case kCmdAAusgang:
    case kCmdBAusgang:
    case kCmdZahl: ok = BuildValueCommand(type, head, fields, out); break;
    case kCmdWarte: ok = BuildWarte(listText, fields, out); break;
    case kCmdSchreibe: ok = BuildSchreibe(head, fields, out); break;
    }
    // The Schreibe suffix stands beyond the limit; every other statement is held to it.
    const std::size_t suffix = type == kCmdSchreibe && fields.suffix != WriteSuffix::Standard ? 2 : 0;
    if (ok == 0 || out.size() > kMaxStatementChars + suffix) return 0;
    statement = out;
    return 1;
}

std::string_view NthWordOnly(std::string_view text, int n) {
    const std::string_view from = WordFrom(text, n);
    std::size_t end = 0;
    while (end < from.size() && from[end] != ' ' && from[end] != '\t') ++end;
    return from.substr(0, end);
}

int PreselectedCondition(std::string_view line) {
    const std::string_view condition = WordFrom(line, 2);
    const std::string_view start = condition.substr(0, 5);
    for (int i = kCondKey; i <= kCondDurchlaeufe; ++i) {
        const std::string& text = LanguageText(kConditionListFirstText + static_cast<unsigned>(i));
        // Over 5 characters: a shorter condition matches only a list text as short.
        if (EqualsNoCase(start, std::string_view(text).substr(0, 5))) return i;
    }
    return -1;
}

void ReadEditedCondition(int type, std::string_view line, ConditionFields& fields) {
    const std::string_view word3 = NthWordOnly(line, 3);
    const std::string_view word4 = NthWordOnly(line, 4);
    switch (type) {
    case kCondZahl:
    case kCondAEingang:
    case kCondBEingang:
    case kCondEingaenge: {
        std::string value(word4);
        if (!value.empty() && CheckConditionValue(value) != 0 && value.size() <= kMaxValueChars) fields.value = value;
        if (!word3.empty()) fields.op = FirstChar(word3);
        return;
    }
    case kCondEingang: {
        const std::string_view word5 = NthWordOnly(line, 5);
        if (!word3.empty()) fields.number = FirstChar(word3);
        if (!word5.empty()) fields.state = FirstChar(word5);
        return;
    }
    case kCondZeit:
        if (!word3.empty()) fields.op = FirstChar(word3);
        if (!word4.empty()) fields.value = std::string(word4);
        return;
    case kCondDurchlaeufe:
        if (!word4.empty()) fields.value = std::string(word4);
        return;
    }
}

int BuildCondition(int type, std::string_view listText, ConditionFields& fields, std::string& condition) {
    const std::string head = TemplateHead(listText);
    std::string out;
    switch (type) {
    case kCondZahl:
    case kCondAEingang:
    case kCondBEingang:
    case kCondEingaenge:
        if (CheckConditionValue(fields.value) == 0 || fields.value.size() > kMaxValueChars) return 0;
        if (!IsOperator(fields.op, "=<>")) return 0;
        out = head + fields.op + " " + fields.value;
        break;
    case kCondEingang:
        if (fields.number.empty() || fields.state.empty()) return 0;
        out = head + fields.number + " = " + fields.state;
        break;
    case kCondZeit: {
        double seconds = 0.0;
        if (ReadSeconds(fields.value, seconds) == 0 || !IsOperator(fields.op, "=<>")) return 0;
        out = head + fields.op + " " + FormatSeconds(seconds) + TemplateTail(listText);
        break;
    }
    case kCondDurchlaeufe: {
        int count = 0;
        if (ReadCount(fields.value, count) == 0) return 0;
        out = head + std::to_string(count);
        break;
    }
    default: return 0;
    }
    if (out.size() > kMaxConditionChars) return 0;
    condition = out;
    return 1;
}
