#include "lang/language.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <memory>

#include "platform/resource.h"
#include "platform/text.h"

namespace {

// Every numbered text of the language with its built-in form (Windows-1252). The numbers
// are those of the program's string table; the texts must stay byte-exact.
struct NumberedText {
    unsigned id;
    const char* text;
};

const NumberedText kLanguageTexts[] = {
    // Command list entries and line templates of the editor.
    {0, "Ausgang ... = ..."},
    {1, "Ausg\xE4nge = ..."},
    {2, "A-Ausgang ... ..."},
    {3, "B-Ausgang ... ..."},
    {4, "Zahl ..."},
    {5, "Warte ... Sekunden"},
    {6, "Uhr Start"},
    {7, "Uhr Stop"},
    {8, "Neues Blatt"},
    {9, "Schreibe ..."},
    {10, "Wiederhole Bis ..."},
    {11, "Wenn ... Dann Sonst EndeWenn"},
    // Condition list entries.
    {50, "Tastendruck"},
    {51, "Zahl ..."},
    {52, "A-Eingang ..."},
    {53, "B-Eingang ..."},
    {54, "Eing\xE4nge ..."},
    {55, "Eingang ..."},
    {56, "Zeit ... Sekunden"},
    {57, "Durchl\xE4ufe = ..."},
    // Messages of the interpreter.
    {1005, "Wenn-Dann-Sonst-Fehler..."},
    {1006, "Sonst-Fehler..."},
    // Condition keywords and input templates.
    {2002, "Eingang(5)"},
    {2003, "Eingang %c = %c"},
    {2004, "Zahl(4)"},
    {2005, "Zahl %c %s"},
    {2012, "Tastendruck(3)"},
    {2013, "A-Eingang(4)"},
    {2014, "A-Eingang %c %s"},
    {2015, "B-Eingang(4)"},
    {2016, "B-Eingang %c %s"},
    {2017, "Eing\xE4nge(7)"},
    {2018, "Eing\xE4nge %c %s"},
    {2019, "Zeit(3)"},
    {2020, "Zeit %c %lf"},
    {2021, "Durchl\xE4ufe(4)"},
    {2022, "Durchl\xE4ufe %c %d"},
    // Ready-made texts of the editor, Write tokens and value names.
    {2027, "\"A-Eingang = \"A-Eingang"},
    {2028, "Schreibe"},
    {2029, "Zeit"},
    {2030, "Eingang 0"},
    {2031, "Eingang 1"},
    {2032, "Eingang 2"},
    {2033, "Eingang 3"},
    {2034, "Eingang 4"},
    {2035, "Eingang 5"},
    {2036, "Eingang 6"},
    {2037, "Eingang 7"},
    {2038, "Eing\xE4nge"},
    {2039, "Zufallswert"},
    {2040, "B-Eingang"},
    {2041, "A-Eingang"},
    {2044, "Zahl"},
    // Block keywords and the first and last line.
    {2047, "Wiederhole"},
    {2048, "Bis"},
    {2049, "Wenn"},
    {2050, "Sonst"},
    {2051, "Ende"},
    {2052, "Dann"},
    {2053, "EndeWenn"},
    {2054, "PROGRAMM"},
    {2055, "ENDE."},
    {2056, "IOOOOOOI"},
    // Command keywords and input templates.
    {2060, "Ausgang(6)"},
    {2061, "Ausgang %s = %c"},
    {2062, "Ausg\xE4nge(6)"},
    {2063, "Ausg\xE4nge = %s"},
    {2064, "Zahl(4)"},
    {2065, "Zahl %c %s"},
    {2066, "Warte(4)"},
    {2067, "Warte %lf"},
    {2068, "Uhr Start(8)"},
    {2070, "Uhr Stop(8)"},
    {2071, "Neues Blatt(8)"},
    {2072, "Schreibe (5)"},
    {2074, "A-Ausgang"},
    {2075, "A-Ausgang %c %s"},
    {2076, "B-Ausgang"},
    {2077, "B-Ausgang %c %s"},
};

#define SK(k) static_cast<int>(StatementKind::k)
#define CK(k) static_cast<int>(ConditionKind::k)

// Tried in this order; the first keyword whose template succeeds decides. ORDER STATEMENTS
const KeywordRule kStatementRules[] = {
    {SK(Ausgang), 2060, "Ausgang(6)", 7, LetterCase::Exact, 2061, "Ausgang %s = %c"},
    {SK(Ausgaenge), 2062, "Ausg\xE4nge(6)", 7, LetterCase::Exact, 2063, "Ausg\xE4nge = %s"},
    {SK(AAusgang), 2074, "A-Ausgang", 4, LetterCase::Exact, 2075, "A-Ausgang %c %s"},
    {SK(BAusgang), 2076, "B-Ausgang", 4, LetterCase::Exact, 2077, "B-Ausgang %c %s"},
    {SK(Zahl), 2064, "Zahl(4)", 4, LetterCase::Exact, 2065, "Zahl %c %s"},
    {SK(Warte), 2066, "Warte(4)", 4, LetterCase::Exact, 2067, "Warte %lf"},
    {SK(UhrStart), 2068, "Uhr Start(8)", 8, LetterCase::Exact, 0, nullptr},
    {SK(UhrStop), 2070, "Uhr Stop(8)", 8, LetterCase::Exact, 0, nullptr},
    {SK(NeuesBlatt), 2071, "Neues Blatt(8)", 8, LetterCase::Exact, 0, nullptr},
    {SK(Schreibe), 2072, "Schreibe (5)", 5, LetterCase::Ignore, 0, nullptr},
    {SK(Wiederhole), 2047, "Wiederhole", 4, LetterCase::Exact, 0, nullptr},
    {SK(Bis), 2048, "Bis", 3, LetterCase::Exact, 0, nullptr},
    {SK(Wenn), 2049, "Wenn", 2, LetterCase::Exact, 0, nullptr},
    {SK(Sonst), 2050, "Sonst", 4, LetterCase::Exact, 0, nullptr},
    {SK(EndeWenn), 2051, "Ende", 3, LetterCase::Exact, 0, nullptr},
};

// Tried in this order after leading blanks; no match makes the condition false.
// ORDER CONDITIONS
const KeywordRule kConditionRules[] = {
    {CK(Tastendruck), 2012, "Tastendruck(3)", 3, LetterCase::Exact, 0, nullptr},
    {CK(Eingang), 2002, "Eingang(5)", 5, LetterCase::Exact, 2003, "Eingang %c = %c"},
    {CK(Zahl), 2004, "Zahl(4)", 4, LetterCase::Exact, 2005, "Zahl %c %s"},
    {CK(AEingang), 2013, "A-Eingang(4)", 4, LetterCase::Exact, 2014, "A-Eingang %c %s"},
    {CK(BEingang), 2015, "B-Eingang(4)", 4, LetterCase::Exact, 2016, "B-Eingang %c %s"},
    {CK(Eingaenge), 2017, "Eing\xE4nge(7)", 7, LetterCase::Exact, 2018, "Eing\xE4nge %c %s"},
    {CK(Zeit), 2019, "Zeit(3)", 3, LetterCase::Exact, 2020, "Zeit %c %lf"},
    {CK(Durchlaeufe), 2021, "Durchl\xE4ufe(4)", 4, LetterCase::Exact, 2022, "Durchl\xE4ufe %c %d"},
};

#undef SK
#undef CK

// Value names of operands, compared over their whole length. ORDER VALUE NAMES
struct ValueNameRule {
    ValueName name;
    unsigned textId;
};
const ValueNameRule kValueNames[] = {
    {ValueName::Zahl, kTextNumber},
    {ValueName::AEingang, kTextInputA},
    {ValueName::BEingang, kTextInputB},
    {ValueName::Zufallswert, kTextRandom},
    {ValueName::Eingaenge, kTextInputs},
};

// Highest number among the language's texts.
constexpr unsigned kMaxLanguageTextId = 2100;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t SkipBlanks(std::string_view text, std::size_t i) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    return i;
}

