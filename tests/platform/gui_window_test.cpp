// Windows, the message queue and timers of the windowing layer.

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>

#include <algorithm>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/gdi.h"
#include "platform/gui/internal.h"
#include "platform/test_support.h"
#include "platform/window.h"
#include "tests/support/wait.h"
#include "tests/support/window_test_support.h"

namespace {
struct Logged {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Logged> g_log;
bool g_logAll = false;  // also WM_SIZE, WM_NCCREATE, ...
int g_destroyOnMessage = 0;
DWORD g_slowMs = 0;
DWORD g_slowOnceMs = 0;           // one tick's handler takes this long
std::vector<DWORD> g_tickTimes;  // TickTime() of every tick handled

bool Interesting(UINT msg) {
    switch (msg) {
    case WM_PAINT:
    case WM_TIMER:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_DESTROY:
    case WM_NCDESTROY:
    case WM_COMMAND: return true;
    }
    return msg >= WM_USER;
}

LRESULT TEST_PROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (g_logAll || Interesting(msg)) g_log.push_back({hwnd, msg, wParam, lParam});
    if (g_destroyOnMessage != 0 && msg == static_cast<UINT>(g_destroyOnMessage)) {
        DestroyWindow(hwnd);
        return 0;
    }
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_TIMER:
        g_tickTimes.push_back(TickTime());
        if (g_slowMs != 0) WaitMs(static_cast<WORD>(g_slowMs));
        if (g_slowOnceMs != 0) {
            WaitMs(static_cast<WORD>(g_slowOnceMs));
            g_slowOnceMs = 0;
        }
        return 0;
    case WM_USER + 1:
        // A message posted from a handler comes before the paint that already waits.
        PostMessage(hwnd, WM_USER + 2, 0, 0);
        return 0;
    case WM_USER + 6: {
        // A busy step: a key arrives from the screen while it waits on the clock.
        QCoreApplication::postEvent(WidgetOf(hwnd), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier,
                                                                  QStringLiteral("\x1b")));
        WaitMs(30);
        g_log.push_back({hwnd, WM_USER + 7, 0, 0});  // the end of the step
        return 0;
    }
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitTestPlatform("gui_window_test");
        WNDCLASS wc;
        wc.lpfnWndProc = TEST_PROC;
        wc.cbWndExtra = 2 * static_cast<int>(sizeof(void*));
        wc.hbrBackground = WHITE_BRUSH;
        wc.lpszClassName = "TestWnd";
        RegisterClass(&wc);  // once per process; later calls fail harmlessly
        UseVirtualClock(1000);
        g_log.clear();
        g_logAll = false;
        g_destroyOnMessage = 0;
        g_slowMs = 0;
        g_slowOnceMs = 0;
        g_tickTimes.clear();
        top_ = CreateWindow("TestWnd", "Oben", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, nullptr, nullptr,
                            GetInstance(), nullptr);
        ASSERT_NE(top_, nullptr);
        ShowWindow(top_, SW_SHOW);
        ProcessPendingMessages();
        g_log.clear();
    }
    void TearDown() override {
        if (IsWindow(top_)) DestroyWindow(top_);
        ProcessPendingMessages();
        UseRealClock();
    }
    std::vector<UINT> Messages(HWND only = nullptr) const {
        std::vector<UINT> out;
        for (const Logged& l : g_log)
            if (only == nullptr || l.hwnd == only) out.push_back(l.msg);
        return out;
    }
    int Count(UINT msg) const {
        int n = 0;
        for (const Logged& l : g_log) n += l.msg == msg;
        return n;
    }
    HWND top_ = nullptr;
};

