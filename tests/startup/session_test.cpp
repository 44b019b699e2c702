// A whole session of the main program: start-up, the message loop, and the shutdown that
// writes the connection settings; and the single-instance rule between two processes.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <iterator>
#include <vector>

#include "app/main_window.h"
#include "config/settings.h"
#include "app/startup.h"
#include "device/device_link.h"
#include "platform/instance.h"
#include "platform/platform.h"
#include "platform/test_support.h"
#include "tests/app/dialog_runner.h"
#include "tests/device/emu_harness.h"
#include "tests/support/test_directory.h"
#include "tests/support/window_test_support.h"

namespace fs = std::filesystem;

namespace {
constexpr int kCmdQuit = 108;      // "&Beenden"
constexpr int kCmdSettings = 901;  // "&Einstellungen ..."

// Runs the real start-up and shutdown inside the test process. The overridden module path makes
// dir_ the program's folder, so VEXO.INI is read and written there, and message boxes are recorded
// instead of shown. A test writes the INI first, then calls StartUp, then EndWith, and only after
// that reads the stored values.
class Session : public testing::Test {
protected:
    static void SetUpTestSuite() {
        InitTestPlatform("startup_session_test");
    }

    void SetUp() override {
        dir_ = FreshTestDirectory("vexo-session");
        SetModuleFileNameOverride((dir_ / "vexo").string());
        boxes_.clear();
        savedHook_ = Hooks().messageBox;
        // The hook captures this fixture, so TearDown must put the old one back before the object
        // is destroyed. Answering IDOK at once keeps a message from blocking the test.
        Hooks().messageBox = [this](HWND, const std::string& text, const std::string& caption, UINT) {
            boxes_.push_back(caption + ": " + text);
            return IDOK;
        };
        // The link is global; without the reset a test would start with the connection of the one
        // before.
        g_link = DeviceLink{};
    }

    void TearDown() override {
        Hooks().messageBox = savedHook_;
        SetModuleFileNameOverride("");
    }

    void WriteIni(const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // StartUp reads it. Earlier contents are replaced.
        std::ofstream(dir_ / "VEXO.INI") << text;
    }
    int IniValue(const char* key) {
        // The default 12345 is a value no test expects, so a missing key cannot pass for a stored
        // one.
        return GetPrivateProfileInt("Vexo", key, 12345, (dir_ / "VEXO.INI").string());
    }
    // Runs the loop until the main window has gone, as the user's command ends it.
    void EndWith(UINT msg, WPARAM wParam) {
        // Posting only queues the message; it is handled inside the loop, which then ends as it
        // would for a user. ShutDown comes last because it writes the settings.
        PostMessage(g_mainWindow, msg, wParam, 0);
        RunMessageLoop();
        ShutDown();
    }