// The texts of one rule table, loaded once from the string table.
struct LoadedRule {
    std::string keyword;
    std::string templ;
};

struct LoadedTables {
    LoadedRule statements[std::size(kStatementRules)];
    LoadedRule conditions[std::size(kConditionRules)];
};

const LoadedTables& Tables() {
    static const LoadedTables tables = [] {
        LoadedTables t;
        for (std::size_t i = 0; i < std::size(kStatementRules); ++i) {
            t.statements[i].keyword = LanguageText(kStatementRules[i].keywordId);
            if (kStatementRules[i].templateId != 0)
                t.statements[i].templ = LanguageText(kStatementRules[i].templateId);
        }
        for (std::size_t i = 0; i < std::size(kConditionRules); ++i) {
            t.conditions[i].keyword = LanguageText(kConditionRules[i].keywordId);
            if (kConditionRules[i].templateId != 0)
                t.conditions[i].templ = LanguageText(kConditionRules[i].templateId);
        }
        return t;
    }();
    return tables;
}

// The text after the operator field (the last-but-one field) or, for a template with one
// field, after the literal before it; leading spaces skipped.
std::string_view OperandAfter(std::string_view text, const TemplateField& operandField) {
    std::size_t i = operandField.lead;
    while (i < text.size() && text[i] == ' ') ++i;
    return text.substr(i);
}

}  // namespace

const KeywordRule* StatementRules(int& count) {
    count = static_cast<int>(std::size(kStatementRules));
    return kStatementRules;
}

