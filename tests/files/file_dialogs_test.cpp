// The file selection dialog and the save-changes prompt through their real procedures, run
// modally as the editor runs them, with a test directory as current directory and drive C:.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/file_dialog.h"
#include "files/program_info.h"
#include "files/save_prompt.h"
#include "platform/file_find.h"
#include "platform/platform.h"
#include "tests/app/dialog_runner.h"
#include "tests/support/test_directory.h"
#include "tests/support/window_test_support.h"

namespace {
namespace fs = std::filesystem;

// Drives the file selection dialog and the save prompt by posting an action, calling the modal
// function and checking its results afterwards. The action runs while the dialog is open, reads or
// fills its controls (16 name field, 17 directory, 18 list, 19 caption) and closes it. ChooseFile
// gives 1 for a chosen file and 0 for Cancel; ConfirmSaveChanges gives 0 when the pending action
// may go on and 1 when it must stop. Navigating in the dialog changes the process's current
// directory, so the fixture sets it for each test and puts it back.
std::string Cwd() {
    char buf[4096];
    return ::getcwd(buf, sizeof buf) != nullptr ? buf : "";
}

// The temporary stream closes the file at the end of the statement. The content "x" later shows
// whether a file was overwritten.
void Touch(const fs::path& p) { std::ofstream(p) << "x\n"; }

class FileDialogTest : public ::testing::Test {
protected:
    // Runs once per test suite; SavePromptTest inherits it, so it runs for that suite too.
    static void SetUpTestSuite() { InitTestPlatform("file_dialogs_test"); }
    void SetUp() override {
        saved_ = Cwd();
        // getcwd returns a path with symbolic links resolved, so dir_ must be resolved as well for
        // the comparisons with Cwd() to hold.
        dir_ = fs::canonical(FreshTestDirectory("vexo-selector"));
        // File names on disk are UTF-8, while the dialog's texts are in code page 1252, where the
        // same first letter is the single byte \xDC.
        fs::create_directories(dir_ / "Übungen");
        fs::create_directories(dir_ / "alt");
        Touch(dir_ / "Ampel.VXT");
        Touch(dir_ / "notiz.txt");
        Touch(dir_ / "Übungen" / "Lauflicht.VXT");
        ASSERT_EQ(::chdir(dir_.c_str()), 0);
        SetDriveDirectory('c', dir_.string());
        RecordMessageBoxes(boxes_);
        runner_.Create();
    }
    void TearDown() override {
        // The current directory has to be left before remove_all deletes it. Otherwise Cwd() would
        // give an empty string in the next SetUp, and changing back to that would fail.
        runner_.Destroy();
        SetDriveDirectory('c', "");
        ASSERT_EQ(::chdir(saved_.c_str()), 0);
        fs::remove_all(dir_);
    }

    // Runs ChooseFile with `act` done inside the open dialog.
    int Choose(DialogRunner::Action act, const std::string& offered = "") {
        // name_ goes in as the offered name and comes out as the chosen one.
        name_ = offered;
        runner_.Post(std::move(act));
        // The literal is split after \xF6 because a hex escape takes in as many hex digits as
        // follow, and the "ff" of "ffnen" would count as such.
        return ChooseFile(runner_.window, directory_, "*.VXT", name_, fullPath_, "Datei \xF6" "ffnen:");
    }

