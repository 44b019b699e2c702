// The editor in the running program on a real X server, used as a pupil would: the menu
// opened with Alt+F and its letter, keys typed with xdotool, and the desktop clipboard read
// and filled with xclip. The test starts its own Xvfb and openbox on a display of its own.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "app/startup.h"
#include "device/device_link.h"
#include "editor/editor_window.h"
#include "instruments/analog_meter.h"
#include "instruments/check_bits.h"
#include "platform/platform.h"
#include "tests/support/window_test_support.h"
#include "tests/support/x_server.h"

namespace {

using Lines = std::vector<std::string>;

PrivateXServer g_x;

// Fetches and dispatches messages as the program's loop does (the editor's keyboard
// handling first) until `done` holds or `ms` milliseconds have passed.
template <class F>
bool PumpUntil(F done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (g_editorDialog != nullptr && IsDialogMessage(g_editorDialog, &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
void PumpFor(int ms) {
    PumpUntil([] { return false; }, ms);
}

// Runs a shell command while the program keeps answering the X server (the clipboard's
// owner must answer xclip's request). Returns the command's standard output; a command
// that leaves a process behind must send that one's output elsewhere.
std::string RunPumping(const std::string& cmd) {
    std::string out;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        if (FILE* p = popen(cmd.c_str(), "r")) {
            char buf[512];
            size_t n = 0;
            while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
            pclose(p);
        }
        finished = true;
    });
    PumpUntil([&] { return finished.load(); }, 10000);
    worker.join();
    return out;
}

void Keys(const std::string& keys) { RunPumping("timeout 10 xdotool key --delay 30 " + keys); }

std::vector<std::string> ListingLines() {
    std::vector<std::string> out;
    for (int i = 0; i < EditorListing().LineCount(); ++i) out.push_back(EditorListing().Line(i));
    return out;
}

std::string Display(HWND gauge) {
    MeterProbe p;
    if (!ProbeAnalogMeter(gauge, &p) || p.display == nullptr) return "?";
    return GetWindowTextString(p.display);
}

class EditorX11 : public testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const char* tool : {"Xvfb", "xdotool", "xclip", "openbox", "xprop"})
            if (!PrivateXServer::OnPath(tool)) return;
        if (!g_x.Start(true)) return;
        setenv("DISPLAY", g_x.Name().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        static int argc = 1;
        static char name[] = "editor_x11_test";
        static char* argv[] = {name, nullptr};
        InitPlatform(argc, argv);
        ready_ = StartUp(SW_SHOWMAXIMIZED, InstanceCheck::Skip) == 1 && g_editorDialog != nullptr;
        g_link.simulation = 1;
        g_link.kind = kKindSimulation;
        PumpUntil([] { return IsWindowVisible(g_mainWindow) != 0; }, 3000);
        RunPumping("timeout 10 xdotool search --name '^Vexo$' windowactivate --sync");
        PumpFor(300);
    }
    static void TearDownTestSuite() {
        if (ready_) AbandonSession();
        g_x.Stop();
    }
    void SetUp() override {
        if (!ready_) GTEST_SKIP() << "no Xvfb, openbox, xdotool or xclip here";
    }
    static bool ready_;
};
bool EditorX11::ready_ = false;

