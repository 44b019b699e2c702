// The command dialogs through their real procedure, opened as the editor opens them: what
// they offer for a new and for an edited line, the statements they build or refuse, the
// live check of the Schreibe dialog, the ways to leave them and the guard.

#include "editor/command_dialogs.h"

#include "tests/editor/dialog_fixture.h"

namespace {

enum : int { kText = 101, kFirst = 102, kSecond = 103, kStandard = 200, kBinary = 201, kDecimal = 202 };

class CommandDialogs : public EditorDialogTest {
protected:
    // Opens the dialog of `type` for `line` ("" for a new line), runs `action` in it and
    // gives what RunCommandDialog answered.
    int Run(int type, const std::string& line, Action action) {
        record_ = Inputs(type, line);
        Then(std::move(action));
        return RunCommandDialog(owner_, record_);
    }
};

TEST_F(CommandDialogs, NewLinesOfferTheListsInOrder) {
    const std::string random = "Zufallswert", inputs = Cp("Eingänge"), a = "A-Eingang", b = "B-Eingang";
    const std::vector<std::string> ops = {"=", "+", "-", "*", "/"};
    struct Case {
        int type;
        const char* templ;
        int box;
        std::vector<std::string> entries;
        std::string shown;
    };
    const Case cases[] = {
        {kCmdAusgang, "P_0", kFirst, {"0", "1", "2", "3", "4", "5", "6", "7", random}, "0"},
        {kCmdAusgang, "P_0", kSecond, {"O", "I", "T"}, "O"},
        {kCmdAusgaenge, "P_1", kFirst, {"OIOIOIOI", "Zahl", random, inputs, a, b}, "OIOIOIOI"},
        {kCmdAAusgang, "P_9", kFirst, {"255", "Zahl", a, b, "IOOOOOOI", random, inputs}, "255"},
        {kCmdAAusgang, "P_9", kSecond, ops, "="},
        {kCmdBAusgang, "P_10", kFirst, {"255", "Zahl", a, b, "IOOOOOOI", random, inputs}, "255"},
        {kCmdBAusgang, "P_10", kSecond, ops, "="},
        {kCmdZahl, "P_2", kFirst, {"255", a, b, random, inputs}, "255"},
        {kCmdZahl, "P_2", kSecond, ops, "="},
        {kCmdWarte, "P_4", kText, {"0.5", "1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5", "5"}, "2.5"},
        {kCmdSchreibe, "P_8", kText, {"Zeit", a, b, random, inputs, "\"A-Eingang = \"A-Eingang"}, "Zeit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templ);
        std::string templ, caption;
        std::vector<std::string> entries;
        std::string shown;
        bool handleSet = false, okEnabled = false, standard = false;
        EXPECT_EQ(Run(c.type, "", [&](HWND dlg) {
                      templ = DialogTemplateName(dlg);
                      caption = GetWindowTextString(dlg);
                      entries = Entries(dlg, c.box);
                      shown = GetDlgItemString(dlg, c.box);
                      handleSet = g_editor.commandDialog == dlg;
                      okEnabled = IsWindowEnabled(GetDlgItem(dlg, IDOK)) != FALSE;
                      standard = IsDlgButtonChecked(dlg, kStandard) == BST_CHECKED;
                      Command(dlg, IDCANCEL);
                  }),
                  0);
        EXPECT_EQ(templ, c.templ);
        EXPECT_EQ(caption, LanguageText(static_cast<unsigned>(c.type)));
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(handleSet);
        EXPECT_TRUE(okEnabled);
        if (c.type == kCmdSchreibe) {
            EXPECT_TRUE(standard);
        }
        EXPECT_EQ(g_editor.commandDialog, nullptr);
    }
    EXPECT_TRUE(boxes_.empty());
}

// Entries as the user makes them, and the statement OK gives, or "Falsche Eingabe" with the
// dialog left open.
TEST_F(CommandDialogs, OkBuildsTheStatementOrRefuses) {
    struct Case {
        int type;
        std::string line;  // the edited line, "" for a new one
        std::string first;   // box 102 (number or value), or box 101 (seconds or text)
        std::string second;  // box 103 (state or operator); "" leaves it
        int radio;           // Schreibe: 200, 201, 202; 0 leaves it
        std::string statement;  // "" refused
    };
    const std::string refused;
    const std::string longText = "\"" + std::string(68, 'x') + "\"";  // 70 characters
    const Case cases[] = {
        {kCmdAusgang, "", "", "", 0, "Ausgang 0 = O"},
        {kCmdAusgang, "", "3", "I", 0, "Ausgang 3 = I"},
        {kCmdAusgang, "", "Zufallswert", "T", 0, "Ausgang Zufallswert = T"},
        {kCmdAusgaenge, "", "oioi", "", 0, Cp("Ausgänge = OIOI")},
        {kCmdAusgaenge, "", "300", "", 0, refused},
        {kCmdAusgaenge, "", "ein", "", 0, Cp("Ausgänge = Eingänge")},
        {kCmdAusgaenge, "", "17", "", 0, Cp("Ausgänge = 17")},
        {kCmdAusgaenge, "", "17 und noch viel mehr", "", 0, refused},  // beyond 19 characters
        {kCmdAAusgang, "", "2", "+", 0, "A-Ausgang + 2"},
        {kCmdAAusgang, "", "", "", 0, "A-Ausgang = 255"},
        {kCmdAAusgang, "", "a-e", "=", 0, "A-Ausgang = A-Eingang"},
        {kCmdAAusgang, "", "hallo", "-", 0, refused},
        {kCmdBAusgang, "", "IOOOOOOI", "*", 0, "B-Ausgang * IOOOOOOI"},
        {kCmdZahl, "", "", "", 0, "Zahl = 255"},
        {kCmdZahl, "", "2", "+", 0, "Zahl + 2"},
        {kCmdWarte, "", "2,5", "", 0, "Warte 2.5 Sekunden"},
        {kCmdWarte, "", "60", "", 0, "Warte 60 Sekunden"},
        {kCmdWarte, "", "61", "", 0, refused},
        {kCmdWarte, "", "-1", "", 0, refused},
        {kCmdWarte, "", "abc", "", 0, refused},
        {kCmdWarte, "", "", "", 0, "Warte 0 Sekunden"},
        {kCmdSchreibe, "", "Zeit", "", kBinary, "Schreibe Zeit,B"},
        {kCmdSchreibe, "", "Zahl", "", kDecimal, "Schreibe Zahl,D"},
        {kCmdSchreibe, "", "\"Hallo\"", "", 0, "Schreibe \"Hallo\""},
        {kCmdSchreibe, "", "Hallo", "", 0, refused},
        {kCmdSchreibe, "", longText, "", kBinary, "Schreibe " + longText + ",B"},
        {kCmdSchreibe, "", longText + " ", "", 0, refused},  // 80 characters
        {kCmdSchreibe, "Schreibe Zeit,B", "", "", kStandard, "Schreibe Zeit"},
        // Lines from files that lack the blanks open without failing.
        {kCmdAusgang, "Ausgang", "", "", 0, "Ausgang 0 = O"},
        {kCmdAusgang, "Ausgang 9 = I", "", "", 0, refused},  // no output 9 to preselect
        {kCmdZahl, "Zahl", "", "", 0, "Zahl = 255"},
        {kCmdWarte, "Warte", "", "", 0, "Warte 2.5 Sekunden"},
        {kCmdSchreibe, "Schreibe", "", "", 0, refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " [" << c.line << "] " << c.first);
        boxes_.clear();
        stayedOpen_ = false;
        const bool text = c.type == kCmdWarte || c.type == kCmdSchreibe;
        const bool listFirst = c.type == kCmdAusgang;
        const int result = Run(c.type, c.line, [&](HWND dlg) {
            if (!c.first.empty()) {
                if (listFirst) {
                    Choose(dlg, kFirst, c.first);
                } else {
                    Type(dlg, text ? kText : kFirst, c.first);
                }
            } else if (c.type == kCmdWarte && c.line.empty()) {
                Type(dlg, kText, "");
            }
            if (!c.second.empty()) Choose(dlg, kSecond, c.second);
            if (c.radio != 0) Click(dlg, c.radio);
            // The Schreibe dialog offers no OK for a text it cannot write; a command sent
            // to OK all the same is refused.
            if (IsWindowEnabled(GetDlgItem(dlg, IDOK))) {
                ConfirmOrCancel(dlg);
            } else {
                EXPECT_EQ(c.statement, refused);
                const std::size_t before = boxes_.size();
                Command(dlg, IDOK);
                stayedOpen_ = boxes_.size() != before && IsWindowVisible(dlg);
                Command(dlg, IDCANCEL);
            }
        });
        if (c.statement.empty()) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(boxes_, std::vector<std::string>{"Falsche Eingabe"});
            EXPECT_TRUE(stayedOpen_);
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(std::string(record_.commandText), c.statement);
            EXPECT_TRUE(boxes_.empty());
        }
    }
}

// Editing a line the editor wrote and confirming it unchanged gives the very same line.
TEST_F(CommandDialogs, EveryCanonicalLineComesBackUnchanged) {
    const std::string lines[] = {
        "Ausgang 0 = O", "Ausgang 7 = I", "Ausgang Zufallswert = T", Cp("Ausgänge = OIOIOIOI"),
        Cp("Ausgänge = Zahl"), Cp("Ausgänge = Eingänge"), Cp("Ausgänge = Zufallswert"), Cp("Ausgänge = 17"),
        "A-Ausgang = 255", "A-Ausgang = A-Eingang", "A-Ausgang + 2", "A-Ausgang / B-Eingang",
        "B-Ausgang - 1", "B-Ausgang * IOOOOOOI", "B-Ausgang = Zahl", "Zahl = 255", "Zahl + 2",
        "Zahl = A-Eingang", Cp("Zahl - Eingänge"), "Zahl / Zufallswert", "Zahl = XXXXIOOT",
        "Warte 2.5 Sekunden", "Warte 0 Sekunden", "Warte 60 Sekunden", "Warte 0.5 Sekunden",
        "Warte 12.25 Sekunden", "Schreibe Zeit", "Schreibe Zeit,B", "Schreibe A-Eingang,D",
        "Schreibe \"Zahl = \"Zahl", "Schreibe \"A-Eingang = \"A-Eingang", "Schreibe Eingang 3 Zahl",
        "Schreibe 'Wert' Zufallswert,B",
    };
    const std::pair<const char*, int> keywords[] = {
        {"Ausgang ", kCmdAusgang}, {"Ausg\xE4nge", kCmdAusgaenge}, {"A-Ausgang", kCmdAAusgang},
        {"B-Ausgang", kCmdBAusgang}, {"Zahl", kCmdZahl}, {"Warte", kCmdWarte}, {"Schreibe", kCmdSchreibe},
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        int type = -1;
        for (const auto& [keyword, t] : keywords) {
            if (line.rfind(keyword, 0) == 0) type = t;
        }
        ASSERT_GE(type, 0);
        EXPECT_EQ(Run(type, line, [&](HWND dlg) { ConfirmOrCancel(dlg); }), 1);
        EXPECT_EQ(std::string(record_.commandText), line);
    }
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(CommandDialogs, EditedLinesPreselectTheirParts) {
    std::string number, state, op, firstValue, text;
    bool binary = false;
    Run(kCmdAusgang, "Ausgang Zufallswert = T", [&](HWND dlg) {
        number = GetDlgItemString(dlg, kFirst);
        state = GetDlgItemString(dlg, kSecond);
        Command(dlg, IDCANCEL);
    });
    EXPECT_EQ(number, "Zufallswert");
    EXPECT_EQ(state, "T");
    Run(kCmdAAusgang, "A-Ausgang + 2", [&](HWND dlg) {
        op = GetDlgItemString(dlg, kSecond);
        firstValue = Entries(dlg, kFirst).at(0);
        Command(dlg, IDCANCEL);
    });
    EXPECT_EQ(op, "+");
    EXPECT_EQ(firstValue, "2");
    Run(kCmdSchreibe, "Schreibe Zeit,B", [&](HWND dlg) {
        text = GetDlgItemString(dlg, kText);
        binary = IsDlgButtonChecked(dlg, kBinary) == BST_CHECKED;
        Command(dlg, IDCANCEL);
    });
    EXPECT_EQ(text, "Zeit");
    EXPECT_TRUE(binary);
    Run(kCmdWarte, "Warte 1.5 Sekunden", [&](HWND dlg) {
        text = GetDlgItemString(dlg, kText);
        Command(dlg, IDCANCEL);
    });
    EXPECT_EQ(text, " 1.5");  // the blank and the number
}

// The remembered values: a new line starts again from its default; a confirmed Schreibe text
// is the first entry of the next Schreibe dialog that edits a line.
TEST_F(CommandDialogs, RememberedValues) {
    std::string first;
    Run(kCmdZahl, "Zahl = 7", [&](HWND dlg) {
        first = Entries(dlg, kFirst).at(0);
        ConfirmOrCancel(dlg);
    });
    EXPECT_EQ(first, "7");
    EXPECT_EQ(std::string(g_editor.commandValues[kCmdZahl]), "7");
    Run(kCmdZahl, "", [&](HWND dlg) {
        first = Entries(dlg, kFirst).at(0);
        Command(dlg, IDCANCEL);
    });
    EXPECT_EQ(first, "255");
    Run(kCmdAusgaenge, "", [&](HWND dlg) {
        Type(dlg, kFirst, "ioio");
        ConfirmOrCancel(dlg);
    });
    EXPECT_EQ(std::string(g_editor.commandValues[kCmdAusgaenge]), "IOIO");
    Run(kCmdSchreibe, "", [&](HWND dlg) {
        Type(dlg, kText, "Zahl Zeit");
        ConfirmOrCancel(dlg);
    });
    EXPECT_EQ(std::string(g_editor.lastWriteText), "Zahl Zeit");
}

// The OK button of the Schreibe dialog follows the text as it is typed or chosen.
TEST_F(CommandDialogs, SchreibeOffersOkOnlyForTextsItCanWrite) {
    std::vector<int> enabled;
    auto ok = [&](HWND dlg) { enabled.push_back(IsWindowEnabled(GetDlgItem(dlg, IDOK)) ? 1 : 0); };
    Run(kCmdSchreibe, "", [&](HWND dlg) {
        ok(dlg);                             // "Zeit"
        HWND box = GetDlgItem(dlg, kText);
        SetDlgItemText(dlg, kText, "");
        for (char ch : std::string("Hallo")) TypeKey(box, ch >= 'a' ? ch - 'a' + 'A' : ch, ch);
        ok(dlg);                             // typed "Hallo"
        Choose(dlg, kText, "A-Eingang");
        ok(dlg);                             // chosen from the list
        Type(dlg, kText, "\"Hallo");
        ok(dlg);                             // quote left open
        Type(dlg, kText, "\"Hallo\"");
        ok(dlg);
        Command(dlg, IDCANCEL);
    });
    EXPECT_EQ(enabled, (std::vector<int>{1, 0, 1, 0, 1}));
    // A line from a file with a text that Schreibe cannot write opens with OK not offered.
    Run(kCmdSchreibe, "Schreibe Hallo", [&](HWND dlg) {
        ok(dlg);
        Command(dlg, IDCANCEL);
    });
    EXPECT_EQ(enabled.back(), 0);
}

// Enter in a box confirms, as OK does; while OK is not offered it does nothing.
TEST_F(CommandDialogs, EnterConfirms) {
    EXPECT_EQ(Run(kCmdZahl, "", [&](HWND dlg) {
                  Type(dlg, kFirst, "7");
                  TypeKey(GetDlgItem(dlg, kFirst), VK_RETURN, '\r');
              }),
              1);
    EXPECT_EQ(std::string(record_.commandText), "Zahl = 7");
    bool open = false;
    EXPECT_EQ(Run(kCmdSchreibe, "", [&](HWND dlg) {
                  Type(dlg, kText, "Hallo");
                  TypeKey(GetDlgItem(dlg, kText), VK_RETURN, '\r');
                  Then([&open](HWND same) {
                      open = g_editor.commandDialog == same && IsWindowVisible(same);
                      Command(same, IDCANCEL);
                  });
              }),
              0);
    EXPECT_TRUE(open);
    EXPECT_TRUE(boxes_.empty());
}

// Cancel, Escape, a right click and the window frame leave without a statement.
TEST_F(CommandDialogs, EveryWayOutButOkCancels) {
    const std::vector<std::function<void(HWND)>> ways = {
        [](HWND dlg) { Click(dlg, IDCANCEL); },
        [](HWND dlg) { TypeKey(GetDlgItem(dlg, kFirst), VK_ESCAPE); },
        [](HWND dlg) { SendMessage(dlg, WM_RBUTTONDOWN, 0, 0); },
        [](HWND dlg) { SendMessage(dlg, WM_CLOSE, 0, 0); },
    };
    for (std::size_t i = 0; i < ways.size(); ++i) {
        SCOPED_TRACE(i);
        CopyLimited(g_editor.commandValues[kCmdZahl], "9", sizeof g_editor.commandValues[kCmdZahl]);
        EXPECT_EQ(Run(kCmdZahl, "", [&](HWND dlg) {
                      Type(dlg, kFirst, "3");
                      ways[i](dlg);
                  }),
                  0);
        EXPECT_EQ(g_editor.commandDialog, nullptr);
        EXPECT_EQ(std::string(record_.commandText), "Zahl ...");
        EXPECT_TRUE(IsWindowEnabled(owner_));
    }
    EXPECT_TRUE(boxes_.empty());
}

// While a command dialog is open no second one opens, and the record of the refused one does
// not change the statement of the open one.
TEST_F(CommandDialogs, GuardRefusesASecondDialog) {
    int second = -1;
    bool ownerDisabled = false;
    EXPECT_EQ(Run(kCmdAusgang, "", [&](HWND dlg) {
                  ownerDisabled = !IsWindowEnabled(owner_);
                  EditorDialogRecord other = Inputs(kCmdZahl, "Zahl = 1");
                  second = RunCommandDialog(owner_, other);
                  ConfirmOrCancel(dlg);
              }),
              1);
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_EQ(std::string(record_.commandText), "Ausgang 0 = O");
    // Types without a dialog open nothing.
    for (int type : std::initializer_list<int>{kCmdUhrStart, kCmdUhrStop, kCmdNeuesBlatt, kCmdLoop, kCmdDecision, 1000}) {
        record_ = Inputs(type < kCommandTypeCount ? type : 0, "");
        record_.type = type;
        EXPECT_EQ(RunCommandDialog(owner_, record_), 0) << type;
    }
}

}  // namespace
