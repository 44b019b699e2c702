// The editor in the running program on a real X server, used as a pupil would: the menu
// opened with Alt+F and its letter, keys typed with xdotool, and the desktop clipboard read
// and filled with xclip. The test starts its own Xvfb and openbox on a display of its own.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "app/startup.h"
#include "device/device_link.h"
#include "editor/editor_window.h"
#include "files/program_info.h"
#include "instruments/analog_meter.h"
#include "instruments/analog_meter_probe.h"
#include "instruments/check_bits.h"
#include "lang/run_state.h"
#include "platform/platform.h"
#include "tests/app/dialog_runner.h"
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
// Long enough for a machine busy with other work; each wait ends at its event.
constexpr int kDeadlineMs = 20000;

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
    PumpUntil([&] { return finished.load(); }, kDeadlineMs);
    worker.join();
    return out;
}

void Keys(const std::string& keys) { RunPumping("timeout 10 xdotool key --delay 30 " + keys); }

// The desktop clipboard's text as another program reads it, once it is `expected` (a copy
// has been made) or the deadline has passed.
std::string ClipboardOnceItIs(const std::string& expected) {
    std::string text;
    PumpUntil([&] { return (text = RunPumping("timeout 10 xclip -o -selection clipboard")) == expected; }, kDeadlineMs);
    return text;
}

// Visible windows of this program on the screen (a menu's popup is one of them).
int ProgramWindows() { return g_x.CountWindows("editor_x11_test"); }

// Types `keys` that open a menu and waits until its popup is on the screen.
bool OpensAPopup(const std::string& keys) {
    const int before = ProgramWindows();
    Keys(keys);
    return PumpUntil([&] { return ProgramWindows() > before; }, kDeadlineMs);
}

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

// The pixels of a part of the screen as the X server holds them, fetched over a connection
// of its own, so that another thread can look while the program is busy.
std::vector<std::uint8_t> GrabScreen(const std::string& display, const RECT& r) {
    std::vector<std::uint8_t> pixels;
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(c) == 0) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<std::int16_t>(r.left),
                          static_cast<std::int16_t>(r.top), static_cast<std::uint16_t>(r.right - r.left),
                          static_cast<std::uint16_t>(r.bottom - r.top), ~0u),
            nullptr);
        if (image != nullptr) {
            const std::uint8_t* data = xcb_get_image_data(image);
            pixels.assign(data, data + xcb_get_image_data_length(image));
            std::free(image);
        }
    }
    xcb_disconnect(c);
    return pixels;
}

// A grab as a PPM picture (32-bit pixels, blue first) for a person to look at.
void SavePpm(const std::vector<std::uint8_t>& pixels, const RECT& r, const std::string& path) {
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    if (static_cast<int>(pixels.size()) < w * h * 4) return;
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << w << " " << h << "\n255\n";
    for (int i = 0; i < w * h; ++i) {
        const std::uint8_t* px = &pixels[static_cast<std::size_t>(i) * 4];
        out.put(static_cast<char>(px[2])).put(static_cast<char>(px[1])).put(static_cast<char>(px[0]));
    }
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
        ready_ = StartUp(SW_SHOWMAXIMIZED, InstanceCheck::Skip) == 1 && EnsureEditor() != nullptr;
        g_link.simulation = 1;
        g_link.kind = kKindSimulation;
        PumpUntil([] { return IsWindowVisible(g_mainWindow) != 0; }, kDeadlineMs);
        RunPumping("timeout 10 xdotool search --name '^Vexo$' windowactivate --sync");
        // The window manager has given it the keyboard, and the program has taken that in.
        PumpUntil([] { return !g_x.WaitForActiveWindow("^Vexo$", 0).empty() && GetActiveWindow() == g_mainWindow; },
                  kDeadlineMs);
    }
    static void TearDownTestSuite() {
        if (ready_) AbandonSession();
        g_x.Stop();
    }
    void SetUp() override {
        if (!ready_) GTEST_SKIP() << "no Xvfb, openbox, xdotool or xclip here";
        if (!IsWindowVisible(g_editorDialog)) {
            SendMessage(g_mainWindow, WM_COMMAND, CommandWParam(301, 0), 0);
            PumpUntil([] { return IsWindowVisible(g_editorDialog) != 0; }, kDeadlineMs);
        }
    }
    // Sets the listing and selects line `line`.
    static void Program(const Lines& lines, int line) {
        EditListing& l = EditorListing();
        l.Clear();
        for (const std::string& text : lines) l.AppendLine(text);
        l.SelectLine(line);
    }

    static bool ready_;
};
bool EditorX11::ready_ = false;

