/*
 * Turns one line of program text into a kind plus its fields, for statements and for conditions. A
 * text goes to FirstFittingRule, which checks each rule's keyword with MatchesKeyword and its
 * input template with MatchTemplate; RecogniseStatement or RecogniseCondition then copies the
 * fields that belong to the winning kind. Operands are handed on as raw text, which IsBitPattern,
 * ApplyPattern and OperandName interpret separately. The results hold views into the caller's
 * text, so that text must outlive them. The state kept between calls is the string-table cache in
 * LanguageText and the rule texts that Tables copies from it at first use.
 */
#include "lang/language.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <iterator>
#include <memory>

#include "ids/string_ids.h"
#include "platform/resource.h"
#include "platform/text.h"

namespace {

// Whether a rule table holds one row per kind from `first` to `last`, in the order of the
// enum: the order in which the rules are tried is the enum's.
template <class Rule, std::size_t N, class Kind>
constexpr bool OneRowPerKind(const Rule (&rules)[N], Kind first, Kind last) {
    // The count is checked first: Ausgang is 2 and EndeWenn is 16 in the enum, so the statement
    // table must have 16 - 2 + 1 = 15 rows.
    if (N != static_cast<std::size_t>(static_cast<int>(last) - static_cast<int>(first) + 1)) return false;
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<int>(rules[i].kind) != static_cast<int>(first) + static_cast<int>(i)) return false;
    return true;
}

// The numbered texts of the language beyond the rules' keywords and templates; their text
// stands in the program's string table.
const unsigned kFurtherTextIds[] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,   // command list entries and line templates
    50, 51, 52, 53, 54, 55, 56, 57,          // condition list entries
    IDS_WENN_ERROR, IDS_SONST_ERROR,         // messages of the interpreter
    IDS_READY_WRITE, IDS_SCHREIBE, IDS_ZEIT,  // ready-made texts, Write tokens and value names
    IDS_EINGANG_0, IDS_EINGANG_1, IDS_EINGANG_2, IDS_EINGANG_3, IDS_EINGANG_4, IDS_EINGANG_5, IDS_EINGANG_6,
    IDS_EINGANG_7, IDS_EINGAENGE, IDS_ZUFALLSWERT, IDS_B_EINGANG, IDS_A_EINGANG, IDS_ZAHL,
    IDS_WIEDERHOLE, IDS_BIS, IDS_WENN, IDS_SONST, IDS_ENDE, IDS_DANN, IDS_ENDEWENN,  // block keywords
    IDS_PROGRAMM, IDS_PROGRAMM_ENDE, IDS_READY_PATTERN,  // first and last line, the ready-made pattern
};

// Tried in this order; the first keyword whose template succeeds decides. ORDER STATEMENTS
constexpr StatementRule kStatementRules[] = {
    {StatementKind::Ausgang, IDS_CMD_AUSGANG, 7, LetterCase::Exact, 2061},
    {StatementKind::Ausgaenge, IDS_CMD_AUSGAENGE, 7, LetterCase::Exact, 2063},
    {StatementKind::AAusgang, IDS_CMD_A_AUSGANG, 4, LetterCase::Exact, 2075},
    {StatementKind::BAusgang, IDS_CMD_B_AUSGANG, 4, LetterCase::Exact, 2077},
    {StatementKind::Zahl, IDS_CMD_ZAHL, 4, LetterCase::Exact, 2065},
    {StatementKind::Warte, IDS_CMD_WARTE, 4, LetterCase::Exact, 2067},
    {StatementKind::UhrStart, IDS_CMD_UHR_START, 8, LetterCase::Exact, 0},
    {StatementKind::UhrStop, IDS_CMD_UHR_STOP, 8, LetterCase::Exact, 0},
    {StatementKind::NeuesBlatt, IDS_CMD_NEUES_BLATT, 8, LetterCase::Exact, 0},
    {StatementKind::Schreibe, IDS_CMD_SCHREIBE, 5, LetterCase::Ignore, 0},
    {StatementKind::Wiederhole, IDS_WIEDERHOLE, 4, LetterCase::Exact, 0},
    {StatementKind::Bis, IDS_BIS, 3, LetterCase::Exact, 0},
    {StatementKind::Wenn, IDS_WENN, 2, LetterCase::Exact, 0},
    {StatementKind::Sonst, IDS_SONST, 4, LetterCase::Exact, 0},
    {StatementKind::EndeWenn, IDS_ENDE, 3, LetterCase::Exact, 0},
};
// Ignored and Comment stand before Ausgang in the enum and have no row: a comment is recognised
// before the table is tried, and Ignored is what remains when no row fits. A missing, doubled or
// misplaced row stops the build here.
static_assert(OneRowPerKind(kStatementRules, StatementKind::Ausgang, StatementKind::EndeWenn),
              "one statement rule per kind, in the order of StatementKind");

