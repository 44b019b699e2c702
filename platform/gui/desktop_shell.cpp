/*
 * Runs a hidden-size window that plays the PROGMAN end of a DDE conversation, so that clients can
 * send it shell commands. A client opens with WM_DDE_INITIATE and becomes a partner, sends command
 * strings with WM_DDE_EXECUTE, and leaves with WM_DDE_TERMINATE. Each shell window has its own
 * record in g_shells, found by its handle; the commands of all its partners run in that record's
 * one session. StartDesktopShell creates window and record, and StopDesktopShell removes both,
 * after which the query functions return zero or empty results.
 */
#include "platform/desktop_shell.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "platform/text.h"
#include "platform/window.h"
#include "platform/xdg_menu.h"

namespace {
constexpr const char* kShellClass = "VexoDesktopShell";
constexpr const char* kService = "PROGMAN";
constexpr const char* kTopic = "PROGMAN";
constexpr WORD kAckPositive = 0x8000;

// One shell window: its partners and the group its AddItem commands go to.
struct ShellRec {
    std::vector<HWND> partners;
    ShellSession session;
    // Counts command blocks read from partners, including those whose commands failed.
    int executes = 0;
};
std::map<HWND, ShellRec> g_shells;
bool g_classRegistered = false;

// A zero atom stands for "any service" or "any topic".
bool AtomNames(ATOM atom, const char* name) {
    if (atom == 0) return true;
    char buf[256] = {};
    GlobalGetAtomName(atom, buf, sizeof buf);
    return EqualsNoCase(buf, name);
}

bool IsPartner(const ShellRec& rec, HWND client) {
    return std::find(rec.partners.begin(), rec.partners.end(), client) != rec.partners.end();
}

void AnswerInitiate(HWND shell, ShellRec& rec, HWND client, LPARAM lParam) {
    if (client == nullptr || client == shell || !IsWindow(client)) return;
    if (!AtomNames(LOWORD(lParam), kService) || !AtomNames(HIWORD(lParam), kTopic)) return;
    // A client that initiates again is acknowledged again but stays listed once, so a single
    // terminate removes it.
    if (!IsPartner(rec, client)) rec.partners.push_back(client);
    // The client deletes the atoms of the answer.
    const ATOM service = GlobalAddAtom(kService);
    const ATOM topic = GlobalAddAtom(kTopic);
    // Sent, not posted: the client has the answer before its own WM_DDE_INITIATE call returns.
    SendMessage(client, WM_DDE_ACK, WindowWParam(shell), MAKELPARAM(service, topic));
}

// Acknowledges even a block that was not run: status 0 for a stranger, an unlockable block or
// failed commands, 0x8000 for success.
void Execute(HWND shell, ShellRec& rec, HWND client, HGLOBAL block) {
    WORD status = 0;
    if (IsPartner(rec, client)) {
        const char* data = static_cast<const char*>(GlobalLock(block));
        if (data != nullptr) {
            // The block's size bounds the search for the closing zero, and the copy lets the block
            // be unlocked before the commands run.
            const std::string text(data, strnlen(data, GlobalSize(block)));
            GlobalUnlock(block);
            if (ExecuteShellCommands(text, rec.session)) status = kAckPositive;
            ++rec.executes;
        }
    }
    // The client frees the command memory when the acknowledgement arrives.
    if (IsWindow(client)) PostMessage(client, WM_DDE_ACK, WindowWParam(shell), MAKELPARAM(status, block));
}

// Answers a terminate only while the client is still a partner, so a repeated one gets no reply.
void EndConversation(HWND shell, ShellRec& rec, HWND client) {
    const auto it = std::find(rec.partners.begin(), rec.partners.end(), client);
    if (it == rec.partners.end()) return;
    rec.partners.erase(it);
    if (IsWindow(client)) PostMessage(client, WM_DDE_TERMINATE, WindowWParam(shell), 0);
}

LRESULT SHELL_PROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive during CreateWindow or DestroyWindow find no record and get default
    // handling.
    const auto it = g_shells.find(hwnd);
    if (it != g_shells.end()) {
        ShellRec& rec = it->second;
        switch (msg) {
        case WM_DDE_INITIATE: AnswerInitiate(hwnd, rec, WindowOf(wParam), lParam); return 0;
        case WM_DDE_EXECUTE: Execute(hwnd, rec, WindowOf(wParam), HIWORD(lParam)); return 0;
        case WM_DDE_TERMINATE: EndConversation(hwnd, rec, WindowOf(wParam)); return 0;
        }
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
}  // namespace

HWND StartDesktopShell(HINSTANCE instance) {
    if (!g_classRegistered) {
        WNDCLASS wc;
        wc.lpfnWndProc = SHELL_PROC;
        wc.hInstance = instance;
        wc.lpszClassName = kShellClass;
        // After a failed registration the flag stays false, so the next start tries again.
        g_classRegistered = RegisterClass(&wc) != 0;
    }
    HWND shell = CreateWindow(kShellClass, "Programm-Manager", WS_OVERLAPPED, 0, 0, 0, 0, nullptr,
                              nullptr, instance, nullptr);
    if (shell != nullptr) g_shells[shell] = ShellRec{};
    return shell;
}

void StopDesktopShell(HWND shell) {
    const auto it = g_shells.find(shell);
    if (it == g_shells.end()) return;
    for (HWND client : it->second.partners)
        if (IsWindow(client)) PostMessage(client, WM_DDE_TERMINATE, WindowWParam(shell), 0);
    // The record goes before the window; `it` and its partner list must not be used after this.
    g_shells.erase(it);
    DestroyWindow(shell);
}

int DesktopShellPartnerCount(HWND shell) {
    const auto it = g_shells.find(shell);
    return it == g_shells.end() ? 0 : static_cast<int>(it->second.partners.size());
}

int DesktopShellExecuteCount(HWND shell) {
    const auto it = g_shells.find(shell);
    return it == g_shells.end() ? 0 : it->second.executes;
}

// Changes only this shell's session, replacing earlier lists; later executes receive it.
bool LimitDesktopShellPrograms(HWND shell, const std::vector<std::string>& programs, const std::string& fileProgram) {
    const auto it = g_shells.find(shell);
    if (it == g_shells.end()) return false;
    ShellSession& session = it->second.session;
    session.onlyListedPrograms = true;
    session.programs = programs;
    session.fileProgram = fileProgram;
    return true;
}

// Returns a copy; fetch it before StopDesktopShell, which discards the session.
std::vector<std::string> DesktopShellWrittenFiles(HWND shell) {
    const auto it = g_shells.find(shell);
    return it == g_shells.end() ? std::vector<std::string>() : it->second.session.written;
}