TEST_F(EditorX11, APupilWorksTheEditorFromTheKeyboard) {
    HWND editor = g_editorDialog;
    HWND listing = GetDlgItem(editor, kEditorListingId);

    // From the banner view (the editor closed through its menu, "&Schlie\xdfen"):
    // "&Funktionen", then "&Programm ...".
    SendMessage(g_mainWindow, WM_COMMAND, CommandWParam(2, 0), 0);
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(editor) == 0; }, kDeadlineMs));
    ASSERT_TRUE(OpensAPopup("alt+f"));
    Keys("p");
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(editor) != 0; }, kDeadlineMs)) << "the editor did not open";
    EXPECT_EQ(ListingLines(), (Lines{"PROGRAMM", "ENDE."}));
    EXPECT_EQ(GetWindowTextString(g_mainWindow), "Vexo - OHNENAME.VXT");
    EXPECT_EQ(GetFocus(), listing);

    // Tab to the command list, down to "Uhr Start", Enter: it goes in before "ENDE.".
    Keys("Tab Down Down Down Down Down Down Return");
    PumpUntil([] { return EditorListing().LineCount() == 3; }, kDeadlineMs);
    EXPECT_EQ(ListingLines(), (Lines{"PROGRAMM", " Uhr Start", "ENDE."}));

    // The display follows the simulated inputs.
    g_link.fixedAnalogA = 77;
    g_link.fixedAnalogB = 201;
    g_link.simulatedInputs = 0x24;
    PumpUntil([&] { return GetCheckBits(editor, 300) == 0x24 && Display(GetDlgItem(editor, 1110)) == "77"; }, kDeadlineMs);
    EXPECT_EQ(GetCheckBits(editor, 300), 0x24);
    EXPECT_EQ(Display(GetDlgItem(editor, 1110)), "77");
    EXPECT_EQ(Display(GetDlgItem(editor, 1111)), "201");

    // Back in the listing, the key 3 switches output 3.
    Keys("shift+Tab 3");
    PumpUntil([] { return (g_link.outputState & 0x08) != 0; }, kDeadlineMs);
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
        PumpUntil([&] { return IsWindowVisible(editor) != 0; }, kDeadlineMs);
    }
    EditListing& l = EditorListing();
    l.Clear();
    const Lines program = {"PROGRAMM",         " Uhr Start",          " Wiederhole ", "\t Ausg\xe4nge = IOOOOOOI",
                           "\t Warte 0.5",     " Bis Tastendruck",    " Uhr Stop",    "ENDE."};
    for (const std::string& line : program) l.AppendLine(line);
    // Lines 1 to 6: a whole block of six lines, chosen with Shift and the arrow keys.
    SetFocus(listing);
    l.SelectLine(1);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == listing; }, kDeadlineMs));
    Keys("shift+Down shift+Down shift+Down shift+Down shift+Down");
    PumpUntil([&] { return l.SelectedLines().size() == 6; }, kDeadlineMs);
    ASSERT_EQ(l.SelectedLines(), (std::vector<int>{1, 2, 3, 4, 5, 6}));

    Keys("ctrl+Insert");
    const std::string block =
        " Uhr Start\r\n Wiederhole \r\n\t Ausg\xc3\xa4nge = IOOOOOOI\r\n\t Warte 0.5\r\n Bis Tastendruck\r\n"
        " Uhr Stop\r\n";
    EXPECT_EQ(ClipboardOnceItIs(block), block);

    // Text from another program: UTF-8 with bare line feeds and a sign Windows-1252 lacks.
    RunPumping("printf '\\tZahl + 1\\n\\t\\tSchreibe \"x \\342\\211\\240 y\"\\n\\303\\204nderung' | "
               "xclip -selection clipboard >/dev/null 2>&1");
    l.SelectLine(7);  // before "ENDE."
    Keys("shift+Insert");
    PumpUntil([&] { return l.LineCount() == 11; }, kDeadlineMs);
    EXPECT_EQ(ListingLines(),
              (Lines{"PROGRAMM", " Uhr Start", " Wiederhole ", "\t Ausg\xe4nge = IOOOOOOI", "\t Warte 0.5",
                     " Bis Tastendruck", " Uhr Stop", "Zahl + 1", "\tSchreibe \"x ? y\"", "\xc4nderung", "ENDE."}));
    EXPECT_EQ(l.SelectedLines(), (std::vector<int>{10}));
}