    fs::path dir_;
    std::vector<std::string> boxes_;
    decltype(PlatformHooks::messageBox) savedHook_;
};

TEST_F(Session, WithoutSettingsFileRunsOnSimulationAndWritesDefaultsAtExit) {
    ASSERT_EQ(StartUp(SW_SHOWNORMAL, InstanceCheck::Skip), 1);
    EXPECT_EQ(g_link.kind, kKindSimulation);
    EXPECT_EQ(g_link.simulation, 1);
    EXPECT_EQ(g_link.cardBase, 768);
    EXPECT_EQ(g_link.probeEnabled, 1);
    ASSERT_TRUE(IsWindow(g_mainWindow));
    EXPECT_TRUE(IsZoomed(g_mainWindow));
    EXPECT_EQ(GetMenu(g_mainWindow), g_mainMenu);
    EXPECT_FALSE(fs::exists(dir_ / "VEXO.INI")) << "nothing is written before the end";
    EXPECT_EQ(g_settingsPath, (dir_ / "VEXO.INI").string());
    EXPECT_EQ(g_helpPath, (dir_ / "VEXO.HLP").string());

    EndWith(WM_COMMAND, CommandWParam(kCmdQuit, 0));
    EXPECT_EQ(g_mainWindow, nullptr);
    EXPECT_EQ(IniValue("Adr"), 768);
    EXPECT_EQ(IniValue("Com"), -9);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(Session, CloseBoxEndsTheSessionAndKeepsOtherKeys) {
    // "init" and "tempfangen" are not connection settings; they are here to show that the write at
    // exit changes single keys and does not replace the file.
    WriteIni("[Vexo]\ninit=0\nAdr=1008\nCom=7\ntempfangen=30\n");
    ASSERT_EQ(StartUp(SW_SHOWNORMAL, InstanceCheck::Skip), 1);
    EXPECT_EQ(g_link.kind, kKindSimulation);
    EXPECT_EQ(g_link.cardBase, 1008);
    EndWith(WM_CLOSE, 0);
    EXPECT_EQ(IniValue("Adr"), 1008);
    EXPECT_EQ(IniValue("Com"), -9);
    EXPECT_EQ(IniValue("init"), 0);
    EXPECT_EQ(IniValue("tempfangen"), 30);
}

TEST_F(Session, MissingSerialPortFallsBackToSimulationWithOneMessage) {
    // The [Ports] section maps COM2 to a device path. One that does not exist makes opening fail
    // on any machine, whatever ports it has.
    WriteIni("[Vexo]\nCom=2\n[Ports]\nCOM2=" + (dir_ / "no-such-device").string() + "\n");
    ASSERT_EQ(StartUp(SW_SHOWNORMAL, InstanceCheck::Skip), 1);
    EXPECT_EQ(g_link.kind, kKindSimulation);
    EXPECT_EQ(g_link.simulation, 1);
    // Fatal on failure, because the next line reads the first entry.
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "Vexo: RS232-Fehler an COM2.\n\nSimulation aktiviert.");
    EndWith(WM_COMMAND, CommandWParam(kCmdQuit, 0));
    EXPECT_EQ(IniValue("Com"), 2) << "the next start tries the port again";
}

// After that fallback the settings dialog decides: the simulation chosen there is written,
// a port chosen there that is missing as well stays configured, like the one at start-up.
TEST_F(Session, SettingsDialogChoiceAfterTheFallbackIsWritten) {
    struct Case {
        const char* what;
        int click;  // radio button clicked before OK, 0 none (Cancel)
        int com;    // "Com" at exit
    };
    // All three cases end with the simulation running, yet "Com" differs: Cancel keeps the
    // configured 2, button 105 stores -9, and button 103 stores 3 although that port cannot be
    // opened either.
    const Case cases[] = {
        {"dialog cancelled", 0, 2},
        {"Simulation chosen", 105, -9},
        {"missing COM3 chosen", 103, 3},
    };
    DialogRunner runner;
    runner.Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole loop, so each round resets the link itself and writes the
        // INI again, which the previous exit has changed.
        g_link = DeviceLink{};
        WriteIni("[Vexo]\nCom=2\n[Ports]\nCOM2=" + (dir_ / "no-such-device").string() + "\nCOM3=" +
                 (dir_ / "no-such-device-3").string() + "\n");
        ASSERT_EQ(StartUp(SW_SHOWNORMAL, InstanceCheck::Skip), 1);
        // The dialog steps are queued before the command is sent: SendMessage returns only when
        // the command has been handled, and by then the dialog must have been answered.
        runner.Post([&c](HWND dlg, const std::string& name) {
            ASSERT_EQ(name, "COMTREE");
            if (c.click != 0) SendDlgItemMessage(dlg, c.click, BM_CLICK, 0, 0);
            const int button = c.click != 0 ? IDOK : IDCANCEL;
            SendMessage(dlg, WM_COMMAND, CommandWParam(button, BN_CLICKED), 0);
        });
        SendMessage(g_mainWindow, WM_COMMAND, CommandWParam(kCmdSettings, 0), 0);
        EXPECT_EQ(g_link.kind, kKindSimulation);
        EndWith(WM_COMMAND, CommandWParam(kCmdQuit, 0));
        EXPECT_EQ(IniValue("Com"), c.com);
    }
    runner.Destroy();
}

