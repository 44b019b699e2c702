// The editor's file, print and run commands through the real editor and main window: the
// save prompt exactly when the program is changed, before "Neu", "Öffnen ..." and the end of
// the program; a run of the editor's program with its result window; printing to a PDF.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "device/device_link.h"
#include "editor/editor_window.h"
#include "files/program_info.h"
#include "platform/file_find.h"
#include "tests/editor/editor_fixture.h"

namespace {
namespace fs = std::filesystem;

// Sends menu commands to a real editor and main window, then checks the listing, the program info,
// the dialogs that opened and the files on disk. The dialogs are modal, so a test first posts the
// actions that will answer them and then sends the command, which returns once they are closed.
// The actions note the dialog templates in opened_, message boxes gather in boxes_, and
// g_programInfo carries the modified flag on which the save prompt depends. The fixture makes its
// directory both the current directory and drive C:.
constexpr int kCmdNew = 5101;
constexpr int kCmdOpen = 5102;
constexpr int kCmdSave = 5103;
constexpr int kCmdPrint = 5105;
constexpr int kCmdRun = 5301;
constexpr int kCmdInfo = 5302;
constexpr int kCmdDeleteLine = 5201;
constexpr int kCmdEditLine = 5204;
constexpr int kCmdCut = 5205;
constexpr int kCmdPaste = 5207;
constexpr int kCmdUndo = 5210;

// Binary mode keeps the \r\n line ends as they stand in the file, so the tests can compare them. A
// file that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// opened_ is not emptied between commands, so a test that compares it after a second command has
// to clear it first.
class ProgramCommandsTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        char here[4096];
        // If the current directory cannot be read, "/" is kept, so that TearDown still has a
        // directory to change to.
        saved_ = getcwd(here, sizeof here) != nullptr ? here : "/";
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        SetDriveDirectory('c', dir_);
        fs::create_directories(fs::path(dir_) / "Programme");
        // Ten header lines, then the listing from PROGRAMM to ENDE. The open test expects
        // Delay=100 back as delayMs 100 and the last four lines as the listing.
        std::ofstream(fs::path(dir_) / "Programme" / "Lauf.VXT", std::ios::binary)
            << "[Vexo]\r\nDatei=x\r\nName=Lauf\r\nDatum=\r\nKlasse=\r\nInfo=\r\nDelay=100\r\nVersion=1.10\r\n"
               "Autor=Test\r\nLine=10\r\nPROGRAMM\r\n\t Ausgang 3 = I\r\n\t Schreibe 'geladen'\r\nENDE.\r\n";
        ShowEditor();
    }
    // The drive mapping and the current directory belong to the whole process; left as they are,
    // they would carry over into the next test.
    void TearDown() override {
        SetDriveDirectory('c', "");
        ASSERT_EQ(chdir(saved_.c_str()), 0);
        EditorTest::TearDown();
    }
    // Posts the answers for the dialogs that the next command opens, in order: each records
    // the template and presses the button with the given id (after typing `name` into a
    // file selection).
    struct Answer {
        const char* templ;
        int button;
        // Null leaves the name field as the dialog filled it.
        const char* name = nullptr;
    };
    // The method hides the struct of the same name, so callers write braces, from which the
    // vector's elements are built.
    void Answer(std::vector<Answer> answers) {
        for (const auto& a : answers) {
            // The answer is captured by copy, because the action runs after this loop and its
            // vector are gone.
            runner_.Post([this, a](HWND dlg, const std::string& templ) {
                opened_.push_back(templ);
                // An action also runs when its dialog did not come. It then leaves the template it
                // saw in opened_ and presses nothing, so a wrong dialog shows up in the comparison
                // instead of being answered.
                if (dlg == nullptr || templ != a.templ) return;
                if (a.name != nullptr) SetDlgItemText(dlg, 16, a.name);
                SendMessage(dlg, WM_COMMAND, CommandWParam(a.button, BN_CLICKED), 0);
            });
        }
    }
    // A failing ASSERT leaves this method but not the calling test, which goes on with the failure
    // recorded.
    void Change() {
        InsertType(6);  // "Uhr Start", without a dialog
        ASSERT_EQ(g_programInfo.modified, 1);
    }

    std::string saved_;
    std::vector<std::string> opened_;
};

