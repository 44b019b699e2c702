#include "device/link_watch.h"

void NoteExchange(LinkWatch& watch, DWORD nowMs, Exchange result) {
    if (result == Exchange::Complete) {
        watch = LinkWatch{};
        return;
    }
    if (watch.failing == 0) {
        watch.failing = 1;
        watch.failingSinceMs = nowMs;
        return;
    }
    // A single failed exchange never loses the link, however long ago the last good one
    // was: only failures seen over more than the whole interval do.
    if (static_cast<DWORD>(nowMs - watch.failingSinceMs) > kLinkLostMs) watch.lost = 1;
}
