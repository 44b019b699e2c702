// The installer's side of the DDE conversation with the desktop shell: one initiate at the
// start, one execute request with the program group at the end, the terminate when the
// main window closes.

#include <algorithm>
#include <cstring>

#include "platform/desktop_shell.h"
#include "platform/memory.h"
#include "platform/window.h"
#include "setup/install.h"
#include "setup/setup.h"
#include "setup/setup_text.h"

namespace {
constexpr const char* kService = "PROGMAN";
constexpr const char* kTopic = "PROGMAN";
constexpr WORD kAckPositive = 0x8000;  // the acknowledgement's "done" bit

void GroupStepFailed() {
    ShowSetupMessage(SetupText(IDS_SETUP_DDE_EXECUTE_FAILED).c_str());
    g_setup.setupFailed = true;
}

// WM_DDE_ACK: the answer to the initiate (service and topic atoms) or to the execute
// request (status and the command memory).
void DdeAck(HWND hwnd, HWND sender, LPARAM lParam) {
    if (g_setup.ddeState == WM_DDE_INITIATE) {
        // Only the first shell becomes the partner; any other is told goodbye at once.
        if (g_setup.ddeServer != nullptr) {
            PostMessage(sender, WM_DDE_TERMINATE, WindowWParam(hwnd), 0);
        } else {
            g_setup.ddeServer = sender;
        }
        GlobalDeleteAtom(LOWORD(lParam));
        GlobalDeleteAtom(HIWORD(lParam));
    } else if (g_setup.ddeState == WM_DDE_EXECUTE) {
        GlobalFree(HIWORD(lParam));
        g_setup.ddeState = 0;
        SetFocus(hwnd);
        // A request the shell refused is reported as one that could not be sent.
        if ((LOWORD(lParam) & kAckPositive) == 0) GroupStepFailed();
    }
}
}  // namespace

void DdeConnect() {
    g_setup.ddeState = WM_DDE_INITIATE;
    const ATOM service = GlobalAddAtom(kService);
    const ATOM topic = GlobalAddAtom(kTopic);
    // The shell answers while this call runs.
    SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, WindowWParam(g_setup.mainWindow),
                MAKELPARAM(service, topic));
    GlobalDeleteAtom(service);
    GlobalDeleteAtom(topic);
    g_setup.ddeState = 0;
    if (g_setup.ddeServer == nullptr) {
        g_setup.setupFailed = true;
        ShowSetupMessage(SetupText(IDS_SETUP_DDE_LINK_FAILED).c_str());
    }
}

void CreateProgramGroup() {
    // Only programs that are there get an item.
    std::vector<std::string> programs;
    const std::vector<std::string> items =
        InstalledGroupItems(ListFilePath(g_setup.sourceNative), g_setup.targetNative, &g_setup.report, &programs);
    if (g_setup.ddeServer == nullptr || g_setup.ddeState != 0) {
        GroupStepFailed();
        return;
    }
    // The installer's own shell makes items only for these programs (another shell is not
    // told).
    const std::string fileProgram = FileProgramOf(programs);
    LimitDesktopShellPrograms(g_setup.ddeServer, programs, fileProgram);
    // Program files open with the program: their type is made known beside its menu entry.
    if (!fileProgram.empty()) {
        const std::string mime = RegisterProgramFileType();
        if (!mime.empty()) g_setup.mimeFiles.push_back(mime);
    }
    const DWORD size = GroupBlockSize(g_setup.groupName, g_setup.targetDir, items);
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, size);
    if (block == 0) {
        GroupStepFailed();
        return;
    }
    char* text = static_cast<char*>(GlobalLock(block));
    if (text == nullptr) {
        GlobalFree(block);
        GroupStepFailed();
        return;
    }
    const std::string command = GroupCommandText(g_setup.groupName, g_setup.targetDir, items);
    // The block is zero-filled and one byte longer than the text: its last byte ends it.
    std::memcpy(text, command.data(), std::min<size_t>(command.size(), size - 1));
    GlobalUnlock(block);

    // The state goes first, so that an answer during any pump finds it.
    g_setup.ddeState = WM_DDE_EXECUTE;
    if (!PostMessage(g_setup.ddeServer, WM_DDE_EXECUTE, WindowWParam(g_setup.mainWindow),
                     MAKELPARAM(0, block))) {
        g_setup.ddeState = 0;
        GlobalFree(block);
        GroupStepFailed();
        return;
    }
    for (int i = 0; i < 10; ++i) PumpMessages();
}

void DdeDisconnect() {
    HWND server = g_setup.ddeServer;
    g_setup.ddeServer = nullptr;
    if (server != nullptr && IsWindow(server))
        PostMessage(server, WM_DDE_TERMINATE, WindowWParam(g_setup.mainWindow), 0);
}

LRESULT DdeMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_DDE_ACK: DdeAck(hwnd, WindowOf(wParam), lParam); break;
    case WM_DDE_TERMINATE:
        if (WindowOf(wParam) == g_setup.ddeServer && g_setup.ddeServer != nullptr) DdeDisconnect();
        break;
    }
    return 0;
}
