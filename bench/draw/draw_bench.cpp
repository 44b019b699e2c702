// Costs of the drawing calls the instruments make per sample: a short line through a
// window context taken and released each time (as the recorders draw), lines and text on a
// memory bitmap, and text measuring. Runs on whatever Qt platform is set (offscreen works).

#include <benchmark/benchmark.h>

#include "platform/gdi.h"
#include "platform/test_support.h"
#include "platform/window.h"
#include "tests/support/window_test_support.h"

namespace {
void EnsurePlatform() {
    InitTestPlatform("draw_bench");
}

LRESULT PLAIN_PROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Owns a memory context with a 640 x 480 bitmap selected into it, so a benchmark gets its drawing
// target from one local variable and gives it back when the scope ends.
struct Memory {
    HDC dc;
    HBITMAP bmp;
    HGDIOBJ old;
    Memory() {
        EnsurePlatform();
        dc = CreateCompatibleDC(nullptr);
        bmp = CreateCompatibleBitmap(dc, 640, 480);
        // The previously selected object is kept because the destructor has to select it back: a
        // bitmap should not be deleted while a context still holds it, hence the order select,
        // delete bitmap, delete context.
        old = SelectObject(dc, bmp);
    }
    ~Memory() {
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
};

// One recorder sample: take the window's context, draw a 4-pixel segment, release it.
void BM_WindowSampleSegment(benchmark::State& state) {
    EnsurePlatform();
    WNDCLASS wc;
    wc.lpfnWndProc = PLAIN_PROC;
    wc.hbrBackground = WHITE_BRUSH;
    wc.lpszClassName = "DrawBenchWindow";
    RegisterClass(&wc);
    HWND hwnd = CreateWindow("DrawBenchWindow", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                             nullptr, GetInstance(), nullptr);
    // Works off the messages left by creating and showing the window before the timed loop starts,
    // so that they do not count towards the first sample.
    ProcessPendingMessages();
    int x = 0;
    for (auto _ : state) {
        HDC dc = GetDC(hwnd);
        MoveTo(dc, x, 200);
        LineTo(dc, x + 4, 203);
        ReleaseDC(hwnd, dc);
        // Steps through x = 0, 4, ... 596 and then back to 0, since (596 + 4) % 600 = 0; the
        // segment therefore ends at x = 600 at the furthest.
        x = (x + 4) % 600;
    }
    DestroyWindow(hwnd);
}
BENCHMARK(BM_WindowSampleSegment);

void BM_MemoryLine(benchmark::State& state) {
    Memory m;
    const int length = static_cast<int>(state.range(0));
    for (auto _ : state) {
        MoveTo(m.dc, 10, 10);
        // The line falls one pixel for every three across: length 600 ends at (610, 210), still
        // inside the bitmap.
        LineTo(m.dc, 10 + length, 10 + length / 3);
    }
    // Counts horizontal pixels as items, which makes the rates of the three lengths comparable per
    // pixel.
    state.SetItemsProcessed(state.iterations() * length);
}
BENCHMARK(BM_MemoryLine)->Arg(4)->Arg(100)->Arg(600);

void BM_XorRubberLine(benchmark::State& state) {
    Memory m;
    // With XOR, drawing the same line a second time restores the pixels beneath it, so successive
    // iterations alternately draw and erase.
    SetROP2(m.dc, R2_XORPEN);
    for (auto _ : state) {
        MoveTo(m.dc, 0, 240);
        LineTo(m.dc, 639, 240);
    }
}
BENCHMARK(BM_XorRubberLine);

void BM_TextOutLine(benchmark::State& state) {
    Memory m;
    HFONT font = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Helv");
    SelectObject(m.dc, font);
    const char line[] = "   12  Wenn Eingang 3 = 1 Dann Ausg\xE4nge = 00001111";
    // The length leaves out the terminating null that sizeof counts.
    for (auto _ : state) TextOut(m.dc, 4, 4, line, static_cast<int>(sizeof line - 1));
    // The font is deselected before it is deleted; m, which outlives this line, would otherwise
    // still hold it.
    SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}
BENCHMARK(BM_TextOutLine);

void BM_TextExtent(benchmark::State& state) {
    Memory m;
    const char line[] = "Zahl = Zahl + 1; Schreibe \"Wert: \" Zahl";
    for (auto _ : state) benchmark::DoNotOptimize(GetTextExtent(m.dc, line, static_cast<int>(sizeof line - 1)));
}
BENCHMARK(BM_TextExtent);

void BM_FillAndBlit(benchmark::State& state) {
    Memory from, to;
    const RECT all{0, 0, 640, 480};
    for (auto _ : state) {
        // The grey brush is a stock object, so fetching it in each iteration creates nothing that
        // needs deleting.
        FillRect(from.dc, &all, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
        BitBlt(to.dc, 0, 0, 640, 480, from.dc, 0, 0, SRCCOPY);
    }
}
BENCHMARK(BM_FillAndBlit);
}  // namespace

BENCHMARK_MAIN();
