// Dialogs from templates, modal loops, dialog keys, buttons, statics and message boxes.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/file_find.h"
#include "platform/gdi.h"
#include "platform/hooks.h"
#include "platform/message_box_test_support.h"
#include "platform/resource.h"
#include "platform/test_support.h"
#include "platform/window.h"
#include "tests/support/window_test_support.h"

namespace {
const char kScript[] = R"(
TDLG DIALOG 10, 10, 160, 100
STYLE WS_POPUP | WS_CAPTION | DS_MODALFRAME
CAPTION "Prüfung"
FONT 8, "Helv"
{
  CONTROL "&Name:", -1, "STATIC", SS_LEFT, 4, 6, 30, 8
  CONTROL "", 101, "Recorder", WS_TABSTOP, 40, 4, 60, 12
  CONTROL "&Eins", 201, "Button", BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 4, 24, 40, 10
  CONTROL "&Zwei", 202, "button", BS_AUTORADIOBUTTON, 4, 36, 40, 10
  CONTROL "&Drei", 203, "button", BS_AUTORADIOBUTTON, 4, 48, 40, 10
  CONTROL "&Haken", 301, "button", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 60, 24, 50, 10
  CONTROL "Gruppe", -1, "button", BS_GROUPBOX, 2, 16, 50, 46
  CONTROL "OK", 1, "button", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 20, 80, 40, 14
  CONTROL "&Abbrechen", 2, "button", BS_PUSHBUTTON | WS_TABSTOP, 80, 80, 50, 14
  CONTROL "", 102, "edit", ES_LEFT, 110, 4, 40, 12
}

THELP DIALOG 10, 10, 120, 40
STYLE WS_POPUP | WS_CAPTION
CAPTION "Mit Hilfe"
FONT 8, "Helv"
{
  CONTROL "", 102, "edit", ES_LEFT | WS_TABSTOP, 4, 4, 60, 12
  CONTROL "OK", 1, "button", BS_DEFPUSHBUTTON | WS_TABSTOP, 4, 22, 40, 14
  CONTROL "Hilfe", 998, "button", BS_PUSHBUTTON | WS_TABSTOP, 50, 22, 40, 14
}
TTIMES DIALOG 0, 0, 100, 40
STYLE WS_POPUP
FONT 10, "Times New Roman"
{
  CONTROL "x", 5, "static", SS_LEFT, 4, 8, 40, 8
}

TDIR DIALOG 0, 0, 160, 120
STYLE WS_POPUP
FONT 8, "helv"
{
  CONTROL "", 17, "static", SS_LEFT, 4, 4, 150, 8
  CONTROL "", 18, "listbox", LBS_SORT | LBS_NOTIFY | WS_VSCROLL, 4, 16, 150, 90
}

TFIELDS DIALOG 10, 10, 160, 80
STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Felder"
FONT 8, "helv"
{
  CONTROL "C:\\VEXOQUIB", 101, "edit", ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 4, 4, 80, 12
  CONTROL "A:\\", 102, "edit", ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 4, 20, 80, 12
  CONTROL "", 998, "BorBtn", WS_TABSTOP, 100, 4, 37, 25
  CONTROL "OK", 1, "button", BS_DEFPUSHBUTTON | WS_TABSTOP, 100, 40, 40, 14
}

TSIZE DIALOG 10, 10, 120, 60
STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX
CAPTION "Wächst"
FONT 8, "helv"
{
  CONTROL "OK", 1, "button", BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 30, 40, 14
}

TCHILD DIALOG 12, 14, 120, 60
STYLE WS_CHILD | WS_CAPTION | WS_SYSMENU
CAPTION "Kind"
FONT 8, "helv"
{
  CONTROL "OK", 1, "button", BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 30, 40, 14
}
)";

// A control class of the test: records what it is sent.
std::vector<UINT> g_recorderMessages;
LRESULT RECORDER_PROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    g_recorderMessages.push_back(msg);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

struct DialogLog {
    std::vector<UINT> messages;
    std::vector<int> commands;
    WPARAM initFocus = 0;
    int endInInit = -1;        // >= 0: EndDialog with it inside WM_INITDIALOG
    bool postInInit = false;   // post a command from WM_INITDIALOG
    bool visibleAtPosted = false;
    int otherTicksAtEnd = -1;
    BOOL ownerEnabledAtEnd = TRUE;
    BOOL otherEnabledAtEnd = FALSE;
    BOOL initReturn = TRUE;
};
DialogLog g_d;
HWND g_owner = nullptr;
HWND g_other = nullptr;
int g_otherTicks = 0;

