// The editor on long programs: an arrow key, inserting one line, pasting and cutting a block
// of 5,000 lines, and the memory the undo history holds after 100 edits, each on generated
// programs of 1,000, 10,000 and 50,000 lines so that the growth shows. Every change goes the
// way a user's does (a key or a command into the editor, one undo step each); the undo that
// puts the program back between two rounds is not timed. Each figure is printed beside its
// goal (for 50,000 lines): arrow key < 1 ms, one line < 1 ms, paste and cut < 20 ms,
// undo history < 10 MB after 100 edits.
//
//   QT_QPA_PLATFORM=offscreen build/bench/editor/editor_rows_bench

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "device/device_link.h"
#include "editor/block_rules.h"
#include "editor/editor_state.h"
#include "editor/editor_window.h"
#include "files/program_info.h"
#include "platform/platform.h"
#include "platform/test_support.h"
#include "platform/window.h"

namespace {

constexpr int kBlock = 5000;
constexpr int kCmdPaste = 5207;
constexpr int kCmdCut = 5205;
constexpr int kCmdUndo = 5210;
constexpr int kPlainType = 6;  // a command type that needs no dialog

HWND g_main = nullptr;
HWND g_editorWindow = nullptr;

// A program of `n` lines: statements, loops and decisions in turn, nested one deep.
std::vector<std::string> Program(int n) {
    std::vector<std::string> lines{"PROGRAMM"};
    while (static_cast<int>(lines.size()) < n - 1) {
        const int k = static_cast<int>(lines.size());
        if (k % 50 == 1 && static_cast<int>(lines.size()) + 4 < n - 1) {
            lines.push_back(" Wiederhole ");
            lines.push_back("\t Ausgang 1 = I");
            lines.push_back("\t Warte 1 Sekunden");
            lines.push_back(" Bis Zeit > 10");
        } else {
            lines.push_back(" Zahl + " + std::to_string(k % 97));
        }
    }
    lines.push_back("ENDE.");
    return lines;
}

void Send(int id) { SendMessage(g_editorWindow, WM_COMMAND, CommandWParam(id, 0), 0); }

// A fresh editor (and undo history) holding a program of `n` lines, unmodified, its middle
// line current.
HWND EditorWith(int n) {
    if (g_main == nullptr) {
        RegisterMainClasses(GetInstance());
        g_main = CreateMainWindow(GetInstance(), SW_SHOW);
    }
    if (g_editorWindow != nullptr) DestroyWindow(g_editorWindow);
    ResetLink();
    SelectSimulation();
    g_editorWindow = CreateEditorWindow(GetInstance(), g_main);
    ShowWindow(g_editorWindow, SW_SHOW);
    EditListing& listing = EditorListing();
    listing.Clear();
    listing.InsertLines(0, Program(n));
    listing.SelectLine(n / 2);
    SetModified(0);
    ProcessPendingMessages();
    return g_editorWindow;
}

// One edit first, so that the undo between two rounds leaves the program changed, as in a
// session of edits: the status field keeps "Geändert" (the first edit after a save paints
// it at once, with whatever else waits to be painted).
void EditOnce() {
    EditListing& listing = EditorListing();
    int line = listing.LineCount() / 2;
    while (listing.Line(line).rfind(" Zahl", 0) != 0) ++line;
    listing.SelectLine(line);
    SendMessage(g_editorWindow, WM_VKEYTOITEM, MAKEWPARAM(VK_DELETE, 0),
                PtrLParam(GetDlgItem(g_editorWindow, kEditorListingId)));
    listing.SelectLine(listing.LineCount() / 2);
    ProcessPendingMessages();
}

void Goal(benchmark::State& state, const char* goal) { state.SetLabel(goal); }

void BM_ArrowKey(benchmark::State& state) {
    EditorWith(static_cast<int>(state.range(0)));
    HWND list = GetDlgItem(g_editorWindow, kEditorListingId);
    SetFocus(list);
    bool down = true;
    for (auto _ : state) {
        TypeKey(list, down ? VK_DOWN : VK_UP);
        down = !down;
    }
    Goal(state, "goal < 1 ms at 50000");
}
BENCHMARK(BM_ArrowKey)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// Return on the command list inserts a command that needs no dialog before the current line.
void BM_InsertOneLine(benchmark::State& state) {
    EditorWith(static_cast<int>(state.range(0)));
    HWND commands = GetDlgItem(g_editorWindow, kEditorCommandListId);
    SendMessage(commands, LB_SETCURSEL, kPlainType, 0);
    EditOnce();
    for (auto _ : state) {
        SendMessage(g_editorWindow, WM_VKEYTOITEM, MAKEWPARAM(VK_RETURN, 0), PtrLParam(commands));
        state.PauseTiming();
        Send(kCmdUndo);
        state.ResumeTiming();
    }
    Goal(state, "goal < 1 ms at 50000");
}
BENCHMARK(BM_InsertOneLine)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_Paste5000(benchmark::State& state) {
    EditorWith(static_cast<int>(state.range(0)));
    std::string text;
    for (int i = 0; i < kBlock; ++i) text += " Zahl - " + std::to_string(i % 10) + "\r\n";
    EditorBlockHost().PutClipboardText(text);
    EditOnce();
    for (auto _ : state) {
        Send(kCmdPaste);
        state.PauseTiming();
        Send(kCmdUndo);
        state.ResumeTiming();
    }
    Goal(state, "goal < 20 ms at 50000");
}
BENCHMARK(BM_Paste5000)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// A block of 5,000 lines (half the program when it is shorter) from the middle.
void BM_Cut5000(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    EditorWith(n);
    EditOnce();
    const int count = std::min(kBlock, n / 2);
    EditListing& listing = EditorListing();
    // From a plain statement to the line before one, at depth 1: a whole block.
    int first = n / 4;
    while (CountTabs(listing.Line(first)) != 0 || listing.Line(first).rfind(" Zahl", 0) != 0) ++first;
    int last = first + count - 1;
    while (CountTabs(listing.Line(last)) != 0 || listing.Line(last).rfind(" Zahl", 0) != 0) --last;
    for (auto _ : state) {
        state.PauseTiming();
        listing.SelectLine(first);
        for (int i = first; i <= last; ++i) listing.AddToSelection(i);
        state.ResumeTiming();
        Send(kCmdCut);
        state.PauseTiming();
        if (listing.LineCount() != n - 1 - (last - first + 1)) state.SkipWithError("the block was not cut");
        Send(kCmdUndo);
        state.ResumeTiming();
    }
    state.counters["lines"] = last - first + 1;
    Goal(state, "goal < 20 ms at 50000");
}
BENCHMARK(BM_Cut5000)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// 100 edits of one line each through the editor, spread over the program; the heap the
// program holds more afterwards is the undo history's.
void BM_UndoMemory(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double mb = 0;
    for (auto _ : state) {
        EditorWith(n);
        HWND commands = GetDlgItem(g_editorWindow, kEditorCommandListId);
        SendMessage(commands, LB_SETCURSEL, kPlainType, 0);
        // Room in the list box for the new lines first, so that only the history's own
        // memory (and the 100 lines) is counted.
        EditorListing().InsertLines(1, std::vector<std::string>(200, " Zahl + 1"));
        EditorListing().DeleteLines(1, 200);
        malloc_trim(0);
        const std::size_t before = mallinfo2().uordblks;
        for (int i = 0; i < 100; ++i) {
            EditorListing().SelectLine(1 + (i * 7919) % (n - 2));
            SendMessage(g_editorWindow, WM_VKEYTOITEM, MAKEWPARAM(VK_RETURN, 0), PtrLParam(commands));
        }
        if (EditorCanUndo() == 0) state.SkipWithError("no undo step");
        const std::size_t after = mallinfo2().uordblks;
        mb = (static_cast<double>(after) - static_cast<double>(before)) / (1024.0 * 1024.0);
    }
    state.counters["MB"] = mb;
    Goal(state, "goal < 10 MB at 50000 (the 100 new lines included)");
}
BENCHMARK(BM_UndoMemory)->Arg(1000)->Arg(10000)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    InitPlatform(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
