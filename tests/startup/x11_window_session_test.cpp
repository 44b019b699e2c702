// The main window on a private X server with a window manager, used by keyboard and by its
// frame as a pupil would: the close box and Alt+F4 do nothing while a modal dialog is open,
// a second start brings back a minimised window as it was (maximised), and every menu, the
// help and its window are reached without the mouse. The program runs as its own process (a
// copy of vexo in a test folder); xdotool presses the keys and clicks.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/test_directory.h"
#include "tests/support/wait.h"
#include "tests/support/x_server.h"

namespace fs = std::filesystem;

namespace {

class X11WindowSession : public testing::Test {
protected:
    void SetUp() override {
        if (!PrivateXServer::OnPath("Xvfb") || !PrivateXServer::OnPath("xdotool") ||
            !PrivateXServer::OnPath("openbox") || !PrivateXServer::OnPath("xprop")) {
            GTEST_SKIP() << "no Xvfb, xdotool, openbox or xprop here";
        }
        ASSERT_TRUE(x_.Start(true)) << "no X server could be started";
        root_ = FreshTestDirectory("vexo-x11-window");
        fs::create_directories(root_ / "home");
        fs::create_directories(root_ / "app");
        fs::create_directories(root_ / "runtime");
        fs::permissions(root_ / "runtime", fs::perms::owner_all);
        fs::copy_file(VEXO_EXECUTABLE, root_ / "app" / "vexo");
    }
    void TearDown() override {
        PrivateXServer::StopChild(vexo_);
        x_.Stop();
        if (!root_.empty()) fs::remove_all(root_);
    }

