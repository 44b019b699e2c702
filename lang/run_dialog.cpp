#include "lang/run_dialog.h"

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ids/lang_ids.h"
#include "ids/string_ids.h"
#include "lang/class_feed.h"
#include "lang/interpreter.h"
#include "platform/gdi.h"
#include "platform/hooks.h"
#include "platform/input.h"
#include "platform/resource.h"
#include "platform/window.h"

namespace {

// Controls of DIALOG_NCRUN and RUN besides those the interpreter writes (run_state.h).
enum : int {
    kIdClose = IDC_RUN_CLOSE,             // shown when the program has ended
    kIdStop = IDC_RUN_STOP,               // shown while the program runs
    kIdFocusKeeper = IDC_RUN_FOCUS,       // outside the visible area; holds the focus during the run
    kIdStart = 4,                         // command posted by the initialisation
    kIdCommandTime = IDC_RUN_COMMAND_TIME,  // "Befehlszeit"
};
constexpr UINT kRunTimer = 0;
constexpr UINT kWriteKeywordText = IDS_SCHREIBE;
constexpr unsigned kDefaultCommandTimeMs = 500;

// The interpreter's view of the open dialog: its controls, its result list in the fixed
// font, the stop button under the pointer and the keyboard state.
struct WindowRunLink final : RunDialogLink {
    HWND dlg = nullptr;

    HWND List() { return GetDlgItem(dlg, kRunResultList); }
    void SetItemText(int id, const char* text) override {
        SetDlgItemText(dlg, id, text);
        if (id == kRunLineItem) FeedRunLine(text);
    }
    void SetItemInt(int id, int value) override { SetDlgItemInt(dlg, id, static_cast<UINT>(value), TRUE); }
    bool HasResultList() override { return List() != nullptr; }
    void ClearResults() override {
        SendMessage(List(), LB_RESETCONTENT, 0, 0);
        FeedRunWritesCleared();
    }
    int ResultWidth() override {
        RECT rc;
        return GetClientRect(List(), &rc) ? rc.right - rc.left : kNoWrap;
    }
    std::vector<int> PrefixWidths(std::string_view text) override {
        std::vector<int> widths(text.size());
        HWND list = List();
        HDC dc = GetDC(list);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(list, WM_GETFONT, 0, 0)));
        SIZE size{};
        GetTextExtentExPoint(dc, text.data(), static_cast<int>(text.size()), 0, nullptr, widths.data(), &size);
        SelectObject(dc, old);
        ReleaseDC(list, dc);
        return widths;
    }
    void AddResultEntry(std::string_view text) override {
        HWND list = List();
        const std::string entry(text);
        FeedRunWritten(entry.data(), entry.size());
        const LRESULT index = SendMessage(list, LB_ADDSTRING, 0, PtrLParam(entry.c_str()));
        if (index >= 0) SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
    bool StopButtonHeld() override {
        if ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0) return false;
        HWND stop = GetDlgItem(dlg, kIdStop);
        if (stop == nullptr || !IsWindowVisible(stop)) return false;
        POINT pt;
        RECT rc;
        return GetCursorPos(&pt) && GetWindowRect(stop, &rc) && PtInRect(&rc, pt);
    }
    void ReadKeyboard(BYTE keys[256]) override { GetKeyboardState(keys); }
    void WriteKeyboard(const BYTE keys[256]) override { SetKeyboardState(keys); }
};

// The listing run when no editor lent its own: a new program.
struct NewProgram final : RunEditorLink {
    VectorListing listing{{"PROGRAMM", "ENDE."}};
    const ListingReader& Listing() override { return listing; }
    void SelectOnly(int) override {}
    void ShowRunControls(RunControls) override {}
    unsigned CommandTimeMs() override { return kDefaultCommandTimeMs; }
};

