#pragma once
// Windows, the message queue, timers, dialogs from templates, controls and menus.
// Every window is a Qt widget underneath; its procedure sees only the messages below.
// One message queue on the one GUI thread: PostMessage queues, SendMessage calls at once.
// WM_PAINT is produced when the queue is empty and a window has an invalid area; WM_TIMER
// only when nothing else waits, at most one pending per timer.

#include <string>
#include <vector>

#include "platform/types.h"

// --- Application -------------------------------------------------------------
// Creates the Qt application (once). argc/argv are passed to Qt.
void InitPlatform(int& argc, char** argv);
HINSTANCE GetInstance();

// The program's scale in percent: 100, 125, 150 or 200; 0 asks for the largest of these steps
// at which the biggest dialog of the program's resources, with its frame, fits the screen's
// free area whole. Every window is then laid out, lettered and drawn at that size. Call once,
// after InitPlatform and before the first window or font exists: a step other than 100 makes
// the application anew at that scale. Any other value counts as 100. Returns the step taken.
int ApplyProgramScale(int percent);
// The step taken (100 until ApplyProgramScale chose another).
int ProgramScalePercent();
// The largest of the steps (200, 150, 125, 100) at which a window of `needed` pixels at 100 %
// fits into `available` pixels; 100 when none does.
int FittingScaleStep(SIZE needed, SIZE available);

// --- Classes and windows ----------------------------------------------------
ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(const char* className, HINSTANCE instance);
DWORD GetClassLong(HWND hwnd, int index);
DWORD SetClassLong(HWND hwnd, int index, DWORD value);
int GetClassName(HWND hwnd, char* buf, int size);

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);
HWND CreateWindow(const char* className, const char* title, DWORD style, int x, int y, int cx,
                  int cy, HWND parent, HMENU menuOrId, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL UpdateWindow(HWND hwnd);
BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags);
BOOL GetWindowRect(HWND hwnd, RECT* rc);  // screen coordinates
BOOL GetClientRect(HWND hwnd, RECT* rc);
BOOL ClientToScreen(HWND hwnd, POINT* pt);
BOOL ScreenToClient(HWND hwnd, POINT* pt);
// Where `child` lies in `parent`'s client coordinates (its window rectangle mapped there).
RECT ChildRectIn(HWND parent, HWND child);
HWND GetParent(HWND hwnd);
HWND SetParent(HWND hwnd, HWND parent);
// GetWindow relations.
enum : UINT { GW_HWNDFIRST = 0, GW_HWNDLAST = 1, GW_HWNDNEXT = 2, GW_HWNDPREV = 3, GW_OWNER = 4, GW_CHILD = 5 };
HWND GetWindow(HWND hwnd, UINT cmd);
HWND GetDesktopWindow();
HWND FindWindow(const char* className, const char* title);
HWND GetLastActivePopup(HWND owner);
// How many modal loops (dialog boxes and message boxes) run at this moment.
int ModalLoopsRunning();
HWND WindowFromPoint(POINT screenPt);
HWND ChildWindowFromPoint(HWND parent, POINT clientPt);
HWND SetActiveWindow(HWND hwnd);
BOOL SetForegroundWindow(HWND hwnd);
BOOL BringWindowToTop(HWND hwnd);
HWND SetFocus(HWND hwnd);
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);
// Extra window bytes as pointer-sized slots (index = slot * sizeof(void*)).
void* GetWindowPtr(HWND hwnd, int index);
void SetWindowPtr(HWND hwnd, int index, void* value);
int GetWindowText(HWND hwnd, char* buf, int size);
std::string GetWindowTextString(HWND hwnd);
BOOL SetWindowText(HWND hwnd, const char* text);
int GetWindowTextLength(HWND hwnd);
int GetDlgCtrlID(HWND hwnd);
int GetSystemMetrics(int index);

// Invalid areas and painting (BeginPaint/EndPaint live in gdi.h).
BOOL InvalidateRect(HWND hwnd, const RECT* rc, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rc);
BOOL GetUpdateRect(HWND hwnd, RECT* rc, BOOL erase);

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// --- Messages ---------------------------------------------------------------
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);  // HWND_BROADCAST: every top-level window
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);  // FALSE on WM_QUIT
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
BOOL WaitMessage();
DWORD GetMessageTime();
int GetQuitCode();  // the code given to PostQuitMessage

// --- Timers -----------------------------------------------------------------
// Period 0: as often as possible, bounded by a minimum period of about 1 ms.
UINT SetTimer(HWND hwnd, UINT id, UINT periodMs, void* unused);
BOOL KillTimer(HWND hwnd, UINT id);
// The millisecond the WM_TIMER being handled stands for: a period-0 timer's ticks that the
// loop makes up for after a late wake-up follow at once, each carrying the millisecond it was
// due in. Outside a WM_TIMER dispatched from the queue: NowMs().
DWORD TickTime();

