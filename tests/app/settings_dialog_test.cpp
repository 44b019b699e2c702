// The settings dialog through its real procedure: the connection buttons acting at once,
// the address scan, the formats and options taken over with OK only.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/settings.h"
#include "app/settings_dialog.h"
#include "device/device_link.h"
#include "instruments/check_bits.h"
#include "instruments/volts.h"
#include "lang/write_output.h"
#include "platform/platform.h"
#include "platform/hooks.h"
#include "platform/message_box_test_support.h"
#include "platform/test_support.h"
#include "tests/support/ser2net.h"
#include "tests/support/window_test_support.h"
#include "tools/quib-emu/emu_core.h"

namespace {

TEST(CardAddress, Scan) {
    struct Case {
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"$3f0", 1008}, {"$3F0", 1008}, {"512", 512}, {"$", 700}, {"abc", 700}, {"", 700},
        {"0", 768},     {"$0", 768},    {"$300", 768}, {"$2a0xyz", 672}, {"640 ", 640},
        {" 640", 640},  {"$ffff", 65535}, {"123456789", 12345678 & 0xFFFF},  // 8 characters read
    };
    for (const Case& c : cases) EXPECT_EQ(ParseCardAddress(c.text, 700), c.expected) << c.text;
}

class SettingsDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitTestPlatform("settings_dialog_test");
        RealMessageBox() = Hooks().messageBox;
    }
    // The platform's own box, which the tests otherwise replace by a recorder.
    static decltype(PlatformHooks::messageBox)& RealMessageBox() {
        static decltype(PlatformHooks::messageBox) box;
        return box;
    }
    void SetUp() override {
        UseVirtualClock(1000);
        char tmpl[] = "/tmp/vexo-settings-XXXXXX";
        dir_ = mkdtemp(tmpl);
        InitSettingsPaths(dir_ + "/vexo");
        std::ofstream(g_settingsPath) << "[Vexo]\n[Ports]\nCOM1=" << dir_ << "/quib\nCOM2=" << dir_
                                      << "/missing\n";
        RecordMessageBoxes(boxes_);
        g_link = DeviceLink{};
        g_link.kind = kKindSimulation;
        g_link.simulation = 1;
        g_writeFormat = WriteFormat{};
    }
    void TearDown() override {
        if (dlg_ != nullptr && IsWindow(dlg_)) DestroyWindow(dlg_);
        ProcessPendingMessages();
        CloseSerialPort();
        if (pty_.masterFd >= 0) CloseEmuPty(pty_);
        std::filesystem::remove_all(dir_);
        g_link = DeviceLink{};
        g_writeFormat = WriteFormat{};
        UseRealClock();
    }

    HWND Open() {
        dlg_ = OpenShownDialog("COMTREE", COM_PROC);
        EXPECT_NE(dlg_, nullptr);
        return dlg_;
    }
    // A click on a radio button, as the user makes it: the button checks itself, unchecks
    // the others of its group and tells the dialog.
    void Click(int id) { SendDlgItemMessage(dlg_, id, BM_CLICK, 0, 0); }
    void Press(int id) { SendMessage(dlg_, WM_COMMAND, CommandWParam(id, BN_CLICKED), 0); }
    int CheckedConnection() {
        for (int id = 100; id <= 105; ++id) {
            if (IsChecked(dlg_, id)) return id;
        }
        return 0;
    }
    void OpenPty() {
        std::string error;
        ASSERT_TRUE(CreateEmuPty(pty_, dir_ + "/quib", error)) << error;
    }

    std::string dir_;
    HWND dlg_ = nullptr;
    EmuPty pty_;
    std::vector<std::string> boxes_;
};

TEST_F(SettingsDialogTest, FirstOpeningShowsTheStartValues) {
    g_link.cardBase = 0x3f0;
    g_link.probeEnabled = 0;
    Open();
    EXPECT_EQ(GetDlgItemString(dlg_, 300), "$3f0");
    EXPECT_EQ(CheckedConnection(), 105);
    EXPECT_TRUE(IsChecked(dlg_, 202));  // "Schreibe Zahl" binary
    EXPECT_TRUE(IsChecked(dlg_, 204));  // "Schreibe Eingänge" binary
    EXPECT_TRUE(IsChecked(dlg_, 205));  // "Schreibe A/B-Eingang" decimal
    EXPECT_FALSE(IsChecked(dlg_, 201));
    EXPECT_FALSE(IsChecked(dlg_, 106));
    EXPECT_FALSE(IsChecked(dlg_, 107));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg_, 100)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg_, 300)));
}

