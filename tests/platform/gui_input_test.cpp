// Keyboard and mouse state, the keyboard flush, the clipboard and the help window.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTextBrowser>

#include "platform/gui/internal.h"
#include "platform/help.h"
#include "platform/hooks.h"
#include "platform/input.h"
#include "platform/test_support.h"
#include "platform/window.h"
#include "tests/support/window_test_support.h"

namespace {
// Every test calls this before it touches the platform, so a test also works when a filter runs it
// alone. Key, clipboard and help state sit behind free functions rather than in a fixture, so the
// tests release the keys they press and quit the help they open.
void EnsurePlatform() {
    InitTestPlatform("gui_input_test");
}

// The high bit of a key state means "down". As a short it is negative, so masking a state such as
// 0x8001 sign-extends both sides and still compares equal to kDown.
constexpr short kDown = static_cast<short>(0x8000);

// --- Physical state ------------------------------------------------------------------------

TEST(InputState, AsyncStateIsThePhysicalStateNow) {
    EnsurePlatform();
    // The int{} wrappers give the list a single element type; 'A' alone would be a char and the
    // loop would not compile.
    for (int vk : {int{VK_ESCAPE}, int{VK_LBUTTON}, int{'A'}, int{VK_SHIFT}}) {
        EXPECT_EQ(GetAsyncKeyState(vk), 0) << vk;
        // Mouse buttons have their own setter, yet are read back through the same call as keys.
        vk == VK_LBUTTON ? SetPhysicalButton(vk, true) : SetPhysicalKey(vk, true);
        EXPECT_EQ(GetAsyncKeyState(vk) & kDown, kDown) << vk;
        vk == VK_LBUTTON ? SetPhysicalButton(vk, false) : SetPhysicalKey(vk, false);
        // Compared with 0 unmasked, so the low bit must be clear as well.
        EXPECT_EQ(GetAsyncKeyState(vk), 0) << "a press that has ended does not count: " << vk;
    }
    // Codes below and above the 256 virtual keys read as not pressed.
    EXPECT_EQ(GetAsyncKeyState(-1), 0);
    EXPECT_EQ(GetAsyncKeyState(300), 0);

    SetPhysicalCursor(POINT{123, 45});
    POINT pt;
    EXPECT_TRUE(GetCursorPos(&pt));
    EXPECT_EQ(pt.x, 123);
    EXPECT_EQ(pt.y, 45);
    EXPECT_FALSE(GetCursorPos(nullptr));
}

TEST(InputState, KeyStateFollowsTheMessagesTaken) {
    EnsurePlatform();
    HWND hwnd = CreateWindow("static", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                             GetInstance(), nullptr);
    ASSERT_NE(hwnd, nullptr);
    // The toggle bit may already be set, so later checks compare with this value instead of a
    // fixed one.
    const short before = GetKeyState(VK_F1);
    PostMessage(hwnd, WM_KEYDOWN, VK_F1, 0);
    EXPECT_EQ(GetKeyState(VK_F1), before) << "not yet taken from the queue";
    ProcessPendingMessages();
    EXPECT_EQ(GetKeyState(VK_F1) & kDown, kDown);
    EXPECT_NE(GetKeyState(VK_F1) & 1, before & 1) << "a new press toggles";
    PostMessage(hwnd, WM_KEYUP, VK_F1, 0);
    ProcessPendingMessages();
    // Only the down bit is masked: releasing a key does not undo its toggle.
    EXPECT_EQ(GetKeyState(VK_F1) & kDown, 0);
    DestroyWindow(hwnd);

    BYTE keys[256];
    // SetKeyboardState takes the whole table, so it is filled first and only two entries are
    // changed.
    EXPECT_TRUE(GetKeyboardState(keys));
    // In the table 0x80 is the down bit, which GetKeyState reports as 0x8000; 0x01 is the toggle
    // bit and comes back as 1.
    keys[VK_CONTROL] = 0x80;
    keys[VK_CAPITAL] = 0x01;
    EXPECT_TRUE(SetKeyboardState(keys));
    EXPECT_EQ(GetKeyState(VK_CONTROL) & kDown, kDown);
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 1);
    // Clears both keys again so that they do not stay set for later tests.
    keys[VK_CONTROL] = 0;
    keys[VK_CAPITAL] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
}