TEST_F(WindowTest, CreationSendsNcCreateCreateAndSizeAndPlacesChildInClientArea) {
    g_logAll = true;
    HWND child = CreateWindow("TestWnd", "Kind", WS_CHILD | WS_VISIBLE, 20, 30, 50, 40, top_,
                              reinterpret_cast<HMENU>(7), GetInstance(), nullptr);
    ASSERT_NE(child, nullptr);
    std::vector<UINT> first;
    for (const Logged& l : g_log)
        if (l.hwnd == child && (l.msg == WM_NCCREATE || l.msg == WM_CREATE || l.msg == WM_SIZE)) first.push_back(l.msg);
    EXPECT_EQ(first, (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE}));
    for (const Logged& l : g_log)
        if (l.hwnd == child && l.msg == WM_SIZE) {
            EXPECT_EQ(LOWORD(l.lParam), 50);
            EXPECT_EQ(HIWORD(l.lParam), 40);
        }
    EXPECT_EQ(GetDlgCtrlID(child), 7);
    EXPECT_EQ(GetParent(child), top_);
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_EQ(GetWindowTextString(child), "Kind");

    POINT origin{0, 0};
    ClientToScreen(top_, &origin);
    RECT rc;
    GetWindowRect(child, &rc);
    EXPECT_EQ(rc.left, origin.x + 20);
    EXPECT_EQ(rc.top, origin.y + 30);
    EXPECT_EQ(rc.right - rc.left, 50);

    // Without WS_VISIBLE a child stays hidden, also when its parent is shown.
    HWND hidden = CreateWindow("TestWnd", "", WS_CHILD, 0, 0, 10, 10, top_, nullptr, GetInstance(), nullptr);
    EXPECT_FALSE(IsWindowVisible(hidden));
    EXPECT_EQ(GetWindowLong(hidden, GWL_STYLE) & WS_VISIBLE, 0);
}

// The refusing class answers WM_NCCREATE with FALSE or WM_CREATE with -1, as g_refuse says.
UINT g_refuse = 0;
LRESULT REFUSE_PROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (g_refuse != 0 && msg == g_refuse) return msg == WM_NCCREATE ? FALSE : -1;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(WindowTest, CreationThatCannotGoAheadLeavesNoWindow) {
    WNDCLASS wc;
    wc.lpfnWndProc = REFUSE_PROC;
    wc.lpszClassName = "RefuseWnd";
    RegisterClass(&wc);
    HWND gone = CreateWindow("TestWnd", "", WS_CHILD, 0, 0, 10, 10, top_, nullptr, GetInstance(), nullptr);
    DestroyWindow(gone);
    struct Case {
        const char* what;
        const char* cls;
        HWND parent;
        UINT refuse;          // message the refusing class turns down
        int destroyOn;        // message in which a test window destroys itself
    };
    const Case cases[] = {
        {"destroyed parent", "TestWnd", gone, 0, 0},  // first: no record may take its address yet
        {"unknown class", "NoSuchWnd", top_, 0, 0},
        {"child without parent", "TestWnd", nullptr, 0, 0},
        {"WM_NCCREATE answers FALSE", "RefuseWnd", top_, WM_NCCREATE, 0},
        {"WM_CREATE answers -1", "RefuseWnd", top_, WM_CREATE, 0},
        {"destroyed in WM_CREATE", "TestWnd", top_, 0, WM_CREATE},
    };
    for (const Case& c : cases) {
        g_refuse = c.refuse;
        g_destroyOnMessage = c.destroyOn;
        EXPECT_EQ(CreateWindow(c.cls, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, c.parent, nullptr, GetInstance(), nullptr),
                  nullptr)
            << c.what;
        EXPECT_EQ(GetWindow(top_, GW_CHILD), nullptr) << c.what;
    }
    g_refuse = 0;
    g_destroyOnMessage = 0;
    ProcessPendingMessages();
    HWND after = CreateWindow("RefuseWnd", "", WS_CHILD, 0, 0, 10, 10, top_, nullptr, GetInstance(), nullptr);
    EXPECT_EQ(GetWindow(top_, GW_CHILD), after);
}

