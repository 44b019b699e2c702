// The standard controls: list box, combo box, edit and scroll bar answer their messages with
// the Windows results and tell the parent what the user did.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gui/internal.h"
#include "platform/platform.h"
#include "platform/test_support.h"
#include "tests/support/window_test_support.h"

namespace {

// What the parent window heard.
struct Heard {
    // The three values are kept as they arrived; Codes and ScrollCodes decode them later, because
    // the meaning of wParam and lParam depends on msg.
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};
// Filled by PARENT_PROC in order of arrival. SetUp and Make empty it, and tests empty it again
// right before an action whose messages they want to see alone.
std::vector<Heard> g_heard;
// With -1 the list carries out the key's default action, with -2 it does nothing more, and a value
// from 0 up names the item to go to. SetUp puts it back to -1.
LRESULT g_vkeyAnswer = -1;  // the parent's answer to WM_VKEYTOITEM
bool g_setPosOnScroll = false;  // the parent moves the bar by one on SB_LINEDOWN

// Records what a control tells its parent, then answers it. Other messages go to DefWindowProc and
// leave no trace in g_heard, so a test can count entries without creation or paint messages among
// them.
LRESULT PARENT_PROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
        // The message is stored before the bar is moved, so the log keeps the state the control
        // reported and not the parent's reaction to it.
        g_heard.push_back({msg, wParam, lParam});
        // Only a horizontal bar is ever moved here. A vertical one is recorded and left where it
        // is, which DraggingTheThumbReportsEveryPosition relies on when it expects position 0 at
        // the end.
        if (g_setPosOnScroll && msg == WM_HSCROLL && ScrollCode(wParam) == SB_LINEDOWN) {
            HWND bar = CommandWindow(lParam);
            SetScrollPos(bar, SB_CTL, GetScrollPos(bar, SB_CTL) + 1, TRUE);
        }
        return 0;
    case WM_VKEYTOITEM:
        g_heard.push_back({msg, wParam, lParam});
        // The return value is the answer the list acts on, so a test steers the list by setting
        // g_vkeyAnswer before it types the key.
        return g_vkeyAnswer;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Gives each test a fresh, visible parent window whose procedure logs to g_heard. Controls under
// test are created with Make as children of that parent, acted on by messages or by simulated
// input, and then judged by their state and by what Codes or ScrollCodes find in the log.
class Controls : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, since the window class is registered under a
    // fixed name that SetUp then uses for each parent window.
    static void SetUpTestSuite() {
        InitTestPlatform("gui_controls_test");
        WNDCLASS wc;
        wc.lpfnWndProc = PARENT_PROC;
        wc.hbrBackground = LTGRAY_BRUSH;
        wc.lpszClassName = "CtlTestParent";
        RegisterClass(&wc);
    }
    void SetUp() override {
        // The log and the two switches are globals and outlive the fixture object, so what one
        // test left in them has to be reset here before the next parent window exists.
        g_heard.clear();
        g_vkeyAnswer = -1;
        g_setPosOnScroll = false;
        parent_ = CreateWindow("CtlTestParent", "Test", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                               GetInstance(), nullptr);
        // The children are created with WS_VISIBLE, but they appear on screen only once their
        // parent is shown.
        ShowWindow(parent_, SW_SHOW);
    }
    void TearDown() override {
        // Destroying the parent takes its child controls with it, so a test needs to destroy a
        // control itself only when it wants it gone earlier.
        DestroyWindow(parent_);
        // Notices may be posted instead of sent, as EN_REFUSEDCHAR is. Handling them now keeps
        // them out of the log of the next test.
        ProcessPendingMessages();
    }
    // Creates a visible child at (10, 10) of the parent window. For a child window the menu
    // argument carries the control id, hence the cast of id to HMENU. Controls made in one test
    // lie on top of each other at the same place.
    HWND Make(const char* cls, DWORD style, int id = 100, int cx = 150, int cy = 120, const char* text = "") {
        HWND h = CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, 10, 10, cx, cy, parent_,
                              reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), GetInstance(), nullptr);
        EXPECT_NE(h, nullptr) << cls;
        // Drops whatever the control said while it was being created. This empties the log for the
        // other controls too, so codes of an earlier control must be read before the next call of
        // Make.
        g_heard.clear();
        return h;
    }
    // Notification codes of WM_COMMAND from `control`, in order.
    static std::vector<int> Codes(HWND control) {
        std::vector<int> codes;
        // Filters by window and not by id, so several controls can share one log. Scroll messages
        // and WM_VKEYTOITEM are left out even if they came from the same control.
        for (const Heard& h : g_heard)
            if (h.msg == WM_COMMAND && CommandWindow(h.lParam) == control) codes.push_back(CommandCode(h.wParam));
        return codes;
    }
    HWND parent_ = nullptr;
};

// Shorthand for messages whose lParam is a string. A null text gives a message whose lParam is not
// used, as with LB_DELETESTRING.
LRESULT Send(HWND h, UINT msg, WPARAM w, const char* text) { return SendMessage(h, msg, w, PtrLParam(text)); }

std::string ListText(HWND lb, int i) {
    // LB_GETTEXT is not told the size of the buffer. 300 bytes leave room for the longest text
    // used here, the 255 byte values of ListBoxTextComesBackByteForByte, and its terminator.
    char buf[300] = {};
    const LRESULT n = SendMessage(lb, LB_GETTEXT, i, PtrLParam(buf));
    // A negative answer means there is no such item. Turning it into a fixed word lets two lists
    // be compared beyond their ends as well. The string is built from the answered length, so a
    // wrong length shows up as a wrong text.
    return n < 0 ? std::string("<err>") : std::string(buf, static_cast<size_t>(n));
}

