// The recorders against the emulated interface on a pseudo-terminal, on the real clock: a
// slow interface only makes the segments longer, and quib-emu run as its own process, told
// new inputs on its standard input, shows up in the traces.

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/settings.h"
#include "instruments/elapsed_clock.h"
#include "instruments/link_notice.h"
#include "instruments/recorder_scale.h"
#include "tests/device/emu_harness.h"
#include "tests/instruments/recorder_fixture.h"
#include "tests/support/quib_emu_process.h"
#include "tests/support/run_until.h"

namespace {

// The first column of row y that has colour c, -1 when none.
int FirstColumn(const std::vector<int>& cols) { return cols.empty() ? -1 : cols.front(); }

class SlowInterfaceTest : public RecorderTest {
protected:
    void SetUp() override {
        RecorderTest::SetUp();
        UseRealClock();
        emu_.Prepare();
        // Replies come 30 ms late, half the time-out: each pair of readings takes about 60 ms.
        emu_.WriteIni("tempfangen=60\nPufferleeren=0\n");
        ASSERT_TRUE(emu_.Start(false));
        g_link.simulation = 0;
        ASSERT_EQ(OpenSerialPort(0, ReadPortSetup(0)), 0);
    }
    void TearDown() override {
        RecorderTest::TearDown();
        emu_.Finish();
    }
    bool LinkNoticeShown() {
        HWND notice = GetDlgItem(dlg_, kLinkNoticeId);
        return notice != nullptr && IsWindowVisible(notice);
    }
    EmuHarness emu_;
};

// A slow interface makes the segments longer but never moves the time axis: the sweep ends
// after its measurement time, and a change of the input lands where the clock says.
TEST_F(SlowInterfaceTest, TimeAxisFollowsTheClock) {
    emu_.With([](EmuLine& l) {
        l.device.analogFront[0] = 4 * 50;
        for (int i = 0; i < 400; ++i) l.faults.push_back(EmuFault{false, 30000000});
        l.received.clear();
    });
    Open("YTTREE", YT_PROC);
    SelectTime(0);  // 1 second
    Click(103);
    RunMessagesFor(500);
    const DWORD switchedAt = NowMs() - g_elapsedClock.startMs;
    emu_.With([](EmuLine& l) { l.device.analogFront[0] = 4 * 200; });
    const RECT r = PlotRect();
    const auto rise = [&] { return FirstColumn(ColumnsOf(LinearY(200, r, AnalogBits::Eight), kRed)); };
    ASSERT_TRUE(RunMessagesUntil([&] { return rise() >= 0 || Checked(102); }));
    const DWORD seenAt = NowMs() - g_elapsedClock.startMs;
    ASSERT_TRUE(RunMessagesUntil([this] { return Checked(102); }));
    const DWORD endedAt = NowMs() - g_elapsedClock.startMs;
    EXPECT_GE(endedAt, 1000u);

    size_t bytes = 0;
    emu_.With([&](EmuLine& l) { bytes = l.received.size(); });
    const size_t pairs = bytes / 2;  // two command bytes a pair
    EXPECT_LT(pairs, static_cast<size_t>(r.right) / 4) << "every tick was slow";

    // The new value appears at the position of its elapsed time, not of the tick count:
    // after the switch, and no later than it was first seen on the plot.
    EXPECT_GE(rise(), SweepX(switchedAt, r.right, 1000) - 1);
    EXPECT_LE(rise(), SweepX(seenAt, r.right, 1000)) << "switched at " << switchedAt << " ms";
    // Before it the trace is continuous at the old value, in long segments.
    const int low = LinearY(50, r, AnalogBits::Eight);
    for (int x = 0; x < SweepX(switchedAt, r.right, 1000) - 1; x += 3) EXPECT_EQ(Pixel(x, low), kRed) << x;
}

// An interface that falls silent while the time recorder runs: after a second the recorder
// says so in its caption and over the plot and draws nothing, and when the interface
// answers again the notice goes and the trace goes on; nothing bridges the silent time.
TEST_F(SlowInterfaceTest, SilentInterfaceLeavesAGapAndSaysSo) {
    // Flushing before each byte drops the replies to commands the silent emulator answers
    // late; both inputs alike, so no reply can be taken for the other's.
    emu_.WriteIni("tempfangen=60\n");
    CloseSerialPort();
    ASSERT_EQ(OpenSerialPort(0, ReadPortSetup(0)), 0);
    emu_.With([](EmuLine& l) { l.device.analogFront[0] = l.device.analogFront[1] = 4 * 120; });
    Open("YTTREE", YT_PROC);
    SelectTime(1);  // 5 seconds
    Click(103);
    RunMessagesFor(800);
    emu_.stop.store(true);
    emu_.thread.join();
    const DWORD silentAt = NowMs() - g_elapsedClock.startMs;
    ASSERT_TRUE(RunMessagesUntil([this] { return LinkNoticeShown(); }));
    const DWORD lostAt = NowMs() - g_elapsedClock.startMs;
    // A second after the first failed tick, and a tick of two time-outs to see it.
    EXPECT_LE(lostAt - silentAt, 1000u + 4 * 60 + 100);
    EXPECT_EQ(GetWindowTextString(dlg_), "Zeit-Schreiber \x96 Keine Verbindung zum Interface");
    RunMessagesFor(1000);
    emu_.stop.store(false);
    emu_.thread = std::thread([this] { RunEmuLine(*emu_.line, emu_.stop); });
    ASSERT_TRUE(RunMessagesUntil([this] { return !LinkNoticeShown(); }));
    const DWORD backAt = NowMs() - g_elapsedClock.startMs;
    EXPECT_EQ(GetWindowTextString(dlg_), "Zeit-Schreiber");
    RunMessagesFor(500);
    Click(102);

    const RECT r = PlotRect();
    const std::vector<int> drawn = ColumnsOf(LinearY(120, r, AnalogBits::Eight), kRed);
    const auto drawnAt = [&](DWORD ms) {
        const int x = SweepX(ms, r.right, 5000);
        return std::find(drawn.begin(), drawn.end(), x) != drawn.end();
    };
    EXPECT_TRUE(drawnAt(silentAt - 200));
    // The first sample after it draws from the last silent tick, two time-outs before (more
    // on a busy machine).
    for (DWORD ms = lostAt; ms + 400 < backAt; ms += 20) EXPECT_FALSE(drawnAt(ms)) << ms << " ms";
    EXPECT_TRUE(drawnAt(backAt + 200));
}

// The XY recorder's volt fields show no value while the link is lost, and the values again
// once the interface answers.
TEST_F(SlowInterfaceTest, XyVoltsShowNoValueWhileTheLinkIsLost) {
    Open("XYTREE", XY_PROC);
    const auto volts = [this] {
        return GetWindowTextString(GetDlgItem(dlg_, 190)) + " " + GetWindowTextString(GetDlgItem(dlg_, 195));
    };
    // The fields follow a change of the inputs.
    emu_.With([](EmuLine& l) {
        l.device.analogFront[0] = 4 * 255;
        l.device.analogFront[1] = 4 * 51;
    });
    ASSERT_TRUE(RunMessagesUntil([&] { return volts() == "5.00 1.00"; })) << volts();
    emu_.stop.store(true);
    emu_.thread.join();
    ASSERT_TRUE(RunMessagesUntil([this] { return LinkNoticeShown(); }));
    EXPECT_EQ(volts(), " ");
    emu_.stop.store(false);
    emu_.thread = std::thread([this] { RunEmuLine(*emu_.line, emu_.stop); });
    ASSERT_TRUE(RunMessagesUntil([this] { return !LinkNoticeShown(); }));
    EXPECT_TRUE(RunMessagesUntil([&] { return volts() == "5.00 1.00"; })) << volts();
}

// quib-emu as its users run it: its own process, linked as COM1, told new inputs on its
// standard input while the recorders run in this program.
class QuibEmuRecorderTest : public RecorderTest {
protected:
    void SetUp() override {
        RecorderTest::SetUp();
        UseRealClock();
        emu_.Prepare();
        emu_.WriteIni("tempfangen=250\nPufferleeren=0\n");
    }
    void TearDown() override {
        RecorderTest::TearDown();
        process_.Stop();
        emu_.Finish();
    }
    // Starts quib-emu with its standard input for the test, linked as COM1, and opens it.
    void Spawn(const std::vector<std::string>& args) {
        ASSERT_TRUE(process_.Start(args, emu_.link, QuibEmuProcess::kInput)) << "quib-emu made no link";
        g_link.simulation = 0;
        ASSERT_EQ(OpenSerialPort(0, ReadPortSetup(0)), 0);
    }
    void Tell(const std::string& line) { ASSERT_TRUE(process_.Tell(line)); }
    QuibEmuProcess process_;
    EmuHarness emu_;  // only its scratch directory and VEXO.INI
};

TEST_F(QuibEmuRecorderTest, TimeRecorderTracesTheToldValue) {
    Spawn({"--analog", "40,90"});
    g_timeRecorder.channelB = 1;
    Open("YTTREE", YT_PROC);
    SelectTime(1);  // 5 seconds
    Click(103);
    RunMessagesFor(1000);
    const DWORD toldAt = NowMs() - g_elapsedClock.startMs;
    Tell("analog 220,90");
    const RECT r = PlotRect();
    const auto firstAt = [&](int value) { return FirstColumn(ColumnsOf(LinearY(value, r, AnalogBits::Eight), kRed)); };
    // The new value is drawn once quib-emu has taken it and the recorder has read it.
    ASSERT_TRUE(RunMessagesUntil([&] { return firstAt(220) >= 0; }));
    const DWORD seenAt = NowMs() - g_elapsedClock.startMs;
    const int before = firstAt(40);
    const int after = firstAt(220);
    EXPECT_EQ(before, 0);
    EXPECT_GE(after, SweepX(toldAt - 10, r.right, 5000) - 1);  // a made-up tick: up to 10 ms before
    EXPECT_LE(after, SweepX(seenAt, r.right, 5000));
    RunMessagesFor(500);
    // B stays where it was all along.
    EXPECT_EQ(Pixel(SweepX(seenAt, r.right, 5000), LinearY(90, r, AnalogBits::Eight)), kGreen);
}

TEST_F(QuibEmuRecorderTest, InputLoggerShowsTheToldEdge) {
    Spawn({"--inputs", "0"});
    Open("DATATREE", DATA_PROC);
    SelectTime(0);  // 1 second
    Click(103);
    RunMessagesFor(300);
    const DWORD toldAt = NowMs() - g_elapsedClock.startMs;
    Tell("inputs 0x08");
    const RECT r = PlotRect();
    const int base = LaneBase(r, 3);
    // The edge is drawn once quib-emu has taken the value and the logger has read it.
    ASSERT_TRUE(RunMessagesUntil([&] { return FirstColumn(ColumnsOf(base - kLogicHigh, kRed)) > 0 || Checked(102); }));
    const DWORD seenAt = NowMs() - g_elapsedClock.startMs;
    ASSERT_TRUE(RunMessagesUntil([this] { return Checked(102); }));
    const int high = FirstColumn(ColumnsOf(base - kLogicHigh, kRed));
    ASSERT_GT(high, 0);
    // A tick the message loop makes up for (each read takes a line time, so the loop falls
    // behind) stands for the millisecond it was due in, up to 10 ms before it read.
    EXPECT_GE(high, SweepX(toldAt - 10, r.right, 1000));
    EXPECT_LE(high, SweepX(seenAt, r.right, 1000));
    // The edge, in the column before the high level or, when a busy machine made the ticks
    // sparse, in its first one.
    EXPECT_TRUE(Pixel(high - 1, base - 3) == kRed || Pixel(high, base - 3) == kRed);
    EXPECT_EQ(Pixel(high - 3, base), kRed);      // low before it
    EXPECT_EQ(Pixel(r.right - 2, base - kLogicHigh), kRed);
}

}  // namespace
