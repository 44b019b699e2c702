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

namespace {

pid_t g_xvfb = -1;

bool OnPath(const char* tool) {
    const std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// Starts Xvfb on a display it chooses itself; returns the display number, -1 on failure.
int StartXvfb() {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    g_xvfb = fork();
    if (g_xvfb == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char buf[16] = {};
    const ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    return n > 0 ? std::atoi(buf) : -1;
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
