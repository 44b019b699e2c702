#include "app/main_window.h"

#include "platform/platform.h"

HWND g_mainWindow = nullptr;
HWND g_editorDialog = nullptr;
HMENU g_mainMenu = nullptr;
HMENU g_editorMenu = nullptr;

namespace {
constexpr int kCmdQuit = 108;  // "&Beenden"
}

LRESULT WND_PROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        if (CommandId(wParam) == kCmdQuit) {
            SendMessage(hwnd, WM_CLOSE, 0, 0);
            return 0;
        }
        break;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