    // The entries come in the order of the list box, so a position in the vector is also the list
    // index that DoubleClick needs.
    static std::vector<std::string> Entries(HWND dlg) {
        std::vector<std::string> out;
        const int n = static_cast<int>(SendDlgItemMessage(dlg, 18, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char buf[256] = {};
            SendDlgItemMessage(dlg, 18, LB_GETTEXT, static_cast<WPARAM>(i), PtrLParam(buf));
            out.emplace_back(buf);
        }
        return out;
    }
    static bool Lists(HWND dlg, const std::string& entry) {
        const std::vector<std::string> e = Entries(dlg);
        return std::find(e.begin(), e.end(), entry) != e.end();
    }
    static void Type(HWND dlg, const char* text) { SetDlgItemText(dlg, 16, text); }
    static void Ok(HWND dlg) { SendMessage(dlg, WM_COMMAND, CommandWParam(IDOK, BN_CLICKED), 0); }
    static void Cancel(HWND dlg) { SendMessage(dlg, WM_COMMAND, CommandWParam(IDCANCEL, BN_CLICKED), 0); }
    // Selects the list entry and double-clicks it.
    static void DoubleClick(HWND dlg, const std::string& entry) {
        const std::vector<std::string> e = Entries(dlg);
        const auto it = std::find(e.begin(), e.end(), entry);
        // Leaves the method when the entry is missing, before the end iterator would be turned
        // into an index.
        ASSERT_NE(it, e.end()) << entry;
        SendDlgItemMessage(dlg, 18, LB_SETCURSEL, static_cast<WPARAM>(it - e.begin()), 0);
        // LB_SETCURSEL sends the parent no notification, so the selection change is reported by
        // hand before the double click, as a real mouse would cause both.
        SendMessage(dlg, WM_COMMAND, CommandWParam(18, LBN_SELCHANGE), PtrLParam(GetDlgItem(dlg, 18)));
        SendMessage(dlg, WM_COMMAND, CommandWParam(18, LBN_DBLCLK), PtrLParam(GetDlgItem(dlg, 18)));
    }

    fs::path dir_;
    std::string saved_;
    std::vector<std::string> boxes_;
    DialogRunner runner_;
    std::string directory_, name_, fullPath_;
};

TEST_F(FileDialogTest, ListsProgramFilesFoldersAndDrivesAndTakesATypedName) {
    const int r = Choose([](HWND dlg, const std::string& templ) {
        EXPECT_EQ(templ, "SELECTOR");
        EXPECT_EQ(GetDlgItemString(dlg, 19), "Datei \xF6" "ffnen:");
        // With no name offered, the name field shows the pattern.
        EXPECT_EQ(GetDlgItemString(dlg, 16), "*.VXT");
        EXPECT_EQ(GetDlgItemString(dlg, 17), "C:\\");
        EXPECT_TRUE(Lists(dlg, "Ampel.VXT"));
        EXPECT_FALSE(Lists(dlg, "notiz.txt"));
        EXPECT_TRUE(Lists(dlg, "[\xDC" "bungen]"));
        EXPECT_TRUE(Lists(dlg, "[alt]"));
        EXPECT_TRUE(Lists(dlg, "[-c-]"));
        // An empty name field grays OK.
        Type(dlg, "");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
        Type(dlg, "neu");
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
        Ok(dlg);
    });
    EXPECT_EQ(r, 1);
    // The typed "neu" has no extension and gets that of the pattern.
    EXPECT_EQ(name_, "neu.VXT");
    EXPECT_EQ(directory_, "C:\\");
    EXPECT_EQ(fullPath_, (dir_ / "neu.VXT").string());
}

// Another pattern gives the chosen name its own extension.
TEST_F(FileDialogTest, NameTakesTheExtensionOfThePattern) {
    // Posts directly instead of using Choose, which has the pattern and the caption fixed.
    runner_.Post([](HWND dlg, const std::string&) {
        EXPECT_EQ(GetDlgItemString(dlg, 16), "*.CSV");
        Type(dlg, "messung.txt");
        Ok(dlg);
    });
    name_.clear();
    EXPECT_EQ(ChooseFile(runner_.window, directory_, "*.CSV", name_, fullPath_, "Messwerte speichern:"), 1);
    EXPECT_EQ(name_, "messung.CSV");
    EXPECT_EQ(fullPath_, (dir_ / "messung.CSV").string());
}

// A typed extension that is the pattern's in another case is kept as typed.
TEST_F(FileDialogTest, TypedExtensionInAnyCaseIsKept) {
    runner_.Post([](HWND dlg, const std::string&) {
        Type(dlg, "zeit1.csv");
        Ok(dlg);
    });
    EXPECT_EQ(ChooseFile(runner_.window, directory_, "*.CSV", name_, fullPath_, "Messwerte speichern:"), 1);
    // ".csv" matches the pattern's ".CSV" without regard to case, so nothing is replaced;
    // "messung.txt" in the test before did not match and became "messung.CSV".
    EXPECT_EQ(name_, "zeit1.csv");
    EXPECT_EQ(fullPath_, (dir_ / "zeit1.csv").string());
}

TEST_F(FileDialogTest, ForceExtensionReplacesTheLastExtension) {
    // What follows the last dot counts: "a.b.c" becomes "a.b.VXT", and "prog.vxt.bak" becomes
    // "prog.vxt.VXT" although a matching extension stands further left. A name without a dot, even
    // "vxt", gets the extension appended.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"PROG", "PROG.VXT"}, {"prog.txt", "prog.VXT"}, {"a.b.c", "a.b.VXT"}, {"x.", "x.VXT"},
                 {"prog.vxt", "prog.vxt"}, {"prog.Vxt", "prog.Vxt"}, {"prog.vxt.bak", "prog.vxt.VXT"},
                 {"prog.vx", "prog.VXT"}, {"vxt", "vxt.VXT"}};
    for (const auto& c : cases) {
        // ForceExtension changes its argument in place, so it works on a copy of the table entry.
        std::string n = c.in;
        ForceExtension(n);
        EXPECT_EQ(n, c.out) << c.in;
    }
}

TEST_F(FileDialogTest, DoubleClicksOpenAFolderWithUmlautsAndChooseAFile) {
    const int r = Choose([](HWND dlg, const std::string&) {
        DoubleClick(dlg, "[\xDC" "bungen]");
        // Opening a folder changes the directory and puts the pattern back into the name field;
        // the dialog stays open until a file is double-clicked.
        EXPECT_EQ(GetDlgItemString(dlg, 17), "C:\\\xDC" "bungen");
        EXPECT_EQ(GetDlgItemString(dlg, 16), "*.VXT");
        DoubleClick(dlg, "Lauflicht.VXT");
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(name_, "Lauflicht.VXT");
    // A DOS path comes back in upper case; the native path keeps the folder's own name.
    EXPECT_EQ(directory_, "C:\\\xDC" "BUNGEN\\");
    EXPECT_EQ(fullPath_, (dir_ / "Übungen" / "Lauflicht.VXT").string());
    EXPECT_EQ(Cwd(), (dir_ / "Übungen").string()) << "OK keeps the chosen directory";
}

TEST_F(FileDialogTest, AnExistingFileIsFoundWithoutRegardToCase) {
    const int r = Choose([](HWND dlg, const std::string&) {
        Type(dlg, "AMPEL.vxt");
        Ok(dlg);
    });
    EXPECT_EQ(r, 1);
    // The name comes back as it is spelled on disk, not as typed, so the full path leads to the
    // existing file.
    EXPECT_EQ(name_, "Ampel.VXT");
    EXPECT_EQ(fullPath_, (dir_ / "Ampel.VXT").string());
}

TEST_F(FileDialogTest, CancelAfterNavigatingRestoresTheDirectory) {
    const int r = Choose([this](HWND dlg, const std::string&) {
        // Into alt, back to dir_, then up to its parent, which lies outside the directory mapped
        // to drive C:. Cancel has to find the way back even from there.
        DoubleClick(dlg, "[alt]");
        DoubleClick(dlg, "[..]");
        DoubleClick(dlg, "[..]");
        EXPECT_EQ(Cwd(), dir_.parent_path().string());
        Cancel(dlg);
    }, "Ampel.VXT");
    EXPECT_EQ(r, 0);
    EXPECT_EQ(Cwd(), dir_.string());
    EXPECT_EQ(name_, "Ampel.VXT") << "Cancel changes nothing";
    EXPECT_TRUE(fullPath_.empty());
}

TEST_F(FileDialogTest, WildcardsAndDrivesListAndKeepTheDialogOpen) {
    const int r = Choose([this](HWND dlg, const std::string&) {
        // A wildcard entry becomes the pattern.
        Type(dlg, "*.txt");
        Ok(dlg);
        EXPECT_EQ(GetDlgItemString(dlg, 16), "*.txt");
        EXPECT_TRUE(Lists(dlg, "notiz.txt"));
        EXPECT_FALSE(Lists(dlg, "Ampel.VXT"));
        // A wildcard in a folder that does not exist changes nothing.
        Type(dlg, "fehlt\\*.VXT");
        Ok(dlg);
        // The folder part is wrong, so neither the directory nor the pattern may change; the list
        // still shows the files of "*.txt".
        EXPECT_EQ(Cwd(), dir_.string());
        EXPECT_TRUE(Lists(dlg, "notiz.txt"));
        // A folder entry with the pattern, then a drive with a colon, list with that pattern.
        Type(dlg, "alt\\");
        Ok(dlg);
        EXPECT_EQ(GetDlgItemString(dlg, 17), "C:\\alt");
        // A bare drive leads from alt back to the directory mapped to C:, which is dir_.
        Type(dlg, "c:");
        Ok(dlg);
        EXPECT_EQ(Cwd(), dir_.string());
        EXPECT_EQ(GetDlgItemString(dlg, 16), "*.txt");
        EXPECT_TRUE(Lists(dlg, "notiz.txt"));
        // A name with a folder part moves into the folder.
        Type(dlg, "\xDC" "bungen/Neu");
        Ok(dlg);
    });
    EXPECT_EQ(r, 1);
    // The extension comes from the "*.VXT" passed to ChooseFile, not from the "*.txt" typed in the
    // meantime.
    EXPECT_EQ(name_, "Neu.VXT");
    EXPECT_EQ(fullPath_, (dir_ / "Übungen" / "Neu.VXT").string());
}

TEST_F(FileDialogTest, LinuxPathsKeepTheirCase) {
    // With the mapping removed the dialog shows native paths. The directory then comes back with
    // its own case and a closing "/", unlike the upper-case DOS form with a backslash.
    SetDriveDirectory('c', "");
    const int r = Choose([this](HWND dlg, const std::string&) {
        EXPECT_EQ(GetDlgItemString(dlg, 17), Utf8ToCp1252(dir_.string()));
        DoubleClick(dlg, "[\xDC" "bungen]");
        Type(dlg, "Lauflicht.VXT");
        Ok(dlg);
    });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(directory_, Utf8ToCp1252((dir_ / "Übungen").string()) + "/");
}

// --- Save-changes prompt ---------------------------------------------------------------

class SavePromptTest : public FileDialogTest {
protected:
    void SetUp() override {
        FileDialogTest::SetUp();
        // g_programInfo is shared by the whole process; the tests copy it after this reset and so
        // start unmodified.
        ResetProgramInfo();
        listing_.lines = {"PROGRAMM", "\t Uhr Start", "ENDE."};
    }
    // Runs the prompt and answers with button `id` (0: no prompt expected).
    int Confirm(const ProgramInfo& info, int id, std::string* question = nullptr) {
        shown_.clear();
        // Posted even when no prompt is expected. The action then sees another template, notes it
        // in shown_ and presses nothing.
        runner_.Post([this, id, question](HWND dlg, const std::string& templ) {
            shown_ = templ;
            if (dlg == nullptr || templ != "SICHDAT") return;
            if (question != nullptr) *question = GetDlgItemString(dlg, 101);
            SendMessage(dlg, WM_COMMAND, CommandWParam(id, BN_CLICKED), 0);
        });
        const int r = ConfirmSaveChanges(info, listing_, nullptr);
        // Left in the queue, the action could run during a later dialog and answer that one.
        ProcessPendingMessages();  // the action runs now when no prompt came
        return r;
    }
    VectorListing listing_;
    std::string shown_;
};

TEST_F(SavePromptTest, AnUnchangedProgramIsNeverAsked) {
    ProgramInfo info = g_programInfo;
    EXPECT_EQ(Confirm(info, IDOK), 0);
    EXPECT_NE(shown_, "SICHDAT");
}

TEST_F(SavePromptTest, AnswersDecideWhetherThePendingActionGoesOn) {
    ProgramInfo info = g_programInfo;
    info.modified = 1;
    const std::string target = (dir_ / "Ampel.VXT").string();
    CopyLimited(info.file, target, sizeof info.file);
    std::string question;
    EXPECT_EQ(Confirm(info, IDCANCEL, &question), 1);
    // The question names the file without its folder.
    EXPECT_EQ(question, "Ampel.VXT wurde ge\xE4ndert,\naber nicht gesichert!\nSichern?");
    EXPECT_EQ(Confirm(info, IDNO), 0);
    // Read after both answers, so one look covers Cancel and No.
    std::ifstream untouched(target);
    std::string first;
    std::getline(untouched, first);
    EXPECT_EQ(first, "x") << "neither Abbrechen nor Nein writes";
}

// Asked while a control has the focus, the prompt holds off the whole window around it,
// and the focus comes back to the control afterwards.
TEST_F(SavePromptTest, ThePromptHoldsOffTheWholeWindowAroundTheFocus) {
    HWND list = CreateWindow("listbox", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 4, 4, 80, 60, runner_.window,
                             nullptr, GetInstance(), nullptr);
    ASSERT_NE(list, nullptr);
    SetFocus(list);
    ProgramInfo info = g_programInfo;
    info.modified = 1;
    // Starts as TRUE, so the check below also fails when no prompt appears.
    BOOL windowEnabled = TRUE;
    runner_.Post([&](HWND dlg, const std::string& templ) {
        if (templ == "SICHDAT") windowEnabled = IsWindowEnabled(runner_.window);
        if (dlg != nullptr) SendMessage(dlg, WM_COMMAND, CommandWParam(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(ConfirmSaveChanges(info, listing_, nullptr), 1);
    EXPECT_FALSE(windowEnabled) << "the window behind the question takes no input";
    EXPECT_TRUE(IsWindowEnabled(runner_.window));
    EXPECT_TRUE(IsWindowEnabled(list));
    EXPECT_EQ(GetFocus(), list);
    DestroyWindow(list);
}

TEST_F(SavePromptTest, SavingWritesTheListingAndAFailedSaveCancels) {
    ProgramInfo info = g_programInfo;
    info.modified = 1;
    CopyLimited(info.file, (dir_ / "Neu.VXT").string(), sizeof info.file);
    EXPECT_EQ(Confirm(info, IDOK), 0);
    std::ifstream saved(dir_ / "Neu.VXT");
    std::string line, last;
    int lines = 0;
    while (std::getline(saved, line)) {
        last = line;
        ++lines;
    }
    // Three lines come from the listing, which leaves ten for the header: 10 + 3 = 13.
    EXPECT_EQ(lines, 13);
    // getline removes the \n but leaves the \r of the line end.
    EXPECT_EQ(last, "ENDE.\r");

    // The prompt takes the info as const, so modified is still 1 after the first save and the
    // question comes again.
    CopyLimited(info.file, (dir_ / "fehlt" / "Neu.VXT").string(), sizeof info.file);
    EXPECT_EQ(Confirm(info, IDOK), 1) << "a save that fails keeps the listing";
    EXPECT_FALSE(fs::exists(dir_ / "fehlt"));
}

}  // namespace
