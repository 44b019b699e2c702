#pragma once
// The fixture of the wizard tests: a script of answers for the dialogs, played by a timer of
// the test while the wizard's own loops run, and a shell of the test's own that records
// what reaches it. Each test executable includes it from one file only.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <set>

#include "platform/clock.h"
#include "platform/desktop_shell.h"
#include "platform/gdi.h"
#include "platform/hooks.h"
#include "platform/memory.h"
#include "platform/test_support.h"
#include "platform/window.h"
#include "platform/xdg_menu.h"
#include "setup/install.h"
#include "setup/setup.h"
#include "test_support.h"
#include "tests/support/window_test_support.h"

namespace {
// --- The script: what to do in each dialog ---------------------------------------------
using DialogAction = std::function<void(HWND dlg)>;
std::map<std::string, DialogAction> g_script;
std::vector<std::string> g_dialogsSeen;
std::vector<std::string> g_messages;
std::string g_screenshotDir;  // set: every dialog is saved as a picture before it is answered

constexpr UINT kDriverTimer = 1;

void Press(HWND dlg, int id) { ClickWindow(GetDlgItem(dlg, id)); }
void Type(HWND dlg, const std::string& text) { SetDlgItemText(dlg, kFieldId, text.c_str()); }

LRESULT DRIVER_PROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_TIMER) return DefWindowProc(hwnd, msg, wParam, lParam);
    const std::vector<HWND> open = OpenDialogs();
    // A dialog is marked once answered; its handle alone could come back for the next one.
    constexpr LONG kAnswered = 0x5E7;
    if (open.empty() || GetWindowLong(open.back(), GWL_USERDATA) == kAnswered) return 0;
    HWND dlg = open.back();
    SetWindowLong(dlg, GWL_USERDATA, kAnswered);
    const std::string name = DialogTemplateName(dlg);
    g_dialogsSeen.push_back(name);
    if (std::getenv("SETUP_TEST_TRACE")) fprintf(stderr, "dialog %s\n", name.c_str());
    if (!g_screenshotDir.empty())
        SaveWindowImage(dlg, (g_screenshotDir + "/setup_" + name + ".png").c_str());
    const auto it = g_script.find(name);
    if (it != g_script.end()) {
        it->second(dlg);
    } else {
        Press(dlg, IDOK);
    }
    return 0;
}

// --- A shell of the test's own, that records what reaches it ------------------------------
struct FakeShell {
    std::vector<UINT> messages;  // DDE messages received, in order
    DWORD blockSize = 0;
    std::string blockText;
    bool lastByteZero = false;
};
std::map<HWND, FakeShell> g_fakeShells;

LRESULT FAKE_SHELL_PROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg < WM_DDE_FIRST || msg > WM_DDE_EXECUTE) return DefWindowProc(hwnd, msg, wParam, lParam);
    FakeShell& shell = g_fakeShells[hwnd];
    shell.messages.push_back(msg);
    HWND client = WindowOf(wParam);
    if (msg == WM_DDE_INITIATE) {
        SendMessage(client, WM_DDE_ACK, WindowWParam(hwnd), MAKELPARAM(GlobalAddAtom("PROGMAN"), GlobalAddAtom("PROGMAN")));
    } else if (msg == WM_DDE_EXECUTE) {
        const HGLOBAL block = HIWORD(lParam);
        shell.blockSize = GlobalSize(block);
        const char* data = static_cast<const char*>(GlobalLock(block));
        shell.blockText = data;
        shell.lastByteZero = shell.blockSize > 0 && data[shell.blockSize - 1] == '\0';
        GlobalUnlock(block);
        PostMessage(client, WM_DDE_ACK, WindowWParam(hwnd), MAKELPARAM(0x8000, block));
    }
    return 0;
}

struct WizardTest : ::testing::Test {
    ScratchTree tree;
    HWND driver = nullptr;

    static void SetUpTestSuite() {
        InitTestPlatform("setup_wizard_test");
        struct ClassSpec {
            const char* name;
            WNDPROC proc;
        };
        for (const ClassSpec& spec : {ClassSpec{"SetupTestDriver", DRIVER_PROC}, ClassSpec{"SetupFakeShell", FAKE_SHELL_PROC}}) {
            WNDCLASS wc;
            wc.lpfnWndProc = spec.proc;
            wc.hInstance = GetInstance();
            wc.lpszClassName = spec.name;
            RegisterClass(&wc);
        }
    }

    void SetUp() override {
        UseVirtualClock(100000);
        g_script.clear();
        g_dialogsSeen.clear();
        g_messages.clear();
        g_fakeShells.clear();
        g_screenshotDir.clear();
        Hooks().messageBox = [](HWND, const std::string& text, const std::string& caption, UINT) {
            g_messages.push_back(caption + ": " + text);
            return IDOK;
        };
        driver = CreateWindow("SetupTestDriver", "", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr, GetInstance(), nullptr);
        SetTimer(driver, kDriverTimer, 50, nullptr);
        MakeDistribution();
    }

    void TearDown() override {
        DestroyWindow(driver);
        for (auto& [hwnd, shell] : g_fakeShells) DestroyWindow(hwnd);
        ProcessPendingMessages();
        EXPECT_EQ(GlobalBlockCount(), 0);  // the command memory was freed
        EXPECT_EQ(GlobalAtomCount(), 0);   // and every atom deleted
        UseRealClock();
    }

    // The distribution folder: a compressed program, a compressed file in a sub-directory,
    // SETUP.LOG with the files and one program item.
    void MakeDistribution() {
        WriteFile(tree.dist + "/vexo", "#!/bin/sh\necho Vexo gestartet\n");
        const std::string program = Compress(tree.dist + "/vexo");
        chmod(program.c_str(), 0755);
        WriteFile(tree.dist + "/HILFE/index.htm", "<p>Die Hilfe zu Vexo.</p>");
        Compress(tree.dist + "/HILFE/index.htm");
        WriteFile(tree.dist + "/SETUP.LOG",
                  "[SETUP]\r\n1=vexo_\r\n2=HILFE\\*.ht?_\r\nGROUP1=vexo,Vexo f\xFCr Quib\r\n");
    }

    HWND FakeShellWindow() {
        HWND w = CreateWindow("SetupFakeShell", "", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr, GetInstance(), nullptr);
        g_fakeShells[w];
        return w;
    }

    void Run(ShellMode shell = ShellMode::WithStandIn) {
        SetupMain(GetInstance(), nullptr, "", SW_SHOWMAXIMIZED, shell);
    }
    void ScriptInstall(const std::string& target, const std::string& source = "A:\\") {
        g_script["D2"] = [target](HWND dlg) { Type(dlg, target); Press(dlg, IDOK); };
        g_script["D3"] = [source](HWND dlg) { Type(dlg, source); Press(dlg, IDOK); };
    }
};
}  // namespace
