// The one message queue of the GUI thread, and the window timers.
//
// Messages come out in this order: posted messages (input included) in the order they were
// posted, then WM_QUIT, then WM_PAINT for a visible window with an invalid area, then WM_TIMER
// for a timer that is due. WM_PAINT and WM_TIMER are never queued; they are made when nothing
// else waits, so there is at most one pending per window and per timer.
//
// Waiting never spins: the loop sleeps in Qt's event dispatcher until an event arrives or
// the next timer is due. On the virtual clock the wait moves the clock to the next timer.

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <vector>

#include "platform/clock.h"
#include "platform/gui/internal.h"
#include "platform/gui/window_rec.h"
#include "platform/window.h"

namespace {
struct TimerRec {
    HWND hwnd = nullptr;  // null: a thread timer
    UINT id = 0;
    DWORD period = 1;     // ms, at least kMinPeriodMs
    DWORD next = 0;       // NowMs at which it is due next
    bool asap = false;    // set with period 0: a millisecond the loop came late for is not lost
};

constexpr DWORD kMinPeriodMs = 1;  // period 0 means "as often as possible", bounded here
constexpr DWORD kCatchUpMs = 10;   // period 0: how far behind its schedule a timer still catches up

std::deque<MSG> g_queue;
std::vector<TimerRec> g_timers;
bool g_quitPending = false;
int g_quitCode = 0;
DWORD g_messageTime = 0;
bool g_inTick = false;   // a WM_TIMER from the queue is being dispatched
DWORD g_tickTime = 0;    // its time
UINT g_nextThreadTimerId = 0x7F00;
QTimer* g_wake = nullptr;

// a is later than b on the wrapping 32-bit clock.
bool After(DWORD a, DWORD b) { return static_cast<std::int32_t>(a - b) > 0; }

bool IsChildOf(HWND parent, HWND w) {
    for (; IsLiveWindow(w); w = w->parent)
        if (w == parent) return true;
    return false;
}

bool Matches(HWND filter, UINT first, UINT last, HWND hwnd, UINT msg) {
    if (filter != nullptr && !IsChildOf(filter, hwnd)) return false;
    if (first == 0 && last == 0) return true;
    return msg >= first && msg <= last;
}

void NoteTaken(const MSG& m) {
    switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: NoteKeyEvent(static_cast<int>(m.wParam), true); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: NoteKeyEvent(static_cast<int>(m.wParam), false); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: NoteKeyEvent(VK_LBUTTON, true); break;
    case WM_LBUTTONUP: NoteKeyEvent(VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN: NoteKeyEvent(VK_RBUTTON, true); break;
    case WM_RBUTTONUP: NoteKeyEvent(VK_RBUTTON, false); break;
    }
}

MSG Make(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    MSG m;
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = NowMs();
    return m;
}

enum class Quit { Take, Leave };

// Looks for the next message. `horizon`: timers due at or before it count as due.
bool Peek(MSG* out, HWND filter, UINT first, UINT last, UINT remove, DWORD horizon, Quit quit) {
    CollectDestroyedWindows();
    PumpQtEvents();
    const bool take = (remove & PM_REMOVE) != 0;

    for (auto it = g_queue.begin(); it != g_queue.end(); ++it) {
        if (it->hwnd != nullptr && !IsLiveWindow(it->hwnd)) continue;
        if (!Matches(filter, first, last, it->hwnd, it->message)) continue;
        const MSG m = *it;
        if (take) {
            g_queue.erase(it);
            NoteTaken(m);
        }
        if (out != nullptr) *out = m;
        return true;
    }
    // Drop messages of windows that went away.
    g_queue.erase(std::remove_if(g_queue.begin(), g_queue.end(),
                                 [](const MSG& m) { return m.hwnd != nullptr && !IsLiveWindow(m.hwnd); }),
                  g_queue.end());

    if (g_quitPending && quit == Quit::Take && filter == nullptr &&
        ((first == 0 && last == 0) || (WM_QUIT >= first && WM_QUIT <= last))) {
        if (take) g_quitPending = false;
        if (out != nullptr) *out = Make(nullptr, WM_QUIT, static_cast<WPARAM>(g_quitCode), 0);
        return true;
    }

    for (HWND w : AllWindows()) {
        if (!w->updatePending || !w->hasImage) continue;
        if (!Matches(filter, first, last, w, WM_PAINT)) continue;
        if (!IsWindowVisible(w)) continue;
        if (out != nullptr) *out = Make(w, WM_PAINT, 0, 0);
        return true;
    }

    TimerRec* due = nullptr;
    for (TimerRec& t : g_timers) {
        if (After(t.next, horizon)) continue;
        if (t.hwnd != nullptr && !Matches(filter, first, last, t.hwnd, WM_TIMER)) continue;
        if (t.hwnd == nullptr && filter != nullptr) continue;
        if (due == nullptr || After(due->next, t.next)) due = &t;
    }
    if (due != nullptr) {
        MSG m = Make(due->hwnd, WM_TIMER, due->id, 0);
        // A tick that the loop makes up for carries the millisecond it was due in, so that
        // the ticks of a late wake-up keep their own times.
        const bool madeUp =
            due->asap && !After(due->next, m.time) && static_cast<DWORD>(m.time - due->next) < kCatchUpMs;
        if (madeUp) m.time = due->next;
        if (take) {
            // The next tick follows one period later. Periods that passed unseen (a slow
            // handler, a long pause) are not made up: this tick stands for all of them.
            // A timer of period 0 ("as often as possible") keeps its one tick a millisecond:
            // the ticks of the few milliseconds a late wake-up missed follow at once. Only a
            // made-up tick goes on catching up; one that stood for now starts afresh, or the
            // next would carry a time before its own.
            const DWORD now = NowMs();
            due->next += due->period;
            if (!After(due->next, now)) {
                const bool catchUp = madeUp && static_cast<DWORD>(now - due->next) < kCatchUpMs;
                if (!catchUp) due->next = now + due->period;
            }
        }
        if (out != nullptr) *out = m;
        return true;
    }
    return false;
}

// The earliest due time of the timers the filter lets through.
bool NextTimerDue(HWND filter, DWORD* next) {
    bool any = false;
    for (const TimerRec& t : g_timers) {
        if (filter != nullptr && (t.hwnd == nullptr || !IsChildOf(filter, t.hwnd))) continue;
        if (!any || After(*next, t.next)) *next = t.next;
        any = true;
    }
    return any;
}

// Sleeps in Qt's dispatcher for events, at most until `untilMs` when `bounded`.
void WaitForQt(bool bounded, DWORD untilMs) {
    if (qApp == nullptr) return;
    if (bounded) {
        if (g_wake == nullptr) {
            g_wake = new QTimer();
            g_wake->setSingleShot(true);
            g_wake->setTimerType(Qt::PreciseTimer);
        }
        const DWORD now = NowMs();
        const int ms = After(untilMs, now) ? static_cast<int>(untilMs - now) : 0;
        if (ms == 0) return;
        g_wake->start(ms);
    }
    ++g_qtDispatchDepth;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    --g_qtDispatchDepth;
    if (bounded) g_wake->stop();
}

// Blocks until something may be there: a Qt event, or the next timer.
void WaitForWork(HWND filter) {
    DWORD next = 0;
    const bool timer = NextTimerDue(filter, &next);
    if (IsVirtualClock()) {
        if (timer) {
            if (After(next, NowMs())) SetVirtualClock(next);
            return;
        }
        WaitForQt(false, 0);
        return;
    }
    WaitForQt(timer, next);
}

// Delivers a message as the program's loops do: the dialog it belongs to sees it first.
void Deliver(MSG& m) {
    if (HWND dlg = DialogOf(m.hwnd); dlg != nullptr && IsDialogMessage(dlg, &m)) return;
    TranslateMessage(&m);
    DispatchMessage(&m);
}
}  // namespace