BOOL TEST_DLG_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    g_d.messages.push_back(msg);
    switch (msg) {
    case WM_INITDIALOG:
        g_d.initFocus = wParam;
        if (g_d.endInInit >= 0) EndDialog(dlg, g_d.endInInit);
        if (g_d.postInInit) PostMessage(dlg, WM_COMMAND, CommandWParam(500, 0), 0);
        return g_d.initReturn;
    case WM_COMMAND:
        g_d.commands.push_back(CommandId(wParam));
        if (CommandId(wParam) == 500) {
            g_d.visibleAtPosted = IsWindowVisible(dlg) != 0;
            EndDialog(dlg, 77);
        }
        if (CommandId(wParam) == IDOK || CommandId(wParam) == IDCANCEL) EndDialog(dlg, CommandId(wParam));
        return TRUE;
    case WM_TIMER:
        // The modal dialog ends itself after a while and notes how the others fared.
        g_d.otherTicksAtEnd = g_otherTicks;
        g_d.ownerEnabledAtEnd = IsWindowEnabled(g_owner);
        g_d.otherEnabledAtEnd = IsWindowEnabled(g_other);
        EndDialog(dlg, 42);
        return TRUE;
    }
    return FALSE;
}

LRESULT OTHER_PROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER) {
        ++g_otherTicks;
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

BOOL TIMED_DLG_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) SetTimer(dlg, 1, 500, nullptr);
    return TEST_DLG_PROC(dlg, msg, wParam, lParam);
}

// A dialog that may be resized: it keeps its opening size as the smallest and notes every
// WM_SIZE (the kind and the client size).
struct SizeLog {
    SIZE least{};
    std::vector<std::vector<int>> sizes;
};
SizeLog g_size;

BOOL SIZING_DLG_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: {
        RECT r{};
        GetWindowRect(dlg, &r);
        g_size.least = SIZE{r.right - r.left, r.bottom - r.top};
        return TRUE;
    }
    case WM_GETMINMAXINFO:
        if (g_size.least.cx == 0) return FALSE;
        MinMaxInfoOf(lParam)->ptMinTrackSize = POINT{g_size.least.cx, g_size.least.cy};
        return TRUE;
    case WM_SIZE: g_size.sizes.push_back({static_cast<int>(wParam), SizeWidth(lParam), SizeHeight(lParam)}); return TRUE;
    }
    return FALSE;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitTestPlatform("gui_dialog_test");
        static bool loaded = false;
        if (!loaded) {
            std::string error;
            ASSERT_TRUE(ParseResourceScript(kScript, ProgramResources(), error)) << error;
            WNDCLASS wc;
            wc.lpfnWndProc = RECORDER_PROC;
            wc.lpszClassName = "Recorder";
            RegisterClass(&wc);
            WNDCLASS top;
            top.lpfnWndProc = OTHER_PROC;
            top.hbrBackground = WHITE_BRUSH;
            top.lpszClassName = "DlgTestTop";
            RegisterClass(&top);
            loaded = true;
        }
        UseVirtualClock(5000);
        g_d = DialogLog();
        g_recorderMessages.clear();
        g_otherTicks = 0;
        g_owner = CreateWindow("DlgTestTop", "Besitzer", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                               nullptr, nullptr, GetInstance(), nullptr);
        g_other = CreateWindow("DlgTestTop", "Anderes", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 420, 0, 200, 100,
                               nullptr, nullptr, GetInstance(), nullptr);
        g_defaultMessageBoxAnswer = IDOK;
        SetMessageBoxWatcher(nullptr);
        MessageBoxLog().clear();
    }
    void TearDown() override {
        DestroyWindow(g_owner);
        DestroyWindow(g_other);
        ProcessPendingMessages();
        UseRealClock();
    }
};

TEST_F(DialogTest, ControlsArePlacedInDialogUnitsOfTheTemplateFont) {
    HWND dlg = CreateDialog(GetInstance(), "tdlg", g_owner, TEST_DLG_PROC);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(DialogTemplateName(dlg), "tdlg");
    const LONG sysUnits = GetDialogBaseUnits();
    EXPECT_GT(LOWORD(sysUnits), 0);
    // Rectangle of control 301 (60, 24, 50, 10) mapped with the dialog's own base units.
    RECT want{60, 24, 110, 34};
    ASSERT_TRUE(MapDialogRect(dlg, &want));
    RECT unit{0, 0, 4, 8};
    MapDialogRect(dlg, &unit);
    EXPECT_GE(unit.right, 5);   // a sans-serif 8 pt font: about 6 x 13 pixels
    EXPECT_LE(unit.right, 8);
    EXPECT_GE(unit.bottom, 11);
    EXPECT_LE(unit.bottom, 16);
    HWND check = GetDlgItem(dlg, 301);
    ASSERT_NE(check, nullptr);
    RECT rc;
    GetWindowRect(check, &rc);
    POINT origin{0, 0};
    ClientToScreen(dlg, &origin);
    EXPECT_EQ(rc.left - origin.x, want.left);
    EXPECT_EQ(rc.top - origin.y, want.top);
    EXPECT_EQ(rc.right - rc.left, want.right - want.left);
    RECT client;
    GetClientRect(dlg, &client);
    RECT size{0, 0, 160, 100};
    MapDialogRect(dlg, &size);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);

    // Class names are found without case; a registered class of the program as well, and
    // every control hears the dialog font.
    EXPECT_NE(GetDlgItem(dlg, 201), nullptr);
    EXPECT_NE(GetDlgItem(dlg, 101), nullptr);
    EXPECT_NE(std::find(g_recorderMessages.begin(), g_recorderMessages.end(), WM_SETFONT), g_recorderMessages.end());
    EXPECT_NE(SendDlgItemMessage(dlg, 201, WM_GETFONT, 0, 0), 0);
    // WM_INITDIALOG names the first tab stop, and TRUE puts the focus there.
    EXPECT_EQ(reinterpret_cast<HWND>(g_d.initFocus), GetDlgItem(dlg, 101));
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 101));
    EXPECT_FALSE(IsWindowVisible(dlg));  // no WS_VISIBLE: the caller shows it
    auto open = OpenDialogs();
    EXPECT_NE(std::find(open.begin(), open.end(), dlg), open.end());
    DestroyWindow(dlg);
}

