// The program info dialog INFOTREE through INFO_PROC, opened as the editor opens it, and the
// reading and writing of the command time.

#include <cstring>
#include <string>

#include "editor/editor_state.h"
#include "editor/editor_window.h"
#include "editor/program_info_dialog.h"
#include "files/program_info.h"
#include "tests/editor/editor_fixture.h"

namespace {

// Checks the two conversions of the command time with tables, and the info dialog by acting inside
// it. RunInfo queues an action and opens the dialog through the menu command; the action fills or
// reads the boxes and must also end the dialog, since the command returns only then. What it reads
// goes into locals that are compared afterwards. The dialog shows g_programInfo and stores into it
// on OK, so that record, its modified mark and the message boxes tell what happened.
TEST(CommandTime, ShownInSeconds) {
    struct Case {
        unsigned ms;
        const char* text;
    };
    const Case cases[] = {{500, "0.5"}, {1000, "1"}, {1250, "1.25"}, {0, "0"}, {65535, "65.535"}, {1, "0.001"}};
    for (const Case& c : cases) {
        char text[20];
        FormatCommandTime(static_cast<std::uint16_t>(c.ms), text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.ms;
    }
}

TEST(CommandTime, ReadFromSeconds) {
    struct Case {
        const char* text;
        int ok;
        unsigned ms;
    };
    // Comma and point both work, text after the number is ignored, and no number at all counts as
    // 0. The value is rounded to whole milliseconds before the limit applies: 0.0005 gives 1, and
    // 65,5354 gives 65535.4 and so 65535, while 65.536 is one more than 16 bits hold.
    const Case cases[] = {
        {"1,5", 1, 1500},   {"0.3", 1, 300},    {"abc", 1, 0},     {"", 1, 0},         {"  2", 1, 2000},
        {"+1", 1, 1000},    {"2x", 1, 2000},    {"0.0004", 1, 0},  {"0.0005", 1, 1},  {"65.535", 1, 65535},
        {"65,5354", 1, 65535}, {"65.536", 0, 0}, {"70", 0, 0},      {"-1", 0, 0},      {"1e9", 0, 0},
        {"1e400", 0, 0},    {"inf", 0, 0},      {"nan", 0, 0},
    };
    for (const Case& c : cases) {
        // 7 is not the result of any case, so it shows that a refused text leaves the target
        // untouched.
        std::uint16_t ms = 7;
        EXPECT_EQ(ParseCommandTime(c.text, &ms), c.ok) << c.text;
        EXPECT_EQ(ms, c.ok ? c.ms : 7u) << c.text;
    }
}

class InfoDialogTest : public EditorTest {
protected:
    // Opens INFOTREE as "Programm Info" does, and runs `action` inside it.
    void RunInfo(DialogRunner::Action action) {
        runner_.Post(std::move(action));
        Command(5302);
    }
    // With a refused time this returns while the dialog is still open, and the action has to
    // cancel it.
    static void Ok(HWND dlg) { SendMessage(dlg, WM_COMMAND, CommandWParam(IDOK, BN_CLICKED), 0); }
};

TEST_F(InfoDialogTest, ShowsTheRecord) {
    ShowEditor();
    std::snprintf(g_programInfo.name, sizeof g_programInfo.name, "Ampel");
    g_programInfo.delayMs = 1250;
    std::string name, date, cls, info, time;
    RunInfo([&](HWND dlg, const std::string&) {
        name = GetDlgItemString(dlg, 101);
        date = GetDlgItemString(dlg, 102);
        cls = GetDlgItemString(dlg, 103);
        info = GetDlgItemString(dlg, 104);
        time = GetDlgItemString(dlg, 105);
        SendMessage(dlg, WM_COMMAND, CommandWParam(IDCANCEL, 0), 0);
    });
    EXPECT_EQ(name, "Ampel");
    // The test sets no date, so the box is compared with whatever the record holds.
    EXPECT_EQ(date, g_programInfo.date);
    EXPECT_EQ(cls, "");
    EXPECT_EQ(info, "");
    EXPECT_EQ(time, "1.25");
}

TEST_F(InfoDialogTest, OkTakesTheBoxesAndMarksTheProgramChanged) {
    ShowEditor();
    RunInfo([](HWND dlg, const std::string&) {
        SetDlgItemText(dlg, 101, "Lauflicht");
        SetDlgItemText(dlg, 102, " 5.3.1999");
        SetDlgItemText(dlg, 103, "Steuerung");
        SetDlgItemText(dlg, 104, "Zeile 1\r\nZeile 2");
        SetDlgItemText(dlg, 105, "1,5");
        Ok(dlg);
    });
    EXPECT_STREQ(g_programInfo.name, "Lauflicht");
    EXPECT_STREQ(g_programInfo.date, " 5.3.1999");
    EXPECT_STREQ(g_programInfo.programClass, "Steuerung");
    EXPECT_STREQ(g_programInfo.info, "Zeile 1\r\nZeile 2");
    EXPECT_EQ(g_programInfo.delayMs, 1500);
    EXPECT_EQ(g_programInfo.modified, 1);
    // The umlaut is the single byte E4; the escape ends there because n is not a hex digit.
    EXPECT_EQ(GetDlgItemString(editor_, kEditorStatusId), "Ge\xe4ndert");

    // OK without a change still counts as a change; "abc" reads as 0 and shows as "0".
    SetModified(0);
    RunInfo([](HWND dlg, const std::string&) {
        SetDlgItemText(dlg, 105, "abc");
        Ok(dlg);
    });
    EXPECT_EQ(g_programInfo.delayMs, 0);
    EXPECT_EQ(g_programInfo.modified, 1);
    std::string time;
    RunInfo([&](HWND dlg, const std::string&) {
        time = GetDlgItemString(dlg, 105);
        Ok(dlg);
    });
    EXPECT_EQ(time, "0");
}

TEST_F(InfoDialogTest, TooLongATimeIsRefusedAndTheDialogStays) {
    ShowEditor();
    bool stillOpen = false;
    RunInfo([&](HWND dlg, const std::string&) {
        SetDlgItemText(dlg, 101, "Neu");
        // 65,536 seconds are 65536 ms, one above the largest storable time.
        SetDlgItemText(dlg, 105, "65,536");
        Ok(dlg);
        stillOpen = IsWindow(dlg) && DialogTemplateName(OpenDialogs().back()) == "INFOTREE";
        SendMessage(dlg, WM_COMMAND, CommandWParam(IDCANCEL, 0), 0);
    });
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "Falsche Eingabe");
    // The name typed along with the bad time is not stored either: a refused OK takes none of the
    // boxes.
    EXPECT_STREQ(g_programInfo.name, "");
    EXPECT_EQ(g_programInfo.delayMs, 500);
    EXPECT_EQ(g_programInfo.modified, 0);
}

TEST_F(InfoDialogTest, CancelAndRightClickKeepTheRecord) {
    ShowEditor();
    const ProgramInfo before = g_programInfo;
    for (int way = 0; way < 3; ++way) {
        RunInfo([way](HWND dlg, const std::string&) {
            // 9 is also a valid time, 9000 ms, so a way out that stored the boxes would change
            // every field.
            for (int id = 101; id <= 105; ++id) SetDlgItemText(dlg, id, "9");
            // The three ways are the Cancel command, Escape typed into the box with the focus, and
            // a right click on the dialog itself.
            if (way == 0) SendMessage(dlg, WM_COMMAND, CommandWParam(IDCANCEL, 0), 0);
            else if (way == 1) TypeKey(GetFocus(), VK_ESCAPE);
            else SendMessage(dlg, WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
        });
        // Compares the fixed arrays in full, so even a change behind the end of a text would
        // count.
        EXPECT_EQ(std::memcmp(&before, &g_programInfo, sizeof before), 0) << way;
        EXPECT_EQ(OpenDialogs().size(), 1u) << way;  // only the editor
    }
}

}  // namespace
