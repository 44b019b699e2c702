#pragma once
// Start-up, message loop and shutdown of the main program.

#include <string>

#include "platform/types.h"

extern HINSTANCE g_instance;

enum class InstanceCheck { Guard, Skip };  // Skip: screenshots and tests run beside an instance

// Steps of the start-up up to the editor. Returns 1 when the program may run, 0 when another
// instance runs and was brought to the front (nothing has been created or written then).
int StartUp(int showCmd, InstanceCheck check);

// From now on SIGTERM, SIGHUP and SIGINT end the message loop as "Beenden" does, so that the
// shutdown after it writes the settings and closes the port. The question about a changed
// program is not asked: whoever sent the signal is not there to answer it; the program is
// kept in the recovery file instead, which the next start offers to open.
void EndOnSignals();

// Fetches and dispatches messages until the quit message; the editor dialog sees each
// message first. Returns the quit code.
int RunMessageLoop();

// After a signal, keeps a changed program in the recovery file; writes "Adr" and "Com",
// closes the serial port, destroys the editor and the menus.
void ShutDown();

// Closes the port and frees the windows without writing the settings (screenshot mode).
void AbandonSession();

// Renders the main window ("main") or a dialog opened by its template name into a PNG file.
// Returns 0 on success, 1 with a message on standard error otherwise.
int TakeScreenshot(const std::string& name, const std::string& pngPath);
