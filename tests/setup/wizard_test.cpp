// The installer's wizard on the offscreen platform: the dialogs are answered by a script
// that a timer of the test plays while the wizard's own loops run.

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
#include "platform/window.h"
#include "platform/xdg_menu.h"
#include "setup/install.h"
#include "setup/setup.h"
#include "test_support.h"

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
        static int argc = 1;
        static char name[] = "setup_wizard_test";
        static char* argv[] = {name, nullptr};
        InitPlatform(argc, argv);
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

TEST_F(WizardTest, InstallsFromTheDistributionAndUpdatesTheMenuOnASecondRun) {
    ScriptInstall("c:\\vexoquib");
    std::string shownTarget;
    g_script["D4"] = [&](HWND dlg) {
        shownTarget = g_setup.targetDir;
        Press(dlg, IDOK);
    };
    const char* out = std::getenv("VEXO_TEST_OUTPUT");
    if (out != nullptr) {
        g_screenshotDir = out;
        RunProgram({"mkdir", "-p", out});
    }
    Run();
    EXPECT_EQ(g_dialogsSeen, (std::vector<std::string>{"D1", "D2", "D3", "D4"}));
    EXPECT_TRUE(g_messages.empty()) << g_messages.front();
    EXPECT_EQ(shownTarget, "C:\\VEXOQUIB\\");
    EXPECT_EQ(g_setup.sourceDir, "A:");
    EXPECT_EQ(g_setup.groupName, "Nobrix");

    // The program is expanded, keeps its executable bit and starts.
    const std::string program = tree.home + "/VEXOQUIB/vexo";
    std::string output;
    EXPECT_EQ(RunProgram({program}, &output), 0);
    EXPECT_EQ(output, "Vexo gestartet\n");
    EXPECT_EQ(ReadFile(tree.home + "/VEXOQUIB/HILFE/index.htm"), "<p>Die Hilfe zu Vexo.</p>");

    // The menu: the group, its submenu and the item, every file valid.
    const std::string desktop = ItemDesktopFile("Nobrix", "Vexo f\xFCr Quib");
    ASSERT_TRUE(Exists(desktop));
    for (const std::string& file : {desktop, GroupDirectoryFile("Nobrix")}) {
        std::string report;
        EXPECT_EQ(RunProgram({"desktop-file-validate", file}, &report), 0) << report;
    }
    EXPECT_NE(ReadFile(desktop).find("Exec=" + program + "\n"), std::string::npos) << ReadFile(desktop);
    EXPECT_TRUE(Exists(GroupMenuFile("Nobrix")));

    // A second installation over the first: same files, nothing added.
    const auto menuBefore = ListTree(tree.root + "/data");
    WriteFile(program, "damaged");
    g_dialogsSeen.clear();
    Run();
    EXPECT_EQ(g_dialogsSeen.size(), 4u);
    EXPECT_EQ(ListTree(tree.root + "/data"), menuBefore);
    EXPECT_EQ(RunProgram({program}, &output), 0);
}

TEST_F(WizardTest, InstallsIntoATypedLinuxPathKeepingItsCase) {
    const std::string target = tree.root + "/Programme/Vexo Quib";
    ScriptInstall(target, tree.dist + "/");
    Run();
    EXPECT_TRUE(g_messages.empty()) << g_messages.front();
    EXPECT_EQ(g_setup.targetDir, target + "/");
    EXPECT_EQ(g_setup.sourceDir, tree.dist);
    EXPECT_TRUE(Exists(target + "/vexo"));
    EXPECT_TRUE(Exists(target + "/HILFE/index.htm"));
    EXPECT_TRUE(Exists(ItemDesktopFile("Nobrix", "Vexo f\xFCr Quib")));
}

TEST_F(WizardTest, CancelInTheWelcomeChangesNothingAndOnlyTerminates) {
    HWND shell = FakeShellWindow();
    g_script["D1"] = [](HWND dlg) { Press(dlg, IDCANCEL); };
    const auto before = ListTree(tree.root);
    Run(ShellMode::WithoutStandIn);
    EXPECT_EQ(g_dialogsSeen, (std::vector<std::string>{"D1"}));
    EXPECT_EQ(ListTree(tree.root), before);
    EXPECT_TRUE(g_messages.empty());
    EXPECT_EQ(g_fakeShells[shell].messages, (std::vector<UINT>{WM_DDE_INITIATE, WM_DDE_TERMINATE}));
}

