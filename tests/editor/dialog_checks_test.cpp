// The checks of the command and condition dialogs and the statements they build, without a
// screen: tables of entries and the statement each gives, or its refusal.

#include <gtest/gtest.h>

#include <string>

#include "editor/dialog_checks.h"
#include "lang/language.h"

namespace {

// Windows-1252 texts of the tables.
const std::string kAusgaenge = "Ausg\xE4" "nge";
const std::string kEingaenge = "Eing\xE4" "nge";
// The split literals here and the unsplit "Ausg\xE4nge" in the tables give the same bytes: a hex
// escape takes in every hex digit after it, and neither n nor u is one. A text with a letter from
// a to f after the escape would need the split.
const std::string kDurchlaeufe = "Durchl\xE4" "ufe";

// The type of a command serves directly as the number of its list text. The pointer leads into the
// string LanguageText returns, so it is good only as long as that string lives unchanged.
const char* ListText(int type) { return LanguageText(static_cast<unsigned>(type)).c_str(); }
// The texts of the condition list sit in a run of their own, so the type counts from
// kConditionListFirstText instead of from zero.
const char* ConditionListText(int type) {
    return LanguageText(kConditionListFirstText + static_cast<unsigned>(type)).c_str();
}

// Tests against this compare pointers, not characters. An expected text of "" would therefore
// still mean an accepted entry, while null means a refused one.
constexpr const char* kRefused = nullptr;

// Each entry runs through both checks, because the two dialogs share most rules but not all: "t"
// becomes "T" for a command and is refused for a condition. The checks rewrite the string they are
// given, so the test looks at the return value and at the text left behind.
TEST(DialogChecks, CommandAndConditionValues) {
    struct Case {
        const char* in;
        const char* command;    // after CheckCommandValue, kRefused when invalid
        const char* condition;  // after CheckConditionValue
    };
    // The rows hold bare pointers. Those from kEingaenge.c_str() stay good because that string is
    // a constant of the namespace and outlives the table. The numeric limit is pinned from both
    // sides: 255 passes, 256 and -5 do not.
    const Case cases[] = {
        {"oioi", "OIOI", "OIOI"},
        {"300", kRefused, kRefused},
        {"256", kRefused, kRefused},
        {"ein", kEingaenge.c_str(), kEingaenge.c_str()},
        {"EINGANG 3", kEingaenge.c_str(), kEingaenge.c_str()},  // three letters decide
        {"17", "17", "17"},
        {"17abc", "17ABC", "17ABC"},         // a number keeps what follows
        {" 17", " 17", " 17"},
        {"0", "0", "0"},
        {"255", "255", "255"},
        {"-5", kRefused, kRefused},
        {"zahl", "Zahl", "Zahl"},
        {"zuf", "Zufallswert", "Zufallswert"},
        {"a-e", "A-Eingang", "A-Eingang"},
        {"b-eingang", "B-Eingang", "B-Eingang"},
        {"ze", kRefused, kRefused},            // fewer than three letters name nothing
        {"oxoioxoi", "OXOIOXOI", "OXOIOXOI"},
        {"t", "T", kRefused},                  // "T" is no pattern letter of a condition
        {"ioioioioio", "IOIOIOIO", "IOIOIOIO"},  // eight letters at most
        {"iao", kRefused, kRefused},           // "IA" would be no pattern
        {"", kRefused, kRefused},
        {"xyz", "X", "X"},                     // the pattern letters are kept
        {"abc", kRefused, kRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // The check needs a string it can change, so the row's text is copied first.
        std::string command = c.in;
        EXPECT_EQ(CheckCommandValue(command), c.command != kRefused ? 1 : 0);
        // After a refusal only the return value counts; what the check leaves in the string is not
        // laid down here.
        if (c.command != kRefused) {
            EXPECT_EQ(command, c.command);
        }
        // A fresh copy is needed, since the command check may already have completed the first
        // one. With "zuf" the condition check would otherwise start from "Zufallswert" and the
        // abbreviation would go untested.
        std::string condition = c.in;
        EXPECT_EQ(CheckConditionValue(condition), c.condition != kRefused ? 1 : 0);
        if (c.condition != kRefused) {
            EXPECT_EQ(condition, c.condition);
        }
    }
}

// CheckWriteText only judges the text and does not complete it, unlike the value checks: "Eingang
// 8" and "Zeitx" fail as a whole, and a quoted part must be closed. A text of blanks alone passes
// while an empty one fails.
TEST(DialogChecks, WriteTexts) {
    struct Case {
        std::string text;
        int valid;
    };
    const Case cases[] = {
        {"Zeit", 1},
        {"A-Eingang Zahl", 1},
        {"Zahl Zahl Zahl Zahl Zeit", 1},
        {"\"A-Eingang = \"A-Eingang", 1},
        {"ZahlZeit", 1},          // tokens may follow one another
        {"zufallswert", 1},
        {kEingaenge, 1},
        {"Eingang 3", 1},
        {"\"\"", 1},              // an empty quoted part
        {"'Wert: \" Zahl", 1},    // either quote closes
        {"\"Hallo\"", 1},
        {"", 0},
        {"   ", 1},
        {"xyz", 0},
        {"Zeitx", 0},
        {"\"abc", 0},             // left open
        {"Hallo", 0},
        {"Eingang 8", 0},
        {"Eingang  3", 0},
        {"Zeit,B", 0},            // the suffix is no part of the text
        {"Zeit\tZahl", 0},        // only the space is a blank
    };
    // The text is streamed into the failure message because all rows share this one line.
    for (const Case& c : cases) EXPECT_EQ(CheckWriteText(c.text), c.valid) << c.text;
}

// Takes the fields as the dialog would hold them through BuildCommand and compares the finished
// statement. For example, type kCmdWarte with the value "2,5" gives "Warte 2.5 Sekunden": the
// comma is read as a decimal point and the number is written anew, which is also why "0.50" comes
// out as 0.5.
TEST(DialogChecks, CommandStatements) {
    struct Case {
        int type;
        const char* number;  // Ausgang: output number
        const char* op;      // Ausgang: state; others: operator
        std::string value;
        WriteSuffix suffix;
        std::string statement;  // empty: refused with "Falsche Eingabe"
    };
    // An empty expected statement marks a refusal, which works because no accepted row expects an
    // empty one.
    const std::string kNo;
    // The string itself has 66 characters; two quotes and two blanks in the row bring the Write
    // text to 70. With "Schreibe " in front that makes 79 and is accepted, and a third blank makes
    // 80 and is refused. The suffix is not counted: the accepted row ends in ",B" and is 81
    // characters long.
    const std::string seventy(70 - 4, 'x');  // 70 characters of Write text with the quotes
    const Case cases[] = {
        {kCmdAusgang, "0", "O", "", WriteSuffix::Standard, "Ausgang 0 = O"},
        {kCmdAusgang, "Zufallswert", "T", "", WriteSuffix::Standard, "Ausgang Zufallswert = T"},
        {kCmdAusgang, "", "I", "", WriteSuffix::Standard, kNo},  // no output chosen
        {kCmdAusgaenge, "", "", "oioi", WriteSuffix::Standard, "Ausg\xE4nge = OIOI"},
        {kCmdAusgaenge, "", "", "300", WriteSuffix::Standard, kNo},
        {kCmdAusgaenge, "", "", "ein", WriteSuffix::Standard, "Ausg\xE4nge = Eing\xE4nge"},
        {kCmdAusgaenge, "", "", "17", WriteSuffix::Standard, "Ausg\xE4nge = 17"},
        {kCmdAusgaenge, "", "", "17" + std::string(17, 'Q'), WriteSuffix::Standard, "Ausg\xE4nge = 17" + std::string(17, 'Q')},
        {kCmdAusgaenge, "", "", "17" + std::string(18, 'Q'), WriteSuffix::Standard, kNo},  // beyond 19
        {kCmdAAusgang, "", "+", "2", WriteSuffix::Standard, "A-Ausgang + 2"},
        {kCmdAAusgang, "", "=", "a-ein", WriteSuffix::Standard, "A-Ausgang = A-Eingang"},
        {kCmdAAusgang, "", "", "2", WriteSuffix::Standard, kNo},  // no operator chosen
        {kCmdBAusgang, "", "=", "IOOOOOOI", WriteSuffix::Standard, "B-Ausgang = IOOOOOOI"},
        {kCmdZahl, "", "=", "255", WriteSuffix::Standard, "Zahl = 255"},
        {kCmdZahl, "", "/", "zuf", WriteSuffix::Standard, "Zahl / Zufallswert"},
        {kCmdWarte, "", "", "2,5", WriteSuffix::Standard, "Warte 2.5 Sekunden"},
        {kCmdWarte, "", "", " 2.5", WriteSuffix::Standard, "Warte 2.5 Sekunden"},
        {kCmdWarte, "", "", "60", WriteSuffix::Standard, "Warte 60 Sekunden"},
        {kCmdWarte, "", "", "0.50", WriteSuffix::Standard, "Warte 0.5 Sekunden"},
        {kCmdWarte, "", "", "", WriteSuffix::Standard, "Warte 0 Sekunden"},
        {kCmdWarte, "", "", "-0", WriteSuffix::Standard, "Warte 0 Sekunden"},
        {kCmdWarte, "", "", "3s", WriteSuffix::Standard, "Warte 3 Sekunden"},
        {kCmdWarte, "", "", "61", WriteSuffix::Standard, kNo},
        {kCmdWarte, "", "", "-1", WriteSuffix::Standard, kNo},
        {kCmdWarte, "", "", "abc", WriteSuffix::Standard, kNo},
        {kCmdSchreibe, "", "", "Zeit", WriteSuffix::Binary, "Schreibe Zeit,B"},
        {kCmdSchreibe, "", "", "Zahl", WriteSuffix::Decimal, "Schreibe Zahl,D"},
        {kCmdSchreibe, "", "", "\"Zahl = \"Zahl", WriteSuffix::Standard, "Schreibe \"Zahl = \"Zahl"},
        {kCmdSchreibe, "", "", "Hallo", WriteSuffix::Standard, kNo},
        {kCmdSchreibe, "", "", "\"Hallo\"", WriteSuffix::Standard, "Schreibe \"Hallo\""},
        {kCmdSchreibe, "", "", "\"" + seventy + "\"  ", WriteSuffix::Binary, "Schreibe \"" + seventy + "\"  ,B"},
        {kCmdSchreibe, "", "", "\"" + seventy + "\"   ", WriteSuffix::Standard, kNo},  // 80 characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.value);
        CommandFields f;
        // The op column does double duty: for Ausgang it is the state, and for the other types the
        // operator. The field not meant stays at its default, as do number and op or state in the
        // dialogs without such a box.
        if (c.type == kCmdAusgang) {
            f.number = c.number;
            f.state = c.op;
        } else {
            f.op = c.op;
        }
        f.value = c.value;
        f.suffix = c.suffix;
        // A marker that no statement can equal, so that the comparison below also proves that a
        // refusal leaves the caller's string untouched.
        std::string statement = "unchanged";
        const int ok = BuildCommand(c.type, ListText(c.type), f, statement);
        EXPECT_EQ(ok, c.statement.empty() ? 0 : 1);
        EXPECT_EQ(statement, c.statement.empty() ? "unchanged" : c.statement);
    }
}

// The counterpart of CommandStatements for BuildCondition. Time and loop count follow different
// rules: an empty time counts as 0 seconds, whereas an empty count is refused, and the count must
// be a whole number from 1 to 1000 with nothing but blanks around it.
TEST(DialogChecks, Conditions) {
    struct Case {
        int type;
        const char* op;  // Eingang: input number
        std::string value;  // Eingang: state
        const char* condition;
    };
    const Case cases[] = {
        {kCondZahl, "=", "127", "Zahl = 127"},
        {kCondZahl, ">", "b-e", "Zahl > B-Eingang"},
        {kCondAEingang, ">", "b-e", "A-Eingang > B-Eingang"},
        {kCondBEingang, "<", "200", "B-Eingang < 200"},
        {kCondEingaenge, "=", "oxoioxoi", "Eing\xE4nge = OXOIOXOI"},
        {kCondEingaenge, "=", "zuf", "Eing\xE4nge = Zufallswert"},
        {kCondEingaenge, "=", "t", kRefused},
        {kCondEingaenge, "=", "256", kRefused},
        {kCondZahl, "", "1", kRefused},
        {kCondEingang, "5", "O", "Eingang 5 = O"},
        {kCondEingang, "2", "I", "Eingang 2 = I"},
        {kCondZeit, ">", "2,5", "Zeit > 2.5 Sekunden"},
        {kCondZeit, ">", "5.0", "Zeit > 5 Sekunden"},
        {kCondZeit, "<", "", "Zeit < 0 Sekunden"},
        {kCondZeit, ">", "70", kRefused},
        {kCondZeit, ">", "x", kRefused},
        {kCondDurchlaeufe, "", "10", "Durchl\xE4ufe = 10"},
        {kCondDurchlaeufe, "", "1000", "Durchl\xE4ufe = 1000"},
        {kCondDurchlaeufe, "", " 1 ", "Durchl\xE4ufe = 1"},
        {kCondDurchlaeufe, "", "0", kRefused},
        {kCondDurchlaeufe, "", "1001", kRefused},
        {kCondDurchlaeufe, "", "-3", kRefused},
        {kCondDurchlaeufe, "", "10x", kRefused},
        {kCondDurchlaeufe, "", "", kRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.value);
        ConditionFields f;
        // Eingang has an input number and a state in place of an operator and a value, so its two
        // columns go to other fields.
        if (c.type == kCondEingang) {
            f.number = c.op;
            f.state = c.value;
        } else {
            f.op = c.op;
            f.value = c.value;
        }
        std::string condition = "unchanged";
        EXPECT_EQ(BuildCondition(c.type, ConditionListText(c.type), f, condition), c.condition != kRefused ? 1 : 0);
        // The choice yields a plain pointer, but the left side is a std::string, so the characters
        // are compared and not the addresses.
        EXPECT_EQ(condition, c.condition != kRefused ? c.condition : "unchanged");
    }
}

// Lines from files may lack the blanks the reading relies on: the fields they lack stay.
TEST(DialogChecks, EditedCommandFields) {
    // A "?" in a row stands for a field the reading must not touch, which is different from "":
    // the line "Ausgang " with its blank sets the state to an empty text, while "Ausgang" without
    // it leaves the state alone.
    struct Case {
        int type;
        const char* line;
        const char* number;
        const char* state;
        const char* op;
        const char* value;
        WriteSuffix suffix;
    };
    // Of an output number only one character is read, so "Zufallswert" gives "Z". The seconds keep
    // the blank before them, as in " 2.5", and CommandStatements shows that BuildCommand takes
    // that form back. The last comma part of a Write line is cut off even when its letter is
    // unknown: "Zahl,x" leaves "Zahl" with the standard suffix.
    const Case cases[] = {
        {kCmdAusgang, "Ausgang Zufallswert = T", "Z", "T", "?", "?", WriteSuffix::Standard},
        {kCmdAusgang, "Ausgang", "?", "?", "?", "?", WriteSuffix::Standard},
        {kCmdAusgang, "Ausgang ", "?", "", "?", "?", WriteSuffix::Standard},
        {kCmdAusgaenge, "Ausg\xE4nge = OIOIOIOI", "?", "?", "?", "OIOIOIOI", WriteSuffix::Standard},
        {kCmdAAusgang, "A-Ausgang + 2", "?", "?", "+", "2", WriteSuffix::Standard},
        {kCmdZahl, "Zahl", "?", "?", "?", "?", WriteSuffix::Standard},
        {kCmdZahl, " 7", "?", "?", "?", "7", WriteSuffix::Standard},
        {kCmdWarte, "Warte 2.5 Sekunden", "?", "?", "?", " 2.5", WriteSuffix::Standard},
        {kCmdWarte, "Warte 2", "?", "?", "?", " 2", WriteSuffix::Standard},
        {kCmdWarte, "Warte", "?", "?", "?", "?", WriteSuffix::Standard},
        {kCmdSchreibe, "Schreibe Zeit,B", "?", "?", "?", "Zeit", WriteSuffix::Binary},
        {kCmdSchreibe, "Schreibe Zahl,D", "?", "?", "?", "Zahl", WriteSuffix::Decimal},
        {kCmdSchreibe, "Schreibe Zahl,x", "?", "?", "?", "Zahl", WriteSuffix::Standard},
        {kCmdSchreibe, "Schreibe \"a = \"Zahl", "?", "?", "?", "\"a = \"Zahl", WriteSuffix::Standard},
        {kCmdSchreibe, "Schreibe", "?", "?", "?", "", WriteSuffix::Standard},
        {kCmdSchreibe, ",B", "?", "?", "?", "", WriteSuffix::Binary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The fields start out as "?" so that a field left alone can be told from one that was
        // read as empty.
        CommandFields f{"?", "?", "?", "?", WriteSuffix::Standard};
        ReadEditedCommand(c.type, c.line, f);
        EXPECT_EQ(f.number, c.number);
        EXPECT_EQ(f.state, c.state);
        EXPECT_EQ(f.op, c.op);
        EXPECT_EQ(f.value, c.value);
        EXPECT_EQ(f.suffix, c.suffix);
    }
}

// Covers two steps of editing a condition: finding the list entry that the line belongs to, and
// filling the fields of that entry's dialog. The type is a column of its own because the reading
// is also tried on lines for which no entry is found (-1).
TEST(DialogChecks, EditedConditionFields) {
    struct Case {
        const char* line;
        int preselected;
        int type;
        const char* op;
        const char* number;
        const char* state;
        const char* value;
    };
    // Values pass through the completion on the way in, so "b-e" arrives as "B-Eingang", and one
    // that fails leaves the value alone although the operator was already set. The input number is
    // taken by position, as the character after the second blank: "Wenn Eingang 3 = I Dann" gives
    // "3", and "Wenn Unsinn Dann" gives "D".
    const Case cases[] = {
        {"Bis Zahl = 127", kCondZahl, kCondZahl, "=", "?", "?", "127"},
        {"Wenn Zahl = 127 Dann", kCondZahl, kCondZahl, "=", "?", "?", "127"},
        {"Bis A-Eingang >  b-e", kCondAEingang, kCondAEingang, ">", "?", "?", "B-Eingang"},
        {"Bis Eing\xE4nge = abc", kCondEingaenge, kCondEingaenge, "=", "?", "?", "?"},  // fails the check
        {"Wenn Eingang 3 = I Dann", kCondEingang, kCondEingang, "?", "3", "I", "?"},
        {"Bis Tastendruck", kCondKey, kCondKey, "?", "?", "?", "?"},
        {"Bis Zeit > 2.5 Sekunden", kCondZeit, kCondZeit, ">", "?", "?", "2.5"},
        {"Bis Durchl\xE4ufe = 10", kCondDurchlaeufe, kCondDurchlaeufe, "?", "?", "?", "10"},
        {"Bis  durchl\xE4ufe = 10", kCondDurchlaeufe, kCondDurchlaeufe, "?", "?", "?", "10"},
        {"Bis Zeit", -1, kCondZeit, "?", "?", "?", "?"},
        {"Bis", -1, kCondZahl, "?", "?", "?", "?"},
        {"Wenn Unsinn Dann", -1, kCondEingang, "?", "D", "?", "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(PreselectedCondition(c.line), c.preselected);
        ConditionFields f{"?", "?", "?", "?"};
        ReadEditedCondition(c.type, c.line, f);
        EXPECT_EQ(f.op, c.op);
        EXPECT_EQ(f.number, c.number);
        EXPECT_EQ(f.state, c.state);
        EXPECT_EQ(f.value, c.value);
    }
}

// The head is the fixed part of a list text before its first gap and the tail the part after the
// last. For Ausg\xE4nge and Durchl\xE4ufe the head already contains the equals sign, which is why
// their rows above need no operator.
TEST(DialogChecks, TemplatesAndSeconds) {
    EXPECT_EQ(TemplateHead(ListText(kCmdAusgang)), "Ausgang ");
    EXPECT_EQ(TemplateHead(ListText(kCmdAusgaenge)), kAusgaenge + " = ");
    EXPECT_EQ(TemplateHead(ListText(kCmdAAusgang)), "A-Ausgang ");
    EXPECT_EQ(TemplateHead(ListText(kCmdWarte)), "Warte ");
    EXPECT_EQ(TemplateTail(ListText(kCmdWarte)), " Sekunden");
    EXPECT_EQ(TemplateHead(ConditionListText(kCondDurchlaeufe)), kDurchlaeufe + " = ");
    // A text without a gap is all head and has an empty tail.
    EXPECT_EQ(TemplateHead("Uhr Start"), "Uhr Start");
    EXPECT_EQ(TemplateTail("Uhr Start"), "");
    // Six significant digits are kept and trailing zeros dropped: 12.3456789 becomes "12.3457" and
    // 5 becomes "5".
    const struct {
        double seconds;
        const char* text;
    } shown[] = {{2.5, "2.5"}, {5, "5"}, {0.5, "0.5"}, {60, "60"}, {1.0 / 3, "0.333333"}, {12.3456789, "12.3457"}};
    for (const auto& s : shown) EXPECT_EQ(FormatSeconds(s.seconds), s.text);
}

}  // namespace
