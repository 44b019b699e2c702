// The physical key and pointer state on a real X server: a key held down is seen by
// GetAsyncKeyState inside a busy wait, with no event processed, as a running program's
// Escape check needs. The test starts its own Xvfb and presses keys with xdotool.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "tests/support/x_server.h"

namespace {

pid_t g_xvfb = -1;

bool OnPath(const char* tool) {
    const std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// Starts Xvfb on a display number of this process's own (tests run side by side); returns
// the display number once the server listens, -1 when none could be started.
int StartXvfb() {
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int display = 300 + (getpid() * 7 + attempt * 131) % 2000;
        const std::string name = ":" + std::to_string(display);
        g_xvfb = fork();
        if (g_xvfb == 0) {
            DetachTestChild();
            execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
        bool exited = false;
        for (int i = 0; i < 150 && !exited; ++i) {
            exited = waitpid(g_xvfb, nullptr, WNOHANG) == g_xvfb;  // display taken: next one
            if (exited) break;
            if (access(socket.c_str(), F_OK) == 0) {
                const std::string probe = "DISPLAY=" + name + " xdotool getmouselocation >/dev/null 2>&1";
                if (std::system(probe.c_str()) == 0) return display;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!exited) {
            kill(g_xvfb, SIGTERM);
            waitpid(g_xvfb, nullptr, 0);
        }
        g_xvfb = -1;
    }
    return -1;
}

void Xdotool(const std::vector<std::string>& args) {
    std::string cmd = "xdotool";
    for (const std::string& a : args) cmd += " " + a;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

// Polls `pred` in a busy loop for up to two seconds, without processing any message.
template <class F>
bool Within2s(F pred) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end) {
        if (pred()) return true;
    }
    return false;
}

class X11Input : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!OnPath("Xvfb") || !OnPath("xdotool")) return;
        const int display = StartXvfb();
        if (display < 0) return;
        setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        static int argc = 1;
        static char name[] = "gui_x11_input_test";
        static char* argv[] = {name, nullptr};
        InitPlatform(argc, argv);
        ready_ = true;
    }
    static void TearDownTestSuite() {
        if (g_xvfb > 0) {
            kill(g_xvfb, SIGTERM);
            waitpid(g_xvfb, nullptr, 0);
        }
    }
    void SetUp() override {
        if (!ready_) GTEST_SKIP() << "no Xvfb or xdotool here";
    }
    static bool ready_;
};
bool X11Input::ready_ = false;

TEST_F(X11Input, HeldKeyIsSeenInsideABusyWait) {
    EXPECT_FALSE(GetAsyncKeyState(VK_ESCAPE) & 0x8000);
    Xdotool({"keydown", "Escape"});
    EXPECT_TRUE(Within2s([] { return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0; }));
    EXPECT_FALSE(GetAsyncKeyState(VK_CONTROL) & 0x8000) << "only the key held counts";
    Xdotool({"keyup", "Escape"});
    EXPECT_TRUE(Within2s([] { return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) == 0; }));

    Xdotool({"keydown", "Control_L"});
    EXPECT_TRUE(Within2s([] { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }));
    Xdotool({"keyup", "Control_L"});
}

TEST_F(X11Input, PointerPositionAndButtonAreThePhysicalOnes) {
    Xdotool({"mousemove", "123", "234"});
    POINT pt;
    EXPECT_TRUE(Within2s([&] { return GetCursorPos(&pt) && pt.x == 123 && pt.y == 234; }));
    Xdotool({"mousedown", "1"});
    EXPECT_TRUE(Within2s([] { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0; }));
    Xdotool({"mouseup", "1"});
    EXPECT_TRUE(Within2s([] { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0; }));
}
}  // namespace