const KeywordRule* ConditionRules(int& count) {
    count = static_cast<int>(std::size(kConditionRules));
    return kConditionRules;
}

const char* BuiltInLanguageText(unsigned id) {
    for (const NumberedText& t : kLanguageTexts)
        if (t.id == id) return t.text;
    return nullptr;
}

std::vector<unsigned> LanguageTextIds() {
    std::vector<unsigned> ids;
    for (const NumberedText& t : kLanguageTexts) ids.push_back(t.id);
    return ids;
}

const std::string& LanguageText(unsigned id) {
    // Loaded once per number; the table is indexed directly because lines look texts up at
    // every step.
    static std::vector<std::unique_ptr<std::string>> cache(kMaxLanguageTextId + 1);
    static std::string none;
    if (id > kMaxLanguageTextId) return none;
    std::unique_ptr<std::string>& slot = cache[id];
    if (!slot) {
        std::string text = LoadStringText(id);
        if (text.empty()) {
            const char* builtIn = BuiltInLanguageText(id);
            if (builtIn != nullptr) text = builtIn;
        }
        slot = std::make_unique<std::string>(std::move(text));
    }
    return *slot;
}

int LineIndent(std::string_view line) {
    int tabs = 0;
    for (char c : line) {
        if (static_cast<unsigned char>(c) >= 0x21) break;
        if (c == '\t') ++tabs;
    }
    return tabs;
}

std::string_view StatementText(std::string_view line) { return line.substr(SkipBlanks(line, 0)); }

std::string_view WordFrom(std::string_view text, int n) {
    std::size_t i = SkipBlanks(text, 0);
    for (int k = 1; k < n && i < text.size(); ++k) {
        while (i < text.size() && !IsBlank(text[i])) ++i;
        i = SkipBlanks(text, i);
    }
    return text.substr(i);
}

std::size_t ReadDecimalInteger(std::string_view text, int& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t digits = i;
    long long v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        if (v <= INT_MAX) v = v * 10 + (text[i] - '0');  // beyond the range it stays saturated
        ++i;
    }
    if (i == digits) return 0;
    if (negative) v = -v;
    value = static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
    return i;
}

std::size_t ReadDecimalReal(std::string_view text, double& value) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t mantissaDigits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++mantissaDigits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++mantissaDigits;
    }
    if (mantissaDigits == 0) return 0;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
        if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
            i = j;
        } else {
            negativeExponent = false;
        }
    }
    // from_chars takes no leading "+"; the sign is applied here.
    std::size_t start = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') negative = text[0] == '-', start = 1;
    double v = 0.0;
    const auto result = std::from_chars(text.data() + start, text.data() + i, v);
    if (result.ec == std::errc::result_out_of_range) v = negativeExponent ? 0.0 : HUGE_VAL;
    value = negative ? -v : v;
    return i;
}

bool MatchTemplate(std::string_view templ, std::string_view text, TemplateMatch& out) {
    out.count = 0;
    std::size_t t = 0;
    std::size_t lead = 0;  // where the blanks before the next field began
    for (std::size_t p = 0; p < templ.size(); ++p) {
        const char c = templ[p];
        if (c == ' ') {
            lead = t;
            t = SkipBlanks(text, t);
            continue;
        }
        if (c != '%') {
            if (t >= text.size() || text[t] != c) return false;
            ++t;
            lead = t;
            continue;
        }
        if (out.count == kMaxTemplateFields) return false;
        TemplateField& f = out.fields[out.count];
        f = TemplateField{};
        f.lead = lead;
        const std::string_view rest = text.substr(t);
        if (templ.substr(p + 1, 2) == "lf") {
            const std::size_t used = ReadDecimalReal(rest, f.real);
            if (used == 0) return false;
            f.type = 'f';
            t += used;
            p += 2;
        } else if (p + 1 < templ.size() && templ[p + 1] == 'd') {
            const std::size_t used = ReadDecimalInteger(rest, f.integer);
            if (used == 0) return false;
            f.type = 'd';
            t += used;
            ++p;
        } else if (p + 1 < templ.size() && templ[p + 1] == 'c') {
            if (rest.empty()) return false;
            f.type = 'c';
            f.character = rest[0];
            f.word = rest.substr(0, 1);
            t += 1;
            ++p;
        } else if (p + 1 < templ.size() && templ[p + 1] == 's') {
            std::size_t n = 0;
            while (n < rest.size() && !IsBlank(rest[n])) ++n;
            if (n == 0) return false;
            f.type = 's';
            f.word = rest.substr(0, n);
            t += n;
            ++p;
        } else {
            return false;  // not a field of the language's templates
        }
        f.end = t;
        lead = t;
        ++out.count;
    }
    return true;
}

