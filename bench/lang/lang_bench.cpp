// Listing lines executed per second on a loop of plain commands (goal: at least 2 million).
// "vexo_run" starts the real tool with --fast --virtual-clock --max-steps N and times the
// whole process; "interpreter" runs the same listing with RunStep in this process.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "device/device_link.h"
#include "lang/interpreter.h"
#include "platform/clock.h"

// Measures listing throughput in two ways over one shared loop. One benchmark writes the loop to a
// temporary program file and spawns the tool on it, so process start and file loading count in its
// time. The other feeds the same lines to the interpreter in memory, with a dialog stub that
// displays nothing. Both report lines_per_s, and main deletes the temporary file after the runs.
extern char** environ;

namespace {

const std::vector<std::string> kLoop{
    "PROGRAMM",         "\t Wiederhole ",     "\t\t Ausgang 0 = T",     "\t\t Zahl + 1",
    "\t\t A-Ausgang = Zahl", "\t\t Ausg\xE4nge = OIOIOIOI", "\t\t B-Ausgang + 3", "\t\t ; Kommentar",
    "\t Bis Tastendruck", "ENDE.",
};

// Writes the file on the first call and returns the cached path afterwards. The process id in the
// name keeps parallel runs apart, and the stream closes on return, before a child reads the file.
std::string ProgramFile() {
    static std::string path;
    if (!path.empty()) return path;
    path = "/tmp/vexo-lang-bench-" + std::to_string(getpid()) + ".vxt";
    std::ofstream out(path, std::ios::binary);
    out << "[Vexo]\r\nDatei=x\r\nName=\r\nDatum=\r\nKlasse=\r\nInfo=\r\nDelay=500\r\nVersion=1.10\r\nAutor=A\r\nLine=10\r\n";
    for (const std::string& l : kLoop) out << l << "\r\n";
    return path;
}

void VexoRun(benchmark::State& state) {
    const long long steps = state.range(0);
    const std::string file = ProgramFile();
    for (auto _ : state) {
        std::vector<std::string> args{VEXO_RUN_PATH, "--fast", "--virtual-clock", "--max-steps",
                                      std::to_string(steps), file};
        // These pointers refer to the strings in args, so args must stay unchanged until the
        // spawn; the list has to end with a null pointer.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, VEXO_RUN_PATH, nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("vexo-run cannot be started");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // Only exit status 4 counts as reaching the step limit; any other end would make the line
        // count below wrong.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 4) {
            state.SkipWithError("vexo-run did not stop at --max-steps");
            return;
        }
    }
    state.counters["lines_per_s"] = benchmark::Counter(static_cast<double>(steps) * state.iterations(),
                                                       benchmark::Counter::kIsRate);
}
// The work happens in a child process, so the rate needs wall time: 3 runs of 10000000 steps count
// as 30000000 lines.
BENCHMARK(VexoRun)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

struct NullDialog final : RunDialogLink {
    BYTE keys[256] = {};
    void SetItemText(int, const char*) override {}
    void SetItemInt(int, int) override {}
    bool HasResultList() override { return true; }
    void ClearResults() override {}
    int ResultWidth() override { return kNoWrap; }
    // Counts one unit per byte, so "abc" gives 1, 2, 3.
    std::vector<int> PrefixWidths(std::string_view text) override {
        std::vector<int> widths;
        for (std::size_t n = 1; n <= text.size(); ++n) widths.push_back(static_cast<int>(n));
        return widths;
    }
    void AddResultEntry(std::string_view) override {}
    bool StopButtonHeld() override { return false; }
    void ReadKeyboard(BYTE out[256]) override { std::memcpy(out, keys, sizeof keys); }
    void WriteKeyboard(const BYTE in[256]) override { std::memcpy(keys, in, sizeof keys); }
};

void Interpreter(benchmark::State& state) {
    ResetLink();
    SelectSimulation();
    UseVirtualClock(0);
    VectorListing listing(kLoop);
    NullDialog dialog;
    BeginRun(&dialog, &listing, nullptr);
    int line = 0;
    for (auto _ : state) {
        // Each step returns the line to run next, so one iteration counts as one line.
        line = RunStep(line);
        benchmark::DoNotOptimize(line);
    }
    EndRun();
    state.counters["lines_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(Interpreter);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // If a filter skipped VexoRun, this call creates the file just before removing it.
    std::remove(ProgramFile().c_str());
    return 0;
}
