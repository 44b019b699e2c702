#pragma once
// How a window says that the link to the interface is lost (LinkLost of the device link):
// its caption ends in " – Keine Verbindung zum Interface", and the same words stand in red
// on a notice over the part of the window that would show the values. Both go by
// themselves when the interface answers again.

#include <string>

#include "ids/instruments_ids.h"
#include "platform/types.h"

// The words of the lost link (Windows-1252).
extern const char* const kLinkLostText;

// Control id of the notice child.
constexpr int kLinkNoticeId = IDC_LINK_NOTICE;

// Shows the link's state on `window`: while the link is lost the caption carries the words
// and a red notice lies centred over `area` (a child of window, or window itself; null: no
// notice, the caption only); when it answers again both go. Changes nothing while the
// state stays as it is shown, so a timer calls it on every tick. Returns LinkLost().
int ShowLinkState(HWND window, HWND area);
// The same with the notice centred over the rectangle from the child `first` to the child
// `last` (two gauges side by side).
int ShowLinkStateOver(HWND window, HWND first, HWND last);
// The same with the notice centred in `box`, in the client coordinates of window.
int ShowLinkStateIn(HWND window, const RECT& box);

// A caption without the words of the lost link (what a printout takes as its title).
std::string CaptionWithoutLinkNotice(const std::string& caption);