TEST_F(WizardTest, ASecondShellIsToldGoodbyeAndTheBlockHasExactlyTheComputedSize) {
    HWND first = FakeShellWindow();
    HWND second = FakeShellWindow();
    const std::string group(99, 'G');
    const std::string item = "vexo," + std::string(200, 'n');
    WriteFile(tree.dist + "/SETUP.LOG", "[SETUP]\r\n1=vexo_\r\nGROUP1=" + item + "\r\nGROUP2=HILFE\\index.htm\r\n");
    ScriptInstall("C:\\" + std::string(96, 'V'));
    g_script["D4"] = [&](HWND dlg) { Type(dlg, group); Press(dlg, IDOK); };
    Run(ShellMode::WithoutStandIn);
    EXPECT_TRUE(g_messages.empty()) << g_messages.front();

    const std::string target = "C:\\" + std::string(96, 'V') + "\\";
    ASSERT_EQ(target.size(), 100u);
    const std::string text = "[CreateGroup(" + group + ")][AddItem(" + target + item + ")][AddItem(" + target +
                             "HILFE\\index.htm)]";
    const FakeShell& partner = g_fakeShells[first];
    EXPECT_EQ(partner.messages, (std::vector<UINT>{WM_DDE_INITIATE, WM_DDE_EXECUTE, WM_DDE_TERMINATE}));
    EXPECT_EQ(partner.blockText, text);
    EXPECT_EQ(partner.blockSize, 99u + 16 + (100 + item.size() + 11) + (100 + 15 + 11));
    EXPECT_EQ(partner.blockSize, text.size() + 1);
    EXPECT_TRUE(partner.lastByteZero);
    EXPECT_EQ(g_fakeShells[second].messages, (std::vector<UINT>{WM_DDE_INITIATE, WM_DDE_TERMINATE}));
}

TEST_F(WizardTest, WithoutAShellBothMessagesAppear) {
    ScriptInstall("C:\\VEXOQUIB");
    Run(ShellMode::WithoutStandIn);
    EXPECT_EQ(g_messages, (std::vector<std::string>{"Setup: DDE link to DDE Server failed.",
                                                     "Setup: Program Manager DDE execute failed."}));
    EXPECT_TRUE(Exists(tree.home + "/VEXOQUIB/vexo"));  // the files are there all the same
    EXPECT_TRUE(g_setup.setupFailed);
}

TEST_F(WizardTest, FailuresEndTheSetupWithTheirMessage) {
    struct Case {
        const char* what;
        std::string target;
        std::string source;
        std::string message;
        std::vector<std::string> dialogs;
    };
    WriteFile(tree.home + "/DATEI", "a file in the way");
    WriteFile(tree.root + "/empty/readme.txt", "no list here");
    const Case cases[] = {
        {"directory cannot be made", "C:\\DATEI\\VEXO", "A:\\",
         "Setup: Verzeichnis C:\\DATEI konnte nicht angelegt werden!", {"D1", "D2"}},
        {"source missing", "C:\\VEXOQUIB", tree.root + "/nirgends",
         "Setup: Verzeichnis konnte nicht gefunden werden!", {"D1", "D2", "D3"}},
        {"no SETUP.LOG", "C:\\VEXOQUIB", tree.root + "/empty",
         "Setup: SETUP.LOG nicht vorhanden!", {"D1", "D2", "D3"}},
    };
    for (const Case& c : cases) {
        g_dialogsSeen.clear();
        g_messages.clear();
        ScriptInstall(c.target, c.source);
        Run();
        EXPECT_EQ(g_dialogsSeen, c.dialogs) << c.what;
        EXPECT_EQ(g_messages, std::vector<std::string>{c.message}) << c.what;
        EXPECT_TRUE(g_setup.setupFailed) << c.what;
    }
}

TEST_F(WizardTest, TheBackgroundRunsFromBlackToBlueBehindTheTitle) {
    const RECT client{0, 0, 800, 600};
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 800, 600);
    HGDIOBJ old = SelectObject(dc, bmp);
    const int objects = GetObjectCount();
    PaintSetupBackground(dc, client);
    EXPECT_EQ(GetObjectCount(), objects);  // the brushes, the font and the logo were deleted
    EXPECT_EQ(GetPixel(dc, 700, 5), RGB(0, 0, 0));        // the first band, right of the title
    EXPECT_EQ(GetPixel(dc, 5, 300), RGB(0, 0, 80));       // band 20 of 40
    EXPECT_EQ(GetPixel(dc, 5, 597), RGB(0, 0, 156));      // the last band
    // The logo's white lets the background through: its corner shows the band.
    EXPECT_EQ(GetPixel(dc, 400 - 215 + 1, 600 - 120 + 1), GetPixel(dc, 5, 600 - 120 + 1));
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}
