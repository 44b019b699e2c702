// The program's scale on a screen of a given size (the offscreen platform's screen set from
// a configuration file): every dialog of the program, the main window with the editor and
// the help window lie inside the screen whole, with room for the window manager's frame.
// Built once per screen: SCALE_SCREEN_W x SCALE_SCREEN_H with the setting SCALE_SETTING,
// which must give the step SCALE_EXPECTED.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/dialog_table.h"
#include "app/main_window.h"
#include "config/help_call.h"
#include "config/settings.h"
#include "device/device_link.h"
#include "editor/editor_window.h"
#include "platform/platform.h"
#include "platform/test_support.h"
#include "tests/support/program_session.h"
#include "tests/support/window_test_support.h"

namespace {

// What the window manager's frame adds around a top-level window.
constexpr int kBorder = 4;
constexpr int kTitle = 28;

class ProgramScaleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char tmpl[] = "/tmp/vexo-scale-XXXXXX";
        dir_ = mkdtemp(tmpl);
        const std::string config = dir_ + "/screen.json";
        std::ofstream(config) << "{\"screens\":[{\"name\":\"s\",\"x\":0,\"y\":0,\"width\":" << SCALE_SCREEN_W
                              << ",\"height\":" << SCALE_SCREEN_H
                              << ",\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}";
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
        InitTestPlatform("program_scale_test");
        step_ = ApplyProgramScale(SCALE_SETTING);
        ASSERT_TRUE(ProgramSession::RegisterClasses());
        InitSettingsPaths(dir_ + "/vexo");
    }
    static void TearDownTestSuite() {
        ProgramSession::UnregisterClasses();
        std::filesystem::remove_all(dir_);
    }

    void SetUp() override {
        UseVirtualClock(1000);
        RecordMessageBoxes(boxes_);
        g_link = DeviceLink{};
        g_link.kind = kKindSimulation;
        g_link.simulation = 1;
    }
    void TearDown() override { UseRealClock(); }

    // The window with the frame around it lies inside the logical screen.
    static void ExpectInside(HWND hwnd, const std::string& what) {
        RECT rc{};
        ASSERT_TRUE(GetWindowRect(hwnd, &rc)) << what;
        const int w = SCALE_SCREEN_W * 100 / step_;
        const int h = SCALE_SCREEN_H * 100 / step_;
        EXPECT_GE(rc.left - kBorder, 0) << what;
        EXPECT_GE(rc.top - kTitle, 0) << what;
        EXPECT_LE(rc.right + kBorder, w) << what << " right " << rc.right << " of " << w;
        EXPECT_LE(rc.bottom + kBorder, h) << what << " bottom " << rc.bottom << " of " << h;
    }

    static std::string dir_;
    static int step_;
    std::vector<std::string> boxes_;
};
std::string ProgramScaleTest::dir_;
int ProgramScaleTest::step_ = 100;

TEST(ScaleStep, LargestStepThatFits) {
    struct Case {
        SIZE needed, available;
        int step;
    };
    const Case cases[] = {
        {{520, 440}, {1920, 1050}, 200}, {{520, 440}, {1366, 740}, 150}, {{520, 440}, {800, 560}, 125},
        {{520, 440}, {640, 480}, 100},   {{520, 440}, {400, 300}, 100},  {{500, 400}, {1000, 800}, 200},
        {{500, 400}, {999, 800}, 150},
    };
    for (const Case& c : cases) EXPECT_EQ(FittingScaleStep(c.needed, c.available), c.step) << c.available.cx;
}

TEST_F(ProgramScaleTest, TheStepIsTaken) {
    EXPECT_EQ(step_, SCALE_EXPECTED);
    EXPECT_EQ(ProgramScalePercent(), SCALE_EXPECTED);
}