// Sends a double click (press, release, double-click, release) at a point of a widget.
void DoubleClick(HWND hwnd, int x, int y) {
    QWidget* w = WidgetOf(hwnd);
    // QApplication::sendEvent delivers to exactly the widget it is given and does not look for a
    // child under the point. A control may draw its contents in an inner widget, so the event goes
    // to that one, with the point mapped into its coordinates.
    if (QWidget* c = w->childAt(x, y)) {
        const QPoint p = c->mapFrom(w, QPoint(x, y));
        x = p.x();
        y = p.y();
        w = c;
    }
    const QPointF pt(x, y);
    // Computed after w, x and y may have been switched to the inner widget, so the local and the
    // global point name the same spot.
    const QPointF global(w->mapToGlobal(QPoint(x, y)));
    QMouseEvent press(QEvent::MouseButtonPress, pt, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The button that caused the event is the left one, but none is held any more, so the set of
    // pressed buttons is empty.
    QMouseEvent release(QEvent::MouseButtonRelease, pt, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, pt, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
    // Qt reports the second press of a double click as its own event type in place of a further
    // press, so the sequence is press, release, double click, release.
    QApplication::sendEvent(w, &dbl);
    QApplication::sendEvent(w, &release);
}

// Height of one list row in pixels, from the item rectangles.
int RowHeight(HWND lb) {
    RECT rc;
    // Asks for item 0, so the list must already hold at least one item. The callers fill the list
    // first.
    SendMessage(lb, LB_GETITEMRECT, 0, PtrLParam(&rc));
    return rc.bottom - rc.top;
}

// --- List box ------------------------------------------------------------------------------

struct Step {
    // One message with its arguments and the result it must give. RunSteps sends a row of them to
    // the same control, so a step may depend on the ones before it.
    UINT msg;
    WPARAM wParam;
    // When this is set it takes the place of lParam, so a step uses one or the other.
    const char* text;  // lParam when not null
    LPARAM lParam;
    LRESULT expect;
};

// Sends the steps in order without resetting the control between them. A failed step does not stop
// the run, so one wrong result can cause more failures further down; the first one reported is the
// one to look at.
void RunSteps(HWND h, const std::vector<Step>& steps) {
    int n = 0;
    for (const Step& s : steps) {
        const LPARAM l = s.text != nullptr ? PtrLParam(s.text) : s.lParam;
        // The number in the failure text counts from 0. It is written before std::hex, so it
        // appears in decimal and the message in hexadecimal.
        EXPECT_EQ(SendMessage(h, s.msg, s.wParam, l), s.expect) << "step " << n << " message 0x" << std::hex << s.msg;
        ++n;
    }
}

// WPARAM is unsigned, and a plain -1 in the braces of a Step would be a narrowing conversion that
// does not compile. As an index it means the end for an insertion, no item for a selection, and a
// search from the start.
constexpr WPARAM kMinus1 = static_cast<WPARAM>(-1);

TEST_F(Controls, ListBoxMessagesGiveWindowsResults) {
    // Neither multiple nor extended selection is asked for, so this is a single-selection list.
    // That is why LB_SETSEL and LB_GETSELCOUNT are expected to fail below.
    HWND lb = Make("listbox", WS_BORDER | WS_VSCROLL);
    // The order of the steps matters. Beta is selected at 1, moves to 2 when Epsilon is put in
    // front, and is then deleted, which leaves Epsilon, Delta, Gamma. The item data and search
    // steps count on that list: an empty prefix searched after 1 finds 2, and "eps" searched after
    // 2 runs past the end and finds 0.
    RunSteps(lb, {
                     {LB_ADDSTRING, 0, "Alpha", 0, 0},
                     {LB_ADDSTRING, 0, "Beta", 0, 1},
                     {LB_INSERTSTRING, kMinus1, "Gamma", 0, 2},   // -1 appends
                     {LB_INSERTSTRING, 1, "Delta", 0, 1},         // Alpha Delta Beta Gamma
                     {LB_INSERTSTRING, 5, "Bad", 0, LB_ERR},      // beyond the end
                     {LB_GETCOUNT, 0, nullptr, 0, 4},
                     {LB_DELETESTRING, 4, nullptr, 0, LB_ERR},
                     {LB_DELETESTRING, kMinus1, nullptr, 0, LB_ERR},
                     {LB_DELETESTRING, 0, nullptr, 0, 3},         // Delta Beta Gamma; returns the count left
                     {LB_GETTEXTLEN, 2, nullptr, 0, 5},
                     {LB_GETTEXTLEN, 3, nullptr, 0, LB_ERR},
                     {LB_GETTEXT, 3, nullptr, 0, LB_ERR},
                     {LB_GETCURSEL, 0, nullptr, 0, LB_ERR},       // nothing selected yet
                     {LB_SETCURSEL, 1, nullptr, 0, 1},
                     {LB_GETCURSEL, 0, nullptr, 0, 1},
                     {LB_GETSEL, 1, nullptr, 0, 1},
                     {LB_GETSEL, 0, nullptr, 0, 0},
                     {LB_GETSEL, 9, nullptr, 0, LB_ERR},
                     {LB_SETCURSEL, 3, nullptr, 0, LB_ERR},       // bad index
                     {LB_GETCURSEL, 0, nullptr, 0, 1},            // keeps the selection
                     {LB_INSERTSTRING, 0, "Epsilon", 0, 0},       // Epsilon Delta Beta Gamma
                     {LB_GETCURSEL, 0, nullptr, 0, 2},            // the selection moved with its item
                     {LB_DELETESTRING, 2, nullptr, 0, 3},         // the selected item goes
                     {LB_GETCURSEL, 0, nullptr, 0, LB_ERR},
                     {LB_SETCURSEL, 0, nullptr, 0, 0},
                     {LB_SETCURSEL, kMinus1, nullptr, 0, LB_ERR}, // -1 clears and answers LB_ERR
                     {LB_GETCURSEL, 0, nullptr, 0, LB_ERR},
                     {LB_SETSEL, 1, nullptr, 0, LB_ERR},          // not for single selection
                     {LB_GETSELCOUNT, 0, nullptr, 0, LB_ERR},
                     {LB_SETITEMDATA, 1, nullptr, 4711, LB_OKAY},
                     {LB_GETITEMDATA, 1, nullptr, 0, 4711},
                     {LB_GETITEMDATA, 7, nullptr, 0, LB_ERR},
                     {LB_FINDSTRING, kMinus1, "del", 0, 1},       // prefix, without case
                     {LB_FINDSTRING, kMinus1, "GAMMA", 0, 2},
                     {LB_FINDSTRING, kMinus1, "x", 0, LB_ERR},
                     {LB_FINDSTRING, 1, "", 0, 2},                // searches after the start
                     {LB_FINDSTRING, 2, "eps", 0, 0},             // and wraps round
                     {LB_FINDSTRINGEXACT, kMinus1, "delt", 0, LB_ERR},
                     {LB_FINDSTRINGEXACT, kMinus1, "DELTA", 0, 1},
                     {LB_SELECTSTRING, kMinus1, "ga", 0, 2},
                     {LB_GETCURSEL, 0, nullptr, 0, 2},
                     {LB_RESETCONTENT, 0, nullptr, 0, LB_OKAY},
                     {LB_GETCOUNT, 0, nullptr, 0, 0},
                     {LB_GETCURSEL, 0, nullptr, 0, LB_ERR},
                 });
    EXPECT_TRUE(Codes(lb).empty()) << "messages are no user actions";
}

TEST_F(Controls, ListBoxTextComesBackByteForByte) {
    HWND lb = Make("listbox", LBS_USETABSTOPS);
    std::string all;
    // Starts at 1 because a zero byte would end the string; the remaining 255 values all go
    // through the control.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    // The literal is split before the e because e is a hexadecimal digit and would otherwise be
    // read as part of the escape \xdf. The empty text checks that an item without characters still
    // counts as an item.
    const std::vector<std::string> texts = {"\t\tWenn Eingang 3 = I Dann", "Gr\xf6\xdf" "e \xe4\xfc\x80", all, ""};
    for (const std::string& t : texts) Send(lb, LB_ADDSTRING, 0, t.c_str());
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(ListText(lb, static_cast<int>(i)), texts[i]);
        // The length is counted in bytes of the Windows-1252 text, whatever form the control holds
        // it in.
        EXPECT_EQ(SendMessage(lb, LB_GETTEXTLEN, i, 0), static_cast<LRESULT>(texts[i].size()));
    }
    // The umlauts fold by byte only: "\xe4" is no prefix of "\xc4".
    Send(lb, LB_ADDSTRING, 0, "\xc4pfel");
    // \xe4 and \xc4 are the small and the capital form of one letter, yet they do not match, while
    // the ASCII letters in the next search do match without regard to case.
    EXPECT_EQ(Send(lb, LB_FINDSTRING, kMinus1, "\xe4"), LB_ERR);
    EXPECT_EQ(Send(lb, LB_FINDSTRING, kMinus1, "gr\xf6"), 1);
}

// A range insertion or deletion leaves texts, selection, caret, anchor and top exactly as
// the single messages do (insertions in order, deletions from the last).
TEST_F(Controls, ListBoxRangesActAsSingleMessagesInARow) {
    // One range operation on a list of 12 items. For an insertion, at is the index of the first
    // new item, or -1 to append; for a deletion it is the first item to go.
    struct Case {
        const char* what;
        bool insert;
        int at;
        int count;
    };
    const Case cases[] = {
        {"insert at the start", true, 0, 3},  {"insert before the caret", true, 4, 3},
        {"insert after it", true, 8, 2},      {"append", true, -1, 3},
        {"delete the start", false, 0, 3},    {"delete round the caret", false, 3, 4},
        {"delete the end", false, 7, 5},      {"delete all", false, 0, 12},
    };
    // Single, multiple and extended selection keep their state differently, so each case runs in
    // all three. In the single-selection list the LB_SETSEL below is refused, which does no harm
    // because both lists get the same messages.
    const DWORD styles[] = {0, LBS_MULTIPLESEL, LBS_EXTENDEDSEL};
    for (const DWORD style : styles) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " style " + std::to_string(style));
            // The first list gets the one range message, the second gets the single messages. Both
            // are prepared alike, and at the end no difference between them may be visible.
            HWND lists[2];
            for (HWND& lb : lists) {
                // Twelve rows do not fit into 60 pixels, so the list can scroll and the top index
                // has something to lose.
                lb = Make("listbox", WS_VSCROLL | style, 100, 150, 60);
                for (int i = 0; i < 12; ++i) Send(lb, LB_ADDSTRING, 0, ("Zeile " + std::to_string(i)).c_str());
                SendMessage(lb, LB_SETCURSEL, 5, 0);
                SendMessage(lb, LB_SETSEL, TRUE, 6);
                // Comes after LB_SETSEL because selecting an item in a multiple-selection list
                // also moves the caret to it. Here the caret has to end at 5 while 6 is selected
                // too.
                SendMessage(lb, LB_SETCARETINDEX, 5, 0);
                SendMessage(lb, LB_SETANCHORINDEX, 9, 0);
                // Set last, because selecting an item or moving the caret may scroll the list to
                // bring that item into view.
                SendMessage(lb, LB_SETTOPINDEX, 4, 0);
            }
            const char* texts[] = {"neu 1", "neu 2", "neu 3", "neu 4", "neu 5"};
            if (c.insert) {
                // The range message takes a pointer to the texts and their number; just the first
                // c.count of the five are inserted.
                const ListBoxStrings strings{texts, c.count};
                // The answer is the index of the first new item. An append to 12 items therefore
                // gives 12, and an insertion at 4 gives 4.
                EXPECT_EQ(SendMessage(lists[0], LB_INSERTSTRINGS, static_cast<WPARAM>(c.at), PtrLParam(&strings)),
                          c.at < 0 ? 12 : c.at);
                // The index grows with i so that the texts keep their order. Inserting all of them
                // at the same place would turn them round. An append needs no index, since -1
                // means the end each time.
                for (int i = 0; i < c.count; ++i)
                    Send(lists[1], LB_INSERTSTRING, c.at < 0 ? kMinus1 : static_cast<WPARAM>(c.at + i), texts[i]);
            } else {
                // The answer is the number of items left, as with LB_DELETESTRING: deleting 4 of
                // 12 gives 8.
                EXPECT_EQ(SendMessage(lists[0], LB_DELETERANGE, static_cast<WPARAM>(c.at), c.count), 12 - c.count);
                // Goes from the last item to the first, so that a deletion does not shift the ones
                // still to come. For at 3 and count 4 the indices are 6, 5, 4, 3.
                for (int i = c.at + c.count - 1; i >= c.at; --i) SendMessage(lists[1], LB_DELETESTRING, i, 0);
            }
            const UINT queries[] = {LB_GETCOUNT, LB_GETCURSEL, LB_GETCARETINDEX, LB_GETANCHORINDEX, LB_GETTOPINDEX,
                                    LB_GETSELCOUNT};
            for (const UINT q : queries)
                EXPECT_EQ(SendMessage(lists[0], q, 0, 0), SendMessage(lists[1], q, 0, 0)) << "query 0x" << std::hex << q;
            // 15 is the longest list that can result, 12 items and 3 new ones. Where the lists are
            // shorter both answer with an error, which compares as equal and also shows that they
            // end at the same place.
            for (int i = 0; i < 15; ++i) {
                EXPECT_EQ(ListText(lists[0], i), ListText(lists[1], i)) << i;
                EXPECT_EQ(SendMessage(lists[0], LB_GETSEL, i, 0), SendMessage(lists[1], LB_GETSEL, i, 0)) << i;
            }
            for (HWND lb : lists) DestroyWindow(lb);
        }
    }
    // Ranges outside the list are refused and change nothing.
    HWND lb = Make("listbox", 0);
    Send(lb, LB_ADDSTRING, 0, "a");
    const char* one[] = {"b"};
    const ListBoxStrings strings{one, 1};
    // The list has one item, so 1 would still be its end, while 2 lies beyond it.
    EXPECT_EQ(SendMessage(lb, LB_INSERTSTRINGS, 2, PtrLParam(&strings)), LB_ERR);
    EXPECT_EQ(SendMessage(lb, LB_INSERTSTRINGS, 0, 0), LB_ERR);
    // Items 0 and 1 are asked for but only 0 exists. The whole range is refused; it is not cut
    // down to what is there, as the final count of 1 shows.
    EXPECT_EQ(SendMessage(lb, LB_DELETERANGE, 0, 2), LB_ERR);
    // For an insertion -1 stands for the end, but a deletion takes it as a bad index.
    EXPECT_EQ(SendMessage(lb, LB_DELETERANGE, kMinus1, 1), LB_ERR);
    EXPECT_EQ(SendMessage(lb, LB_GETCOUNT, 0, 0), 1);
}

