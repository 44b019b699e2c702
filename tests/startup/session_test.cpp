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
#include "platform/print.h"
#include "device/device_link.h"
#include "instruments/volts.h"
#include "platform/instance.h"
#include "platform/platform.h"
#include "platform/test_support.h"
#include "tests/app/dialog_runner.h"
#include "tests/device/emu_harness.h"
#include "tests/support/test_directory.h"
#include "tests/support/wait.h"
#include "tests/support/window_test_support.h"

namespace fs = std::filesystem;

namespace {
constexpr int kCmdQuit = 108;      // "&Beenden"
constexpr int kCmdSettings = 901;  // "&Einstellungen ..."

class Session : public testing::Test {
protected:
    static void SetUpTestSuite() {
        InitTestPlatform("startup_session_test");
    }

    void SetUp() override {
        dir_ = FreshTestDirectory("vexo-session");
        SetModuleFileNameOverride((dir_ / "vexo").string());
        // A preset of this machine's must not leak into the sessions.
        setenv("VEXO_SYSTEM_INI", (dir_ / "no-preset.ini").c_str(), 1);
        boxes_.clear();
        savedHook_ = Hooks().messageBox;
        Hooks().messageBox = [this](HWND, const std::string& text, const std::string& caption, UINT) {
            boxes_.push_back(caption + ": " + text);
            return IDOK;
        };
        g_link = DeviceLink{};
    }

    void TearDown() override {
        unsetenv("VEXO_SYSTEM_INI");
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
    WriteIni("[Vexo]\nCom=2\n[Ports]\nCOM2=" + (dir_ / "no-such-device").string() + "\n");
    ASSERT_EQ(StartUp(SW_SHOWNORMAL, InstanceCheck::Skip), 1);
    EXPECT_EQ(g_link.kind, kKindSimulation);
    EXPECT_EQ(g_link.simulation, 1);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "Vexo: RS232-Fehler an COM2.\n\n" + (dir_ / "no-such-device").string() +
                             ": nicht vorhanden.\n\nSimulation aktiviert.");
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
        setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("VEXO_SYSTEM_INI", "/nonexistent/VEXO.INI", 1);
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

// Waits for the child to end; returns its exit status, or -1 when it still runs after `ms`
// (0: looks once).
int WaitExit(pid_t pid, int ms) { return WaitForExit(pid, std::chrono::milliseconds(ms)); }

// True once the process has a handler of its own for `sig` (its status lists it as caught).
bool Catches(pid_t pid, int sig) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("SigCgt:", 0) == 0) return ((std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1) != 0;
    return false;
}

TEST(SingleInstance, SecondStartEndsAtOnceAndWritesNothing) {
    const fs::path base = fs::path(testing::TempDir()) / ("vexo-instance-" + std::to_string(getpid()));
    fs::remove_all(base);
    for (const char* sub : {"first", "second", "run"}) fs::create_directories(base / sub);
    fs::permissions(base / "run", fs::perms::owner_all);
    for (const char* sub : {"first", "second"}) fs::copy_file(VEXO_EXECUTABLE, base / sub / "vexo");

    const pid_t first = Spawn(base / "first" / "vexo", base / "run");
    const fs::path socket = base / "run" / ("vexo-" + std::to_string(getuid()));
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(socket); })) << "the first instance listens";

    const pid_t second = Spawn(base / "second" / "vexo", base / "run");
    EXPECT_EQ(WaitExit(second, 20000), 0);
    EXPECT_FALSE(fs::exists(base / "second" / "VEXO.INI"));
    EXPECT_EQ(WaitExit(first, 0), -1) << "the first instance goes on";

    kill(first, SIGKILL);
    WaitExit(first, 5000);
    fs::remove_all(base);
}

