// The I/O card against an emulated 8255 and the simulation, on the virtual clock.

#include <gtest/gtest.h>

#include <unistd.h>

#include "device/device_link.h"
#include "platform/clock.h"
#include "platform/hooks.h"
#include "platform/message_box_test_support.h"
#include "tests/device/emulated_8255.h"

namespace {

class CardTest : public ::testing::Test {
protected:
    Emulated8255 card;

    void SetUp() override {
        g_link = DeviceLink{};
        g_link.kind = kKindCard;
        g_link.cardBase = 0x300;
        UseVirtualClock(1000);
        MessageBoxLog().clear();
        card.Install();
    }
    void TearDown() override {
        card.Remove();
        UseRealClock();
        g_link = DeviceLink{};
    }
    // The accesses with their distance in ms from the one before (the first against start).
    std::vector<std::pair<PortAccess, DWORD>> Timed(DWORD start) const {
        std::vector<std::pair<PortAccess, DWORD>> out;
        DWORD prev = start;
        for (const PortAccess& a : card.log) {
            out.push_back({a, a.atMs - prev});
            prev = a.atMs;
        }
        return out;
    }
};

using Seq = std::vector<std::pair<PortAccess, DWORD>>;

PortAccess O(WORD port, int v) { return {'o', port, v, 0}; }
PortAccess I(WORD port, int v) { return {'i', port, v, 0}; }

// Each sequence with the 1 ms waits where they fall: wait before an access shows as 1.
TEST_F(CardTest, SequencesAndWaits) {
    WriteOutputs(0x1A5);
    EXPECT_EQ(Timed(1000), (Seq{{O(0x303, 0x89), 1}, {O(0x301, 1), 1}, {O(0x300, 0xA5), 1}}));
    EXPECT_EQ(card.outputs, 0xA5);
    EXPECT_EQ(g_link.outputState, 0x1A5);

    card.log.clear();
    card.inputs = 0x3C;
    DWORD t = NowMs();
    EXPECT_EQ(ReadInputs(), 0x3C);
    EXPECT_EQ(Timed(t), (Seq{{O(0x303, 0x99), 0}, {O(0x301, 3), 1}, {I(0x300, 0x3C), 1}}));

    // The third read is A again and replaces the first.
    card.log.clear();
    card.analogReads = {5, 6, 7};
    t = NowMs();
    int a = 0, b = 0;
    ReadAnalogPair(a, b);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 6);
    EXPECT_EQ(Timed(t), (Seq{{O(0x303, 0x99), 0}, {O(0x301, 2), 1}, {I(0x300, 5), 1},
                             {I(0x300, 6), 1}, {I(0x300, 7), 1}}));
    EXPECT_EQ(card.outputs, 0xA5) << "reading must not disturb the output latch";
}

TEST_F(CardTest, BaseAddressAndFlagsIgnored) {
    card.base = 0x280;
    g_link.cardBase = 0x280;
    g_link.tenBit = 1;
    g_link.rearInputs = 1;
    g_link.newProtocol = 1;
    card.analogReads = {10, 20, 30};
    int a = 0, b = 0;
    ReadAnalogPair(a, b);
    EXPECT_EQ(a, 30);
    EXPECT_EQ(b, 20);
    for (const PortAccess& acc : card.log) EXPECT_TRUE(acc.port >= 0x280 && acc.port <= 0x283) << acc.port;
}

// The reset drives the outputs to 0 and leaves read mode, but the remembered state stays,
// so the next polling caller writes it back.
TEST_F(CardTest, ResetKeepsRememberedOutputs) {
    WriteOutputs(5);
    WriteAnalogOutput(1, 40);
    card.log.clear();
    EXPECT_EQ(ResetInterface(), 1);
    EXPECT_EQ(card.outputs, 0);
    EXPECT_EQ(card.control, 0x99);
    EXPECT_EQ(card.log.back(), O(0x303, 0x99));
    EXPECT_EQ(g_link.outputState, 5);
    EXPECT_EQ(g_link.analogOutA, 40);
    WriteOutputs(g_link.outputState);
    EXPECT_EQ(card.outputs, 5);
}

// The card has no analog outputs and speaks no serial protocol: nothing touches a port.
TEST_F(CardTest, NoAnalogOutputsNoProbeNoBytes) {
    WriteAnalogOutput(2, 200);
    EXPECT_EQ(g_link.analogOutB, 200);
    EXPECT_EQ(ProbeFirmware(), 1);
    EXPECT_EQ(SendByte(0x55), 0);
    EXPECT_EQ(ReceiveByte(), 0);
    EnsureConnection([](int) {
        ADD_FAILURE() << "the card asked for the setup of a port";
        return PortSetup{};
    });
    EXPECT_TRUE(card.log.empty());
    EXPECT_EQ(g_link.kind, kKindCard);
}

