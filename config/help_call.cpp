/*
 * Turns a context number into one WinHelp call, catching kHelpUsingHelp (-1) before the cast to
 * DWORD.
 */
#include "config/help_call.h"

#include "config/settings.h"
#include "platform/help.h"

int ShowHelp(HWND owner, int context) {
    if (context == kHelpUsingHelp) {
        return WinHelp(owner, g_helpPath.c_str(), HELP_HELPONHELP, 0) != FALSE;
    }
    return WinHelp(owner, g_helpPath.c_str(), HELP_CONTEXT, static_cast<DWORD>(context)) != FALSE;
}
