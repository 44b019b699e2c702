#pragma once
// The class view: "Klassenansicht ..." of the main window's menu starts a web server (in a
// plugin library loaded only then) through which the pupils' browsers watch what the
// instruments and a running program show, and opens a modeless window with the page's
// address, its QR code and the number of browsers watching. Choosing the item again, the
// window's "Beenden" or closing the program stops it.

#include <string>

#include "ids/menu_ids.h"
#include "platform/types.h"

constexpr int kCmdClassView = IDM_CLASS_VIEW;  // the menu item of MENU_1

// How a start was asked for: from the menu (a failure is shown in a message box) or on the
// command line (the address goes to standard output, a failure to standard error).
enum class ClassViewCall { Menu, CommandLine };

// Starts the class view and shows its window, owned by `owner`; the item of `menu` gets its
// check mark while it runs. 1 when it runs.
int StartClassView(HWND owner, HMENU menu, ClassViewCall call);
// Stops the server and closes the window; nothing happens when it does not run.
void StopClassView();
int ClassViewRunning();
// The menu item: starts or stops.
void ToggleClassView(HWND owner, HMENU menu);

// The page's address that the window shows first ("" while stopped), and the window.
std::string ClassViewAddress();
HWND ClassViewWindow();

BOOL KLASSE_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
