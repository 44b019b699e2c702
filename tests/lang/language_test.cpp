// Line syntax: indentation, statement and condition recognition, templates, operands.

#include <gtest/gtest.h>

#include <cmath>

#include "lang/language.h"
#include "platform/resource.h"

namespace {

// The string table is the one home of the language's texts; every number the language uses
// must find its entry, and the rules' keywords and templates keep their exact bytes.
TEST(LanguageTexts, StringTableHoldsEveryNumberTheLanguageUses) {
    for (unsigned id : LanguageTextIds()) {
        EXPECT_FALSE(LoadStringText(id).empty()) << id;
        EXPECT_EQ(LanguageText(id), LoadStringText(id)) << id;
    }
    // The byte 0xE4 is "ä" in Windows code page 1252. A hex escape swallows all hex digits that
    // follow it, so these literals need no split only because "n" and "u" are not hex digits.
    const struct {
        unsigned id;
        const char* text;
    } samples[] = {
        {2062, "Ausg\xE4nge(6)"}, {2063, "Ausg\xE4nge = %s"}, {2072, "Schreibe (5)"},
        {2017, "Eing\xE4nge(7)"}, {2022, "Durchl\xE4ufe %c %d"}, {2051, "Ende"},
    };
    for (const auto& t : samples) EXPECT_EQ(LanguageText(t.id), t.text) << t.id;
}

// matchLength is the number of leading keyword characters that are compared, so it must not exceed
// the keyword's length. A template has to repeat that part, because a line must pass both the
// comparison and the template. Rules with templateId 0 have no template.
TEST(LanguageTexts, RulesNameTheirKeywordsAndTemplatesByNumber) {
    int n = 0;
    const StatementRule* statements = StatementRules(n);
    // With an empty table the loop below would pass without checking anything, so the test stops
    // here.
    ASSERT_GT(n, 0);
    for (int i = 0; i < n; ++i) {
        const std::string& keyword = LanguageText(statements[i].keywordId);
        EXPECT_GE(keyword.size(), static_cast<size_t>(statements[i].matchLength)) << statements[i].keywordId;
        // A template begins with the compared part of its keyword.
        if (statements[i].templateId != 0) {
            EXPECT_EQ(LanguageText(statements[i].templateId).substr(0, static_cast<size_t>(statements[i].matchLength)),
                      keyword.substr(0, static_cast<size_t>(statements[i].matchLength)));
        }
    }
    const ConditionRule* conditions = ConditionRules(n);
    ASSERT_GT(n, 0);
    for (int i = 0; i < n; ++i) {
        const std::string& keyword = LanguageText(conditions[i].keywordId);
        EXPECT_GE(keyword.size(), static_cast<size_t>(conditions[i].matchLength)) << conditions[i].keywordId;
        if (conditions[i].templateId != 0) {
            EXPECT_EQ(LanguageText(conditions[i].templateId).substr(0, static_cast<size_t>(conditions[i].matchLength)),
                      keyword.substr(0, static_cast<size_t>(conditions[i].matchLength)));
        }
    }
}

TEST(LineIndent, CountsTabsAmongTheLeadingBlanksOnly) {
    struct Case {
        const char* line;
        int indent;
    } cases[] = {
        {"PROGRAMM", 0},
        {"\t Zahl = 1", 1},
        {"\t\t\t Zahl = 1", 3},
        {"    Zahl = 1", 0},           // spaces instead of tabs
        {" \t \t Zahl", 2},            // spaces between tabs do not stop the count
        {"\t Schreibe '\t'", 1},       // a tab inside the statement does not count
        {"\t\x01\t x", 2},             // control characters below "!" belong to the lead
        {"\t\xE4\t", 1},               // a high byte ends the lead
        {"", 0},
    };
    // On a platform with signed char the byte 0xE4 is negative. The case with 0xE4 between two
    // tabs gives 1 only if bytes are compared as unsigned; otherwise the byte would count as lying
    // below "!" and the second tab would make it 2.
    for (const Case& c : cases) EXPECT_EQ(LineIndent(c.line), c.indent) << c.line;
}

// Words are counted from 1, and the result is the whole rest of the text from that word on, not
// the word alone. Runs of spaces and tabs separate words; trailing blanks do not begin another
// one.
TEST(WordFrom, FindsTheNthWordOrTheEnd) {
    EXPECT_EQ(WordFrom("Schreibe  Zahl Zeit", 2), "Zahl Zeit");
    EXPECT_EQ(WordFrom("  a\tb c", 3), "c");
    EXPECT_EQ(WordFrom("Schreibe", 2), "");
    EXPECT_EQ(WordFrom("Schreibe   ", 2), "");
}

// Matching works much like scanf: a blank in the template stands for any run of blanks in the
// text, even none, %s takes a word up to the next blank and %c a single character. The fields are
// stored in template order from index 0.
TEST(Templates, BlanksFieldsAndLiterals) {
    TemplateMatch m;
    // A word runs to the next blank, so "3=I" leaves no "=" for the template.
    EXPECT_FALSE(MatchTemplate("Ausgang %s = %c", "Ausgang 3=I", m));
    ASSERT_TRUE(MatchTemplate("Ausgang %s = %c", "Ausgang\t3\t=I", m));
    EXPECT_EQ(m.fields[1].character, 'I');
    // Text left over after the last field is ignored, so "rest" does not make the match fail.
    ASSERT_TRUE(MatchTemplate("Ausgang %s = %c", "Ausgang  3 =   T rest", m));
    EXPECT_EQ(m.fields[0].word, "3");
    EXPECT_EQ(m.fields[1].character, 'T');
    EXPECT_FALSE(MatchTemplate("Ausgang %s = %c", "Ausgang 3 = ", m));
    ASSERT_TRUE(MatchTemplate("Zahl %c %s", "Zahl+5", m));
    EXPECT_EQ(m.fields[0].character, '+');
    EXPECT_EQ(m.fields[1].word, "5");
    // A field that finds no text fails the whole match, even if the fields before it were filled.
    EXPECT_FALSE(MatchTemplate("Zahl %c %s", "Zahl =", m));
    ASSERT_TRUE(MatchTemplate("Durchl\xE4ufe %c %d", "Durchl\xE4ufe = -12x", m));
    EXPECT_EQ(m.fields[1].integer, -12);
    EXPECT_FALSE(MatchTemplate("Durchl\xE4ufe %c %d", "Durchl\xE4ufe = x", m));
}

// Reading stops at the first character that cannot continue the number: "2,5" gives 2, "1e" gives
// 1 and "0x10" gives 0. At least one digit is needed, so "." and "inf" fail. The C function strtod
// would accept "inf" and read "0x10" as 16. A number too large for a double gives HUGE_VAL and
// still matches.
TEST(Templates, RealNumbersAreDecimalAndLocaleFree) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"Warte 2.5 Sekunden", true, 2.5}, {"Warte .5", true, 0.5},    {"Warte 5.", true, 5.0},
        {"Warte -1", true, -1.0},          {"Warte +3e1", true, 30.0}, {"Warte 1e", true, 1.0},
        {"Warte 2,5", true, 2.0},          {"Warte x", false, 0},      {"Warte .", false, 0},
        {"Warte inf", false, 0},           {"Warte 0x10", true, 0.0},  {"Warte 1e999", true, HUGE_VAL},
    };
    for (const Case& c : cases) {
        TemplateMatch m;
        EXPECT_EQ(MatchTemplate("Warte %lf", c.text, m), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(m.fields[0].real, c.value) << c.text;
        }
    }
}

