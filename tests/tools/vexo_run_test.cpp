// vexo-run end to end: the program started as a process, on the simulation and against the
// interface emulator on a pseudo-terminal.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <chrono>
#include <thread>
#include <vector>

#include "tests/support/ser2net.h"
#include "tests/support/test_directory.h"
#include "tests/support/wait.h"
#include "tools/quib-emu/emu_core.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ToolResult {
    int code = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class VexoRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = FreshTestDirectory("vexo-run");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Writes a program file: the header with the command time, then the lines (UTF-8 here,
    // stored as Windows-1252 only where the test writes \x bytes itself).
    std::string Program(const std::vector<std::string>& body, int delayMs = 500) {
        std::string text = "[Vexo]\r\nDatei=x\r\nName=\r\nDatum=\r\nKlasse=\r\nInfo=\r\nDelay=" +
                           std::to_string(delayMs) + "\r\nVersion=1.10\r\nAutor=R.-T. Quendel\r\nLine=10\r\nPROGRAMM\r\n";
        for (const std::string& l : body) text += l + "\r\n";
        text += "ENDE.\r\n";
        const fs::path p = dir / ("p" + std::to_string(++files) + ".vxt");
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }

    // Starts vexo-run with its output into files of the test directory; 0 when it failed.
    pid_t Spawn(const std::vector<std::string>& args) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, (dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, (dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> all{VEXO_RUN_PATH};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, VEXO_RUN_PATH, &actions, nullptr, argv.data(), environ) != 0) pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }
    // Waits for the process; the exit code, or -1 when a signal ended it.
    ToolResult Wait(pid_t pid) {
        ToolResult r;
        if (pid > 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        r.out = ReadFile(dir / "out");
        r.err = ReadFile(dir / "err");
        return r;
    }
    ToolResult Run(const std::vector<std::string>& args) { return Wait(Spawn(args)); }
    // Waits at most ms for the process; one still running then is killed and counts as hung
    // (code -2), so that a run that hangs fails the test instead of holding the suite.
    ToolResult WaitWithin(pid_t pid, int ms) {
        for (int waited = 0; pid > 0 && waited < ms; waited += 10) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                ToolResult r = Wait(0);
                r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return r;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        ToolResult r = Wait(0);
        r.code = -2;
        return r;
    }

    fs::path dir;
    int files = 0;
};

TEST_F(VexoRunTest, WriteOutputStateAndExitCodes) {
    const std::string program = Program({"\t Uhr Start", "\t Wiederhole ", "\t\t Zahl + 1",
                                         "\t\t Schreibe \"Zahl = \"Zahl Zeit", "\t Bis Durchl\xE4ufe = 3",
                                         "\t Neues Blatt", "\t Schreibe Eing\xE4nge A-Eingang B-Eingang,D",
                                         "\t Ausgang 3 = I", "\t B-Ausgang = A-Eingang"});
    ToolResult r = Run({"--virtual-clock", "--state", "--inputs", "5", "--analog", "10,20", "--write-format", "dbd",
                        program});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Zahl =   1  1.5\nZahl =   2  3.0\nZahl =   3  4.5\n\f\n  5 10 20\n"
                     "outputs=8 analogA=0 analogB=10 number=3\n");
    EXPECT_EQ(r.err, "");

    r = Run({"--fast", "--receive-timeout", "250", "--no-flush", "--virtual-clock", program});  // no pause: the clock stands still
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.substr(0, 16), "Zahl = OOOOOOOI ");
    EXPECT_NE(r.out.find("  0.0\n"), std::string::npos);

    r = Run({"--fast", "--receive-timeout", "250", "--no-flush", "--max-steps", "4", "--state", program});  // PROGRAMM, Uhr Start, Wiederhole, Zahl
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(r.out, "outputs=0 analogA=0 analogB=0 number=1\n");
}

