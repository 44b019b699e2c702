// The main window through its real procedure: the connection check and its notice, the
// dialogs that open without a check, help, the hidden word and the banner.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "config/settings.h"
#include "device/device_link.h"
#include "instruments/link_notice.h"
#include "platform/platform.h"
#include "platform/test_support.h"
#include "tests/app/dialog_runner.h"
#include "tests/support/program_session.h"
#include "tests/support/run_until.h"
#include "tests/support/wait.h"
#include "tests/support/window_test_support.h"
#include "tools/quib-emu/emu_core.h"

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitTestPlatform("main_window_test");
        ASSERT_TRUE(ProgramSession::RegisterClasses());
    }
    static void TearDownTestSuite() { ProgramSession::UnregisterClasses(); }

    void SetUp() override {
        UseVirtualClock(1000);
        char tmpl[] = "/tmp/vexo-main-XXXXXX";
        dir_ = mkdtemp(tmpl);
        InitSettingsPaths(dir_ + "/vexo");
        WriteIni("");
        RecordMessageBoxes(boxes_);
        g_link = DeviceLink{};
        g_link.kind = kKindSimulation;
        g_link.simulation = 1;
        main_ = session_.Open();
        ASSERT_NE(main_, nullptr);
        ProcessPendingMessages();
        runner_.Create();
    }

    void TearDown() override {
        runner_.Destroy();
        CloseSerialPort();
        session_.Close();
        if (pty_.masterFd >= 0) CloseEmuPty(pty_);
        std::filesystem::remove_all(dir_);
        g_link = DeviceLink{};
        UseRealClock();
    }

    void WriteIni(const std::string& vexoLines) {
        std::ofstream out(g_settingsPath, std::ios::trunc);
        out << "[Vexo]\n" << vexoLines << "[Ports]\nCOM1=" << dir_ << "/quib\n";
    }

    // COM1 on a pseudo-terminal that nobody answers.
    void OpenSilentPort() {
        std::string error;
        ASSERT_TRUE(CreateEmuPty(pty_, dir_ + "/quib", error)) << error;
        ASSERT_EQ(OpenSerialPort(0, ReadPortSetup(0)), 0);
        // The opening: the probe, then, unanswered, the old command set's outputs to 0.
        Drain([](const std::vector<int>& bytes) { return bytes.size() >= 3; });
    }
    // The bytes the program sent to the silent interface since the last call, once they are
    // `complete`: by default once the last of them is the probe (1), which ends each check of
    // a silent interface.
    template <class F>
    std::vector<int> Drain(F complete) {
        std::vector<int> bytes;
        const int flags = fcntl(pty_.masterFd, F_GETFL);
        fcntl(pty_.masterFd, F_SETFL, flags | O_NONBLOCK);
        WaitUntil([&] {
            unsigned char buf[256];
            for (ssize_t n; (n = read(pty_.masterFd, buf, sizeof buf)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
            return complete(bytes);
        });
        return bytes;
    }
    std::vector<int> Drain() {
        return Drain([](const std::vector<int>& bytes) { return !bytes.empty() && bytes.back() == 1; });
    }

    // Sends a menu command and returns the template of the dialog it opened ("" for none).
    std::string Command(int id) {
        std::string shown;
        runner_.PostCloseAndRecord(&shown);
        SendMessage(main_, WM_COMMAND, CommandWParam(id, 0), 0);
        ProcessPendingMessages();  // the runner's message, when no dialog took it
        return shown;
    }

    void Type(const std::string& text) {
        for (char c : text) SendMessage(main_, WM_CHAR, static_cast<unsigned char>(c), 0);
    }

    std::string dir_;
    ProgramSession session_;
    HWND main_ = nullptr;
    DialogRunner runner_;
    EmuPty pty_;
    std::vector<std::string> boxes_;
};

TEST_F(MainWindowTest, CommandsOnTheSimulation) {
    struct Case {
        int command;
        const char* shown;
    };
    const Case cases[] = {
        {201, "TESTTREE"}, {202, "YTTREE"}, {203, "XYTREE"}, {204, "DATATREE"}, {301, "NCTREE"}, {901, "COMTREE"}, {999, "OVERTREE"},
    };
    for (const Case& c : cases) EXPECT_EQ(Command(c.command), c.shown) << c.command;
    EXPECT_TRUE(boxes_.empty());
    EXPECT_TRUE(IsWindow(main_));
}

TEST_F(MainWindowTest, SilentInterfaceShowsTheNotice) {
    OpenSilentPort();
    for (int command : {201, 202, 203, 204, 301}) {
        EXPECT_EQ(Command(command), "LSP") << command;
    }
    // The settings and the about box need no answer.
    EXPECT_EQ(Command(901), "COMTREE");
    EXPECT_EQ(Command(999), "OVERTREE");
    // Without the probe the check passes.
    g_link.probeEnabled = 0;
    EXPECT_EQ(Command(201), "TESTTREE");
}

// With no instrument open, an adapter pulled out shows in the main window within a second
// (the caption and the red notice), and plugging it back in clears it by itself.
TEST_F(MainWindowTest, LostLinkShowsWithoutAnInstrument) {
    UseRealClock();
    g_link.reopenFailedPort = 1;  // as the main program runs
    const auto plugIn = [this](EmuLine& line, std::atomic<bool>& stop, std::thread& thread) {
        std::string error;
        ASSERT_TRUE(CreateEmuPty(pty_, dir_ + "/quib", error)) << error;
        line.masterFd = pty_.masterFd;
        stop.store(false);
        thread = std::thread([&line, &stop] { RunEmuLine(line, stop); });
    };
    const auto shown = [this] {
        HWND notice = GetDlgItem(main_, kLinkNoticeId);
        return GetWindowTextString(main_) == "Vexo \x96 Keine Verbindung zum Interface" && notice != nullptr &&
               IsWindowVisible(notice);
    };
    EmuLine line;
    std::atomic<bool> stop{false};
    std::thread thread;
    plugIn(line, stop, thread);
    g_link.simulation = 0;
    ASSERT_EQ(OpenSerialPort(0, ReadPortSetup(0)), 0);
    RunMessagesFor(300);
    EXPECT_EQ(GetWindowTextString(main_), "Vexo");

    stop.store(true);
    thread.join();
    CloseEmuPty(pty_);  // pulled out
    const DWORD goneAt = NowMs();
    ASSERT_TRUE(RunMessagesUntil(shown));
    EXPECT_LE(NowMs() - goneAt, 1000u);
    ProcessPendingMessages();

    EmuLine again;
    plugIn(again, stop, thread);
    ASSERT_TRUE(RunMessagesUntil([&] { return !shown(); }));
    EXPECT_EQ(GetWindowTextString(main_), "Vexo");
    EXPECT_EQ(LinkLost(), 0);
    EXPECT_EQ(g_link.newProtocol, 1) << "probed again";
    EXPECT_TRUE(boxes_.empty());
    stop.store(true);
    thread.join();
}

// "init" nonzero reopens a silent port before the probe (the port is asked for its inputs
// first); with "init" 0 only the probe byte goes out.
TEST_F(MainWindowTest, InitKeyDecidesTheReopening) {
    OpenSilentPort();
    WriteIni("init=0\n");
    EXPECT_EQ(Command(202), "LSP");
    EXPECT_EQ(Drain(), std::vector<int>{1});
    EXPECT_EQ(g_link.kind, 0);

    WriteIni("");
    EXPECT_EQ(Command(202), "LSP");
    const std::vector<int> sent = Drain();
    EXPECT_GT(sent.size(), 2u);
    EXPECT_EQ(sent.back(), 1);
}

TEST_F(MainWindowTest, HiddenWordTogglesTheProbe) {
    const std::string word = VEXO_HIDDEN_WORD;
    ASSERT_GE(word.size(), 2u);
    Type(word);
    EXPECT_EQ(g_link.probeEnabled, 0);
    Type(word);
    EXPECT_EQ(g_link.probeEnabled, 1);

    // A wrong character in the middle restarts the match.
    Type(word.substr(0, 1) + "\x01" + word.substr(1));
    EXPECT_EQ(g_link.probeEnabled, 1);
    // The wrong character is not tried again as the first one, so a doubled first
    // character spoils the whole word.
    ASSERT_NE(word[0], word[1]);
    Type(word.substr(0, 1) + word);
    EXPECT_EQ(g_link.probeEnabled, 1);
    Type(word);
    EXPECT_EQ(g_link.probeEnabled, 0);
}

TEST_F(MainWindowTest, HelpCommandsOpenTheirTopics) {
    struct Case {
        int command;
        const char* topic;
    };
    const Case cases[] = {
        {13200, "0.html"}, {13201, "100.html"}, {14200, "0.html"}, {14201, "500.html"},
        {13202, "helponhelp.html"}, {14202, "helponhelp.html"},
    };
    for (const Case& c : cases) {
        SendMessage(main_, WM_COMMAND, CommandWParam(c.command, 0), 0);
        const std::string topic = CurrentHelpTopic();
        EXPECT_NE(topic.find(c.topic), std::string::npos) << c.command << " showed " << topic;
    }
    // F1 on the main window: the help on the menus.
    SendMessage(main_, WM_COMMAND, CommandWParam(13200, 0), 0);
    TypeKey(main_, VK_F1);
    ProcessPendingMessages();
    EXPECT_NE(std::string(CurrentHelpTopic()).find("100.html"), std::string::npos) << CurrentHelpTopic();
}

TEST_F(MainWindowTest, F1InADialogOpensItsTopic) {
    // In a dialog F1 is its help button, whichever control has the focus.
    struct Case {
        int command;
        const char* topic;
    };
    for (const Case& c : {Case{201, "/310.html"}, Case{901, "/410.html"}}) {
        std::string shown;
        runner_.Post([&shown](HWND dlg, const std::string&) {
            HWND focus = GetFocus();
            TypeKey(focus != nullptr ? focus : dlg, VK_F1);
            ProcessPendingMessages();
            shown = CurrentHelpTopic();
            SendMessage(dlg, WM_COMMAND, CommandWParam(IDCANCEL, 0), 0);
        });
        SendMessage(main_, WM_COMMAND, CommandWParam(c.command, 0), 0);
        EXPECT_NE(shown.find(c.topic), std::string::npos) << c.command << " showed " << shown;
    }
}

TEST_F(MainWindowTest, QuitClosesTheWindow) {
    EXPECT_EQ(SendMessage(main_, WM_QUERYENDSESSION, 0, 0), TRUE);
    SendMessage(main_, WM_COMMAND, CommandWParam(108, 0), 0);
    EXPECT_FALSE(IsWindow(main_));
}

TEST_F(MainWindowTest, BannerShowsTitleLinesAndPicture) {
    MoveWindow(main_, 0, 0, 800, 600, TRUE);
    ProcessPendingMessages();
    RECT rc;
    GetClientRect(main_, &rc);
    const int w = rc.right;
    // Somewhere on the centre line of the title a white and a black edge of the letters.
    bool white = false;
    bool black = false;
    for (int y = 0; y < 200 && !(white && black); ++y) {
        for (int x = w / 2 - 150; x < w / 2 + 150; ++x) {
            const COLORREF c = WindowPixel(main_, x, y);
            white = white || c == RGB(255, 255, 255);
            black = black || c == RGB(0, 0, 0);
        }
    }
    EXPECT_TRUE(white);
    EXPECT_TRUE(black);
    // The picture's corners lie outside the centre; the left edge of the window stays grey.
    EXPECT_EQ(WindowPixel(main_, 2, rc.bottom - 2), RGB(192, 192, 192));

    EXPECT_TRUE(SaveWindowImage(main_, TestOutputPath("main_window.png").c_str()));
}

}  // namespace
