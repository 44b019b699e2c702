// The device link on a port served by ser2net, which serves the emulator's pseudo-terminal:
// the opening through the server, a connection that comes up after the opening, and the
// messages of openings that fail.

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>

#include "config/settings.h"
#include "device/device_link.h"
#include "platform/comm.h"
#include "platform/hooks.h"
#include "platform/message_box_test_support.h"
#include "tests/device/emu_harness.h"
#include "tests/support/ser2net.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class NetPortTest : public ::testing::Test {
protected:
    EmuHarness emu;
    Ser2net server;

    void SetUp() override {
        g_link = DeviceLink{};
        MessageBoxLog().clear();
        emu.Prepare();
        ASSERT_TRUE(emu.Start(false));
    }
    void TearDown() override {
        CloseSerialPort();
        server.Stop();
        emu.Finish();
        Hooks() = PlatformHooks{};
        g_link = DeviceLink{};
    }
    // COM1 is the address; the time-outs are long, so a busy machine cannot make a reply miss.
    void MapCom1(const std::string& address) {
        std::ofstream(emu.ini, std::ios::trunc) << "[Vexo]\ntempfangen=250\nPufferleeren=0\n[Ports]\nCOM1=" << address << "\n";
    }
    void Serve() {
        ASSERT_TRUE(server.Start(emu.dir, emu.link, Ser2net::Mode::Rfc2217, "9600e71")) << server.Log();
        MapCom1(server.Url());
    }
};

TEST_F(NetPortTest, OpensThroughTheServerAsADevice) {
    Serve();
    ASSERT_EQ(OpenSerialPort(0, ReadPortSetup(0)), 0);
    EXPECT_EQ(g_link.portConnecting, 0) << "a server on this machine is there within the opening";
    EXPECT_EQ(g_link.newProtocol, 1);
    EXPECT_EQ(emu.Take(7), (Bytes{1, 16, 0, 64, 0, 65, 0}));
    emu.With([](EmuLine& l) { l.device.inputs = 0xFF; });
    EXPECT_EQ(ReadInputs(), 0xFF);
    WriteOutputs(0xFF);
    EXPECT_EQ(emu.Take(3), (Bytes{32, 16, 0xFF})) << "0xFF arrives once";
    EXPECT_EQ(SerialPortFailed(), 0);
    EXPECT_TRUE(MessageBoxLog().empty());
}

// An opening that does not wait: the port is there at once, answers nothing while the
// connection is made, and is reset and probed as soon as it stands.
TEST_F(NetPortTest, ConnectionThatComesUpAfterTheOpening) {
    Serve();
    g_link.connectWaitMs = 0;
    g_link.reopenFailedPort = 1;
    emu.With([](EmuLine& l) { l.device.inputs = 0x21; });
    ASSERT_EQ(OpenSerialPort(0, ReadPortSetup(0)), 0);
    EXPECT_EQ(g_link.portConnecting, 1);
    EXPECT_EQ(SerialPortFailed(), 1);
    EXPECT_EQ(ReadInputs(), -1);
    int inputs = -1;
    for (int i = 0; i < 400 && inputs < 0; ++i) {
        usleep(5000);
        inputs = ReadInputs();
    }
    EXPECT_EQ(inputs, 0x21);
    EXPECT_EQ(g_link.portConnecting, 0);
    EXPECT_EQ(g_link.newProtocol, 1);
    EXPECT_EQ(emu.Take(8), (Bytes{1, 16, 0, 64, 0, 65, 0, 32})) << "nothing was sent before the server was there";
    EXPECT_TRUE(MessageBoxLog().empty());
}

// As a missing device: the message, now with the address and the reason, and the simulation.
TEST_F(NetPortTest, FailedOpeningsNameTheServerAndTheReason) {
    const std::string nobody = "rfc2217://127.0.0.1:" + std::to_string(Ser2net::FreePort());
    const std::pair<std::string, std::string> cases[] = {
        {nobody, "der Server nimmt keine Verbindung an (Verbindung abgelehnt)"},
        {"tcp://quib-labor.invalid:4001", "der Rechnername quib-labor.invalid ist unbekannt"},
        {"tcp://quib-labor", "das ist keine g\xFCltige Server-Adresse (rfc2217://RECHNER:PORT, tcp://RECHNER:PORT oder "
                             "socket://RECHNER:PORT)"},
    };
    for (const auto& [address, reason] : cases) {
        SCOPED_TRACE(address);
        MessageBoxLog().clear();
        g_link = DeviceLink{};
        MapCom1(address);
        EXPECT_EQ(OpenSerialPort(0, ReadPortSetup(0)), -1);
        EXPECT_EQ(g_link.kind, kKindSimulation);
        EXPECT_EQ(StoredComSetting(), 1) << "the next start tries the server again";
        ASSERT_EQ(MessageBoxLog().size(), 1u);
        EXPECT_EQ(MessageBoxLog()[0], "RS232-Fehler an COM1 (" + address + "):\n" + reason + ".\n\nSimulation aktiviert.");
        EXPECT_FALSE(IsCommOpen(0));
    }
}

}  // namespace
