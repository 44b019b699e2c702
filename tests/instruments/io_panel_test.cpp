// The I/O panel driven through its real procedure: opening, ticks, outputs, indicators and
// scroll bars, on the simulation and against the emulated interface; quib-emu stopped and
// started again while the panel is open, and a serial server (ser2net) in front of it.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "config/settings.h"
#include "device/device_link.h"
#include "instruments/analog_meter.h"
#include "instruments/analog_meter_probe.h"
#include "instruments/check_bits.h"
#include "instruments/io_panel.h"
#include "instruments/link_notice.h"
#include "instruments/volts.h"
#include "platform/platform.h"
#include "platform/test_support.h"
#include "tests/app/dialog_runner.h"
#include "tests/device/emu_harness.h"
#include "tests/support/quib_emu_process.h"
#include "tests/support/run_until.h"
#include "tests/support/ser2net.h"
#include "tests/support/window_test_support.h"

namespace {

class PanelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitTestPlatform("io_panel_test");
        RegisterAnalogMeter(GetInstance(), "");
    }
    void SetUp() override {
        UseVirtualClock(5000);
        RecordMessageBoxes(boxes_);
        g_link = DeviceLink{};
        g_link.kind = kKindSimulation;
        g_link.simulation = 1;
    }
    void TearDown() override {
        if (dlg_ != nullptr && IsWindow(dlg_)) {
            SendMessage(dlg_, WM_COMMAND, CommandWParam(514, BN_CLICKED), 0);
            DestroyWindow(dlg_);
        }
        ProcessPendingMessages();
        CloseSerialPort();
        g_link = DeviceLink{};
        UseRealClock();
    }

    HWND Open() {
        dlg_ = OpenShownDialog("TESTTREE", TEST_PROC);
        EXPECT_NE(dlg_, nullptr);
        return dlg_;
    }

    std::string Display(int gaugeId) {
        MeterProbe p;
        if (!ProbeAnalogMeter(GetDlgItem(dlg_, gaugeId), &p) || p.display == nullptr) return "?";
        return GetWindowTextString(p.display);
    }

    // The lost link as the panel shows it: the words in the caption and the notice shown.
    static bool LinkShown(HWND dlg) {
        HWND notice = GetDlgItem(dlg, kLinkNoticeId);
        return GetWindowTextString(dlg).find(kLinkLostText) != std::string::npos && notice != nullptr &&
               IsWindowVisible(notice);
    }
    // Lost: the caption and the red notice say so, and the gauges show no value. Back: the
    // caption is the panel's own, the notice gone, the gauges show values.
    void ExpectLost(bool lost) {
        HWND notice = GetDlgItem(dlg_, kLinkNoticeId);
        if (lost) {
            EXPECT_EQ(GetWindowTextString(dlg_), "Eing\xE4nge - Ausg\xE4nge \x96 Keine Verbindung zum Interface");
            ASSERT_NE(notice, nullptr);
            EXPECT_TRUE(IsWindowVisible(notice));
            EXPECT_TRUE(RedWords(notice));
        } else {
            EXPECT_EQ(GetWindowTextString(dlg_), "Eing\xE4nge - Ausg\xE4nge");
            EXPECT_TRUE(notice == nullptr || !IsWindowVisible(notice));
        }
        for (int gauge : {1000, 1001}) {
            MeterProbe p;
            ASSERT_TRUE(ProbeAnalogMeter(GetDlgItem(dlg_, gauge), &p));
            EXPECT_EQ(p.noValue, lost ? 1 : 0) << gauge;
            EXPECT_EQ(Display(gauge).empty(), lost) << gauge;
        }
    }
    // The notice is framed in red and has red words inside the frame.
    static bool RedWords(HWND notice) {
        UpdateWindow(notice);
        RECT r{};
        GetClientRect(notice, &r);
        if (WindowPixel(notice, 0, 0) != RGB(255, 0, 0)) return false;
        int red = 0;
        for (int y = 3; y < r.bottom - 3; ++y)
            for (int x = 3; x < r.right - 3; ++x) red += WindowPixel(notice, x, y) == RGB(255, 0, 0) ? 1 : 0;
        return red > 50;
    }

    void Click(int id) {
        SendMessage(dlg_, WM_COMMAND, CommandWParam(id, BN_CLICKED), PtrLParam(GetDlgItem(dlg_, id)));
    }
    void Scroll(int bar, int code, int pos = 0) {
        SendMessage(dlg_, WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)),
                    PtrLParam(GetDlgItem(dlg_, bar)));
    }
    int ScrollPosOf(int bar) { return static_cast<int>(SendDlgItemMessage(dlg_, bar, SBM_GETPOS, 0, 0)); }

    HWND dlg_ = nullptr;
    std::vector<std::string> boxes_;  // message boxes shown, in order
};

