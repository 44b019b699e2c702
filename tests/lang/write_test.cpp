// Conditions and the Write output, evaluated by the real interpreter on the simulation.

#include "tests/lang/run_harness.h"

namespace {

using WriteTest = RunTest;

TEST_F(WriteTest, WriteTextsGiveTheirOutput) {
    struct Case {
        const char* text;
        WriteFormat format;
        const char* output;
    } cases[] = {
        {"Zahl", {0, 1, 0}, "  7"},
        {"Zahl", {1, 1, 0}, "OOOOOIII"},
        {"Zahl,D", {1, 1, 1}, "  7"},
        {"Zahl ,B", {0, 0, 0}, "OOOOOIII"},
        {"\"Zahl = \"Zahl", {0, 1, 0}, "Zahl =   7"},
        {"'x\"Zahl", {0, 1, 0}, "x  7"},            // either quote closes
        {"\"\"Zahl", {0, 1, 0}, "  7"},             // an empty quoted text
        {"Zahl 'offen", {0, 1, 0}, "  7"},          // an unclosed one gives nothing
        {"Zahl Wort Zahl", {0, 1, 0}, "  7"},       // the walk ends at a non-token
        {"zAHLzahl", {0, 1, 0}, "  7  7"},          // any letter case, no blank needed
        {"Eing\xE4nge", {0, 1, 0}, "OIOIIOIO"},
        {"Eing\xE4nge", {0, 0, 0}, " 90"},
        {"Eingang 1 Eingang 0 eingang 7", {0, 0, 0}, "IOO"},
        {"A-Eingang B-Eingang", {0, 0, 0}, "100 50"},
        {"A-Eingang", {0, 0, 1}, "OIIOOIOO"},
        {"Zeit", {0, 0, 0}, "  0.0"},               // before any Uhr Start
        {"'a' , 'b'", {0, 0, 0}, "a"},
        {"", {0, 0, 0}, ""},
    };
    for (const Case& c : cases) {
        SetUp();
        g_number = 7;
        g_link.simulatedInputs = 0x5A;
        g_writeFormat = c.format;
        EXPECT_EQ(BuildWriteOutput(c.text), c.output) << c.text;
    }
}

TEST_F(WriteTest, OutputIsLimitedTo255Characters) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += "Zahl";  // 60 bit strings: 480 characters
    g_number = 1;
    const std::string out = BuildWriteOutput(text);
    EXPECT_EQ(out.size(), kMaxOutputText);
    EXPECT_EQ(out.substr(0, 8), "OOOOOOOI");
}

TEST_F(WriteTest, FailedReadsArePrinted) {
    // A serial connection whose port is not open answers nothing; its time-outs run on the
    // real clock.
    UseRealClock();
    g_link.simulation = 0;
    g_link.kind = 3;
    g_writeFormat = {0, 0, 0};
    EXPECT_EQ(BuildWriteOutput("Eing\xE4nge"), " -1");
    g_writeFormat = {0, 1, 0};
    EXPECT_EQ(BuildWriteOutput("Eing\xE4nge Eingang 4"), "IIIIIIIII");
    EXPECT_EQ(EvaluateCondition("Eingang 4 = I"), 1);
    EXPECT_EQ(EvaluateCondition("Eingang 4 = O"), 0);
    EXPECT_EQ(EvaluateCondition("Eing\xE4nge = 3"), 0);
}

TEST_F(WriteTest, ResultLinesWrapToTheListWidthWithoutLoss) {
    dialog.width = 60;  // fewer than 10 characters of 6 pixels fit
    Run({"\t Schreibe 'abcdefghijklmnopqrstuvwxyz'", "\t Schreibe 'kurz'"});
    EXPECT_EQ(dialog.results, (std::vector<std::string>{"abcdefghi", "jklmnopqr", "stuvwxyz", "kurz"}));
    dialog.width = 3;  // narrower than one character: one character each
    dialog.results.clear();
    Run({"\t Schreibe 'abc'"});
    EXPECT_EQ(dialog.results, (std::vector<std::string>{"a", "b", "c"}));
    Run({"\t Neues Blatt"});
    EXPECT_TRUE(dialog.results.empty());

    // In a proportional font a piece stays narrower than the list; the rest may fill it.
    dialog.width = 20;
    dialog.charWidth = 2;
    dialog.charWidths = {{'W', 9}};
    Run({"\t Schreibe 'iiWWiiii'", "\t Schreibe 'WWii'", "\t Schreibe 'WWi'"});
    EXPECT_EQ(dialog.results, (std::vector<std::string>{"iiW", "Wiiii", "WW", "ii", "WWi"}));
}