TEST_F(Controls, SortedListBoxInsertsInOrderButInsertStringDoesNot) {
    HWND lb = Make("listbox", LBS_SORT);
    EXPECT_EQ(Send(lb, LB_ADDSTRING, 0, "beta"), 0);
    // Comparison ignores case, so Alpha goes in front of beta and gets index 0. By plain byte
    // order it would come first as well; the entries below are the ones that tell the two apart.
    EXPECT_EQ(Send(lb, LB_ADDSTRING, 0, "Alpha"), 0);
    EXPECT_EQ(Send(lb, LB_ADDSTRING, 0, "gamma"), 2);
    EXPECT_EQ(Send(lb, LB_ADDSTRING, 0, "ALPHA"), 1);  // after its equal
    // '[' has the code 0x5B, between the capital and the small ASCII letters. It comes before
    // "Alpha" only if letters are folded to lower case for the comparison; folded to upper case,
    // 'A' with 0x41 would come first.
    EXPECT_EQ(Send(lb, LB_ADDSTRING, 0, "[-a-]"), 0);  // '[' sorts before the folded letters
    // LB_INSERTSTRING puts the text where it is told, even in a sorted list, so zulu stays at the
    // front.
    EXPECT_EQ(Send(lb, LB_INSERTSTRING, 0, "zulu"), 0);
    std::vector<std::string> got;
    for (int i = 0; i < 6; ++i) got.push_back(ListText(lb, i));
    EXPECT_EQ(got, (std::vector<std::string>{"zulu", "[-a-]", "Alpha", "ALPHA", "beta", "gamma"}));
}

