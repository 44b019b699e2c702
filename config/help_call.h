#pragma once
// Every help call of the program goes through ShowHelp with a context number; the help
// window opens on the German topic for that number, owned by the window that asked.

#include "platform/types.h"

// Context numbers of the topics.
enum : int {
    kHelpIndex = 0,
    kHelpMenus = 100,
    kHelpIoPanel = 310,
    kHelpTimeRecorder = 320,
    kHelpXyRecorder = 330,
    kHelpInputLogger = 340,
    kHelpSettings = 410,
    kHelpPorts = 750,  // the serial devices of COM1..COM4
    kHelpProgram = 500,
    kHelpProgramInfo = 524,
    kHelpClassView = 760,
    kHelpUsingHelp = -1,  // the help on using the help window
};

// Opens the help file (g_helpPath) on the topic `context`, owned by `owner`. Returns 1
// when the help window shows it, 0 otherwise.
int ShowHelp(HWND owner, int context);