// Fields left at their defaults are compared as well, so a case that names only a kind also checks
// that the recogniser leaves word, op, operand and rest empty.
struct StatementCase {
    const char* text;
    StatementKind kind;
    const char* word = "";
    char op = 0;
    const char* operand = "";
    const char* rest = "";
};

// Only the leading characters of a keyword are compared: "We" and "Schre" are enough, and "Endlos"
// counts as EndeWenn. Passing that comparison does not suffice where a template follows, which is
// why "A-Au = 3" ends as Ignored. The rest after Bis and Wenn keeps its leading blank, while the
// rest after Schreibe begins at its first word.
TEST(Statements, RecognisedInOrderWithTheirFields) {
    using K = StatementKind;
    const StatementCase cases[] = {
        {"PROGRAMM", K::Ignored},
        {"ENDE.", K::Ignored},  // case-sensitive: not "End"
        {"", K::Ignored},
        {"; Kommentar", K::Comment},
        {"!Ausgang 1 = I", K::Comment},
        {"Ausgang 0 = O", K::Ausgang, "0", 'O'},
        {"Ausgang Zufallswert = T", K::Ausgang, "Zufallswert", 'T'},
        {"ausgang 1 = I", K::Ignored},  // lower-case initial
        {"Ausgang 1 =", K::Ignored},    // no state character
        {"Ausg\xE4nge = OIOIOIOI", K::Ausgaenge, "", 0, "OIOIOIOI"},
        {"Ausg\xE4nge =   Zahl", K::Ausgaenge, "", 0, "Zahl"},
        {"Ausg\xE4nge =", K::Ignored},
        {"A-Ausgang = 255", K::AAusgang, "", '=', "255"},
        {"A-Ausgang + A-Eingang x", K::AAusgang, "", '+', "A-Eingang x"},
        {"B-Ausgang - 2", K::BAusgang, "", '-', "2"},
        {"A-Au = 3", K::Ignored},  // keyword matches, template fails: nothing else matches
        {"Zahl * 2", K::Zahl, "", '*', "2"},
        {"Zahl#IO", K::Zahl, "", '#', "IO"},
        {"Warte 2.5 Sekunden", K::Warte},
        {"Warte Sekunden", K::Ignored},
        {"Uhr Start", K::UhrStart},
        {"Uhr Stop", K::UhrStop},
        {"Uhr Sta", K::Ignored},
        {"Neues Blatt", K::NeuesBlatt},
        {"Schreibe Zahl", K::Schreibe, "", 0, "", "Zahl"},
        {"sCHREIBE  'a' Zeit,D", K::Schreibe, "", 0, "", "'a' Zeit,D"},
        {"Schre", K::Schreibe},
        {"Wiederhole ", K::Wiederhole},
        {"Bis Durchl\xE4ufe = 10", K::Bis, "", 0, "", " Durchl\xE4ufe = 10"},
        {"Wenn Eingang 2 = I Dann", K::Wenn, "", 0, "", " Eingang 2 = I Dann"},
        {"We", K::Wenn},
        {"Sonst", K::Sonst},
        {"EndeWenn", K::EndeWenn},
        {"Ende", K::EndeWenn},
        {"Endlos", K::EndeWenn},
    };
    for (const StatementCase& c : cases) {
        SCOPED_TRACE(c.text);
        // A new Statement for each case keeps fields of the previous line out of the comparison.
        Statement s;
        RecogniseStatement(c.text, s);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.word, c.word);
        EXPECT_EQ(s.op, c.op);
        EXPECT_EQ(s.operand, c.operand);
        EXPECT_EQ(s.rest, c.rest);
    }
    Statement s;
    RecogniseStatement("Warte 2.5 Sekunden", s);
    EXPECT_EQ(s.seconds, 2.5);
}

