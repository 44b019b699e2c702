/*
 * Packs number lists and run dialog text into events for the shared queue, and builds nothing
 * while the class view is off.
 */
#include "lang/class_feed.h"

#include "platform/text.h"

ClassFeed g_classFeed;
std::atomic<bool> g_classFeedOn{false};

void FeedPut(FeedSource source, FeedWhat what, std::initializer_list<std::int32_t> values) {
    if (!ClassFeedOn()) return;
    FeedEvent e;
    e.what = what;
    e.source = source;
    int i = 0;
    for (const std::int32_t v : values) {
        // An event has eight slots: a ninth value would write past them and is dropped, while
        // unfilled slots stay 0.
        if (i >= 8) break;
        e.v[i++] = v;
    }
    g_classFeed.Put(std::move(e));
}

namespace {
void PutRunText(FeedWhat what, std::string_view cp1252) {
    if (!ClassFeedOn()) return;
    FeedEvent e;
    e.what = what;
    e.source = FeedSource::Run;
    e.text = Cp1252ToUtf8(cp1252);
    g_classFeed.Put(std::move(e));
}
}  // namespace

void FeedRunOpened(int opened) { FeedPut(FeedSource::Run, opened != 0 ? FeedWhat::Opened : FeedWhat::Closed); }
// A null text still queues a Line event, with empty text.
void FeedRunLine(const char* text) { PutRunText(FeedWhat::Line, text != nullptr ? text : ""); }
// The length bounds the text, so no terminating zero is needed.
void FeedRunWritten(const char* text, std::size_t length) { PutRunText(FeedWhat::Written, std::string_view(text, length)); }
void FeedRunWritesCleared() { FeedPut(FeedSource::Run, FeedWhat::WritesCleared); }
