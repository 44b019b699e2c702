// quib-emu as its users run it: a separate process with options, a linked device name and
// the outputs it shows; and the mapping of port names to devices.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "config/settings.h"
#include "device/device_link.h"
#include "platform/comm.h"
#include "platform/message_box_test_support.h"
#include "tools/quib-emu/emu_core.h"

namespace {

class QuibEmuProcess : public ::testing::Test {
protected:
    std::string dir, link;
    pid_t pid = -1;
    int out = -1;  // the emulator's standard output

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
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (out >= 0) close(out);
        std::filesystem::remove_all(dir);
        g_link = DeviceLink{};
    }
    // Starts quib-emu; with --link waits until the link is there.
    void Spawn(std::vector<std::string> args) {
        const bool linked = std::find(args.begin(), args.end(), "--link") != args.end();
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid = fork();
        if (pid == 0) {
            dup2(fds[1], 1);
            close(fds[0]);
            std::vector<char*> argv{const_cast<char*>("quib-emu")};
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(QUIB_EMU_PATH, argv.data());
            _exit(127);
        }
        close(fds[1]);
        out = fds[0];
        fcntl(out, F_SETFL, O_NONBLOCK);
        for (int i = 0; linked && i < 400 && access(link.c_str(), F_OK) != 0; ++i) usleep(5000);
    }
    // What the emulator printed so far.
    std::string Output() {
        std::string text;
        char buf[512];
        usleep(20000);
        for (ssize_t n; (n = read(out, buf, sizeof buf)) > 0;) text.append(buf, n);
        return text;
    }
};

TEST_F(QuibEmuProcess, OldSetWithInputsFromTheCommandLine) {
    Spawn({"--old", "--inputs", "0b101", "--analog", "10,20", "--link", link});
    ASSERT_EQ(OpenSerialPort(0), 0);
    EXPECT_EQ(g_link.newProtocol, 0);
    EXPECT_EQ(ReadInputs(), 5);
    int a = 0, b = 0;
    ReadAnalogPair(a, b);
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 20);
    WriteOutputs(0x81);
    const std::string text = Output();
    EXPECT_NE(text.find("Ger\xC3\xA4t /dev/pts/"), std::string::npos) << text;
    EXPECT_NE(text.find("Ausg\xC3\xA4nge 7..0: 00000000"), std::string::npos) << text;
    EXPECT_NE(text.find("Ausg\xC3\xA4nge 7..0: 10000001"), std::string::npos) << text;
}

TEST_F(QuibEmuProcess, NewSetTenBitAndAnalogOutputs) {
    Spawn({"--analog10", "1023,17", "--no-pace", "--link", link});
    ASSERT_EQ(OpenSerialPort(0), 0);
    EXPECT_EQ(g_link.newProtocol, 1);
    g_link.tenBit = 1;
    int a = 0, b = 0;
    ReadAnalogPair(a, b);
    EXPECT_EQ(a, 1023);
    EXPECT_EQ(b, 17);
    WriteAnalogOutput(2, 200);
    EXPECT_NE(Output().find("B-Ausgang: 200"), std::string::npos);
}

// Numbers are decimal unless they begin with 0x or 0b: a leading zero does not make octal.
TEST_F(QuibEmuProcess, LeadingZeroIsStillDecimal) {
    Spawn({"--old", "--inputs", "010", "--analog", "010,0x10", "--link", link});
    ASSERT_EQ(OpenSerialPort(0), 0);
    EXPECT_EQ(ReadInputs(), 10);
    int a = 0, b = 0;
    ReadAnalogPair(a, b);
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 16);
}

TEST_F(QuibEmuProcess, BadOptionIsRefused) {
    const std::vector<std::vector<std::string>> cases = {
        {"--analog", "300,1"}, {"--inputs", "0b"}, {"--inputs", "0x"}, {"--inputs", " 5"}, {"--probe", "-"},
    };
    for (const auto& args : cases) {
        Spawn(args);
        // A refused option ends the emulator at once; one that is taken leaves it running.
        int status = 0;
        pid_t ended = 0;
        for (int i = 0; i < 400 && (ended = waitpid(pid, &status, WNOHANG)) == 0; ++i) usleep(5000);
        if (ended == 0) {
            kill(pid, SIGTERM);
            waitpid(pid, &status, 0);
        }
        pid = -1;
        close(out);
        out = -1;
        EXPECT_EQ(ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2) << args[0] << " " << args[1];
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
