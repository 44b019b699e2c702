// Cost of one tick of the editor's live display, on the offscreen platform with the editor
// shown in its main window. Goals: under 0.1 ms when nothing changes, under 0.3 ms when both
// input gauges and the indicators change.
//
//   QT_QPA_PLATFORM=offscreen build/bench/editor/editor_bench

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/main_window.h"
#include "device/device_link.h"
#include "editor/editor_window.h"
#include "platform/platform.h"
#include "platform/test_support.h"

namespace {

HWND g_main = nullptr;
HWND g_editorWindow = nullptr;

// The main window with its hidden editor, the editor shown, the first ticks done.
HWND ShownEditor() {
    if (g_editorWindow == nullptr) {
        RegisterMainClasses(GetInstance());
        g_main = CreateMainWindow(GetInstance(), SW_SHOW);
        g_editorWindow = CreateEditorWindow(GetInstance(), g_main);
        ShowWindow(g_editorWindow, SW_SHOW);
    }
    ResetLink();
    SelectSimulation();
    SetFixedAnalog(100, 100);
    ProcessPendingMessages();
    SendMessage(g_editorWindow, WM_TIMER, 0, 0);
    ProcessPendingMessages();
    return g_editorWindow;
}

// Nothing changed: the reads, the outputs written again, no drawing.
void BM_EditorTickUnchanged(benchmark::State& state) {
    HWND editor = ShownEditor();
    for (auto _ : state) SendMessage(editor, WM_TIMER, 0, 0);
}
BENCHMARK(BM_EditorTickUnchanged)->Unit(benchmark::kMicrosecond);

// Both input gauges and the input indicators change on every tick.
void BM_EditorTickChanged(benchmark::State& state) {
    HWND editor = ShownEditor();
    int n = 0;
    for (auto _ : state) {
        ++n;
        SetFixedAnalog(40 + (n & 1) * 150, 200 - (n & 1) * 150);
        SetSimulatedInputs((n & 1) != 0 ? 0xA5 : 0x5A);
        SendMessage(editor, WM_TIMER, 0, 0);
    }
}
BENCHMARK(BM_EditorTickChanged)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    InitPlatform(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