TEST_F(VexoRunTest, InterpreterMessagesGoToStandardError) {
    ToolResult r = Run({"--fast", "--receive-timeout", "250", "--no-flush", Program({"\t Wenn Zahl = 1 Dann", "\t\t Sonst", "\t\t EndeWenn"})});
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.err, "Wenn-Dann-Sonst-Fehler...\n");
    // A message after which the run goes on does not change the exit code.
    r = Run({"--fast", "--receive-timeout", "250", "--no-flush", Program({"\t EndeWenn", "\t Schreibe 'weiter'"})});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "Wenn-Dann-Sonst-Fehler...\n");
    EXPECT_EQ(r.out, "weiter\n");
}

TEST_F(VexoRunTest, KeyPressesFromAGivenStep) {
    const std::string program = Program({"\t Wiederhole ", "\t\t Zahl + 1", "\t Bis Tastendruck"});
    // Steps: 1 PROGRAMM, 2 Wiederhole, 3 Zahl, 4 Bis, 5 Zahl, 6 Bis, ...
    ToolResult r = Run({"--fast", "--receive-timeout", "250", "--no-flush", "--state", "--key-at-step", "5", program});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "outputs=0 analogA=0 analogB=0 number=2\n");
    r = Run({"--fast", "--receive-timeout", "250", "--no-flush", "--state", "--max-steps", "1000", program});
    EXPECT_EQ(r.code, 4);
}

TEST_F(VexoRunTest, TraceShowsEveryStepAndTheStateItLeaves) {
    const std::string program =
        Program({"\t Uhr Start", "\t Wiederhole ", "\t\t Zahl + 1", "\t\t Ausgang 1 = I", "\t Bis Zahl > 1"});
    ToolResult r = Run({"--virtual-clock", "--trace", program});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    std::istringstream lines(r.err);
    std::vector<std::string> trace;
    for (std::string l; std::getline(lines, l);) trace.push_back(l);
    ASSERT_EQ(trace.size(), 10u) << r.err;  // PROGRAMM, Uhr Start, Wiederhole, 2 x (Zahl, Ausgang, Bis), ENDE.
    EXPECT_EQ(trace[0], "Schritt 1  Uhr 0.000 s  Zeile 0: PROGRAMM  | Zahl=0 Ausg\xC3\xA4nge=00000000 A-Ausgang=0 B-Ausgang=0");
    EXPECT_EQ(trace[4], "Schritt 5  Uhr 1.500 s  Zeile 4:      Ausgang 1 = I  | Zahl=1 Ausg\xC3\xA4nge=00000010 A-Ausgang=0 B-Ausgang=0");
    EXPECT_EQ(trace[6].substr(0, 33), "Schritt 7  Uhr 2.500 s  Zeile 3: ");  // back into the loop
    EXPECT_EQ(trace[9].substr(0, 40), "Schritt 10  Uhr 4.000 s  Zeile 6: ENDE. ");

    r = Run({"--virtual-clock", "--trace=csv", program});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n', r.err.find('\n') + 1)),
              "step,clock_ms,line,text,number,outputs,analog_a,analog_b\n1,0,0,\"PROGRAMM\",0,0,0,0");
    EXPECT_NE(r.err.find("\n5,1500,4,\"\t\t Ausgang 1 = I\",1,2,0,0\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\n10,4000,6,\"ENDE.\",2,2,0,0\n"), std::string::npos) << r.err;

    r = Run({"--trace=xml", program});
    EXPECT_EQ(r.code, 2);
}

