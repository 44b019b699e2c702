#pragma once
// The installer's windows: the main window "NB:SU" with its painted background, the wizard
// dialogs D1 to D4, the message pump, and the DDE conversation with the desktop shell.

#include "ids/setup_ids.h"
#include "platform/types.h"

// Private messages of the wizard chain, posted to the main window.
enum : UINT {
    kMsgWelcome = WM_USER + 1,  // D1
    kMsgTarget = WM_USER + 2,   // D2
    kMsgSource = WM_USER + 3,   // D3: the copy
    kMsgGroup = WM_USER + 4,    // D4
    kMsgFinish = WM_USER + 5,   // the program group
};

// Control id of the edit field of D2 to D4 (also the progress line of D3).
constexpr int kFieldId = IDC_SETUP_FIELD;

// How the installer starts; the desktop shell can be left out (the shell's two failure
// messages then appear).
enum class ShellMode { WithStandIn, WithoutStandIn };

// The program entry: instance, previous instance (0 when none), command line (not used),
// show command. Runs the wizard to its end and returns 0.
int SetupMain(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int show,
              ShellMode shell);

LRESULT WND_PROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL D1_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL D2_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL D3_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL D4_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// Dispatches every pending message, at most once in 500 ms however often it is called;
// returns 1 when it pumped, 0 when it did nothing.
int PumpMessages();
// A message box owned by the active window: caption "Setup", information icon, OK.
void ShowSetupMessage(const char* text);
// Paints the background of the main window into `dc` over the client rectangle.
void PaintSetupBackground(HDC dc, const RECT& client);

// The DDE conversation with the desktop shell (service and topic "PROGMAN").
void DdeConnect();
void CreateProgramGroup();
void DdeDisconnect();
// WM_DDE_ACK and WM_DDE_TERMINATE of the main window; returns 0.
LRESULT DdeMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The three-dimensional dialog look has no counterpart here: these calls do nothing.
inline BOOL Ctl3dRegister(HINSTANCE) { return TRUE; }
inline BOOL Ctl3dAutoSubclass(HINSTANCE) { return TRUE; }
inline BOOL Ctl3dUnregister(HINSTANCE) { return TRUE; }