// Tried in this order after leading blanks; no match makes the condition false.
// ORDER CONDITIONS
constexpr ConditionRule kConditionRules[] = {
    {ConditionKind::Tastendruck, 2012, 3, LetterCase::Exact, 0},
    {ConditionKind::Eingang, 2002, 5, LetterCase::Exact, 2003},
    {ConditionKind::Zahl, 2004, 4, LetterCase::Exact, 2005},
    {ConditionKind::AEingang, 2013, 4, LetterCase::Exact, 2014},
    {ConditionKind::BEingang, 2015, 4, LetterCase::Exact, 2016},
    {ConditionKind::Eingaenge, 2017, 7, LetterCase::Exact, 2018},
    {ConditionKind::Zeit, 2019, 3, LetterCase::Exact, 2020},
    {ConditionKind::Durchlaeufe, 2021, 4, LetterCase::Exact, 2022},
};
static_assert(OneRowPerKind(kConditionRules, ConditionKind::Tastendruck, ConditionKind::Durchlaeufe),
              "one condition rule per kind, in the order of ConditionKind");

// Value names of operands, compared over their whole length. ORDER VALUE NAMES
struct ValueNameRule {
    ValueName kind;
    unsigned textId;
};
constexpr ValueNameRule kValueNames[] = {
    {ValueName::Zahl, kTextNumber},
    {ValueName::AEingang, kTextInputA},
    {ValueName::BEingang, kTextInputB},
    {ValueName::Zufallswert, kTextRandom},
    {ValueName::Eingaenge, kTextInputs},
};
static_assert(OneRowPerKind(kValueNames, ValueName::Zahl, ValueName::Eingaenge),
              "one row per value name, in the order of ValueName");

// Highest number among the language's texts.
constexpr unsigned kMaxLanguageTextId = 2100;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Returns at most text.size(), so the result can go straight to substr, which throws only for an
// offset beyond the size.
std::size_t SkipBlanks(std::string_view text, std::size_t i) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    return i;
}

// The texts of one rule table, loaded once from the string table.
struct LoadedRule {
    std::string keyword;
    // Stays empty for a rule whose templateId is 0; FirstFittingRule tests the number, not this
    // text.
    std::string templ;
};

// Both arrays run parallel to the rule tables: entry i holds the texts of row i, and
// FirstFittingRule uses one index for both.
struct LoadedTables {
    LoadedRule statements[std::size(kStatementRules)];
    LoadedRule conditions[std::size(kConditionRules)];
};

// The local static delays loading until the first recognition and runs it once, so no string-table
// access happens during static initialisation.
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
    // The field's own word or number is not used: the scan restarts where the blanks before the
    // field began, so the operand runs to the end of the text, including what follows the part the
    // template read.
    std::size_t i = operandField.lead;
    while (i < text.size() && text[i] == ' ') ++i;
    return text.substr(i);
}

}  // namespace

// The pointer refers to a table with static lifetime, so it stays valid and must not be freed;
// count carries the size that the pointer loses.
const StatementRule* StatementRules(int& count) {
    count = static_cast<int>(std::size(kStatementRules));
    return kStatementRules;
}

const ConditionRule* ConditionRules(int& count) {
    count = static_cast<int>(std::size(kConditionRules));
    return kConditionRules;
}

// The list is neither sorted nor free of duplicates: IDS_WENN and IDS_BIS, for example, stand in
// kFurtherTextIds and are also rule keywords.
std::vector<unsigned> LanguageTextIds() {
    std::vector<unsigned> ids(std::begin(kFurtherTextIds), std::end(kFurtherTextIds));
    for (const StatementRule& r : kStatementRules) {
        ids.push_back(r.keywordId);
        // For a rule, 0 means "no template" and must be left out here, although 0 is also a real
        // text number in kFurtherTextIds.
        if (r.templateId != 0) ids.push_back(r.templateId);
    }
    for (const ConditionRule& r : kConditionRules) {
        ids.push_back(r.keywordId);
        if (r.templateId != 0) ids.push_back(r.templateId);
    }
    return ids;
}

