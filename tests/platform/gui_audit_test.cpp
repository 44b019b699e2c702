// What the recorders, the editor and the run dialogs ask of windows and controls beyond the
// basics: owner-drawn plot areas drawn per sample, show and activation notices, keys that a
// list hands on, and the physical mouse over a button in a busy wait.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/resource.h"
#include "platform/test_support.h"
#include "platform/window.h"
#include "tests/support/window_test_support.h"

namespace {
const char kScript[] = R"(
AUDPLOT DIALOG 10, 10, 200, 120
STYLE WS_POPUP | WS_CAPTION | DS_MODALFRAME
CAPTION "Schreiber"
FONT 8, "helv"
{
  CONTROL "", 101, "button", BS_OWNERDRAW, 4, 4, 120, 60
  CONTROL "", 1101, "listbox", LBS_NOTIFY | LBS_WANTKEYBOARDINPUT | LBS_MULTIPLESEL | LBS_EXTENDEDSEL | WS_TABSTOP, 130, 4, 60, 60
  CONTROL "&0", 100, "button", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 4, 70, 20, 10
  CONTROL "&1", 102, "button", BS_AUTOCHECKBOX, 30, 70, 20, 10
  CONTROL "&3", 103, "button", BS_AUTOCHECKBOX, 56, 70, 20, 10
  CONTROL "Stopp", 2, "button", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 130, 90, 50, 20
}
)";

struct Log {
    std::vector<UINT> messages;
    std::vector<WPARAM> activateApp;
    std::vector<WPARAM> shown;
    std::vector<DRAWITEMSTRUCT> draws;
    std::vector<int> commands;
    bool vkeyHandled = false;   // answer WM_VKEYTOITEM at all
    int vkeyAnswer = -1;
    bool digitToCheckBoxes = false;  // digits move the focus to check box 100, as the editor does
    bool shiftAtVkey = false;        // Shift was down while the last WM_VKEYTOITEM was handled
};
Log g_log;

BOOL AUDIT_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    g_log.messages.push_back(msg);
    switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_ACTIVATEAPP: g_log.activateApp.push_back(wParam); return TRUE;
    case WM_SHOWWINDOW: g_log.shown.push_back(wParam); return FALSE;
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT* dis = DrawItemOf(lParam);
        g_log.draws.push_back(*dis);
        if (dis->itemAction == ODA_DRAWENTIRE) {
            // The plot: black with a white frame, as the recorders clear it.
            FillRect(dis->hDC, &dis->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            SetPixel(dis->hDC, 0, 0, RGB(255, 255, 255));
        }
        return TRUE;
    }
    case WM_VKEYTOITEM: {
        const int vk = LOWORD(wParam);
        g_log.shiftAtVkey = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        if (g_log.digitToCheckBoxes && vk >= '0' && vk <= '7') {
            SetFocus(GetDlgItem(dlg, 100));
            SetWindowLong(dlg, DWL_MSGRESULT, -2);
            return -2;
        }
        if (!g_log.vkeyHandled) return FALSE;
        return g_log.vkeyAnswer;
    }
    case WM_COMMAND: g_log.commands.push_back(CommandId(wParam)); return TRUE;
    }
    return FALSE;
}

// A modal dialog that notes what was enabled while it ran, then ends itself.
struct ModalSeen {
    HWND owner = nullptr;
    HWND sibling = nullptr;
    HWND parentDialog = nullptr;
    BOOL ownerEnabled = TRUE, siblingEnabled = FALSE, parentEnabled = FALSE;
};
ModalSeen g_modal;
BOOL MODAL_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        PostMessage(dlg, WM_COMMAND, CommandWParam(900, 0), 0);
        return TRUE;
    }
    if (msg == WM_COMMAND && CommandId(wParam) == 900) {
        g_modal.ownerEnabled = IsWindowEnabled(g_modal.owner);
        g_modal.siblingEnabled = IsWindowEnabled(g_modal.sibling);
        g_modal.parentEnabled = IsWindowEnabled(g_modal.parentDialog);
        EndDialog(dlg, 5);
        return TRUE;
    }
    return FALSE;
}

class Audit : public ::testing::Test {
protected:
    void SetUp() override {
        InitTestPlatform("gui_audit_test");
        static bool loaded = false;
        if (!loaded) {
            std::string error;
            ASSERT_TRUE(ParseResourceScript(kScript, ProgramResources(), error)) << error;
            loaded = true;
        }
        UseVirtualClock(1000);
        g_log = Log();
        dlg_ = OpenShownDialog("AUDPLOT", AUDIT_PROC);
        ASSERT_NE(dlg_, nullptr);
        RunMessagesFor(10);
    }
    void TearDown() override {
        DestroyWindow(dlg_);
        ProcessPendingMessages();
        UseRealClock();
    }
    HWND dlg_ = nullptr;
};