TEST_F(WindowTest, ExtraBytesAndTextAreKeptPerWindow) {
    HWND a = CreateWindow("TestWnd", "A", WS_CHILD, 0, 0, 10, 10, top_, nullptr, GetInstance(), nullptr);
    HWND b = CreateWindow("TestWnd", "B", WS_CHILD, 0, 0, 10, 10, top_, nullptr, GetInstance(), nullptr);
    int x = 1, y = 2;
    SetWindowPtr(a, 0, &x);
    SetWindowPtr(b, 0, &y);
    SetWindowPtr(b, static_cast<int>(sizeof(void*)), &x);
    EXPECT_EQ(GetWindowPtr(a, 0), &x);
    EXPECT_EQ(GetWindowPtr(b, 0), &y);
    EXPECT_EQ(GetWindowPtr(a, static_cast<int>(sizeof(void*))), nullptr);
    SetWindowText(a, "Gr\xF6\xDF" "e");
    char buf[4];
    EXPECT_EQ(GetWindowText(a, buf, sizeof buf), 3);  // cut to the buffer
    EXPECT_STREQ(buf, "Gr\xF6");
    EXPECT_EQ(GetWindowTextLength(a), 5);
    char cls[32];
    GetClassName(a, cls, sizeof cls);
    EXPECT_STREQ(cls, "TestWnd");
    EXPECT_EQ(FindWindow("testwnd", "Oben"), top_);
}

TEST_F(WindowTest, DestroyWindowTakesChildrenAndInvalidatesHandles) {
    HWND c1 = CreateWindow("TestWnd", "", WS_CHILD, 0, 0, 10, 10, top_, nullptr, GetInstance(), nullptr);
    HWND c2 = CreateWindow("TestWnd", "", WS_CHILD, 0, 0, 10, 10, top_, nullptr, GetInstance(), nullptr);
    HWND grand = CreateWindow("TestWnd", "", WS_CHILD, 0, 0, 5, 5, c1, nullptr, GetInstance(), nullptr);
    g_log.clear();
    EXPECT_TRUE(DestroyWindow(top_));
    std::vector<std::pair<HWND, UINT>> seq;
    for (const Logged& l : g_log) seq.push_back({l.hwnd, l.msg});
    const std::vector<std::pair<HWND, UINT>> want = {
        {top_, WM_DESTROY},  {c1, WM_DESTROY}, {grand, WM_DESTROY}, {grand, WM_NCDESTROY},
        {c1, WM_NCDESTROY},  {c2, WM_DESTROY}, {c2, WM_NCDESTROY},  {top_, WM_NCDESTROY}};
    EXPECT_EQ(seq, want);
    for (HWND w : {top_, c1, c2, grand}) EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(DestroyWindow(top_));
    EXPECT_EQ(SendMessage(c1, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessage(c1, WM_USER, 0, 0));
    ProcessPendingMessages();  // frees the records; nothing may touch them afterwards
}

TEST_F(WindowTest, WindowMayDestroyItselfWhileHandlingAMessage) {
    HWND child = CreateWindow("TestWnd", "", WS_CHILD | WS_VISIBLE, 0, 0, 40, 40, top_, nullptr, GetInstance(), nullptr);
    // From a click (a Qt event turned message) ...
    g_destroyOnMessage = WM_LBUTTONDOWN;
    ClickWindow(child);
    PostMessage(child, WM_USER + 5, 0, 0);  // dropped with the window
    ProcessPendingMessages();
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(Count(WM_USER + 5), 0);
    // ... and from a timer, with its own timer still set.
    g_destroyOnMessage = WM_TIMER;
    SetTimer(top_, 3, 10, nullptr);
    RunMessagesFor(50);
    EXPECT_FALSE(IsWindow(top_));
    EXPECT_EQ(Count(WM_TIMER), 1);
}

TEST_F(WindowTest, PostedBeforePaintBeforeTimerAndSentAtOnce) {
    SetTimer(top_, 1, 10, nullptr);
    AdvanceVirtualClock(20);  // the timer is due
    InvalidateRect(top_, nullptr, FALSE);
    PostMessage(top_, WM_USER + 1, 0, 0);
    PostMessage(top_, WM_USER + 3, 0, 0);
    SendMessage(top_, WM_USER + 4, 0, 0);
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_USER + 4}));
    ProcessPendingMessages();
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_USER + 4, WM_USER + 1, WM_USER + 3, WM_USER + 2, WM_PAINT, WM_TIMER}));
    // Painting validated the window: no second WM_PAINT.
    g_log.clear();
    ProcessPendingMessages();
    EXPECT_EQ(Count(WM_PAINT), 0);
    KillTimer(top_, 1);
}

