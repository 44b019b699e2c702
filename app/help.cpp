/*
 * Opens the help file over the main window; a request for help on help itself carries no context
 * number.
 */
#include "app/help.h"

#include "app/main_window.h"
#include "app/settings.h"
#include "platform/help.h"

int ShowHelp(int context) {
    if (context == kHelpUsingHelp) {
        return WinHelp(g_mainWindow, g_helpPath.c_str(), HELP_HELPONHELP, 0) != FALSE;
    }
    return WinHelp(g_mainWindow, g_helpPath.c_str(), HELP_CONTEXT, static_cast<DWORD>(context)) != FALSE;
}
