// Cost of the list box operations behind the program editor: filling a listing of 2000
// indented lines (as loading a program does), reading every line back (as saving and
// running do), and repainting the visible part. Runs on Qt's offscreen platform.
#include <benchmark/benchmark.h>

#include <QWidget>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gui/internal.h"
#include "platform/platform.h"
#include "platform/test_support.h"
#include "tests/support/window_test_support.h"

namespace {

constexpr int kLines = 2000;

LRESULT HOST_PROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProc(hwnd, msg, wParam, lParam); }

struct Host {
    HWND top = nullptr;
    HWND list = nullptr;
    std::vector<std::string> lines;
};

Host& TheHost() {
    static Host host;
    if (host.top != nullptr) return host;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    InitTestPlatform("controls_bench");
    WNDCLASS wc;
    wc.lpfnWndProc = HOST_PROC;
    wc.lpszClassName = "BenchHost";
    RegisterClass(&wc);
    host.top = CreateWindow("BenchHost", "Bench", WS_OVERLAPPEDWINDOW, 0, 0, 600, 500, nullptr, nullptr, GetInstance(), nullptr);
    host.list = CreateWindow("listbox", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_USETABSTOPS |
                                 LBS_EXTENDEDSEL | LBS_MULTIPLESEL | LBS_WANTKEYBOARDINPUT,
                             10, 10, 560, 440, host.top, reinterpret_cast<HMENU>(1101), GetInstance(), nullptr);
    ShowWindow(host.top, SW_SHOW);
    int stops[255];
    for (int i = 0; i < 255; ++i) stops[i] = 8 * i;
    SendMessage(host.list, LB_SETTABSTOPS, 255, PtrLParam(stops));
    SendMessage(host.list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)), TRUE);
    for (int i = 0; i < kLines; ++i)
        host.lines.push_back(std::string(static_cast<size_t>(1 + i % 5), '\t') + " Ausgang " + std::to_string(i % 8) + " = I");
    return host;
}

void Fill(const Host& h) {
    SendMessage(h.list, LB_RESETCONTENT, 0, 0);
    SendMessage(h.list, LB_ADDSTRING, 0, PtrLParam("PROGRAMM"));
    for (const std::string& line : h.lines) SendMessage(h.list, LB_ADDSTRING, 0, PtrLParam(line.c_str()));
    SendMessage(h.list, LB_ADDSTRING, 0, PtrLParam("ENDE."));
}

// Appending 2000 lines, then the selection of the last one.
void BM_FillListing(benchmark::State& state) {
    Host& h = TheHost();
    for (auto _ : state) {
        Fill(h);
        SendMessage(h.list, LB_SETSEL, TRUE, kLines + 1);
        ProcessPendingMessages();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_FillListing)->Unit(benchmark::kMillisecond);

// Inserting 2000 lines one by one before "ENDE.", as a long run of editor insertions does.
void BM_InsertBeforeEnd(benchmark::State& state) {
    Host& h = TheHost();
    for (auto _ : state) {
        SendMessage(h.list, LB_RESETCONTENT, 0, 0);
        SendMessage(h.list, LB_ADDSTRING, 0, PtrLParam("PROGRAMM"));
        SendMessage(h.list, LB_ADDSTRING, 0, PtrLParam("ENDE."));
        for (int i = 0; i < kLines; ++i)
            SendMessage(h.list, LB_INSERTSTRING, static_cast<WPARAM>(i + 1), PtrLParam(h.lines[static_cast<size_t>(i)].c_str()));
        ProcessPendingMessages();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_InsertBeforeEnd)->Unit(benchmark::kMillisecond);

// Reading every line back with LB_GETTEXT.
void BM_ReadListing(benchmark::State& state) {
    Host& h = TheHost();
    Fill(h);
    char buf[256];
    for (auto _ : state) {
        const int n = static_cast<int>(SendMessage(h.list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(SendMessage(h.list, LB_GETTEXT, static_cast<WPARAM>(i), PtrLParam(buf)));
    }
    state.SetItemsProcessed(state.iterations() * (kLines + 2));
}
BENCHMARK(BM_ReadListing)->Unit(benchmark::kMicrosecond);

// Repainting the visible rows of a full listing scrolled to the middle.
void BM_PaintListing(benchmark::State& state) {
    Host& h = TheHost();
    Fill(h);
    SendMessage(h.list, LB_SETTOPINDEX, kLines / 2, 0);
    QWidget* w = WidgetOf(h.list);
    for (auto _ : state) benchmark::DoNotOptimize(w->grab());
}
BENCHMARK(BM_PaintListing)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