TEST_F(Controls, MultipleAndExtendedSelection) {
    // Extended selection differs in how it treats clicks and keys. For messages the three style
    // combinations must give the same results, so one table serves them all.
    for (DWORD style : {LBS_MULTIPLESEL, LBS_EXTENDEDSEL,
                        LBS_MULTIPLESEL | LBS_EXTENDEDSEL}) {
        SCOPED_TRACE(style);
        HWND lb = Make("listbox", style);
        for (const char* t : {"a", "b", "c", "d", "e"}) Send(lb, LB_ADDSTRING, 0, t);
        // LB_SETSEL has the flag in wParam and the index in lParam. With 1 and 3 selected,
        // deleting item 0 shifts them to 0 and 2. Selecting 1..3 then gives all four, and the
        // reversed range from 2 to 1 takes two away again, leaving 0 and 3.
        RunSteps(lb, {
                         {LB_GETSELCOUNT, 0, nullptr, 0, 0},
                         {LB_SETSEL, TRUE, nullptr, 1, LB_OKAY},
                         {LB_SETSEL, TRUE, nullptr, 3, LB_OKAY},
                         {LB_SETSEL, TRUE, nullptr, 5, LB_ERR},
                         {LB_GETSELCOUNT, 0, nullptr, 0, 2},
                         {LB_GETSEL, 3, nullptr, 0, 1},
                         {LB_GETCARETINDEX, 0, nullptr, 0, 3},
                         {LB_SETCARETINDEX, 4, nullptr, 0, LB_OKAY},
                         {LB_GETCARETINDEX, 0, nullptr, 0, 4},
                         {LB_GETCURSEL, 0, nullptr, 0, 4},             // the caret item
                         {LB_DELETESTRING, 0, nullptr, 0, 4},          // b c d e: 0 and 2 selected
                         {LB_GETSEL, 0, nullptr, 0, 1},
                         {LB_GETSEL, 2, nullptr, 0, 1},
                         {LB_SELITEMRANGE, TRUE, nullptr, MAKELPARAM(1, 3), LB_OKAY},
                         {LB_GETSELCOUNT, 0, nullptr, 0, 4},
                         {LB_SELITEMRANGEEX, 2, nullptr, 1, LB_OKAY},  // reversed: deselects 1..2
                         {LB_GETSELCOUNT, 0, nullptr, 0, 2},
                         {LB_SETSEL, FALSE, nullptr, -1, LB_OKAY},     // -1: every item
                         {LB_GETSELCOUNT, 0, nullptr, 0, 0},
                         {LB_SETSEL, TRUE, nullptr, -1, LB_OKAY},
                         {LB_GETSELCOUNT, 0, nullptr, 0, 4},
                         {LB_SETCURSEL, 2, nullptr, 0, 2},             // one item only, and the caret
                         {LB_GETSELCOUNT, 0, nullptr, 0, 1},
                         {LB_GETCARETINDEX, 0, nullptr, 0, 2},
                     });
        // Item 2 is selected by the last table step, so adding 0 gives the pair 0 and 2.
        // LB_GETSELITEMS lists them by position and not in the order in which they were selected.
        SendMessage(lb, LB_SETSEL, TRUE, 0);
        // Filled with -1 so that a slot that was not written cannot pass for item 0.
        int items[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
        EXPECT_EQ(SendMessage(lb, LB_GETSELITEMS, 8, PtrLParam(items)), 2);
        EXPECT_EQ(items[0], 0);
        EXPECT_EQ(items[1], 2);
        EXPECT_EQ(SendMessage(lb, LB_GETSELITEMS, 1, PtrLParam(items)), 1);  // no more than asked for
        DestroyWindow(lb);
    }
}

TEST_F(Controls, ListBoxTellsTheParentWhatTheUserDid) {
    HWND lb = Make("listbox", LBS_NOTIFY | WS_BORDER, 321);
    for (const char* t : {"eins", "zwei", "drei"}) Send(lb, LB_ADDSTRING, 0, t);
    const int h = RowHeight(lb);
    // Rows are h pixels high and start at the top, so h + h / 2 is the middle of the second row,
    // index 1.
    ClickWindow(lb, 20, h + h / 2);
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1);
    ASSERT_FALSE(g_heard.empty());
    std::vector<int> codes = Codes(lb);
    EXPECT_NE(std::find(codes.begin(), codes.end(), static_cast<int>(LBN_SELCHANGE)), codes.end());
    for (const Heard& e : g_heard) {
        if (e.msg == WM_COMMAND) {
            EXPECT_EQ(CommandId(e.wParam), 321);
        }
    }
    g_heard.clear();
    // The selection moves from 1 to 2 with this click. The double click that follows lands on the
    // row already selected, so it adds an LBN_DBLCLK but no second LBN_SELCHANGE.
    ClickWindow(lb, 20, h / 2 + 2 * h);
    DoubleClick(lb, 20, h / 2 + 2 * h);
    codes = Codes(lb);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), static_cast<int>(LBN_SELCHANGE)), 1) << "only a change is reported";
    EXPECT_EQ(std::count(codes.begin(), codes.end(), static_cast<int>(LBN_DBLCLK)), 1);
    // A click below the last item selects nothing.
    g_heard.clear();
    // Three items fill the rows down to 3 * h, so this point is half a row below the last one. The
    // selection stays at 2.
    ClickWindow(lb, 20, 3 * h + h / 2);
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 2);

    // Without LBS_NOTIFY the parent hears nothing.
    HWND quiet = Make("listbox", WS_BORDER, 322);
    for (const char* t : {"eins", "zwei"}) Send(quiet, LB_ADDSTRING, 0, t);
    // The row height of the first list is used again, since both lists have the same default font.
    // The click still selects the item; just the report to the parent is missing.
    ClickWindow(quiet, 20, h + h / 2);
    DoubleClick(quiet, 20, h + h / 2);
    EXPECT_EQ(SendMessage(quiet, LB_GETCURSEL, 0, 0), 1);
    EXPECT_TRUE(Codes(quiet).empty());
}

