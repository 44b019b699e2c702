#pragma once
// The main window of class "Vexo": banner, menus, connection check, help, hidden word.

#include "platform/types.h"

extern HWND g_mainWindow;    // the application window
extern HWND g_editorDialog;  // the modeless program editor (null until it exists)
extern HMENU g_mainMenu;     // MENU_1
extern HMENU g_editorMenu;   // NCMENU

LRESULT WND_PROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