TEST_F(VexoRunTest, UsageAndFileErrors) {
    const std::string program = Program({});
    const std::vector<std::vector<std::string>> bad{
        {},
        {"--bogus", program},
        {"--inputs", "256", program},
        {"--analog", "1", program},
        {"--write-format", "bbx", program},
        {"--key-at-step", "0", program},
        {"--max-steps", "-1", program},
        {program, program},
        {(dir / "fehlt.vxt").string()},
        {dir.string()},
    };
    for (const auto& args : bad) {
        const ToolResult r = Run(args);
        EXPECT_EQ(r.code, 2) << (args.empty() ? "" : args[0]);
        EXPECT_NE(r.err.find("vexo-run: "), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    const ToolResult help = Run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--key-at-step"), std::string::npos);
    EXPECT_NE(help.out.find("5: das Ger\xC3\xA4t von --port"), std::string::npos) << help.out;
}

// A device that cannot be opened says why, with the device's own exit code; nothing speaks
// of a simulation, since none follows.
TEST_F(VexoRunTest, DeviceThatCannotBeOpened) {
    const std::string program = Program({"\t Schreibe Eing\xE4nge"});
    std::ofstream(dir / "datei") << "x";
    EmuPty busy;
    std::string error;
    ASSERT_TRUE(CreateEmuPty(busy, "", error)) << error;
    const int holder = open(busy.slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);  // another program has the port
    const std::pair<std::string, std::string> cases[] = {
        {(dir / "kein-geraet").string(), "ist nicht vorhanden."},
        {(dir / "datei").string(), "ist keine serielle Schnittstelle."},
        {busy.slavePath, "wird schon von einem anderen Programm benutzt."},
    };
    for (const auto& [device, reason] : cases) {
        const ToolResult r = Run({"--fast", "--port", device, program});
        EXPECT_EQ(r.code, 5) << device;
        EXPECT_EQ(r.err, "vexo-run: das Ger\xC3\xA4t " + device + " " + reason + "\n");
        EXPECT_EQ(r.out, "");
    }
    close(holder);
    CloseEmuPty(busy);
}

// The emulator on a pseudo-terminal, on its own thread, recording every byte it receives.
// Runs on the emulator allow late replies (long receive time-out, no flushing): these tests
// are about the bytes sent, and under load a reply may come before the host empties its queue.
class EmulatorRun : public VexoRunTest {
protected:
    void Start(bool oldSet) {
        std::string error;
        ASSERT_TRUE(CreateEmuPty(pty, "", error)) << error;
        line.masterFd = pty.masterFd;
        line.device.oldSet = oldSet;
        line.device.probeReply = oldSet ? kEmuOldSetProbe : kEmuNewSetProbe;
        line.device.inputs = 0x5A;
        line.device.analogFront[0] = line.device.analogRear[0] = 400;
        thread = std::thread([this] { RunEmuLine(line, stop); });
    }
    void TearDown() override {
        stop.store(true);
        if (thread.joinable()) thread.join();
        CloseEmuPty(pty);
        VexoRunTest::TearDown();
    }
    // The bytes the emulator has received, once it holds `count` of them (or at the
    // deadline): the last bytes the tool wrote may still be on their way through the paced
    // line.
    std::vector<int> Received(size_t count) {
        WaitUntil([&] {
            std::lock_guard<std::mutex> lock(line.mutex);
            return line.received.size() >= count;
        });
        std::lock_guard<std::mutex> lock(line.mutex);
        return std::vector<int>(line.received.begin(), line.received.end());
    }

    EmuPty pty;
    EmuLine line;
    std::atomic<bool> stop{false};
    std::thread thread;
};

const std::vector<std::string> kDeviceProgram{
    "\t Ausgang 3 = I",           "\t Ausg\xE4nge = OIOIOIOI", "\t A-Ausgang = 200",
    "\t B-Ausgang + 7",           "\t Wenn Eingang 0 = I Dann", "\t EndeWenn",
    "\t Wenn A-Eingang > 5 Dann", "\t EndeWenn",               "\t Wenn Eing\xE4nge = 90 Dann",
    "\t EndeWenn",
};

TEST_F(EmulatorRun, NewCommandSetBytes) {
    Start(false);
    const ToolResult r = Run({"--fast", "--receive-timeout", "250", "--no-flush", "--state", "--port", pty.slavePath, Program(kDeviceProgram)});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "outputs=85 analogA=200 analogB=7 number=0\n");
    // Opening: probe, outputs 0, analog outputs 0. Then the program's commands and conditions
    // (A-Eingang is read twice per evaluation).
    EXPECT_EQ(Received(21), (std::vector<int>{1, 16, 0, 64, 0, 65, 0, 16, 8, 16, 0x55, 64, 200, 65, 7, 32, 48, 49,
                                            48, 49, 32}));
}

TEST_F(EmulatorRun, NewCommandSetRearTenBit) {
    Start(false);
    const ToolResult r = Run({"--fast", "--receive-timeout", "250", "--no-flush", "--rear-inputs", "--ten-bit", "--port", pty.slavePath,
                              Program({"\t Wenn A-Eingang > 5 Dann", "\t EndeWenn"})});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Received(15), (std::vector<int>{1, 16, 0, 64, 0, 65, 0, 58, 1, 59, 1, 58, 1, 59, 1}));
}

