// The serial transport and the interface commands over a real pseudo-terminal against the
// paced emulator: the bytes of every command, probe answers, missing and late replies,
// time-out strictness, failed openings and an adapter pulled out while the port is open.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "device/device_link.h"
#include "device/connection.h"
#include "config/settings.h"
#include "platform/clock.h"
#include "platform/comm.h"
#include "platform/hooks.h"
#include "platform/message_box_test_support.h"
#include "tests/device/emu_harness.h"
#include "tests/support/test_directory.h"
#include "tests/support/wait.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Settings for tests that are not about time-outs or flushing: on a machine busy with other
// work a reply may be late by more than 20 ms, and a byte that arrives before the queue is
// emptied would be lost, so these wait long and keep what has arrived.
const std::string kSteady = "tempfangen=250\nPufferleeren=0\n";

class SerialTest : public ::testing::Test {
protected:
    EmuHarness emu;

    void SetUp() override {
        g_link = DeviceLink{};
        MessageBoxLog().clear();
        emu.Prepare();
    }
    void TearDown() override {
        UseRealClock();
        CloseSerialPort();
        emu.Finish();
        Hooks() = PlatformHooks{};
        g_link = DeviceLink{};
    }
    // Starts the emulator, opens COM1 and forgets the bytes of the opening. The opening runs
    // with the steady time-outs, so a busy machine cannot make its probe miss; the settings
    // of iniLines are in force from then on.
    void OpenOn(bool oldSet, const std::string& iniLines = kSteady) {
        emu.WriteIni(iniLines);
        const SerialSettings wanted = ReadSerialSettings(emu.ini);
        emu.WriteIni(kSteady + "empfangspuffer=" + std::to_string(wanted.receiveQueue) + "\n");
        ASSERT_TRUE(emu.Start(oldSet));
        ASSERT_EQ(OpenSerialPort(0, ReadPortSetup(0)), 0);
        emu.Take(oldSet ? 3 : 7);
        g_link.serial = wanted;
        emu.WriteIni(iniLines);
    }
    // Waits until at least n reply bytes wait at the port to be read (the emulator keeps the
    // device side open too, and both see the same input queue).
    bool RepliesWaiting(int n) {
        return WaitUntil([&] {
            int waiting = 0;
            return ioctl(emu.pty.slaveHoldFd, FIONREAD, &waiting) == 0 && waiting >= n;
        });
    }
};

std::int64_t ThreadCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Opening probes, then puts every output to rest; the old set has no analog outputs.
TEST_F(SerialTest, OpeningProbesAndSetsOutputsToRest) {
    for (bool oldSet : {false, true}) {
        emu.WriteIni(kSteady);
        ASSERT_TRUE(emu.Start(oldSet));
        emu.With([](EmuLine& l) { l.device.outputs = 0xFF; l.device.analogOut[1] = 9; });
        g_link.outputState = 7;
        g_link.analogOutB = 3;
        ASSERT_EQ(OpenSerialPort(0, ReadPortSetup(0)), 0);
        EXPECT_EQ(g_link.kind, 0);
        EXPECT_EQ(g_link.portIndex, 0);
        EXPECT_EQ(g_link.newProtocol, oldSet ? 0 : 1);
        EXPECT_EQ(emu.Take(oldSet ? 3 : 7), oldSet ? (Bytes{1, 81, 0}) : (Bytes{1, 16, 0, 64, 0, 65, 0}));
        emu.With([&](EmuLine& l) {
            EXPECT_EQ(l.device.outputs, 0);
            EXPECT_EQ(l.device.analogOut[1], oldSet ? 9 : 0);
        });
        EXPECT_EQ(g_link.outputState, 0);
        EXPECT_EQ(g_link.analogOutB, 0);
        EXPECT_TRUE(MessageBoxLog().empty());
        CloseSerialPort();
        EXPECT_EQ(g_link.kind, kKindCard);
        emu.Unplug();
    }
}

struct CommandCase {
    const char* what;
    bool oldSet;
    int rear, tenBit;
    std::function<void()> run;
    Bytes bytes;
    int in, a, b;  // expected results; -99 where the command gives none
};