const std::string& LanguageText(unsigned id) {
    // Loaded once per number; the table is indexed directly because lines look texts up at
    // every step.
    static std::vector<std::unique_ptr<std::string>> cache(kMaxLanguageTextId + 1);
    static std::string none;
    if (id > kMaxLanguageTextId) return none;
    // A null slot means "not loaded yet", which keeps it distinct from a text that was loaded and
    // is empty. The vector is never resized and a filled slot never replaced, so returned
    // references stay valid.
    std::unique_ptr<std::string>& slot = cache[id];
    if (!slot) slot = std::make_unique<std::string>(LoadStringText(id));
    return *slot;
}

int LineIndent(std::string_view line) {
    int tabs = 0;
    for (char c : line) {
        // The cast matters where char is signed: a Windows-1252 byte such as 0xC4 would be -60,
        // count as less than 0x21 and let the scan run on into the text. Spaces are passed over
        // without counting, so tab, space, tab gives 2.
        if (static_cast<unsigned char>(c) >= 0x21) break;
        if (c == '\t') ++tabs;
    }
    return tabs;
}

std::string_view StatementText(std::string_view line) { return line.substr(SkipBlanks(line, 0)); }

// For n = 2, "Schreibe  abc def" skips 8 letters and 2 blanks and gives "abc def": the rest of the
// line, not just one word.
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
        // The test before multiplying keeps v from overflowing: the largest value it lets through
        // gives 2147483647 * 10 + 9, which fits a long long. Further digits are still consumed, so
        // the returned length covers the whole number.
        if (v <= INT_MAX) v = v * 10 + (text[i] - '0');  // beyond the range it stays saturated
        ++i;
    }
    // A sign alone is not a number; value is left untouched in that case.
    if (i == digits) return 0;
    if (negative) v = -v;
    // Clamping after the sign is applied lets -2147483648 through exactly, while 2147483648
    // becomes INT_MAX.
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
    // Digits on either side of the point suffice, so "5." and ".5" are numbers but "." is not.
    // Passing this test also proves the text is not empty, which the access to text[0] below
    // relies on.
    if (mantissaDigits == 0) return 0;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent is scanned with a separate index and accepted only if a digit follows:
        // "5e+" uses 1 character and gives 5, leaving "e+" unread.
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
    // from_chars leaves v unchanged when the number is out of range, so the sign of the exponent
    // picks the result: "1e999" gives infinity, "1e-999" gives 0.
    if (result.ec == std::errc::result_out_of_range) v = negativeExponent ? 0.0 : HUGE_VAL;
    value = negative ? -v : v;
    return i;
}

// Walks the template with p and the text with t. With "%c %s" and "=  IO", %c takes offset 0, the
// blank notes lead 1 and moves t to 3, and %s reads 3 to 5; its lead of 1 is where OperandAfter
// starts. On failure, out may hold the fields read so far, so its content counts only after true.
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
        // Guards the fixed array: a template with a fifth field fails instead of writing past the
        // end.
        if (out.count == kMaxTemplateFields) return false;
        TemplateField& f = out.fields[out.count];
        f = TemplateField{};
        f.lead = lead;
        const std::string_view rest = text.substr(t);
        // "lf" is two characters, so p advances by 2 here and by 1 for the other fields; the
        // loop's own increment steps over the last one. substr is valid even when "%" ends the
        // template, as p + 1 then equals the size.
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
        // Without a blank in the template, the next field's lead is simply the end of this one.
        lead = t;
        ++out.count;
    }
    return true;
}

bool MatchesKeyword(std::string_view text, std::string_view keyword, int length, LetterCase letterCase) {
    const auto n = static_cast<std::size_t>(length);
    // A keyword shorter than the compared length matches nothing, so an empty string-table entry
    // disables its rule instead of fitting every line. Characters beyond the length are not
    // compared.
    if (keyword.size() < n || text.size() < n) return false;
    if (letterCase == LetterCase::Exact) return text.substr(0, n) == keyword.substr(0, n);
    return EqualsNoCase(text.substr(0, n), keyword.substr(0, n));
}