// State of the one open run dialog.
struct RunDialog {
    WindowRunLink link;
    RunEditorLink* editor = nullptr;  // the editor behind it, or g_newProgram
    int nextLine = 0;                 // line to execute at the next tick
    int lineCount = 0;                // listing lines at the start
    unsigned intervalMs = kDefaultCommandTimeMs;  // command time, 0..65535 ms
    bool stepping = false;            // a step (or a message it shows) is running
    int closeAfterStep = 0;           // 1 or 2: stop or close came during the step
};

NewProgram g_newProgram;
RunDialog g_dialog;

// "%g s" of the command time in seconds, with a point whatever the locale.
void ShowCommandTime(HWND dlg, unsigned ms) {
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text - 3, ms / 1000.0, std::chars_format::general);
    std::memcpy(r.ptr, " s", 3);
    SetDlgItemText(dlg, kIdCommandTime, text);
}

void StartTimer() { SetTimer(g_dialog.link.dlg, kRunTimer, g_dialog.intervalMs, nullptr); }

BOOL InitRun(HWND dlg, RunEditorLink* editor) {
    g_dialog = RunDialog{};
    g_dialog.link.dlg = dlg;
    FeedRunOpened(1);
    g_dialog.editor = editor != nullptr ? editor : &g_newProgram;
    HWND list = GetDlgItem(dlg, kRunResultList);
    if (list != nullptr) SendMessage(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)), TRUE);
    g_dialog.intervalMs = g_dialog.editor->CommandTimeMs() & 0xFFFFu;
    ShowWindow(GetDlgItem(dlg, kIdClose), SW_HIDE);
    ShowCommandTime(dlg, g_dialog.intervalMs);
    const ListingReader& listing = g_dialog.editor->Listing();
    g_dialog.lineCount = listing.LineCount();
    BeginRun(&g_dialog.link, &listing, nullptr);
    ShowRunLine(&g_dialog.link, 0);
    SetFocus(GetDlgItem(dlg, kIdFocusKeeper));
    PostMessage(dlg, WM_COMMAND, CommandWParam(kIdStart, BN_CLICKED), 0);
    return FALSE;
}

// The posted start: a fresh run from line 0, the editor's buttons out of the way.
void StartRun() {
    const ListingReader& listing = g_dialog.editor->Listing();
    g_dialog.lineCount = listing.LineCount();
    g_dialog.nextLine = 0;
    BeginRun(&g_dialog.link, &listing, nullptr);
    g_dialog.editor->SelectOnly(0);
    g_dialog.editor->ShowRunControls(RunControls::Hidden);
    StartTimer();
}

void ShowEnded(HWND dlg) {
    ShowWindow(GetDlgItem(dlg, kIdStop), SW_HIDE);
    HWND close = GetDlgItem(dlg, kIdClose);
    ShowWindow(close, SW_SHOW);
    SetFocus(close);
    g_dialog.editor->SelectOnly(g_dialog.lineCount - 1);
}

void StopAndClose(HWND dlg, int id);

// One tick: the timer is off while the line runs, so the command time counts from the end
// of one step to the start of the next.
void Tick(HWND dlg) {
    KillTimer(dlg, kRunTimer);
    if (g_dialog.stepping) return;
    g_dialog.stepping = true;
    const int next = RunStep(g_dialog.nextLine);
    g_dialog.stepping = false;
    g_dialog.nextLine = next;
    if (g_dialog.closeAfterStep != 0) {
        StopAndClose(dlg, g_dialog.closeAfterStep);
        return;
    }
    if (next >= 0) g_dialog.editor->SelectOnly(next);
    if (next < 1) return;  // aborted: the timer stays off, the stop button stays
    if (next < g_dialog.lineCount) {
        StartTimer();
        return;
    }
    ShowEnded(dlg);
}

void StopAndClose(HWND dlg, int id) {
    if (g_dialog.stepping) {
        // A message shown by the step lets the stop button be clicked; the run ends once the
        // step is over.
        g_dialog.closeAfterStep = id;
        return;
    }
    KillTimer(dlg, kRunTimer);
    EndRun();
    SendMessage(dlg, WM_CLOSE, static_cast<WPARAM>(id), 0);
}