TEST_F(SerialTest, CommandBytesOfBothSets) {
    int a = 0, b = 0, in = 0;
    auto readIn = [&] { in = ReadInputs(); };
    auto readAnalog = [&] { ReadAnalogPair(a, b); };
    const int n = -99;
    const CommandCase cases[] = {
        {"new: read inputs", false, 0, 0, readIn, {32}, 0x96, n, n},
        {"new: write outputs, low 8 bits", false, 0, 0, [] { WriteOutputs(0x1A5); }, {16, 0xA5}, n, n, n},
        {"new: analog front 8-bit", false, 0, 0, readAnalog, {48, 49}, n, 188, 7},
        {"new: analog rear 8-bit", false, 1, 0, readAnalog, {50, 51}, n, 255, 4},
        {"new: analog front 10-bit", false, 0, 1, readAnalog, {56, 1, 57, 1}, n, 0x2F3, 0x1C},
        {"new: analog rear 10-bit", false, 1, 1, readAnalog, {58, 1, 59, 1}, n, 1023, 17},
        {"new: analog output A", false, 0, 0, [] { WriteAnalogOutput(1, 77); }, {64, 77}, n, n, n},
        {"new: analog output B", false, 0, 0, [] { WriteAnalogOutput(2, 200); }, {65, 200}, n, n, n},
        {"old: read inputs", true, 0, 0, readIn, {211}, 0x96, n, n},
        {"old: write outputs", true, 0, 0, [] { WriteOutputs(0x3C); }, {81, 0x3C}, n, n, n},
        {"old: analog pair, flags play no part", true, 1, 1, readAnalog, {176, 210, 210, 210}, n, 188, 7},
        {"old: no analog outputs", true, 0, 0, [] { WriteAnalogOutput(2, 200); }, {}, n, n, n},
    };
    for (bool oldSet : {false, true}) {
        OpenOn(oldSet);
        emu.With([](EmuLine& l) {
            l.device.inputs = 0x96;
            l.device.analogFront[0] = 0x2F3;  // 8-bit 188
            l.device.analogFront[1] = 0x01C;  // 8-bit 7
            l.device.analogRear[0] = 1023;
            l.device.analogRear[1] = 17;
        });
        for (const CommandCase& c : cases) {
            if (c.oldSet != oldSet) continue;
            g_link.rearInputs = c.rear;
            g_link.tenBit = c.tenBit;
            a = b = in = n;
            c.run();
            EXPECT_EQ(emu.Take(c.bytes.size()), c.bytes) << c.what;
            EXPECT_EQ(in, c.in) << c.what;
            EXPECT_EQ(a, c.a) << c.what;
            EXPECT_EQ(b, c.b) << c.what;
        }
        EXPECT_EQ(g_link.outputState, oldSet ? 0x3C : 0x1A5);
        EXPECT_EQ(g_link.analogOutB, 200) << "stored with either set";
        CloseSerialPort();
        emu.Unplug();
    }
}

TEST_F(SerialTest, AnalogValuesAndTenBitValuesWithMissingBytes) {
    OpenOn(false);
    emu.With([](EmuLine& l) {
        l.device.analogFront[0] = 0x2F3;
        l.device.analogFront[1] = 0x01C;
        l.device.analogRear[0] = 1023;
        l.device.analogRear[1] = 17;
    });
    int a = 0, b = 0;
    g_link.tenBit = 1;
    g_link.rearInputs = 1;
    ReadAnalogPair(a, b);
    EXPECT_EQ(a, 1023);
    EXPECT_EQ(b, 17);
    g_link.rearInputs = 0;
    ReadAnalogPair(a, b);
    EXPECT_EQ(a, 0x2F3);
    EXPECT_EQ(b, 0x01C);
    // High byte of A lost, low byte of B lost: neither is a value.
    emu.With([](EmuLine& l) { l.faults = {{true, 0}, {}, {}, {true, 0}}; });
    ReadAnalogPair(a, b);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);
    g_link.tenBit = 0;
    ReadAnalogPair(a, b);
    EXPECT_EQ(a, 0x2F3 >> 2);
    EXPECT_EQ(b, 0x01C >> 2);
}