// A sizing frame can be made larger, not smaller than its procedure allows; the maximise
// box (the system command) fills the screen and restoring brings the size back. Each change
// reaches the procedure as WM_SIZE with the new client size.
TEST_F(DialogTest, SizingFrameFollowsItsLimitsAndTheMaximiseBox) {
    g_size = SizeLog();
    HWND dlg = CreateDialog(GetInstance(), "TSIZE", g_owner, SIZING_DLG_PROC);
    ASSERT_NE(dlg, nullptr);
    ShowWindow(dlg, SW_SHOW);
    ProcessPendingMessages();
    RECT r{};
    GetWindowRect(dlg, &r);
    const SIZE opened{r.right - r.left, r.bottom - r.top};
    EXPECT_EQ(opened.cx, g_size.least.cx);

    g_size.sizes.clear();
    SetWindowPos(dlg, nullptr, 0, 0, opened.cx + 50, opened.cy + 30, SWP_NOMOVE | SWP_NOZORDER);
    ProcessPendingMessages();
    RECT client{};
    GetClientRect(dlg, &client);
    ASSERT_FALSE(g_size.sizes.empty());
    EXPECT_EQ(g_size.sizes.back(), (std::vector<int>{0, static_cast<int>(client.right), static_cast<int>(client.bottom)}));
    GetWindowRect(dlg, &r);
    EXPECT_EQ(r.right - r.left, opened.cx + 50);
    EXPECT_EQ(r.bottom - r.top, opened.cy + 30);

    // Smaller than the opening size is held to it.
    SetWindowPos(dlg, nullptr, 0, 0, opened.cx / 2, opened.cy / 2, SWP_NOMOVE | SWP_NOZORDER);
    ProcessPendingMessages();
    GetWindowRect(dlg, &r);
    EXPECT_EQ(r.right - r.left, opened.cx);
    EXPECT_EQ(r.bottom - r.top, opened.cy);

    g_size.sizes.clear();
    SendMessage(dlg, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ProcessPendingMessages();
    EXPECT_TRUE(IsZoomed(dlg));
    ASSERT_FALSE(g_size.sizes.empty());
    EXPECT_EQ(g_size.sizes.back()[0], static_cast<int>(SIZE_MAXIMIZED));
    EXPECT_GT(g_size.sizes.back()[1], opened.cx);
    SendMessage(dlg, WM_SYSCOMMAND, SC_RESTORE, 0);
    ProcessPendingMessages();
    EXPECT_FALSE(IsZoomed(dlg));
    EXPECT_EQ(g_size.sizes.back()[0], static_cast<int>(SIZE_RESTORED));
    DestroyWindow(dlg);

    // Without a maximise box the command does nothing.
    HWND fixed = CreateDialog(GetInstance(), "TDLG", g_owner, TEST_DLG_PROC);
    ShowWindow(fixed, SW_SHOW);
    SendMessage(fixed, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ProcessPendingMessages();
    EXPECT_FALSE(IsZoomed(fixed));
    DestroyWindow(fixed);
}

TEST_F(DialogTest, FontFacesMapToFamilies) {
    HWND times = CreateDialog(GetInstance(), "TTIMES", g_owner, nullptr);
    ASSERT_NE(times, nullptr);
    HFONT f = reinterpret_cast<HFONT>(SendDlgItemMessage(times, 5, WM_GETFONT, 0, 0));
    ASSERT_NE(f, nullptr);
    HDC dc = GetDC(GetDlgItem(times, 5));
    SelectObject(dc, f);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    EXPECT_GT(tm.tmHeight, 10);  // 10 pt is larger than the 8 pt dialogs
    ReleaseDC(GetDlgItem(times, 5), dc);
    DestroyWindow(times);
}

TEST_F(DialogTest, ModalDialogDisablesOnlyItsOwner) {
    SetTimer(g_other, 1, 50, nullptr);
    const int result = DialogBox(GetInstance(), "TDLG", g_owner, TIMED_DLG_PROC);
    EXPECT_EQ(result, 42);
    EXPECT_FALSE(g_d.ownerEnabledAtEnd);
    EXPECT_TRUE(g_d.otherEnabledAtEnd);
    EXPECT_GE(g_d.otherTicksAtEnd, 9);  // 500 ms of a 50 ms timer
    EXPECT_TRUE(IsWindowEnabled(g_owner));
    EXPECT_TRUE(OpenDialogs().empty());
    EXPECT_EQ(DialogBox(GetInstance(), "NO_SUCH", g_owner, TEST_DLG_PROC), -1);
}

TEST_F(DialogTest, EndDialogInsideInitDialogReturnsWithoutShowing) {
    g_d.endInInit = 5;
    EXPECT_EQ(DialogBox(GetInstance(), "TDLG", g_owner, TEST_DLG_PROC), 5);
    EXPECT_TRUE(IsWindowEnabled(g_owner));
    EXPECT_TRUE(OpenDialogs().empty());
}

TEST_F(DialogTest, MessagePostedDuringInitArrivesAfterShowAndMayEndTheDialog) {
    g_d.postInInit = true;
    EXPECT_EQ(DialogBox(GetInstance(), "TDLG", g_owner, TEST_DLG_PROC), 77);
    EXPECT_TRUE(g_d.visibleAtPosted);
    EXPECT_EQ(g_d.commands, (std::vector<int>{500}));
}

// A record handed through DialogBoxParam: WM_INITDIALOG brings it, and every later message
// of that dialog reaches it, also after a dialog opened from it with a record of its own.
struct NestedRecord {
    int value = 0;               // what the dialog ends with
    NestedRecord* inner = nullptr;  // opened from this dialog once it is shown
    LPARAM atInit = 0;           // WM_INITDIALOG's lParam
    int innerResult = -1;
};

BOOL NESTED_DLG_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        LParamPtr<NestedRecord>(lParam)->atInit = lParam;
        PostMessage(dlg, WM_COMMAND, CommandWParam(500, 0), 0);
        return TRUE;
    case WM_COMMAND:
        if (CommandId(wParam) != 500) return FALSE;
        if (NestedRecord* r = DialogRecord<NestedRecord>(dlg); r->inner != nullptr)
            r->innerResult = DialogBoxParam(GetInstance(), "TDLG", dlg, NESTED_DLG_PROC, PtrLParam(r->inner));
        EndDialog(dlg, DialogRecord<NestedRecord>(dlg)->value);
        return TRUE;
    }
    return FALSE;
}