TEST_F(ProgramCommandsTest, NeuAsksOnlyForAChangedProgramAndCancelKeepsTheListing) {
    // Posted although no prompt is expected: the action then records another template, which gives
    // opened_.front() an element to read.
    Answer({{"SICHDAT", IDCANCEL}});
    Command(kCmdNew);
    EXPECT_NE(opened_.front(), "SICHDAT") << "an unchanged program is not asked about";
    opened_.clear();

    Change();
    const std::vector<std::string> changed = ListingLines();
    Answer({{"SICHDAT", IDCANCEL}});
    Command(kCmdNew);
    EXPECT_EQ(opened_, std::vector<std::string>{"SICHDAT"});
    EXPECT_EQ(ListingLines(), changed);
    EXPECT_EQ(g_programInfo.modified, 1);

    Answer({{"SICHDAT", IDNO}});
    Command(kCmdNew);
    // IDNO drops the change without saving; a new program consists of the two lines that frame a
    // listing.
    EXPECT_EQ(ListingLines(), (std::vector<std::string>{"PROGRAMM", "ENDE."}));
    EXPECT_EQ(g_programInfo.modified, 0);
    EXPECT_EQ(GetDlgItemString(editor_, kEditorStatusId), "Ok");
}

TEST_F(ProgramCommandsTest, AFailedSaveInThePromptKeepsTheListing) {
    Change();
    // The folder "fehlt" does not exist, so the save started by IDOK cannot create its file. That
    // has to count like Cancel: the listing and the modified flag stay.
    CopyLimited(g_programInfo.file, dir_ + "/fehlt/Neu.VXT", sizeof g_programInfo.file);
    const std::vector<std::string> changed = ListingLines();
    Answer({{"SICHDAT", IDOK}});
    Command(kCmdNew);
    EXPECT_EQ(opened_.front(), "SICHDAT");
    EXPECT_EQ(ListingLines(), changed);
    EXPECT_EQ(g_programInfo.modified, 1);
}

TEST_F(ProgramCommandsTest, OpenGoesThroughTheSelectorAndThePromptBeforeLoading) {
    Change();
    // The answers stand in the order in which the dialogs must come. The typed name lacks the
    // extension and has another case than the file; the title checked below shows the name found
    // on disk, Lauf.VXT.
    Answer({{"SELECTOR", IDOK, "Programme\\lauf"}, {"SICHDAT", IDNO}});
    Command(kCmdOpen);
    EXPECT_EQ(opened_, (std::vector<std::string>{"SELECTOR", "SICHDAT"}));
    EXPECT_EQ(ListingLines(),
              (std::vector<std::string>{"PROGRAMM", "\t Ausgang 3 = I", "\t Schreibe 'geladen'", "ENDE."}));
    EXPECT_EQ(g_programInfo.delayMs, 100);
    EXPECT_EQ(GetWindowTextString(main_), "Vexo - Lauf.VXT");
}

TEST_F(ProgramCommandsTest, AFileThatCannotBeReadIsNamedOnceAndChangesNothing) {
    // A folder with a program's extension exists but cannot be read as a file, while Fehlt.VXT
    // does not exist, so the loop covers both kinds of failure.
    fs::create_directories(fs::path(dir_) / "Ordner.VXT");
    const std::vector<std::string> before = ListingLines();
    for (const char* name : {"Ordner.VXT", "Fehlt.VXT"}) {
        SCOPED_TRACE(name);
        // Emptied in each pass, so a size of 1 means one message per attempt. After the loop the
        // message for Fehlt.VXT is still there for the last check.
        boxes_.clear();
        Answer({{"SELECTOR", IDOK, name}});
        Command(kCmdOpen);
        EXPECT_EQ(ListingLines(), before);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_NE(boxes_[0].find(name), std::string::npos) << boxes_[0];
    }
    EXPECT_EQ(boxes_[0], "Die Datei Fehlt.VXT gibt es nicht.");
}

