// Menus on a main window: loading, graying at popup time, commands, the help popup.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/gui/internal.h"
#include "platform/resource.h"
#include "platform/test_support.h"
#include "platform/window.h"
#include "tests/support/window_test_support.h"

namespace {
// Drives the Win32-style menu calls and the Qt widgets behind them from one fixture, checking each
// side against the other. The script below supplies the menu and a child dialog; the fixture loads
// it and hangs the menu on a fresh main window for each test. Simulated keys, clicks and menu
// choices end up in a window procedure that logs what it receives in namespace-level vectors,
// which the tests then compare. Commands are posted, so a test has to pump messages before it
// looks for them. SetUp empties the logs, and tests that need a clean count in between clear them
// again.
const char kScript[] = R"(
TMENU MENU
{
  POPUP "&Datei"
  {
    MENUITEM "&Öffnen ...", 101
    MENUITEM "&Speichern", 102
    MENUITEM SEPARATOR
    MENUITEM "&Beenden", 108
  }
  POPUP "&Optionen"
  {
    MENUITEM "&Binär", 201, CHECKED
    MENUITEM "&Dezimal", 202, GRAYED
  }
  POPUP "&Hilfe", HELP
  {
    MENUITEM "&Index", 901
  }
}

TEDIT DIALOG 10, 10, 120, 50
STYLE WS_CHILD | WS_CAPTION
CAPTION "Editor"
FONT 8, "helv"
{
  CONTROL "&Start", 301, "button", BS_PUSHBUTTON | WS_TABSTOP, 10, 20, 40, 14
}
)";

// Command ids in the order they arrived, written by MAIN_PROC only; commands of the child dialog
// go to g_editorCommands.
std::vector<int> g_commands;
std::vector<std::pair<HWND, LPARAM>> g_contextMenus;  // WM_CONTEXTMENU: window and point
// Position in the menu bar of each popup that announced itself, counted from 0: Datei 0, Optionen
// 1, Hilfe 2.
std::vector<int> g_popups;
// Read by MAIN_PROC at the moment popup 0 opens, so a test must set it before opening the popup; a
// later change shows only at the next opening.
bool g_graySave = false;
// Client width and height from each WM_SIZE, newest last.
std::vector<std::pair<int, int>> g_sizes;

// Logs the messages the tests count and passes what it does not handle to DefWindowProc. The tests
// for closing and for the session end rely on that: WM_CLOSE and WM_QUERYENDSESSION get their
// default treatment there.
LRESULT MAIN_PROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND: g_commands.push_back(CommandId(wParam)); return 0;
    case WM_INITMENUPOPUP: {
        g_popups.push_back(LOWORD(lParam));
        HMENU popup = reinterpret_cast<HMENU>(wParam);
        // The owner decides at popup time what can be chosen.
        if (LOWORD(lParam) == 0) EnableMenuItem(popup, 102, g_graySave ? MF_GRAYED : MF_ENABLED);
        return 0;
    }
    case WM_SIZE: g_sizes.push_back({LOWORD(lParam), HIWORD(lParam)}); return 0;
    case WM_CONTEXTMENU: {
        g_contextMenus.push_back({WindowOf(wParam), lParam});
        HMENU m = CreatePopupMenu();
        AppendMenu(m, MF_STRING, 401, "&Kopieren");
        AppendMenu(m, MF_SEPARATOR, 0, nullptr);
        // The escape ends before the g, which is no hex digit, so this literal needs no split,
        // unlike the one for "&Öffnen" in the test of the loaded menu.
        AppendMenu(m, MF_STRING | MF_GRAYED, 402, "&Einf\xFCgen");
        AppendMenu(m, MF_STRING, 403, "&Speichern");
        TrackPopupMenu(m, 0, 10, 10, 0, hwnd, nullptr);
        // The handle is gone while the popup is still on screen: TrackPopupMenu returns without
        // waiting for a choice, and the test lists and picks the items after this handler has
        // finished.
        DestroyMenu(m);
        return 0;
    }
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Looks only at direct children of the top-level widget, because the help popup sits in a second
// QMenuBar nested in the corner of the first. Gives null when the window has no bar.
QMenuBar* BarOf(HWND hwnd) { return WidgetOf(hwnd)->window()->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly); }

