#pragma once
// The records behind window handles, shared by the window, message-queue, dialog, menu and
// message-box files of the windowing part. Nothing outside platform/gui includes this.

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/internal.h"
#include "platform/resource.h"
#include "platform/types.h"

class QMenuBar;
class CaptionBar;

// One registered window class.
struct ClassRec {
    std::string name;              // as registered (compared without case)
    WNDPROC proc = nullptr;        // window procedure
    WidgetFactory factory = nullptr;  // Qt-drawn controls: makes the widget; null for our own classes
    UINT style = 0;                // CS_* bits
    int wndExtra = 0;              // extra window bytes
    int background = -1;           // stock brush index, -1 none
    HINSTANCE instance = nullptr;
    std::string icon;              // icon resource name, may be empty
};

// What a window made by the dialog code adds.
struct DialogState {
    DLGPROC proc = nullptr;        // the dialog procedure (may be null)
    WNDPROC classProc = nullptr;   // the template class's procedure for what the dialog leaves
    std::string templateName;      // as given to DialogBox/CreateDialog
    bool modal = false;            // made by DialogBox
    LPARAM param = 0;              // the param of DialogBoxParam/CreateDialogParam: the caller's record
    bool ended = false;            // EndDialog was called
    int result = 0;                // the value given to EndDialog
    LRESULT msgResult = 0;         // DWL_MSGRESULT
    int baseX = 4, baseY = 8;      // dialog base units of its font (pixels per 4 x / 8 y units)
    HWND lastFocus = nullptr;      // control that had the focus when the dialog was left
    std::string fontName;          // template font
    int fontSize = 0;
};

// One window.
struct WindowRec {
    ClassRec* cls = nullptr;
    WNDPROC proc = nullptr;        // may be subclassed with SetWindowLong(GWL_WNDPROC)
    DWORD style = 0;               // WS_* and class-specific bits; WS_VISIBLE/WS_DISABLED tracked live
    DWORD exStyle = 0;
    int id = 0;                    // control id (children) 
    HWND parent = nullptr;         // child windows: the parent
    HWND owner = nullptr;          // top-level windows: the owner (dialogs, message boxes)
    HINSTANCE instance = nullptr;
    std::vector<unsigned char> extra;  // extra window bytes
    LONG userData = 0;
    std::string text;              // window text, Windows-1252
    std::vector<HWND> children;    // in creation order
    QWidget* widget = nullptr;     // the client area (children and painting live here)
    QWidget* frame = nullptr;      // the outer widget: == widget, or a frame with menu bar / caption
    QMenuBar* menuBar = nullptr;   // top-level windows with a menu
    CaptionBar* caption = nullptr; // child windows with WS_CAPTION
    HMENU menu = nullptr;          // the menu (top-level) ; children store their id in `id`
    bool hasImage = false;         // own classes and dialogs have a backing image
    QImage image;                  // client-area backing image
    bool updatePending = false;    // an invalid area waits for WM_PAINT
    bool eraseBackground = false;  // the invalid area must be erased first
    QRegion update;                // the invalid area (client coordinates), a set of rectangles
    RECT lastPaint;                // the area handed out by the last TakeUpdateRect
    HFONT font = nullptr;          // WM_SETFONT for windows that keep no font of their own
    std::unique_ptr<DialogState> dlg;  // dialogs only; freed with the record
    HWND lastActivePopup = nullptr;  // top-level owners: the popup last active
    bool restoreMaximized = false; // top-level: maximised before it was minimised
    bool destroying = false;       // DestroyWindow has begun
    unsigned serial = 0;           // creation number (paint order, stable iteration)
};

// --- window.cpp ----------------------------------------------------------------
bool IsLiveWindow(HWND hwnd);
const std::vector<HWND>& AllWindows();           // live windows in creation order
ClassRec* FindClass(const char* name);           // registered classes, without case
// Creates a window of class `cls`. Used by CreateWindow and by the dialog code (which passes
// `dlg` so that the dialog procedure sees WM_SETFONT/WM_INITDIALOG in its own order).
HWND CreateWindowOfClass(ClassRec* cls, const char* title, DWORD style, int x, int y, int cx,
                         int cy, HWND parent, int idOrZero, HMENU menu, HINSTANCE instance,
                         void* param, std::unique_ptr<DialogState> dlg);