TEST_F(WindowTest, PeekWithoutRemoveLeavesTheMessage) {
    PostMessage(top_, WM_USER + 7, 11, 22);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_USER + 7u);
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_USER + 7, WM_USER + 7, PM_REMOVE));
    EXPECT_EQ(m.wParam, 11u);
    EXPECT_EQ(m.lParam, 22);
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_USER + 7, WM_USER + 7, PM_REMOVE));
}

TEST_F(WindowTest, TimerTicksExactlyOncePerPeriodOnTheVirtualClock) {
    SetTimer(top_, 1, 100, nullptr);
    RunMessagesFor(500);
    EXPECT_EQ(Count(WM_TIMER), 5);
    EXPECT_EQ(NowMs(), 1500u);
    KillTimer(top_, 1);
    g_log.clear();
    RunMessagesFor(500);
    EXPECT_EQ(Count(WM_TIMER), 0);
}

TEST_F(WindowTest, TimerDoesNotPileUpBehindASlowHandlerOrALongPause) {
    SetTimer(top_, 1, 100, nullptr);
    AdvanceVirtualClock(1000);  // ten periods pass without a loop
    ProcessPendingMessages();
    EXPECT_EQ(Count(WM_TIMER), 1);

    g_log.clear();
    g_slowMs = 250;  // every tick takes two and a half periods
    RunMessagesFor(1000);
    const int ticks = Count(WM_TIMER);
    EXPECT_GE(ticks, 3);
    EXPECT_LE(ticks, 4);
    KillTimer(top_, 1);
}

// An area of a window as PNG bytes, with the children drawn in, at its size or twice it.
TEST_F(WindowTest, AreaPictureHoldsTheChildren) {
    HWND box = CreateWindow("static", "", WS_CHILD | WS_VISIBLE | SS_BLACKRECT, 40, 20, 10, 10, top_, nullptr,
                            GetInstance(), nullptr);
    ProcessPendingMessages();
    const RECT area{30, 10, 130, 60};
    for (int scale : {1, 2}) {
        std::string png;
        ASSERT_TRUE(WindowAreaPng(top_, &area, scale, &png));
        QImage image;
        ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG"));
        EXPECT_EQ(image.width(), 100 * scale);
        EXPECT_EQ(image.height(), 50 * scale);
        EXPECT_EQ(QColor(image.pixel(5 * scale, 5 * scale)), QColor(255, 255, 255)) << scale;
        EXPECT_EQ(QColor(image.pixel(15 * scale, 15 * scale)), QColor(0, 0, 0)) << scale;  // the child
    }
    const RECT empty{5, 5, 5, 20};
    std::string png;
    EXPECT_FALSE(WindowAreaPng(top_, &empty, 1, &png));
    DestroyWindow(box);
}

TEST_F(WindowTest, TimerOfPeriodZeroIsBoundedToAMillisecond) {
    SetTimer(top_, 9, 0, nullptr);
    RunMessagesFor(20);
    EXPECT_EQ(Count(WM_TIMER), 20);
    for (const Logged& l : g_log) EXPECT_EQ(l.wParam, 9u);
    KillTimer(top_, 9);
}

// Period 0 keeps one tick a millisecond: the ticks a late wake-up missed by a few
// milliseconds follow at once, a long pause is not made up.
// Each tick made up for carries the millisecond it was due in.
TEST_F(WindowTest, TimerOfPeriodZeroCatchesUpALateWakeUp) {
    SetTimer(top_, 9, 0, nullptr);
    AdvanceVirtualClock(3);
    ProcessPendingMessages();
    EXPECT_EQ(Count(WM_TIMER), 3);
    EXPECT_EQ(g_tickTimes, (std::vector<DWORD>{1001, 1002, 1003}));
    g_log.clear();
    g_tickTimes.clear();
    AdvanceVirtualClock(1000);
    ProcessPendingMessages();
    EXPECT_EQ(Count(WM_TIMER), 1);
    EXPECT_EQ(g_tickTimes, (std::vector<DWORD>{2003}));
    // A wake-up just too late to catch up is one tick for now, and the next one follows it.
    g_tickTimes.clear();
    AdvanceVirtualClock(11);
    ProcessPendingMessages();
    AdvanceVirtualClock(1);
    ProcessPendingMessages();
    EXPECT_EQ(g_tickTimes, (std::vector<DWORD>{2014, 2015}));
    KillTimer(top_, 9);
    EXPECT_EQ(TickTime(), NowMs());  // outside a tick: now
}