TEST_F(Audit, OwnerDrawnPlotKeepsWhatIsDrawnOnItsContextAndRepaintsAtOnce) {
    HWND plot = GetDlgItem(dlg_, 101);
    ASSERT_NE(plot, nullptr);
    RECT rc;
    GetClientRect(plot, &rc);
    ASSERT_GT(rc.right, 20);
    // The first paint asked for the whole item.
    ASSERT_FALSE(g_log.draws.empty());
    EXPECT_EQ(g_log.draws.back().itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
    EXPECT_EQ(g_log.draws.back().CtlID, 101u);
    EXPECT_EQ(g_log.draws.back().rcItem.right, rc.right);
    EXPECT_EQ(g_log.draws.back().rcItem.bottom, rc.bottom);
    EXPECT_EQ(WindowPixel(plot, 5, 5), RGB(0, 0, 0));

    // A sample drawn on a context kept from GetDC stays on the plot.
    HDC dc = GetDC(plot);
    ASSERT_NE(dc, nullptr);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(dc, red);
    MoveTo(dc, 2, 10);
    LineTo(dc, 12, 10);
    SelectObject(dc, old);
    RunMessagesFor(10);
    EXPECT_EQ(WindowPixel(plot, 5, 10), RGB(255, 0, 0));

    // Clicking the plot redraws no more than its pressed state: the trace stays.
    const size_t before = g_log.draws.size();
    ClickWindow(plot);
    RunMessagesFor(10);
    for (size_t i = before; i < g_log.draws.size(); ++i)
        EXPECT_NE(g_log.draws[i].itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
    EXPECT_EQ(WindowPixel(plot, 5, 10), RGB(255, 0, 0));

    // Clearing: invalidate without erasing and update at once; the repaint runs inside.
    g_log.draws.clear();
    InvalidateRect(plot, nullptr, FALSE);
    UpdateWindow(plot);
    ASSERT_EQ(g_log.draws.size(), 1u);
    EXPECT_EQ(g_log.draws[0].itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
    EXPECT_EQ(WindowPixel(plot, 5, 10), RGB(0, 0, 0));
    // The kept context still draws after the repaint, until it is released.
    SelectObject(dc, red);
    MoveTo(dc, 2, 20);
    LineTo(dc, 12, 20);
    SelectObject(dc, old);
    EXPECT_EQ(WindowPixel(plot, 5, 20), RGB(255, 0, 0));
    EXPECT_EQ(ReleaseDC(plot, dc), 1);
    DeleteObject(red);
    SaveWindowImage(dlg_, TestOutputPath("audit_owner_drawn_plot.png").c_str());
}

TEST_F(Audit, ApplicationSwitchReachesEveryTopLevelWindow) {
    g_log.activateApp.clear();
    SetApplicationActive(false);
    RunMessagesFor(10);
    SetApplicationActive(true);
    RunMessagesFor(10);
    ASSERT_EQ(g_log.activateApp.size(), 2u);
    EXPECT_EQ(g_log.activateApp[0], 0u);
    EXPECT_NE(g_log.activateApp[1], 0u);
    // The same state twice is no switch.
    SetApplicationActive(true);
    RunMessagesFor(10);
    EXPECT_EQ(g_log.activateApp.size(), 2u);
}

TEST_F(Audit, ShowingAndHidingTellTheWindow) {
    g_log.shown.clear();
    ShowWindow(dlg_, SW_HIDE);
    ShowWindow(dlg_, SW_HIDE);  // already hidden: no notice
    ShowWindow(dlg_, SW_SHOW);
    ASSERT_EQ(g_log.shown.size(), 2u);
    EXPECT_EQ(g_log.shown[0], 0u);
    EXPECT_EQ(g_log.shown[1], 1u);
}

TEST_F(Audit, ListKeysThatTheDialogLeavesTakeTheirDefaultAction) {
    HWND lb = GetDlgItem(dlg_, 1101);
    for (const char* t : {"PROGRAMM", " a", " b", "ENDE."}) SendMessage(lb, LB_ADDSTRING, 0, PtrLParam(t));
    SendMessage(lb, LB_SETCARETINDEX, 2, 0);
    SetFocus(lb);
    // A dialog procedure that returns FALSE for WM_VKEYTOITEM leaves the key to the list,
    // which moves its caret on; it does not jump to item 0.
    g_log.vkeyHandled = false;
    TypeKey(lb, VK_DOWN);
    RunMessagesFor(10);
    EXPECT_EQ(SendMessage(lb, LB_GETCARETINDEX, 0, 0), 3);
}

TEST_F(Audit, KeysTypedIntoAListAreSeenInTheKeyboardState) {
    HWND lb = GetDlgItem(dlg_, 1101);
    SendMessage(lb, LB_ADDSTRING, 0, PtrLParam("x"));
    SetFocus(lb);
    BYTE keys[256] = {};
    SetKeyboardState(keys);
    g_log.vkeyHandled = true;
    g_log.vkeyAnswer = -2;
    TypeKey(lb, 'Q', 'q');
    RunMessagesFor(10);
    GetKeyboardState(keys);
    EXPECT_NE(keys['Q'], 0) << "a key pressed since the state was cleared";
    // Shift held while the list hears the key is known to GetKeyState then.
    g_log.shiftAtVkey = false;
    TypeKeyWith(lb, VK_INSERT, 0, KEY_SHIFT);
    RunMessagesFor(10);
    EXPECT_TRUE(g_log.shiftAtVkey);
}

TEST_F(Audit, DigitThatMovesTheFocusToCheckBoxesTogglesTheOneWithThatMnemonic) {
    HWND lb = GetDlgItem(dlg_, 1101);
    SendMessage(lb, LB_ADDSTRING, 0, PtrLParam("x"));
    SetFocus(lb);
    g_log.digitToCheckBoxes = true;
    TypeKey(lb, '3', '3');
    RunMessagesFor(10);
    EXPECT_EQ(IsDlgButtonChecked(dlg_, 103), 1u);
    EXPECT_EQ(IsDlgButtonChecked(dlg_, 100), 0u);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg_, 103));
}

TEST_F(Audit, WindowUnderThePhysicalCursorIsTheButtonThere) {
    HWND stop = GetDlgItem(dlg_, 2);
    RECT rc;
    GetWindowRect(stop, &rc);
    SetPhysicalCursor(POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
    POINT pt;
    GetCursorPos(&pt);
    EXPECT_EQ(WindowFromPoint(pt), stop);
    GetWindowRect(GetDlgItem(dlg_, 100), &rc);
    EXPECT_EQ(WindowFromPoint(POINT{rc.left + 2, rc.top + 2}), GetDlgItem(dlg_, 100));
}
TEST_F(Audit, ModalDialogOwnedByAControlDisablesOnlyThatControl) {
    g_modal = ModalSeen();
    g_modal.owner = GetDlgItem(dlg_, 1101);
    g_modal.sibling = GetDlgItem(dlg_, 100);
    g_modal.parentDialog = dlg_;
    EXPECT_EQ(DialogBox(GetInstance(), "AUDPLOT", g_modal.owner, MODAL_PROC), 5);
    EXPECT_FALSE(g_modal.ownerEnabled);
    EXPECT_TRUE(g_modal.siblingEnabled);
    EXPECT_TRUE(g_modal.parentEnabled);
    EXPECT_TRUE(IsWindowEnabled(g_modal.owner)) << "enabled again after the dialog";
}
TEST_F(Audit, WaitCursorShowsUntilTheArrowComesBack) {
    HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    ASSERT_NE(wait, nullptr);
    ASSERT_NE(arrow, wait);
    EXPECT_EQ(LoadCursor(nullptr, 12345), nullptr);
    EXPECT_EQ(SetCursor(wait), arrow);
    SetCursor(wait);  // twice: still one override to take back
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(SetCursor(arrow), wait);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
TEST_F(Audit, ResultListMeasuresInItsFontAndFollowsASentDownKey) {
    HWND single = CreateWindow("listbox", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 0, 0, 120, 80, dlg_,
                               reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(555)), GetInstance(), nullptr);
    ASSERT_NE(single, nullptr);
    SendMessage(single, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)), 0);
    HFONT font = reinterpret_cast<HFONT>(SendMessage(single, WM_GETFONT, 0, 0));
    ASSERT_EQ(font, static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT)));
    HDC dc = GetDC(single);
    ASSERT_NE(dc, nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    const int one = LOWORD(GetTextExtent(dc, "W", 1));
    const int ten = LOWORD(GetTextExtent(dc, "iiiiiiiiii", 10));
    SelectObject(dc, old);
    ReleaseDC(single, dc);
    EXPECT_GT(one, 0);
    EXPECT_EQ(ten, 10 * one) << "fixed pitch";
    // Each new entry is brought into view by a Down key sent to the list.
    for (const char* t : {"1", "2", "3"}) {
        SendMessage(single, LB_ADDSTRING, 0, PtrLParam(t));
        SendMessage(single, WM_KEYDOWN, VK_DOWN, 0);
    }
    EXPECT_EQ(SendMessage(single, LB_GETCURSEL, 0, 0), 2);
    DestroyWindow(single);
}
}  // namespace
