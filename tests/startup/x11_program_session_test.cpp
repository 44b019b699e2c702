// The program used as a pupil would, on a private X server with a window manager: the editor
// opens a program through the file selection dialog from a folder below the home directory,
// runs it with its result window, changes it, and closing the main window asks to save it.
// The program runs as its own process (a copy of vexo in a test folder, HOME in another);
// xdotool types and finds the windows by their titles.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_directory.h"
#include "tests/support/wait.h"
#include "tests/support/x_server.h"

namespace fs = std::filesystem;

namespace {

const char kProgram[] =
    "[Vexo]\r\nDatei=C:\\PROGRAMME\\AMPEL.VXT\r\nName=Ampel\r\nDatum=24.12.2026\r\nKlasse=Test\r\n"
    "Info=\r\nDelay=100\r\nVersion=1.10\r\nAutor=Test\r\nLine=10\r\n"
    "PROGRAMM\r\n\t Ausgang 1 = I\r\n\t Schreibe 'Hallo Welt'\r\nENDE.\r\n";

const char kWaitProgram[] =
    "[Vexo]\r\nDatei=x\r\nName=Warten\r\nDatum=\r\nKlasse=\r\nInfo=\r\nDelay=100\r\nVersion=1.10\r\n"
    "Autor=Test\r\nLine=10\r\nPROGRAMM\r\n\t Warte 30 Sekunden\r\n\t Ausgang 2 = I\r\nENDE.\r\n";

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class X11ProgramSession : public testing::Test {
protected:
    void SetUp() override {
        if (!PrivateXServer::OnPath("Xvfb") || !PrivateXServer::OnPath("xdotool") ||
            !PrivateXServer::OnPath("openbox") || !PrivateXServer::OnPath("xprop")) {
            GTEST_SKIP() << "no Xvfb, xdotool, openbox or xprop here";
        }
        ASSERT_TRUE(x_.Start(true)) << "no X server could be started";
        root_ = FreshTestDirectory("vexo-x11-session");
        home_ = root_ / "home";
        fs::create_directories(home_ / "Programme");
        fs::create_directories(root_ / "app");
        fs::create_directories(root_ / "runtime");
        fs::permissions(root_ / "runtime", fs::perms::owner_all);
        fs::copy_file(VEXO_EXECUTABLE, root_ / "app" / "vexo");
        std::ofstream(home_ / "Programme" / "Ampel.VXT", std::ios::binary) << kProgram;
        std::ofstream(home_ / "Programme" / "Warten.VXT", std::ios::binary) << kWaitProgram;
    }
    void TearDown() override {
        PrivateXServer::StopChild(vexo_);
        x_.Stop();
        if (!root_.empty()) fs::remove_all(root_);
    }

    // In a child: the program's environment, then vexo with `args`.
    void ExecVexo(const std::vector<std::string>& args) {
        setenv("DISPLAY", x_.Name().c_str(), 1);
        setenv("HOME", home_.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        setenv("TMPDIR", (root_ / "runtime").c_str(), 1);
        const std::string exe = (root_ / "app" / "vexo").string();
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    void StartVexo(const std::vector<std::string>& args = {}) {
        vexo_ = fork();
        if (vexo_ == 0) {
            if (chdir(home_.c_str()) != 0) _exit(126);
            ExecVexo(args);
        }
    }
    // A later start in the folder `cwd`: its exit status (-1 when it did not end in time) and
    // what it wrote on standard error.
    int LaterStart(const std::vector<std::string>& args, const fs::path& cwd, std::string& errors) {
        int err[2];
        if (pipe(err) != 0) return -1;
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(err[1], STDERR_FILENO);
            close(err[0]);
            if (chdir(cwd.c_str()) != 0) _exit(126);
            ExecVexo(args);
        }
        close(err[1]);
        char buf[1024];
        ssize_t n;
        while ((n = read(err[0], buf, sizeof buf)) > 0) errors.append(buf, static_cast<std::size_t>(n));
        close(err[0]);
        int status = 0;
        if (waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }
    // Types keys (xdotool key syntax) into the window that has the focus and waits until the
    // program has taken them.
    void Keys(const std::string& keys) { EXPECT_TRUE(x_.Keys(keys, vexo_)) << keys; }
    // Opens a menu with `open` (alt and its letter), waits until its popup is on the screen
    // and then chooses with `choose`.
    void Menu(const std::string& open, const std::string& choose) {
        ASSERT_TRUE(x_.OpensAPopup(open, vexo_, "vexo")) << "the menu did not open: " << open;
        Keys(choose);
    }
    void Type(const std::string& text) { EXPECT_TRUE(x_.Type(text, vexo_)) << text; }
    // Waits for the main window, with the keyboard, and for the program to be ready for keys.
    void WaitForMainWindow() {
        ASSERT_FALSE(x_.WaitForWindow("^Vexo$").empty())
            << "the main window did not appear; " << PrivateXServer::ProcessState(vexo_) << "; " << x_.Describe("^Vexo$");
        ASSERT_FALSE(x_.WaitForActiveWindow("^Vexo$").empty()) << "the main window has no keyboard";
        ASSERT_TRUE(x_.WaitUntilIdle(vexo_));
    }
    // Shows the editor and opens Programme/<name> through the file selection, typed at once
    // with its folder.
    void OpenProgram(const std::string& name) {
        WaitForMainWindow();
        Menu("alt+f", "p");
        ASSERT_FALSE(x_.WaitForActiveWindow("^Vexo - OHNENAME.VXT$").empty()) << "the editor did not open";
        Menu("alt+d", "Down Down Return");
        ASSERT_FALSE(x_.WaitForActiveWindow("^DATEIAUSWAHL$").empty()) << "the file selection did not open";
        Keys("End shift+Home");
        Type("Programme\\" + name);
        Keys("Return");
        ASSERT_TRUE(x_.WaitForWindowGone("^DATEIAUSWAHL$"));
    }
    // Closes the main window and answers the save prompt with OK and the question whether to
    // overwrite the program's file with OK as well.
    void CloseAndSave() {
        Keys("alt+F4");
        ASSERT_FALSE(x_.WaitForActiveWindow("^Vexo$").empty()) << "no save prompt";
        const std::string prompt = x_.Xdotool("getactivewindow");
        Keys("Return");
        // The overwrite question is another window of the same caption.
        ASSERT_TRUE(WaitUntil([&] {
            return x_.Xdotool("getactivewindow") != prompt && !x_.WaitForActiveWindow("^Vexo$", 1).empty();
        })) << "no overwrite question";
        ASSERT_TRUE(x_.WaitUntilIdle(vexo_));
        Keys("Return");
    }
    // Presses Return until the run dialog has closed: while the program runs, the key reaches
    // a button that does nothing; once it has ended, the close button has the focus.
    bool ReturnClosesTheRunDialogOnceTheRunEnded() {
        return WaitUntil([&] { return x_.WaitForWindowGone("^Programm-Ausf", 0); }, kEventDeadline,
                         [&] { Keys("Return"); });
    }
    // True while the program's main thread sleeps in a wait of the program it runs (the
    // interpreter's Warte sleeps from one millisecond to the next; the message loop polls).
    bool InsideAWait() const {
        std::ifstream in("/proc/" + std::to_string(vexo_) + "/wchan");
        std::string where;
        in >> where;
        return where.find("nanosleep") != std::string::npos;
    }
    // Waits for the program to end; its exit status, or -1 when it did not end in time.
    int WaitForExit(int seconds) {
        const int status = ::WaitForExit(vexo_, std::chrono::seconds(seconds));
        if (status != -1) vexo_ = -1;
        return status;
    }

    PrivateXServer x_;
    pid_t vexo_ = -1;
    fs::path root_, home_;
};

TEST_F(X11ProgramSession, OpenRunChangeAndCloseAsksToSave) {
    StartVexo();
    WaitForMainWindow();

    // Funktionen - Programm ...: the editor with a new program.
    Menu("alt+f", "p");
    ASSERT_FALSE(x_.WaitForActiveWindow("^Vexo - OHNENAME.VXT$").empty()) << "the editor did not open";

    // Datei - Öffnen ...: into the folder, then the program by its name without extension.
    // (A menu opened by its letter has no item active; each Down moves one item on.)
    Menu("alt+d", "Down Down Return");
    ASSERT_FALSE(x_.WaitForActiveWindow("^DATEIAUSWAHL$").empty()) << "the file selection did not open";
    Keys("End shift+Home");
    Type("Programme\\");
    Keys("Return");
    Keys("End shift+Home");
    Type("ampel");
    Keys("Return");
    ASSERT_TRUE(x_.WaitForWindowGone("^DATEIAUSWAHL$"));
    ASSERT_FALSE(x_.WaitForActiveWindow("^Vexo - Ampel.VXT$").empty()) << "the program was not loaded";

    // Start - Programm Start: the run dialog with its result window ends on its own; its
    // OK button has the focus and closes it.
    Menu("alt+s", "Down Return");
    ASSERT_FALSE(x_.WaitForActiveWindow("^Programm-Ausf").empty()) << "the run dialog did not open";
    const std::string run = x_.WaitForWindow("^Programm-Ausf");
    ASSERT_FALSE(run.empty()) << "the run dialog did not open";
    // The dialog with the result list is four times as tall as the one without.
    const std::string geometry = x_.Xdotool("getwindowgeometry --shell " + run);
    const size_t h = geometry.find("HEIGHT=");
    ASSERT_NE(h, std::string::npos) << geometry;
    EXPECT_GT(std::stoi(geometry.substr(h + 7)), 250) << "no result window: " << geometry;
    ASSERT_TRUE(ReturnClosesTheRunDialogOnceTheRunEnded()) << "the run did not end or did not close";
    ASSERT_FALSE(x_.WaitForActiveWindow("^Vexo - Ampel.VXT$").empty());
    ASSERT_TRUE(x_.WaitUntilIdle(vexo_));

    // A change: the Schreibe line (above ENDE., which the run left selected) is deleted.
    Keys("Up Delete");

    // Closing the main window asks about the changed program; OK saves it over its file
    // (after the question whether to overwrite it) and the program ends.
    CloseAndSave();
    EXPECT_EQ(WaitForExit(15), 0);
    const std::string saved = ReadAll(home_ / "Programme" / "Ampel.VXT");
    EXPECT_EQ(saved.find("Schreibe"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\t Ausgang 1 = I\r\nENDE.\r\n"), std::string::npos) << saved;
}

TEST_F(X11ProgramSession, EscapeHeldEndsAWaitAndAnUnchangedProgramClosesWithoutAQuestion) {
    StartVexo();
    OpenProgram("warten");
    ASSERT_FALSE(x_.WaitForActiveWindow("^Vexo - Warten.VXT$").empty()) << "the program was not loaded";
    Menu("alt+s", "Down Return");
    ASSERT_FALSE(x_.WaitForActiveWindow("^Programm-Ausf").empty()) << "the run dialog did not open";
    ASSERT_TRUE(WaitUntil([&] { return InsideAWait(); })) << "the run did not reach its Warte line";
    // Held until the program has left the wait (it looks at the key between its
    // milliseconds); the key then reaches the dialog and closes it. The wait is 30 seconds
    // long: the run ends long before.
    x_.Xdotool("keydown Escape");
    int awake = 0;
    const bool left = WaitUntil([&] { return (awake = InsideAWait() ? 0 : awake + 1) >= 5; }, kEventDeadline,
                                [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); });
    x_.Xdotool("keyup Escape");
    ASSERT_TRUE(left) << "Escape did not end the wait";
    ASSERT_TRUE(x_.WaitForWindowGone("^Programm-Ausf")) << "Escape did not end the run";
    ASSERT_FALSE(x_.WaitForActiveWindow("^Vexo - Warten.VXT$").empty());
    ASSERT_TRUE(x_.WaitUntilIdle(vexo_));
    Keys("alt+F4");
    EXPECT_EQ(WaitForExit(15), 0) << "an unchanged program ends without a question";
}

// Delete on a line, Ctrl+Z, and the line is back in its place: the next change and the save
// keep it.
TEST_F(X11ProgramSession, DeleteThenCtrlZPutsTheLineBack) {
    StartVexo();
    OpenProgram("ampel");
    ASSERT_FALSE(x_.WaitForActiveWindow("^Vexo - Ampel.VXT$").empty()) << "the program was not loaded";

    // "PROGRAMM" is current after loading: the Ausgang line below it is deleted and taken
    // back, then the Schreibe line below that is deleted. The keys wait until the focus has
    // come back to the listing from the closed dialog.
    ASSERT_TRUE(x_.WaitUntilIdle(vexo_));
    Keys("Down Delete");
    Keys("ctrl+z");
    Keys("Down Delete");

    CloseAndSave();
    EXPECT_EQ(WaitForExit(15), 0);
    const std::string saved = ReadAll(home_ / "Programme" / "Ampel.VXT");
    EXPECT_NE(saved.find("PROGRAMM\r\n\t Ausgang 1 = I\r\nENDE.\r\n"), std::string::npos) << saved;
}

// Öffnen on a FIFO: the file is refused with a message, and the program goes on answering
// (opening the FIFO for a second look used to wait for a writer for good).
TEST_F(X11ProgramSession, OpeningAFifoIsRefusedAndTheProgramStaysResponsive) {
    ASSERT_EQ(mkfifo((home_ / "Programme" / "ROHR.VXT").c_str(), 0600), 0);
    StartVexo();
    OpenProgram("rohr");
    ASSERT_FALSE(x_.WaitForActiveWindow("^Vexo$").empty()) << "no message about the FIFO";
    Keys("Return");
    ASSERT_FALSE(x_.WaitForActiveWindow("^Vexo - OHNENAME.VXT$").empty()) << "the editor did not come back";
    Menu("alt+d", "Escape");
    Keys("Escape");
    Keys("alt+F4");
    EXPECT_EQ(WaitForExit(15), 0) << "the program did not end";
}

// A program file on the command line opens in the editor: in the first instance, and from a
// later start (a relative name, in that start's own folder) in the running one, after the save
// prompt for a changed program; while that prompt is open, another start's file is refused on
// standard error.
TEST_F(X11ProgramSession, ProgramFilesOnTheCommandLineOpenInTheRunningInstance) {
    StartVexo({(home_ / "Programme" / "Ampel.VXT").string()});
    ASSERT_FALSE(x_.WaitForActiveWindow("^Vexo - Ampel.VXT$", 20).empty()) << "the first start's file did not open";

    std::string errors;
    EXPECT_EQ(LaterStart({"Warten.VXT"}, home_ / "Programme", errors), 0) << errors;
    ASSERT_FALSE(x_.WaitForActiveWindow("^Vexo - Warten.VXT$").empty()) << "the later start's file did not open";

    ASSERT_TRUE(x_.WaitUntilIdle(vexo_));
    Keys("Down Delete");  // the program is changed
    EXPECT_EQ(LaterStart({"Programme/Ampel.VXT"}, home_, errors), 0) << errors;
    ASSERT_FALSE(x_.WaitForActiveWindow("^Vexo$").empty()) << "no save prompt for the changed program";

    errors.clear();
    EXPECT_EQ(LaterStart({"Programme/Ampel.VXT"}, home_, errors), 1);
    EXPECT_NE(errors.find("jetzt nicht"), std::string::npos) << errors;

    Keys("Escape");  // Abbrechen: the changed program stays
    ASSERT_FALSE(x_.WaitForActiveWindow("^Vexo - Warten.VXT$").empty());
    EXPECT_EQ(WaitForExit(0), -1) << "the instance goes on";
}

}  // namespace