TEST_F(Controls, ExtendedSelectionFollowsClicksWithShiftAndControl) {
    HWND lb = Make("listbox", LBS_EXTENDEDSEL | LBS_MULTIPLESEL | LBS_NOTIFY);
    for (const char* t : {"0", "1", "2", "3", "4"}) Send(lb, LB_ADDSTRING, 0, t);
    const int h = RowHeight(lb);
    // Clicks into the middle of a row with the given modifier keys. The modifiers travel in the
    // event itself, so no key has to be pressed first.
    auto press = [&](int row, Qt::KeyboardModifiers mods) {
        QWidget* w = WidgetOf(lb);
        QWidget* vp = w->childAt(5, row * h + h / 2);
        // The assertion leaves this lambda and not the whole test, so the checks after the call
        // still run and fail on their own.
        ASSERT_NE(vp, nullptr);
        const QPointF pt(vp->mapFrom(w, QPoint(5, row * h + h / 2)));
        QMouseEvent p(QEvent::MouseButtonPress, pt, vp->mapToGlobal(pt), Qt::LeftButton, Qt::LeftButton, mods);
        QMouseEvent r(QEvent::MouseButtonRelease, pt, vp->mapToGlobal(pt), Qt::LeftButton, Qt::NoButton, mods);
        QApplication::sendEvent(vp, &p);
        QApplication::sendEvent(vp, &r);
    };
    // A click without modifiers selects one row and makes it the anchor, from which the Shift
    // click then extends the selection: 1 to 3 gives three rows.
    press(1, Qt::NoModifier);
    press(3, Qt::ShiftModifier);  // 1..3
    EXPECT_EQ(SendMessage(lb, LB_GETSELCOUNT, 0, 0), 3);
    // Control changes one row and leaves the others alone, so four rows are selected. The plain
    // click after it drops all four and selects row 4.
    press(0, Qt::ControlModifier);  // adds 0
    EXPECT_EQ(SendMessage(lb, LB_GETSELCOUNT, 0, 0), 4);
    press(4, Qt::NoModifier);  // only 4
    EXPECT_EQ(SendMessage(lb, LB_GETSELCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessage(lb, LB_GETSEL, 4, 0), 1);
    EXPECT_EQ(SendMessage(lb, LB_GETCARETINDEX, 0, 0), 4);
}

TEST_F(Controls, KeyboardInputGoesToTheParentFirst) {
    HWND lb = Make("listbox", LBS_WANTKEYBOARDINPUT | LBS_NOTIFY, 1101);
    for (const char* t : {"a", "b", "c", "d", "e"}) Send(lb, LB_ADDSTRING, 0, t);
    // The starting point for the three cases, which build on each other: the selection stays at 1,
    // goes down to 2, and then jumps to 4.
    SendMessage(lb, LB_SETCURSEL, 1, 0);
    SetFocus(lb);
    struct Case {
        LRESULT answer;
        int expectSel;
    };
    // -2: the parent handled it; -1: the list moves down; >= 0: that item.
    for (const Case c : {Case{-2, 1}, Case{-1, 2}, Case{4, 4}}) {
        g_heard.clear();
        g_vkeyAnswer = c.answer;
        TypeKey(lb, VK_DOWN);
        ASSERT_FALSE(g_heard.empty());
        // The first entry is looked at because notices about a changed selection may follow it.
        // The question must come before the list has done anything with the key.
        const Heard first = g_heard.front();
        EXPECT_EQ(first.msg, WM_VKEYTOITEM);
        EXPECT_EQ(LOWORD(first.wParam), VK_DOWN);
        EXPECT_EQ(CommandWindow(first.lParam), lb);
        EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), c.expectSel) << "answer " << c.answer;
    }
    // The caret travels in the high word.
    g_heard.clear();
    g_vkeyAnswer = -2;
    TypeKey(lb, VK_BACK);
    ASSERT_FALSE(g_heard.empty());
    EXPECT_EQ(LOWORD(g_heard.front().wParam), VK_BACK);
    // 4 is where the last case of the loop left the caret. The key is answered with -2, so the
    // list has not moved it since.
    EXPECT_EQ(HIWORD(g_heard.front().wParam), 4);
}

// First column with a dark pixel in the first row of a list box's image.
int FirstInkColumn(HWND lb) {
    // Works on a picture of the widget, so it sees what is drawn and not what the list says about
    // itself. The outermost row and column of pixels are skipped.
    const QImage img = WidgetOf(lb)->grab().toImage();
    const int h = RowHeight(lb);
    // Goes column by column from the left, so the first hit is the left edge of the text. Without
    // a dark pixel in the first row the answer is -1.
    for (int x = 1; x < img.width(); ++x)
        for (int y = 1; y < h; ++y)
            if (qGray(img.pixel(x, y)) < 96) return x;
    return -1;
}

TEST_F(Controls, TabStopsAreDialogUnitsOfTheListFont) {
    HWND plain = Make("listbox", 0);
    // Tab stops need the style at creation; without it the message answers FALSE.
    EXPECT_EQ(SendMessage(plain, LB_SETTABSTOPS, 0, 0), FALSE) << "without LBS_USETABSTOPS";

    HWND lb = Make("listbox", LBS_USETABSTOPS);
    HFONT fixed = static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
    // Set before the tab stops, because they are given in dialog units, whose width depends on the
    // font of the list.
    SendMessage(lb, WM_SETFONT, reinterpret_cast<WPARAM>(fixed), TRUE);
    int stops[255];
    // The stops are 0, 8, 16 and so on. The one at 0 cannot take a tab from the left edge, so the
    // first tab goes to 8 and the second to 16.
    for (int i = 0; i < 255; ++i) stops[i] = 8 * i;
    EXPECT_EQ(SendMessage(lb, LB_SETTABSTOPS, 255, PtrLParam(stops)), TRUE);
    // A memory context is enough to measure the font. The average character width read from it
    // gives the expected distance independently of the list.
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, fixed);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    DeleteDC(dc);

    Send(lb, LB_ADDSTRING, 0, "X");
    // Where an X without tabs begins. Subtracting it later removes the list's margin and the blank
    // space in front of the letter, and leaves the width of the tabs alone.
    const int x0 = FirstInkColumn(lb);
    // FirstInkColumn looks at the first row, so the old item has to go before the tabbed one is
    // added.
    Send(lb, LB_DELETESTRING, 0, nullptr);
    Send(lb, LB_ADDSTRING, 0, "\t\tX");
    const int x2 = FirstInkColumn(lb);
    // Rules out -1, the answer for no ink. Horizontally, four dialog units are one average
    // character width, so the stop at 16 lies four widths to the right.
    ASSERT_GT(x0, 0);
    // Two levels: 16 dialog units = 4 average characters of the list's font.
    EXPECT_NEAR(x2 - x0, 4 * tm.tmAveCharWidth, 1);
}

