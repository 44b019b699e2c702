#pragma once
// Waiting for the event a test step needs (a reply come, a file written, a window shown, a
// process ended) instead of sleeping for a fixed time: the wait ends as soon as the event is
// there, and its deadline is generous, so that a loaded machine makes a test slow, not wrong.

#include <sys/wait.h>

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

// The exit status of the child `pid` once it has ended (128 when a signal ended it), or -1
// when it still runs at the deadline (a deadline of 0 looks once).
inline int WaitForExit(pid_t pid, std::chrono::milliseconds deadline = kEventDeadline) {
    int status = 0;
    if (!WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, deadline,
                   [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }))
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}
