// Steps of the run dialog per second when every other line writes a long text into the
// result list (split to the list's width, measured in its font), and with plain commands,
// through RUN_PROC's timer tick on the offscreen platform.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "device/device_link.h"
#include "lang/run_dialog.h"
#include "lang/write_output.h"
#include "platform/platform.h"
#include "platform/test_support.h"

namespace {

struct BenchEditor final : RunEditorLink {
    VectorListing listing;
    const ListingReader& Listing() override { return listing; }
    void SelectOnly(int) override {}
    void ShowRunControls(RunControls) override {}
    unsigned CommandTimeMs() override { return 0; }
};

void Platform() {
    static int argc = 1;
    static char name[] = "run_dialog_bench";
    static char* argv[] = {name, nullptr};
    static bool started = false;
    if (!started) {
        InitPlatform(argc, argv);
        started = true;
    }
    ResetLink();
    SelectSimulation();
}

void Ticks(benchmark::State& state, const std::string& statement) {
    Platform();
    BenchEditor editor;
    editor.listing.lines = {"PROGRAMM", "\t Wiederhole ", "\t\t " + statement, "\t Bis Tastendruck", "ENDE."};
    HWND dlg = CreateDialogParam(GetInstance(), RunTemplate(editor.listing), nullptr, RUN_PROC, RunDialogParam(&editor));
    ShowWindow(dlg, SW_SHOW);
    ProcessPendingMessages();  // the posted start
    long long ticks = 0;
    for (auto _ : state) {
        SendMessage(dlg, WM_TIMER, 0, 0);
        ++ticks;
        // A pupil's program would fill the list for ever; the bench empties it now and then
        // so that the figure stays the cost of one step.
        if (ticks % 2000 == 0) SendDlgItemMessage(dlg, 102, LB_RESETCONTENT, 0, 0);
    }
    state.counters["steps_per_s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
    DestroyWindow(dlg);
}

void WriteLongText(benchmark::State& state) { Ticks(state, "Schreibe '" + std::string(200, 'x') + "'"); }
void PlainCommand(benchmark::State& state) { Ticks(state, "Zahl + 1"); }

BENCHMARK(WriteLongText);
BENCHMARK(PlainCommand);

// One text of N characters split into the open dialog's result list, measured in its font.
// Goal: linear, the time per character the same at every length.
void WrapLongText(benchmark::State& state) {
    Platform();
    BenchEditor editor;
    editor.listing.lines = {"PROGRAMM", "\t Schreibe 'x'", "ENDE."};
    HWND dlg = CreateDialogParam(GetInstance(), RunTemplate(editor.listing), nullptr, RUN_PROC, RunDialogParam(&editor));
    ShowWindow(dlg, SW_SHOW);
    ProcessPendingMessages();
    std::string text;
    for (int i = 0; i < state.range(0); ++i) text += static_cast<char>('a' + i % 26);
    for (auto _ : state) {
        AddResultLines(text);
        state.PauseTiming();
        SendDlgItemMessage(dlg, 102, LB_RESETCONTENT, 0, 0);
        state.ResumeTiming();
    }
    state.counters["s_per_char"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
    state.SetLabel("goal: linear (s_per_char alike at every length)");
    DestroyWindow(dlg);
}
BENCHMARK(WrapLongText)->Arg(255)->Arg(2550)->Arg(25500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
