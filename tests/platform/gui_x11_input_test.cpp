// The physical key and pointer state on a real X server: a key held down is seen by
// GetAsyncKeyState inside a busy wait, with no event processed, as a running program's
// Escape check needs. The test starts its own Xvfb and presses keys with xdotool.

#include <gtest/gtest.h>


#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "tests/support/x_server.h"

namespace {

// The private X server of the whole suite.
PrivateXServer g_x;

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
        if (!PrivateXServer::OnPath("Xvfb") || !PrivateXServer::OnPath("xdotool")) return;
        if (!g_x.Start(false)) return;
        setenv("DISPLAY", g_x.Name().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        static int argc = 1;
        static char name[] = "gui_x11_input_test";
        static char* argv[] = {name, nullptr};
        InitPlatform(argc, argv);
        ready_ = true;
    }
    static void TearDownTestSuite() { g_x.Stop(); }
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