TEST_F(SerialTest, ProbeAnswerRanges) {
    OpenOn(false);
    const std::pair<int, int> cases[] = {{9, 0}, {10, 2}, {40, 2}, {41, 0}, {200, 1},
                                         {209, 1}, {210, 0}, {-1, 0}};
    for (auto [reply, result] : cases) {
        emu.With([r = reply](EmuLine& l) { l.device.probeReply = r; });
        g_link.newProtocol = 1 - (result == 2);
        EXPECT_EQ(ProbeFirmware(), result) << reply;
        EXPECT_EQ(g_link.newProtocol, result == 2 ? 1 : 0) << reply;
        EXPECT_EQ(emu.Take(1), Bytes{1}) << reply;
    }
}

// Without the probe the interface is driven with the old set, and nothing is sent to probe.
TEST_F(SerialTest, ProbeDisabledUsesOldSet) {
    OpenOn(false);
    g_link.probeEnabled = 0;
    g_link.newProtocol = 1;
    EXPECT_EQ(ProbeFirmware(), 1);
    EXPECT_EQ(g_link.newProtocol, 0);
    ReadInputs();
    EXPECT_EQ(emu.Take(1), Bytes{211});
}

TEST_F(SerialTest, MissingReplyAfterTheTimeOut) {
    OpenOn(false, "tempfangen=60\n");
    emu.With([](EmuLine& l) { l.faults = {{true, 0}}; });
    const DWORD t0 = NowMs();
    EXPECT_EQ(ReadInputs(), -1);
    EXPECT_GT(static_cast<DWORD>(NowMs() - t0), 60u);
    EXPECT_EQ(emu.Take(1), Bytes{32});
    emu.With([](EmuLine& l) { l.device.inputs = 5; });
    g_link.serial.receiveTimeoutMs = 1000;  // what counts here is the answer, not its speed
    EXPECT_EQ(ReadInputs(), 5) << "the next exchange works again";
}

// Under the virtual clock (tools and tests that run on it) a wait for a reply takes real
// time, so the emulator can answer, and a time-out moves the clock past itself.
TEST_F(SerialTest, VirtualClockDoesNotHang) {
    OpenOn(false, "tempfangen=100\nPufferleeren=0\n");
    UseVirtualClock(5000);
    emu.With([](EmuLine& l) { l.device.inputs = 0x24; });
    EXPECT_EQ(ReadInputs(), 0x24);
    emu.With([](EmuLine& l) { l.faults = {{true, 0}}; });
    const DWORD t0 = NowMs();
    EXPECT_EQ(ReadInputs(), -1);
    EXPECT_EQ(static_cast<DWORD>(NowMs() - t0), 101u);
    UseRealClock();
}

// A reply later than the time-out: with flushing off the next read takes it, with flushing
// on it is thrown away and the next command gets its own reply.
TEST_F(SerialTest, LateReplyAndFlushing) {
    for (int flush : {0, 1}) {
        OpenOn(false, "tempfangen=60\nPufferleeren=" + std::to_string(flush) + "\n");
        emu.With([](EmuLine& l) {
            l.device.inputs = 0x11;
            l.faults = {{false, 150000000}};  // 150 ms late
        });
        EXPECT_EQ(ReadInputs(), -1);
        ASSERT_TRUE(RepliesWaiting(1)) << "the late reply did not come";
        emu.With([](EmuLine& l) { l.device.inputs = 0x22; });
        if (flush == 0) {
            EXPECT_EQ(ReceiveByte(), 0x11) << "late byte taken by the next read";
        } else {
            EXPECT_EQ(ReadInputs(), 0x22) << "late byte flushed";
        }
        CloseSerialPort();
        emu.Unplug();
    }
}

// A host held up between sending a command and reading its reply (a busy machine) still gets
// the reply: flushing empties the receive queue before the command goes out, not after.
TEST_F(SerialTest, ReplyThatCameBeforeTheReadIsKept) {
    OpenOn(false, "tempfangen=250\nPufferleeren=1\n");
    emu.With([](EmuLine& l) { l.device.inputs = 0x42; });
    SendByte(32);
    ASSERT_TRUE(RepliesWaiting(1));
    EXPECT_EQ(ReceiveByte(), 0x42);
    // A reply left waiting from the command before is no reply to the next one.
    emu.With([](EmuLine& l) { l.device.inputs = 0x43; });
    SendByte(32);
    ASSERT_TRUE(RepliesWaiting(1));
    emu.With([](EmuLine& l) { l.device.inputs = 0x44; });
    EXPECT_EQ(ReadInputs(), 0x44);
}

