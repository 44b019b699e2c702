/*
 * Queues test callbacks and runs each from a message posted to a helper window, so that one can
 * fire while a modal dialog's loop holds up the test. Post adds one action and one message, and
 * RunnerProc takes one action per message, in order. The queue is shared by all runners, and
 * Destroy empties it.
 */
#include "tests/app/dialog_runner.h"

#include <deque>

namespace {

constexpr UINT kRunAction = WM_USER + 77;
std::deque<DialogRunner::Action> g_actions;

LRESULT RunnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kRunAction && !g_actions.empty()) {
        // Taken off the queue before it runs, since an action may post another or pump messages
        // that re-enter this procedure.
        DialogRunner::Action action = std::move(g_actions.front());
        g_actions.pop_front();
        const std::vector<HWND> open = OpenDialogs();
        HWND dlg = open.empty() ? nullptr : open.back();
        action(dlg, dlg != nullptr ? DialogTemplateName(dlg) : std::string());
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void DialogRunner::Create() {
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc;
        wc.lpfnWndProc = RunnerProc;
        wc.hInstance = GetInstance();
        wc.lpszClassName = "TestDialogRunner";
        RegisterClass(&wc);
        registered = true;
    }
    window = CreateWindow("TestDialogRunner", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, GetInstance(), nullptr);
}

void DialogRunner::Destroy() {
    if (window != nullptr) DestroyWindow(window);
    window = nullptr;
    g_actions.clear();
}

void DialogRunner::Post(Action action) {
    g_actions.push_back(std::move(action));
    PostMessage(window, kRunAction, 0, 0);
}

void DialogRunner::PostCloseAndRecord(std::string* name) {
    // The string must outlive the action, which writes to it only at dispatch; with no dialog open
    // it becomes empty.
    Post([name](HWND dlg, const std::string& templateName) {
        *name = templateName;
        if (dlg != nullptr) SendMessage(dlg, WM_COMMAND, CommandWParam(IDCANCEL, BN_CLICKED), 0);
    });
}