TEST_F(Controls, TopIndexScrollsTheList) {
    HWND lb = Make("listbox", WS_VSCROLL, 100, 150, 60);
    for (int i = 0; i < 50; ++i) Send(lb, LB_ADDSTRING, 0, std::to_string(i).c_str());
    EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 0);
    EXPECT_EQ(SendMessage(lb, LB_SETTOPINDEX, 20, 0), LB_OKAY);
    EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 20);
    // The items are 0 to 49, so 50 is refused. 49 is accepted, but the list scrolls no further
    // than its last full page.
    EXPECT_EQ(SendMessage(lb, LB_SETTOPINDEX, 50, 0), LB_ERR);
    // The last page stays full.
    SendMessage(lb, LB_SETTOPINDEX, 49, 0);
    // Integer division, so a row that fits only in part is not counted. The list has no border
    // that would take away from the 60 pixels.
    const int rows = 60 / RowHeight(lb);
    EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 50 - rows);
    // Selecting an item out of sight brings it into view.
    SendMessage(lb, LB_SETCURSEL, 3, 0);
    // Item 3 lies above the visible rows, so the list scrolls back just far enough for it to
    // become the top row.
    EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 3);
}

// A list box behind a modal dialog (its parent disabled) still shows its selection, as the
// editor's listing does while a program runs; a list disabled itself does not.
TEST_F(Controls, ListBoxShowsItsSelectionWhileOnlyItsParentIsDisabled) {
    HWND lb = Make("listbox", 0, 100, 150, 60);
    for (const char* t : {"PROGRAMM", "Ausgang 1 = I", "ENDE."}) Send(lb, LB_ADDSTRING, 0, t);
    SendMessage(lb, LB_SETCURSEL, 1, 0);
    // Compares a pixel of the selected row 1 with one at the same place in row 0. The pixels are 4
    // from the right edge, where the short texts do not reach, so they differ only by the
    // background.
    auto highlighted = [&] {
        const QImage img = WidgetOf(lb)->grab().toImage();
        const int y = RowHeight(lb) + RowHeight(lb) / 2;
        return img.pixel(img.width() - 4, y) != img.pixel(img.width() - 4, RowHeight(lb) / 2);
    };
    EXPECT_TRUE(highlighted());
    EnableWindow(parent_, FALSE);
    EXPECT_TRUE(highlighted()) << "the selection stays visible behind a modal dialog";
    // The parent is enabled again first, so that the last check depends on the disabled state of
    // the list alone.
    EnableWindow(parent_, TRUE);
    EnableWindow(lb, FALSE);
    EXPECT_FALSE(highlighted());
}

// --- Combo box -----------------------------------------------------------------------------

std::string ComboItem(HWND cb, int i) {
    char buf[300] = {};
    // Works like ListText, but through the message of the combo box.
    const LRESULT n = SendMessage(cb, CB_GETLBTEXT, i, PtrLParam(buf));
    return n < 0 ? std::string("<err>") : std::string(buf, static_cast<size_t>(n));
}

TEST_F(Controls, ComboBoxMessagesGiveWindowsResults) {
    // For a combo box the height includes the list that drops down.
    HWND cb = Make("combobox", CBS_DROPDOWNLIST | WS_VSCROLL, 600, 120, 100);
    // After the insertions the order is 1, 5, 10 and 600 Sekunden. Unlike a list box, which keeps
    // its selection on a bad index, the combo box loses it. Selecting "10" gives index 2, and
    // deleting item 0 moves that to 1.
    RunSteps(cb, {
                     {CB_ADDSTRING, 0, "1 Sekunde", 0, 0},
                     {CB_ADDSTRING, 0, "10 Sekunden", 0, 1},
                     {CB_INSERTSTRING, 1, "5 Sekunden", 0, 1},
                     {CB_INSERTSTRING, kMinus1, "600 Sekunden", 0, 3},
                     {CB_INSERTSTRING, 9, "x", 0, CB_ERR},
                     {CB_GETCOUNT, 0, nullptr, 0, 4},
                     {CB_GETCURSEL, 0, nullptr, 0, CB_ERR},
                     {CB_SETCURSEL, 2, nullptr, 0, 2},
                     {CB_GETCURSEL, 0, nullptr, 0, 2},
                     {CB_SETCURSEL, 7, nullptr, 0, CB_ERR},  // a bad index clears the selection
                     {CB_GETCURSEL, 0, nullptr, 0, CB_ERR},
                     {CB_GETLBTEXTLEN, 1, nullptr, 0, 10},
                     {CB_GETLBTEXTLEN, 4, nullptr, 0, CB_ERR},
                     {CB_GETLBTEXT, 4, nullptr, 0, CB_ERR},
                     {CB_FINDSTRING, kMinus1, "6", 0, 3},
                     {CB_FINDSTRINGEXACT, kMinus1, "5 SEKUNDEN", 0, 1},
                     {CB_SELECTSTRING, kMinus1, "10", 0, 2},
                     {CB_GETCURSEL, 0, nullptr, 0, 2},
                     {CB_SETITEMDATA, 0, nullptr, 77, CB_OKAY},
                     {CB_GETITEMDATA, 0, nullptr, 0, 77},
                     {CB_DELETESTRING, 0, nullptr, 0, 3},
                     {CB_DELETESTRING, 3, nullptr, 0, CB_ERR},
                     {CB_GETCURSEL, 0, nullptr, 0, 1},  // the selection moved with its item
                     {CB_GETEDITSEL, 0, nullptr, 0, CB_ERR},  // a drop-down list has no edit part
                 });
    char buf[40];
    // The text of a drop-down list is that of its selected item. The answer counts its 11
    // characters without the terminator.
    EXPECT_EQ(SendMessage(cb, WM_GETTEXT, sizeof buf, PtrLParam(buf)), 11);
    EXPECT_STREQ(buf, "10 Sekunden");
    EXPECT_EQ(ComboItem(cb, 0), "5 Sekunden");
    EXPECT_TRUE(Codes(cb).empty()) << "messages are no user actions";
    EXPECT_EQ(SendMessage(cb, CB_RESETCONTENT, 0, 0), CB_OKAY);
    EXPECT_EQ(SendMessage(cb, CB_GETCOUNT, 0, 0), 0);
    // With the items gone nothing is selected, so the closed field has no text either.
    EXPECT_EQ(SendMessage(cb, WM_GETTEXT, sizeof buf, PtrLParam(buf)), 0);
}