// On the real clock: after one slow handler the ticks that follow at once keep their own
// times, so no two ticks have the same one.
TEST_F(WindowTest, TicksAfterALateWakeUpKeepTheirOwnTimes) {
    UseRealClock();
    g_slowOnceMs = 6;
    SetTimer(top_, 9, 0, nullptr);
    // Ten ticks, however long a busy machine takes for them.
    WaitUntil([] { return g_tickTimes.size() >= 10; }, kEventDeadline, [] { RunMessagesFor(5); });
    KillTimer(top_, 9);
    ASSERT_GE(g_tickTimes.size(), 10u);
    for (size_t i = 1; i < g_tickTimes.size(); ++i) {
        EXPECT_GT(static_cast<std::int32_t>(g_tickTimes[i] - g_tickTimes[i - 1]), 0) << i;
    }
}

TEST_F(WindowTest, GetMessageWaitsForTheNextTimer) {
    SetTimer(top_, 2, 700, nullptr);
    MSG m;
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(NowMs(), 1700u);
    KillTimer(top_, 2);

    // On the real clock the wait sleeps in the dispatcher until the timer is due.
    UseRealClock();
    const DWORD start = NowMs();
    SetTimer(top_, 3, 30, nullptr);
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_GE(static_cast<DWORD>(NowMs() - start), 30u);
    KillTimer(top_, 3);

    PostQuitMessage(3);
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(GetQuitCode(), 3);
}

TEST_F(WindowTest, KeyPressedDuringABusyWaitIsDeliveredAfterIt) {
    for (bool real : {false, true}) {
        if (real) UseRealClock();
        g_log.clear();
        PostMessage(top_, WM_USER + 6, 0, 0);
        ProcessPendingMessages();
        ProcessPendingMessages();
        const std::vector<UINT> got = Messages(top_);
        ASSERT_GE(got.size(), 2u) << (real ? "real clock" : "virtual clock");
        EXPECT_EQ(got[0], WM_USER + 6);
        EXPECT_EQ(got[1], WM_USER + 7u);  // nothing was dispatched inside the wait
        EXPECT_EQ(Count(WM_KEYDOWN), 1);
        EXPECT_EQ(std::find(got.begin(), got.end(), WM_KEYDOWN) - got.begin(), 2);
    }
}

