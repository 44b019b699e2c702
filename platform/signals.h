#pragma once
// Ending on a signal: SIGTERM, SIGHUP and SIGINT reach the message loop instead of ending the
// program where it stands, so that it can shut down as its own "Beenden" does.

// Watches SIGTERM, SIGHUP and SIGINT from now on. When one arrives, the handler only notes it
// (through a pipe); `onSignal` runs afterwards from the message loop, between two messages,
// with the signal's number. Returns false when the signals cannot be watched.
bool WatchEndSignals(void (*onSignal)(int signal));
