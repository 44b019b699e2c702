// A program made only through the command list and the dialogs of the running editor, saved
// with the program file functions and run by vexo-run: the listing holds the lines the
// dialogs built, and the run gives the output and the final state those lines mean.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "editor/dialog_checks.h"
#include "editor/editor_state.h"
#include "editor/editor_window.h"
#include "files/program_file.h"
#include "files/program_info.h"
#include "lang/language.h"
#include "tests/editor/editor_fixture.h"

extern char** environ;

namespace {

using Lines = std::vector<std::string>;

// What the user does in a dialog.
void Choose(HWND dlg, int id, const std::string& text) {
    const LRESULT found = SendDlgItemMessage(dlg, id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), PtrLParam(text.c_str()));
    SendDlgItemMessage(dlg, id, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    SendMessage(dlg, WM_COMMAND, CommandWParam(id, CBN_SELCHANGE), PtrLParam(GetDlgItem(dlg, id)));
}
void Type(HWND dlg, int id, const std::string& text) {
    SetDlgItemText(dlg, id, text.c_str());
    SendMessage(dlg, WM_COMMAND, CommandWParam(id, CBN_EDITCHANGE), PtrLParam(GetDlgItem(dlg, id)));
}
void Click(HWND dlg, int id) { ClickWindow(GetDlgItem(dlg, id)); }
void PickCondition(HWND list, int type) {
    SendDlgItemMessage(list, 101, LB_SETCURSEL, static_cast<WPARAM>(type), 0);
    Click(list, IDOK);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs vexo-run with `args`; its standard output, or "exit N" added when it fails.
std::string RunVexoRun(const std::string& dir, std::vector<std::string> args) {
    const std::string out = dir + "/out", err = dir + "/err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    args.insert(args.begin(), VEXO_RUN_PATH);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int code = -1;
    if (posix_spawn(&pid, VEXO_RUN_PATH, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::string result = ReadAll(out);
    if (code != 0) result += "exit " + std::to_string(code) + ": " + ReadAll(err);
    return result;
}

class ProgramByDialogs : public EditorTest {
protected:
    // Inserts a command of `type` from the command list; `act` fills its dialog and confirms.
    void Insert(int type, std::function<void(HWND)> act) {
        runner_.Post([act](HWND dlg, const std::string&) { act(dlg); });
        InsertType(type);
    }
    // Inserts a loop (10) or a decision (11) with the condition the two actions make.
    void InsertBlock(int type, int condition, std::function<void(HWND)> act) {
        runner_.Post([condition](HWND list, const std::string&) { PickCondition(list, condition); });
        runner_.Post([act](HWND dlg, const std::string&) { act(dlg); });
        InsertType(type);
    }
    void SelectLine(const std::string& text) {
        const Lines lines = ListingLines();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == text) EditorListing().SelectLine(static_cast<int>(i));
        }
    }
};

TEST_F(ProgramByDialogs, RunsAsItsLinesSay) {
    ShowEditor();
    InsertType(kCmdUhrStart);
    Insert(kCmdAusgang, [](HWND dlg) {
        Choose(dlg, 102, "3");
        Choose(dlg, 103, "I");
        Click(dlg, IDOK);
    });
    Insert(kCmdAAusgang, [](HWND dlg) {
        Type(dlg, 102, "200");
        Click(dlg, IDOK);
    });
    Insert(kCmdZahl, [](HWND dlg) {
        Type(dlg, 102, "5");
        Click(dlg, IDOK);
    });
    InsertBlock(kCmdLoop, kCondZeit, [](HWND dlg) {
        Type(dlg, 101, "0,2");
        Click(dlg, IDOK);
    });
    Insert(kCmdZahl, [](HWND dlg) {  // inside the loop
        Choose(dlg, 103, "+");
        Type(dlg, 102, "1");
        Click(dlg, IDOK);
    });
    Insert(kCmdWarte, [](HWND dlg) {
        Type(dlg, 101, "0.3");
        Click(dlg, IDOK);
    });
    SelectLine("ENDE.");
    InsertBlock(kCmdDecision, kCondEingaenge, [](HWND dlg) {
        Type(dlg, 103, "xxxxxioi");
        Click(dlg, IDOK);
    });
    Insert(kCmdSchreibe, [](HWND dlg) {  // the Dann branch
        Type(dlg, 101, "\"ja \"Zahl");
        Click(dlg, 202);
        Click(dlg, IDOK);
    });
    SelectLine(" EndeWenn");
    Insert(kCmdSchreibe, [](HWND dlg) {  // the Sonst branch
        Type(dlg, 101, "'nein'");
        Click(dlg, IDOK);
    });
    SelectLine("ENDE.");
    Insert(kCmdAusgaenge, [](HWND dlg) {
        Type(dlg, 102, "xxxxxxio");
        Click(dlg, IDOK);
    });
    EXPECT_TRUE(boxes_.empty());
    const Lines expected = {
        "PROGRAMM",
        " Uhr Start",
        " Ausgang 3 = I",
        " A-Ausgang = 200",
        " Zahl = 5",
        " Wiederhole ",
        "\t Zahl + 1",
        "\t Warte 0.3 Sekunden",
        " Bis Zeit > 0.2 Sekunden",
        " Wenn Eing\xE4nge = XXXXXIOI Dann",
        "\t Schreibe \"ja \"Zahl,D",
        " Sonst",
        "\t Schreibe 'nein'",
        " EndeWenn",
        " Ausg\xE4nge = XXXXXXIO",
        "ENDE.",
    };
    ASSERT_EQ(ListingLines(), expected);

    // Editing each line with the dialogs and confirming them unchanged keeps the listing.
    std::vector<std::string> opened;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const int type = EditTypeOf(std::string(StatementText(expected[i])).c_str());
        if (type == kNotEditable || expected[i].find("Wiederhole") != std::string::npos) continue;
        SCOPED_TRACE(expected[i]);
        EditorListing().SelectLine(static_cast<int>(i));
        if (type == kCmdLoop || type == kCmdDecision) {
            runner_.Post([&opened](HWND list, const std::string& name) {
                opened.push_back(name);
                Click(list, IDOK);
            });
        }
        runner_.Post([&opened](HWND dlg, const std::string& name) {
            opened.push_back(name);
            Click(dlg, IDOK);
        });
        Key(Item(kEditorListingId), VK_BACK);
        EXPECT_EQ(ListingLines(), expected);
    }
    EXPECT_EQ(opened, (Lines{"P_0", "P_9", "P_2", "P_2", "P_4", "DIALOG_F", "F_6", "DIALOG_F", "F_4", "P_8", "P_8",
                             "P_1"}));
    EXPECT_TRUE(boxes_.empty());

    std::string path = dir_ + "/dialoge.vxt";
    ASSERT_EQ(SaveProgram(path, EditorListing(), &EditorFiles()), 1);
    EXPECT_EQ(g_programInfo.modified, 0);

    // Inputs 0 and 2 set: the pattern holds, Zahl has passed the loop once.
    EXPECT_EQ(RunVexoRun(dir_, {"--virtual-clock", "--fast", "--state", "--inputs", "5", path}),
              "ja   6\noutputs=10 analogA=200 analogB=0 number=6\n");
    // Input 1 set as well: the Sonst branch.
    EXPECT_EQ(RunVexoRun(dir_, {"--virtual-clock", "--fast", "--state", "--inputs", "7", path}),
              "nein\noutputs=10 analogA=200 analogB=0 number=6\n");
}

}  // namespace
