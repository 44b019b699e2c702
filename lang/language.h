#pragma once
// The line syntax of the program language: indentation, statement recognition, conditions,
// input templates, operands and word positions. Everything here is pure: text in, kinds and
// fields out. Texts are Windows-1252 bytes; comparisons are by byte, and where letter case
// is ignored only a-z and A-Z fold.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ids/string_ids.h"

// Statement kinds, in the order in which the rules are tried (ORDER STATEMENTS).
enum class StatementKind {
    Ignored,     // no rule matched: "PROGRAMM", "ENDE.", empty lines, unknown text
    Comment,     // begins with ";" or "!"
    Ausgang,     // Ausgang <bit> = <state>
    Ausgaenge,   // Ausgänge = <operand>
    AAusgang,    // A-Ausgang <op> <operand>
    BAusgang,    // B-Ausgang <op> <operand>
    Zahl,        // Zahl <op> <operand>
    Warte,       // Warte <seconds>
    UhrStart,
    UhrStop,
    NeuesBlatt,
    Schreibe,    // Schreibe <Write text>
    Wiederhole,
    Bis,         // Bis <condition>
    Wenn,        // Wenn <condition> Dann
    Sonst,
    EndeWenn,    // any statement beginning with "End"
};

// Condition kinds, in the order in which the rules are tried (ORDER CONDITIONS).
enum class ConditionKind {
    None,  // nothing matched: the condition is false
    Tastendruck,
    Eingang,
    Zahl,
    AEingang,
    BEingang,
    Eingaenge,
    Zeit,
    Durchlaeufe,
};

enum class LetterCase { Exact, Ignore };

// One row of a keyword table. The texts stand in the string table only; the row names
// them by number.
template <class Kind>
struct KeywordRule {
    Kind kind;              // what the rule recognises
    unsigned keywordId;     // string-table number of the keyword
    int matchLength;        // leading characters of the keyword compared
    LetterCase letterCase;  // how they are compared
    unsigned templateId;    // string-table number of the input template, 0 for none
};
using StatementRule = KeywordRule<StatementKind>;
using ConditionRule = KeywordRule<ConditionKind>;

// The statement and condition rules in their binding order.
const StatementRule* StatementRules(int& count);
const ConditionRule* ConditionRules(int& count);

// Further numbered texts of the language (value names, Write tokens, the block errors).
enum : unsigned {
    kTextTime = IDS_ZEIT,
    kTextInput0 = IDS_EINGANG_0,  // "Eingang 0" .. "Eingang 7" follow
    kTextInputs = IDS_EINGAENGE,
    kTextRandom = IDS_ZUFALLSWERT,
    kTextInputB = IDS_B_EINGANG,
    kTextInputA = IDS_A_EINGANG,
    kTextNumber = IDS_ZAHL,
    kTextWennError = IDS_WENN_ERROR,
    kTextSonstError = IDS_SONST_ERROR,
};

// A numbered text of the language: the string table's entry ("" for a number it lacks).
const std::string& LanguageText(unsigned id);
// Every number the language uses (the rules' keywords and templates included).
std::vector<unsigned> LanguageTextIds();

// Number of tab characters among the leading characters below "!" (0x21).
int LineIndent(std::string_view line);

// The line without its leading spaces and tabs.
std::string_view StatementText(std::string_view line);

// Start of the n-th word (from 1): skip blanks, n - 1 words and the blanks after each.
// Past the end of the text it is the empty text at the end.
std::string_view WordFrom(std::string_view text, int n);

// --- Input templates --------------------------------------------------------------------
// A blank matches any run of spaces and tabs (also none); "%s" a word, "%c" one character,
// "%d" a decimal integer, "%lf" a decimal real; any other character matches itself. The
// template succeeds when all its fields are read; the text after the last field is not
// examined.

struct TemplateField {
    char type = 0;                // 's', 'c', 'd' or 'f'
    std::string_view word;        // %s: the word; %c: the character as a one-character text
    char character = 0;           // %c
    int integer = 0;              // %d, limited to the int range
    double real = 0.0;            // %lf
    std::size_t lead = 0;         // offset where the blanks before the field began
    std::size_t end = 0;          // offset after the field
};

constexpr int kMaxTemplateFields = 4;

struct TemplateMatch {
    int count = 0;
    TemplateField fields[kMaxTemplateFields];
};

bool MatchTemplate(std::string_view templ, std::string_view text, TemplateMatch& out);

// Decimal numbers as the templates read them, locale-independent. Each returns the number
// of characters used (0 when no number starts at text[0]).
std::size_t ReadDecimalInteger(std::string_view text, int& value);
std::size_t ReadDecimalReal(std::string_view text, double& value);

// --- Statements and conditions ----------------------------------------------------------

struct Statement {
    StatementKind kind = StatementKind::Ignored;
    std::string_view word;     // Ausgang: the bit word
    char op = 0;               // Ausgang: state character; A-/B-Ausgang, Zahl: operator
    std::string_view operand;  // Ausgänge, A-/B-Ausgang, Zahl: text after the operator, spaces skipped
    double seconds = 0.0;      // Warte
    std::string_view rest;     // Bis, Wenn: the condition text; Schreibe: the Write text
};

// Recognises a statement text (the line without its indentation) by the rules in order.
// The views in `out` point into `text`.
void RecogniseStatement(std::string_view text, Statement& out);

struct Condition {
    ConditionKind kind = ConditionKind::None;
    char bit = 0;              // Eingang: the bit digit
    char state = 0;            // Eingang: the state character
    char op = 0;               // operator of the comparing conditions
    std::string_view operand;  // Zahl, A-/B-Eingang, Eingänge: text after the operator
    double seconds = 0.0;      // Zeit
    int count = 0;             // Durchläufe
};

// Recognises a condition text (after "Bis" or "Wenn"); leading spaces and tabs are skipped.
void RecogniseCondition(std::string_view text, Condition& out);

// --- Operands ---------------------------------------------------------------------------

// Whether the operand (spaces already skipped) is a bit pattern: its characters up to the
// first space are only "I", "O", "X" and "T" (upper case).
bool IsBitPattern(std::string_view operand);

// Applies a bit pattern to base: the last character acts on bit 0, the one before on bit 1
// and so on; "I" sets, "O" clears, "T" inverts, "X" keeps. Returns the result mod 256, or
// -1 when the text up to its first space is no pattern. An empty text gives base mod 256.
int ApplyPattern(int base, std::string_view text);

// Value names of operands, tried in this order (ORDER VALUE NAMES).
enum class ValueName { None, Zahl, AEingang, BEingang, Zufallswert, Eingaenge };

// The value name that the operand (spaces already skipped) begins with, compared without
// regard to letter case.
ValueName OperandName(std::string_view operand);

// Whether the text begins with the keyword over its first `length` characters.
bool MatchesKeyword(std::string_view text, std::string_view keyword, int length, LetterCase letterCase);