TEST_F(DialogTest, EachDialogKeepsTheRecordItWasMadeWith) {
    NestedRecord inner{7};
    NestedRecord outer{3, &inner};
    EXPECT_EQ(DialogBoxParam(GetInstance(), "TDLG", g_owner, NESTED_DLG_PROC, PtrLParam(&outer)), 3);
    EXPECT_EQ(outer.atInit, PtrLParam(&outer));
    EXPECT_EQ(inner.atInit, PtrLParam(&inner));
    EXPECT_EQ(outer.innerResult, 7);

    NestedRecord modeless{1};
    HWND dlg = CreateDialogParam(GetInstance(), "TDLG", g_owner, NESTED_DLG_PROC, PtrLParam(&modeless));
    EXPECT_EQ(DialogRecord<NestedRecord>(dlg), &modeless);
    DestroyWindow(dlg);
    HWND plain = CreateDialog(GetInstance(), "TDLG", g_owner, TEST_DLG_PROC);
    EXPECT_EQ(DialogParam(plain), 0);
    DestroyWindow(plain);
    EXPECT_EQ(DialogParam(plain), 0);
}

TEST_F(DialogTest, DialogKeysMoveFocusAndChooseButtons) {
    HWND dlg = CreateDialog(GetInstance(), "TDLG", g_owner, TEST_DLG_PROC);
    ShowWindow(dlg, SW_SHOW);
    ProcessPendingMessages();
    HWND edit = GetDlgItem(dlg, 101), one = GetDlgItem(dlg, 201), check = GetDlgItem(dlg, 301);
    HWND ok = GetDlgItem(dlg, IDOK), cancel = GetDlgItem(dlg, IDCANCEL);
    ASSERT_EQ(GetFocus(), edit);
    struct Step {
        int vk;
        HWND from;
        HWND to;
    };
    // Tab visits the tab stops in order and wraps; arrows move inside a group.
    const Step steps[] = {{VK_TAB, edit, one}, {VK_DOWN, one, GetDlgItem(dlg, 202)},
                          {VK_TAB, GetDlgItem(dlg, 202), check}, {VK_TAB, check, ok},
                          {VK_TAB, ok, cancel}, {VK_TAB, cancel, edit}};
    for (const Step& s : steps) {
        SetFocus(s.from);
        TypeKey(s.from, s.vk);
        ProcessPendingMessages();
        EXPECT_EQ(GetFocus(), s.to) << "vk " << s.vk << " from id " << GetDlgCtrlID(s.from);
    }
    // The arrow checked the automatic radio button it reached.
    EXPECT_EQ(IsDlgButtonChecked(dlg, 202), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 201), BST_UNCHECKED);
    EXPECT_EQ(g_d.commands, (std::vector<int>{202}));  // and told the dialog
    g_d.commands.clear();

    // Enter on a control that is no button: the default button; Escape: IDCANCEL.
    SetFocus(check);
    TypeKey(check, VK_RETURN);
    ProcessPendingMessages();
    SetFocus(check);
    TypeKey(check, VK_ESCAPE);
    ProcessPendingMessages();
    EXPECT_EQ(g_d.commands, (std::vector<int>{IDOK, IDCANCEL}));
    DestroyWindow(dlg);
}

