// Expanding files compressed with mscompress, each figure beside its reference of the same
// run:
//   10 MB: LZCopy of the platform layer against Debian's msexpand; goal at most 1.2 times
//          msexpand's time.
//   50 MB: LZCopy against `cp` of the expanded file (and a memcpy of its bytes in memory);
//          goal at most 0.35 s.
// The summary lines at the end give the figures and the goals.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/lz.h"

namespace {
constexpr size_t kSmall = 10 * 1024 * 1024;
constexpr size_t kLarge = 50 * 1024 * 1024;

std::string g_dir;

// Mean wall time of the runs of one benchmark.
struct Timing {
    double seconds = 0;
    double user = 0, system = 0;  // processor time of this process, in seconds
    int runs = 0;
    double Mean() const { return runs > 0 ? seconds / runs : 0; }
};
Timing g_lzSmall, g_msexpand, g_lzLarge, g_cp, g_memcpy;

// Lines of a measurement log with a counter, and stretches of noise: compresses to about
// half, as program files do. Returns the plain file's path; its compressed form is path_.
std::string MakeInput(const char* name, size_t size) {
    const std::string plain = g_dir + "/" + name;
    FILE* f = std::fopen(plain.c_str(), "wb");
    unsigned x = 12345;
    size_t written = 0;
    char line[96];
    while (written < size) {
        x = x * 1103515245u + 12345u;
        int n;
        if ((x >> 16) % 3 == 0) {
            n = 48;
            for (int i = 0; i < n; ++i) {
                x = x * 1103515245u + 12345u;
                line[i] = static_cast<char>(x >> 24);
            }
        } else {
            n = std::snprintf(line, sizeof line, "t=%u ms A=%u B=%u Ausgang %u\n", x % 100000, (x >> 8) % 256,
                              (x >> 16) % 256, (x >> 4) % 8);
        }
        std::fwrite(line, 1, static_cast<size_t>(n), f);
        written += static_cast<size_t>(n);
    }
    std::fclose(f);
    // mscompress replaces the file by its compressed form; keep the plain one for cp.
    const std::string command = "cp '" + plain + "' '" + plain + ".plain' && mscompress '" + plain +
                                "' && rm -f '" + plain + "' && mv '" + plain + ".plain' '" + plain + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "mscompress failed\n");
    return plain;
}

std::string g_smallPlain, g_largePlain;

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The size of a file in bytes.
size_t SizeOf(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
}

// User and system processor time of this process so far, in seconds.
void ProcessorTime(double* user, double* system) {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    *user = static_cast<double>(ru.ru_utime.tv_sec) + ru.ru_utime.tv_usec / 1e6;
    *system = static_cast<double>(ru.ru_stime.tv_sec) + ru.ru_stime.tv_usec / 1e6;
}

void Expand(benchmark::State& state, const std::string& plain, Timing* timing) {
    const std::string compressed = plain + "_";
    const size_t size = SizeOf(plain);
    const std::string out = g_dir + "/lz.out";
    for (auto _ : state) {
        double user0 = 0, system0 = 0, user1 = 0, system1 = 0;
        ProcessorTime(&user0, &system0);
        const auto start = std::chrono::steady_clock::now();
        const int in = LZOpenFile(compressed.c_str(), OF_READ);
        const int dst = LZOpenFile(out.c_str(), OF_CREATE);
        const LONG n = LZCopy(in, dst);
        LZClose(in);
        LZClose(dst);
        timing->seconds += Since(start);
        ProcessorTime(&user1, &system1);
        timing->user += user1 - user0;
        timing->system += system1 - system0;
        ++timing->runs;
        if (n != static_cast<LONG>(size)) state.SkipWithError("LZCopy failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

// Runs a tool with standard input and output redirected; false when it failed.
bool RunTool(const char* const* argv, const std::string& in, const std::string& out) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (!in.empty()) dup2(open(in.c_str(), O_RDONLY), 0);
        if (!out.empty()) dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
        execvp(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_LZCopy_10MB(benchmark::State& state) { Expand(state, g_smallPlain, &g_lzSmall); }

void BM_msexpand_10MB(benchmark::State& state) {
    const char* argv[] = {"msexpand", nullptr};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = RunTool(argv, g_smallPlain + "_", g_dir + "/msexpand.out");
        g_msexpand.seconds += Since(start);
        ++g_msexpand.runs;
        if (!ok) state.SkipWithError("msexpand failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSmall));
}

void BM_LZCopy_50MB(benchmark::State& state) { Expand(state, g_largePlain, &g_lzLarge); }

void BM_cp_50MB(benchmark::State& state) {
    const std::string out = g_dir + "/cp.out";
    const char* argv[] = {"cp", g_largePlain.c_str(), out.c_str(), nullptr};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = RunTool(argv, "", "");
        g_cp.seconds += Since(start);
        ++g_cp.runs;
        if (!ok) state.SkipWithError("cp failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLarge));
}

void BM_memcpy_50MB(benchmark::State& state) {
    std::vector<char> from(kLarge, 'x'), to(kLarge);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(to.data(), from.data(), kLarge);
        benchmark::DoNotOptimize(to.data());
        g_memcpy.seconds += Since(start);
        ++g_memcpy.runs;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLarge));
}

BENCHMARK(BM_LZCopy_10MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_msexpand_10MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LZCopy_50MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_cp_50MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_memcpy_50MB)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

int main(int argc, char** argv) {
    char templ[] = "/tmp/vexo-bench-XXXXXX";
    g_dir = mkdtemp(templ);
    g_smallPlain = MakeInput("sample10.bin", kSmall);
    g_largePlain = MakeInput("sample50.bin", kLarge);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_lzSmall.runs > 0 && g_msexpand.runs > 0)
        std::printf("SZDD 10 MB: LZCopy %.1f ms, msexpand %.1f ms, ratio %.2f (goal <= 1.20)\n",
                    g_lzSmall.Mean() * 1000, g_msexpand.Mean() * 1000, g_lzSmall.Mean() / g_msexpand.Mean());
    if (g_lzLarge.runs > 0)
        std::printf("SZDD 50 MB: LZCopy %.3f s (goal <= 0.35 s; user %.3f s, system %.3f s); cp of the expanded "
                    "file %.3f s, memcpy %.3f s\n",
                    g_lzLarge.Mean(), g_lzLarge.user / g_lzLarge.runs, g_lzLarge.system / g_lzLarge.runs, g_cp.Mean(),
                    g_memcpy.Mean());
    const std::string cleanup = "rm -rf '" + g_dir + "'";
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