TEST_F(PanelTest, OpensWithTheRememberedOutputs) {
    g_link.analogOutA = 128;
    g_link.analogOutB = 255;
    g_link.outputState = 0x05;
    g_link.fixedAnalogA = 40;
    g_link.fixedAnalogB = 210;
    g_link.simulatedInputs = 0x81;
    Open();
    EXPECT_EQ(GetDlgItemString(dlg_, 900), "2.51");
    EXPECT_EQ(GetDlgItemString(dlg_, 901), "5.00");
    EXPECT_EQ(ScrollPosOf(800), 128);
    EXPECT_EQ(ScrollPosOf(801), 255);
    EXPECT_EQ(g_link.analogOutA, 128);
    EXPECT_EQ(GetCheckBits(dlg_, 100), 0x05);
    EXPECT_EQ(GetCheckBits(dlg_, 300), 0x81);
    EXPECT_EQ(Display(1000), "40");
    EXPECT_EQ(Display(1001), "210");
    EXPECT_EQ(GetDlgItemString(dlg_, 1000), "A-Eingang;0;1;2;3;4;5");
    EXPECT_EQ(SendDlgItemMessage(dlg_, 1000, AM_GETRANGE, 0, 0), MAKELONG(0, 255));
}

TEST_F(PanelTest, RearInputsAndTenBitChangeTheScales) {
    g_link.rearInputs = 1;
    g_link.tenBit = 1;
    Open();
    EXPECT_EQ(GetDlgItemString(dlg_, 1000), "A-Eingang;0;0.5;1;1.5;2;2.5");
    EXPECT_EQ(GetDlgItemString(dlg_, 1001), "B-Eingang;0;0.5;1;1.5;2;2.5");
    EXPECT_EQ(SendDlgItemMessage(dlg_, 1000, AM_GETRANGE, 0, 0), MAKELONG(0, 1023));
    EXPECT_EQ(SendDlgItemMessage(dlg_, 1001, AM_GETRANGE, 0, 0), MAKELONG(0, 1023));
}

// "Anzeige: Volt" turns the gauges' digital fields into volts of the measurement in force;
// the output fields keep their own format.
TEST_F(PanelTest, VoltReadoutFollowsTheInputScale) {
    g_link.rearInputs = 1;
    g_link.tenBit = 1;
    g_link.fixedAnalogA = 1023;
    g_link.fixedAnalogB = 0;
    g_link.analogOutA = 255;
    g_gaugeReadout = GaugeReadout::Volts;
    Open();
    g_gaugeReadout = GaugeReadout::Counts;
    EXPECT_EQ(Display(1000), "2,50 V");
    EXPECT_EQ(Display(1001), "0,00 V");
    EXPECT_EQ(GetDlgItemString(dlg_, 900), "5.00");
}

TEST(PanelScroll, ScrollCodes) {
    struct Case {
        int v, code, thumb, expected;
    };
    const Case cases[] = {
        {254, SB_LINERIGHT, 0, 255}, {255, SB_LINERIGHT, 0, 255}, {1, SB_LINELEFT, 0, 0},
        {0, SB_LINELEFT, 0, 0},      {3, SB_PAGELEFT, 0, 0},      {5, SB_PAGELEFT, 0, 0},
        {6, SB_PAGELEFT, 0, 1},      {251, SB_PAGERIGHT, 0, 255}, {249, SB_PAGERIGHT, 0, 254},
        {10, SB_THUMBTRACK, 77, 77}, {10, SB_THUMBPOSITION, 0, 0}, {10, SB_ENDSCROLL, 99, 10},
        {10, SB_TOP, 0, 10},         {10, SB_BOTTOM, 0, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScrolledAnalogValue(c.v, c.code, c.thumb), c.expected) << "v " << c.v << " code " << c.code;
    }
}