TEST_F(ProgramCommandsTest, SaveWritesTheChosenFileAndTheCloseOfTheMainWindowAsks) {
    Change();
    Answer({{"SELECTOR", IDOK, "neu"}});
    Command(kCmdSave);
    const std::string text = ReadAll(fs::path(dir_) / "neu.VXT");
    EXPECT_NE(text.find(" Uhr Start\r\nENDE.\r\n"), std::string::npos) << text;
    EXPECT_EQ(g_programInfo.modified, 0);

    // Unchanged: the close goes on without a question.
    EXPECT_EQ(SendMessage(main_, WM_QUERYENDSESSION, 0, 0), TRUE);
    Change();
    Answer({{"SICHDAT", IDCANCEL}});
    SendMessage(main_, WM_CLOSE, 0, 0);
    // Handles what the close may have posted, so that a window on its way out would be gone before
    // the check.
    Pump();
    EXPECT_TRUE(IsWindow(main_)) << "Abbrechen keeps the program running";
    Answer({{"SICHDAT", IDCANCEL}});
    // FALSE is the answer with which a window refuses the end of the session.
    EXPECT_EQ(SendMessage(main_, WM_QUERYENDSESSION, 0, 0), FALSE);
    // "OK" saves under the program's file (the overwrite question is answered with OK).
    Answer({{"SICHDAT", IDOK}});
    EXPECT_EQ(SendMessage(main_, WM_QUERYENDSESSION, 0, 0), TRUE);
    const std::string again = ReadAll(fs::path(dir_) / "neu.VXT");
    // With one occurrence find and rfind give the same position, and with none both give npos, so
    // different results mean at least two.
    EXPECT_NE(again.find("Uhr Start\r\n"), again.rfind("Uhr Start\r\n")) << "both insertions saved: " << again;
    EXPECT_EQ(g_programInfo.modified, 0);
}

TEST_F(ProgramCommandsTest, ARunShowsItsLinesAndTheEditorFollowsTheOutputs) {
    SetListing({"PROGRAMM", "\t Ausgang 3 = I", "\t Schreibe 'Hallo'", "\t Warte 1", "ENDE."}, {4});
    g_programInfo.delayMs = 100;
    bool hiddenDuringRun = false;
    bool outputShown = false;
    std::vector<std::string> results;
    runner_.Post([&](HWND dlg, const std::string& templ) {
        opened_.push_back(templ);
        RunMessagesFor(350);
        hiddenDuringRun = !IsWindowVisible(Item(kEditorRunButton)) && !IsWindowVisible(Item(kEditorCloseButton));
        EXPECT_EQ(Selected(), std::vector<int>{3}) << "the selection follows the next line";
        RunMessagesFor(2000);
        outputShown = IsDlgButtonChecked(editor_, 103) == BST_CHECKED;
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, IDOK)));
        // The result lines have to be read before IDOK closes the dialog and its list.
        const int n = static_cast<int>(SendDlgItemMessage(dlg, 102, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char buf[300] = {};
            SendDlgItemMessage(dlg, 102, LB_GETTEXT, static_cast<WPARAM>(i), PtrLParam(buf));
            results.emplace_back(buf);
        }
        SendMessage(dlg, WM_COMMAND, CommandWParam(IDOK, BN_CLICKED), 0);
    });
    Command(kCmdRun);
    EXPECT_EQ(opened_, std::vector<std::string>{"DIALOG_NCRUN"});
    EXPECT_TRUE(hiddenDuringRun);
    EXPECT_TRUE(outputShown) << "the live display followed the program's output";
    EXPECT_EQ(results, std::vector<std::string>{"Hallo"});
    EXPECT_TRUE(IsWindowVisible(Item(kEditorRunButton)));
    EXPECT_TRUE(IsWindowVisible(Item(kEditorCloseButton)));
    // Output 3 is bit 3, and 1 << 3 = 8; the mask leaves the other outputs out of the check.
    EXPECT_EQ(g_link.outputState & 8, 8) << "outputs keep their values after the run";
}

