#pragma once
// What the class view shows the pupils' browsers: a copy of what the open instruments and
// a running program show, kept up to date from the feed (lang/class_feed.h) on the server's
// thread, turned into the JSON messages the page reads, and the page itself with its script
// and style.
//
// Messages are JSON objects {"b": [item, ...]}; a new browser first gets the same items
// that build what the others already see, after a ["reset"]. Items:
//   ["o", source, 1|0]                        an instrument (or the run) opened or closed
//   ["io", a, b, inputs, outputs, outA, outB, fullScaleCounts, fullScaleMillivolts,
//    "volts of A", "of B", "of A-Ausgang", "of B-Ausgang"]
//   ["s", source, durationMs, flags, fullScaleCounts, fullScaleMillivolts]   the plot's scale
//   ["c", source]                             the sweep or sheet was cleared
//   ["d", source, [ms, a, b, ms, a, b, ...]]  samples, oldest first
//   ["l", text]  the running line   ["w", text]  one Schreibe line   ["wc"]  results emptied
//   ["lost"]     the feed fell behind; what follows may miss samples

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "instruments/recording.h"
#include "lang/class_feed.h"
#include "platform/web/web_server.h"

// The copy of one recorder.
struct RecorderCopy {
    bool open = false;
    std::int32_t scale[4] = {0, 0, 255, 5000};  // duration, flags, full scale counts, mV
    Recording recording;
};

struct ClassViewCopy {
    bool ioOpen = false;
    bool ioValid = false;
    std::int32_t io[8] = {};
    RecorderCopy recorders[kFeedSourceCount];  // TimeRecorder, XyRecorder, InputLogger used
    bool runOpen = false;
    std::string runLine;
    std::deque<std::string> writes;  // the last kKeptWrites Schreibe lines
};

constexpr std::size_t kKeptWrites = 500;
// Samples per message when a new browser gets a whole sweep.
constexpr std::size_t kGreetingChunk = 20000;

// Takes `events` into `copy` and appends the items that tell a browser about them to `items`
// (comma-separated JSON values, no brackets).
void ApplyFeed(ClassViewCopy& copy, const std::vector<FeedEvent>& events, std::string& items);

// The messages that bring a new browser to the state of `copy`.
void GreetingMessages(const ClassViewCopy& copy, std::vector<std::string>& messages);

// The recording of a recorder as the program's own export writes it (Windows-1252 CSV).
std::string RecorderCsv(const ClassViewCopy& copy, FeedSource source);

// A text as a JSON string literal (UTF-8 in, quotes included).
void AppendJsonString(std::string& out, const std::string& text);

struct ClassViewSite final : WebSite {
    ClassFeed* feed = nullptr;
    ClassViewCopy copy;
    std::vector<FeedEvent> taken;  // reused between ticks

    WebReply Get(const std::string& name, const std::string& prefix) override;
    WebReply Full() override;
    void Greet(std::vector<std::string>& messages) override;
    void Tick(std::vector<std::string>& messages) override;
};