TEST_F(EmulatorRun, OldCommandSetBytes) {
    Start(true);
    const ToolResult r = Run({"--fast", "--receive-timeout", "250", "--no-flush", "--state", "--port", pty.slavePath, Program(kDeviceProgram)});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "outputs=85 analogA=200 analogB=7 number=0\n");
    // The old set has no analog outputs: those commands only store their values.
    EXPECT_EQ(Received(17), (std::vector<int>{1, 81, 0, 81, 8, 81, 0x55, 211, 176, 210, 210, 210, 176, 210, 210, 210,
                                            211}));
}

TEST_F(EmulatorRun, WithoutProbeTheOldSetIsUsed) {
    Start(false);
    const ToolResult r = Run({"--fast", "--receive-timeout", "250", "--no-flush", "--no-probe", "--port", pty.slavePath, Program({"\t Ausgang 0 = I"})});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Received(4), (std::vector<int>{81, 0, 81, 1}));
}

// A device that never answers, or is lost during the run, ends it with its own exit code
// and a message on standard error; a run does not end as a success on -1 values.
TEST_F(EmulatorRun, SilentDeviceIsNoSuccess) {
    EmuPty silent;  // nobody at the other end answers
    std::string error;
    ASSERT_TRUE(CreateEmuPty(silent, "", error)) << error;
    const std::string program = Program({"\t Schreibe Eing\xE4nge"});
    ToolResult r = Run({"--fast", "--port", silent.slavePath, program});
    EXPECT_EQ(r.code, 5);
    EXPECT_EQ(r.err, "vexo-run: das Interface an " + silent.slavePath + " antwortet nicht.\n");
    EXPECT_EQ(r.out, "");
    r = Run({"--fast", "--no-probe", "--port", silent.slavePath, program});
    EXPECT_EQ(r.code, 5);
    EXPECT_EQ(r.err, "vexo-run: das Ger\xC3\xA4t " + silent.slavePath + " hat auf keine Anfrage geantwortet.\n");
    CloseEmuPty(silent);
}

TEST_F(EmulatorRun, DeviceLostDuringTheRun) {
    Start(false);
    // Zahl stays 0: the loop ends only by --max-steps, long after the device is gone.
    const std::string program = Program({"\t Wiederhole ", "\t\t Schreibe Eing\xE4nge", "\t Bis Zahl = 1"});
    const pid_t pid = Spawn({"--fast", "--receive-timeout", "250", "--no-flush", "--max-steps", "100000",
                             "--port", pty.slavePath, program});
    ASSERT_GT(pid, 0);
    ASSERT_FALSE(Received(20).size() < 20) << "the run talks to the device";
    stop.store(true);
    thread.join();
    CloseEmuPty(pty);  // the device closes its end
    const ToolResult r = Wait(pid);
    EXPECT_EQ(r.code, 5);
    EXPECT_NE(r.err.find("ist unterbrochen (aufgelegt oder E/A-Fehler); der Lauf wird abgebrochen."),
              std::string::npos) << r.err;
    EXPECT_EQ(r.out.rfind("OIOIIOIO\n"), r.out.size() - 9) << "the last output line is a real reading";
}

