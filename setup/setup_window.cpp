// The installer's main window "NB:SU": the painted background, the wizard chain of private
// messages, the message pump and the end of the setup.

#include <cstdio>

#include "platform/clock.h"
#include "platform/desktop_shell.h"
#include "platform/gdi.h"
#include "platform/hooks.h"
#include "platform/resource.h"
#include "platform/window.h"
#include "platform/xdg_menu.h"
#include "setup/install.h"
#include "setup/install_list.h"
#include "setup/setup.h"
#include "setup/setup_text.h"

namespace {
HINSTANCE g_instance = nullptr;
bool g_quitPosted = false;  // the quit message is posted once, by WM_CLOSE or WM_DESTROY

constexpr const char* kClassName = "NB:SU";

// The wizard's steps: the message, its dialog, and the message that follows.
struct WizardStep {
    UINT message;
    const char* templateName;
    DLGPROC proc;
};
const WizardStep kWizardSteps[] = {
    {kMsgWelcome, "D1", D1_PROC},
    {kMsgTarget, "D2", D2_PROC},
    {kMsgSource, "D3", D3_PROC},
    {kMsgGroup, "D4", D4_PROC},
};

// Runs one dialog of the chain; Cancel ends the setup, anything else goes on.
void RunWizardStep(HWND hwnd, const WizardStep& step) {
    const int result = DialogBox(g_instance, step.templateName, hwnd, step.proc);
    SetFocus(hwnd);
    // A missing template (-1) stops the chain as Cancel does rather than skipping a step.
    if (result == IDCANCEL || result < 0) {
        SendMessage(hwnd, WM_CLOSE, 0, 0);
    } else {
        PostMessage(hwnd, step.message + 1, 0, 0);
    }
}

// What the setup left out, said once at its end.
void ReportLeftOut() {
    const InstallReport& r = g_setup.report;
    if (r.failed == 0 && r.itemsLeftOut == 0) return;
    std::string text;
    char line[1024];
    if (r.failed == 1) {
        std::snprintf(line, sizeof line, SetupText(IDS_SETUP_ONE_FILE_FAILED).c_str(), r.firstProblem.c_str());
        text = line;
    } else if (r.failed > 1) {
        std::snprintf(line, sizeof line, SetupText(IDS_SETUP_FILES_FAILED).c_str(), r.failed, r.firstProblem.c_str());
        text = line;
    }
    if (r.itemsLeftOut > 0) {
        if (!text.empty()) text += "\n\n";
        std::snprintf(line, sizeof line, SetupText(r.itemsLeftOut == 1 ? IDS_SETUP_ONE_ITEM_LEFT_OUT : IDS_SETUP_ITEMS_LEFT_OUT).c_str(),
                      r.itemsLeftOut);
        text += line;
    }
    g_setup.setupFailed = true;
    ShowSetupMessage(text.c_str());
}

// The last step: the program group, then the end.
void FinishSetup(HWND hwnd) {
    CreateProgramGroup();
    ReportLeftOut();
    if (!g_setup.setupFailed) {
        UpdateWindow(hwnd);
        PumpMessages();
    }
    PostMessage(hwnd, WM_CLOSE, 0, 0);
}

void CloseSetup() {
    for (int i = 0; i < 100; ++i) PumpMessages();
    DdeDisconnect();
    if (!g_quitPosted) {
        g_quitPosted = true;
        PostQuitMessage(0);
    }
}

void PaintMainWindow(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc == nullptr) return;
    RECT client;
    GetClientRect(hwnd, &client);
    PaintSetupBackground(dc, client);
    EndPaint(hwnd, &ps);
}
}  // namespace

void PaintSetupBackground(HDC dc, const RECT& client) {
    const int saved = SaveDC(dc);

    // Bands from black at the top to blue, without outline; about 40 fill the window.
    const int band = client.bottom / 40;
    for (int k = 0; k < 200; k += 4) {
        HBRUSH brush = CreateSolidBrush(RGB(0, 0, k));
        const int top = (k / 4) * band;
        RECT rc{client.left, top, client.right, top + band};
        FillRect(dc, &rc, brush);
        DeleteObject(brush);
    }

    // The title, embossed: white, black one step lower right, light grey in between.
    HFONT font = CreateFont(75, 25, 0, 0, 800, 1, 0, 0, 0, 0, 0, 0, 0, "times");
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    const std::string title = SetupText(IDS_SETUP_TITLE);
    const int length = static_cast<int>(title.size());
    SetTextColor(dc, RGB(255, 255, 255));
    TextOut(dc, 0, 0, title.c_str(), length);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOut(dc, 2, 2, title.c_str(), length);
    SetTextColor(dc, RGB(192, 192, 192));
    TextOut(dc, 1, 1, title.c_str(), length);
    SelectObject(dc, oldFont);
    DeleteObject(font);

    // The logo; ANDing lets the background through its white parts.
    HBITMAP logo = LoadBitmap(g_instance, "1995");
    if (logo != nullptr) {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ oldBitmap = SelectObject(mem, logo);
        BitBlt(dc, client.right / 2 - 215, client.bottom - 120, 430, 114, mem, 0, 0, SRCAND);
        SelectObject(mem, oldBitmap);
        DeleteDC(mem);
        DeleteObject(logo);
    }
    RestoreDC(dc, saved);
}

