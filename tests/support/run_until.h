#pragma once
// Running the program's message loop until what a test waits for has happened (a reading
// shown, a notice up, a byte sent), with a deadline on the clock the loop runs on.

#include "platform/clock.h"
#include "platform/test_support.h"

// Runs the message loop until `done` holds or `limitMs` milliseconds have passed; true when
// it held. The default deadline is generous for the real clock: the wait ends at the event.
template <class F>
bool RunMessagesUntil(F done, DWORD limitMs = 20000) {
    const DWORD start = NowMs();
    while (!done()) {
        if (NowMs() - start > limitMs) return false;
        RunMessagesFor(10);
    }
    return true;
}
