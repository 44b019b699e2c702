// Time to expand a 10 MB file compressed with mscompress: LZCopy of the platform layer
// against Debian's msexpand on the same file, in one run. The goal is at most 1.2 times
// msexpand's time; the "ratio" line gives it.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/lz.h"

namespace {
// MakeInput fills both paths before the benchmarks run; g_dir also holds both expanded outputs,
// and main deletes it at the end.
std::string g_dir;
std::string g_compressed;
// Google Benchmark may call a function several times with growing iteration counts, so seconds and
// runs add up over all the calls and main divides one by the other.
double g_lzSeconds = 0, g_msexpandSeconds = 0;
int g_lzRuns = 0, g_msexpandRuns = 0;

// Lines of a measurement log with a counter, and stretches of noise: compresses to about
// half, as program files do.
void MakeInput() {
    char templ[] = "/tmp/vexo-bench-XXXXXX";
    g_dir = mkdtemp(templ);
    const std::string plain = g_dir + "/sample.bin";
    FILE* f = std::fopen(plain.c_str(), "wb");
    // A fixed seed gives the same bytes on each run, so results stay comparable.
    unsigned x = 12345;
    size_t written = 0;
    char line[96];
    // The last piece is written whole, so the file can pass 10 MB by up to 47 bytes.
    while (written < 10 * 1024 * 1024) {
        x = x * 1103515245u + 12345u;
        int n;
        // About one piece in three is noise; the bits from 16 up decide, because the low bits of
        // this kind of generator repeat after short periods.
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
    const std::string command = "mscompress '" + plain + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "mscompress failed\n");
    g_compressed = plain + "_";
}

void BM_LZCopy(benchmark::State& state) {
    const std::string out = g_dir + "/lz.out";
    for (auto _ : state) {
        // Opening and closing count too, since the time for msexpand also includes opening its
        // files, besides starting the process.
        const auto start = std::chrono::steady_clock::now();
        const int in = LZOpenFile(g_compressed.c_str(), OF_READ);
        const int dst = LZOpenFile(out.c_str(), OF_CREATE);
        const LONG n = LZCopy(in, dst);
        LZClose(in);
        LZClose(dst);
        g_lzSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++g_lzRuns;
        if (n <= 0) state.SkipWithError("LZCopy failed");
    }
    // Throughput counts the expanded size, not the smaller compressed input.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 10 * 1024 * 1024);
}

void BM_msexpand(benchmark::State& state) {
    const std::string out = g_dir + "/msexpand.out";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            const int in = open(g_compressed.c_str(), O_RDONLY);
            const int dst = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // msexpand gets no file names and works as a filter, from standard input to standard
            // output.
            dup2(in, 0);
            dup2(dst, 1);
            execlp("msexpand", "msexpand", static_cast<char*>(nullptr));
            // Reached only when execlp fails; _exit keeps the child from flushing stdio buffers
            // copied from the parent, and 127 makes the parent report an error.
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        g_msexpandSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++g_msexpandRuns;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("msexpand failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 10 * 1024 * 1024);
}

BENCHMARK(BM_LZCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_msexpand)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

int main(int argc, char** argv) {
    MakeInput();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A benchmark filter can leave one side without runs; then no ratio is printed and nothing is
    // divided by zero.
    if (g_lzRuns > 0 && g_msexpandRuns > 0) {
        const double lz = g_lzSeconds / g_lzRuns, ms = g_msexpandSeconds / g_msexpandRuns;
        std::printf("LZCopy %.1f ms, msexpand %.1f ms, ratio %.2f (goal <= 1.20)\n", lz * 1000, ms * 1000, lz / ms);
    }
    const std::string cleanup = "rm -rf '" + g_dir + "'";
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