// Compares the full text, ampersand included, and returns the first match or null. The action
// still belongs to its menu.
QAction* ActionNamed(QMenuBar* bar, const QString& text) {
    for (QMenu* m : bar->findChildren<QMenu*>())
        for (QAction* a : m->actions())
            if (a->text() == text) return a;
    return nullptr;
}

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitTestPlatform("gui_menu_test");
        // Resources and window class are set up once per process and shared by the tests. The flag
        // is set last, so a script that fails to parse leaves it false and the next test tries
        // again.
        static bool loaded = false;
        if (!loaded) {
            std::string error;
            ASSERT_TRUE(ParseResourceScript(kScript, ProgramResources(), error)) << error;
            WNDCLASS wc;
            wc.lpfnWndProc = MAIN_PROC;
            wc.hbrBackground = WHITE_BRUSH;
            wc.lpszClassName = "MenuTestMain";
            RegisterClass(&wc);
            loaded = true;
        }
        UseVirtualClock(0);
        // Emptied before the window is created, so messages from creating and showing it are
        // logged after the reset. A test that counts sizes must therefore clear g_sizes itself.
        g_commands.clear();
        g_contextMenus.clear();
        g_popups.clear();
        g_sizes.clear();
        g_graySave = false;
        // The script spells the name TMENU; the lookup has to ignore case.
        menu_ = LoadMenu(GetInstance(), "tmenu");
        ASSERT_NE(menu_, nullptr);
        main_ = CreateWindow("MenuTestMain", "Vexo", WS_OVERLAPPEDWINDOW, 0, 0, 500, 300, nullptr, menu_,
                             GetInstance(), nullptr);
        ShowWindow(main_, SW_SHOW);
        ProcessPendingMessages();
    }
    void TearDown() override {
        // A window takes its attached menu with it when destroyed. Detaching first leaves menu_ to
        // be freed by the DestroyMenu below.
        SetMenu(main_, nullptr);
        DestroyWindow(main_);
        DestroyMenu(menu_);
        ProcessPendingMessages();
        UseRealClock();
    }
    HMENU menu_ = nullptr;
    HWND main_ = nullptr;
};