TEST_F(Session, SerialPortIsOpenedProbedAndPutToRest) {
    EmuHarness emu;
    emu.Prepare();
    ASSERT_TRUE(emu.Start(/*oldSet=*/false));
    // Outputs start at a nonzero pattern, so finding 0 after StartUp proves that the start-up
    // cleared them.
    emu.With([](EmuLine& line) { line.device.outputs = 0x5A; });
    // A long time-out and no flushing: the probe's reply must not be lost on a loaded machine.
    emu.WriteIni("Com=1\ntempfangen=250\nPufferleeren=0\n");
    // The program's folder is now the emulator's, no longer dir_. That is why the stored value is
    // read from emu.ini below and not through IniValue.
    SetModuleFileNameOverride(emu.dir + "/vexo");

    ASSERT_EQ(StartUp(SW_SHOWNORMAL, InstanceCheck::Skip), 1);
    EXPECT_EQ(g_link.kind, 0);
    EXPECT_EQ(g_link.newProtocol, 1);
    // Port indexes count from 0, so Com=1 gives index 0.
    EXPECT_EQ(g_link.portIndex, 0);
    // Probe, outputs to 0, both analog outputs to 0.
    EXPECT_EQ(emu.Take(7), (std::vector<std::uint8_t>{1, 16, 0, 64, 0, 65, 0}));
    emu.With([](EmuLine& line) { EXPECT_EQ(line.device.outputs, 0); });
    EXPECT_TRUE(boxes_.empty());

    EndWith(WM_COMMAND, CommandWParam(kCmdQuit, 0));
    EXPECT_EQ(GetPrivateProfileInt("Vexo", "Com", 12345, emu.ini), 1);
    EXPECT_EQ(g_link.kind, kKindCard) << "closing the port leaves the card selected";
    emu.Finish();
}

// --- Two processes ------------------------------------------------------------------------

pid_t Spawn(const fs::path& exe, const fs::path& runtimeDir, const std::vector<std::string>& args = {}) {
    const pid_t pid = fork();
    if (pid == 0) {
        // Set after the fork, so only the child sees these values and the test process keeps its
        // own environment.
        setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // The pointers refer to strings owned by the caller; they stay valid because execv copies
        // them into the new program. The cast is needed only for its signature.
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        // Reached only if execv failed. _exit leaves without running the test process's exit
        // handlers or flushing its copied output buffers; the parent sees 127.
        _exit(127);
    }
    return pid;
}

