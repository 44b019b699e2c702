#pragma once
// Start-up, message loop and shutdown of the main program.

#include <string>
#include <vector>

#include "platform/types.h"

extern HINSTANCE g_instance;

enum class InstanceCheck { Guard, Skip };  // Skip: screenshots and tests run beside an instance

// Screenshot: a session that leaves the settings file as it is.
enum class SessionKind { Session, Screenshot };

// What the command line asks of the session, passed on to the instance that runs already.
struct StartRequest {
    std::string programFile;  // absolute path of a program file to open, or empty
    std::string pdfFile;      // absolute path to print into, or empty
    bool classView = false;   // --klassenansicht: the class view starts with the program
    SessionKind kind = SessionKind::Session;
};

// Steps of the start-up up to the editor. Returns 1 when the program may run, 0 when another
// instance runs (nothing has been created or written then): it took the request and came to
// the front (*exitCode 0), or it refused the request or did not answer, which is said on
// standard error (*exitCode 1).
int StartUp(int showCmd, InstanceCheck check, const StartRequest& request = {}, int* exitCode = nullptr);

// The texts a later start sends to the running instance for `request`, and the running
// instance's handling of them: empty when it took them, otherwise why not (Windows-1252).
std::vector<std::string> InstanceRequestFor(const StartRequest& request, int showCmd);
std::string TakeInstanceRequest(const std::vector<std::string>& request);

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