TEST_F(MenuTest, LoadedMenuKeepsItsItemsAndStates) {
    EXPECT_EQ(GetMenu(main_), menu_);
    EXPECT_EQ(GetMenuItemCount(menu_), 3);
    HMENU file = GetSubMenu(menu_, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(GetMenuItemCount(file), 4);
    EXPECT_EQ(GetMenuItemID(file, 1), 102u);
    // The index is a position: entry 0 of the bar is the Datei popup, which has no command id,
    // hence -1.
    EXPECT_EQ(GetMenuItemID(menu_, 0), static_cast<UINT>(-1));  // a popup
    // Asked by command, the top-level menu also searches its popups: 201 sits inside Optionen.
    EXPECT_EQ(GetMenuState(menu_, 201, MF_BYCOMMAND), MF_CHECKED);
    EXPECT_EQ(GetMenuState(menu_, 202, MF_BYCOMMAND), MF_GRAYED);
    EXPECT_EQ(GetMenuState(menu_, 999, MF_BYCOMMAND), static_cast<UINT>(-1));
    char buf[32];
    GetMenuString(menu_, 101, buf, sizeof buf, MF_BYCOMMAND);
    // The literal is split because f is a hex digit: without the break the escape would swallow
    // the two letters after D6.
    EXPECT_STREQ(buf, "&\xD6" "ffnen ...");
    // CheckMenuItem returns the state before the change, so the old check mark is expected here
    // and the new state on the next line.
    EXPECT_EQ(CheckMenuItem(menu_, 201, MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(GetMenuState(menu_, 201, MF_BYCOMMAND), MF_UNCHECKED);
}

// A right click on a child reaches the parent as WM_CONTEXTMENU; the shortcut menu it shows
// stays open while the loop runs on, and its choice arrives as a posted command.
TEST_F(MenuTest, ShortcutMenuOfAChild) {
    HWND child = CreateWindow("button", "Taste", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 40, 80, 24, main_,
                              reinterpret_cast<HMENU>(77), GetInstance(), nullptr);
    ProcessPendingMessages();
    RightClickWindow(child, 5, 6);
    ASSERT_EQ(g_contextMenus.size(), 1u);
    EXPECT_EQ(g_contextMenus[0].first, child);
    POINT pt{5, 6};
    ClientToScreen(child, &pt);
    // The message carries screen coordinates, x in the low word and y in the high word, so the
    // client point 5,6 is converted before it is packed.
    EXPECT_EQ(g_contextMenus[0].second, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
    // The separator counts as an entry with empty text, which makes four.
    EXPECT_EQ(OpenPopupMenuItems(), (std::vector<std::string>{"&Kopieren", "", "&Einf\xFCgen", "&Speichern"}));
    RunMessagesFor(50);
    EXPECT_EQ(OpenPopupMenuItems().size(), 4u);
    // A refused choice must leave the popup open, since the next line picks from the same one.
    EXPECT_FALSE(ChoosePopupMenuItem(402));  // grayed
    EXPECT_TRUE(ChoosePopupMenuItem(403));
    EXPECT_TRUE(OpenPopupMenuItems().empty());
    EXPECT_TRUE(g_commands.empty());  // posted, not sent
    ProcessPendingMessages();
    EXPECT_EQ(g_commands, std::vector<int>{403});

    // The menu key: from the keyboard, the point is -1.
    TypeKey(child, VK_APPS);
    ASSERT_EQ(g_contextMenus.size(), 2u);
    // Both words are 0xFFFF, that is -1 for x and y. Going through DWORD keeps the value from
    // being sign-extended where LPARAM is wider than 32 bits.
    EXPECT_EQ(g_contextMenus[1].second, static_cast<LPARAM>(static_cast<DWORD>(0xFFFFFFFFu)));
    ClosePopupMenus();
    EXPECT_TRUE(OpenPopupMenuItems().empty());
    DestroyWindow(child);
}

TEST_F(MenuTest, ChoosingAnItemPostsItsCommand) {
    ChooseMenuItem(main_, 0, 101);
    EXPECT_TRUE(g_commands.empty());  // posted, not sent
    ProcessPendingMessages();
    EXPECT_EQ(g_commands, (std::vector<int>{101}));
    // Choosing through the bar opens the popup first, so its WM_INITMENUPOPUP is logged as well.
    EXPECT_EQ(g_popups, (std::vector<int>{0}));
    // A grayed item gives nothing.
    ChooseMenuItem(main_, 1, 202);
    ProcessPendingMessages();
    EXPECT_EQ(g_commands, (std::vector<int>{101}));
}

TEST_F(MenuTest, OwnerGraysItemsWhenThePopupOpens) {
    QMenuBar* bar = BarOf(main_);
    ASSERT_NE(bar, nullptr);
    QAction* save = ActionNamed(bar, QStringLiteral("&Speichern"));
    ASSERT_NE(save, nullptr);
    g_graySave = true;
    // Opening popup 0 makes MAIN_PROC gray 102 before the choice is tried, so no command follows.
    // The second round clears the flag and the same choice goes through.
    ChooseMenuItem(main_, 0, 102);
    ProcessPendingMessages();
    EXPECT_TRUE(g_commands.empty());
    EXPECT_FALSE(save->isEnabled());  // the open popup shows it gray
    EXPECT_EQ(GetMenuState(menu_, 102, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    g_graySave = false;
    ChooseMenuItem(main_, 0, 102);
    ProcessPendingMessages();
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(g_commands, (std::vector<int>{102}));
}

TEST_F(MenuTest, HelpPopupStandsAtTheRightEnd) {
    QMenuBar* bar = BarOf(main_);
    ASSERT_NE(bar, nullptr);
    auto* corner = qobject_cast<QMenuBar*>(bar->cornerWidget(Qt::TopRightCorner));
    ASSERT_NE(corner, nullptr);
    ASSERT_EQ(corner->actions().size(), 1);
    EXPECT_EQ(corner->actions()[0]->text(), QStringLiteral("&Hilfe"));
    // The Qt bar holds two entries, yet Hilfe keeps position 2 for the Win32 side, as the choice
    // below shows.
    EXPECT_EQ(bar->actions().size(), 2);  // Datei, Optionen
    ChooseMenuItem(main_, 2, 901);
    ProcessPendingMessages();
    EXPECT_EQ(g_commands, (std::vector<int>{901}));

    EXPECT_TRUE(SaveWindowImage(main_, TestOutputPath("gui_menu_main.png").c_str()));
}

// Searches nested children too, so it also finds the help popup, whose bar is the corner widget.
// Null means none is open.
QMenu* OpenPopup(QMenuBar* bar) {
    for (QMenu* m : bar->findChildren<QMenu*>())
        if (m->isVisible()) return m;
    return nullptr;
}

std::vector<int> g_editorCommands;
// Returns true for WM_INITDIALOG alone, which lets the dialog set its default focus; commands are
// logged but reported as not handled.
BOOL EDIT_DLG_PROC(HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_COMMAND) g_editorCommands.push_back(CommandId(wParam));
    return msg == WM_INITDIALOG;
}

TEST_F(MenuTest, AltLetterOpensThePopupWithThatMnemonic) {
    QMenuBar* bar = BarOf(main_);
    ASSERT_NE(bar, nullptr);
    struct Case {
        int vk;
        std::vector<int> popups;  // WM_INITMENUPOPUP positions seen
    };
    const Case cases[] = {{'O', {1}}, {'H', {2}}, {'X', {}}};
    for (const Case& c : cases) {
        g_popups.clear();
        SetFocus(main_);
        // Setting bit 0x20 turns the capital into its small letter: 'O' is 0x4F and becomes 0x6F,
        // 'o'.
        TypeKeyWith(main_, c.vk, static_cast<char>(c.vk | 0x20), KEY_ALT);
        ProcessPendingMessages();
        EXPECT_EQ(g_popups, c.popups) << char(c.vk);
        QMenu* open = OpenPopup(bar);
        EXPECT_EQ(open != nullptr, !c.popups.empty()) << char(c.vk);
        // Closed before the next round, so that the next letter meets the window and not a popup
        // left open.
        if (open != nullptr) open->close();
    }

    // In a child dialog (the editor) the dialog's own mnemonics come first; the others
    // reach the menu bar of the main window.
    HWND editor = CreateDialog(GetInstance(), "TEDIT", main_, EDIT_DLG_PROC);
    ASSERT_NE(editor, nullptr);
    ShowWindow(editor, SW_SHOW);
    g_editorCommands.clear();
    g_popups.clear();
    HWND start = GetDlgItem(editor, 301);
    SetFocus(start);
    // S is the mnemonic of the "&Start" button, so 301 arrives and no popup opens. D matches
    // nothing in the dialog and goes on to "&Datei" at position 0.
    TypeKeyWith(start, 'S', 's', KEY_ALT);
    ProcessPendingMessages();
    EXPECT_EQ(g_editorCommands, (std::vector<int>{301}));
    EXPECT_TRUE(g_popups.empty());
    TypeKeyWith(start, 'D', 'd', KEY_ALT);
    ProcessPendingMessages();
    EXPECT_EQ(g_popups, (std::vector<int>{0}));
    if (QMenu* open = OpenPopup(bar)) open->close();
    DestroyWindow(editor);
}

TEST_F(MenuTest, MenuBarTakesItsRowFromTheClientArea) {
    RECT withMenu, window;
    GetClientRect(main_, &withMenu);
    GetWindowRect(main_, &window);
    EXPECT_EQ(withMenu.right, 500);
    EXPECT_LT(withMenu.bottom, 300);
    // Together with the line above, this allows the bar a height between 1 and 49 pixels of the
    // 300.
    EXPECT_GT(withMenu.bottom, 250);
    g_sizes.clear();
    SetMenu(main_, nullptr);
    RECT without;
    GetClientRect(main_, &without);
    EXPECT_EQ(without.bottom, 300);
    // No messages are pumped after SetMenu, so WM_SIZE has to arrive during the call itself.
    ASSERT_FALSE(g_sizes.empty());
    EXPECT_EQ(g_sizes.back(), (std::pair<int, int>{500, 300}));
    EXPECT_EQ(GetMenu(main_), nullptr);
    SetMenu(main_, menu_);
    GetClientRect(main_, &without);
    EXPECT_EQ(without.bottom, withMenu.bottom);
}

TEST_F(MenuTest, CloseBoxAsksTheWindowAndSessionEndIsAnswered) {
    WidgetOf(main_)->window()->close();
    ProcessPendingMessages();
    EXPECT_FALSE(IsWindow(main_));  // DefWindowProc destroyed it on WM_CLOSE
    // Stored in main_ because TearDown detaches the menu from it and destroys it; the closed
    // window's handle is no longer valid.
    main_ = CreateWindow("MenuTestMain", "Vexo", WS_OVERLAPPEDWINDOW, 0, 0, 500, 300, nullptr, nullptr,
                         GetInstance(), nullptr);
    EXPECT_EQ(SendMessage(main_, WM_QUERYENDSESSION, 0, 0), TRUE);
    ShowWindow(main_, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(main_));
}
}  // namespace

namespace {
// A key as the screen delivers it to an open popup or a menu bar in keyboard mode.
void KeyToQt(QWidget* target, Qt::Key key, const QString& text = QString()) {
    // Both events go straight to the target, and the release is sent even if the press closed it,
    // so the widget must outlive the press. Posted commands have arrived by the time this returns.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
    ProcessPendingMessages();
}

TEST_F(MenuTest, F10AndAltAloneOpenTheMenuBarAndTheArrowsReachEveryPopup) {
    QMenuBar* bar = BarOf(main_);
    ASSERT_NE(bar, nullptr);
    // Zero stands for the F10 round, KEY_ALT for the round with Alt alone; both must open popup 0.
    for (UINT mods : {0u, static_cast<UINT>(KEY_ALT)}) {
        g_popups.clear();
        SetFocus(main_);
        TypeKeyWith(main_, mods != 0 ? VK_MENU : VK_F10, 0, mods);
        ProcessPendingMessages();
        EXPECT_EQ(g_popups, (std::vector<int>{0})) << (mods != 0 ? "Alt" : "F10");
        QMenu* open = OpenPopup(bar);
        ASSERT_NE(open, nullptr);
        open->close();
    }
    // Alt held with another key is no menu key.
    g_popups.clear();
    TypeKeyWith(main_, VK_SHIFT, 0, KEY_ALT);
    ProcessPendingMessages();
    EXPECT_TRUE(g_popups.empty());

    // Left and Right walk the popups, the help popup at the right end included, and wrap.
    g_popups.clear();
    TypeKey(main_, VK_F10);
    ProcessPendingMessages();
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left}) {
        // Fetched anew each time, as every arrow closes one popup and opens another.
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        KeyToQt(popup, key);
    }
    // F10 opens 0, two steps right give 1 and 2, the third wraps to 0, and one step left wraps
    // back to 2.
    EXPECT_EQ(g_popups, (std::vector<int>{0, 1, 2, 0, 2}));
    // The popup opened by the keyboard has its first item highlighted: Enter chooses it and
    // the popup closes.
    QWidget* help = QApplication::activePopupWidget();
    ASSERT_NE(help, nullptr);
    KeyToQt(help, Qt::Key_Return);
    EXPECT_EQ(g_commands, (std::vector<int>{901}));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(MenuTest, EscapeLeavesTheMenuAndAGrayedItemCannotBeChosenByItsLetter) {
    QMenuBar* bar = BarOf(main_);
    TypeKeyWith(main_, 'O', 'o', KEY_ALT);
    ProcessPendingMessages();
    QWidget* options = QApplication::activePopupWidget();
    ASSERT_NE(options, nullptr);
    // The popup has to survive this refused letter, because the next key goes to the same widget.
    KeyToQt(options, Qt::Key_D, QStringLiteral("d"));  // "&Dezimal" is grayed
    EXPECT_TRUE(g_commands.empty());
    KeyToQt(options, Qt::Key_B, QStringLiteral("b"));  // "&Binär" is not
    EXPECT_EQ(g_commands, (std::vector<int>{201}));

    // Escape closes the popup, a second Escape leaves the bar; the keys reach the window again.
    TypeKey(main_, VK_F10);
    ProcessPendingMessages();
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    KeyToQt(QApplication::activePopupWidget(), Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // With the popup gone the bar itself holds the keyboard, so the second Escape is sent there.
    KeyToQt(bar, Qt::Key_Escape);
    EXPECT_EQ(bar->activeAction(), nullptr);
    EXPECT_EQ(GetFocus(), main_);
}

TEST_F(MenuTest, DisabledWindowIgnoresItsCloseBoxAndAltF4) {
    EnableWindow(main_, FALSE);
    WidgetOf(main_)->window()->close();
    // Three attempts on the disabled window: close box, Alt+F4 and F10. Alt+F4 is repeated after
    // enabling and then closes it, which shows the key does work otherwise.
    TypeKeyWith(main_, VK_F4, 0, KEY_ALT);
    TypeKey(main_, VK_F10);
    ProcessPendingMessages();
    EXPECT_TRUE(IsWindow(main_));
    EXPECT_TRUE(g_popups.empty()) << "nor does it open its menu";
    EnableWindow(main_, TRUE);
    SetFocus(main_);
    TypeKeyWith(main_, VK_F4, 0, KEY_ALT);
    ProcessPendingMessages();
    EXPECT_FALSE(IsWindow(main_));
    main_ = CreateWindow("MenuTestMain", "Vexo", WS_OVERLAPPEDWINDOW, 0, 0, 500, 300, nullptr, nullptr,
                         GetInstance(), nullptr);
}

TEST_F(MenuTest, RestoringAMinimisedWindowBringsBackItsFormerState) {
    struct Case {
        int show;
        bool zoomed;
    };
    // The second round starts from the maximized window the first one left, so SW_SHOWNORMAL must
    // first undo that before minimizing records the normal state.
    for (const Case& c : {Case{SW_SHOWMAXIMIZED, true}, Case{SW_SHOWNORMAL, false}}) {
        ShowWindow(main_, c.show);
        ShowWindow(main_, SW_MINIMIZE);
        ProcessPendingMessages();
        ASSERT_TRUE(IsIconic(main_));
        ShowWindow(main_, SW_RESTORE);
        ProcessPendingMessages();
        EXPECT_FALSE(IsIconic(main_));
        // The comparison turns the BOOL into a bool, so any nonzero result counts as zoomed.
        EXPECT_EQ(IsZoomed(main_) != FALSE, c.zoomed) << c.show;
    }
}
}  // namespace