// F1 presses the help button wherever the focus is in the dialog; a disabled help button
// and a dialog without one leave it alone.
TEST_F(DialogTest, F1PressesTheHelpButton) {
    struct Case {
        const char* tmpl;
        bool disableHelp;
        std::vector<int> commands;
    };
    const Case cases[] = {{"THELP", false, {IDHELP, IDHELP}}, {"THELP", true, {}}, {"TDLG", false, {}}};
    for (const Case& c : cases) {
        HWND dlg = CreateDialog(GetInstance(), c.tmpl, g_owner, TEST_DLG_PROC);
        ShowWindow(dlg, SW_SHOW);
        ProcessPendingMessages();
        if (c.disableHelp) EnableWindow(GetDlgItem(dlg, IDHELP), FALSE);
        g_d.commands.clear();
        for (HWND at : {GetDlgItem(dlg, 102), GetDlgItem(dlg, IDOK)}) {
            SetFocus(at);
            TypeKey(at, VK_F1);
            ProcessPendingMessages();
        }
        std::vector<int> buttons;  // the edit's focus notifications aside
        for (int id : g_d.commands)
            if (id != 102) buttons.push_back(id);
        EXPECT_EQ(buttons, c.commands) << c.tmpl << (c.disableHelp ? " help disabled" : "");
        DestroyWindow(dlg);
    }
}

TEST_F(DialogTest, TabEntersAGroupOfRadioButtonsAtItsCheckedButton) {
    HWND dlg = CreateDialog(GetInstance(), "TDLG", g_owner, TEST_DLG_PROC);
    ShowWindow(dlg, SW_SHOW);
    ProcessPendingMessages();
    CheckRadioButton(dlg, 201, 203, 203);
    HWND edit = GetDlgItem(dlg, 101), three = GetDlgItem(dlg, 203), check = GetDlgItem(dlg, 301);
    struct Step {
        int vk;
        UINT modifiers;
        HWND from;
        HWND to;
    };
    // Tab and Shift+Tab come into the group at "Drei" and leave it as a whole; the arrows
    // stay inside it.
    const Step steps[] = {{VK_TAB, 0, edit, three},        {VK_TAB, 0, three, check},
                          {VK_TAB, KEY_SHIFT, check, three}, {VK_TAB, KEY_SHIFT, three, edit},
                          {VK_DOWN, 0, three, GetDlgItem(dlg, 201)}};
    for (const Step& s : steps) {
        SetFocus(s.from);
        TypeKeyWith(s.from, s.vk, 0, s.modifiers);
        ProcessPendingMessages();
        EXPECT_EQ(GetFocus(), s.to) << "vk " << s.vk << " from id " << GetDlgCtrlID(s.from);
    }
    // Without a checked button the group is entered at its tab stop.
    CheckRadioButton(dlg, 201, 203, 0);
    SetFocus(edit);
    TypeKey(edit, VK_TAB);
    ProcessPendingMessages();
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 201));
    DestroyWindow(dlg);
}

TEST_F(DialogTest, EditFocusedByTheDialogHasItsTextSelectedSoTypingReplacesIt) {
    HWND dlg = CreateDialog(GetInstance(), "TFIELDS", g_owner, TEST_DLG_PROC);
    ShowWindow(dlg, SW_SHOW);
    ProcessPendingMessages();
    HWND target = GetDlgItem(dlg, 101), source = GetDlgItem(dlg, 102);
    ASSERT_EQ(GetFocus(), target) << "the first control";
    TypeKey(target, 'X', 'x');
    ProcessPendingMessages();
    EXPECT_EQ(GetDlgItemString(dlg, 101), "x");
    TypeKey(target, VK_TAB);
    ProcessPendingMessages();
    ASSERT_EQ(GetFocus(), source);
    TypeKey(source, 'B', 'b');
    ProcessPendingMessages();
    EXPECT_EQ(GetDlgItemString(dlg, 102), "b");
    // The program's own SetFocus selects nothing: the caret stays where it was.
    SetFocus(target);
    TypeKey(target, 'Y', 'y');
    ProcessPendingMessages();
    EXPECT_EQ(GetDlgItemString(dlg, 101), "xy");
    DestroyWindow(dlg);
}

// Alt+F4 in a dialog closes it as its close box does (Cancel), from a Qt control as well; F1
// there types nothing into the field.
TEST_F(DialogTest, AltF4ClosesTheDialogAndF1TypesNothing) {
    HWND dlg = CreateDialog(GetInstance(), "TFIELDS", g_owner, TEST_DLG_PROC);
    ShowWindow(dlg, SW_SHOW);
    ProcessPendingMessages();
    HWND edit = GetDlgItem(dlg, 101);
    TypeKey(edit, VK_F1);
    ProcessPendingMessages();
    EXPECT_EQ(std::count(g_d.commands.begin(), g_d.commands.end(), IDHELP), 1);
    EXPECT_EQ(GetDlgItemString(dlg, 101), "C:\\VEXOQUIB");
    g_d.commands.clear();
    TypeKeyWith(edit, VK_F4, 0, KEY_ALT);
    ProcessPendingMessages();
    EXPECT_EQ(std::count(g_d.commands.begin(), g_d.commands.end(), IDCANCEL), 1);
    DestroyWindow(dlg);
}

