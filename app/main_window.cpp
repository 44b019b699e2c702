#include "app/main_window.h"

#include <cstring>
#include <string>

#include "app/class_view.h"
#include "app/connection_check.h"
#include "config/dialog_services.h"
#include "config/help_call.h"
#include "app/settings_dialog.h"
#include "device/device_link.h"
#include "editor/editor_window.h"
#include "editor/program_commands.h"
#include "ids/menu_ids.h"
#include "instruments/analog_meter.h"
#include "instruments/class_feed_instruments.h"
#include "instruments/input_logger.h"
#include "instruments/io_panel.h"
#include "instruments/link_notice.h"
#include "instruments/time_recorder.h"
#include "instruments/xy_recorder.h"
#include "platform/memory.h"
#include "platform/platform.h"

HWND g_mainWindow = nullptr;
HWND g_editorDialog = nullptr;
HMENU g_mainMenu = nullptr;
HMENU g_editorMenu = nullptr;
HWND g_editorTarget = nullptr;
HWND g_editorListing = nullptr;

namespace {

const char* const kMainClass = "Vexo";

// Command numbers of MENU_1 and NCMENU that this window handles itself.
enum : int {
    kCmdEditorOk = 1,
    kCmdEditorClose = IDM_CLOSE_EDITOR,
    kCmdQuit = IDM_QUIT,
    kCmdIoPanel = IDM_IO_PANEL,
    kCmdTimeRecorder = IDM_TIME_RECORDER,
    kCmdXyRecorder = IDM_XY_RECORDER,
    kCmdInputLogger = IDM_INPUT_LOGGER,
    kCmdEditor = IDM_EDITOR,
    kCmdSettings = IDM_SETTINGS,
    kCmdAbout = IDM_ABOUT,
    kCmdOpenGiven = IDM_OPEN_GIVEN,  // posted: open the program file named from outside
    kCmdHelpIndex = IDM_HELP_INDEX,
    kCmdHelpMenus = IDM_HELP_MENUS,
    kCmdHelpUsing = IDM_HELP_USING,
    kCmdEditorHelpIndex = IDM_EDITOR_HELP_INDEX,
    kCmdEditorHelpProgram = IDM_EDITOR_HELP_PROGRAM,
    kCmdEditorHelpUsing = IDM_EDITOR_HELP_USING,
};


// Editor menu items enabled by the listing's state.
constexpr int kItemPrint = IDM_PRINT;
constexpr int kItemSave = IDM_SAVE;
constexpr int kItemRun = IDM_RUN;
constexpr int kItemPaste = IDM_PASTE;
constexpr int kItemCut = IDM_CUT;
constexpr int kItemCopy = IDM_COPY;
constexpr int kItemDeleteLine = IDM_DELETE_LINE;
constexpr int kItemEditLine = IDM_EDIT_LINE;
constexpr int kItemUndo = IDM_UNDO;
constexpr int kItemRedo = IDM_REDO;
constexpr int kItemNew = IDM_NEW;
constexpr int kItemOpen = IDM_OPEN;
constexpr int kItemInfo = IDM_INFO;

// --- Banner ------------------------------------------------------------------

const char* const kTitle = " Vexo ";
const char* const kVersionLine = "Version 1.3 (QUIB)";
// The notice line; without the probe (card allowed, old command set) it says so.
const char* const kNoticeLine = "Messen, Steuern und Regeln mit dem QUIB-Interface";
const char* const kNoticeLineNoProbe =
    "Messen, Steuern und Regeln mit dem QUIB-Interface \x96 Karte und alter Befehlssatz";
const char* const kPicture = "#1600";
constexpr int kPictureWidth = 430;
constexpr int kPictureHeight = 114;
constexpr int kPictureGap = 32;  // between the version line and the picture

// The rendered title: a memory context holding the embossed text in its own bitmap.
struct Banner {
    HDC memory = nullptr;        // memory context compatible with the window
    HBITMAP bitmap = nullptr;    // (title width + 4) x (title height + 4), or none
    HFONT font = nullptr;        // the title font
    HGDIOBJ oldBitmap = nullptr; // what the memory context held before
    HGDIOBJ oldFont = nullptr;
    int cx = 0, cy = 0;          // bitmap size
    int titleHeight = 0;         // th: the text lines start at th + 4
    RECT gap{};                  // between the version line and the picture, as last painted
};
Banner g_banner;

// The font is selected before measuring because the bitmap's size comes from the text extent. When
// the bitmap cannot be made, titleHeight is set all the same, so PaintBanner places its text lines
// as usual and just leaves the title out.
void CreateBanner(HWND hwnd) {
    HDC screen = GetDC(hwnd);
    g_banner.memory = CreateCompatibleDC(screen);
    g_banner.font = CreateFont(200, 75, 0, 0, 800, 1, 1, 0, 0, 0, 0, 0, 0, "Times");
    g_banner.oldFont = SelectObject(g_banner.memory, g_banner.font);
    SIZE title;
    GetTextExtentPoint(g_banner.memory, kTitle, static_cast<int>(std::strlen(kTitle)), &title);
    g_banner.titleHeight = title.cy;
    // Room for the copies shifted by up to 2 pixels: a title 600 wide gives a bitmap 604 wide, and
    // the black copy's extent ends at 602.
    g_banner.cx = title.cx + 4;
    g_banner.cy = title.cy + 4;
    // Made from the window's context, not the memory one: a fresh memory context holds a
    // monochrome bitmap, and a bitmap compatible with it would have no colours.
    g_banner.bitmap = CreateCompatibleBitmap(screen, g_banner.cx, g_banner.cy);
    if (g_banner.bitmap != nullptr) {
        g_banner.oldBitmap = SelectObject(g_banner.memory, g_banner.bitmap);
        RECT all;
        SetRect(&all, 0, 0, g_banner.cx, g_banner.cy);
        FillRect(g_banner.memory, &all, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
        // White up left, black down right and grey on top give an embossed look.
        SetBkMode(g_banner.memory, TRANSPARENT);
        const int n = static_cast<int>(std::strlen(kTitle));
        SetTextColor(g_banner.memory, RGB(255, 255, 255));
        TextOut(g_banner.memory, 0, 0, kTitle, n);
        SetTextColor(g_banner.memory, RGB(0, 0, 0));
        TextOut(g_banner.memory, 2, 2, kTitle, n);
        // The same grey as the filled background, so after this pass the letters show only by
        // their white and black rims.
        SetTextColor(g_banner.memory, RGB(192, 192, 192));
        TextOut(g_banner.memory, 1, 1, kTitle, n);
    }
    ReleaseDC(hwnd, screen);
}

// Sets no alignment itself: x is the middle of the text only while the context has TA_CENTER,
// which PaintBanner sets beforehand.
void DrawCentred(HDC dc, int x, int y, const char* text) {
    TextOut(dc, x, y, text, static_cast<int>(std::strlen(text)));
}

int TextHeight(HDC dc, const char* text) {
    SIZE s;
    GetTextExtentPoint(dc, text, static_cast<int>(std::strlen(text)), &s);
    return s.cy;
}

void PaintBanner(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int w = rc.right - rc.left;
    if (g_banner.bitmap != nullptr) {
        BitBlt(dc, w / 2 - g_banner.cx / 2, 0, g_banner.cx, g_banner.cy, g_banner.memory, 0, 0, SRCCOPY);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_CENTER | TA_TOP);
    const char* notice = ProbeEnabled() ? kNoticeLine : kNoticeLineNoProbe;
    int y = g_banner.titleHeight + 4;
    DrawCentred(dc, w / 2, y, notice);
    y += TextHeight(dc, notice);
    DrawCentred(dc, w / 2, y, kVersionLine);
    y += TextHeight(dc, kVersionLine);
    SetRect(&g_banner.gap, 0, y, w, y + kPictureGap);

    HBITMAP picture = LoadBitmap(GetInstance(), kPicture);
    if (picture != nullptr) {
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, picture);
        BitBlt(dc, w / 2 - kPictureWidth / 2, y + kPictureGap, kPictureWidth, kPictureHeight, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
        DeleteObject(picture);
    }
    EndPaint(hwnd, &ps);
    // The banner paints when start-up is done and when a dialog closes above it; what they
    // used and freed (the picture just drawn, a closed window's image) goes back to the system.
    ReleaseFreeMemory();
}

// Undoes CreateBanner in the order GDI needs: the old objects return to the context, the context
// goes, and then bitmap and font are free to be deleted. The final reset nulls the handles, so a
// second call finds nothing to release.
void ReleaseBanner() {
    if (g_banner.memory != nullptr) {
        SelectObject(g_banner.memory, g_banner.oldFont);
        if (g_banner.oldBitmap != nullptr) SelectObject(g_banner.memory, g_banner.oldBitmap);
        DeleteDC(g_banner.memory);
    }
    if (g_banner.bitmap != nullptr) DeleteObject(g_banner.bitmap);
    if (g_banner.font != nullptr) DeleteObject(g_banner.font);
    g_banner = Banner{};
}

// --- Hidden word -------------------------------------------------------------

// The word is kept with every character code raised by one, so it does not stand in the
// program as plain text.
constexpr int kHiddenWordMax = 19;
// sizeof counts the closing zero, hence the minus 1: a word of 19 characters has sizeof 20 and
// just fits.
static_assert(sizeof(VEXO_HIDDEN_WORD) - 1 <= kHiddenWordMax, "VEXO_HIDDEN_WORD is longer than 19 characters");
static_assert(sizeof(VEXO_HIDDEN_WORD) > 1, "VEXO_HIDDEN_WORD is empty");

struct RaisedWord {
    char text[kHiddenWordMax + 1] = {};
    int length = 0;
};
// The result is stored as constexpr, so the loop runs at compile time. The word "ab" becomes "bc"
// with length 2; the rest of the array stays zero and ends the string.
constexpr RaisedWord Raise(const char* word) {
    RaisedWord r;
    while (word[r.length] != '\0') {
        r.text[r.length] = static_cast<char>(word[r.length] + 1);
        ++r.length;
    }
    return r;
}
constexpr RaisedWord kHiddenWord = Raise(VEXO_HIDDEN_WORD);

// Progress: characters matched so far, and those characters raised by one.
struct HiddenWordProgress {
    int matched = 0;
    char buffer[kHiddenWordMax + 1] = {};
};
HiddenWordProgress g_hidden;

void HiddenWordChar(HWND hwnd, char c) {
    const int k = g_hidden.matched;
    if (k < kHiddenWord.length && static_cast<char>(kHiddenWord.text[k] - 1) == c) {
        g_hidden.buffer[k] = static_cast<char>(c + 1);
        g_hidden.matched = k + 1;
        if (std::strcmp(g_hidden.buffer, kHiddenWord.text) == 0) {
            SetProbeEnabled(!ProbeEnabled());
            InvalidateRect(hwnd, nullptr, TRUE);
            g_hidden = HiddenWordProgress{};
        }
        return;
    }
    // A wrong character restarts the match; it is not tried as the word's first one.
    g_hidden = HiddenWordProgress{};
}

// --- Editor view -------------------------------------------------------------

void ShowEditor(HWND hwnd) {
    if (EnsureEditor() == nullptr) return;  // the editor could not be made
    SetUpEditorGauges(g_editorDialog);
    FitEditorToParent(g_editorDialog);
    ShowWindow(g_editorDialog, SW_SHOW);
    g_editorListing = GetDlgItem(g_editorDialog, kEditorListingId);
    g_editorTarget = g_editorDialog;
    SetFocus(g_editorListing);
    SetMenu(hwnd, g_editorMenu);
}

// The dialog is hidden, not destroyed, so ShowEditor can bring the same one back. Clearing the two
// pointers ends the forwarding of commands and focus.
void HideEditor(HWND hwnd) {
    if (g_editorDialog != nullptr) ShowWindow(g_editorDialog, SW_HIDE);
    SetMenu(hwnd, g_mainMenu);
    SetFocus(hwnd);
    g_editorTarget = nullptr;
    g_editorListing = nullptr;
}

UINT Enabled(int yes) { return MF_BYCOMMAND | (yes != 0 ? MF_ENABLED : MF_GRAYED); }

// Grays the editor's items that need a longer listing, text on the clipboard, a whole block,
// a line that may go or a line that a dialog can change; while a program runs, also every
// item that would change the listing or the program info under it.
void EnableEditorMenu(HMENU menu) {
    if (g_editorTarget == nullptr || menu == nullptr) return;
    const LRESULT lines = g_editorListing != nullptr ? SendMessage(g_editorListing, LB_GETCOUNT, 0, 0) : 0;
    const UINT byLines = lines >= 2 ? MF_ENABLED : MF_GRAYED;
    const bool idle = EditorRunOpen() == 0;
    EnableMenuItem(menu, kItemPrint, MF_BYCOMMAND | byLines);
    EnableMenuItem(menu, kItemSave, MF_BYCOMMAND | byLines);
    EnableMenuItem(menu, kItemRun, MF_BYCOMMAND | byLines);
    EnableMenuItem(menu, kItemNew, Enabled(idle));
    EnableMenuItem(menu, kItemOpen, Enabled(idle));
    EnableMenuItem(menu, kItemInfo, Enabled(idle));
    EnableMenuItem(menu, kItemPaste, Enabled(idle && IsClipboardFormatAvailable(CF_TEXT)));
    const int whole = CopyBlock(EditorListing(), EditorBlockHost(), kBlockTest);
    EnableMenuItem(menu, kItemCut, Enabled(idle && whole));
    EnableMenuItem(menu, kItemCopy, Enabled(whole));
    EnableMenuItem(menu, kItemDeleteLine, Enabled(idle && CanDeleteLine(EditorListing())));
    EnableMenuItem(menu, kItemEditLine, Enabled(idle && CanEditLine()));
    EnableMenuItem(menu, kItemUndo, Enabled(idle && EditorCanUndo()));
    EnableMenuItem(menu, kItemRedo, Enabled(idle && EditorCanRedo()));
}

// --- The lost link ---------------------------------------------------------------

// The main window watches the link while no instrument may be polling it.
constexpr UINT kLinkTimer = 1;
constexpr UINT kLinkTickMs = 250;

// The caption says when the link is lost, and a red notice between the banner's lines and
// its picture; while the editor is shown it says so over its own gauges, and the notice here
// would cover it.
void FollowLink(HWND hwnd) {
    WatchLink();
    if (g_editorTarget != nullptr) {
        ShowLinkState(hwnd, nullptr);
    } else {
        ShowLinkStateIn(hwnd, g_banner.gap);
    }
}

// --- Commands ----------------------------------------------------------------

// The program file that waits for kCmdOpenGiven, and whether the start-up is done.
std::string g_givenProgram;
bool g_givenReady = false;

void OpenWaitingProgram(HWND hwnd) {
    std::string path;
    path.swap(g_givenProgram);
    if (path.empty() || ModalLoopsRunning() > 0 || EditorCommandOpen() != 0) return;
    if (g_editorTarget == nullptr) {
        if (!ConnectionOrNotice(hwnd)) return;
        ShowEditor(hwnd);
    }
    if (g_editorDialog != nullptr) OpenProgramFileCommand(g_editorDialog, EditorListing(), EditorFiles(), path);
}

// Asks whether the changed program is to be saved before the window closes; 1 cancels the
// close.
int SaveChangesCancelled() { return ConfirmEditorSaveChanges(EditorListing(), EditorFiles()); }

// An instrument as a modal dialog; the class view learns when it opens and closes.
void RunInstrument(HWND hwnd, DLGPROC proc, const char* templateName, FeedSource source) {
    FeedInstrument(source, 1);
    RunModalDialog(hwnd, proc, templateName);
    FeedInstrument(source, 0);
}

void Command(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    const int id = CommandId(wParam);
    switch (id) {
    case kCmdEditorOk:
    case kCmdEditorClose:
        HideEditor(hwnd);
        return;
    case kCmdQuit:
        SendMessage(hwnd, WM_CLOSE, 0, 0);
        return;
    case kCmdIoPanel:
        if (ConnectionOrNotice(hwnd)) RunInstrument(hwnd, TEST_PROC, "TESTTREE", FeedSource::IoPanel);
        return;
    case kCmdTimeRecorder:
        if (ConnectionOrNotice(hwnd)) RunInstrument(hwnd, YT_PROC, "YTTREE", FeedSource::TimeRecorder);
        return;
    case kCmdXyRecorder:
        if (ConnectionOrNotice(hwnd)) RunInstrument(hwnd, XY_PROC, "XYTREE", FeedSource::XyRecorder);
        return;
    case kCmdInputLogger:
        if (ConnectionOrNotice(hwnd)) RunInstrument(hwnd, DATA_PROC, "DATATREE", FeedSource::InputLogger);
        return;
    case kCmdEditor:
        if (ConnectionOrNotice(hwnd)) ShowEditor(hwnd);
        return;
    case kCmdSettings:
        RunModalDialog(hwnd, COM_PROC, "COMTREE");
        return;
    case kCmdAbout:
        RunModalDialog(hwnd, OVER_PROC, "OVERTREE");
        return;
    case kCmdClassView:
        ToggleClassView(hwnd, g_mainMenu);
        return;
    case kCmdOpenGiven:
        OpenWaitingProgram(hwnd);
        return;
    case kCmdHelpIndex:
    case kCmdEditorHelpIndex:
        ShowHelp(hwnd, kHelpIndex);
        return;
    case kCmdHelpMenus:
        ShowHelp(hwnd, kHelpMenus);
        return;
    case kCmdEditorHelpProgram:
        ShowHelp(hwnd, kHelpProgram);
        return;
    case kCmdHelpUsing:
    case kCmdEditorHelpUsing:
        ShowHelp(hwnd, kHelpUsingHelp);
        return;
    }
    if (g_editorTarget != nullptr) SendMessage(g_editorTarget, WM_COMMAND, wParam, lParam);
}

}  // namespace

LRESULT WND_PROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        CreateBanner(hwnd);
        SetTimer(hwnd, kLinkTimer, kLinkTickMs, nullptr);
        return 0;
    case WM_TIMER:
        if (wParam == kLinkTimer) FollowLink(hwnd);
        return 0;
    case WM_PAINT:
        PaintBanner(hwnd);
        return 0;
    case WM_DESTROY:
        StopClassView();
        KillTimer(hwnd, kLinkTimer);
        ReleaseBanner();
        // The editor, a child of this window, goes with it.
        g_editorDialog = g_editorTarget = g_editorListing = nullptr;
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        // The editor grows with the window.
        if (g_editorDialog != nullptr) FitEditorToParent(g_editorDialog);
        break;
    case WM_ACTIVATE:
        // Coming back to the window, the editor's list that had the focus has it again;
        // going away changes nothing (the focus set then would stay on the editor itself).
        if (wParam != 0 && g_editorTarget != nullptr) FocusEditor();
        return 0;
    case WM_CLOSE:
        if (SaveChangesCancelled()) return 0;
        break;
    case WM_QUERYENDSESSION:
        return SaveChangesCancelled() ? FALSE : TRUE;
    case WM_CHAR:
        HiddenWordChar(hwnd, CharOf(wParam));
        return 0;
    case WM_KEYDOWN:
        // F1 on the bare main window: the help on its menus (dialogs press their own Hilfe).
        if (wParam == VK_F1) {
            ShowHelp(hwnd, kHelpMenus);
            return 0;
        }
        break;
    case WM_COMMAND:
        Command(hwnd, wParam, lParam);
        return 0;
    case WM_INITMENUPOPUP:
        EnableEditorMenu(MenuOf(wParam));
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

int RegisterMainClasses(HINSTANCE instance) {
    WNDCLASS wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = WND_PROC;
    wc.hInstance = instance;
    wc.hIcon = "ICON_9";
    wc.hbrBackground = LTGRAY_BRUSH;  // the title bitmap is filled in the same grey
    wc.lpszClassName = kMainClass;
    const int main = RegisterClass(&wc) != 0 ? 1 : 0;
    // Tried even when the main class could not be registered.
    const int meter = RegisterAnalogMeter(instance, "AnalogMeter");
    return main != 0 && meter != 0 ? 1 : 0;
}

HWND CreateMainWindow(HINSTANCE instance, int showCmd) {
    HWND hwnd = CreateWindow(kMainClass, "Vexo", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, nullptr, g_mainMenu, instance, nullptr);
    if (hwnd == nullptr) return nullptr;
    // WM_CREATE has already run inside CreateWindow by now, with g_mainWindow not yet set, so code
    // reached from it must use its own hwnd.
    g_mainWindow = hwnd;
    ShowWindow(hwnd, showCmd);
    UpdateWindow(hwnd);
    return hwnd;
}

void OpenGivenProgram(const std::string& path) {
    g_givenProgram = path;
    if (g_givenReady && g_mainWindow != nullptr)
        PostMessage(g_mainWindow, WM_COMMAND, CommandWParam(kCmdOpenGiven, 0), 0);
}

void ReadyForGivenPrograms() {
    g_givenReady = true;
    if (!g_givenProgram.empty()) OpenGivenProgram(g_givenProgram);
}

bool CanOpenGivenProgram() {
    // During the start-up the file waits for its end.
    if (!g_givenReady) return g_givenProgram.empty();
    return g_givenProgram.empty() && ModalLoopsRunning() == 0 && EditorCommandOpen() == 0;
}

HWND EnsureEditor() {
    if (g_editorDialog != nullptr && IsWindow(g_editorDialog)) return g_editorDialog;
    g_editorDialog = nullptr;
    if (g_mainWindow == nullptr || !IsWindow(g_mainWindow)) return nullptr;
    g_editorDialog = CreateEditorWindow(GetInstance(), g_mainWindow);
    return g_editorDialog;
}

int ConnectionOrNotice(HWND parent) {
    if (CheckConnection() != 0) return 1;
    // The notice is modal, so the caller gets 0 only after it has been closed.
    RunModalDialog(parent, OVER_PROC, "LSP");
    return 0;
}

int RunModalDialog(HWND parent, DLGPROC proc, const char* templateName) {
    const int result = RunBwccDialog(GetInstance(), templateName, parent, proc);
    // The parent may be gone by the time the dialog ends, so its handle is tested before it gets
    // the focus.
    if (parent != nullptr && IsWindow(parent)) SetFocus(parent);
    return result;
}
