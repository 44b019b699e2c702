#pragma once
// What tests use to drive the windowing part: input as a user would make it, the state the
// physical queries report under the offscreen platform, the help window's page, and what a
// test reads of the drawing; with the message loop on the virtual clock and window images
// that the program's screenshot mode shares (platform/screenshot.h).
// Linked from the vexo_test_support library, which the program never links.

#include <string>
#include <vector>

#include "platform/screenshot.h"
#include "platform/types.h"

// --- Input --------------------------------------------------------------------------
// Delivers a click / key to a window as the user would make it (Qt events, not messages).
void ClickWindow(HWND hwnd, int x = -1, int y = -1);  // -1: centre
void TypeKey(HWND hwnd, int vk, char ch = 0);
// The same with modifier keys held (KEY_ALT | KEY_SHIFT | KEY_CONTROL), e.g. Alt+letter.
enum : UINT { KEY_SHIFT = 1, KEY_CONTROL = 2, KEY_ALT = 4 };
void TypeKeyWith(HWND hwnd, int vk, char ch, UINT modifiers);
// Opens popup `pos` of the window's menu (sending WM_INITMENUPOPUP) and chooses the item
// with `id` as a user would.
void ChooseMenuItem(HWND hwnd, int popupPos, int id);
// A right click at (x, y) of a window (client coordinates), as the platform reports it.
void RightClickWindow(HWND hwnd, int x, int y);
// The items of the open shortcut menu (TrackPopupMenu), "" for a separator; empty when none
// is open. Choosing one closes the menu; false when no open item has the id.
std::vector<std::string> OpenPopupMenuItems();
bool ChoosePopupMenuItem(UINT id);
// Closes every open shortcut menu, as Escape does.
void ClosePopupMenus();
// Under the offscreen platform: the physical state that the queries report.
void SetPhysicalKey(int vk, bool down);
void SetPhysicalCursor(POINT screenPt);
void SetPhysicalButton(int vk, bool down);

// --- Message boxes ------------------------------------------------------------------
// Runs after a message box has opened (it may press one of its buttons with ClickWindow).
// A box still open afterwards under the offscreen platform is answered with
// g_defaultMessageBoxAnswer (platform/message_box_test_support.h). Null removes the watcher.
using MessageBoxWatcher = void (*)(HWND box);
void SetMessageBoxWatcher(MessageBoxWatcher watcher);

// --- Help window --------------------------------------------------------------------
// The topic file last shown ("" when none).
const char* CurrentHelpTopic();
// The plain text of the page the open help window shows ("" when it is closed), and
// following a link of that page as a click on it would.
std::string CurrentHelpText();
BOOL FollowHelpLink(const char* href);
// The open help window's place on the screen, without the window manager's frame; FALSE
// while it is closed.
BOOL GetHelpWindowRect(RECT* rc);

// --- Drawing ------------------------------------------------------------------------
// The pixel colour of a window's backing image (CLR_INVALID outside it).
COLORREF WindowPixel(HWND hwnd, int x, int y);
// Objects created and not deleted (tests check for leaks).
int GetObjectCount();
