#pragma once
// One running instance per user. The first instance listens on a local socket; a later
// start connects to it, asks it to bring its window (or its open dialog) to the front, and
// ends without creating anything.

#include <string>

#include "platform/types.h"

// Whether a running instance found by OtherInstanceRuns is asked to come to the front.
enum class OtherInstance { Activate, LeaveAsItIs };

// True when another instance of `programName` runs for this user; with
// OtherInstance::Activate it has then been asked to come to the front. False when this is
// the only instance.
bool OtherInstanceRuns(const std::string& programName, OtherInstance request);

// Makes this process the instance that later starts find. When one of them asks,
// `onActivate` runs on the GUI thread. Returns false when the socket cannot be made (the
// program then simply runs without the single-instance guard).
bool ListenAsFirstInstance(const std::string& programName, void (*onActivate)());

// Brings a window to the front: the window itself, or the last pop-up (dialog) it owns.
void ActivateWindowOrPopup(HWND hwnd);