TEST_F(DialogTest, MnemonicsFocusAfterLabelsAndClickButtons) {
    HWND dlg = CreateDialog(GetInstance(), "TDLG", g_owner, TEST_DLG_PROC);
    ShowWindow(dlg, SW_SHOW);
    ProcessPendingMessages();
    HWND edit = GetDlgItem(dlg, 102), check = GetDlgItem(dlg, 301);
    CheckRadioButton(dlg, 201, 203, 201);
    struct Case {
        HWND from;          // the focus when the key is typed
        int vk;
        UINT mods;
        HWND focusAfter;    // null: the focus stays
        std::vector<int> commands;
    };
    const Case cases[] = {
        // A label passes the focus to the next tab stop after it.
        {check, 'N', KEY_ALT, GetDlgItem(dlg, 101), {}},
        // A radio button takes the focus and is clicked; the case of the letter is folded.
        {check, 'Z', KEY_ALT, GetDlgItem(dlg, 202), {202}},
        // A push button is clicked.
        {check, 'A', KEY_ALT, nullptr, {IDCANCEL}},
        // Alt+letter in an edit is a mnemonic, not text.
        {edit, 'H', KEY_ALT, check, {301}},
        // A letter alone on a button (which takes no characters) is a mnemonic too.
        {GetDlgItem(dlg, IDOK), 'h', 0, check, {301}},
        // No control has it: nothing happens.
        {check, 'Q', KEY_ALT, nullptr, {}},
    };
    for (const Case& c : cases) {
        SetFocus(c.from);
        g_d.commands.clear();
        TypeKeyWith(c.from, c.vk, static_cast<char>(c.vk | 0x20), c.mods);
        ProcessPendingMessages();
        EXPECT_EQ(GetFocus(), c.focusAfter != nullptr ? c.focusAfter : c.from) << "key " << char(c.vk);
        EXPECT_EQ(g_d.commands, c.commands) << "key " << char(c.vk);
    }
    EXPECT_EQ(IsDlgButtonChecked(dlg, 202), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 201), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 301), BST_UNCHECKED);  // clicked twice
    EXPECT_EQ(GetDlgItemString(dlg, 102), "");

    // A disabled control does not answer to its mnemonic; typing goes into the edit as usual.
    EnableWindow(GetDlgItem(dlg, 203), FALSE);
    SetFocus(edit);
    g_d.commands.clear();
    TypeKeyWith(edit, 'D', 'd', KEY_ALT);
    TypeKey(edit, 'D', 'd');
    ProcessPendingMessages();
    EXPECT_EQ(g_d.commands, (std::vector<int>{102}));  // only the edit's change
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(GetDlgItemString(dlg, 102), "d");
    DestroyWindow(dlg);
}

TEST_F(DialogTest, ButtonsCheckAndNotify) {
    HWND dlg = CreateDialog(GetInstance(), "TDLG", g_owner, TEST_DLG_PROC);
    ShowWindow(dlg, SW_SHOW);
    ProcessPendingMessages();
    // A click on an automatic radio button checks it and clears the others of its group.
    CheckRadioButton(dlg, 201, 203, 201);
    ClickWindow(GetDlgItem(dlg, 203));
    EXPECT_EQ(IsDlgButtonChecked(dlg, 201), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 203), BST_CHECKED);
    // ... but not the check box of the next group.
    CheckDlgButton(dlg, 301, BST_CHECKED);
    ClickWindow(GetDlgItem(dlg, 202));
    EXPECT_EQ(IsDlgButtonChecked(dlg, 301), BST_CHECKED);
    // An automatic check box toggles; the parent hears each click.
    g_d.commands.clear();
    SendDlgItemMessage(dlg, 301, BM_CLICK, 0, 0);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 301), BST_UNCHECKED);
    ClickWindow(GetDlgItem(dlg, 301));
    EXPECT_EQ(IsDlgButtonChecked(dlg, 301), BST_CHECKED);
    EXPECT_EQ(g_d.commands, (std::vector<int>{301, 301}));
    // A disabled button sends nothing.
    EnableWindow(GetDlgItem(dlg, 301), FALSE);
    ClickWindow(GetDlgItem(dlg, 301));
    EXPECT_EQ(g_d.commands.size(), 2u);
    // A click in a group box reaches the radio button inside it.
    RECT rc;
    GetWindowRect(GetDlgItem(dlg, 201), &rc);
    POINT p{rc.left + 3, rc.top + 3};
    ScreenToClient(dlg, &p);
    ClickWindow(dlg, p.x, p.y);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 201), BST_CHECKED);

    SaveWindowImage(dlg, TestOutputPath("gui_dialog_tdlg.png").c_str());
    DestroyWindow(dlg);
}