// Tab comes into each group of radio buttons at the checked one, so the keyboard shows the
// current choice and Space or an arrow changes it from there.
TEST_F(SettingsDialogTest, TabVisitsTheCheckedButtonOfEachGroup) {
    Open();
    SetFocus(GetDlgItem(dlg_, 998));
    std::vector<int> visited;
    for (int i = 0; i < 4; ++i) {
        TypeKey(GetFocus(), VK_TAB);
        ProcessPendingMessages();
        visited.push_back(GetDlgCtrlID(GetFocus()));
    }
    EXPECT_EQ(visited, (std::vector<int>{202, 204, 205, 105}));
    TypeKeyWith(GetFocus(), VK_TAB, 0, KEY_SHIFT);
    ProcessPendingMessages();
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 205);
}

// In the serial interface mode the card is not offered; a card chosen before becomes the
// simulation, which stays even when the dialog is cancelled.
TEST_F(SettingsDialogTest, ProbeModeHidesTheCard) {
    g_link.kind = kKindCard;
    g_link.simulation = 0;
    g_link.probeEnabled = 1;
    Open();
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg_, 100)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg_, 300)));
    EXPECT_EQ(CheckedConnection(), 105);
    Press(IDCANCEL);
    EXPECT_EQ(g_link.kind, kKindSimulation);
    EXPECT_EQ(g_link.simulation, 1);
}

TEST_F(SettingsDialogTest, CancelKeepsFormatsButNotTheConnection) {
    g_link.probeEnabled = 0;
    Open();
    Click(203);  // "dez." for the inputs
    CheckDlgButton(dlg_, 106, BST_CHECKED);
    SetDlgItemText(dlg_, 300, "$2a0");
    Click(100);  // the card, at once
    EXPECT_EQ(g_link.kind, kKindCard);
    EXPECT_EQ(g_link.simulation, 0);
    Press(IDCANCEL);
    EXPECT_EQ(g_writeFormat.inputs, 1);
    EXPECT_EQ(g_link.rearInputs, 0);
    EXPECT_EQ(g_link.cardBase, 768);
    EXPECT_EQ(g_link.kind, kKindCard);
}

TEST_F(SettingsDialogTest, OkTakesAddressFormatsAndOptions) {
    struct Case {
        const char* text;
        int expected;
    };
    const Case cases[] = {{"$3f0", 1008}, {"512", 512}, {"$", 512}, {"abc", 512}, {"0", 768}, {"$0", 768}};
    for (const Case& c : cases) {
        g_link.cardBase = 512;
        Open();
        SetDlgItemText(dlg_, 300, c.text);
        Press(IDOK);
        EXPECT_EQ(g_link.cardBase, c.expected) << c.text;
        DestroyWindow(dlg_);
    }

    Open();
    Click(201);  // number decimal
    Click(206);  // A/B input binary
    CheckDlgButton(dlg_, 106, BST_CHECKED);
    CheckDlgButton(dlg_, 107, BST_CHECKED);
    Press(IDOK);
    EXPECT_EQ(g_writeFormat.number, 0);
    EXPECT_EQ(g_writeFormat.inputs, 1);
    EXPECT_EQ(g_writeFormat.analog, 1);
    EXPECT_EQ(g_link.rearInputs, 1);
    EXPECT_EQ(g_link.tenBit, 1);
    EXPECT_EQ(g_link.kind, kKindSimulation);  // OK in simulation resets nothing
    EXPECT_TRUE(boxes_.empty());
}

// The gauges' readout is taken with OK and kept in VEXO.INI for the next start.
TEST_F(SettingsDialogTest, ReadoutIsTakenWithOkAndKept) {
    g_gaugeReadout = GaugeReadout::Counts;
    Open();
    EXPECT_TRUE(IsChecked(dlg_, 3501));
    Click(3502);
    Press(IDCANCEL);
    EXPECT_EQ(g_gaugeReadout, GaugeReadout::Counts);
    EXPECT_EQ(ReadSetting("Anzeige", -1), -1);

    Open();
    Click(3502);
    Press(IDOK);
    EXPECT_EQ(g_gaugeReadout, GaugeReadout::Volts);
    EXPECT_EQ(ReadSetting("Anzeige", -1), 1);
    DestroyWindow(dlg_);
    Open();
    EXPECT_TRUE(IsChecked(dlg_, 3502));

    g_gaugeReadout = GaugeReadout::Counts;
    LoadDisplaySettings();
    EXPECT_EQ(g_gaugeReadout, GaugeReadout::Volts);
    WriteSetting("Anzeige", 7);  // an unknown value reads as the counts
    LoadDisplaySettings();
    EXPECT_EQ(g_gaugeReadout, GaugeReadout::Counts);
}

