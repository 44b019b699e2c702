// Listings run through the real interpreter: commands, blocks, waits, clock, random values.

#include "tests/lang/run_harness.h"

#include "lang/language.h"

namespace {

using InterpreterTest = RunTest;

// Run puts the body between PROGRAMM and ENDE., so line numbers in these tests count PROGRAMM as 0
// and the first body line as 1.
TEST_F(InterpreterTest, LoopWithTenPassesRunsItsBodyTenTimes) {
    const int end = Run({"\t Wiederhole ", "\t\t Zahl + 1", "\t Bis Durchl\xE4ufe = 10"});
    // A run that reaches its end returns the index behind the last line; the five lines here are 0
    // to 4.
    EXPECT_EQ(end, 5);
    EXPECT_EQ(g_number, 10);
    EXPECT_EQ(g_run.loopDepth, 0);
    // Line 2 (the body) is shown first with depth 1 and pass 1.
    ASSERT_GE(dialog.passTexts.size(), 3u);
    EXPECT_EQ(dialog.depthTexts[2], 1);
    EXPECT_EQ(dialog.passTexts[2], 1);
    // PROGRAMM, Wiederhole, 10 x (body + Bis), ENDE.
    EXPECT_EQ(steps, 1 + 1 + 20 + 1);
}

// The condition Durchläufe = 2 holds from the second pass on, not in the second alone. With plain
// equality A-Ausgang would end at 1 instead of 3. The loop ends after four passes, when Zahl
// reaches 4.
TEST_F(InterpreterTest, PassCountIsALowerBound) {
    Run({"\t Wiederhole ", "\t\t Zahl + 1", "\t\t Wenn Durchl\xE4ufe = 2 Dann", "\t\t\t A-Ausgang + 1", "\t\t Sonst",
         "\t\t EndeWenn", "\t Bis Zahl = 4"});
    EXPECT_EQ(g_link.analogOutA, 3);  // passes 2, 3 and 4
    EXPECT_EQ(g_run.ifDepth, 0);
}

// The inner count has to begin anew each time the outer loop enters it: 4 times 3 passes give 12.
// A count that ran on would leave the inner loop after one pass from the second round on and give
// 3 + 1 + 1 + 1 = 6.
TEST_F(InterpreterTest, NestedLoopsCountTheirOwnPasses) {
    Run({"\t Wiederhole ", "\t\t Wiederhole ", "\t\t\t Zahl + 1", "\t\t Bis Durchl\xE4ufe = 3", "\t\t A-Ausgang + 1",
         "\t Bis Durchl\xE4ufe = 4"});
    EXPECT_EQ(g_number, 12);
    EXPECT_EQ(g_link.analogOutA, 4);
}

// Zahl is 0 when a case starts, so "Zahl = 0" takes the then-part and the other comparisons fail.
// In the second case B-Ausgang + 2 ends at 2; had the else-part run as well, it would be 3.
TEST_F(InterpreterTest, ConditionalBlocks) {
    struct Case {
        const char* name;
        std::vector<std::string> body;
        int a, b;
    } cases[] = {
        {"false Wenn without Sonst continues after EndeWenn",
         {"\t Wenn Zahl = 1 Dann", "\t\t A-Ausgang = 7", "\t EndeWenn", "\t B-Ausgang = 9"}, 0, 9},
        {"true then-part ends at Sonst and skips the else-part",
         {"\t Wenn Zahl = 0 Dann", "\t\t A-Ausgang = 1", "\t Sonst", "\t\t B-Ausgang = 1", "\t EndeWenn",
          "\t B-Ausgang + 2"},
         1, 2},
        {"false Wenn runs the else-part",
         {"\t Wenn Zahl = 5 Dann", "\t\t A-Ausgang = 1", "\t Sonst", "\t\t B-Ausgang = 1", "\t EndeWenn"}, 0, 1},
        {"inner blocks at deeper indentation are passed over",
         {"\t Wenn Zahl = 5 Dann", "\t\t Wenn Zahl = 0 Dann", "\t\t\t A-Ausgang = 1", "\t\t Sonst", "\t\t EndeWenn",
          "\t Sonst", "\t\t B-Ausgang = 3", "\t EndeWenn"},
         0, 3},
    };
    for (const Case& c : cases) {
        // gtest calls SetUp once per test, so each case calls it again to start from fresh values.
        SetUp();
        SCOPED_TRACE(c.name);
        Run(c.body);
        EXPECT_EQ(g_link.analogOutA, c.a);
        EXPECT_EQ(g_link.analogOutB, c.b);
        EXPECT_EQ(g_run.ifDepth, 0);
        EXPECT_TRUE(sink.messages.empty());
    }
}

// The last body line sets B-Ausgang and serves as a probe: it stays 0 if the error ended the run
// and becomes 1 if the run went on.
TEST_F(InterpreterTest, BlockErrorsAreReported) {
    struct Case {
        const char* name;
        std::vector<std::string> body;
        const char* message;
        bool endsRun;
    } cases[] = {
        {"false Wenn whose Sonst and EndeWenn carry other tabs",
         {"\t Wenn Zahl = 1 Dann", "\t\t A-Ausgang = 1", "\t\t Sonst", "\t\t EndeWenn", "\t B-Ausgang = 1"},
         "Wenn-Dann-Sonst-Fehler...", true},
        {"then-part reaches a Sonst without Ende at the Wenn's indentation",
         {"\t Wenn Zahl = 0 Dann", "\t Sonst", "\t\t EndeWenn", "\t B-Ausgang = 1"}, "Sonst-Fehler...", true},
        {"EndeWenn without Wenn goes on", {"\t EndeWenn", "\t B-Ausgang = 1"}, "Wenn-Dann-Sonst-Fehler...", false},
        {"Sonst without Wenn", {"\t Sonst", "\t B-Ausgang = 1"}, "Sonst-Fehler...", true},
        {"Bis without Wiederhole", {"\t Bis Tastendruck", "\t B-Ausgang = 1"},
         "Wiederhole-Bis-Fehler: Bis ohne offene Wiederhole-Schleife. Der Programmlauf wird beendet.", true},
    };
    for (const Case& c : cases) {
        SetUp();
        sink.messages.clear();
        SCOPED_TRACE(c.name);
        const int end = Run(c.body);
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_EQ(sink.messages[0], c.message);
        // An error ends the run at the index behind the last line, as a normal end does, and not
        // with the -1 of an abort. The first case has 5 body lines and so gives 7.
        EXPECT_EQ(end, static_cast<int>(c.body.size()) + 2);
        EXPECT_EQ(g_link.analogOutB, c.endsRun ? 0 : 1);
        EXPECT_GE(g_run.ifDepth, 0);
        EXPECT_GE(g_run.loopDepth, 0);
    }
}

TEST_F(InterpreterTest, NestingBeyondTheStacksIsRefused) {
    for (const char* opener : {"Wiederhole ", "Wenn Zahl = 0 Dann"}) {
        SetUp();
        sink.messages.clear();
        std::vector<std::string> body;
        // Each opener sits one tab deeper and nothing closes it, so the 101st meets a full stack.
        // Zahl is 0, so each Wenn takes its then-part and stays open.
        for (int i = 0; i < 101; ++i) body.push_back(std::string(static_cast<std::size_t>(i) + 1, '\t') + " " + opener);
        body.push_back("\t B-Ausgang = 1");
        const int end = Run(body);
        EXPECT_EQ(end, static_cast<int>(body.size()) + 2) << opener;
        ASSERT_EQ(sink.messages.size(), 1u) << opener;
        EXPECT_NE(sink.messages[0].find("100"), std::string::npos);
        EXPECT_EQ(g_link.analogOutB, 0);
        EXPECT_LE(g_run.loopDepth, kRunStackSize);
        EXPECT_LE(g_run.ifDepth, kRunStackSize);
    }
    // 100 open loops are allowed.
    SetUp();
    sink.messages.clear();
    std::vector<std::string> body;
    // All openers carry a single tab: loops pair up through the stack, the innermost first, and
    // not by indentation. Zahl + 1 runs once, because Zahl is then 1 and each of the 100 Bis lines
    // holds at once.
    for (int i = 0; i < 100; ++i) body.push_back("\t Wiederhole ");
    body.push_back("\t Zahl + 1");
    for (int i = 0; i < 100; ++i) body.push_back("\t Bis Zahl > 0");
    Run(body);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(g_number, 1);
}

// Results wrap into one byte: 200 * 2 = 400 gives 400 - 256 = 144, and 0 - 1 gives 255. Division
// by zero, an unknown operator or an unusable operand leaves Zahl as it was. An operand may be a
// pattern laid over the old value, the name of a value in either case, or leading decimal digits,
// such as the 12 of "12abc".
TEST_F(InterpreterTest, ZahlArithmeticIsModulo256) {
    struct Case {
        int start;
        const char* command;
        int result;
    } cases[] = {
        {0, "Zahl - 1", 255},    {200, "Zahl * 2", 144},   {200, "Zahl / 3", 66},  {250, "Zahl + 10", 4},
        {0, "Zahl = 300", 44},   {77, "Zahl / 0", 77},     {77, "Zahl = -5", 77},  {0xFC, "Zahl = IO", 0xFE},
        {3, "Zahl = 10", 10},    {3, "Zahl = io", 3},      {3, "Zahl = zahl", 3},  {3, "Zahl + ZAHL", 6},
        {3, "Zahl % 5", 3},      {9, "Zahl = XXXX", 9},    {0, "Zahl = 12abc", 12}, {0, "Zahl = A-Eingang", 100},
        {0, "Zahl + b-eingang", 50}, {0, "Zahl = Eing\xE4nge", 0x5A},
    };
    for (const Case& c : cases) {
        SetUp();
        g_link.simulatedInputs = 0x5A;
        // A run does not reset Zahl, so the start value can be set before Run.
        g_number = static_cast<std::uint8_t>(c.start);
        Run({std::string("\t ") + c.command});
        EXPECT_EQ(g_number, c.result) << c.command;
    }
}

// OIOIOIOI is 01010101 = 0x55, its rightmost letter standing for bit 0. Bit 0 is then already set,
// bit 7 already clear, and an output 9 does not exist, so the three single-output lines leave
// 0x55.
TEST_F(InterpreterTest, AnalogAndDigitalOutputs) {
    Run({"\t A-Ausgang = 255", "\t A-Ausgang + 2", "\t B-Ausgang = 7", "\t B-Ausgang * B-Eingang",
         "\t Ausg\xE4nge = OIOIOIOI", "\t Ausgang 0 = I", "\t Ausgang 7 = O", "\t Ausgang 9 = I"});
    EXPECT_EQ(g_link.analogOutA, 1);
    EXPECT_EQ(g_link.analogOutB, (7 * 50) % 256);
    EXPECT_EQ(g_link.outputState, 0x55);

    SetUp();
    g_link.outputState = 0x0A;
    Run({"\t Ausgang 2 = T"});
    EXPECT_EQ(g_link.outputState, 0x0E);
    Run({"\t Ausgang 2 = T"});
    EXPECT_EQ(g_link.outputState, 0x0A);  // "T" twice restores the output
    // There is no SetUp in between, so the pattern works on 0x0A: flipping bits 3 and 0 turns 1010
    // into 0011 = 3, and the three lines after it leave that value.
    Run({"\t Ausg\xE4nge = TXXT", "\t Ausg\xE4nge = -1", "\t Ausg\xE4nge = 3Z", "\t ausgang 0 = I"});
    EXPECT_EQ(g_link.outputState, 3);
}

TEST_F(InterpreterTest, WaitCountsDownInQuarterSeconds) {
    Run({"\t Warte 1 Sekunden"});
    const std::vector<std::string> countdown(dialog.lineTexts.begin() + 2, dialog.lineTexts.end() - 1);
    EXPECT_EQ(countdown, (std::vector<std::string>{"Warte noch  1.00 Sekunden", "Warte noch  0.75 Sekunden",
                                                    "Warte noch  0.50 Sekunden", "Warte noch  0.25 Sekunden"}));
    EXPECT_EQ(NowMs(), 1000u);
    EXPECT_EQ(dialog.lineTexts[1], "    1  Warte 1 Sekunden");

    SetUp();
    dialog.lineTexts.clear();
    Run({"\t Warte 0.2 Sekunden", "\t Warte -3", "\t Warte 100"});
    EXPECT_EQ(NowMs(), 200u + 0u + 65535u);  // negative waits nothing, above 65.535 s is limited
    for (const std::string& t : dialog.lineTexts)
        EXPECT_NE(t, "Warte noch  0.00 Sekunden");
}

TEST_F(InterpreterTest, EscapeDuringAWaitEndsItAndTheRun) {
    // 0x8000 is the bit by which GetAsyncKeyState reports a key as down. Escape counts as held
    // from 300 ms on, so the wait has to look at it while it runs.
    Hooks().asyncKeyState = [](int vk) -> short {
        return vk == VK_ESCAPE && NowMs() >= 300 ? static_cast<short>(0x8000) : 0;
    };
    const int end = Run({"\t Warte 5", "\t Zahl = 1"});
    EXPECT_EQ(end, -1);
    EXPECT_EQ(NowMs(), 300u);
    EXPECT_EQ(g_number, 0);
    EXPECT_EQ(g_run.currentLine, 1);  // the aborted step keeps the line
}

// On the real clock a wait must not spin a core: it still polls Escape in every round, but a
// round lasts about a millisecond, so a 100 ms wait polls a few hundred times, not millions.
TEST_F(InterpreterTest, WaitOnTheRealClockPollsAtAMillisecondPace) {
    UseRealClock();
    // A static can be used in a lambda without captures. It outlives the test, so the assignment
    // below resets it in case the test is repeated in one process.
    static int polls = 0;
    polls = 0;
    Hooks().asyncKeyState = [](int) -> short {
        ++polls;
        return 0;
    };
    const DWORD start = NowMs();
    Run({"\t Warte 0.1"});
    EXPECT_GE(static_cast<DWORD>(NowMs() - start), 100u);
    EXPECT_LT(polls, 1000);
}

TEST_F(InterpreterTest, StopButtonAbortsAtTheNextStep) {
    dialog.stopHeld = true;
    EXPECT_EQ(Run({"\t Zahl = 1"}), -1);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(g_run.currentLine, 0);
}

// Uhr Stop freezes the time, so the 2 seconds waited after it are missing from the first output.
// The next Uhr Start begins at zero instead of going on from 1.0.
TEST_F(InterpreterTest, ProgramClock) {
    Run({"\t Uhr Start", "\t Warte 1", "\t Uhr Stop", "\t Warte 2", "\t Schreibe Zeit", "\t Uhr Start",
         "\t Schreibe Zeit", "\t Warte 0.5", "\t Schreibe Zeit"});
    EXPECT_EQ(dialog.results, (std::vector<std::string>{"  1.0", "  0.0", "  0.5"}));
}

TEST_F(InterpreterTest, RandomValuesRepeatAfterARestart) {
    const std::vector<std::string> body{"\t Schreibe Zufallswert Zufallswert", "\t Ausgang Zufallswert = I"};
    Run(body);
    const auto first = dialog.results;
    const auto firstOutputs = g_link.outputState;
    dialog.results.clear();
    Run(body);
    EXPECT_NE(dialog.results, first);  // the generator is not reseeded by a run
    SetUp();
    dialog.results.clear();
    Run(body);
    EXPECT_EQ(dialog.results, first);
    EXPECT_EQ(g_link.outputState, firstOutputs);
    ResetProgramState();
    // The generator starts from 1, and 22695478 divided by 65536 is 346 with a remainder.
    EXPECT_EQ(RandomValue(), 346);  // (22695477 + 1) >> 16
}

TEST_F(InterpreterTest, KeyPressesAreTakenOnceAndEarlierOnesDiscarded) {
    dialog.keys['A'] = 1;  // before the run: discarded by BeginRun
    std::vector<std::string> body{"\t Wiederhole ", "\t\t Zahl + 1", "\t Bis Tastendruck"};
    EXPECT_LT(Run(body, 50), 4);  // still looping when stopped
    dialog.keys[VK_SHIFT] = 0x80;  // Shift and the lock keys do not count
    dialog.keys[VK_CAPITAL] = 1;
    VectorListing l({"PROGRAMM", "\t Wiederhole ", "\t\t Zahl + 1", "\t Bis Tastendruck", "ENDE."});
    BeginRun(&dialog, &l, &sink);
    int line = 0;
    for (int i = 0; i < 10; ++i) line = RunStep(line);
    EXPECT_GE(line, 2);
    EXPECT_LE(line, 3);
    dialog.keys['X'] = 1;
    while (line < g_run.lineCount) line = RunStep(line);
    EXPECT_EQ(dialog.keys['X'], 0);
    EXPECT_EQ(dialog.keys[VK_SHIFT], 0x80);
    // BeginRun was called directly with a local listing, so the run is closed before that listing
    // goes out of scope.
    EndRun();
}

TEST_F(InterpreterTest, CommentsAndUnknownLinesTakeAStepEach) {
    Run({"\t ; Zahl = 1", "\t! Zahl = 2", "\t Unbekannt", "", "\t Zahl = 3"});
    EXPECT_EQ(g_number, 3);
    EXPECT_EQ(steps, 7);
}

}  // namespace