namespace {
// The first of `count` rules, in their binding order, whose keyword and input template
// both fit the text, or -1 for none; `m` receives that rule's template fields.
template <class Kind>
int FirstFittingRule(std::string_view text, const KeywordRule<Kind>* rules, const LoadedRule* loaded, std::size_t count,
                     TemplateMatch& m) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!MatchesKeyword(text, loaded[i].keyword, rules[i].matchLength, rules[i].letterCase)) continue;
        // Cleared for each candidate, so fields from an earlier rule whose template failed cannot
        // leak into the result. Such a failure does not end the search; later rules still get
        // their turn.
        m = TemplateMatch{};
        if (rules[i].templateId != 0 && !MatchTemplate(loaded[i].templ, text, m)) continue;
        return static_cast<int>(i);
    }
    return -1;
}
}  // namespace

// The text must come without indentation: the comment mark and the keywords are compared from its
// first character.
void RecogniseStatement(std::string_view text, Statement& out) {
    out = Statement{};
    if (!text.empty() && (text[0] == ';' || text[0] == '!')) {
        out.kind = StatementKind::Comment;
        return;
    }
    TemplateMatch m;
    const int rule = FirstFittingRule(text, kStatementRules, Tables().statements, std::size(kStatementRules), m);
    if (rule < 0) return;
    out.kind = kStatementRules[rule].kind;
    switch (out.kind) {
    case StatementKind::Ausgang:
        // The field numbers here and in the cases below rely on the order of the fields in each
        // rule's template; changing a template in the string table means checking its case.
        out.word = m.fields[0].word;
        out.op = m.fields[1].character;
        break;
    case StatementKind::Ausgaenge:
        // This template has one field, so the operand is field 0; in the cases with an operator,
        // field 0 is the operator and field 1 the operand.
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
        // Takes the text from the second word on, since the rule has no template to deliver it.
        out.rest = WordFrom(text, 2);
        break;
    case StatementKind::Bis:
        out.rest = text.substr(std::min<std::size_t>(3, text.size()));
        break;
    case StatementKind::Wenn:
        // The rule compares just 2 characters, so a text of 2 or 3 can arrive here; the minimum
        // keeps substr from throwing and gives an empty condition.
        out.rest = text.substr(std::min<std::size_t>(4, text.size()));
        break;
    default:
        break;
    }
}

void RecogniseCondition(std::string_view text, Condition& out) {
    out = Condition{};
    // Trimming comes first because the template offsets count from the trimmed text, and
    // OperandAfter must be given that same text.
    text = StatementText(text);
    TemplateMatch m;
    const int rule = FirstFittingRule(text, kConditionRules, Tables().conditions, std::size(kConditionRules), m);
    if (rule < 0) return;
    out.kind = kConditionRules[rule].kind;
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
    // Without a space, find returns npos and the whole operand is taken. An empty operand, or one
    // that begins with a space, has no character to reject and counts as a pattern.
    const std::string_view pattern = operand.substr(0, space);
    for (char c : pattern)
        if (c != 'I' && c != 'O' && c != 'X' && c != 'T') return false;
    return true;
}

// Example: base 5 with "ITOX" keeps bit 0, clears bit 1, inverts bit 2 (5 becomes 1) and sets bit
// 3, giving 9. Results lie in 0 to 255, so -1 is unmistakable.
int ApplyPattern(int base, std::string_view text) {
    if (!IsBitPattern(text)) return -1;
    const std::string_view pattern = text.substr(0, text.find(' '));
    unsigned value = static_cast<unsigned>(base) & 0xFF;
    // Only bits 0 to 7 survive the final mod 256, so characters further left change nothing.
    const std::size_t n = pattern.size();
    for (std::size_t k = 0; k < n && k < 8; ++k) {
        const unsigned mask = 1u << k;
        // Counts from the right end, so a pattern shorter than 8 characters leaves the higher bits
        // of base as they are.
        switch (pattern[n - 1 - k]) {
        case 'I': value |= mask; break;
        case 'O': value &= ~mask; break;
        case 'T': value ^= mask; break;
        default: break;  // "X" keeps the bit
        }
    }
    return static_cast<int>(value & 0xFF);
}

// Only the beginning is compared, so text after the name does not prevent a match, and the first
// fitting row of kValueNames decides.
ValueName OperandName(std::string_view operand) {
    for (const ValueNameRule& rule : kValueNames)
        if (StartsWithNoCase(operand, LanguageText(rule.textId))) return rule.kind;
    return ValueName::None;
}