// Drawing works in the program's pixels at any scale: what is drawn reads back where it was
// drawn, a bitmap keeps its size, a blit copies exactly, and a picture of a window has the
// scaled size.
TEST_F(ProgramScaleTest, DrawingKeepsProgramPixels) {
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 40, 30);
    SIZE size{};
    ASSERT_TRUE(GetBitmapSize(bmp, &size));
    EXPECT_EQ(size.cx, 40);
    EXPECT_EQ(size.cy, 30);
    HGDIOBJ old = SelectObject(mem, bmp);
    SetPixel(mem, 3, 4, RGB(255, 0, 0));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    HGDIOBJ oldPen = SelectObject(mem, pen);
    MoveTo(mem, 0, 10);
    LineTo(mem, 40, 10);
    SelectObject(mem, oldPen);
    DeleteObject(pen);
    EXPECT_EQ(GetPixel(mem, 3, 4), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(mem, 4, 4), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(mem, 3, 5), RGB(0, 0, 0));
    for (int x : {0, 17, 39}) EXPECT_EQ(GetPixel(mem, x, 10), RGB(0, 255, 0)) << x;
    EXPECT_EQ(GetPixel(mem, 5, 11), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(mem, 40, 10), CLR_INVALID);

    HWND dlg = OpenShownDialog("COMTREE", nullptr);
    ASSERT_NE(dlg, nullptr);
    HDC win = GetDC(dlg);
    BitBlt(win, 100, 50, 40, 30, mem, 0, 0, SRCCOPY);
    ReleaseDC(dlg, win);
    EXPECT_EQ(WindowPixel(dlg, 103, 54), RGB(255, 0, 0));
    EXPECT_EQ(WindowPixel(dlg, 104, 54), RGB(0, 0, 0));
    EXPECT_EQ(WindowPixel(dlg, 139, 60), RGB(0, 255, 0));
    RECT client{};
    GetClientRect(dlg, &client);
    RECT area{0, 0, 50, 20};
    std::string png;
    ASSERT_TRUE(WindowAreaPng(dlg, &area, 1, &png));
    // The PNG's width and height stand big-endian at bytes 16 and 20.
    const auto be32 = [&png](size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 50 * step_ / 100);
    EXPECT_EQ(be32(20), 20 * step_ / 100);
    DestroyWindow(dlg);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
}

TEST_F(ProgramScaleTest, EveryDialogFitsTheScreen) {
    ProgramSession session;
    HWND main = session.Open(SW_SHOWMAXIMIZED);
    ASSERT_NE(main, nullptr);
    ProcessPendingMessages();
    int opened = 0;
    for (const DialogTemplate& t : ProgramResources().dialogs) {
        const DialogEntry* entry = FindDialogEntry(t.name.c_str());
        if (entry == nullptr || t.name == "NCTREE") continue;
        const LPARAM record = entry->prepare != nullptr ? entry->prepare() : 0;
        HWND dlg = CreateDialogParam(GetInstance(), t.name.c_str(), main, entry->proc, record);
        if (dlg == nullptr) continue;
        ShowWindow(dlg, SW_SHOW);
        ProcessPendingMessages();
        ExpectInside(dlg, t.name);
        DestroyWindow(dlg);
        ProcessPendingMessages();
        ++opened;
    }
    EXPECT_GT(opened, 20);

    // The editor inside the maximised main window, whole.
    HWND editor = CreateEditorWindow(GetInstance(), main);
    ASSERT_NE(editor, nullptr);
    g_editorDialog = editor;
    SendMessage(main, WM_COMMAND, CommandWParam(301, 0), 0);  // "Programm ..."
    ProcessPendingMessages();
    ASSERT_TRUE(IsWindowVisible(editor));
    RECT client{}, shown{};
    GetClientRect(main, &client);
    GetWindowRect(editor, &shown);
    POINT bottomRight{shown.right, shown.bottom};
    ScreenToClient(main, &bottomRight);
    EXPECT_LE(bottomRight.x, client.right);
    EXPECT_LE(bottomRight.y, client.bottom);
    // The maximised main window covers the screen's free area, its frame included.
    RECT whole{};
    GetWindowRect(main, &whole);
    EXPECT_LE(whole.right, SCALE_SCREEN_W * 100 / step_);
    EXPECT_LE(whole.bottom, SCALE_SCREEN_H * 100 / step_);

    ShowHelp(main, kHelpSettings);
    ProcessPendingMessages();
    RECT help{};
    ASSERT_TRUE(GetHelpWindowRect(&help));
    const int w = SCALE_SCREEN_W * 100 / step_;
    const int h = SCALE_SCREEN_H * 100 / step_;
    EXPECT_GE(help.top - kTitle, 0);
    EXPECT_LE(help.bottom + kBorder, h) << "help window " << help.top << ".." << help.bottom;
    EXPECT_LE(help.right + kBorder, w) << "help window";
    SaveWindowImage(editor, TestOutputPath(("editor-" + std::to_string(step_) + ".png").c_str()).c_str());
    session.Close();  // the editor with it
}

}  // namespace
