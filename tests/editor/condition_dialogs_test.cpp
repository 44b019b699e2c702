// The condition list and the condition dialogs through their real procedures, opened as the
// editor opens them for a new loop or an edited "Bis" or "Wenn" line.

#include "editor/condition_dialogs.h"

#include "tests/editor/dialog_fixture.h"

namespace {

// The list box of the condition list and the seconds or count box of the dialogs opened from it
// both have id 101. The two names show which window a call is meant for.
enum : int { kList = 101, kText = 101, kFirst = 102, kSecond = 103 };

class ConditionDialogs : public EditorDialogTest {
protected:
    // Opens the list for `line` ("" for a new loop); the actions run in the list and in the
    // dialogs opened from it, in turn.
    int Run(const std::string& line, std::vector<Action> actions, int commandType = kCmdLoop) {
        record_ = Inputs(commandType, line);
        for (Action& a : actions) Then(std::move(a));
        return RunConditionList(owner_, record_);
    }
    static int Selected(HWND list) { return static_cast<int>(SendDlgItemMessage(list, kList, LB_GETCURSEL, 0, 0)); }
    static void Pick(HWND list, int index) { SendDlgItemMessage(list, kList, LB_SETCURSEL, static_cast<WPARAM>(index), 0); }
    std::string Condition() const { return record_.conditionText; }
};

// The position of an entry is also its kind: "Zahl ..." stands at index 1 and opens template F_1.
// Reordering the list would therefore break both the preselection and the choice of dialog.
TEST_F(ConditionDialogs, ListOffersTheEightKindsAndPreselects) {
    std::vector<std::string> entries;
    std::string caption;
    int selected = -1;
    bool handle = false;
    EXPECT_EQ(Run("", {[&](HWND list) {
                  caption = GetWindowTextString(list);
                  const LRESULT n = SendDlgItemMessage(list, kList, LB_GETCOUNT, 0, 0);
                  for (LRESULT i = 0; i < n; ++i) {
                      // LB_GETTEXT takes no buffer size, so the buffer must be larger than the
                      // longest entry. That is "Zeit ... Sekunden" with 17 characters and its
                      // terminator.
                      char buf[80] = {};
                      SendDlgItemMessage(list, kList, LB_GETTEXT, static_cast<WPARAM>(i), PtrLParam(buf));
                      entries.push_back(buf);
                  }
                  selected = Selected(list);
                  // Checked while the list is open, because the handle is null again once Run has
                  // returned.
                  handle = g_editor.conditionList == list;
                  Command(list, IDCANCEL);
              }}),
              0);
    // Run passes kCmdLoop unless told otherwise, hence the caption of a loop.
    EXPECT_EQ(caption, "Wiederhole Bis ...");
    EXPECT_EQ(entries, (std::vector<std::string>{"Tastendruck", "Zahl ...", "A-Eingang ...", "B-Eingang ...",
                                                 Cp("Eingänge ..."), "Eingang ...", "Zeit ... Sekunden",
                                                 Cp("Durchläufe = ...")}));
    EXPECT_EQ(selected, 0);
    EXPECT_TRUE(handle);
    EXPECT_EQ(g_editor.conditionList, nullptr);
    EXPECT_EQ(Condition(), "");

    // An edited line preselects its kind, and a new list afterwards offers it again.
    const std::pair<std::string, int> lines[] = {
        {"Wenn Eingang 3 = I Dann", kCondEingang}, {"Bis Zahl = 127", kCondZahl},
        {"Bis Tastendruck", kCondKey},             {Cp("Bis Durchläufe = 10"), kCondDurchlaeufe},
        {"Bis Zeit > 5 Sekunden", kCondZeit},      {"Bis B-Eingang < 3", kCondBEingang},
        {Cp("Bis Eingänge = OXOIOXOI"), kCondEingaenge},
    };
    // "B-Eingang" contains "Eingang" and must still give its own kind. The order matters too: the
    // line with Eingänge comes last, and the two runs below expect its kind to be remembered.
    for (const auto& [line, kind] : lines) {
        Run(line, {[&](HWND list) {
                selected = Selected(list);
                Command(list, IDCANCEL);
            }});
        EXPECT_EQ(selected, kind) << line;
    }
    Run("Bis Unbekannt", {[&](HWND list) {  // nothing to preselect: the last kind stays
            selected = Selected(list);
            Command(list, IDCANCEL);
        }});
    EXPECT_EQ(selected, kCondEingaenge);
    // An empty line names no kind either. The kind of the last recognised line is offered although
    // each of those lists was cancelled.
    Run("", {[&](HWND list) {
            selected = Selected(list);
            Command(list, IDCANCEL);
        }});
    EXPECT_EQ(selected, kCondEingaenge);
}

TEST_F(ConditionDialogs, TastendruckClosesTheListAtOnce) {
    EXPECT_EQ(Run("", {[&](HWND list) { Click(list, IDOK); }}), 1);
    EXPECT_EQ(Condition(), "Tastendruck");
    EXPECT_EQ(record_.type, kCondKey);
    // A double-click on the entry does the same.
    EXPECT_EQ(Run("", {[&](HWND list) {
                  SendMessage(list, WM_COMMAND, CommandWParam(kList, LBN_DBLCLK), PtrLParam(GetDlgItem(list, kList)));
              }}),
              1);
    EXPECT_EQ(Condition(), "Tastendruck");
}

// The list's every way out but a condition empties the result.
TEST_F(ConditionDialogs, LeavingTheListGivesNoCondition) {
    const std::vector<Action> ways = {
        [](HWND list) { Click(list, IDCANCEL); },
        [](HWND list) { TypeKey(GetDlgItem(list, kList), VK_ESCAPE); },
        [](HWND list) { SendMessage(list, WM_RBUTTONDOWN, 0, 0); },
        [](HWND list) { SendMessage(list, WM_CLOSE, 0, 0); },  // the window frame
    };
    for (std::size_t i = 0; i < ways.size(); ++i) {
        // The edited line carries a valid condition, so the empty text afterwards shows that
        // leaving drops the old condition too and does not hand it back.
        EXPECT_EQ(Run("Bis Zahl = 1", {ways[i]}), 0) << i;
        EXPECT_EQ(Condition(), "") << i;
        EXPECT_EQ(g_editor.conditionList, nullptr);
        // A modal window disables its owner while it is open. If a way out skipped enabling it
        // again, the editor window would take no more input.
        EXPECT_TRUE(IsWindowEnabled(owner_));
    }
}

// A cancelled condition dialog returns to the list, which offers another choice.
TEST_F(ConditionDialogs, CancelledConditionReturnsToTheList) {
    std::string afterCancel;
    bool listOpen = false;
    std::string caption;
    EXPECT_EQ(Run("", {[&](HWND list) {
                           Pick(list, kCondZahl);
                           Click(list, IDOK);  // opens F_1; the next action runs in it
                           afterCancel = record_.conditionText;
                           listOpen = IsWindowVisible(list) != FALSE && g_editor.conditionList == list;
                           Pick(list, kCondKey);
                           Click(list, IDOK);
                       },
                       [&](HWND dlg) {
                           caption = GetWindowTextString(dlg);
                           Command(dlg, IDCANCEL);
                       }}),
              1);
    EXPECT_EQ(caption, "Zahl ...");
    EXPECT_EQ(afterCancel, "Zahl ...");
    EXPECT_TRUE(listOpen);
    EXPECT_EQ(Condition(), "Tastendruck");
    EXPECT_EQ(g_editor.conditionDialog, nullptr);
}

TEST_F(ConditionDialogs, NewConditionsOfferTheirDefaults) {
    const std::string random = "Zufallswert", inputs = Cp("Eingänge");
    struct Case {
        int type;
        int box;
        std::vector<std::string> entries;
        std::string shown;
    };
    // The shown text need not be among the entries: the box for Zeit lists only "0.5" but starts
    // with "5.0", which OK turns into "Zeit > 5 Sekunden".
    const Case cases[] = {
        {kCondZahl, kFirst, {"=", "<", ">"}, "="},
        {kCondZahl, kSecond, {"127", "Zahl", "A-Eingang", "B-Eingang", random, inputs}, "127"},
        {kCondAEingang, kSecond, {"127", "Zahl", "A-Eingang", "B-Eingang", random, inputs}, "127"},
        {kCondEingaenge, kFirst, {"=", "<", ">"}, "="},
        {kCondEingang, kFirst, {"0", "1", "2", "3", "4", "5", "6", "7"}, "5"},
        {kCondEingang, kSecond, {"O", "I"}, "O"},
        {kCondZeit, kFirst, {"=", "<", ">"}, ">"},
        {kCondZeit, kText, {"0.5"}, "5.0"},
        {kCondDurchlaeufe, kText, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.box);
        std::vector<std::string> entries;
        std::string shown, templ;
        bool handle = false;
        // Cancelling the condition dialog only leads back into this action after its Click, so the
        // list needs a cancel of its own.
        Run("", {[&](HWND list) {
                     Pick(list, c.type);
                     Click(list, IDOK);
                     Command(list, IDCANCEL);
                 },
                 [&](HWND dlg) {
                     templ = DialogTemplateName(dlg);
                     entries = Entries(dlg, c.box);
                     shown = GetDlgItemString(dlg, c.box);
                     handle = g_editor.conditionDialog == dlg;
                     Command(dlg, IDCANCEL);
                 }});
        EXPECT_EQ(templ, "F_" + std::to_string(c.type));
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(handle);
    }
}

// Entries as the user makes them in the condition dialog, and the condition OK gives, or
// "Falsche Eingabe" with the dialog left open.
TEST_F(ConditionDialogs, OkBuildsTheConditionOrRefuses) {
    struct Case {
        int type;
        std::string first;   // box 102: operator or input number; "" leaves it
        // An empty value is a case of its own, typed as empty text: for Zeit with "<" it gives
        // "Zeit < 0 Sekunden". Leaving the box alone therefore needs the separate mark "-".
        std::string value;   // box 103 (value or state) or 101 (seconds, count); "-" leaves it
        std::string condition;  // "" refused
    };
    const std::string refused;
    // The cases sit at the limits and at the rewriting of input. Durchläufe takes 1000 but neither
    // 0 nor 1001, "b-e" is completed to "B-Eingang", "oxoioxoi" is put in capitals, and "2,5" gets
    // a decimal point. "12 und noch viel mehr" is refused although it begins with a number.
    const Case cases[] = {
        {kCondZahl, "", "-", "Zahl = 127"},
        {kCondZahl, ">", "B-Eingang", "Zahl > B-Eingang"},
        {kCondAEingang, ">", "b-e", "A-Eingang > B-Eingang"},
        {kCondBEingang, "<", "a-ein", "B-Eingang < A-Eingang"},
        {kCondEingaenge, "=", "oxoioxoi", Cp("Eingänge = OXOIOXOI")},
        {kCondEingaenge, "=", "t", refused},
        {kCondEingaenge, "=", "256", refused},
        {kCondEingaenge, "=", "12 und noch viel mehr", refused},
        {kCondEingang, "", "-", "Eingang 5 = O"},
        {kCondEingang, "2", "I", "Eingang 2 = I"},
        {kCondZeit, "", "2,5", "Zeit > 2.5 Sekunden"},
        {kCondZeit, "", "-", "Zeit > 5 Sekunden"},
        {kCondZeit, "<", "", "Zeit < 0 Sekunden"},
        {kCondZeit, "", "70", refused},
        {kCondZeit, "", "bald", refused},
        {kCondDurchlaeufe, "", "-", Cp("Durchläufe = 10")},
        {kCondDurchlaeufe, "", "1000", Cp("Durchläufe = 1000")},
        {kCondDurchlaeufe, "", "0", refused},
        {kCondDurchlaeufe, "", "1001", refused},
        {kCondDurchlaeufe, "", "zehn", refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.first << " " << c.value);
        // All cases share one fixture, so a message box or flag from a refused case would
        // otherwise count for the next one.
        boxes_.clear();
        stayedOpen_ = false;
        // Seconds and counts are entered in box 101, while the other kinds have their value or
        // state in box 103.
        const int valueBox = c.type == kCondZeit || c.type == kCondDurchlaeufe ? kText : kSecond;
        const bool listValue = c.type == kCondEingang;
        const int result = Run("", {[&](HWND list) {
                                        Pick(list, c.type);
                                        Click(list, IDOK);
                                        // Refused: the dialog was cancelled, the list is left.
                                        if (!boxes_.empty()) Command(list, IDCANCEL);
                                    },
                                    [&](HWND dlg) {
                                        if (!c.first.empty()) Choose(dlg, kFirst, c.first);
                                        if (c.value != "-") {
                                            if (listValue) {
                                                Choose(dlg, valueBox, c.value);
                                            } else {
                                                Type(dlg, valueBox, c.value);
                                            }
                                        }
                                        // On a refusal the dialog stays open, which stayedOpen_
                                        // records, and is then cancelled so that the list action
                                        // can go on.
                                        ConfirmOrCancel(dlg);
                                    }});
        if (c.condition.empty()) {
            // The 0 comes from the list, which is cancelled after the refused dialog. An accepted
            // condition closes the list by itself.
            EXPECT_EQ(result, 0);
            EXPECT_EQ(boxes_, std::vector<std::string>{"Falsche Eingabe"});
            EXPECT_TRUE(stayedOpen_);
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(Condition(), c.condition);
            EXPECT_TRUE(boxes_.empty());
        }
    }
}

// Editing a "Bis" or "Wenn" line the editor wrote and confirming both dialogs unchanged gives
// its condition back exactly, so the line comes back as it was.
TEST_F(ConditionDialogs, EveryCanonicalConditionComesBackUnchanged) {
    const std::string conditions[] = {
        "Tastendruck", "Zahl = 127", "Zahl > B-Eingang", Cp("Zahl = Eingänge"), "A-Eingang = 127",
        "A-Eingang > B-Eingang", "B-Eingang < 3", "B-Eingang > A-Eingang", Cp("Eingänge = 127"),
        Cp("Eingänge = Zufallswert"), Cp("Eingänge = OXOIOXOI"), "Eingang 5 = O", "Eingang 2 = I",
        "Eingang 0 = I", "Zeit > 5 Sekunden", "Zeit = 2.5 Sekunden", "Zeit < 0.5 Sekunden",
        "Zeit > 60 Sekunden", Cp("Durchläufe = 10"), Cp("Durchläufe = 1"), Cp("Durchläufe = 1000"),
    };
    for (const std::string& condition : conditions) {
        // "Zahl = 127" is tried as "Bis Zahl = 127" and as "Wenn Zahl = 127 Dann". Both must give
        // back the bare condition without the words around it.
        for (const std::string& line : {"Bis " + condition, "Wenn " + condition + " Dann"}) {
            SCOPED_TRACE(line);
            const int commandType = line[0] == 'B' ? kCmdLoop : kCmdDecision;
            // No kind is picked, so a wrong preselection from the line would open the wrong dialog
            // and fail the comparison.
            std::vector<Action> actions = {[&](HWND list) { Click(list, IDOK); }};
            // Tastendruck closes the list at once, so a second action would have no dialog to run
            // in.
            if (condition != "Tastendruck") actions.push_back([&](HWND dlg) { ConfirmOrCancel(dlg); });
            EXPECT_EQ(Run(line, std::move(actions), commandType), 1);
            EXPECT_EQ(Condition(), condition);
        }
    }
    // The list of boxes is not cleared between the runs, so this covers all of them.
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(ConditionDialogs, EditedLinesPreselectTheirParts) {
    std::string number, state, op, first;
    Run("Wenn Eingang 3 = I Dann", {[&](HWND list) { Click(list, IDOK); },
                                    [&](HWND dlg) {
                                        number = GetDlgItemString(dlg, kFirst);
                                        state = GetDlgItemString(dlg, kSecond);
                                        ConfirmOrCancel(dlg);
                                    }},
        kCmdDecision);
    EXPECT_EQ(number, "3");
    EXPECT_EQ(state, "I");
    EXPECT_EQ(Condition(), "Eingang 3 = I");
    // A value from a file that fails the check is not taken: the remembered one stays.
    CopyLimited(g_editor.conditionValues[kCondZahl], "99", sizeof g_editor.conditionValues[kCondZahl]);
    // "~" is no operator and "abc" no value, so the dialog falls back to "=" and puts the
    // remembered 99 first, and OK builds "Zahl = 99" from them.
    Run("Bis Zahl ~ abc", {[&](HWND list) { Click(list, IDOK); },
                           [&](HWND dlg) {
                               op = GetDlgItemString(dlg, kFirst);
                               first = Entries(dlg, kSecond).at(0);
                               ConfirmOrCancel(dlg);
                           }});
    EXPECT_EQ(op, "=");
    EXPECT_EQ(first, "99");
    EXPECT_EQ(Condition(), "Zahl = 99");
    // A line without the words opens with the dialog's defaults where it has none.
    Run("Bis Zeit", {[&](HWND list) {
                         // The kind is picked by hand, so the test does not depend on what such a
                         // short line preselects.
                         Pick(list, kCondZeit);
                         Click(list, IDOK);
                     },
                     [&](HWND dlg) { ConfirmOrCancel(dlg); }});
    EXPECT_EQ(Condition(), "Zeit > 5 Sekunden");
    Run("Bis", {[&](HWND list) {
                    Pick(list, kCondEingang);
                    Click(list, IDOK);
                },
                [&](HWND dlg) { ConfirmOrCancel(dlg); }});
    // An edited line without a number gives input 0, whereas a new condition starts with input 5.
    EXPECT_EQ(Condition(), "Eingang 0 = O");
}

// No second list opens while one is open, and no condition dialog beside a command dialog.
TEST_F(ConditionDialogs, GuardRefusesASecondList) {
    int second = -1;
    EXPECT_EQ(Run("", {[&](HWND list) {
                  EditorDialogRecord other = Inputs(kCmdLoop, "");
                  second = RunConditionList(owner_, other);
                  Click(list, IDOK);
              }}),
              1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(Condition(), "Tastendruck");
    HWND fake = owner_;
    g_editor.commandDialog = fake;
    EXPECT_EQ(RunConditionList(owner_, record_), 0);
    EXPECT_EQ(Condition(), "");
    g_editor.commandDialog = nullptr;
}

}  // namespace