bool MatchesKeyword(std::string_view text, std::string_view keyword, int length, LetterCase letterCase) {
    const auto n = static_cast<std::size_t>(length);
    if (keyword.size() < n || text.size() < n) return false;
    if (letterCase == LetterCase::Exact) return text.substr(0, n) == keyword.substr(0, n);
    return EqualsNoCase(text.substr(0, n), keyword.substr(0, n));
}

namespace {
// The first of `count` rules, in their binding order, whose keyword and input template
// both fit the text, or -1 for none; `m` receives that rule's template fields.
int FirstFittingRule(std::string_view text, const KeywordRule* rules, const LoadedRule* loaded, std::size_t count,
                     TemplateMatch& m) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!MatchesKeyword(text, loaded[i].keyword, rules[i].matchLength, rules[i].letterCase)) continue;
        m = TemplateMatch{};
        if (rules[i].templateId != 0 && !MatchTemplate(loaded[i].templ, text, m)) continue;
        return static_cast<int>(i);
    }
    return -1;
}
}  // namespace

void RecogniseStatement(std::string_view text, Statement& out) {
    out = Statement{};
    if (!text.empty() && (text[0] == ';' || text[0] == '!')) {
        out.kind = StatementKind::Comment;
        return;
    }
    TemplateMatch m;
    const int rule = FirstFittingRule(text, kStatementRules, Tables().statements, std::size(kStatementRules), m);
    if (rule < 0) return;
    out.kind = static_cast<StatementKind>(kStatementRules[rule].kind);
    switch (out.kind) {
    case StatementKind::Ausgang:
        out.word = m.fields[0].word;
        out.op = m.fields[1].character;
        break;
    case StatementKind::Ausgaenge:
        out.operand = OperandAfter(text, m.fields[0]);
        break;
    case StatementKind::AAusgang:
    case StatementKind::BAusgang:
    case StatementKind::Zahl:
        out.op = m.fields[0].character;
        out.operand = OperandAfter(text, m.fields[1]);
        break;
    case StatementKind::Warte:
        out.seconds = m.fields[0].real;
        break;
    case StatementKind::Schreibe:
        out.rest = WordFrom(text, 2);
        break;
    case StatementKind::Bis:
        out.rest = text.substr(std::min<std::size_t>(3, text.size()));
        break;
    case StatementKind::Wenn:
        out.rest = text.substr(std::min<std::size_t>(4, text.size()));
        break;
    default:
        break;
    }
}

void RecogniseCondition(std::string_view text, Condition& out) {
    out = Condition{};
    text = StatementText(text);
    TemplateMatch m;
    const int rule = FirstFittingRule(text, kConditionRules, Tables().conditions, std::size(kConditionRules), m);
    if (rule < 0) return;
    out.kind = static_cast<ConditionKind>(kConditionRules[rule].kind);
    switch (out.kind) {
    case ConditionKind::Eingang:
        out.bit = m.fields[0].character;
        out.state = m.fields[1].character;
        break;
    case ConditionKind::Zahl:
    case ConditionKind::AEingang:
    case ConditionKind::BEingang:
    case ConditionKind::Eingaenge:
        out.op = m.fields[0].character;
        out.operand = OperandAfter(text, m.fields[1]);
        break;
    case ConditionKind::Zeit:
        out.op = m.fields[0].character;
        out.seconds = m.fields[1].real;
        break;
    case ConditionKind::Durchlaeufe:
        out.op = m.fields[0].character;
        out.count = m.fields[1].integer;
        break;
    default:
        break;
    }
}

bool IsBitPattern(std::string_view operand) {
    const std::size_t space = operand.find(' ');
    const std::string_view pattern = operand.substr(0, space);
    for (char c : pattern)
        if (c != 'I' && c != 'O' && c != 'X' && c != 'T') return false;
    return true;
}

int ApplyPattern(int base, std::string_view text) {
    if (!IsBitPattern(text)) return -1;
    const std::string_view pattern = text.substr(0, text.find(' '));
    unsigned value = static_cast<unsigned>(base) & 0xFF;
    // Only bits 0 to 7 survive the final mod 256, so characters further left change nothing.
    const std::size_t n = pattern.size();
    for (std::size_t k = 0; k < n && k < 8; ++k) {
        const unsigned mask = 1u << k;
        switch (pattern[n - 1 - k]) {
        case 'I': value |= mask; break;
        case 'O': value &= ~mask; break;
        case 'T': value ^= mask; break;
        default: break;  // "X" keeps the bit
        }
    }
    return static_cast<int>(value & 0xFF);
}

ValueName OperandName(std::string_view operand) {
    for (const ValueNameRule& rule : kValueNames)
        if (StartsWithNoCase(operand, LanguageText(rule.textId))) return rule.name;
    return ValueName::None;
}
