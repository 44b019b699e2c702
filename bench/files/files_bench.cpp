// Loading a program file: a typical program (200 lines) and the largest file that is loaded
// (16 MiB of listing lines). Each load reads the file once; the peak memory of the process
// ("maxrss_MiB") shows what a load of the largest file costs. Saving the typical program
// through the atomic writer is timed as well.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "files/program_file.h"
#include "files/program_info.h"
#include "platform/hooks.h"

namespace {

std::string g_dir;

std::string Header() {
    return "[Vexo]\r\nDatei=x\r\nName=N\r\nDatum=D\r\nKlasse=K\r\nInfo=I\r\nDelay=500\r\nVersion=1.10\r\n"
           "Autor=R.-T. Quendel\r\nLine=10\r\n";
}

// A program file of `lines` listing lines, or one filled up to `bytes`.
std::string MakeFile(const char* name, std::size_t lines, std::size_t bytes) {
    std::string text = Header() + "PROGRAMM\r\n";
    const std::string line = "\t\t Schreibe \"Zahl = \"Zahl Eing\xE4nge A-Eingang\r\n";
    for (std::size_t i = 0; i < lines || text.size() + line.size() + 7 <= bytes; ++i) {
        if (lines != 0 && i >= lines) break;
        text += line;
    }
    text += "ENDE.\r\n";
    const std::string path = g_dir + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return path;
}

double MaxRssMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

void LoadTypical(benchmark::State& state) {
    const std::string path = MakeFile("typisch.vxt", 200, 0);
    for (auto _ : state) {
        VectorListing listing;
        benchmark::DoNotOptimize(LoadProgram(path, listing, nullptr));
    }
}
BENCHMARK(LoadTypical)->Unit(benchmark::kMicrosecond);

void LoadLargest(benchmark::State& state) {
    const std::string path = MakeFile("gross.vxt", 0, kMaxProgramFileBytes);
    std::size_t lines = 0;
    for (auto _ : state) {
        VectorListing listing;
        benchmark::DoNotOptimize(LoadProgram(path, listing, nullptr));
        lines = listing.lines.size();
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["file_MiB"] = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
    state.counters["maxrss_MiB"] = MaxRssMiB();
}
BENCHMARK(LoadLargest)->Unit(benchmark::kMillisecond)->Iterations(3);

void SaveTypical(benchmark::State& state) {
    VectorListing listing;
    LoadProgram(MakeFile("vorlage.vxt", 200, 0), listing, nullptr);
    // The overwrite question is answered with OK, without a word on standard error.
    Hooks().messageBox = [](HWND, const std::string&, const std::string&, UINT) { return IDOK; };
    for (auto _ : state) {
        std::string path = g_dir + "/gespeichert.vxt";
        benchmark::DoNotOptimize(SaveProgram(path, listing, nullptr));
    }
}
BENCHMARK(SaveTypical)->Unit(benchmark::kMicrosecond);  // synced to the disk: wall time

}  // namespace

int main(int argc, char** argv) {
    char templ[] = "/tmp/vexo-files-bench-XXXXXX";
    g_dir = mkdtemp(templ);
    ResetProgramInfo();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(g_dir);
    return 0;
}