TEST_F(WriteTest, WithoutAResultListNothingIsShownButValuesAreDrawn) {
    dialog.hasResultList = false;
    Run({"\t Schreibe Zufallswert", "\t Neues Blatt"});
    EXPECT_TRUE(dialog.results.empty());
    EXPECT_NE(g_randomState, 1u);
}

TEST_F(WriteTest, Conditions) {
    struct Case {
        const char* text;
        int number;
        int result;
    } cases[] = {
        {"Zahl = 127", 127, 1},
        {"Zahl > 126", 127, 1},
        {"Zahl < 127", 127, 0},
        {"Zahl # 127", 127, 0},
        {"Zahl = XXXXXXXX", 42, 1},  // the pattern reproduces the number
        {"Zahl = XX", 42, 1},
        {"Zahl = -1", 0, 0},
        {"Zahl < zahl", 5, 0},
        {"Zahl > B-Eingang", 51, 1},
        {"A-Eingang > B-Eingang", 0, 1},
        {"A-Eingang = 100", 0, 1},
        {"B-Eingang = OOIIOOIO", 0, 1},
        {"Eing\xE4nge = OXOIOXOI", 0, 0},
        {"Eing\xE4nge = 90", 0, 1},
        {"Eing\xE4nge > Zahl", 89, 1},
        {"Eingang 1 = I", 0, 1},
        {"Eingang 0 = I", 0, 0},
        {"Eingang 0 = O", 0, 1},
        {"Eingang 0 = x", 0, 1},  // any state but "I" tests for a clear bit
        {"Eingang 9 = I", 0, 0},
        {"Durchl\xE4ufe = 0", 0, 1},
        {"Durchl\xE4ufe > 0", 0, 0},
        {"Unsinn", 0, 0},
    };
    g_link.simulatedInputs = 0x5A;  // OIOIIOIO
    for (const Case& c : cases) {
        g_number = static_cast<std::uint8_t>(c.number);
        EXPECT_EQ(EvaluateCondition(c.text), c.result) << c.text;
    }
    g_link.simulatedInputs = 0x12;  // OOOIOOIO: inputs 4 and 1 set, 7, 5, 3 and 0 clear
    EXPECT_EQ(EvaluateCondition("Eing\xE4nge = OXOIOXIO"), 1);
    g_link.simulatedInputs = 0x12 | 0x40 | 0x04;  // the X bits do not matter
    EXPECT_EQ(EvaluateCondition("Eing\xE4nge = OXOIOXIO"), 1);
}

TEST_F(WriteTest, ZeitComparesTheClockExactly) {
    UpdateClock(ClockMode::Start);
    AdvanceVirtualClock(2500);
    EXPECT_EQ(EvaluateCondition("Zeit = 2.5 Sekunden"), 1);
    EXPECT_EQ(EvaluateCondition("Zeit = 2.4"), 0);
    EXPECT_EQ(EvaluateCondition("Zeit < 2.5"), 0);
    EXPECT_EQ(EvaluateCondition("Zeit > 2.5"), 0);
    EXPECT_EQ(EvaluateCondition("Zeit > 2.499"), 1);
    AdvanceVirtualClock(100);
    EXPECT_EQ(EvaluateCondition("Zeit = 2.6"), 1);
}

TEST_F(WriteTest, BitStringsAndFixedFormats) {
    EXPECT_EQ(BitString(5), "OOOOOIOI");
    EXPECT_EQ(BitString(-1), "IIIIIIII");
    EXPECT_EQ(BitString(0x1FF), "IIIIIIII");
    EXPECT_EQ(FormatFixed(0.0, 5, 1), "  0.0");
    EXPECT_EQ(FormatFixed(123456.75, 5, 1), "123456.8");
    EXPECT_EQ(FormatFixed(0.25, 5, 2), " 0.25");
}

}  // namespace