TEST_F(WindowTest, KeysAndClicksBecomeQueuedMessages) {
    SetFocus(top_);
    TypeKey(top_, 'Q', 'q');
    EXPECT_EQ(Count(WM_KEYDOWN), 0);  // queued, not yet delivered
    ProcessPendingMessages();
    EXPECT_EQ(Messages(top_), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    EXPECT_EQ(g_log[0].wParam, static_cast<WPARAM>('Q'));
    EXPECT_EQ(g_log[1].wParam, static_cast<WPARAM>('q'));

    g_log.clear();
    ClickWindow(top_, 12, 34);
    ProcessPendingMessages();
    ASSERT_EQ(Messages(top_), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    EXPECT_EQ(LOWORD(g_log[0].lParam), 12);
    EXPECT_EQ(HIWORD(g_log[0].lParam), 34);
}

TEST_F(WindowTest, InvalidAreaGrowsAndIsTakenOnce) {
    ProcessPendingMessages();
    RECT a{10, 10, 20, 20}, b{30, 5, 40, 15};
    InvalidateRect(top_, &a, TRUE);
    InvalidateRect(top_, &b, FALSE);
    RECT u;
    ASSERT_TRUE(GetUpdateRect(top_, &u, FALSE));
    EXPECT_EQ(u.left, 10);
    EXPECT_EQ(u.top, 5);
    EXPECT_EQ(u.right, 40);
    EXPECT_EQ(u.bottom, 20);
    ValidateRect(top_, nullptr);
    EXPECT_FALSE(GetUpdateRect(top_, &u, FALSE));
    // A hidden window gets no WM_PAINT until it is shown.
    ShowWindow(top_, SW_HIDE);
    InvalidateRect(top_, nullptr, TRUE);
    ProcessPendingMessages();
    EXPECT_EQ(Count(WM_PAINT), 0);
    ShowWindow(top_, SW_SHOW);
    ProcessPendingMessages();
    EXPECT_EQ(Count(WM_PAINT), 1);
}

TEST_F(WindowTest, ValidatingPartOfTheInvalidAreaLeavesTheRest) {
    ProcessPendingMessages();
    enum Op { Invalidate, Validate };
    struct Step {
        Op op;
        RECT rc;
        BOOL pending;  // afterwards
        RECT bounds;   // GetUpdateRect afterwards
    };
    const Step steps[] = {
        {Invalidate, {0, 0, 100, 100}, TRUE, {0, 0, 100, 100}},
        {Validate, {0, 0, 100, 40}, TRUE, {0, 40, 100, 100}},      // a band: the rest is a rectangle
        {Validate, {0, 40, 50, 70}, TRUE, {0, 40, 100, 100}},      // a corner: an L is left
        {Validate, {50, 40, 100, 100}, TRUE, {0, 70, 50, 100}},    // the L's right arm goes
        {Validate, {20, 80, 30, 90}, TRUE, {0, 70, 50, 100}},      // a hole inside changes no bounds
        {Validate, {0, 0, 0, 0}, TRUE, {0, 70, 50, 100}},          // an empty rectangle is nothing
        {Validate, {0, 70, 50, 100}, FALSE, {0, 0, 0, 0}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        if (s.op == Invalidate) InvalidateRect(top_, &s.rc, TRUE);
        else ValidateRect(top_, &s.rc);
        RECT u{-1, -1, -1, -1};
        EXPECT_EQ(GetUpdateRect(top_, &u, FALSE), s.pending) << "step " << i;
        EXPECT_EQ((std::vector<int>{u.left, u.top, u.right, u.bottom}),
                  (std::vector<int>{s.bounds.left, s.bounds.top, s.bounds.right, s.bounds.bottom}))
            << "step " << i;
    }
    // What stays invalid is still painted.
    RECT part{0, 0, 300, 20};
    InvalidateRect(top_, nullptr, TRUE);
    ValidateRect(top_, &part);
    ProcessPendingMessages();
    EXPECT_EQ(Count(WM_PAINT), 1);
}

TEST_F(WindowTest, ScreenshotHoldsTheWindowImage) {
    const std::string path = TestOutputPath("gui_window_plain.png");
    ProcessPendingMessages();
    ASSERT_TRUE(SaveWindowImage(top_, path.c_str()));
    EXPECT_EQ(WindowPixel(top_, 5, 5), RGB(255, 255, 255));  // the class background

    // The picture of a window with a caption has a title bar above the client area; a bare
    // pop-up is its client area alone.
    RECT client;
    GetClientRect(top_, &client);
    QImage shot(QString::fromStdString(path));
    ASSERT_FALSE(shot.isNull());
    EXPECT_GE(shot.height(), client.bottom + 12);
    EXPECT_LE(shot.width() - client.right, 4);
    const QColor bar = shot.pixelColor(shot.width() / 4, 6);
    EXPECT_GT(bar.blue(), 100);
    EXPECT_LT(bar.red(), 60);
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() - 6), QColor(255, 255, 255));

    HWND bare = CreateWindow("TestWnd", "", WS_POPUP, 0, 0, 80, 40, nullptr, nullptr, GetInstance(), nullptr);
    ShowWindow(bare, SW_SHOW);
    ProcessPendingMessages();
    const std::string barePath = TestOutputPath("gui_window_bare.png");
    ASSERT_TRUE(SaveWindowImage(bare, barePath.c_str()));
    EXPECT_EQ(QImage(QString::fromStdString(barePath)).size(), QSize(80, 40));
    DestroyWindow(bare);
}
}  // namespace
