#pragma once
// The main window of class "Vexo": banner, menus, connection check, help, hidden word.

#include <string>

#include "platform/types.h"

extern HWND g_mainWindow;    // the application window
extern HWND g_editorDialog;  // the modeless program editor (null until it exists)
extern HMENU g_mainMenu;     // MENU_1
extern HMENU g_editorMenu;   // NCMENU

// While the editor is shown: the editor dialog, which gets every command this window does
// not handle, and its listing control 1101. Null in the banner view.
extern HWND g_editorTarget;
extern HWND g_editorListing;

LRESULT WND_PROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The editor, made on its first use (hidden, as a child of the main window). Null when it
// cannot be made or the main window does not exist.
HWND EnsureEditor();

// Registers the classes "Vexo" and "AnalogMeter". Returns 1 when both are registered.
int RegisterMainClasses(HINSTANCE instance);
// Creates the main window with MENU_1, shows it with showCmd and returns it.
HWND CreateMainWindow(HINSTANCE instance, int showCmd);

// Runs a modal dialog from `templateName` with `proc` over `parent`, then gives the focus
// back to the parent. Returns the dialog's result (-1 when the template is missing).
int RunModalDialog(HWND parent, DLGPROC proc, const char* templateName);

// CheckConnection; when it fails, shows the notice LSP over `parent`. Returns its result.
int ConnectionOrNotice(HWND parent);

// A program file named on the command line or by a later start: opened in the editor from
// the message loop (shown first, after the connection check as "Programm ..." does), with
// the save prompt when the program in the editor is changed.
// Until ReadyForGivenPrograms the file waits (the start-up is not done yet).
void OpenGivenProgram(const std::string& path);
void ReadyForGivenPrograms();
// False while a dialog or message box is open, or another such file waits: a file named now
// would not be opened.
bool CanOpenGivenProgram();

// The about box OVERTREE and the not-connected notice LSP.
BOOL OVER_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