// Time-out 0 with flushing off: a byte already waiting is taken; none waiting gives -1 at
// the first check after more than 0 ms.
TEST_F(SerialTest, TimeOutZeroIsStrict) {
    OpenOn(false);
    // Set after the opening: with a time-out of 0 the probe's reply would come too late.
    g_link.serial.receiveTimeoutMs = 0;
    g_link.serial.flushQueues = 0;
    emu.With([](EmuLine& l) { l.device.inputs = 0x42; });
    SendByte(32);
    ASSERT_TRUE(RepliesWaiting(1));
    EXPECT_EQ(ReceiveByte(), 0x42);
    const DWORD t0 = NowMs();
    EXPECT_EQ(ReceiveByte(), -1);
    EXPECT_GE(static_cast<DWORD>(NowMs() - t0), 1u);
}

// The receive queue holds as many bytes as "empfangspuffer" says; more are dropped.
TEST_F(SerialTest, ReceiveQueueSize) {
    for (int size : {1, 4}) {
        OpenOn(false, kSteady + "empfangspuffer=" + std::to_string(size) + "\n");
        emu.With([](EmuLine& l) { l.device.inputs = 0x33; l.device.probeReply = 20; });
        SendByte(32);
        SendByte(1);
        ASSERT_TRUE(RepliesWaiting(2));
        EXPECT_EQ(ReceiveByte(), 0x33) << size;
        EXPECT_EQ(ReceiveByte(), size == 1 ? -1 : 20) << size;
        CloseSerialPort();
        emu.Unplug();
    }
}

// The message keeps its first and last line and names the device and the reason between.
TEST_F(SerialTest, OpenFailureSelectsSimulation) {
    int flushed = 0;
    Hooks().flushKeyboard = [&] { ++flushed; };
    std::ofstream(emu.ini, std::ios::trunc) << "[Ports]\nCOM2=" << emu.dir << "/missing\n";
    EXPECT_EQ(OpenSerialPort(1, ReadPortSetup(1)), -1);
    EXPECT_EQ(g_link.kind, kKindSimulation);
    EXPECT_EQ(g_link.simulation, 1);
    ASSERT_EQ(MessageBoxLog().size(), 1u);
    EXPECT_EQ(MessageBoxLog()[0], "RS232-Fehler an COM2.\n\n" + emu.dir + "/missing: nicht vorhanden.\n\nSimulation aktiviert.");
    EXPECT_EQ(flushed, 1);
    // Not a terminal, and (for a user without the right) a device that may not be opened.
    std::ofstream(emu.dir + "/plain") << "x";
    std::ofstream(emu.dir + "/locked") << "x";
    chmod((emu.dir + "/locked").c_str(), 0);
    const std::pair<std::string, std::string> cases[] = {
        {"/plain", "keine serielle Schnittstelle."},
        {"/locked", geteuid() == 0 ? "keine serielle Schnittstelle." : "keine Berechtigung. Ist der Benutzer in der Gruppe dialout?"},
    };
    for (const auto& [device, reason] : cases) {
        std::ofstream(emu.ini, std::ios::trunc) << "[Ports]\nCOM3=" << emu.dir << device << "\n";
        EXPECT_EQ(OpenSerialPort(2, ReadPortSetup(2)), -1);
        EXPECT_EQ(MessageBoxLog().back(), "RS232-Fehler an COM3.\n\n" + emu.dir + device + ": " + reason + "\n\nSimulation aktiviert.");
    }
}

TEST_F(SerialTest, PortInUseIsRefused) {
    OpenOn(false);
    const DeviceLink first = g_link;
    EXPECT_EQ(OpenSerialPort(0, ReadPortSetup(0)), -1);
    EXPECT_EQ(MessageBoxLog().back(), "RS232-Fehler an COM1.\n\n" + emu.link + ": von einem anderen Programm belegt.\n\nSimulation aktiviert.");
    g_link = first;  // the first opening still holds the port
}

