// "Klassenansicht ..." in the main window's menu: it starts the server and shows the window
// with the address and its QR code, the item is checked, choosing it again stops, each start
// has a token of its own, ending the main window stops it, and a port that is taken is
// reported.

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/class_view.h"
#include "app/main_window.h"
#include "config/settings.h"
#include "device/device_link.h"
#include "platform/module.h"
#include "platform/platform.h"
#include "platform/test_support.h"
#include "tests/support/program_session.h"
#include "tests/support/test_directory.h"
#include "tests/support/window_test_support.h"

namespace fs = std::filesystem;

namespace {

// Whether something listens on loopback at `port`.
bool Listening(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

int PortOf(const std::string& url) { return std::atoi(url.c_str() + url.rfind(':') + 1); }

class ClassViewMenuTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitTestPlatform("class_view_menu_test");
        ASSERT_TRUE(ProgramSession::RegisterClasses());
    }
    static void TearDownTestSuite() { ProgramSession::UnregisterClasses(); }
    void SetUp() override {
        UseVirtualClock(1000);
        dir_ = FreshTestDirectory("vexo-classview-menu");
        InitSettingsPaths((dir_ / "vexo").string());
        WriteIni("Port=0\nAdresse=127.0.0.1\n");
        SetModuleFileNameOverride(std::string(VEXO_PLUGIN_FOLDER) + "/vexo");
        RecordMessageBoxes(boxes_);
        g_link = DeviceLink{};
        g_link.kind = kKindSimulation;
        g_link.simulation = 1;
        main_ = session_.Open(SW_SHOW, false);
        ASSERT_NE(main_, nullptr);
        ProcessPendingMessages();
    }
    void TearDown() override {
        StopClassView();
        session_.Close();
        SetModuleFileNameOverride("");
        fs::remove_all(dir_);
        UseRealClock();
    }
    void WriteIni(const std::string& lines) { std::ofstream(g_settingsPath) << "[Klassenansicht]\n" << lines; }
    void ChooseClassView() {
        ChooseMenuItem(main_, 2, kCmdClassView);  // "&Extras"
        ProcessPendingMessages();
    }
    bool Checked() { return (GetMenuState(g_mainMenu, kCmdClassView, MF_BYCOMMAND) & MF_CHECKED) != 0; }

    fs::path dir_;
    ProgramSession session_;
    HWND main_ = nullptr;
    std::vector<std::string> boxes_;
};

TEST_F(ClassViewMenuTest, TheItemStartsAndStopsAndEachStartHasItsOwnToken) {
    EXPECT_FALSE(Checked());
    ChooseClassView();
    ASSERT_EQ(ClassViewRunning(), 1) << (boxes_.empty() ? "" : boxes_.back());
    EXPECT_TRUE(Checked());
    const std::string first = ClassViewAddress();
    ASSERT_EQ(first.rfind("http://127.0.0.1:", 0), 0u) << first;
    const std::string token = first.substr(first.find("/k/") + 3);
    EXPECT_EQ(token.size(), 32u);  // 128 bits in hex
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_TRUE(Listening(PortOf(first)));

    // The window shows the address, the count and the QR code (dark modules on white).
    HWND window = ClassViewWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindowVisible(window));
    RunMessagesFor(600);
    EXPECT_EQ(GetDlgItemString(window, 3611), first);
    EXPECT_EQ(GetDlgItemString(window, 3615), "Verbundene Browser: 0 von 60");
    HWND qr = GetDlgItem(window, 3614);
    RECT r{};
    GetClientRect(qr, &r);
    int dark = 0;
    for (int y = 0; y < r.bottom; ++y) {
        for (int x = 0; x < r.right; ++x) dark += WindowPixel(qr, x, y) == RGB(0, 0, 0) ? 1 : 0;
    }
    EXPECT_GT(dark, r.right * r.bottom / 8);
    EXPECT_TRUE(SaveWindowImage(window, TestOutputPath("classview-window.png").c_str()));

    ChooseClassView();
    EXPECT_EQ(ClassViewRunning(), 0);
    EXPECT_FALSE(Checked());
    EXPECT_EQ(ClassViewWindow(), nullptr);
    EXPECT_FALSE(Listening(PortOf(first)));

    ChooseClassView();
    ASSERT_EQ(ClassViewRunning(), 1);
    EXPECT_NE(ClassViewAddress().substr(ClassViewAddress().find("/k/")), first.substr(first.find("/k/")));
    // Closing the main window ("Beenden") stops it as well.
    const int port = PortOf(ClassViewAddress());
    DestroyWindow(main_);
    ProcessPendingMessages();
    EXPECT_EQ(ClassViewRunning(), 0);
    EXPECT_FALSE(Listening(port));
}

// A port that another program holds: a message says why, nothing runs, nothing is checked.
TEST_F(ClassViewMenuTest, ATakenPortIsReported) {
    const int holder = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(holder, 1), 0);
    socklen_t n = sizeof a;
    getsockname(holder, reinterpret_cast<sockaddr*>(&a), &n);
    WriteIni("Port=" + std::to_string(ntohs(a.sin_port)) + "\nAdresse=127.0.0.1\n");
    ChooseClassView();
    close(holder);
    EXPECT_EQ(ClassViewRunning(), 0);
    EXPECT_FALSE(Checked());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find("Die Klassenansicht l\xE4sst sich nicht starten"), std::string::npos) << boxes_[0];
    EXPECT_NE(boxes_[0].find(std::to_string(ntohs(a.sin_port))), std::string::npos) << boxes_[0];
}

}  // namespace