TEST_F(PanelTest, ScrollBarsSetTheAnalogOutputs) {
    g_link.analogOutA = 254;
    g_link.analogOutB = 3;
    Open();
    Scroll(800, SB_LINERIGHT);
    EXPECT_EQ(g_link.analogOutA, 255);
    EXPECT_EQ(ScrollPosOf(800), 255);
    EXPECT_EQ(GetDlgItemString(dlg_, 900), "5.00");
    Scroll(801, SB_PAGELEFT);
    EXPECT_EQ(g_link.analogOutB, 0);
    EXPECT_EQ(GetDlgItemString(dlg_, 901), "0.00");
    // Dragging sends every intermediate value.
    for (int pos : {10, 11, 12}) {
        Scroll(801, SB_THUMBTRACK, pos);
        EXPECT_EQ(g_link.analogOutB, pos);
    }
    EXPECT_EQ(GetDlgItemString(dlg_, 901), "0.24");
    Scroll(801, SB_ENDSCROLL);
    EXPECT_EQ(g_link.analogOutB, 12);
    EXPECT_EQ(g_link.analogOutA, 255);  // the other bar is untouched
}

TEST_F(PanelTest, OutputCheckBoxesWriteTheOutputs) {
    Open();
    CheckDlgButton(dlg_, 103, BST_CHECKED);
    Click(103);
    EXPECT_EQ(g_link.outputState, 8);
    CheckDlgButton(dlg_, 107, BST_CHECKED);
    Click(107);
    EXPECT_EQ(g_link.outputState, 0x88);
    CheckDlgButton(dlg_, 103, BST_UNCHECKED);
    Click(103);
    EXPECT_EQ(g_link.outputState, 0x80);
}

// The help button opens the panel's own topic; the panel stays open.
TEST_F(PanelTest, HelpShowsThePanelTopic) {
    Open();
    Click(998);
    EXPECT_NE(std::string(CurrentHelpTopic()).find("310.html"), std::string::npos) << CurrentHelpTopic();
    EXPECT_TRUE(IsWindow(dlg_));
}

TEST_F(PanelTest, IndicatorsSetTheSimulatedInputs) {
    Open();
    Click(305);
    EXPECT_EQ(g_link.simulatedInputs, 32);
    EXPECT_EQ(GetCheckBits(dlg_, 300), 32);
    RunMessagesFor(30);
    EXPECT_EQ(GetCheckBits(dlg_, 300), 32);  // the ticks read the simulated inputs back
    Click(305);
    EXPECT_EQ(g_link.simulatedInputs, 0);
    EXPECT_EQ(GetCheckBits(dlg_, 300), 0);
    // A command that does not come from the control changes nothing.
    SendMessage(dlg_, WM_COMMAND, CommandWParam(302, BN_CLICKED), 0);
    EXPECT_EQ(g_link.simulatedInputs, 0);
}

TEST_F(PanelTest, TicksFollowTheInputs) {
    g_link.fixedAnalogA = 100;
    g_link.fixedAnalogB = 200;
    Open();
    EXPECT_EQ(Display(1000), "100");
    g_link.fixedAnalogA = 150;
    g_link.simulatedInputs = 0x0F;
    RunMessagesFor(25);
    EXPECT_EQ(Display(1000), "150");
    EXPECT_EQ(Display(1001), "200");
    EXPECT_EQ(GetCheckBits(dlg_, 300), 0x0F);
    // Without fixed values the gauges follow the simulated sine and cosine.
    g_link.fixedAnalogA = -1;
    g_link.fixedAnalogB = -1;
    RunMessagesFor(20);
    int a = 0;
    int b = 0;
    ReadAnalogPair(a, b);
    EXPECT_EQ(Display(1000), std::to_string(a));
    EXPECT_EQ(Display(1001), std::to_string(b));
}