// The usual keys copy, cut and paste as the old ones do, through the desktop clipboard.
TEST_F(EditorX11, CtrlCXAndVWorkAsTheOldKeys) {
    HWND listing = GetDlgItem(g_editorDialog, kEditorListingId);
    Program({"PROGRAMM", " Uhr Start", " Zahl + 1", "ENDE."}, 2);
    SetFocus(listing);
    PumpUntil([&] { return GetFocus() == listing; }, kDeadlineMs);
    Keys("ctrl+c");
    EXPECT_EQ(ClipboardOnceItIs(" Zahl + 1\r\n"), " Zahl + 1\r\n");
    Keys("ctrl+x");
    PumpUntil([] { return EditorListing().LineCount() == 3; }, kDeadlineMs);
    EXPECT_EQ(ListingLines(), (Lines{"PROGRAMM", " Uhr Start", "ENDE."}));
    EditorListing().SelectLine(1);
    Keys("ctrl+v");
    PumpUntil([] { return EditorListing().LineCount() == 4; }, kDeadlineMs);
    EXPECT_EQ(ListingLines(), (Lines{"PROGRAMM", " Zahl + 1", " Uhr Start", "ENDE."}));
}

// After a menu opened with Alt and a letter is cancelled (Escape twice), the list that had the
// focus has it again and takes the keys.
TEST_F(EditorX11, AMenuCancelledGivesTheFocusBackToItsList) {
    HWND listing = GetDlgItem(g_editorDialog, kEditorListingId);
    HWND commands = GetDlgItem(g_editorDialog, kEditorCommandListId);
    Program({"PROGRAMM", " Uhr Start", " Zahl + 1", "ENDE."}, 1);
    for (HWND list : {listing, commands}) {
        SCOPED_TRACE(list == listing ? "listing" : "command list");
        SetFocus(list);
        ASSERT_TRUE(PumpUntil([&] { return GetFocus() == list; }, kDeadlineMs));
        ASSERT_TRUE(OpensAPopup("alt+b"));
        const int open = ProgramWindows();
        Keys("Escape");  // the popup closes, the menu bar is still active
        ASSERT_TRUE(PumpUntil([&] { return ProgramWindows() < open; }, kDeadlineMs));
        Keys("Escape");
        EXPECT_TRUE(PumpUntil([&] { return GetFocus() == list; }, kDeadlineMs)) << "the focus is elsewhere";
        // The window losing and regaining the activation on the way (as some desktops make
        // it while a menu is open) changes nothing either.
        SendMessage(g_mainWindow, WM_ACTIVATE, 0, 0);
        SendMessage(g_mainWindow, WM_ACTIVATE, 1, 0);
        EXPECT_TRUE(PumpUntil([&] { return GetFocus() == list; }, kDeadlineMs)) << "the focus went elsewhere";
        // The list takes the keys again: End goes to its last line.
        SendMessage(list, LB_SETCARETINDEX, 1, 0);
        Keys("End");
        EXPECT_TRUE(PumpUntil([&] { return SendMessage(list, LB_GETCARETINDEX, 0, 0) == SendMessage(list, LB_GETCOUNT, 0, 0) - 1; }, kDeadlineMs));
    }
    EXPECT_TRUE(IsWindowVisible(g_editorDialog));
}