// A device that answered and then falls silent on a line that stays open ends the run once
// every request of more than a second went unanswered; single missing replies do not.
TEST_F(EmulatorRun, SilenceOfMoreThanASecondEndsTheRun) {
    Start(false);
    const std::string loop = Program({"\t Wiederhole ", "\t\t Schreibe Eing\xE4nge", "\t Bis Zahl = 1"});
    const pid_t pid = Spawn({"--fast", "--receive-timeout", "30", "--max-steps", "1000000", "--port", pty.slavePath, loop});
    ASSERT_GT(pid, 0);
    ASSERT_FALSE(Received(20).size() < 20) << "the run talks to the device";
    stop.store(true);
    thread.join();  // silent from now on; the line stays open
    const auto silentAt = std::chrono::steady_clock::now();
    const ToolResult r = Wait(pid);
    const auto took = std::chrono::steady_clock::now() - silentAt;
    EXPECT_EQ(r.code, 5);
    EXPECT_EQ(r.err, "vexo-run: das Interface an " + pty.slavePath +
                         " antwortet seit mehr als einer Sekunde nicht mehr; der Lauf wird abgebrochen.\n");
    EXPECT_LT(took, std::chrono::seconds(3));
    EXPECT_EQ(r.out.substr(0, 9), "OIOIIOIO\n");

}

// Three replies lost along the way: each shows as a missing value, the run goes on.
TEST_F(EmulatorRun, SingleMissingRepliesStaySilent) {
    Start(false);
    {
        std::lock_guard<std::mutex> lock(line.mutex);
        line.faults = {{}, {true, 0}, {}, {}, {true, 0}, {true, 0}};  // the probe's reply first
    }
    const std::string counted = Program({"\t Wiederhole ", "\t\t Zahl + 1", "\t\t Schreibe Eing\xE4nge", "\t Bis Zahl = 8"});
    const ToolResult r = Run({"--fast", "--receive-timeout", "250", "--port", pty.slavePath, counted});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "IIIIIIII\nOIOIIOIO\nOIOIIOIO\nIIIIIIII\nIIIIIIII\nOIOIIOIO\nOIOIIOIO\nOIOIIOIO\n");
}

// A device that answers the probe with something no interface sends is no interface, as in
// the main window's check: a message and exit code 5, nothing run.
TEST_F(EmulatorRun, WrongProbeReplyIsNoInterface) {
    Start(false);
    {
        std::lock_guard<std::mutex> lock(line.mutex);
        line.device.probeReply = 0x55;
    }
    const ToolResult r = Run({"--fast", "--receive-timeout", "250", "--port", pty.slavePath,
                              Program({"\t Schreibe Eing\xE4nge"})});
    EXPECT_EQ(r.code, 5);
    EXPECT_EQ(r.err, "vexo-run: an " + pty.slavePath + " antwortet kein Interface (Antwort 85 auf die Abfrage des Befehlssatzes).\n");
    EXPECT_EQ(r.out, "");
}

// SIGTERM (and Ctrl+C) leave no settings file behind: a run on a device writes none.
TEST_F(EmulatorRun, SignalLeavesNoTemporaryFile) {
    std::string error;
    ASSERT_TRUE(CreateEmuPty(pty, (dir / "quib").string(), error)) << error;
    line.masterFd = pty.masterFd;
    thread = std::thread([this] { RunEmuLine(line, stop); });
    const std::string program = Program({"\t Wiederhole ", "\t\t Schreibe Eing\xE4nge", "\t Bis Zahl = 1"});
    for (int sig : {SIGTERM, SIGINT}) {
        {
            std::lock_guard<std::mutex> lock(line.mutex);
            line.received.clear();
        }
        const pid_t pid = Spawn({"--receive-timeout", "250", "--port", pty.linkPath, program});
        ASSERT_GT(pid, 0);
        // Under way: it asks the interface for its inputs.
        ASSERT_TRUE(WaitUntil([&] {
            std::lock_guard<std::mutex> lock(line.mutex);
            return !line.received.empty();
        })) << "the run did not start";
        kill(pid, sig);
        Wait(pid);
        for (const auto& entry : fs::directory_iterator(fs::temp_directory_path())) {
            if (entry.path().filename().string().rfind("vexo-run-", 0) != 0 || !entry.is_regular_file()) continue;
            EXPECT_EQ(ReadFile(entry.path()).find(pty.linkPath), std::string::npos) << entry.path();
        }
    }
}