// Ten starts at once: exactly one stays and shows its window, the nine others hand their
// start over to it and end with 0.
TEST(SingleInstance, TenStartsAtOnceLeaveOneInstance) {
    const fs::path base = fs::path(testing::TempDir()) / ("vexo-ten-" + std::to_string(getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "run");
    fs::permissions(base / "run", fs::perms::owner_all);
    fs::copy_file(VEXO_EXECUTABLE, base / "vexo");
    std::vector<pid_t> pids;
    for (int i = 0; i < 10; ++i) pids.push_back(Spawn(base / "vexo", base / "run"));
    int ended = 0;
    std::vector<bool> done(pids.size(), false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ended < 9 && std::chrono::steady_clock::now() < deadline) {
        for (std::size_t i = 0; i < pids.size(); ++i) {
            int status = 0;
            if (done[i] || waitpid(pids[i], &status, WNOHANG) != pids[i]) continue;
            done[i] = true;
            ++ended;
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid_t running = -1;
    for (std::size_t i = 0; i < pids.size(); ++i)
        if (!done[i]) running = pids[i];
    EXPECT_EQ(WaitExit(running, 300), -1) << "the instance itself ended";
    EXPECT_EQ(ended, 9);
    EXPECT_NE(running, -1) << "no instance stayed";
    if (running != -1) {
        kill(running, SIGKILL);
        WaitExit(running, 5000);
    }
    fs::remove_all(base);
}

// Runs vexo with `args` and without any window system in its environment; its exit status and
// standard output and error together.
int RunWithoutDisplay(const std::vector<std::string>& args, std::string& output) {
    int out[2];
    if (pipe(out) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) unsetenv(var);
        std::vector<char*> argv{const_cast<char*>(VEXO_EXECUTABLE)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(VEXO_EXECUTABLE, argv.data());
        _exit(127);
    }
    close(out[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) output.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    return WaitExit(pid, 20000);
}

// --help and --version need no display; a wrong command line is a usage error.
TEST(CommandLine, AnsweredWithoutAWindowSystem) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {{"--help"}, 0, "Aufruf: vexo"},
        {{"-h"}, 0, "\xC3\xB6" "ffnet die Programmdatei im Programm-Editor"},
        {{"--version"}, 0, "Vexo 1.3"},
        {{"--farbe"}, 2, "vexo: unbekannte Option --farbe"},
        {{"--pdf"}, 2, "vexo: --pdf braucht eine Datei"},
        {{"A.VXT", "B.VXT"}, 2, "nur eine Programmdatei kann ge\xC3\xB6" "ffnet werden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::string output;
        EXPECT_EQ(RunWithoutDisplay(c.args, output), c.status);
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
    }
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
        fs::remove_all(base);
        fs::create_directories(base / "run");
        fs::permissions(base / "run", fs::perms::owner_all);
        fs::copy_file(VEXO_EXECUTABLE, base / "vexo");
        std::ofstream(base / "VEXO.INI") << "[Vexo]\nCom=7\nAdr=1008\n";
        const pid_t pid = Spawn(base / "vexo", base / "run");
        const fs::path socket = base / "run" / ("vexo-" + std::to_string(getuid()));
        ASSERT_TRUE(WaitUntil([&] { return fs::exists(socket); })) << "the program did not start";
        ASSERT_TRUE(WaitUntil([&] { return Catches(pid, sig); })) << "the program does not catch the signal";
        kill(pid, sig);
        const int status = WaitExit(pid, 15000);
        EXPECT_EQ(status, 0) << "killed by the signal, or still running";
        if (status == -1) {
            kill(pid, SIGKILL);
            WaitExit(pid, 5000);
        }
        EXPECT_EQ(GetPrivateProfileInt("Vexo", "Com", 12345, (base / "VEXO.INI").string()), -9);
        EXPECT_EQ(GetPrivateProfileInt("Vexo", "Adr", 12345, (base / "VEXO.INI").string()), 1008);
        fs::remove_all(base);
    }
}

// In one process: the instance takes the requests of later starts, made by forked children,
// and answers each; the texts arrive as they were sent, and a refusal's reason comes back.
TEST_F(Session, LaterStartsHandTheirRequestsToTheInstance) {
    const fs::path run = dir_ / "run";
    fs::create_directories(run);
    fs::permissions(run, fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    const std::string name = "vexo-request-test";
    std::vector<std::vector<std::string>> received;
    std::string answer;
    ASSERT_EQ(ClaimInstance(name, {}, [&received](const std::vector<std::string>& request) {
        received.push_back(request);
        return request.size() > 1 && request[1] == "refuse" ? std::string("nicht jetzt") : std::string();
    }, answer), InstanceClaim::First);
    EXPECT_TRUE(fs::exists(run / ("vexo-request-test-" + std::to_string(getuid()) + ".lock")));

    struct Case {
        std::vector<std::string> request;
        InstanceClaim claim;
        std::string answer;
    };
    const Case cases[] = {
        {{"activate"}, InstanceClaim::HandedOver, ""},
        {{"activate", "open", "/tmp/zeilen\nmit \xC3\xA4 und \x01.VXT", ""}, InstanceClaim::HandedOver, ""},
        {{"leave", "refuse"}, InstanceClaim::Refused, "nicht jetzt"},
    };
    for (const Case& c : cases) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(pipeFds[0]);
            std::string got;
            const InstanceClaim claim = ClaimInstance(name, c.request, nullptr, got);
            if (write(pipeFds[1], got.data(), got.size()) < 0) _exit(100);
            _exit(static_cast<int>(claim));
        }
        close(pipeFds[1]);
        int status = -1;
        // The instance answers from its message loop while the child waits for the answer.
        WaitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, kEventDeadline, [] {
            ProcessPendingMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
        char buf[256];
        const ssize_t n = read(pipeFds[0], buf, sizeof buf);
        close(pipeFds[0]);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(c.claim));
        EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0), c.answer);
        ASSERT_FALSE(received.empty());
        EXPECT_EQ(received.back(), c.request);
    }
    EXPECT_EQ(received.size(), std::size(cases));
    ReleaseInstance();
    EXPECT_FALSE(fs::exists(run / ("vexo-request-test-" + std::to_string(getuid()))));
    unsetenv("XDG_RUNTIME_DIR");
}