TEST_F(EditorX11, APupilWorksTheEditorFromTheKeyboard) {
    HWND editor = g_editorDialog;
    HWND listing = GetDlgItem(editor, kEditorListingId);

    // "&Funktionen", then "&Programm ...".
    Keys("alt+f");
    PumpFor(200);
    Keys("p");
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(editor) != 0; }, 3000)) << "the editor did not open";
    EXPECT_EQ(ListingLines(), (Lines{"PROGRAMM", "ENDE."}));
    EXPECT_EQ(GetWindowTextString(g_mainWindow), "Vexo - OHNENAME.VXT");
    EXPECT_EQ(GetFocus(), listing);

    // Tab to the command list, down to "Uhr Start", Enter: it goes in before "ENDE.".
    Keys("Tab Down Down Down Down Down Down Return");
    PumpUntil([] { return EditorListing().LineCount() == 3; }, 2000);
    EXPECT_EQ(ListingLines(), (Lines{"PROGRAMM", " Uhr Start", "ENDE."}));

    // The display follows the simulated inputs.
    g_link.fixedAnalogA = 77;
    g_link.fixedAnalogB = 201;
    g_link.simulatedInputs = 0x24;
    PumpUntil([&] { return GetCheckBits(editor, 300) == 0x24 && Display(GetDlgItem(editor, 1110)) == "77"; }, 2000);
    EXPECT_EQ(GetCheckBits(editor, 300), 0x24);
    EXPECT_EQ(Display(GetDlgItem(editor, 1110)), "77");
    EXPECT_EQ(Display(GetDlgItem(editor, 1111)), "201");

    // Back in the listing, the key 3 switches output 3.
    Keys("shift+Tab 3");
    PumpUntil([] { return (g_link.outputState & 0x08) != 0; }, 2000);
    EXPECT_EQ(g_link.outputState, 0x08);
    EXPECT_EQ(GetCheckBits(editor, 100), 0x08);
    // The picture of the main window with the editor, for a person to look at.
    EXPECT_TRUE(SaveWindowImage(g_mainWindow, TestOutputPath("editor_x11.png").c_str()));
}

TEST_F(EditorX11, BlocksTravelThroughTheDesktopClipboard) {
    HWND editor = g_editorDialog;
    HWND listing = GetDlgItem(editor, kEditorListingId);
    if (!IsWindowVisible(editor)) {
        SendMessage(g_mainWindow, WM_COMMAND, CommandWParam(301, 0), 0);
        PumpFor(200);
    }
    EditListing& l = EditorListing();
    l.Clear();
    const Lines program = {"PROGRAMM",         " Uhr Start",          " Wiederhole ", "\t Ausg\xe4nge = IOOOOOOI",
                           "\t Warte 0.5",     " Bis Tastendruck",    " Uhr Stop",    "ENDE."};
    for (const std::string& line : program) l.AppendLine(line);
    // Lines 1 to 6: a whole block of six lines, chosen with Shift and the arrow keys.
    SetFocus(listing);
    l.SelectLine(1);
    PumpFor(100);
    Keys("shift+Down shift+Down shift+Down shift+Down shift+Down");
    PumpUntil([&] { return l.SelectedLines().size() == 6; }, 2000);
    ASSERT_EQ(l.SelectedLines(), (std::vector<int>{1, 2, 3, 4, 5, 6}));

    Keys("ctrl+Insert");
    PumpFor(200);
    const std::string copied = RunPumping("timeout 10 xclip -o -selection clipboard");
    EXPECT_EQ(copied,
              " Uhr Start\r\n Wiederhole \r\n\t Ausg\xc3\xa4nge = IOOOOOOI\r\n\t Warte 0.5\r\n Bis Tastendruck\r\n"
              " Uhr Stop\r\n");

    // Text from another program: UTF-8 with bare line feeds and a sign Windows-1252 lacks.
    RunPumping("printf '\\tZahl + 1\\n\\t\\tSchreibe \"x \\342\\211\\240 y\"\\n\\303\\204nderung' | "
               "xclip -selection clipboard >/dev/null 2>&1");
    l.SelectLine(7);  // before "ENDE."
    PumpFor(100);
    Keys("shift+Insert");
    PumpUntil([&] { return l.LineCount() == 11; }, 3000);
    EXPECT_EQ(ListingLines(),
              (Lines{"PROGRAMM", " Uhr Start", " Wiederhole ", "\t Ausg\xe4nge = IOOOOOOI", "\t Warte 0.5",
                     " Bis Tastendruck", " Uhr Stop", "Zahl + 1", "\tSchreibe \"x ? y\"", "\xc4nderung", "ENDE."}));
    EXPECT_EQ(l.SelectedLines(), (std::vector<int>{10}));
}

}  // namespace