// Run modally as the main window runs it: the outputs stay as they are after OK, and the
// next opening shows them again.
TEST_F(PanelTest, OutputsSurviveClosing) {
    DialogRunner runner;
    runner.Create();
    runner.Post([](HWND dlg, const std::string& name) {
        EXPECT_EQ(name, "TESTTREE");
        CheckDlgButton(dlg, 100, BST_CHECKED);
        SendMessage(dlg, WM_COMMAND, CommandWParam(100, BN_CLICKED), PtrLParam(GetDlgItem(dlg, 100)));
        SendMessage(dlg, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 77), PtrLParam(GetDlgItem(dlg, 800)));
        SendMessage(dlg, WM_COMMAND, CommandWParam(514, BN_CLICKED), PtrLParam(GetDlgItem(dlg, 514)));
    });
    EXPECT_EQ(RunModalDialog(nullptr, TEST_PROC, "TESTTREE"), 1);
    EXPECT_EQ(g_link.outputState, 1);
    EXPECT_EQ(g_link.analogOutA, 77);

    runner.Post([](HWND dlg, const std::string&) {
        EXPECT_EQ(GetCheckBits(dlg, 100), 1);
        EXPECT_EQ(SendDlgItemMessage(dlg, 800, SBM_GETPOS, 0, 0), 77);
        SendMessage(dlg, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(RunModalDialog(nullptr, TEST_PROC, "TESTTREE"), 1);
    runner.Destroy();
}

// Against the emulated interface on a pseudo-terminal, on the real clock.
class PanelEmuTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        UseRealClock();
        emu_.Prepare();
        // Replies may come late on a loaded machine: no flushing, so an early reply is not
        // thrown away, and a time-out short enough that a silent tick stays short.
        emu_.WriteIni("tempfangen=50\nPufferleeren=0\n");
        ASSERT_TRUE(emu_.Start(false));
        g_link.simulation = 0;
        ASSERT_EQ(OpenSerialPort(0, ReadPortSetup(0)), 0);
    }
    // Runs the panel until the emulated interface has reached a state.
    template <class F>
    bool WaitFor(F pred) {
        return RunMessagesUntil([&] {
            bool done = false;
            emu_.With([&](EmuLine& l) { done = pred(l.device); });
            return done;
        });
    }
    void TearDown() override {
        PanelTest::TearDown();
        emu_.Finish();
    }
    EmuHarness emu_;
};

TEST_F(PanelEmuTest, OutputsReachTheInterfaceOnEveryTick) {
    emu_.With([](EmuLine& l) {
        l.device.inputs = 0x12;
        l.device.analogFront[0] = 4 * 60;
        l.device.analogFront[1] = 4 * 190;
    });
    g_link.analogOutA = 128;
    Open();
    EXPECT_TRUE(WaitFor([](const EmuDevice& d) { return d.analogOut[0] == 128; }));
    EXPECT_EQ(GetCheckBits(dlg_, 300), 0x12);

    CheckDlgButton(dlg_, 103, BST_CHECKED);
    Click(103);
    EXPECT_TRUE(WaitFor([](const EmuDevice& d) { return d.outputs == 8; }));
    Scroll(801, SB_THUMBTRACK, 200);
    EXPECT_TRUE(WaitFor([](const EmuDevice& d) { return d.analogOut[1] == 200; }));

    // The interface forgets its outputs; the next ticks write them again.
    emu_.With([](EmuLine& l) {
        l.device.outputs = 0;
        l.device.inputs = 0x40;
    });
    EXPECT_TRUE(WaitFor([](const EmuDevice& d) { return d.outputs == 8; }));
    EXPECT_TRUE(RunMessagesUntil([this] { return GetCheckBits(dlg_, 300) == 0x40; }));

    // A click on an indicator cannot change a real input: the next tick restores it.
    CheckDlgButton(dlg_, 300, BST_CHECKED);
    Click(300);
    EXPECT_TRUE(RunMessagesUntil([this] { return GetCheckBits(dlg_, 300) == 0x40; }));
    EXPECT_EQ(g_link.simulatedInputs, 0);
}

