// SIGTERM, SIGHUP and SIGINT through a self-pipe: the handler writes the signal's number into
// a pipe, and a socket notifier on its other end hands it to the program from the message
// loop, where any work may be done.

#include "platform/signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};              // read end, write end; both non-blocking
void (*g_onSignal)(int) = nullptr;     // the program's answer, run from the loop
QSocketNotifier* g_notifier = nullptr;  // watches the read end

// The handler: one write, which is safe inside a signal handler; errno stays as it was.
void NoteSignal(int signal) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    if (write(g_pipe[1], &byte, 1) < 0) {
        // A full pipe already holds a signal that has not been taken: nothing is lost.
    }
    errno = saved;
}

void TakeSignals() {
    unsigned char buf[16];
    ssize_t n = 0;
    while ((n = read(g_pipe[0], buf, sizeof buf)) > 0) {
        for (ssize_t i = 0; i < n; ++i)
            if (g_onSignal != nullptr) g_onSignal(buf[i]);
    }
}
}  // namespace

bool WatchEndSignals(void (*onSignal)(int signal)) {
    g_onSignal = onSignal;
    if (g_notifier != nullptr) return true;
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    g_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(g_notifier, &QSocketNotifier::activated, g_notifier, [] { TakeSignals(); });
    struct sigaction action{};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
    return true;
}