TEST_F(SerialTest, CtrlShowsTheSerialSettings) {
    Hooks().asyncKeyState = [](int vk) -> short { return vk == VK_CONTROL ? short(0x8000) : 0; };
    const std::pair<std::string, std::string> cases[] = {
        {"", "Empfangspuffer=1\nSendepuffer=1\nTimeOut Senden=20\nTimeOut Empfang=20\nLeeren=1"},
        {"empfangspuffer=8\nsendepuffer=2\ntsenden=5\ntempfangen=0\nPufferleeren=0\n",
         "Empfangspuffer=8\nSendepuffer=2\nTimeOut Senden=5\nTimeOut Empfang=0\nLeeren=0"},
    };
    ASSERT_TRUE(emu.Start(false));
    for (const auto& [lines, text] : cases) {
        MessageBoxLog().clear();
        emu.WriteIni(lines);
        EXPECT_EQ(OpenSerialPort(0, ReadPortSetup(0)), 0) << "opening goes on after the box";
        ASSERT_EQ(MessageBoxLog().size(), 1u);
        EXPECT_EQ(MessageBoxLog()[0], text);
        CloseSerialPort();
    }
}

TEST_F(SerialTest, CardAndSimulationTouchNoPort) {
    OpenOn(false);
    const int cid = g_link.kind;
    for (std::int16_t kind : {kKindCard, kKindSimulation}) {
        g_link.kind = kind;
        EXPECT_EQ(SendByte(32), 0);
        EXPECT_EQ(ReceiveByte(), 0);
    }
    g_link.kind = static_cast<std::int16_t>(cid);
    EXPECT_TRUE(emu.Take(0).empty());
}

// An adapter pulled out: reads are missing replies, costing their time-outs asleep, not
// spinning; EnsureConnection reopens the port once it is back.
TEST_F(SerialTest, UnpluggedAdapter) {
    OpenOn(false);
    emu.With([](EmuLine& l) { l.device.inputs = 0x0F; });
    EnsureConnection([](int index) { return ReadPortSetup(index); });
    EXPECT_EQ(emu.Take(1), Bytes{32}) << "an answering interface is not reopened";
    emu.Unplug();
    g_link.serial.receiveTimeoutMs = 50;

    const DWORD t0 = NowMs();
    const std::int64_t cpu0 = ThreadCpuNs();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadInputs(), -1);
    int a = 0, b = 0;
    ReadAnalogPair(a, b);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);
    EXPECT_EQ(SendByte(16), 102) << "a send to a dead device times out";
    const std::int64_t wallNs = static_cast<std::int64_t>(static_cast<DWORD>(NowMs() - t0)) * 1000000;
    const std::int64_t cpuNs = ThreadCpuNs() - cpu0;
    EXPECT_GT(wallNs, 5 * 50 * 1000000LL) << "each missing reply costs its time-out";
    EXPECT_LT(cpuNs, wallNs / 4) << "waiting on a dead device must sleep";
    EXPECT_EQ(g_link.kind, 0);

    emu.WriteIni(kSteady);
    ASSERT_TRUE(emu.Start(false));  // plugged in again, under the same name
    emu.With([](EmuLine& l) { l.device.inputs = 0x0F; });
    EnsureConnection([](int index) { return ReadPortSetup(index); });
    EXPECT_EQ(g_link.kind, 0);
    EXPECT_EQ(g_link.newProtocol, 1);
    EXPECT_EQ(emu.Take(7), (Bytes{1, 16, 0, 64, 0, 65, 0}));
    EXPECT_EQ(ReadInputs(), 0x0F);
    EXPECT_TRUE(MessageBoxLog().empty());
}

// Still unplugged at the check: the reopening fails into the simulation with the message,
// with or without reopening by itself. The port stays the one to write at exit.
TEST_F(SerialTest, EnsureConnectionWhileUnplugged) {
    for (int reopen : {0, 1}) {
        SCOPED_TRACE(reopen);
        MessageBoxLog().clear();
        OpenOn(false);
        g_link.reopenFailedPort = reopen;
        emu.Unplug();
        EXPECT_EQ(ReadInputs(), -1);
        EnsureConnection([](int index) { return ReadPortSetup(index); });
        EXPECT_EQ(g_link.kind, kKindSimulation);
        EXPECT_EQ(g_link.simulation, 1);
        EXPECT_EQ(g_link.portLost, 0);
        EXPECT_EQ(StoredComSetting(), 1) << "a missing port is not the user's choice";
        ASSERT_EQ(MessageBoxLog().size(), 1u);
        EXPECT_EQ(MessageBoxLog()[0], "RS232-Fehler an COM1.\n\n" + emu.link + ": nicht vorhanden.\n\nSimulation aktiviert.");
        g_link = DeviceLink{};
    }
}