TEST_F(CardTest, PortsThatCannotBeOpenedSelectTheSimulation) {
    int flushed = 0;
    Hooks().flushKeyboard = [&] { ++flushed; };
    card.openFails = true;
    EXPECT_EQ(ResetInterface(), 1);
    Hooks().flushKeyboard = nullptr;
    ASSERT_EQ(MessageBoxLog().size(), 1u);
    EXPECT_EQ(MessageBoxLog()[0],
              "Die Ports der I/O-Karte (/dev/port) k\xF6nnen nicht ge\xF6" "ffnet werden: Zugriff "
              "verweigert.\n\nSimulation aktiviert.");
    EXPECT_EQ(flushed, 1);
    EXPECT_EQ(g_link.kind, kKindSimulation);
    EXPECT_EQ(g_link.simulation, 1);
    // From now on the simulation answers, without a second message.
    g_link.simulatedInputs = 0x81;
    EXPECT_EQ(ReadInputs(), 0x81);
    EXPECT_EQ(MessageBoxLog().size(), 1u);
    EXPECT_TRUE(card.log.empty());
}

// Without the test's card the real /dev/port is opened; where it is missing the reason is
// shown in the message's own encoding ("Gerät", not its UTF-8 bytes).
TEST_F(CardTest, MissingPortDeviceIsNamedInTheMessagesEncoding) {
    card.Remove();
    if (access("/dev/port", F_OK) == 0) GTEST_SKIP() << "this machine has /dev/port";
    EXPECT_EQ(ResetInterface(), 1);
    ASSERT_EQ(MessageBoxLog().size(), 1u);
    EXPECT_NE(MessageBoxLog()[0].find("das Ger\xE4t ist auf diesem System nicht vorhanden."), std::string::npos)
        << MessageBoxLog()[0];
    EXPECT_EQ(MessageBoxLog()[0].find('\xC3'), std::string::npos) << "UTF-8 in the message";
    EXPECT_EQ(g_link.kind, kKindSimulation);
}

// A real input cannot be changed from the program; the simulated byte stays as it was.
TEST_F(CardTest, RealInputsCannotBeToggled) {
    SetSimulatedInputs(0x81);
    EXPECT_EQ(ToggleSimulatedInput(0), -1);
    EXPECT_EQ(g_link.simulatedInputs, 0x81);
    EXPECT_TRUE(card.log.empty());
}

class SimulationTest : public CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        g_link.kind = kKindSimulation;
        g_link.simulation = 1;
    }
};

TEST_F(SimulationTest, AnalogCurves) {
    struct Case {
        DWORD ms;
        int a, b;
    };
    const Case cases[] = {{0, 127, 254}, {10000, 253, 119}, {20000, 127, 0}};
    for (const Case& c : cases) {
        for (int tenBit : {0, 1}) {
            SetVirtualClock(c.ms);
            g_link.tenBit = tenBit;
            int a = -5, b = -5;
            ReadAnalogPair(a, b);
            EXPECT_EQ(a, c.a) << c.ms << " ms";
            EXPECT_EQ(b, c.b) << c.ms << " ms";
        }
    }
}

TEST_F(SimulationTest, InputsOutputsAndResetTouchNoPort) {
    g_link.simulatedInputs = 0x1C3;
    EXPECT_EQ(ReadInputs(), 0xC3);
    WriteOutputs(9);
    EXPECT_EQ(g_link.outputState, 9);
    EXPECT_EQ(ResetInterface(), 1);
    EXPECT_EQ(g_link.outputState, 9);
    WriteAnalogOutput(1, 17);
    EXPECT_EQ(g_link.analogOutA, 17);
    g_link.fixedAnalogA = 100;
    g_link.fixedAnalogB = 3;
    int a = 0, b = 0;
    ReadAnalogPair(a, b);
    EXPECT_EQ(a, 100);
    EXPECT_EQ(b, 3);
    EXPECT_TRUE(card.log.empty());
    EXPECT_TRUE(MessageBoxLog().empty());
}

// Each toggle changes one input over, and what it returns is what the inputs then read.
TEST_F(SimulationTest, ToggledInputsAreWhatTheInputsRead) {
    SetSimulatedInputs(0x81);
    const int toggles[][2] = {{1, 0x83}, {7, 0x03}, {1, 0x01}, {0, 0x00}};
    for (const auto& [input, byte] : toggles) {
        EXPECT_EQ(ToggleSimulatedInput(input), byte) << "input " << input;
        EXPECT_EQ(ReadInputs(), byte) << "input " << input;
    }
}

}  // namespace