// "Größe" is written with OK for the next start; an unchanged choice leaves the file alone.
TEST_F(SettingsDialogTest, SizeIsWrittenForTheNextStart) {
    Open();
    EXPECT_EQ(SendDlgItemMessage(dlg_, 3503, CB_GETCURSEL, 0, 0), 0);  // "100 %"
    Press(IDOK);
    EXPECT_EQ(ReadSetting("Zoom", -1), -1);
    Open();
    SendDlgItemMessage(dlg_, 3503, CB_SETCURSEL, 4, 0);  // "Automatisch"
    Press(IDCANCEL);
    EXPECT_EQ(ReadSetting("Zoom", -1), -1);
    Open();
    SendDlgItemMessage(dlg_, 3503, CB_SETCURSEL, 4, 0);
    Press(IDOK);
    EXPECT_EQ(ReadSetting("Zoom", -1), 0);
    DestroyWindow(dlg_);
    Open();
    EXPECT_EQ(GetDlgItemString(dlg_, 3503), "Automatisch");
    SendDlgItemMessage(dlg_, 3503, CB_SETCURSEL, 3, 0);
    Press(IDOK);
    EXPECT_EQ(ReadSetting("Zoom", -1), 200);
    DestroyWindow(dlg_);
    WriteSetting("Zoom", 175);  // no step of the list: shown as 100 %
    Open();
    EXPECT_EQ(SendDlgItemMessage(dlg_, 3503, CB_GETCURSEL, 0, 0), 0);
}

TEST_F(SettingsDialogTest, HelpShowsTheSettingsTopic) {
    Open();
    Press(998);
    EXPECT_NE(std::string(CurrentHelpTopic()).find("410.html"), std::string::npos) << CurrentHelpTopic();
    EXPECT_TRUE(IsWindow(dlg_));
}

// COM1 on a pseudo-terminal; COM2 names a device that does not exist.
TEST_F(SettingsDialogTest, SerialButtonsActAtOnce) {
    OpenPty();
    Open();
    Click(101);
    EXPECT_EQ(g_link.kind, 0);
    EXPECT_EQ(CheckedConnection(), 101);
    EXPECT_TRUE(boxes_.empty());

    Click(102);  // closes COM1 first, then fails
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "RS232-Fehler an COM2.\n\n" + dir_ + "/missing: nicht vorhanden.\n\nSimulation aktiviert.");
    EXPECT_EQ(g_link.kind, kKindSimulation);
    EXPECT_EQ(g_link.simulation, 1);
    EXPECT_EQ(CheckedConnection(), 105);

    // COM1 was closed: it opens again.
    Click(101);
    EXPECT_EQ(g_link.kind, 0);
    Click(105);
    EXPECT_EQ(g_link.kind, kKindSimulation);
    EXPECT_EQ(g_link.simulation, 1);
}

// COM3 a server that refuses the connection: the button acts as for a missing port, and the
// box names the port, the server's address and the reason (its picture in the test output).
TEST_F(SettingsDialogTest, ServerThatRefusesIsNamedInTheBox) {
    const std::string address = "rfc2217://127.0.0.1:" + std::to_string(Ser2net::FreePort());
    std::ofstream(g_settingsPath, std::ios::app) << "COM3=" << address << "\n";
    Hooks().messageBox = RealMessageBox();  // answered with OK by the offscreen platform
    MessageBoxLog().clear();
    SetMessageBoxWatcher([](HWND box) { EXPECT_TRUE(SaveWindowImage(box, TestOutputPath("net_port_refused.png").c_str())); });
    Open();
    Click(103);
    SetMessageBoxWatcher(nullptr);
    ASSERT_EQ(MessageBoxLog().size(), 1u);
    EXPECT_EQ(MessageBoxLog()[0], "RS232-Fehler an COM3 (" + address +
                                      "):\nder Server nimmt keine Verbindung an (Verbindung abgelehnt).\n\nSimulation aktiviert.");
    EXPECT_EQ(g_link.kind, kKindSimulation);
    EXPECT_EQ(CheckedConnection(), 105);
}

}  // namespace