// With reopening on, an adapter pulled out is closed at once, tried again once a second
// without a message, and reset and probed as soon as it is back under its name.
TEST_F(SerialTest, LostPortIsReopenedOnceASecond) {
    OpenOn(false);
    g_link.reopenFailedPort = 1;
    g_link.outputState = 0x21;
    emu.Unplug();
    UseVirtualClock(50000);
    EXPECT_EQ(ReadInputs(), -1);  // the exchange that finds the device gone
    EXPECT_EQ(ReadInputs(), -1);
    ASSERT_EQ(g_link.portLost, 1) << "the failed port is closed";
    EXPECT_FALSE(IsCommOpen(0));
    EXPECT_EQ(SerialPortFailed(), 1);
    EXPECT_EQ(g_link.kind, 0);
    const DWORD lostAt = g_link.lastReopenMs;

    // Gone for 2.5 seconds: every exchange answers at once, and the device is tried again
    // only at each full second.
    std::vector<DWORD> attempts;
    const std::int64_t cpu0 = ThreadCpuNs();
    for (int t = 0; t < 2500; t += 10) {
        AdvanceVirtualClock(10);
        int a = 0, b = 0;
        ReadAnalogPair(a, b);
        EXPECT_EQ(a, -1);
        EXPECT_EQ(ReadInputs(), -1);
        WriteOutputs(0x21);
        if (g_link.lastReopenMs != (attempts.empty() ? lostAt : attempts.back())) {
            attempts.push_back(g_link.lastReopenMs);
        }
    }
    EXPECT_LT(ThreadCpuNs() - cpu0, 200 * 1000000LL) << "no exchange waits for a device that is gone";
    EXPECT_EQ(attempts, (std::vector<DWORD>{lostAt + 1000, lostAt + 2000}));
    EXPECT_EQ(g_link.portLost, 1);

    // Plugged in again under the same name: nothing happens before the next full second.
    emu.WriteIni(kSteady);
    ASSERT_TRUE(emu.Start(false));
    emu.With([](EmuLine& l) { l.device.inputs = 0x0F; });
    SetVirtualClock(lostAt + 2999);
    EXPECT_EQ(ReadInputs(), -1);
    EXPECT_TRUE(emu.Take(0).empty());
    AdvanceVirtualClock(1);
    EXPECT_EQ(ReadInputs(), 0x0F);
    EXPECT_EQ(g_link.portLost, 0);
    EXPECT_EQ(g_link.kind, 0);
    EXPECT_EQ(g_link.newProtocol, 1);
    EXPECT_EQ(g_link.outputState, 0) << "the reset puts the outputs to rest";
    EXPECT_EQ(emu.Take(8), (Bytes{1, 16, 0, 64, 0, 65, 0, 32}));
    EXPECT_EQ(SerialPortFailed(), 0);
    EXPECT_TRUE(MessageBoxLog().empty());
}