// A silent interface: single missing replies leave the last readings standing; after a
// second of silence the panel says that the link is lost and shows no values; answering
// again, it shows the inputs by itself.
TEST_F(PanelEmuTest, SilentInterfaceShowsTheLostLink) {
    // The usual settings: flushing before each byte throws away the replies that the
    // emulator gives to the commands it missed while it was silent.
    emu_.WriteIni("");
    CloseSerialPort();
    ASSERT_EQ(OpenSerialPort(0, ReadPortSetup(0)), 0);
    emu_.With([](EmuLine& l) {
        l.device.inputs = 0x21;
        l.device.analogFront[0] = 4 * 77;
    });
    Open();
    ASSERT_TRUE(RunMessagesUntil([this] { return Display(1000) == "77" && GetCheckBits(dlg_, 300) == 0x21; }))
        << Display(1000);
    emu_.With([](EmuLine& l) { l.faults = {{true, 0}, {true, 0}, {true, 0}}; });
    RunMessagesFor(100);
    EXPECT_EQ(Display(1000), "77") << "a missing reply is no reading";
    EXPECT_EQ(GetCheckBits(dlg_, 300), 0x21);
    EXPECT_FALSE(LinkShown(dlg_));

    // The emulator stops answering; the line stays open.
    emu_.stop.store(true);
    emu_.thread.join();
    ASSERT_TRUE(RunMessagesUntil([this] { return LinkShown(dlg_); }));
    ExpectLost(true);
    EXPECT_EQ(GetCheckBits(dlg_, 300), 0);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg_, 300)));
    EXPECT_TRUE(boxes_.empty());

    // Answering again, the panel recovers. What the panel asked while the interface was
    // silent is gone, as for an interface that was switched off; a request of the panel the
    // emulator takes just before it gets going may still be answered late, so the panel is
    // waited for until it shows both the inputs and the value.
    emu_.Unread();
    emu_.stop.store(false);
    emu_.With([](EmuLine& l) { l.device.inputs = 0x03; });
    emu_.thread = std::thread([this] { RunEmuLine(*emu_.line, emu_.stop); });
    EXPECT_TRUE(RunMessagesUntil([this] { return GetCheckBits(dlg_, 300) == 0x03 && Display(1000) == "77"; }))
        << Display(1000);
    ExpectLost(false);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg_, 300)));
}

// Processor time of this process so far, in nanoseconds.
std::int64_t ProcessCpuNs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto ns = [](const timeval& t) { return t.tv_sec * 1000000000LL + t.tv_usec * 1000LL; };
    return ns(u.ru_utime) + ns(u.ru_stime);
}

// quib-emu as its own process, linked as COM1, stopped and started again on the same link
// while the panel stays open, as an adapter pulled out and plugged back.
class PanelReplugTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        UseRealClock();
        emu_.Prepare();  // only its scratch directory and VEXO.INI
        emu_.WriteIni("tempfangen=250\nPufferleeren=0\n");
        g_link.reopenFailedPort = 1;  // as the main program runs
    }
    void TearDown() override {
        PanelTest::TearDown();
        Stop();
        emu_.Finish();
    }
    // Starts quib-emu with args and waits until its link is there.
    void Spawn(const std::vector<std::string>& args) {
        ASSERT_TRUE(process_.Start(args, emu_.link)) << "quib-emu made no link";
    }
    // Stops quib-emu as Ctrl+C does; it closes its device and removes the link.
    void Stop() { process_.Stop(); }
    QuibEmuProcess process_;
    EmuHarness emu_;  // only its scratch directory and VEXO.INI
};

