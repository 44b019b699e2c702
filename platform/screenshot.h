#pragma once
// What the program's screenshot mode needs of the windowing part, and what tests use the
// same way: the message loop run on the clock for a stretch of time (on the virtual clock
// the same on every machine), and a window's picture as a PNG file.

#include "platform/types.h"

// Runs the message loop (with the virtual clock: advancing it to each timer due) until `ms`
// milliseconds have passed or the queue is empty with nothing due.
void RunMessagesFor(DWORD ms);
// Dispatches everything that is waiting now, without advancing the clock.
void ProcessPendingMessages();

// Renders a window (with its frame's contents and children) into a PNG file.
BOOL SaveWindowImage(HWND hwnd, const char* pngPath);