// vexo-run through ser2net serving the emulator's pseudo-terminal, with RFC 2217 and raw.
class SerialServerRun : public EmulatorRun {
protected:
    void TearDown() override {
        server.Stop();
        EmulatorRun::TearDown();
    }
    // ser2net opens the device with a line of its own; with RFC 2217 the run must set it.
    bool Serve(Ser2net::Mode mode) {
        return server.Start(dir, pty.slavePath, mode, mode == Ser2net::Mode::Rfc2217 ? "9600e71" : "19200n82");
    }
    Ser2net server;
};

// 0xFF goes out (all outputs on) and comes back (all inputs on): it passes both ways.
TEST_F(SerialServerRun, SameOutputAsOnTheDevice) {
    Start(false);
    {
        std::lock_guard<std::mutex> lock(line.mutex);
        line.device.inputs = 0xFF;
        line.device.analogFront[1] = 52;
    }
    const std::string program = Program({"\t Ausg\xE4nge = IIIIIIII", "\t A-Ausgang = 255", "\t Schreibe Eing\xE4nge",
                                         "\t Schreibe A-Eingang B-Eingang", "\t Ausgang 2 = O"});
    const std::vector<std::string> options{"--fast", "--state", "--receive-timeout", "250", "--no-flush", "--port"};
    std::vector<std::string> args = options;
    args.insert(args.end(), {pty.slavePath, program});
    const ToolResult direct = Run(args);
    ASSERT_EQ(direct.code, 0) << direct.err;
    EXPECT_EQ(direct.out.substr(0, 9), "IIIIIIII\n");
    // Opening 7, outputs 2, analog output 2, inputs 1, analog pair twice 4, one output 2.
    const std::vector<int> directBytes = Received(18);
    ASSERT_EQ(directBytes.size(), 18u);
    for (Ser2net::Mode mode : {Ser2net::Mode::Rfc2217, Ser2net::Mode::Raw}) {
        ASSERT_TRUE(Serve(mode)) << server.Log();
        SCOPED_TRACE(server.Url());
        {
            std::lock_guard<std::mutex> lock(line.mutex);
            line.received.clear();
        }
        args = options;
        args.insert(args.end(), {server.Url(), program});
        const ToolResult r = Run(args);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, direct.out);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(Received(18), directBytes) << "the same bytes reach the interface";
        server.Stop();
    }
}

// The line ser2net gives the pseudo-terminal is the one the run asked for; when the server
// stops, the run ends with the device's exit code and names the server.
TEST_F(SerialServerRun, LineSettingsAndServerStoppedMidRun) {
    Start(false);
    ASSERT_TRUE(Serve(Ser2net::Mode::Rfc2217)) << server.Log();
    const std::string program = Program({"\t Wiederhole ", "\t\t Schreibe Eing\xE4nge", "\t Bis Zahl = 1"});
    const pid_t pid = Spawn({"--fast", "--receive-timeout", "250", "--no-flush", "--max-steps", "1000000", "--port",
                             server.Url(), program});
    ASSERT_GT(pid, 0);
    ASSERT_FALSE(Received(20).size() < 20) << "the run talks to the device through the server";
    termios t{};
    ASSERT_EQ(tcgetattr(pty.slaveHoldFd, &t), 0);
    EXPECT_EQ(cfgetospeed(&t), B19200);
    EXPECT_EQ(cfgetispeed(&t), B19200);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB), static_cast<tcflag_t>(CSTOPB)) << "no parity, two stop bits";
    server.Stop();
    const ToolResult r = Wait(pid);
    EXPECT_EQ(r.code, 5);
    EXPECT_EQ(r.err, "vexo-run: die Verbindung zu " + server.Url() +
                         " ist unterbrochen (der Server hat die Verbindung beendet); der Lauf wird abgebrochen.\n");
    EXPECT_EQ(r.out.rfind("OIOIIOIO\n"), r.out.size() - 9) << "the last output line is a real reading";
}