TEST_F(DialogTest, DlgItemIntReadsWholeNumbersOnly) {
    HWND dlg = CreateDialog(GetInstance(), "TDLG", g_owner, TEST_DLG_PROC);
    struct Case {
        const char* text;
        BOOL isSigned;
        BOOL ok;
        int value;
    };
    const Case cases[] = {
        {"42", FALSE, TRUE, 42},     {"  17 ", FALSE, TRUE, 17},    {"-5", TRUE, TRUE, -5},
        {"-5", FALSE, FALSE, 0},     {"12a", FALSE, FALSE, 0},      {"", FALSE, FALSE, 0},
        {"4294967295", FALSE, TRUE, -1}, {"4294967296", FALSE, FALSE, 0}, {"2147483648", TRUE, FALSE, 0},
    };
    for (const Case& c : cases) {
        SetDlgItemText(dlg, 101, c.text);
        BOOL ok = 2;
        const UINT v = GetDlgItemInt(dlg, 101, &ok, c.isSigned);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(static_cast<int>(v), c.value) << c.text;
    }
    SetDlgItemInt(dlg, 101, static_cast<UINT>(-12), TRUE);
    EXPECT_EQ(GetDlgItemString(dlg, 101), "-12");
    DestroyWindow(dlg);
}

TEST_F(DialogTest, ChildDialogWithCaptionLivesInsideItsOwner) {
    HWND child = CreateDialog(GetInstance(), "TCHILD", g_owner, TEST_DLG_PROC);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetParent(child), g_owner);
    ShowWindow(child, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(child));
    RECT client;
    GetClientRect(child, &client);
    RECT want{0, 0, 120, 60};
    MapDialogRect(child, &want);
    EXPECT_EQ(client.right, want.right);
    EXPECT_EQ(client.bottom, want.bottom);
    ProcessPendingMessages();
    SaveWindowImage(g_owner, TestOutputPath("gui_dialog_child.png").c_str());
    // The close box asks the dialog, which treats it as cancel.
    PostMessage(child, WM_SYSCOMMAND, SC_CLOSE, 0);
    ProcessPendingMessages();
    EXPECT_EQ(g_d.commands, (std::vector<int>{IDCANCEL}));
    EXPECT_FALSE(IsWindowVisible(child));  // EndDialog on a modeless dialog hides it
    DestroyWindow(child);
}

TEST_F(DialogTest, DirectoryListShowsFilesFoldersAndDrivesAndChangesDirectory) {
    char tmpl[] = "/tmp/vexo-dirlist-XXXXXX";
    const std::string root = mkdtemp(tmpl);
    std::filesystem::create_directory(root + "/Progs");
    std::ofstream(root + "/Progs/ampel.vxt") << "x";
    std::ofstream(root + "/Progs/LAUF.VXT") << "x";
    std::ofstream(root + "/Progs/notiz.txt") << "x";
    std::filesystem::create_directory(root + "/Progs/alt");
    char oldCwd[4096];
    ASSERT_NE(getcwd(oldCwd, sizeof oldCwd), nullptr);
    SetDriveDirectory('c', root);

    HWND dlg = CreateDialog(GetInstance(), "TDIR", g_owner, nullptr);
    ASSERT_NE(dlg, nullptr);
    char spec[256] = "C:\\PROGS\\*.VXT";
    ASSERT_TRUE(DlgDirList(dlg, spec, 18, 17, DDL_DIRECTORY | DDL_DRIVES));
    EXPECT_STREQ(spec, "*.VXT");
    EXPECT_EQ(GetDlgItemString(dlg, 17), "C:\\Progs");
    std::vector<std::string> items;
    const int n = static_cast<int>(SendDlgItemMessage(dlg, 18, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char buf[64] = {};
        SendDlgItemMessage(dlg, 18, LB_GETTEXT, static_cast<WPARAM>(i), PtrLParam(buf));
        items.push_back(buf);
    }
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<std::string>{"LAUF.VXT", "[-a-]", "[-c-]", "[..]", "[alt]", "ampel.vxt"}));

    // Selecting a folder gives its name with a backslash (TRUE), a drive "x:", a file itself.
    struct Pick {
        const char* item;
        BOOL isDir;
        const char* result;
    };
    for (const Pick& p : {Pick{"[alt]", TRUE, "alt\\"}, Pick{"[-c-]", TRUE, "c:"}, Pick{"ampel.vxt", FALSE, "ampel.vxt"}}) {
        SendDlgItemMessage(dlg, 18, LB_SELECTSTRING, static_cast<WPARAM>(-1), PtrLParam(p.item));
        char buf[128];
        EXPECT_EQ(DlgDirSelect(dlg, buf, 18), p.isDir) << p.item;
        EXPECT_STREQ(buf, p.result);
    }
    // A directory that does not exist changes nothing.
    char bad[256] = "C:\\NIRGENDS\\*.VXT";
    EXPECT_FALSE(DlgDirList(dlg, bad, 18, 17, DDL_DIRECTORY));
    EXPECT_EQ(GetDlgItemString(dlg, 17), "C:\\Progs");

    DestroyWindow(dlg);
    ASSERT_EQ(chdir(oldCwd), 0);
    SetDriveDirectory('c', "");
    std::filesystem::remove_all(root);
}