TEST_F(ProgramCommandsTest, WhileADialogIsOpenTheMenuStartsNoSecondOneAndTheProgramDoesNotEnd) {
    for (int first : {kCmdRun, kCmdOpen}) {
        SCOPED_TRACE(first);
        size_t openInside = 0;
        bool mainAlive = false;
        // This action does not write to opened_, so the comparison at the end sees just the dialog
        // of the last command.
        runner_.Post([&](HWND dlg, const std::string&) {
            const size_t before = OpenDialogs().size();
            for (int id : {kCmdRun, kCmdOpen, kCmdSave, kCmdNew, kCmdPrint}) {
                // SendMessage calls the window procedure directly, even if the main window is
                // disabled for input, so the command handling itself has to refuse.
                SendMessage(main_, WM_COMMAND, CommandWParam(id, 0), 0);
                openInside = std::max(openInside, OpenDialogs().size() - before);
            }
            SendMessage(main_, WM_CLOSE, 0, 0);
            mainAlive = IsWindow(main_) != FALSE;
            SendMessage(dlg, WM_COMMAND, CommandWParam(IDCANCEL, BN_CLICKED), 0);
        });
        Command(first);
        EXPECT_EQ(openInside, 0u);
        EXPECT_TRUE(mainAlive);
        // Printing asks with a message box, which the dialog count above need not include, so
        // boxes_ is checked as well.
        EXPECT_TRUE(boxes_.empty()) << "not even the print question";
    }
    // Afterwards the commands work again.
    Answer({{"SELECTOR", IDCANCEL}});
    Command(kCmdOpen);
    EXPECT_EQ(opened_, std::vector<std::string>{"SELECTOR"});
}

// While the run dialog is open, nothing of the main menu changes the listing under the run:
// the items are grayed and the commands, should they come, do nothing.
TEST_F(ProgramCommandsTest, WhileAProgramRunsTheMenuCannotChangeTheListing) {
    const std::vector<std::string> program = {"PROGRAMM", "\t Zahl + 1", "\t Warte 5", "\t Uhr Start", "ENDE."};
    SetListing(program, {1});
    // Gives the paste entry something to paste. The entries must be enabled before the run, or
    // finding them grayed during it would prove nothing.
    EditorBlockHost().PutClipboardText("\t Zahl - 1\r\n");
    Command(kCmdDeleteLine);  // a step to undo
    // Brings back the deleted line, so that the listing can be compared with program after the
    // run.
    SetListing(program, {1});
    // Within this test the struct hides the fixture's Item() function.
    struct Item {
        int popup;
        int id;
    };
    const Item changing[] = {{0, kCmdNew},    {0, kCmdOpen},       {1, kCmdUndo},     {1, kCmdCut},
                             {1, kCmdPaste},  {1, kCmdDeleteLine}, {1, kCmdEditLine}, {2, kCmdInfo}};
    for (const Item& item : changing) EXPECT_TRUE(MenuEnabled(item.popup, item.id)) << item.id << " before the run";
    std::vector<int> enabledDuringRun;
    runner_.Post([&](HWND dlg, const std::string& templ) {
        opened_.push_back(templ);
        RunMessagesFor(300);  // in the Warte line
        for (const Item& item : changing)
            if (MenuEnabled(item.popup, item.id)) enabledDuringRun.push_back(item.id);
        for (const Item& item : changing) SendMessage(main_, WM_COMMAND, CommandWParam(item.id, 0), 0);
        SendMessage(dlg, WM_COMMAND, CommandWParam(IDCANCEL, BN_CLICKED), 0);
    });
    Command(kCmdRun);
    EXPECT_EQ(enabledDuringRun, std::vector<int>{});
    EXPECT_EQ(ListingLines(), program);
    EXPECT_EQ(opened_, std::vector<std::string>{"RUN"}) << "no dialog of \xD6" "ffnen or Info";
    // Afterwards they are back (the run left the last line selected).
    for (const Item& item : {Item{0, kCmdNew}, Item{0, kCmdOpen}, Item{1, kCmdUndo}, Item{2, kCmdInfo}})
        EXPECT_TRUE(MenuEnabled(item.popup, item.id)) << item.id << " after the run";
}

TEST_F(ProgramCommandsTest, PrintUsesTheMainWindowTitle) {
    const fs::path pdf = fs::path(dir_) / "druck.pdf";
    SetPrintToFile(pdf.string());
    Command(kCmdPrint);
    // Reset before the assertions, because a failing ASSERT leaves the test and would keep the
    // print target set for later tests.
    SetPrintToFile("");
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_.front(), "PDF-Datei an " + pdf.string());
    EXPECT_TRUE(fs::exists(pdf));
}

}  // namespace