// --- Dialogs ----------------------------------------------------------------
// Modal: disables only the owner, runs a nested loop until EndDialog; returns its result
// (-1 when the template is missing).
int DialogBox(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc);
int DialogBoxParam(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc, LPARAM param);
// Modeless: returns the dialog; shown when the template has WS_VISIBLE or by the caller.
HWND CreateDialog(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc);
HWND CreateDialogParam(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc, LPARAM param);
// The param a dialog was made with (WM_INITDIALOG's lParam), kept for its whole life, so that
// every message can reach the record its caller handed it; 0 for none and for no dialog.
LPARAM DialogParam(HWND dlg);
template <class T>
T* DialogRecord(HWND dlg) {
    return LParamPtr<T>(DialogParam(dlg));
}
BOOL EndDialog(HWND dlg, int result);
BOOL IsDialogMessage(HWND dlg, MSG* msg);
HWND GetDlgItem(HWND dlg, int id);
UINT GetDlgItemText(HWND dlg, int id, char* buf, int size);
std::string GetDlgItemString(HWND dlg, int id);
BOOL SetDlgItemText(HWND dlg, int id, const char* text);
UINT GetDlgItemInt(HWND dlg, int id, BOOL* translated, BOOL isSigned);
BOOL SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned);
LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dlg, int id, UINT check);
UINT IsDlgButtonChecked(HWND dlg, int id);
BOOL CheckRadioButton(HWND dlg, int firstId, int lastId, int checkId);
HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous);
HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous);
BOOL MapDialogRect(HWND dlg, RECT* rc);
LONG GetDialogBaseUnits();
// The template a dialog was made from ("" for other windows).
std::string DialogTemplateName(HWND dlg);
// Every dialog currently open, oldest first (screenshots and the single-instance activation).
std::vector<HWND> OpenDialogs();

// File lists of the file selection dialog: fills list box `listId` with the names matching
// `pathSpec` (with DDL_DIRECTORY also "[dir]" entries, DDL_DRIVES "[-a-]"), sets static
// `staticId` to the current directory. pathSpec is updated to the pattern alone. pathSpec,
// the names listed and what DlgDirSelect hands back are program text (Windows-1252); a
// relative folder ("alt\", "..\") is taken below the current directory.
int DlgDirList(HWND dlg, char* pathSpec, int listId, int staticId, UINT attrs);
BOOL DlgDirSelect(HWND dlg, char* buf, int listId);

// --- Menus ------------------------------------------------------------------
HMENU LoadMenu(HINSTANCE instance, const char* name);
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
BOOL DestroyMenu(HMENU menu);
HMENU GetSubMenu(HMENU menu, int pos);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int pos);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);  // returns the previous state
UINT CheckMenuItem(HMENU menu, UINT item, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuString(HMENU menu, UINT item, char* buf, int size, UINT flags);
BOOL DrawMenuBar(HWND hwnd);
// Shortcut menus: an empty popup menu, items appended to it (MF_STRING with `text` and command
// `id`, MF_SEPARATOR, MF_GRAYED), shown at screen point (x, y). TrackPopupMenu returns at
// once; the menu stays open while the message loop runs on, and the item chosen arrives at
// `owner` as WM_COMMAND. The menu may be destroyed as soon as TrackPopupMenu returns.
HMENU CreatePopupMenu();
BOOL AppendMenu(HMENU menu, UINT flags, UINT id, const char* text);
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rc);

// --- Scroll bars --------------------------------------------------------------
// Scroll bar controls (bar SB_CTL). The bar never moves itself: user actions send
// WM_HSCROLL/WM_VSCROLL to its parent, which sets the position. SetScrollPos returns the
// previous position; a position outside the range is held to it.
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);

// --- Message boxes ------------------------------------------------------------
// MessageBox itself is declared in hooks.h; the windowing part shows it as a real box
// with the buttons "OK", "Abbrechen", "Ja", "Nein".
void MessageBeep(UINT type);

// Application switch: every top-level window gets WM_ACTIVATEAPP (wParam 1 activated, 0
// deactivated) when the state changes. The desktop's notices come here; tests call it.
void SetApplicationActive(bool active);

// --- Help texts -------------------------------------------------------------
// The text shown when the pointer rests on a window (a tool tip); "" removes it.
void SetWindowHelpText(HWND hwnd, const char* text);
std::string GetWindowHelpText(HWND hwnd);

// --- Pictures of windows ------------------------------------------------------------
// The area `area` (client coordinates) of a window with its children drawn in, as PNG
// bytes in `png`, `scale` times its size in pixels at the program's scale (twice as many at
// 200 %). FALSE for an empty area or a failure.
BOOL WindowAreaPng(HWND hwnd, const RECT* area, int scale, std::string* png);
