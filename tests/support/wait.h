#pragma once
// Waiting for the event a test step needs (a reply come, a file written, a window shown, a
// process ended) instead of sleeping for a fixed time: the wait ends as soon as the event is
// there, and its deadline is generous, so that a loaded machine makes a test slow, not wrong.

#include <chrono>
#include <thread>

// Long enough for a machine busy with other work; a wait that succeeds ends long before.
inline constexpr std::chrono::milliseconds kEventDeadline{20000};

// Checks `done` until it holds or `deadline` has passed, calling `between` after every check
// that failed (a short sleep, or a round of the message loop). True when it held.
template <class Done, class Between>
bool WaitUntil(Done done, std::chrono::milliseconds deadline, Between between) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return done();
        between();
    }
    return true;
}

template <class Done>
bool WaitUntil(Done done, std::chrono::milliseconds deadline = kEventDeadline) {
    return WaitUntil(done, deadline, [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); });
}