void PumpQtEvents() {
    if (qApp == nullptr) return;
    ++g_qtDispatchDepth;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    --g_qtDispatchDepth;
}

void ForgetWindowMessages(HWND hwnd) {
    g_queue.erase(std::remove_if(g_queue.begin(), g_queue.end(), [hwnd](const MSG& m) { return m.hwnd == hwnd; }),
                  g_queue.end());
    g_timers.erase(std::remove_if(g_timers.begin(), g_timers.end(), [hwnd](const TimerRec& t) { return t.hwnd == hwnd; }),
                   g_timers.end());
}

// Removes keyboard messages still waiting (the hook behind FlushKeyboardMessages).
void FlushQueuedKeys() {
    PumpQtEvents();
    g_queue.erase(std::remove_if(g_queue.begin(), g_queue.end(),
                                 [](const MSG& m) { return m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST; }),
                  g_queue.end());
}

// --- Sending and posting ---------------------------------------------------------------
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        const std::vector<HWND> all = AllWindows();
        for (HWND w : all)
            if (IsLiveWindow(w) && w->parent == nullptr) SendMessage(w, msg, wParam, lParam);
        return 0;
    }
    if (!IsLiveWindow(hwnd) || hwnd->proc == nullptr) return 0;
    return hwnd->proc(hwnd, msg, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        for (HWND w : AllWindows())
            if (w->parent == nullptr) g_queue.push_back(Make(w, msg, wParam, lParam));
        return TRUE;
    }
    if (hwnd != nullptr && !IsLiveWindow(hwnd)) return FALSE;
    // Mouse moves coalesce: only the newest position waits.
    if (msg == WM_MOUSEMOVE && !g_queue.empty() && g_queue.back().message == WM_MOUSEMOVE &&
        g_queue.back().hwnd == hwnd) {
        g_queue.back() = Make(hwnd, msg, wParam, lParam);
        return TRUE;
    }
    g_queue.push_back(Make(hwnd, msg, wParam, lParam));
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    g_quitPending = true;
    g_quitCode = exitCode;
}