LRESULT WND_PROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: return 0;
    case WM_PAINT: PaintMainWindow(hwnd); return 0;
    case kMsgWelcome:
    case kMsgTarget:
    case kMsgSource:
    case kMsgGroup:
        for (const WizardStep& step : kWizardSteps)
            if (step.message == msg) RunWizardStep(hwnd, step);
        return 0;
    case kMsgFinish: FinishSetup(hwnd); return 0;
    case WM_CLOSE:
    case WM_DESTROY: CloseSetup(); return 0;
    case WM_DDE_ACK:
    case WM_DDE_TERMINATE: return DdeMessage(hwnd, msg, wParam, lParam);
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

int PumpMessages() {
    if (static_cast<WORD>(static_cast<WORD>(NowMs()) - g_setup.lastPumpTick) < 500) return 0;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Leave the quit for the main loop.
            PostQuitMessage(IntOf(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    g_setup.lastPumpTick = static_cast<WORD>(NowMs());
    return 1;
}

void ShowSetupMessage(const char* text) {
    MessageBox(GetActiveWindow(), text, SetupText(IDS_SETUP_CAPTION).c_str(), MB_OK | MB_ICONINFORMATION);
}

HINSTANCE SetupInstance() { return g_instance; }

int SetupMain(HINSTANCE instance, HINSTANCE previous, const char* /*commandLine*/, int /*show*/,
              ShellMode shell) {
    LoadSetupResources();
    g_setup = SetupState{};
    g_setup.refuseEveryLink = SystemMenus();
    g_quitPosted = false;

    if (previous == nullptr) {
        WNDCLASS wc;
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = WND_PROC;
        wc.hInstance = instance;
        wc.hbrBackground = -1;
        wc.lpszClassName = kClassName;
        RegisterClass(&wc);
    }
    g_instance = instance;
    if (Ctl3dRegister(instance)) Ctl3dAutoSubclass(instance);

    // The stand-in for the desktop shell runs inside the installer, as the partner of the
    // conversation that would otherwise find no shell.
    HWND shellWindow = shell == ShellMode::WithStandIn ? StartDesktopShell(instance) : nullptr;

    const std::string title = SetupText(IDS_SETUP_WINDOW_TITLE);
    g_setup.mainWindow = CreateWindow(kClassName, title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0,
                                      CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (g_setup.mainWindow == nullptr) {
        if (shellWindow != nullptr) StopDesktopShell(shellWindow);
        return 0;
    }
    ShowWindow(g_setup.mainWindow, SW_SHOWMAXIMIZED);
    DdeConnect();
    PostMessage(g_setup.mainWindow, kMsgWelcome, 0, 0);
    g_setup.dialogFont = CreateFont(12, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "helv");

    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }

    Ctl3dUnregister(instance);
    DeleteObject(g_setup.dialogFont);
    g_setup.dialogFont = nullptr;
    // The window's procedure posts no second quit: g_quitPosted is set.
    DestroyWindow(g_setup.mainWindow);
    g_setup.mainWindow = nullptr;
    // The menu files the installer's shell wrote, and the MIME type, join the target's list.
    if (!g_setup.report.installedFiles.empty()) {
        const std::vector<std::string> menu =
            shellWindow != nullptr ? DesktopShellWrittenFiles(shellWindow) : std::vector<std::string>();
        if (!menu.empty() || !g_setup.mimeFiles.empty())
            RecordInstalledFiles(g_setup.targetNative, {}, menu, g_setup.mimeFiles);
    }
    if (shellWindow != nullptr) StopDesktopShell(shellWindow);
    UnregisterClass(kClassName, instance);
    return 0;
}
