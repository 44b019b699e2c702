#pragma once
// Keyboard and mouse state, and the clipboard.

#include <string>

#include "platform/types.h"

// GetAsyncKeyState is in hooks.h: the physical state of the key now (X11: xcb_query_keymap),
// answered inside busy waits with no event processed.
short GetKeyState(int vk);               // state as of the last message taken from the queue
BOOL GetKeyboardState(BYTE* keys256);   // bit 7 down, bit 0 toggled
BOOL SetKeyboardState(const BYTE* keys256);
BOOL GetCursorPos(POINT* pt);           // physical position now (X11: xcb_query_pointer)

// The mouse cursor: the system's arrow and wait cursors (printing shows the wait cursor).
enum : int { IDC_ARROW = 32512, IDC_WAIT = 32514 };
HCURSOR LoadCursor(HINSTANCE instance, int id);  // system cursors (instance null); null for others
HCURSOR SetCursor(HCURSOR cursor);               // returns the previous cursor

// Clipboard, plain text, converted between Windows-1252 and Unicode.
BOOL OpenClipboard(HWND hwnd);
BOOL CloseClipboard();
BOOL EmptyClipboard();
BOOL IsClipboardFormatAvailable(UINT format);
// Sets / gets CF_TEXT as Windows-1252 bytes.
BOOL SetClipboardText(const std::string& cp1252);
std::string GetClipboardText();
