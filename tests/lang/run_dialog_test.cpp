// The run dialogs through RUN_PROC on the virtual clock: the display of a run, the command
// time between steps, the editor's selection and buttons, the abort by Escape or by the left
// button held on the stop button during a wait, the result list and closing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/device_link.h"
#include "lang/interpreter.h"
#include "lang/run_dialog.h"
#include "platform/platform.h"
#include "platform/test_support.h"
#include "tests/app/dialog_runner.h"
#include "tests/support/window_test_support.h"

namespace {

// The editor as the run dialog sees it: a listing, the selections it was told, its buttons.
struct FakeEditor final : RunEditorLink {
    VectorListing listing;
    // Each call is kept in order, so a test can compare the whole path of a run, jumps back and
    // the final selection included.
    std::vector<int> selections;
    RunControls controls = RunControls::Shown;
    int hides = 0;
    // Tests that need another command time set it before Open, since field 109 already shows it
    // when the dialog appears.
    unsigned delayMs = 500;

    const ListingReader& Listing() override { return listing; }
    void SelectOnly(int line) override { selections.push_back(line); }
    void ShowRunControls(RunControls state) override {
        controls = state;
        if (state == RunControls::Hidden) ++hides;
    }
    unsigned CommandTimeMs() override { return delayMs; }
};

class RunDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitTestPlatform("run_dialog_test"); }
    void SetUp() override {
        // Waits and ticks run on this clock, so a program that waits for seconds costs no real
        // time and its steps fall on exact milliseconds.
        UseVirtualClock(10000);
        RecordMessageBoxes(boxes_);
        g_link = DeviceLink{};
        g_link.kind = kKindSimulation;
        g_link.simulation = 1;
        ResetProgramState();
    }
    void TearDown() override {
        SetPhysicalKey(VK_ESCAPE, false);
        SetPhysicalButton(VK_LBUTTON, false);
        // Some tests destroy the dialog themselves and leave dlg_ set, hence the IsWindow check.
        // The window goes before the clock is switched back, so no tick of it is left to run on
        // real time.
        if (dlg_ != nullptr && IsWindow(dlg_)) DestroyWindow(dlg_);
        ProcessPendingMessages();
        UseRealClock();
    }

    // Opens the dialog for the program (its lines between PROGRAMM and ENDE.) as the editor
    // would choose it, modeless so that the test can look at it between ticks.
    HWND Open(std::vector<std::string> body) {
        editor_.listing.lines = {"PROGRAMM"};
        for (auto& l : body) editor_.listing.lines.push_back(l);
        editor_.listing.lines.push_back("ENDE.");
        dlg_ = OpenShownDialog(RunTemplate(editor_.listing), RUN_PROC, RunDialogParam(&editor_));
        EXPECT_NE(dlg_, nullptr);
        return dlg_;
    }
    std::string Item(int id) { return GetDlgItemString(dlg_, id); }
    bool Visible(int id) { return IsWindowVisible(GetDlgItem(dlg_, id)) != FALSE; }
    // Only a run that reached its end, or stopped on an error message, swaps the stop button for
    // OK. An aborted run keeps the stop button, so this stays false for it.
    bool Ended() { return Visible(IDOK) && !Visible(IDCANCEL); }
    std::vector<std::string> Results() {
        std::vector<std::string> out;
        const int n = static_cast<int>(SendDlgItemMessage(dlg_, 102, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            // LB_GETTEXT is given no buffer size; the entries here have at most 120 characters.
            char buf[300] = {};
            SendDlgItemMessage(dlg_, 102, LB_GETTEXT, static_cast<WPARAM>(i), PtrLParam(buf));
            out.emplace_back(buf);
        }
        return out;
    }

    FakeEditor editor_;
    HWND dlg_ = nullptr;
    std::vector<std::string> boxes_;
};

