// quib-emu as its users run it: a separate process with options, a linked device name and
// the outputs it shows; and the mapping of port names to devices.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "config/settings.h"
#include "device/device_link.h"
#include "platform/comm.h"
#include "platform/message_box_test_support.h"
#include "tests/support/quib_emu_process.h"
#include "tools/quib-emu/emu_core.h"

namespace {

class QuibEmuCommandLine : public ::testing::Test {
protected:
    std::string dir, link;
    QuibEmuProcess emu;

    void SetUp() override {
        char tmpl[] = "/tmp/vexo-emu-XXXXXX";
        dir = mkdtemp(tmpl);
        link = dir + "/quib";
        g_settingsPath = dir + "/VEXO.INI";
        // Long time-out, no emptying of the queue: the machine may be busy with other work.
        std::ofstream(g_settingsPath) << "[Vexo]\ntempfangen=250\nPufferleeren=0\n[Ports]\nCOM1=" << link << "\n";
        g_link = DeviceLink{};
        MessageBoxLog().clear();
    }
    void TearDown() override {
        CloseSerialPort();
        emu.Stop();
        std::filesystem::remove_all(dir);
        g_link = DeviceLink{};
    }
    // Starts quib-emu with its output for the test, linked as COM1.
    void Spawn(const std::vector<std::string>& args) {
        ASSERT_TRUE(emu.Start(args, link, QuibEmuProcess::kOutput)) << "quib-emu made no link";
    }
};

TEST_F(QuibEmuCommandLine, OldSetWithInputsFromTheCommandLine) {
    Spawn({"--old", "--inputs", "0b101", "--analog", "10,20"});
    ASSERT_EQ(OpenSerialPort(0, ReadPortSetup(0)), 0);
    EXPECT_EQ(g_link.newProtocol, 0);
    EXPECT_EQ(ReadInputs(), 5);
    int a = 0, b = 0;
    ReadAnalogPair(a, b);
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 20);
    WriteOutputs(0x81);
    const std::string text = emu.OutputWith("Ausg\xC3\xA4nge 7..0: 10000001");
    EXPECT_NE(text.find("Ger\xC3\xA4t /dev/pts/"), std::string::npos) << text;
    EXPECT_NE(text.find("Ausg\xC3\xA4nge 7..0: 00000000"), std::string::npos) << text;
    EXPECT_NE(text.find("Ausg\xC3\xA4nge 7..0: 10000001"), std::string::npos) << text;
}

TEST_F(QuibEmuCommandLine, NewSetTenBitAndAnalogOutputs) {
    Spawn({"--analog10", "1023,17", "--no-pace"});
    ASSERT_EQ(OpenSerialPort(0, ReadPortSetup(0)), 0);
    EXPECT_EQ(g_link.newProtocol, 1);
    g_link.tenBit = 1;
    int a = 0, b = 0;
    ReadAnalogPair(a, b);
    EXPECT_EQ(a, 1023);
    EXPECT_EQ(b, 17);
    WriteAnalogOutput(2, 200);
    EXPECT_NE(emu.OutputWith("B-Ausgang: 200").find("B-Ausgang: 200"), std::string::npos);
}

// Numbers are decimal unless they begin with 0x or 0b: a leading zero does not make octal.
TEST_F(QuibEmuCommandLine, LeadingZeroIsStillDecimal) {
    Spawn({"--old", "--inputs", "010", "--analog", "010,0x10"});
    ASSERT_EQ(OpenSerialPort(0, ReadPortSetup(0)), 0);
    EXPECT_EQ(ReadInputs(), 10);
    int a = 0, b = 0;
    ReadAnalogPair(a, b);
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 16);
}

TEST_F(QuibEmuCommandLine, BadOptionIsRefused) {
    const std::vector<std::vector<std::string>> cases = {
        {"--analog", "300,1"}, {"--inputs", "0b"}, {"--inputs", "0x"}, {"--inputs", " 5"}, {"--probe", "-"},
    };
    for (const auto& args : cases) {
        // A refused option ends the emulator at once; one that is taken leaves it running.
        ASSERT_TRUE(emu.Start(args));
        EXPECT_EQ(emu.WaitForExit(std::chrono::seconds(5)), 2) << args[0] << " " << args[1];
    }
}

TEST(CommDevicePath, PortsSectionAndDefaults) {
    char tmpl[] = "/tmp/vexo-ports-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::string ini = dir + "/VEXO.INI";
    std::ofstream(ini) << "[ports]\ncom2=/dev/ttyUSB0\n";
    const std::pair<int, const char*> cases[] = {
        {0, "/dev/ttyS0"}, {1, "/dev/ttyUSB0"}, {3, "/dev/ttyS3"}, {4, ""}, {-1, ""},
    };
    for (auto [index, path] : cases) EXPECT_EQ(CommDevicePath(index, ini), path) << index;
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {
// The link option replaces an older link but never a file that happens to have that name,
// and the link goes when the emulator ends.
TEST(EmuLink, ReplacesOnlyALink) {
    namespace fs = std::filesystem;
    char tmpl[] = "/tmp/vexo-emulink-XXXXXX";
    const fs::path dir = mkdtemp(tmpl);
    const fs::path file = dir / "notes.txt";
    std::ofstream(file) << "keep me";
    EmuPty pty;
    std::string error;
    EXPECT_FALSE(CreateEmuPty(pty, file.string(), error));
    EXPECT_FALSE(error.empty());
    std::ifstream in(file);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "keep me");

    const fs::path link = dir / "quib";
    fs::create_symlink("/dev/pts/does-not-exist", link);
    ASSERT_TRUE(CreateEmuPty(pty, link.string(), error)) << error;
    EXPECT_EQ(fs::read_symlink(link).string(), pty.slavePath);
    CloseEmuPty(pty);
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    fs::remove_all(dir);
}
}  // namespace