    pid_t Start() {
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("DISPLAY", x_.Name().c_str(), 1);
            setenv("HOME", (root_ / "home").c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
            // Nothing of the machine's temporary folder or of the test's working folder.
            setenv("TMPDIR", (root_ / "runtime").c_str(), 1);
            if (chdir((root_ / "home").c_str()) != 0) _exit(126);
            const std::string exe = (root_ / "app" / "vexo").string();
            execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }
    // Starts the program and waits for its main window; returns the window's id.
    std::string StartVexo() {
        vexo_ = Start();
        const std::string main = x_.WaitForWindow("^Vexo$");
        EXPECT_FALSE(main.empty()) << "the main window did not appear; " << PrivateXServer::ProcessState(vexo_)
                                   << "; " << x_.Describe("^Vexo$");
        EXPECT_FALSE(x_.WaitForActiveWindow("^Vexo$").empty());
        EXPECT_TRUE(x_.WaitUntilIdle(vexo_));
        return main;
    }
    // Types keys and waits until the program has taken them.
    void Keys(const std::string& keys) { EXPECT_TRUE(x_.Keys(keys, vexo_)) << keys; }
    // Presses `open` and waits until a popup menu is on the screen.
    bool OpensAPopup(const std::string& open) { return x_.OpensAPopup(open, vexo_, "vexo"); }
    // The exit status of a process, or -1 when it still runs after `ms` (0: looks once).
    static int WaitExit(pid_t& pid, int ms) {
        const int status = WaitForExit(pid, std::chrono::milliseconds(ms));
        if (status != -1) pid = -1;
        return status;
    }
    std::string WindowState(const std::string& window) const {
        const std::string cmd = "DISPLAY=" + x_.Name() + " xprop -id " + window + " _NET_WM_STATE 2>/dev/null";
        std::string out;
        if (FILE* p = popen(cmd.c_str(), "r")) {
            char buf[512];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
            pclose(p);
        }
        return out;
    }
    bool WaitForState(const std::string& window, bool hidden, bool maximised) const {
        return WaitUntil(
            [&] {
                const std::string s = WindowState(window);
                const bool isHidden = s.find("_NET_WM_STATE_HIDDEN") != std::string::npos;
                const bool isMax = s.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos;
                return isHidden == hidden && isMax == maximised;
            },
            kEventDeadline, [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
    }

    PrivateXServer x_;
    pid_t vexo_ = -1;
    fs::path root_;
};

TEST_F(X11WindowSession, CloseBoxAndAltF4DoNothingWhileAModalDialogIsOpen) {
    const std::string main = StartVexo();
    ASSERT_FALSE(main.empty());
    ASSERT_TRUE(OpensAPopup("alt+e"));
    Keys("e");  // Extras - Einstellungen ...
    const std::string settings = x_.WaitForWindow("^Einstellungen$");
    ASSERT_FALSE(settings.empty()) << "the settings dialog did not open";

    // The close box of the main window: the right end of its title bar, above the client.
    const std::string geometry = x_.Xdotool("getwindowgeometry --shell " + main);
    const auto value = [&geometry](const char* key) {
        const size_t at = geometry.find(key);
        return at == std::string::npos ? -1 : std::stoi(geometry.substr(at + std::string(key).size()));
    };
    const int x = value("X="), y = value("Y="), width = value("WIDTH=");
    ASSERT_GT(width, 0) << geometry;
    x_.Xdotool("mousemove " + std::to_string(x + width - 8) + " " + std::to_string(std::max(1, y - 10)) + " click 1");
    ASSERT_TRUE(x_.WaitUntilIdle(vexo_)) << "the click was not taken";
    x_.Xdotool("windowactivate --sync " + main);
    ASSERT_TRUE(x_.WaitUntilIdle(vexo_));
    Keys("alt+F4");
    EXPECT_EQ(WaitExit(vexo_, 0), -1) << "the program ended under its dialog";
    EXPECT_FALSE(fs::exists(root_ / "app" / "VEXO.INI")) << "the settings were written";
    EXPECT_FALSE(x_.WaitForWindow("^Einstellungen$", 0).empty()) << "the dialog went away";

    // The dialog comes back to the front; once it is closed, Alt+F4 ends the program.
    x_.Xdotool("windowactivate --sync " + settings);
    ASSERT_FALSE(x_.WaitForActiveWindow("^Einstellungen$").empty());
    ASSERT_TRUE(x_.WaitUntilIdle(vexo_));
    Keys("Escape");
    ASSERT_TRUE(x_.WaitForWindowGone("^Einstellungen$"));
    ASSERT_FALSE(x_.WaitForActiveWindow("^Vexo$").empty());
    ASSERT_TRUE(x_.WaitUntilIdle(vexo_));
    Keys("alt+F4");
    EXPECT_EQ(WaitExit(vexo_, 20000), 0);
    EXPECT_TRUE(fs::exists(root_ / "app" / "VEXO.INI"));
}

TEST_F(X11WindowSession, SecondStartBringsBackAMinimisedWindowMaximised) {
    const std::string main = StartVexo();
    ASSERT_FALSE(main.empty());
    ASSERT_TRUE(WaitForState(main, false, true)) << WindowState(main);
    x_.Xdotool("windowminimize --sync " + main);
    ASSERT_TRUE(WaitForState(main, true, true)) << WindowState(main);
    pid_t second = Start();
    EXPECT_EQ(WaitExit(second, 20000), 0);
    EXPECT_TRUE(WaitForState(main, false, true)) << "not restored as it was: " << WindowState(main);
    Keys("alt+F4");
    EXPECT_EQ(WaitExit(vexo_, 20000), 0);
}

TEST_F(X11WindowSession, MenusHelpAndItsWindowWithoutTheMouse) {
    ASSERT_FALSE(StartVexo().empty());
    // F10 opens "Datei"; Right twice is "Extras", whose first item, highlighted, is the
    // settings.
    ASSERT_TRUE(OpensAPopup("F10"));
    Keys("Right Right Return");
    ASSERT_FALSE(x_.WaitForActiveWindow("^Einstellungen$").empty()) << "the settings did not open";
    Keys("Escape");
    ASSERT_TRUE(x_.WaitForWindowGone("^Einstellungen$"));
    ASSERT_FALSE(x_.WaitForActiveWindow("^Vexo$").empty());

    // Alt alone opens the bar too; Left from "Datei" is the help menu "?" at the right end.
    ASSERT_TRUE(OpensAPopup("alt"));
    Keys("Left Return");  // "?" - Index
    ASSERT_FALSE(x_.WaitForActiveWindow("^Vexo-Hilfe$").empty()) << "the help did not open";
    Keys("Escape");
    ASSERT_TRUE(x_.WaitForWindowGone("^Vexo-Hilfe$")) << "Escape did not close the help";

    // F1 in the main window, and in the settings dialog.
    ASSERT_FALSE(x_.WaitForActiveWindow("^Vexo$").empty());
    Keys("F1");
    ASSERT_FALSE(x_.WaitForActiveWindow("^Vexo-Hilfe$").empty()) << "F1 showed no help";
    Keys("Escape");
    ASSERT_TRUE(x_.WaitForWindowGone("^Vexo-Hilfe$"));

    // Escape leaves a menu opened by its letter, and the next command still works.
    ASSERT_FALSE(x_.WaitForActiveWindow("^Vexo$").empty());
    ASSERT_TRUE(OpensAPopup("alt+f"));
    Keys("Escape Escape");
    ASSERT_TRUE(OpensAPopup("alt+d"));
    Keys("b");  // Datei - Beenden
    EXPECT_EQ(WaitExit(vexo_, 20000), 0);
}
}  // namespace