// Leading tabs and spaces are skipped, then the word must match in full and in case: "schreibe"
// and "Schreib" both leave the small dialog.
TEST(RunTemplate, TheResultListComesOnlyWithASchreibeLine) {
    const struct {
        std::vector<std::string> lines;
        const char* templ;
    } cases[] = {
        {{"PROGRAMM", "ENDE."}, "RUN"},
        {{"PROGRAMM", "\t Schreibe Zahl", "ENDE."}, "DIALOG_NCRUN"},
        {{"PROGRAMM", "\t\t  \tSchreibe", "ENDE."}, "DIALOG_NCRUN"},
        {{"PROGRAMM", "\t schreibe Zahl", "ENDE."}, "RUN"},
        {{"PROGRAMM", "\t Schreib", "ENDE."}, "RUN"},
    };
    InitTestPlatform("run_dialog_test");
    for (const auto& c : cases) {
        EXPECT_STREQ(RunTemplate(VectorListing(c.lines)), c.templ) << c.lines[1];
    }
}

TEST_F(RunDialogTest, ANewProgramEndsAfterTwoTicksOfHalfASecond) {
    Open({});
    EXPECT_EQ(DialogTemplateName(dlg_), "RUN");
    EXPECT_EQ(Item(109), "0.5 s");
    EXPECT_EQ(Item(101), "    0  PROGRAMM");
    EXPECT_TRUE(Visible(IDCANCEL));
    EXPECT_FALSE(Visible(IDOK));
    EXPECT_EQ(editor_.controls, RunControls::Hidden);
    EXPECT_EQ(editor_.selections, std::vector<int>{0});
    RunMessagesFor(999);  // the first tick ran line 0
    EXPECT_FALSE(Ended());
    EXPECT_EQ(Item(101), "    0  PROGRAMM");
    RunMessagesFor(1);
    EXPECT_EQ(Item(101), "    1  ENDE.");
    EXPECT_TRUE(Ended());
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg_, IDOK));
    EXPECT_EQ(editor_.selections, (std::vector<int>{0, 1, 2, 1})) << "the last line alone at the end";
    SendMessage(dlg_, WM_COMMAND, CommandWParam(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(editor_.controls, RunControls::Shown);
    EXPECT_EQ(g_run.dialog, nullptr);
}

TEST_F(RunDialogTest, ShowsDepthPassesAndCountsTheCommandTimeFromTheEndOfAStep) {
    editor_.delayMs = 100;
    Open({"\t Wiederhole ", "\t\t Warte 1", "\t Bis Durchl\xE4ufe = 2"});
    EXPECT_EQ(Item(109), "0.1 s");
    RunMessagesFor(299);  // PROGRAMM, Wiederhole
    EXPECT_EQ(Item(101), "    1  Wiederhole ");
    EXPECT_EQ(Item(107), "0");
    // The wait takes a second of the step; the next line comes a command time after it.
    const DWORD beforeWait = NowMs();
    // This millisecond brings the third tick, at 300 ms. The wait runs inside that step and moves
    // the clock on by 1000 ms itself, so the call takes 1001 ms. The next step is due 100 ms after
    // the wait ends, not 100 ms after it began.
    RunMessagesFor(1);
    EXPECT_EQ(NowMs() - beforeWait, 1000u + 1u);
    EXPECT_EQ(Item(107), "1");
    EXPECT_EQ(Item(108), "1");
    RunMessagesFor(99);
    EXPECT_EQ(Item(101).rfind("Warte noch", 0), 0u) << "the countdown stays until the next step";
    RunMessagesFor(1);
    EXPECT_EQ(Item(101), "    3  Bis Durchl\xE4ufe = 2");
    RunMessagesFor(100);
    EXPECT_EQ(Item(108), "2");
    RunMessagesFor(3000);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(editor_.selections, (std::vector<int>{0, 1, 2, 3, 2, 3, 4, 5, 4}));
}

TEST_F(RunDialogTest, EscapeOrTheStopButtonHeldEndsAWaitAtOnce) {
    for (const char* how : {"Escape", "Maustaste"}) {
        SCOPED_TRACE(how);
        Open({"\t Warte 5 Sekunden", "\t Ausgang 0 = I"});
        RunMessagesFor(500);  // PROGRAMM
        if (std::string(how) == "Escape") {
            SetPhysicalKey(VK_ESCAPE, true);
        } else {
            RECT rc;
            GetWindowRect(GetDlgItem(dlg_, IDCANCEL), &rc);
            // GetWindowRect gives screen coordinates, which the cursor position needs. Only the
            // state of the cursor and button is set and no click is sent, so the wait has to look
            // at that state itself.
            SetPhysicalCursor(POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
            SetPhysicalButton(VK_LBUTTON, true);
        }
        const DWORD start = NowMs();
        // The tick that starts the wait comes at the end of these 500 ms. A wait served in full
        // would bring the difference to about 5500 ms.
        RunMessagesFor(500);
        EXPECT_LT(NowMs() - start, 600u) << "the wait of 5 seconds ended at once";
        SetPhysicalKey(VK_ESCAPE, false);
        SetPhysicalButton(VK_LBUTTON, false);
        // Aborted: no further step, the stop button stays, the output was never set.
        RunMessagesFor(6000);
        EXPECT_EQ(g_link.outputState & 1, 0);
        EXPECT_TRUE(Visible(IDCANCEL));
        EXPECT_FALSE(Visible(IDOK));
        EXPECT_EQ(editor_.selections, (std::vector<int>{0, 1}));
        SendMessage(dlg_, WM_COMMAND, CommandWParam(IDCANCEL, BN_CLICKED), 0);
        EXPECT_EQ(editor_.controls, RunControls::Shown);
        DestroyWindow(dlg_);
        // The list grows across both rounds, so the second comparison needs it empty.
        editor_.selections.clear();
    }
}

TEST_F(RunDialogTest, AButtonHeldElsewhereDoesNotStopTheRun) {
    Open({"\t Warte 1"});
    SetPhysicalCursor(POINT{0, 0});
    SetPhysicalButton(VK_LBUTTON, true);
    // Steps at 500 and 1000 ms, a wait until 2000 and ENDE. at 2500: the run fits into the 3000 ms
    // only if the wait is neither cut short by an abort nor repeated.
    RunMessagesFor(3000);
    EXPECT_TRUE(Ended());
}

TEST_F(RunDialogTest, SchreibeFillsAndWrapsTheResultListAndNeuesBlattEmptiesIt) {
    const std::string text(120, 'x');
    editor_.delayMs = 10;
    Open({"\t Wiederhole ", "\t\t Schreibe '" + text + "'", "\t Bis Durchl\xE4ufe = 3"});
    EXPECT_EQ(DialogTemplateName(dlg_), "DIALOG_NCRUN");
    RunMessagesFor(1000);
    ASSERT_TRUE(Ended());
    const std::vector<std::string> r = Results();
    ASSERT_GT(r.size(), 3u) << "each output split over several entries";
    std::string joined;
    for (const std::string& e : r) {
        EXPECT_LE(e.size(), text.size());
        joined += e;
    }
    // Splitting may neither lose nor add a character, so the pieces joined in order give the three
    // outputs again.
    EXPECT_EQ(joined, text + text + text);
    EXPECT_EQ(SendDlgItemMessage(dlg_, 102, LB_GETCURSEL, 0, 0), static_cast<LRESULT>(r.size() - 1))
        << "the newest entry is selected";
    // Every piece fits the list's width in its fixed font.
    RECT rc;
    GetClientRect(GetDlgItem(dlg_, 102), &rc);
    HDC dc = GetDC(GetDlgItem(dlg_, 102));
    // A fresh device context holds the system font, so the list's font must be selected before the
    // text is measured. The first entry is enough: it is the start of a text too long for one
    // line.
    SelectObject(dc, GetStockObject(ANSI_FIXED_FONT));
    SIZE s;
    GetTextExtentPoint(dc, r[0].c_str(), static_cast<int>(r[0].size()), &s);
    ReleaseDC(GetDlgItem(dlg_, 102), dc);
    EXPECT_LE(s.cx, rc.right - rc.left);
    DestroyWindow(dlg_);

    Open({"\t Schreibe 'eins'", "\t Neues Blatt", "\t Schreibe 'zwei'"});
    RunMessagesFor(1000);
    EXPECT_EQ(Results(), std::vector<std::string>{"zwei"});
}

TEST_F(RunDialogTest, TheSmallDialogShowsNothingWhenALowerCaseSchreibeRuns) {
    Open({"\t schreibe 'klein'", "\t Ausgang 1 = I"});
    EXPECT_EQ(DialogTemplateName(dlg_), "RUN");
    RunMessagesFor(3000);
    EXPECT_TRUE(Ended());
    EXPECT_TRUE(boxes_.empty());
    // Output 1 is bit 1, value 2. It shows that the run went on past the lower-case line.
    EXPECT_EQ(g_link.outputState & 2, 2);
}

TEST_F(RunDialogTest, OrdinaryKeysChangeNothingAndTastendruckSeesThem) {
    Open({"\t Wiederhole ", "\t\t Zahl + 1", "\t Bis Tastendruck"});
    RunMessagesFor(2000);
    // Space and Return go to the control with the focus, where they would normally press a button.
    // The keys arrive between two steps, and the Bis line runs only about a second later, so the
    // key press has to be remembered until then.
    for (int vk : {int{'A'}, int{VK_SPACE}, int{VK_RETURN}}) TypeKey(GetFocus(), vk, vk == 'A' ? 'a' : 0);
    ASSERT_TRUE(IsWindow(dlg_)) << "keys neither stop nor close the run";
    EXPECT_FALSE(Ended());
    RunMessagesFor(2000);
    EXPECT_TRUE(Ended()) << "the loop ended on the key press";
}

TEST_F(RunDialogTest, AnErrorMessageEndsTheRun) {
    Open({"\t Sonst", "\t B-Ausgang = 1"});
    RunMessagesFor(2000);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "Sonst-Fehler...");
    EXPECT_TRUE(Ended());
    // The output line would have been due at 1500 ms, well within the 2000 ms, so the 0 shows that
    // no step followed the message.
    EXPECT_EQ(g_link.analogOutB, 0);
}

TEST_F(RunDialogTest, StopPressedWhileAStepShowsAMessageClosesAfterTheStep) {
    Open({"\t Sonst", "\t B-Ausgang = 1"});
    bool stillRunning = false;
    Hooks().messageBox = [&](HWND, const std::string&, const std::string&, UINT) {
        // The stop arrives while the step is still waiting for the message box to return. Clearing
        // g_run.dialog here would take the run away from under that step, so closing is put off
        // until it is done.
        SendMessage(dlg_, WM_COMMAND, CommandWParam(IDCANCEL, BN_CLICKED), 0);
        stillRunning = g_run.dialog != nullptr;  // the step in progress keeps its run
        return IDOK;
    };
    RunMessagesFor(2000);
    // The hook refers to a local variable of this test and must not outlive it.
    Hooks().messageBox = nullptr;
    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(g_run.dialog, nullptr);
    EXPECT_EQ(editor_.controls, RunControls::Shown) << "the dialog closed once the step was over";
}

TEST_F(RunDialogTest, AModalRunKeepsOutputsAndNumberAndARestartBeginsAtLineZero) {
    editor_.listing.lines = {"PROGRAMM", "\t Zahl + 1", "\t Ausgang 2 = I", "ENDE."};
    editor_.delayMs = 50;
    DialogRunner runner;
    runner.Create();
    for (int round = 1; round <= 2; ++round) {
        editor_.selections.clear();
        // DialogBoxParam returns only when the dialog closes, so the checks are posted beforehand
        // and run while it is open. The WM_CLOSE at their end is what lets the call below return.
        runner.Post([this](HWND dlg, const std::string& templ) {
            EXPECT_EQ(templ, "RUN");
            RunMessagesFor(10);
            EXPECT_EQ(editor_.controls, RunControls::Hidden);
            RunMessagesFor(1000);
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, IDOK)));
            SendMessage(dlg, WM_CLOSE, 0, 0);  // the system menu's close
        });
        EXPECT_EQ(DialogBoxParam(GetInstance(), "RUN", runner.window, RUN_PROC, RunDialogParam(&editor_)), 1);
        EXPECT_EQ(editor_.controls, RunControls::Shown);
        EXPECT_EQ(editor_.selections.front(), 0);
        EXPECT_EQ(g_number, round);
        EXPECT_EQ(g_link.outputState & 4, 4);
    }
    EXPECT_EQ(editor_.hides, 2);
    runner.Destroy();
}

}  // namespace