TEST(InputState, FlushRemovesOnlyKeyboardMessages) {
    EnsurePlatform();
    HWND hwnd = CreateWindow("static", "", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr, GetInstance(), nullptr);
    ASSERT_NE(hwnd, nullptr);
    // Drains what creating the window may have queued before the four messages are posted.
    ProcessPendingMessages();
    PostMessage(hwnd, WM_KEYDOWN, VK_RETURN, 0);
    PostMessage(hwnd, WM_CHAR, '\r', 0);
    // Placed between key messages, so the flush has to step over it and still remove the WM_KEYUP
    // behind it.
    PostMessage(hwnd, WM_USER + 7, 0, 0);
    PostMessage(hwnd, WM_KEYUP, VK_RETURN, 0);
    FlushKeyboardMessages();
    MSG msg;
    int user = 0, keys = 0;
    while (PeekMessage(&msg, hwnd, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_USER + 7) ++user;
        // This range covers WM_KEYDOWN, WM_KEYUP and WM_CHAR alike.
        if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) ++keys;
    }
    EXPECT_EQ(user, 1);
    EXPECT_EQ(keys, 0);
    DestroyWindow(hwnd);
}

// --- Clipboard -------------------------------------------------------------------------------

TEST(Clipboard, Windows1252TextRoundTripsWithLineEnds) {
    EnsurePlatform();
    // \x80 is the euro sign in Windows-1252 but a control code in Latin-1, so a conversion that
    // mixes up the two would show here.
    const std::string lines = "PROGRAMM\r\n\t Ausg\xE4nge = 00001111\r\n\t Schreibe \"\x80 \xDF\"\r\n";
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr)) << "open once at a time";
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    // The zero byte is added as a std::string because a literal "\0rest" would be cut off at its
    // start when appended.
    EXPECT_TRUE(SetClipboardText(lines + std::string(1, '\0') + "rest"));
    EXPECT_EQ(GetClipboardText(), lines) << "the text ends at its zero byte";
    EXPECT_TRUE(CloseClipboard());
    // The format query works without the clipboard being open.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(CloseClipboard());

    // Closed: nothing is taken or set.
    EXPECT_FALSE(SetClipboardText("x"));
    EXPECT_EQ(GetClipboardText(), "");
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The refused SetClipboardText("x") left the earlier text in place.
    EXPECT_EQ(GetClipboardText(), lines);
    CloseClipboard();
}

// --- Help ------------------------------------------------------------------------------------

TEST(Help, TopicsNoticeAndLinks) {
    EnsurePlatform();
    EXPECT_STREQ(CurrentHelpTopic(), "");
    // Nothing beside this path supplies topics, so the page comes from the Qt resources, as the
    // ":/" prefix shows.
    ASSERT_TRUE(WinHelp(nullptr, "/nowhere/VEXO.HLP", HELP_HELPONHELP, 0));
    EXPECT_STREQ(CurrentHelpTopic(), ":/help/helponhelp.html");
    EXPECT_NE(CurrentHelpText().find("Hilfe benutzen"), std::string::npos);

    // For a topic without a page, the requested name is still reported as current while the text
    // holds the notice.
    ASSERT_TRUE(WinHelp(nullptr, "/nowhere/VEXO.HLP", HELP_CONTEXT, 9876));
    EXPECT_STREQ(CurrentHelpTopic(), ":/help/9876.html");
    EXPECT_NE(CurrentHelpText().find("nicht gefunden"), std::string::npos) << CurrentHelpText();

    // A link of the notice leads to the index topic.
    EXPECT_TRUE(FollowHelpLink("qrc:/help/0.html"));
    EXPECT_STREQ(CurrentHelpTopic(), ":/help/0.html");

    EXPECT_TRUE(WinHelp(nullptr, "/nowhere/VEXO.HLP", HELP_QUIT, 0));
    EXPECT_STREQ(CurrentHelpTopic(), "");
    EXPECT_EQ(CurrentHelpText(), "");
    EXPECT_FALSE(WinHelp(nullptr, "/nowhere/VEXO.HLP", 77, 0)) << "unknown command";
}