// Leading blanks are skipped. The operand runs to the end of the line and may still contain Dann,
// as in "B-Eingang Dann"; OperandName can take it like that because it looks only at the text
// before the first blank. Eingang fills bit and state and leaves op at 0.
TEST(Conditions, RecognisedInOrderWithTheirFields) {
    using K = ConditionKind;
    struct Case {
        const char* text;
        K kind;
        char op = 0;
        const char* operand = "";
    } cases[] = {
        {" Tastendruck", K::Tastendruck},
        {"Tas", K::Tastendruck},
        {"\t Eingang 5 = O Dann", K::Eingang},
        {"Eingang 5 O", K::None},
        {"Zahl > B-Eingang", K::Zahl, '>', "B-Eingang"},
        {"A-Eingang > B-Eingang Dann", K::AEingang, '>', "B-Eingang Dann"},
        {"B-Eingang = 3", K::BEingang, '=', "3"},
        {"Eing\xE4nge = OXOIOXOI", K::Eingaenge, '=', "OXOIOXOI"},
        {"Zeit < 2.5 Sekunden", K::Zeit, '<'},
        {"Durchl\xE4ufe = 10", K::Durchlaeufe, '='},
        {"tastendruck", K::None},
        {"", K::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Condition cond;
        RecogniseCondition(c.text, cond);
        EXPECT_EQ(cond.kind, c.kind);
        EXPECT_EQ(cond.op, c.op);
        EXPECT_EQ(cond.operand, c.operand);
    }
    Condition cond;
    RecogniseCondition("Eingang 5 = O", cond);
    // The bit is kept as the digit character, so this is '5' and not the number 5.
    EXPECT_EQ(cond.bit, '5');
    EXPECT_EQ(cond.state, 'O');
    RecogniseCondition("Zeit = 2.5 Sekunden", cond);
    EXPECT_EQ(cond.seconds, 2.5);
    RecogniseCondition("Durchl\xE4ufe = 10", cond);
    EXPECT_EQ(cond.count, 10);
}

TEST(Operands, PatternsAndValueNames) {
    struct Case {
        int base;
        const char* text;
        int result;
    } cases[] = {
        {0xFC, "IO", 0xFE},         // changes only bits 0 and 1
        {0x00, "OXOIOXOI", 0x11},
        {0xFF, "OXOIOXOI", 0x55},
        {0x0F, "TTTT", 0x00},
        {0xAA, "XXXX", 0xAA},
        {0x00, "IOOOOOOOO", 0x00},  // the ninth character from the right acts above bit 7
        {0x00, "I OOOO", 0x01},     // only up to the first space
        {0x12, "", 0x12},
        {0x00, "io", -1},           // pattern letters are upper case
        {0x00, "10", -1},
        {0x00, "IO\tX", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ApplyPattern(c.base, c.text), c.result) << c.text;

    EXPECT_EQ(OperandName("zahl"), ValueName::Zahl);
    EXPECT_EQ(OperandName("a-eingang x"), ValueName::AEingang);
    EXPECT_EQ(OperandName("B-EINGANG"), ValueName::BEingang);
    EXPECT_EQ(OperandName("ZUFALLSWERT"), ValueName::Zufallswert);
    EXPECT_EQ(OperandName("eing\xE4nge"), ValueName::Eingaenge);
    EXPECT_EQ(OperandName("EING\xC4NGE"), ValueName::None);  // only a-z fold
    // The name of a value must be complete, unlike a keyword, of which the compared part is
    // enough.
    EXPECT_EQ(OperandName("Zah"), ValueName::None);
}

}  // namespace