// Closing and destroying: nothing runs any more and the editor's buttons come back.
void FinishRun(HWND dlg) {
    KillTimer(dlg, kRunTimer);
    if (g_dialog.link.dlg == dlg && g_dialog.editor != nullptr) FeedRunOpened(0);
    if (g_run.dialog == &g_dialog.link) EndRun();
    if (g_dialog.link.dlg == dlg && g_dialog.editor != nullptr) {
        g_dialog.editor->ShowRunControls(RunControls::Shown);
        g_dialog.editor = nullptr;
    }
}

BOOL RunCommand(HWND dlg, WPARAM wParam) {
    switch (CommandId(wParam)) {
    case kIdStart:
        if (g_dialog.editor != nullptr && !g_dialog.stepping) StartRun();
        return TRUE;
    case kIdClose:
    case kIdStop:
        StopAndClose(dlg, CommandId(wParam));
        return TRUE;
    case kIdFocusKeeper:
        return TRUE;  // keys that reach the hidden button do nothing
    }
    return FALSE;
}

// The result list's lines for the clipboard: the selected ones, or all of them when none is
// selected, each ended by CR LF.
std::string ResultText(HWND list) {
    const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    std::vector<int> lines;
    const LRESULT selected = SendMessage(list, LB_GETSELCOUNT, 0, 0);
    if (selected > 0) {
        lines.resize(static_cast<std::size_t>(selected));
        const LRESULT got = SendMessage(list, LB_GETSELITEMS, static_cast<WPARAM>(selected), PtrLParam(lines.data()));
        lines.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    } else {
        for (int i = 0; i < count; ++i) lines.push_back(i);
    }
    std::string text;
    for (const int i : lines) {
        const LRESULT length = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        if (length < 0) continue;
        std::string line(static_cast<std::size_t>(length) + 1, '\0');
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), PtrLParam(line.data()));
        line.resize(static_cast<std::size_t>(length));
        text += line + "\r\n";
    }
    return text;
}

// A key in the result list: Ctrl+C copies its lines to the clipboard; every other key does
// what the list does with it.
LRESULT ResultKey(HWND dlg, int vk, HWND from) {
    HWND list = GetDlgItem(dlg, kRunResultList);
    if (list == nullptr || from != list || vk != 'C' || (GetKeyState(VK_CONTROL) & 0x8000) == 0) return -1;
    const std::string text = ResultText(list);
    if (!text.empty() && OpenClipboard(list)) {
        EmptyClipboard();
        SetClipboardText(text);
        CloseClipboard();
    }
    return -2;
}

}  // namespace

const char* RunTemplate(const ListingReader& listing) {
    const std::string keyword = LoadStringText(kWriteKeywordText);
    char text[kLineBufferSize];
    const int count = listing.LineCount();
    for (int i = 0; i < count; ++i) {
        const int n = listing.LineText(i, text, sizeof text);
        std::string_view line(text, static_cast<size_t>(n));
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string_view::npos) continue;
        if (!keyword.empty() && line.substr(start, keyword.size()) == keyword) return "DIALOG_NCRUN";
    }
    return "RUN";
}

BOOL RUN_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: return InitRun(dlg, LParamPtr<RunEditorLink>(lParam));
    case WM_VKEYTOITEM: return static_cast<BOOL>(ResultKey(dlg, LOWORD(wParam), CommandWindow(lParam)));
    case WM_COMMAND: return RunCommand(dlg, wParam);
    case WM_TIMER: Tick(dlg); return TRUE;
    case WM_CLOSE:
        if (g_dialog.stepping) {
            g_dialog.closeAfterStep = kIdStop;
            return TRUE;
        }
        FinishRun(dlg);
        EndDialog(dlg, 1);
        return TRUE;
    case WM_DESTROY:
        FinishRun(dlg);
        return TRUE;
    }
    return FALSE;
}