// Waits for the child to end; returns its exit status, or -1 when it still runs after `ms`.
int WaitExit(pid_t pid, int ms) {
    for (int waited = 0; waited < ms; waited += 20) {
        int status = 0;
        // WNOHANG returns 0 while the child runs. A child that ended is reaped here, so its pid
        // must not be waited for or killed afterwards. Death by a signal is reported as 128, which
        // keeps it apart from a normal exit with 0.
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

TEST(SingleInstance, SecondStartEndsAtOnceAndWritesNothing) {
    // The process id in the name keeps test runs at the same time out of each other's folders.
    const fs::path base = fs::path(testing::TempDir()) / ("vexo-instance-" + std::to_string(getpid()));
    fs::remove_all(base);
    for (const char* sub : {"first", "second", "run"}) fs::create_directories(base / sub);
    // A runtime directory is meant to be accessible to its owner only.
    fs::permissions(base / "run", fs::perms::owner_all);
    // Each copy has its own folder and so its own INI, while the shared "run" folder lets the two
    // find each other. An INI in "second" could only come from the second start.
    for (const char* sub : {"first", "second"}) fs::copy_file(VEXO_EXECUTABLE, base / sub / "vexo");

    const pid_t first = Spawn(base / "first" / "vexo", base / "run");
    const fs::path socket = base / "run" / ("vexo-" + std::to_string(getuid()));
    // Waits up to 500 times 20 ms, about 10 seconds. Starting the second copy before the socket
    // exists would let both believe they are first.
    for (int i = 0; i < 500 && !fs::exists(socket); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(fs::exists(socket)) << "the first instance listens";

    const pid_t second = Spawn(base / "second" / "vexo", base / "run");
    EXPECT_EQ(WaitExit(second, 10000), 0);
    EXPECT_FALSE(fs::exists(base / "second" / "VEXO.INI"));
    EXPECT_EQ(WaitExit(first, 0), -1) << "the first instance goes on";

    kill(first, SIGKILL);
    // Reaps the killed child, so that it is gone before its folder is removed.
    WaitExit(first, 5000);
    fs::remove_all(base);
}

std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string, so the comparisons fail instead of
    // throwing.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Screenshot, WritesAPictureAndLeavesTheSettingsAlone) {
    const fs::path base = fs::path(testing::TempDir()) / ("vexo-shot-" + std::to_string(getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "run");
    fs::permissions(base / "run", fs::perms::owner_all);
    fs::copy_file(VEXO_EXECUTABLE, base / "vexo");
    // A normal exit would turn this 7 into -9, so an unchanged text shows that the screenshot run
    // skips the write.
    const std::string settings = "[Vexo]\nCom=7\n";
    std::ofstream(base / "VEXO.INI") << settings;

    const std::string png = (base / "main.png").string();
    EXPECT_EQ(WaitExit(Spawn(base / "vexo", base / "run", {"--screenshot", "main", png}), 20000), 0);
    // The first four bytes of the PNG signature; an empty or foreign file fails here.
    EXPECT_EQ(FileText(png).substr(0, 4), "\x89PNG");
    EXPECT_EQ(FileText(base / "VEXO.INI"), settings);

    // A name that is no dialog fails with a message and writes nothing.
    const std::string none = (base / "none.png").string();
    EXPECT_EQ(WaitExit(Spawn(base / "vexo", base / "run", {"--screenshot", "KEINDIALOG", none}), 20000), 1);
    EXPECT_FALSE(fs::exists(none));
    EXPECT_EQ(FileText(base / "VEXO.INI"), settings);
    fs::remove_all(base);
}

// SIGTERM, SIGHUP and SIGINT end the program as "Beenden" does: it exits normally and the
// shutdown writes the connection back ("Com=7" chose the simulation, stored as -9).
TEST(EndSignals, EndTheProgramAsQuitDoes) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        const fs::path base = fs::path(testing::TempDir()) / ("vexo-signal-" + std::to_string(getpid()));
        // The folder name is the same for all three signals; clearing it gives each round a fresh
        // INI and no old socket that would end the wait below too early.
        fs::remove_all(base);
        fs::create_directories(base / "run");
        fs::permissions(base / "run", fs::perms::owner_all);
        fs::copy_file(VEXO_EXECUTABLE, base / "vexo");
        std::ofstream(base / "VEXO.INI") << "[Vexo]\nCom=7\nAdr=1008\n";
        const pid_t pid = Spawn(base / "vexo", base / "run");
        const fs::path socket = base / "run" / ("vexo-" + std::to_string(getuid()));
        for (int i = 0; i < 500 && !fs::exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(fs::exists(socket)) << "the program did not start";
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // into its message loop
        kill(pid, sig);
        const int status = WaitExit(pid, 15000);
        EXPECT_EQ(status, 0) << "killed by the signal, or still running";
        // Only -1 means that the child still runs. In the other cases it has been reaped and its
        // pid may already belong to another process.
        if (status == -1) {
            kill(pid, SIGKILL);
            WaitExit(pid, 5000);
        }
        EXPECT_EQ(GetPrivateProfileInt("Vexo", "Com", 12345, (base / "VEXO.INI").string()), -9);
        EXPECT_EQ(GetPrivateProfileInt("Vexo", "Adr", 12345, (base / "VEXO.INI").string()), 1008);
        fs::remove_all(base);
    }
}

int g_activations = 0;
void CountActivation() { ++g_activations; }

// In one process: the listening side hears a later start's request to come to the front.
TEST_F(Session, LaterStartAsksTheFirstInstanceToComeToTheFront) {
    const fs::path run = dir_ / "run";
    fs::create_directories(run);
    fs::permissions(run, fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    const std::string name = "vexo-activation-test";
    EXPECT_FALSE(OtherInstanceRuns(name, OtherInstance::Activate)) << "nobody listens yet";
    ASSERT_TRUE(ListenAsFirstInstance(name, CountActivation));
    // This call only asks and must not count as an activation; together with the next one it
    // leaves the expected total at 1.
    EXPECT_TRUE(OtherInstanceRuns(name, OtherInstance::LeaveAsItIs));
    EXPECT_TRUE(OtherInstanceRuns(name, OtherInstance::Activate));
    for (int i = 0; i < 100 && g_activations == 0; ++i) {
        // The request reaches CountActivation through this process's own message handling, so the
        // loop must keep processing messages, for about a second at most.
        ProcessPendingMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(g_activations, 1) << "only the start that asks to activate brings it forward";
}
}  // namespace
