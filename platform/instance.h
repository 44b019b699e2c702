#pragma once
// One running instance per user. The instance holds a lock file in the user's private runtime
// folder for as long as it runs and listens on a Unix socket beside it; a later start finds
// the lock taken, connects, hands over its request (a list of texts) and ends with the
// running instance's answer, without creating anything.

#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

// The folder for the lock and the socket: $XDG_RUNTIME_DIR when it is an absolute folder of
// this user that nobody else may enter; otherwise a private folder of the user's
// ($XDG_CACHE_HOME/vexo or ~/.cache/vexo, made with mode 0700), whose names then carry the
// host name, since a home folder may be shared between machines. Empty when there is none.
std::string InstanceDirectory();

// The running instance's answer to a request: empty when it took the request, otherwise the
// reason it refused (Windows-1252, for a message on standard error).
using InstanceRequestHandler = std::function<std::string(const std::vector<std::string>& request)>;

enum class InstanceClaim {
    First,       // this process is the instance; later starts' requests reach the handler
    HandedOver,  // another instance runs and took the request
    Refused,     // another instance runs and refused the request; `answer` says why
    NoAnswer,    // another instance holds the lock but did not answer in time
    Unguarded,   // no lock or socket could be made: the program runs without the guard
};

// Takes the instance of `programName` for this user or hands `request` to the one that runs.
// The lock is taken before the socket is made, so of any number of starts at once exactly one
// becomes the instance; a socket left behind by an instance that crashed is replaced only by
// the holder of the lock. As First, `handler` runs on the GUI thread (from the message loop or
// a modal dialog's loop) for each later start. `answer` receives a refusal's reason.
InstanceClaim ClaimInstance(const std::string& programName, const std::vector<std::string>& request,
                            InstanceRequestHandler handler, std::string& answer);

// Gives up the instance: stops listening, removes the socket and releases the lock.
void ReleaseInstance();

// Brings a window to the front: the window itself, or the last pop-up (dialog) it owns.
void ActivateWindowOrPopup(HWND hwnd);