// The server keeps the connection, but the interface behind it has gone silent: the run
// ends through the lost link within a few seconds, naming the server's address.
TEST_F(SerialServerRun, SilentInterfaceBehindServer) {
    const std::string program = Program({"\t Wiederhole ", "\t\t Schreibe Eing\xE4nge", "\t Bis Zahl = 1"});
    for (Ser2net::Mode mode : {Ser2net::Mode::Rfc2217, Ser2net::Mode::Raw}) {
        // Each round on a fresh pseudo-terminal: the last one holds the unread requests.
        if (pty.masterFd >= 0) CloseEmuPty(pty);
        stop.store(false);
        line.received.clear();
        Start(false);
        ASSERT_TRUE(Serve(mode)) << server.Log();
        SCOPED_TRACE(server.Url());
        const pid_t pid = Spawn({"--fast", "--receive-timeout", "250", "--no-flush", "--max-steps", "1000000",
                                 "--port", server.Url(), program});
        ASSERT_GT(pid, 0);
        ASSERT_FALSE(Received(20).size() < 20) << "the run talks to the device through the server";
        // The emulator stops reading and answering; its side of the pseudo-terminal stays open.
        stop.store(true);
        thread.join();
        const ToolResult r = WaitWithin(pid, 20000);
        EXPECT_EQ(r.code, 5) << r.err;
        EXPECT_EQ(r.err, "vexo-run: das Interface an " + server.Url() +
                             " antwortet seit mehr als einer Sekunde nicht mehr; der Lauf wird abgebrochen.\n");
        EXPECT_EQ(r.out.substr(0, 9), "OIOIIOIO\n") << "it began with real readings";
        server.Stop();
    }
}

// No server, an unknown name, a server without RFC 2217, an address that is none: each
// ends the run before it starts, naming the address and the reason.
TEST_F(SerialServerRun, ServersThatCannotBeUsed) {
    Start(false);
    ASSERT_TRUE(Serve(Ser2net::Mode::Raw)) << server.Log();
    const std::string nobody = "rfc2217://127.0.0.1:" + std::to_string(Ser2net::FreePort());
    const std::string rawAsRfc = "rfc2217://127.0.0.1:" + std::to_string(server.port);
    const std::pair<std::string, std::string> cases[] = {
        {nobody, "keine Verbindung zu " + nobody + ": der Server nimmt keine Verbindung an (Verbindung abgelehnt)."},
        {"tcp://quib-labor.invalid:4001",
         "keine Verbindung zu tcp://quib-labor.invalid:4001: der Rechnername quib-labor.invalid ist unbekannt."},
        {rawAsRfc, "keine Verbindung zu " + rawAsRfc +
                       ": der Server beherrscht RFC 2217 nicht (ohne RFC 2217: tcp://RECHNER:PORT)."},
        {"tcp://labor", "tcp://labor: das ist keine g\xC3\xBCltige Server-Adresse (rfc2217://RECHNER:PORT, "
                        "tcp://RECHNER:PORT oder socket://RECHNER:PORT)."},
    };
    const std::string program = Program({"\t Schreibe Eing\xE4nge"});
    for (const auto& [address, message] : cases) {
        const ToolResult r = Run({"--fast", "--port", address, program});
        EXPECT_EQ(r.code, 5) << address;
        EXPECT_EQ(r.err, "vexo-run: " + message + "\n");
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