// The run dialog's line field shows the countdown of a wait, though the wait dispatches no
// messages: the screen is read by another thread while the program waits.
TEST_F(EditorX11, TheLineFieldShowsTheWaitAsItRuns) {
    Program({"PROGRAMM", " Warte 2 Sekunden", "ENDE."}, 0);
    DialogRunner runner;
    runner.Create();
    std::set<std::vector<std::uint8_t>> seen;
    std::vector<std::uint8_t> during;
    RECT field{};
    bool ended = false;
    runner.Post([&](HWND dlg, const std::string&) {
        GetWindowRect(GetDlgItem(dlg, kRunLineItem), &field);
        std::atomic<bool> stop{false};
        std::thread watcher([&] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
            while (!stop && std::chrono::steady_clock::now() < end) {
                std::vector<std::uint8_t> grab = GrabScreen(g_x.Name(), field);
                if (seen.insert(grab).second && seen.size() == 4) during = grab;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        ended = PumpUntil([&] { return IsWindowVisible(GetDlgItem(dlg, IDOK)) != 0; }, kDeadlineMs);
        stop = true;
        watcher.join();
        SendMessage(dlg, WM_COMMAND, CommandWParam(IDOK, BN_CLICKED), 0);
    });
    SendMessage(g_editorDialog, WM_COMMAND, CommandWParam(kEditorRunButton, 0), 0);
    runner.Destroy();
    EXPECT_TRUE(ended);
    // Line 0, the Warte line's countdown in quarter seconds, the last line: far more than the
    // three pictures of the lines alone.
    EXPECT_GE(seen.size(), 7u);
    SavePpm(during, field, TestOutputPath("run_line_during_wait.ppm"));
}

// The run dialog's results go to the desktop clipboard with Ctrl+C: the selected lines, or
// all of them when none is selected.
TEST_F(EditorX11, TheResultsOfARunCanBeCopied) {
    Program({"PROGRAMM", " Schreibe 'eins'", " Schreibe 'zwei'", " Schreibe 'drei'", "ENDE."}, 0);
    g_programInfo.delayMs = 50;
    DialogRunner runner;
    runner.Create();
    std::string selected;
    std::string all;
    runner.Post([&](HWND dlg, const std::string&) {
        HWND list = GetDlgItem(dlg, kRunResultList);
        ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(GetDlgItem(dlg, IDOK)) != 0; }, kDeadlineMs));
        // After the run the last line is selected; a click with Ctrl takes it away.
        SendMessage(list, LB_SETTOPINDEX, 0, 0);
        RECT item;
        SendMessage(list, LB_GETITEMRECT, 2, PtrLParam(&item));
        POINT pt{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        ClientToScreen(list, &pt);
        RunPumping("timeout 10 xdotool mousemove " + std::to_string(pt.x) + " " + std::to_string(pt.y) + " click 1");
        PumpUntil([&] { return GetFocus() == list; }, kDeadlineMs);
        SendMessage(list, LB_SETSEL, TRUE, 0);
        SendMessage(list, LB_SETSEL, TRUE, 1);
        SendMessage(list, LB_SETSEL, FALSE, 2);
        Keys("ctrl+c");
        selected = ClipboardOnceItIs("eins\r\nzwei\r\n");
        SendMessage(list, LB_SETSEL, FALSE, -1);
        Keys("ctrl+c");
        all = ClipboardOnceItIs("eins\r\nzwei\r\ndrei\r\n");
        SendMessage(dlg, WM_COMMAND, CommandWParam(IDOK, BN_CLICKED), 0);
    });
    SendMessage(g_editorDialog, WM_COMMAND, CommandWParam(kEditorRunButton, 0), 0);
    runner.Destroy();
    g_programInfo.delayMs = 500;
    EXPECT_EQ(selected, "eins\r\nzwei\r\n");
    EXPECT_EQ(all, "eins\r\nzwei\r\ndrei\r\n");
}

}  // namespace