TEST_F(Controls, ComboBoxKeepsBytesAndTellsUserChanges) {
    HWND list = Make("combobox", CBS_DROPDOWNLIST, 103, 120, 100);
    Send(list, CB_ADDSTRING, 0, "Ausg\xe4nge");
    Send(list, CB_ADDSTRING, 0, "Eing\xe4nge");
    EXPECT_EQ(ComboItem(list, 0), "Ausg\xe4nge");
    // Selects the first entry by message, so that the Down key has a next one to go to.
    SendMessage(list, CB_SETCURSEL, 0, 0);
    SetFocus(list);
    g_heard.clear();
    TypeKey(list, VK_DOWN);
    EXPECT_EQ(SendMessage(list, CB_GETCURSEL, 0, 0), 1);
    // Read before the second combo box is made, because Make empties the log.
    const std::vector<int> codes = Codes(list);
    EXPECT_NE(std::find(codes.begin(), codes.end(), static_cast<int>(CBN_SELCHANGE)), codes.end());

    HWND edit = Make("combobox", CBS_DROPDOWN, 101, 120, 100);
    Send(edit, CB_ADDSTRING, 0, "A-Eingang");
    EXPECT_EQ(Send(edit, WM_SETTEXT, 0, "Gr\xfc\xdf" "e"), TRUE);
    EXPECT_EQ(GetWindowTextString(edit), "Gr\xfc\xdf" "e");
    SendMessage(edit, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(GetWindowTextString(edit), "A-Eingang");
    EXPECT_TRUE(Codes(edit).empty()) << "texts set by messages are no edit changes";
    SetFocus(edit);
    // The two halves of lParam are start and end. 0xFFFF is -1 as a 16-bit value and means up to
    // the end, so all 9 characters of "A-Eingang" are selected.
    SendMessage(edit, CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
    EXPECT_EQ(SendMessage(edit, CB_GETEDITSEL, 0, 0), MAKELONG(0, 9));
    // Starts with a value that is neither 0 nor 9, so a position that was not written would be
    // noticed.
    DWORD selStart = 99, selEnd = 99;  // the two positions can also be read through pointers
    SendMessage(edit, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&selStart), PtrLParam(&selEnd));
    EXPECT_EQ(selStart, 0u);
    EXPECT_EQ(selEnd, 9u);
    // The whole text is still selected, so the typed letter replaces it and does not add to it.
    TypeKey(edit, 'Z', 'Z');
    EXPECT_EQ(GetWindowTextString(edit), "Z");
    const std::vector<int> editCodes = Codes(edit);
    EXPECT_NE(std::find(editCodes.begin(), editCodes.end(), static_cast<int>(CBN_EDITCHANGE)), editCodes.end());
    // One character is in the field already, so a limit of 2 has room for the Y but not for the X.
    SendMessage(edit, CB_LIMITTEXT, 2, 0);
    TypeKey(edit, 'Y', 'Y');
    TypeKey(edit, 'X', 'X');
    EXPECT_EQ(GetWindowTextString(edit), "ZY");
}

TEST_F(Controls, ComboBoxClosedHeightFollowsTheFontNotTheTemplate) {
    HWND cb = Make("combobox", CBS_DROPDOWNLIST, 600, 120, 150);
    RECT rc;
    GetWindowRect(cb, &rc);
    // The combo box was made 150 high. Closed, it may take no more than about one line of text,
    // whatever height was asked for. The bounds are wide because the exact value depends on the
    // font.
    EXPECT_LT(rc.bottom - rc.top, 60);
    EXPECT_GT(rc.bottom - rc.top, 10);
}

// --- Edit ----------------------------------------------------------------------------------

TEST_F(Controls, EditTurnsAwayWhatWindows1252LacksAndSaysSo) {
    HWND e = Make("edit", WS_BORDER | ES_AUTOHSCROLL, 304, 150, 20, "ab");
    SetFocus(e);
    // Puts the caret behind "ab", so that accepted characters are appended.
    SendMessage(e, EM_SETSEL, 2, 2);
    QWidget* w = WidgetOf(e);
    for (const char* typed : {"\u0142", "x\u4e2d"}) {  // "ł", then a pasted-like "x中"
        // The event is built by hand because its text is Unicode and can carry characters that
        // have no Windows-1252 byte.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(typed));
        QApplication::sendEvent(w, &press);
    }
    // From the second text the x is taken and the character after it is not: a refused character
    // does not make the field reject the rest of the same input.
    EXPECT_EQ(GetWindowTextString(e), "abx");
    ProcessPendingMessages();  // the notice is posted, so that it follows the change
    const std::vector<int> codes = Codes(e);
    // Two events with one refused character each give two notices.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), static_cast<int>(EN_REFUSEDCHAR)), 2);
}

TEST_F(Controls, EditUpperCaseAndLimit) {
    HWND e = Make("edit", ES_UPPERCASE | WS_BORDER, 300, 100, 20);
    SetFocus(e);
    // The letter outside ASCII has no virtual key here and is typed with key code 0; the field
    // must work from the character. It becomes \xc4, so ES_UPPERCASE folds accented letters as
    // well.
    for (char c : std::string("ab\xe4")) TypeKey(e, c == '\xe4' ? 0 : AsciiUpper(c), c);
    EXPECT_EQ(GetWindowTextString(e), "AB\xc4");
    const std::vector<int> codes = Codes(e);
    // One EN_CHANGE for each of the three characters, even though the field alters them on the way
    // in.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), static_cast<int>(EN_CHANGE)), 3);

    HWND lim = Make("edit", WS_BORDER, 301, 100, 20);
    // The first three digits fit. The fourth and fifth are dropped, and the parent hears of it
    // through EN_MAXTEXT.
    SendMessage(lim, EM_LIMITTEXT, 3, 0);
    SetFocus(lim);
    for (char c : std::string("12345")) TypeKey(lim, c, c);
    EXPECT_EQ(GetWindowTextString(lim), "123");
    const std::vector<int> limCodes = Codes(lim);
    EXPECT_NE(std::find(limCodes.begin(), limCodes.end(), static_cast<int>(EN_MAXTEXT)), limCodes.end());

    // Without ES_AUTOHSCROLL a field takes only what it can show; with it, everything.
    HWND narrow = Make("edit", WS_BORDER, 302, 40, 20);
    HWND scrolls = Make("edit", WS_BORDER | ES_AUTOHSCROLL, 303, 40, 20);
    for (HWND h : {narrow, scrolls}) {
        SetFocus(h);
        // Twenty wide letters do not fit into 40 pixels, so the narrow field has to stop early
        // while the scrolling one takes them all.
        for (int i = 0; i < 20; ++i) TypeKey(h, 'W', 'W');
    }
    EXPECT_LT(GetWindowTextLength(narrow), 20);
    EXPECT_GT(GetWindowTextLength(narrow), 0);
    EXPECT_EQ(GetWindowTextLength(scrolls), 20);
}

TEST_F(Controls, EditTextSelectionAndReplace) {
    HWND e = Make("edit", WS_BORDER, 16, 200, 20);
    EXPECT_EQ(Send(e, WM_SETTEXT, 0, "Zahl = 255"), TRUE);
    // Too small on purpose: four characters and the terminator. The answer counts the characters
    // copied, and the text is cut but still terminated.
    char small[5];
    EXPECT_EQ(SendMessage(e, WM_GETTEXT, sizeof small, PtrLParam(small)), 4);
    EXPECT_STREQ(small, "Zahl");
    EXPECT_EQ(SendMessage(e, WM_GETTEXTLENGTH, 0, 0), 10);
    // "Zahl = " is 7 characters long, so 7 to 10 covers "255". The 9 characters put in its place
    // make the text 16 long.
    SendMessage(e, EM_SETSEL, 7, 10);
    EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELONG(7, 10));
    Send(e, EM_REPLACESEL, 0, "A-Eingang");
    EXPECT_EQ(GetWindowTextString(e), "Zahl = A-Eingang");
    SendMessage(e, EM_SETSEL, 0, -1);  // everything
    EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELONG(0, 16));
    // Characters outside Windows-1252 are not taken in.
    SetFocus(e);
    SendMessage(e, EM_SETSEL, 16, 16);
    // U+03A9 has no byte in Windows-1252. The caret is at the end, so an accepted character would
    // show up there.
    QKeyEvent omega(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0x3A9)));
    QApplication::sendEvent(WidgetOf(e), &omega);
    EXPECT_EQ(GetWindowTextString(e), "Zahl = A-Eingang");

    HWND ro = Make("edit", ES_READONLY | WS_BORDER, 17, 100, 20, "fest");
    // ES_READONLY stops typing, not the text given at creation.
    EXPECT_EQ(GetWindowTextString(ro), "fest");
    SetFocus(ro);
    TypeKey(ro, 'X', 'X');
    EXPECT_EQ(GetWindowTextString(ro), "fest");
}

