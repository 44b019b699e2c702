#include "instruments/class_feed_instruments.h"

#include "device/device_link.h"
#include "instruments/link_scale.h"

namespace {

// How far the feed of one recorder got.
struct RecordingCursor {
    std::uint32_t clears = 0;   // the recording's clear count when it was last read
    std::size_t sent = 0;       // samples sent since that clear (dropped ones included)
    bool valid = false;         // false: send everything kept at the next call
    RecorderFeedView view;      // the view as last sent
};

RecordingCursor g_cursors[kFeedSourceCount];
int g_openSources = 0;               // bit i: FeedSource i is open
std::int32_t g_lastIo[8] = {-1};     // the I/O values as last queued
bool g_lastIoValid = false;

bool SameView(const RecorderFeedView& x, const RecorderFeedView& y) {
    return x.durationMs == y.durationMs && x.flags == y.flags && x.fullScaleCounts == y.fullScaleCounts &&
           x.fullScaleMillivolts == y.fullScaleMillivolts;
}

int Index(FeedSource source) { return static_cast<int>(source); }

}  // namespace

void FeedInstrument(FeedSource source, int opened) {
    const int bit = 1 << Index(source);
    g_openSources = opened != 0 ? (g_openSources | bit) : (g_openSources & ~bit);
    g_cursors[Index(source)].valid = false;
    if (source == FeedSource::IoPanel) g_lastIoValid = false;
    FeedPut(source, opened != 0 ? FeedWhat::Opened : FeedWhat::Closed);
}

void FeedIoPanel(int a, int b, int inputs) {
    if (!ClassFeedOn()) return;
    // A reading that did not come (-1), or any taken while the link is lost, is no value: the
    // class view keeps what it showed, as the recorders store nothing for that time.
    if (a < 0 || b < 0 || inputs < 0 || LinkLost() != 0) return;
    const std::int32_t now[8] = {a,
                                 b,
                                 inputs,
                                 OutputState(),
                                 AnalogOutput(1),
                                 AnalogOutput(2),
                                 static_cast<std::int32_t>(FullScaleCounts(LinkAnalogBits())),
                                 g_link.rearInputs != 0 ? 2500 : 5000};
    bool same = g_lastIoValid;
    for (int i = 0; i < 8 && same; ++i) same = now[i] == g_lastIo[i];
    if (same) return;
    for (int i = 0; i < 8; ++i) g_lastIo[i] = now[i];
    g_lastIoValid = true;
    FeedPut(FeedSource::IoPanel, FeedWhat::IoValues, {now[0], now[1], now[2], now[3], now[4], now[5], now[6], now[7]});
}

void FeedRecording(FeedSource source, const Recording& r, const RecorderFeedView& view) {
    if (!ClassFeedOn()) return;
    RecordingCursor& c = g_cursors[Index(source)];
    if (!c.valid || !SameView(c.view, view)) {
        c.view = view;
        FeedPut(source, FeedWhat::Scale,
                {static_cast<std::int32_t>(view.durationMs), view.flags, view.fullScaleCounts, view.fullScaleMillivolts});
    }
    const std::size_t total = r.dropped + SampleCount(r);
    if (!c.valid || c.clears != r.clears || total < c.sent) {
        // A new sweep or sheet, or the first look at this one: everything kept goes out.
        FeedPut(source, FeedWhat::Cleared);
        c.clears = r.clears;
        c.sent = r.dropped;
        c.valid = true;
    }
    // Samples the ring gave up before they could be sent are skipped.
    if (c.sent < r.dropped) c.sent = r.dropped;
    for (std::size_t i = c.sent - r.dropped; i < SampleCount(r); ++i) {
        const RecordedSample& s = SampleAt(r, i);
        FeedPut(source, FeedWhat::Sample, {static_cast<std::int32_t>(s.ms), s.a, s.b});
    }
    c.sent = total;
}

void RestartInstrumentFeed() {
    g_lastIoValid = false;
    for (int i = 0; i < kFeedSourceCount; ++i) {
        g_cursors[i].valid = false;
        if ((g_openSources & (1 << i)) != 0) FeedPut(static_cast<FeedSource>(i), FeedWhat::Opened);
    }
}