TEST(Help, EscapeClosesTheHelpWindowAndTheTopicOnHelpNamesTheMenuAsLabelled) {
    EnsurePlatform();
    ASSERT_TRUE(WinHelp(nullptr, "/nowhere/VEXO.HLP", HELP_HELPONHELP, 0));
    const std::string text = CurrentHelpText();
    // The help text is compared as Windows-1252, where \xFC is a single byte.
    EXPECT_NE(text.find("Men\xFC ?"), std::string::npos) << text;
    EXPECT_NE(text.find("F1"), std::string::npos) << text;
    bool shown = false;
    // Returns the page widget and writes through the pointer whether the window is showing.
    QTextBrowser* browser = HelpWindowBrowser(&shown);
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(shown);
    // The key goes where the screen sends it: to the page, which has the focus.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    // sendEvent delivers synchronously and does not take ownership, so the event can live on the
    // stack and the result can be checked at once.
    QCoreApplication::sendEvent(browser, &press);
    HelpWindowBrowser(&shown);
    EXPECT_FALSE(shown);
    EXPECT_EQ(CurrentHelpText(), "");
    // F1 elsewhere opens it again on the topic asked for.
    ASSERT_TRUE(WinHelp(nullptr, "/nowhere/VEXO.HLP", HELP_CONTEXT, 310));
    HelpWindowBrowser(&shown);
    EXPECT_TRUE(shown);
    WinHelp(nullptr, "/nowhere/VEXO.HLP", HELP_QUIT, 0);
}

TEST(Help, TopicsBesideTheHelpFileComeFirstAndLinkToEachOther) {
    EnsurePlatform();
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("vexo_help_test_" + std::to_string(::getpid()));
    fs::create_directories(dir / "help");
    // The temporary stream closes at the end of the statement, so the page is on disk before
    // WinHelp reads it. It is written as UTF-8: \xC3\xA4 here is expected back as \xE4.
    std::ofstream(dir / "help" / "310.html") << "<html><body><p>Ein- und Ausg\xC3\xA4nge</p>"
                                                 "<a href=\"320.html\">weiter</a></body></html>";
    std::ofstream(dir / "help" / "320.html") << "<html><body><p>Zeitschreiber</p></body></html>";
    // The .HLP file itself is never created; only its directory matters for finding the help
    // folder.
    const std::string helpFile = (dir / "VEXO.HLP").string();

    ASSERT_TRUE(WinHelp(nullptr, helpFile.c_str(), HELP_CONTEXT, 310));
    EXPECT_EQ(std::string(CurrentHelpTopic()), (dir / "help" / "310.html").string());
    EXPECT_NE(CurrentHelpText().find("Ein- und Ausg\xE4nge"), std::string::npos) << "shown as Windows-1252 here";
    // A relative link resolves against the folder of the current page, here from 310.html to its
    // neighbour 320.html.
    EXPECT_TRUE(FollowHelpLink("320.html"));
    EXPECT_EQ(std::string(CurrentHelpTopic()), (dir / "help" / "320.html").string());
    EXPECT_NE(CurrentHelpText().find("Zeitschreiber"), std::string::npos);
    // Help is closed before the directory holding its current page is removed.
    WinHelp(nullptr, helpFile.c_str(), HELP_QUIT, 0);
    fs::remove_all(dir);
}
}  // namespace