// The instance's folder: the runtime folder only when it is this user's and closed to others;
// otherwise a private folder in the user's cache.
TEST_F(Session, InstanceFolderIsPrivate) {
    const fs::path runtime = dir_ / "runtime";
    const fs::path cache = dir_ / "cache";
    fs::create_directories(runtime);
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    struct Case {
        const char* what;
        fs::perms mode;
        bool set;
        fs::path expected;
    };
    const Case cases[] = {
        {"private runtime folder", fs::perms::owner_all, true, runtime},
        {"runtime folder others may enter", fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec,
         true, cache / "vexo"},
        {"no runtime folder", fs::perms::owner_all, false, cache / "vexo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::permissions(runtime, c.mode);
        if (c.set) setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        else unsetenv("XDG_RUNTIME_DIR");
        EXPECT_EQ(InstanceDirectory(), c.expected.string());
    }
    EXPECT_EQ(fs::status(cache / "vexo").permissions() & fs::perms::mask, fs::perms::owner_all);
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv("XDG_CACHE_HOME");
}

// What the running instance takes from a later start: the PDF file; a word it does not know
// refuses the whole request and changes nothing.
TEST_F(Session, RunningInstanceTakesThePdfFileAndRefusesWhatItDoesNotKnow) {
    ASSERT_EQ(StartUp(SW_SHOWNORMAL, InstanceCheck::Skip), 1);
    SetPrintToFile("");
    EXPECT_EQ(TakeInstanceRequest({"activate", "pdf", "/tmp/neu.pdf"}), "");
    EXPECT_NE(DefaultPrinter().find("/tmp/neu.pdf"), std::string::npos);
    EXPECT_NE(TakeInstanceRequest({"activate", "pdf", "/tmp/anders.pdf", "farbe", "rot"}), "");
    EXPECT_NE(TakeInstanceRequest({"activate", "pdf", "relativ.pdf"}), "") << "only absolute paths";
    EXPECT_NE(DefaultPrinter().find("/tmp/neu.pdf"), std::string::npos);
    StartRequest request;
    request.programFile = "/p/A.VXT";
    request.pdfFile = "/p/a.pdf";
    EXPECT_EQ(InstanceRequestFor(request, SW_SHOWNORMAL),
              (std::vector<std::string>{"activate", "pdf", "/p/a.pdf", "open", "/p/A.VXT"}));
    // The class view prints its address for the start that began it: a later start's
    // --klassenansicht is refused, before anything else of its request is taken.
    request.classView = true;
    const std::vector<std::string> withClassView = InstanceRequestFor(request, SW_SHOWNORMAL);
    EXPECT_EQ(withClassView.back(), "klassenansicht");
    SetPrintToFile("");
    EXPECT_NE(TakeInstanceRequest(withClassView).find("Klassenansicht"), std::string::npos);
    EXPECT_EQ(DefaultPrinter().find("/p/a.pdf"), std::string::npos);
    SetPrintToFile("");
    EndWith(WM_COMMAND, CommandWParam(kCmdQuit, 0));
}

// Without a VEXO.INI of the user's, the session begins it from the preset, and the shutdown
// adds "Adr" and "Com" to the school's keys; an existing file of the user's is left alone.
// A file with every key the program knows comes back byte for byte from a session that
// changes nothing: the shutdown writes "Adr" and "Com" with the values they had.
TEST_F(Session, SettingsFileWithEveryKeyComesBackUnchanged) {
    const std::string before =
        "; Einstellungen\n[Vexo]\nCom=-9\nAdr=1008\ninit=0\nempfangspuffer=64\nsendepuffer=16\n"
        "tsenden=30\ntempfangen=40\nPufferleeren=0\nAnzeige=1\nZoom=100\nDruckdatei=\n"
        "[Ports]\nCOM1=/dev/ttyUSB0\nCOM2=rfc2217://127.0.0.1:7000\nCOM3=\nCOM4=/dev/ttyS9\n"
        "[Klassenansicht]\nPort=8471\nAdresse=127.0.0.1\n";
    WriteIni(before);
    ASSERT_EQ(StartUp(SW_SHOWNORMAL, InstanceCheck::Skip), 1);
    EXPECT_EQ(g_link.cardBase, 1008);
    EXPECT_EQ(g_gaugeReadout, GaugeReadout::Volts);
    EndWith(WM_COMMAND, CommandWParam(kCmdQuit, 0));
    std::ifstream in(dir_ / "VEXO.INI", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
    EXPECT_TRUE(boxes_.empty());
    g_gaugeReadout = GaugeReadout::Counts;
}

TEST_F(Session, MissingSettingsFileIsBegunFromThePreset) {
    const fs::path preset = dir_ / "etc" / "VEXO.INI";
    fs::create_directories(preset.parent_path());
    std::ofstream(preset) << "[Vexo]\ntempfangen=50\n[Ports]\nCOM1=/dev/ttyUSB0\n";
    setenv("VEXO_SYSTEM_INI", preset.c_str(), 1);
    ASSERT_EQ(StartUp(SW_SHOWNORMAL, InstanceCheck::Skip), 1);
    EndWith(WM_COMMAND, CommandWParam(kCmdQuit, 0));
    const std::string ini = (dir_ / "VEXO.INI").string();
    EXPECT_EQ(GetPrivateProfileText("Ports", "COM1", "", ini), "/dev/ttyUSB0");
    EXPECT_EQ(IniValue("tempfangen"), 50);
    EXPECT_EQ(IniValue("Com"), -9);
    EXPECT_EQ(IniValue("Adr"), 768);

    WriteIni("[Vexo]\nCom=7\n");
    ASSERT_EQ(StartUp(SW_SHOWNORMAL, InstanceCheck::Skip), 1);
    EndWith(WM_COMMAND, CommandWParam(kCmdQuit, 0));
    EXPECT_EQ(GetPrivateProfileText("Ports", "COM1", "", ini), "");
}
}  // namespace