// Lays out menu bar / caption and client inside the frame again (the menu bar changed).
void RelayoutFrame(HWND hwnd);
// Top-level window (own frame) of a window.
HWND TopLevelOf(HWND hwnd);
// Sets the client size of a window (frame grows by menu bar / caption).
void SetClientSize(HWND hwnd, int cx, int cy);
// Deletes widgets and records of destroyed windows once no Qt event handler runs.
void CollectDestroyedWindows();
// Counter of Qt event deliveries in progress (the collector waits while it is not zero).
extern int g_qtDispatchDepth;
// The window that has the keyboard focus, and the active top-level window (the hooks).
HWND FocusWindowNow();
HWND ActiveWindowNow();
// The colour of a stock brush (invalid for none), and of the background a control stands
// on: its parent's class background.
QColor StockBrushQColor(int index);
QColor BackgroundBehind(HWND control);
// Fills the backing image's rectangle with the class background.
void EraseBackground(HWND hwnd, const RECT& rc);
// Replays a key that the queue took from a Qt control back to it.
void ReplayKeyToWidget(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The key message that a Qt key event becomes (0 when it is not one the queue takes).
int VirtualKeyOfEvent(const class QKeyEvent* e);

// --- message_queue.cpp ------------------------------------------------------------
// Drops queued messages and timers of a window that goes away.
void ForgetWindowMessages(HWND hwnd);
// Drops the key messages waiting in the queue (the screen-free code's keyboard flush).
void FlushQueuedKeys();
// Processes Qt events that are waiting, without blocking.
void PumpQtEvents();

// --- dialog.cpp -------------------------------------------------------------------
LRESULT DialogWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// What DefWindowProc does for a dialog beyond a plain window (WM_CLOSE -> IDCANCEL, ...);
// false when the message is not one of those.
bool DialogDefault(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
// Creates a dialog from a template in memory (the message box builds its own).
HWND CreateDialogFromTemplate(const DialogTemplate& t, HINSTANCE instance, HWND owner,
                              DLGPROC proc, LPARAM param, bool modal);
// Runs the modal loop of a dialog made by CreateDialogFromTemplate: disables the owner,
// shows the dialog, dispatches until EndDialog, re-enables the owner, destroys the dialog.
int RunModalLoop(HWND dlg, HWND owner);
// The Qt font for a template's FONT statement ("helv" sans-serif, "Times" serif, "system"
// and size 0 monospace).
QFont DialogFont(const std::string& name, int points);
// The dialog that a window belongs to (itself or an ancestor), null when none.
HWND DialogOf(HWND hwnd);
// Mnemonics: the letter after the single "&" of a text, folded to upper case (a-z and the
// accented letters of Windows-1252), 0 for none; and the fold alone.
unsigned char MnemonicOf(const std::string& text);
unsigned char FoldMnemonic(unsigned char c);

// --- menu.cpp ---------------------------------------------------------------------
// Builds / replaces the Qt menu bar of a top-level window for `menu` (null removes it).
void AttachMenuBar(HWND hwnd, HMENU menu);
// Alt+letter on a top-level window: opens the bar's popup (or chooses the bar's command)
// whose mnemonic is `ch`. False when the window has no menu or no item has it.
bool OpenMenuByMnemonic(HWND top, unsigned char ch);
// F10 and Alt alone: opens the first popup of the window's menu bar, from where the arrows,
// Enter and Escape work. False when the window has no menu.
bool ActivateMenuBar(HWND top);
// Left / Right (`key`, a Qt key) in an open popup of a menu bar, or on the bar in keyboard
// mode, where it crosses between the bar and the help popup at its right end: opens the
// popup beside it and returns true. False leaves the key to Qt.
bool StepMenuBarByArrow(QObject* target, int key);

// --- message_box.cpp --------------------------------------------------------------
// Shows a message box as a real dialog; the answer is the id of the button pressed.
int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags);

// --- static.cpp -------------------------------------------------------------------
// Icons: an HICON is a QImage* that stays valid while the program runs.
// Icons of the message box: 16 stop, 32 question, 48 exclamation, 64 information.
HICON MessageBoxIcon(UINT kind);
