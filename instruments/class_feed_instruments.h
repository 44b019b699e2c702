#pragma once
// The instruments' side of the class view's feed (lang/class_feed.h): which instrument is
// open, the I/O panel's values, and the samples a recorder keeps, sent on from where the
// feed last stood. Each call does nothing while the class view is off.

#include <cstdint>

#include "instruments/recording.h"
#include "lang/class_feed.h"
#include "platform/types.h"

// The main window opens and closes the instruments; 1 opened, 0 closed.
void FeedInstrument(FeedSource source, int opened);

// One poll of the I/O panel: the analog inputs (counts) and the input byte; the outputs and
// the scale come from the device link. Queued only when something changed, and never for
// a missing reading (-1) or while the link is lost.
void FeedIoPanel(int a, int b, int inputs);

// What a recorder's plot shows besides its samples.
struct RecorderFeedView {
    DWORD durationMs = 0;           // measurement time of a sweep (0: the XY sheet has none)
    std::int32_t flags = 0;         // kFeedChannelA, ... of lang/class_feed.h
    std::int32_t fullScaleCounts = 255;
    std::int32_t fullScaleMillivolts = 5000;
};

// After each tick of a recorder: the samples added to `r` since the last call (all of them
// after the sheet was cleared), and the view when it changed.
void FeedRecording(FeedSource source, const Recording& r, const RecorderFeedView& view);

// The class view just started: the open instruments are announced again and each recorder
// sends its whole recording at its next tick.
void RestartInstrumentFeed();