// Names with umlauts: the list shows them in Windows-1252, and what the list hands back
// (DlgDirSelect) or the user types in the same code page leads to the folder and file.
TEST_F(DialogTest, DirectoryListTakesTheNamesItShowsBack) {
    char tmpl[] = "/tmp/vexo-dirlist-XXXXXX";
    const std::string root = mkdtemp(tmpl);
    std::filesystem::create_directory(root + "/\xc3\x9c" "bungen");      // "Übungen" on disk
    std::ofstream(root + "/\xc3\x9c" "bungen/\xc3\x84" "mpel.vxt") << "x";  // "Ämpel.vxt"
    char oldCwd[4096];
    ASSERT_NE(getcwd(oldCwd, sizeof oldCwd), nullptr);
    ASSERT_EQ(chdir(root.c_str()), 0);

    HWND dlg = CreateDialog(GetInstance(), "TDIR", g_owner, nullptr);
    ASSERT_NE(dlg, nullptr);
    char spec[256] = "*.VXT";
    ASSERT_TRUE(DlgDirList(dlg, spec, 18, 17, DDL_DIRECTORY));
    ASSERT_GE(SendDlgItemMessage(dlg, 18, LB_SELECTSTRING, static_cast<WPARAM>(-1), PtrLParam("[\xdc" "bungen]")), 0);
    char picked[128];
    ASSERT_TRUE(DlgDirSelect(dlg, picked, 18));
    EXPECT_STREQ(picked, "\xdc" "bungen\\");
    std::string next = std::string(picked) + "*.VXT";
    char nextSpec[256];
    std::snprintf(nextSpec, sizeof nextSpec, "%s", next.c_str());
    ASSERT_TRUE(DlgDirList(dlg, nextSpec, 18, 17, DDL_DIRECTORY)) << "the folder the list showed";
    EXPECT_STREQ(nextSpec, "*.VXT");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(std::string(cwd), root + "/\xc3\x9c" "bungen");
    EXPECT_GE(SendDlgItemMessage(dlg, 18, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), PtrLParam("\xc4" "mpel.vxt")), 0);

    // A pattern typed with an umlaut matches the file on disk, and comes back as typed.
    char typed[256] = "\xc4" "*.VXT";
    ASSERT_TRUE(DlgDirList(dlg, typed, 18, 17, 0));
    EXPECT_STREQ(typed, "\xc4" "*.VXT");
    EXPECT_EQ(SendDlgItemMessage(dlg, 18, LB_GETCOUNT, 0, 0), 1);

    // "[..]" leads back up.
    char up[256] = "..\\*.VXT";
    ASSERT_TRUE(DlgDirList(dlg, up, 18, 17, DDL_DIRECTORY));
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(std::filesystem::canonical(cwd), std::filesystem::canonical(root));

    DestroyWindow(dlg);
    ASSERT_EQ(chdir(oldCwd), 0);
    std::filesystem::remove_all(root);
}

HWND g_boxSeen = nullptr;
void PressNo(HWND box) {
    g_boxSeen = box;
    SaveWindowImage(box, TestOutputPath("gui_message_box.png").c_str());
    ClickWindow(GetDlgItem(box, IDNO));
}

TEST_F(DialogTest, MessageBoxIsAModalDialogWithGermanButtons) {
    SetMessageBoxWatcher(PressNo);
    EXPECT_EQ(MessageBox(g_owner, "Programm speichern?", "Vexo", MB_ICONSTOP | MB_YESNO), IDNO);
    ASSERT_NE(g_boxSeen, nullptr);
    EXPECT_FALSE(IsWindow(g_boxSeen));
    EXPECT_TRUE(IsWindowEnabled(g_owner));
    ASSERT_EQ(MessageBoxLog().size(), 1u);
    EXPECT_EQ(MessageBoxLog()[0], "Programm speichern?");

    // Without a watcher the offscreen box takes the default answer.
    SetMessageBoxWatcher(nullptr);
    g_defaultMessageBoxAnswer = IDCANCEL;
    EXPECT_EQ(MessageBox(g_owner, "Weiter?", "Vexo", MB_ICONQUESTION | MB_OKCANCEL), IDCANCEL);
}

// The button texts of the box that opened last, read by the watcher.
std::vector<std::pair<int, std::string>> g_boxButtons;
void ReadButtons(HWND box) {
    for (int id : {IDOK, IDCANCEL, IDYES, IDNO})
        if (HWND b = GetDlgItem(box, id)) g_boxButtons.push_back({id, GetWindowTextString(b)});
}

TEST_F(DialogTest, MessageBoxButtonsFollowTheFlags) {
    struct Case {
        UINT flags;
        std::vector<std::pair<int, std::string>> buttons;
    };
    const Case cases[] = {
        {MB_ICONINFORMATION, {{IDOK, "OK"}}},
        {MB_ICONQUESTION | MB_OKCANCEL, {{IDOK, "OK"}, {IDCANCEL, "Abbrechen"}}},
        {MB_ICONSTOP | MB_YESNO, {{IDYES, "Ja"}, {IDNO, "Nein"}}},
    };
    SetMessageBoxWatcher(ReadButtons);
    for (const Case& c : cases) {
        g_boxButtons.clear();
        g_defaultMessageBoxAnswer = c.buttons.front().first;
        EXPECT_EQ(MessageBox(nullptr, "Text", "Vexo", c.flags), c.buttons.front().first);
        auto got = g_boxButtons;
        std::sort(got.begin(), got.end());
        auto want = c.buttons;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << "flags " << c.flags;
    }
}
}  // namespace