// An interface that falls silent on an open line is lost once every exchange of more than a
// second has failed, not at a single missing reply; the next answer ends the loss, and
// WatchLink asks a lost interface once a second. A device that hangs up is lost at once.
TEST_F(SerialTest, SilentInterfaceIsLostAfterASecond) {
    OpenOn(false, "tempfangen=20\n");
    emu.With([](EmuLine& l) { l.device.inputs = 0x0F; });
    g_link.serial.receiveTimeoutMs = 1000;  // the first answer may come late on a busy machine
    ASSERT_EQ(ReadInputs(), 0x0F);
    g_link.serial.receiveTimeoutMs = 20;
    EXPECT_EQ(LinkLost(), 0);
    emu.stop.store(true);
    emu.thread.join();
    const DWORD silentAt = NowMs();
    EXPECT_EQ(ReadInputs(), -1);
    EXPECT_EQ(LinkLost(), 0) << "a single missing reply";
    DWORD lostAt = 0;
    while (LinkLost() == 0 && NowMs() - silentAt < 3000) {
        int a = 0, b = 0;
        ReadAnalogPair(a, b);
        if (LinkLost() == 0) ReadInputs();
        if (LinkLost() != 0) lostAt = NowMs();
    }
    ASSERT_NE(lostAt, 0u) << "still not lost after 3 seconds of silence";
    EXPECT_GT(lostAt - silentAt, kLinkLostMs);
    EXPECT_LT(lostAt - silentAt, kLinkLostMs + 200);

    // Nobody else exchanges: WatchLink asks once a second, and the first answer ends it. The
    // answers from here on may come late on a busy machine; the loss is not what is timed.
    g_link.serial.receiveTimeoutMs = 250;
    // What the silent interface missed is gone, as for a device that was switched off.
    emu.Unread();
    for (DWORD t0 = NowMs(); NowMs() - t0 < 1500;) {
        WatchLink();
        usleep(10000);
    }
    EXPECT_LE(emu.Unread().size(), 2u) << "asked at most once a second";
    emu.stop.store(false);
    emu.thread = std::thread([this] { RunEmuLine(*emu.line, emu.stop); });
    const DWORD backAt = NowMs();
    while (WatchLink() != 0 && NowMs() - backAt < 3000) usleep(10000);
    EXPECT_EQ(LinkLost(), 0);
    // Asked within a second of coming back; one more second when a busy machine let the
    // first answer come after the time-out.
    EXPECT_LE(NowMs() - backAt, 2000u + 250u + 100u);
    EXPECT_EQ(ReadInputs(), 0x0F);

    emu.Unplug();
    EXPECT_EQ(ReadInputs(), -1);
    EXPECT_EQ(LinkLost(), 1) << "a device that hung up is lost at once";
    EXPECT_TRUE(MessageBoxLog().empty());
}

}  // namespace

namespace {

// Processor time of this process so far, in nanoseconds.
std::int64_t ProcessCpuNs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto ns = [](const timeval& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_usec * 1000LL; };
    return ns(u.ru_utime) + ns(u.ru_stime);
}

// A device that stops reading: a pseudo-terminal whose other end never reads, its buffer
// filled up. Each byte then waits for the send time-out, asleep.
TEST(BlockedOutput, SendWaitsAsleepUntilTheTimeOut) {
    const std::filesystem::path dir = FreshTestDirectory("vexo-blocked");
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string slave = ptsname(master);
    // Fill what the other end would read, in raw mode so nothing is echoed or translated.
    const int filler = open(slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(filler, 0);
    termios tio{};
    tcgetattr(filler, &tio);
    cfmakeraw(&tio);
    tcsetattr(filler, TCSANOW, &tio);
    g_link = DeviceLink{};
    g_settingsPath = (dir / "VEXO.INI").string();
    std::ofstream(g_settingsPath) << "[Vexo]\ntsenden=40\n[Ports]\nCOM1=" << slave << "\n";
    ASSERT_EQ(OpenSerialPort(0, ReadPortSetup(0)), 0);
    // The kernel moves written bytes on to the reading side's buffer a little later, which
    // frees room again: fill until a write still finds no room after a pause.
    const std::string block(4096, 'x');
    for (int round = 0; round < 100; ++round) {
        while (write(filler, block.data(), block.size()) > 0) {
        }
        while (write(filler, block.data(), 1) > 0) {
        }
        ASSERT_EQ(errno, EAGAIN);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (write(filler, block.data(), 1) < 0 && errno == EAGAIN) break;
    }
    close(filler);

    const auto wall0 = std::chrono::steady_clock::now();
    const std::int64_t cpu0 = ProcessCpuNs();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(SendByte(16), 102);
    const std::int64_t cpuNs = ProcessCpuNs() - cpu0;
    const std::int64_t wallNs = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - wall0).count();
    EXPECT_GT(wallNs, 5 * 40 * 1000000LL) << "each byte waits for its time-out";
    EXPECT_LT(cpuNs, wallNs / 20) << "under 5 % of a core while the device takes nothing";
    EXPECT_EQ(g_link.kind, 0) << "a full buffer is no failure of the port";

    CloseSerialPort();
    close(master);
    g_link = DeviceLink{};
    std::filesystem::remove_all(dir);
}

}  // namespace