int GetQuitCode() { return g_quitCode; }

// --- Taking messages ---------------------------------------------------------------------
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
    MSG m;
    while (!Peek(&m, hwnd, first, last, PM_REMOVE, NowMs(), Quit::Take)) WaitForWork(hwnd);
    g_messageTime = m.time;
    if (msg != nullptr) *msg = m;
    return m.message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
    MSG m;
    if (!Peek(&m, hwnd, first, last, remove, NowMs(), Quit::Take)) return FALSE;
    if (remove & PM_REMOVE) g_messageTime = m.time;
    if (msg != nullptr) *msg = m;
    return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (msg == nullptr) return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
    const int ch = static_cast<int>((msg->lParam >> 16) & 0xFF);
    if (ch == 0) return FALSE;
    // The character follows its key at once, ahead of anything posted meanwhile.
    MSG c = *msg;
    c.message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    c.wParam = static_cast<WPARAM>(ch);
    g_queue.push_front(c);
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (msg == nullptr || msg->hwnd == nullptr || !IsLiveWindow(msg->hwnd)) return 0;
    g_messageTime = msg->time;
    if (msg->message != WM_TIMER) return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    const bool wasInTick = g_inTick;
    const DWORD wasTickTime = g_tickTime;
    g_inTick = true;
    g_tickTime = msg->time;
    const LRESULT result = SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    g_inTick = wasInTick;
    g_tickTime = wasTickTime;
    return result;
}

DWORD TickTime() { return g_inTick ? g_tickTime : NowMs(); }

BOOL WaitMessage() {
    if (!Peek(nullptr, nullptr, 0, 0, PM_NOREMOVE, NowMs(), Quit::Take)) WaitForWork(nullptr);
    return TRUE;
}

DWORD GetMessageTime() { return g_messageTime; }

// --- Entry points of the timed loop (screenshot.cpp) -------------------------------------
bool TakeMessageDue(MSG* out, DWORD horizon) {
    return Peek(out, nullptr, 0, 0, PM_REMOVE, horizon, Quit::Leave);
}

void DeliverMessage(MSG& m) { Deliver(m); }

bool NextTimerDue(DWORD* next) { return NextTimerDue(nullptr, next); }

void WaitForQtUntil(DWORD untilMs) { WaitForQt(true, untilMs); }

// --- Timers --------------------------------------------------------------------------------
UINT SetTimer(HWND hwnd, UINT id, UINT periodMs, void*) {
    if (hwnd != nullptr && !IsLiveWindow(hwnd)) return 0;
    const DWORD period = std::max<DWORD>(periodMs, kMinPeriodMs);
    if (hwnd == nullptr) id = ++g_nextThreadTimerId;
    for (TimerRec& t : g_timers) {
        if (t.hwnd == hwnd && t.id == id) {
            t.period = period;
            t.asap = periodMs == 0;
            t.next = NowMs() + period;
            return hwnd != nullptr ? (id != 0 ? id : 1) : id;
        }
    }
    TimerRec t;
    t.hwnd = hwnd;
    t.id = id;
    t.period = period;
    t.asap = periodMs == 0;
    t.next = NowMs() + period;
    g_timers.push_back(t);
    // A window timer with id 0 still counts as set.
    return hwnd != nullptr ? (id != 0 ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT id) {
    const auto before = g_timers.size();
    g_timers.erase(std::remove_if(g_timers.begin(), g_timers.end(),
                                  [hwnd, id](const TimerRec& t) { return t.hwnd == hwnd && t.id == id; }),
                   g_timers.end());
    return g_timers.size() != before ? TRUE : FALSE;
}