TEST_F(Controls, MultiLineEditCountsLineBreaksAsCrLf) {
    HWND e = Make("edit", ES_MULTILINE | WS_BORDER | WS_VSCROLL, 20, 200, 80);
    Send(e, WM_SETTEXT, 0, "eins\r\nzwei\r\ndrei");
    EXPECT_EQ(GetWindowTextString(e), "eins\r\nzwei\r\ndrei");
    // Three words of four characters and two line breaks of two bytes each: 4 + 2 + 4 + 2 + 4 =
    // 16.
    EXPECT_EQ(SendMessage(e, WM_GETTEXTLENGTH, 0, 0), 16);
    EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 3);
    // Positions count a line break as two as well, so the second line starts at 4 + 2 = 6. Counted
    // as one character, the selection would begin one place too late.
    SendMessage(e, EM_SETSEL, 6, 10);  // "zwei"
    EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELONG(6, 10));
    Send(e, EM_REPLACESEL, 0, "ZWEI");
    EXPECT_EQ(GetWindowTextString(e), "eins\r\nZWEI\r\ndrei");
}

// --- Scroll bar ----------------------------------------------------------------------------

std::vector<std::pair<int, int>> ScrollCodes() {
    // Takes horizontal and vertical messages alike and pairs the code with the position from
    // wParam, in order of arrival.
    std::vector<std::pair<int, int>> v;
    for (const Heard& h : g_heard)
        if (h.msg == WM_HSCROLL || h.msg == WM_VSCROLL) v.emplace_back(ScrollCode(h.wParam), ScrollPos(h.wParam));
    return v;
}

TEST_F(Controls, ScrollBarTellsTheParentAndDoesNotMoveItself) {
    HWND sb = Make("scrollbar", SBS_HORZ, 800, 180, 16);
    EXPECT_EQ(SetScrollRange(sb, SB_CTL, 0, 255, FALSE), TRUE);
    // The answer is the position before the call, which is 0 for a new bar.
    EXPECT_EQ(SetScrollPos(sb, SB_CTL, 100, FALSE), 0);
    int lo = -1, hi = -1;
    GetScrollRange(sb, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 255);

    struct Case {
        // The bar is 180 pixels wide: 4 and 175 hit the arrows at its ends. At position 100 of 255
        // the thumb sits a little left of the middle, so 30 is on the track before it and 150 on
        // the track after it.
        int x;         // where the click lands
        UINT code;     // what the parent hears first
    };
    for (const Case c : {Case{175, SB_LINEDOWN}, Case{4, SB_LINEUP}, Case{150, SB_PAGEDOWN}, Case{30, SB_PAGEUP}}) {
        g_heard.clear();
        ClickWindow(sb, c.x, 8);
        const auto codes = ScrollCodes();
        // A click gives exactly two messages, the action and then SB_ENDSCROLL, which tells the
        // parent that the user has let go.
        ASSERT_EQ(codes.size(), 2u) << c.x;
        EXPECT_EQ(codes[0].first, static_cast<int>(c.code)) << c.x;
        EXPECT_EQ(codes[1].first, static_cast<int>(SB_ENDSCROLL));
        EXPECT_EQ(GetScrollPos(sb, SB_CTL), 100) << "only the parent moves the bar";
        for (const Heard& h : g_heard) EXPECT_EQ(CommandWindow(h.lParam), sb);
    }
    // The parent sets the position; it is held to the range.
    g_setPosOnScroll = true;
    // PARENT_PROC answers SB_LINEDOWN by adding 1, so 100 becomes 101. The SB_ENDSCROLL that
    // follows does not move the bar again.
    ClickWindow(sb, 175, 8);
    EXPECT_EQ(GetScrollPos(sb, SB_CTL), 101);
    // Answers with the old position, 101, and not with the one it sets. 300 is beyond the range
    // and becomes 255, just as -5 becomes 0 below.
    EXPECT_EQ(SendMessage(sb, SBM_SETPOS, 300, TRUE), 101);
    EXPECT_EQ(SendMessage(sb, SBM_GETPOS, 0, 0), 255);
    EXPECT_EQ(SetScrollPos(sb, SB_CTL, -5, TRUE), 255);
    EXPECT_EQ(GetScrollPos(sb, SB_CTL), 0);
}

TEST_F(Controls, DraggingTheThumbReportsEveryPosition) {
    HWND sb = Make("scrollbar", SBS_VERT, 801, 16, 132);  // 16 + 84 + 16 + 16 pixels
    // The range equals the 84 pixels the thumb can travel, so one pixel of movement is one step
    // and the expected positions can be read from the mouse coordinates.
    SetScrollRange(sb, SB_CTL, 0, 84, FALSE);
    SetScrollPos(sb, SB_CTL, 0, FALSE);
    QWidget* w = WidgetOf(sb);
    auto send = [&](QEvent::Type type, int y, Qt::MouseButtons buttons) {
        const QPointF pt(8, y);
        QMouseEvent e(type, pt, w->mapToGlobal(pt), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    // The press is 8 pixels into the thumb and does not move it. What counts is the distance from
    // here: at 34 the position is 10, at 44 it is 20.
    send(QEvent::MouseButtonPress, 24, Qt::LeftButton);  // on the thumb (16..31)
    send(QEvent::MouseMove, 34, Qt::LeftButton);
    send(QEvent::MouseMove, 44, Qt::LeftButton);
    // The release reports the final position once more as SB_THUMBPOSITION and then ends the
    // scrolling with a position of 0.
    send(QEvent::MouseButtonRelease, 44, Qt::NoButton);
    const auto codes = ScrollCodes();
    const std::vector<std::pair<int, int>> expect = {
        {SB_THUMBTRACK, 10}, {SB_THUMBTRACK, 20}, {SB_THUMBPOSITION, 20}, {SB_ENDSCROLL, 0}};
    EXPECT_EQ(codes, expect);
    // The reported positions are proposals to the parent. PARENT_PROC sets none for a vertical
    // bar, so the stored position is still 0 after the drag.
    EXPECT_EQ(GetScrollPos(sb, SB_CTL), 0);
}

}  // namespace
