// Costs of the gauge's value update and of one I/O panel tick, on the offscreen platform
// with the panel's own 77 x 72 dialog-unit gauges.
//
//   QT_QPA_PLATFORM=offscreen build/bench/instruments/instruments_bench

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "device/device_link.h"
#include "instruments/analog_meter.h"
#include "instruments/io_panel.h"
#include "platform/platform.h"
#include "platform/test_support.h"

namespace {

HWND OpenPanel() {
    g_link = DeviceLink{};
    g_link.kind = kKindSimulation;
    g_link.simulation = 1;
    g_link.fixedAnalogA = 100;
    g_link.fixedAnalogB = 100;
    HWND dlg = CreateDialog(GetInstance(), "TESTTREE", nullptr, TEST_PROC);
    ShowWindow(dlg, SW_SHOW);
    ProcessPendingMessages();
    return dlg;
}

void ClosePanel(HWND dlg) {
    SendMessage(dlg, WM_CLOSE, 0, 0);
    DestroyWindow(dlg);
    ProcessPendingMessages();
}

// One AM_SETVALUE with a changed value: erase the old needle, draw the new one, update.
void BM_MeterSetValue(benchmark::State& state) {
    HWND dlg = OpenPanel();
    HWND gauge = GetDlgItem(dlg, 1000);
    int v = 0;
    for (auto _ : state) {
        v = (v + 37) % 256;
        SendMessage(gauge, AM_SETVALUE, MeterValue(v), 0);
    }
    ClosePanel(dlg);
}
BENCHMARK(BM_MeterSetValue);

// One timer tick when nothing changed: reads, no drawing, the outputs written again.
void BM_PanelTickUnchanged(benchmark::State& state) {
    HWND dlg = OpenPanel();
    for (auto _ : state) SendMessage(dlg, WM_TIMER, 0, 0);
    ClosePanel(dlg);
}
BENCHMARK(BM_PanelTickUnchanged);

// One tick where both gauges and the indicators change.
void BM_PanelTickChanged(benchmark::State& state) {
    HWND dlg = OpenPanel();
    int n = 0;
    for (auto _ : state) {
        ++n;
        g_link.fixedAnalogA = 40 + (n & 1) * 150;
        g_link.fixedAnalogB = 200 - (n & 1) * 150;
        g_link.simulatedInputs = static_cast<std::uint16_t>((n & 1) != 0 ? 0xA5 : 0x5A);
        SendMessage(dlg, WM_TIMER, 0, 0);
    }
    ClosePanel(dlg);
}
BENCHMARK(BM_PanelTickChanged);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    InitPlatform(argc, argv);
    RegisterAnalogMeter(GetInstance(), "");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
