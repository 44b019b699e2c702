#pragma once
// The feed of the class view: what the open instruments and a running program show, queued
// by the GUI thread for the class view's server thread, which takes it out in batches. The
// queue is the only thing the two threads share; the server thread never touches a window,
// the device link or the instruments' own records.
//
// Everything here is inline so that the class view's plugin library, which gets a pointer to
// the one queue, uses the same code as the program that fills it.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

// Where an event comes from. ORDER FEED SOURCES (the page knows them by these numbers)
enum class FeedSource : std::uint8_t {
    IoPanel = 0,
    TimeRecorder = 1,
    XyRecorder = 2,
    InputLogger = 3,
    Run = 4,
};
constexpr int kFeedSourceCount = 5;

enum class FeedWhat : std::uint8_t {
    Opened,      // the instrument's dialog (or the run dialog) opened
    Closed,      // ... and closed
    IoValues,    // v: A, B (counts), inputs, outputs, A-Ausgang, B-Ausgang, full scale of the
                 //    inputs (counts), full scale in millivolts
    Scale,       // v: measurement time (ms), flags (kFeed...), full scale (counts),
                 //    full scale in millivolts
    Cleared,     // the recorder's sheet or sweep was cleared
    Sample,      // v: ms, a, b
    Line,        // text: the running line (or the countdown of a wait), UTF-8
    Written,     // text: one line of Schreibe output, UTF-8
    WritesCleared,  // the result list was emptied
};

// Flags of a Scale event.
enum : std::int32_t {
    kFeedChannelA = 1,     // input A is drawn
    kFeedChannelB = 2,     // input B is drawn
    kFeedLogScale = 4,     // logarithmic voltage scale
    kFeedContinuous = 8,   // the sweep repeats
    kFeedRunning = 16,     // the recorder records
    kFeedPenDown = 32,     // XY: the pen writes
};

struct FeedEvent {
    FeedWhat what = FeedWhat::Opened;
    FeedSource source = FeedSource::IoPanel;
    std::int32_t v[8] = {};  // the values named at FeedWhat
    std::string text;        // Line and Written only
};

// At most this many events wait (about 40 s of a recorder at full speed with everything
// open); a server thread that falls this far behind loses the newest and is told so.
constexpr std::size_t kFeedLimit = 200000;

struct ClassFeed {
    std::mutex lock;
    std::vector<FeedEvent> events;  // oldest first
    std::size_t lost = 0;           // events refused since the last take because it was full

    void Put(FeedEvent&& e) {
        std::lock_guard<std::mutex> hold(lock);
        if (events.size() >= kFeedLimit) {
            ++lost;
            return;
        }
        events.push_back(std::move(e));
    }
    // Moves every waiting event into `out` (emptied first); returns the count lost.
    std::size_t Take(std::vector<FeedEvent>& out) {
        out.clear();
        std::lock_guard<std::mutex> hold(lock);
        out.swap(events);
        const std::size_t n = lost;
        lost = 0;
        return n;
    }
};

// The one queue, and whether the class view runs (the feed calls do nothing otherwise).
extern ClassFeed g_classFeed;
extern std::atomic<bool> g_classFeedOn;

inline bool ClassFeedOn() { return g_classFeedOn.load(std::memory_order_relaxed); }

// Queues one event when the class view runs.
void FeedPut(FeedSource source, FeedWhat what, std::initializer_list<std::int32_t> values = {});

// The run dialog: opened and closed, the running line and the Schreibe output (Windows-1252
// text, as the dialog shows it).
void FeedRunOpened(int opened);
void FeedRunLine(const char* text);
void FeedRunWritten(const char* text, std::size_t length);
void FeedRunWritesCleared();