TEST_F(PanelReplugTest, RecoversByItselfWhenTheDeviceIsBack) {
    Spawn({"--inputs", "0x03", "--analog", "40,90"});
    g_link.simulation = 0;
    ASSERT_EQ(OpenSerialPort(0, ReadPortSetup(0)), 0);
    Open();
    ASSERT_TRUE(RunMessagesUntil([this] { return GetCheckBits(dlg_, 300) == 0x03 && Display(1000) == "40"; }));
    CheckDlgButton(dlg_, 103, BST_CHECKED);
    Click(103);
    Scroll(800, SB_THUMBTRACK, 128);
    EXPECT_EQ(g_link.outputState, 8);

    // Gone: within a second the panel says so and shows no values, no message comes, and
    // the process is mostly asleep.
    Stop();
    const DWORD goneAt = NowMs();
    const std::int64_t cpu0 = ProcessCpuNs();
    ASSERT_TRUE(RunMessagesUntil([this] { return LinkShown(dlg_); }));
    EXPECT_LE(static_cast<DWORD>(NowMs() - goneAt), 1000u);
    ExpectLost(true);
    RunMessagesFor(2500);
    const std::int64_t cpuNs = ProcessCpuNs() - cpu0;
    const std::int64_t wallNs = static_cast<std::int64_t>(static_cast<DWORD>(NowMs() - goneAt)) * 1000000;
    EXPECT_LT(cpuNs, wallNs / 20) << "cpu " << cpuNs / 1000000 << " ms of " << wallNs / 1000000 << " ms";
    EXPECT_EQ(GetCheckBits(dlg_, 300), 0);
    EXPECT_EQ(Display(1001), "");
    EXPECT_EQ(SerialPortFailed(), 1);
    EXPECT_TRUE(boxes_.empty());

    // Started again on the same link: the panel recovers without being closed. The reset of
    // the reopened interface has put the outputs to rest, and the controls show it.
    Spawn({"--inputs", "0x05", "--analog", "200,10"});
    const DWORD backAt = NowMs();
    ASSERT_TRUE(RunMessagesUntil([this] { return GetCheckBits(dlg_, 300) == 0x05 && Display(1000) == "200"; }));
    EXPECT_LE(static_cast<DWORD>(NowMs() - backAt), 2000u);
    EXPECT_TRUE(IsWindow(dlg_));
    ExpectLost(false);
    EXPECT_EQ(Display(1001), "10");
    EXPECT_EQ(g_link.kind, 0);
    EXPECT_EQ(g_link.newProtocol, 1);
    EXPECT_EQ(GetCheckBits(dlg_, 100), 0);
    EXPECT_EQ(ScrollPosOf(800), 0);
    EXPECT_EQ(GetDlgItemString(dlg_, 900), "0.00");
    EXPECT_TRUE(boxes_.empty());

    // The outputs work again.
    CheckDlgButton(dlg_, 101, BST_CHECKED);
    Click(101);
    EXPECT_EQ(g_link.outputState, 2);
}

// quib-emu served by ser2net with RFC 2217, COM1 its address: the server stopped and started
// again while the panel is open, as an adapter pulled out and plugged back.
class PanelServerTest : public PanelReplugTest {
protected:
    void TearDown() override {
        PanelReplugTest::TearDown();
        server_.Stop();
    }
    Ser2net server_;
};

TEST_F(PanelServerTest, RecoversByItselfWhenTheServerIsBack) {
    Spawn({"--inputs", "0x03", "--analog", "40,90"});
    ASSERT_TRUE(server_.Start(emu_.dir, emu_.link, Ser2net::Mode::Rfc2217, "9600e71")) << server_.Log();
    std::ofstream(emu_.ini, std::ios::trunc) << "[Vexo]\ntempfangen=250\nPufferleeren=0\n[Ports]\nCOM1=" << server_.Url()
                                             << "\n";
    g_link.simulation = 0;
    ASSERT_EQ(OpenSerialPort(0, ReadPortSetup(0)), 0);
    Open();
    ASSERT_TRUE(RunMessagesUntil([this] { return GetCheckBits(dlg_, 300) == 0x03 && Display(1000) == "40"; }));
    CheckDlgButton(dlg_, 103, BST_CHECKED);
    Click(103);
    EXPECT_EQ(g_link.outputState, 8);

    // The server gone: the lost link shown, no message, the port tried once a second.
    server_.Stop();
    ASSERT_TRUE(RunMessagesUntil([this] { return LinkShown(dlg_) && g_link.portFault.fault == CommFault::Refused; }));
    ExpectLost(true);
    EXPECT_EQ(GetCheckBits(dlg_, 300), 0);
    EXPECT_EQ(SerialPortFailed(), 1);
    EXPECT_EQ(g_link.portFault.fault, CommFault::Refused) << "the reopening finds nobody at the port";
    EXPECT_TRUE(boxes_.empty());

    // Back on the same port: the link resets and probes, the panel goes on with the outputs at rest.
    ASSERT_TRUE(server_.Restart()) << server_.Log();
    ASSERT_TRUE(RunMessagesUntil([this] { return GetCheckBits(dlg_, 300) == 0x03 && Display(1000) == "40"; }));
    EXPECT_TRUE(IsWindow(dlg_));
    ExpectLost(false);
    EXPECT_EQ(g_link.newProtocol, 1);
    EXPECT_EQ(GetCheckBits(dlg_, 100), 0);
    EXPECT_TRUE(boxes_.empty());
    CheckDlgButton(dlg_, 101, BST_CHECKED);
    Click(101);
    EXPECT_EQ(g_link.outputState, 2);
}

}  // namespace
