#pragma once
// What the window files share among themselves: window.cpp (the core), window_frame.cpp (the
// client, frame and caption widgets), window_class.cpp, window_paint.cpp (backing image and
// invalid areas), keyboard.cpp, context_menu.cpp, the timed loop and window pictures
// (screenshot.cpp) and the test support (test_support.cpp). Nothing else includes this header.

#include <QRect>
#include <QString>
#include <QWidget>

#include "platform/gui/window_rec.h"

constexpr int kCaptionHeight = 18;  // caption bar of child windows, pixels
constexpr int kFrameBorder = 1;     // border around a child window with WS_BORDER

// --- window.cpp --------------------------------------------------------------------
extern HWND g_capture;    // the window that captured the mouse, null for none
extern HWND g_lastFocus;  // the window last given the focus
inline WindowRec* Rec(HWND hwnd) { return IsLiveWindow(hwnd) ? hwnd : nullptr; }
// The offscreen platform of the tests has no window manager: no stacking, no size hints.
bool Offscreen();
// The window of a widget or of its nearest ancestor that is one, null for none.
HWND OwningWindow(const QWidget* w);
// A top-level window shown or activated becomes the last active pop-up of its owners.
void NoteActivePopup(HWND hwnd);
// Qt moved the focus to `now`: remembers its window and shows it in the captions.
void NoteFocusChange(QWidget* now);
// A top-level window's state changed: remembers whether it was maximised, so that restoring
// it from minimised brings that back.
void NoteWindowState(WindowRec* r);

// --- window_frame.cpp --------------------------------------------------------------
// The client widget of our own classes and dialogs (backing image, mouse and focus
// messages), the outer frame of top-level windows and bordered children, their caption.
QWidget* NewClientWidget(HWND hwnd, QWidget* parent);
QWidget* NewFrameWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags);
CaptionBar* NewCaptionBar(HWND hwnd, QWidget* frame);
void SetCaptionActive(CaptionBar* caption, bool active);
void RepaintCaption(CaptionBar* caption);
// Sends WM_SIZE when the client widget's size changed since the last one; false when the
// window has no client widget of ours (a Qt-drawn control).
bool SendClientSize(HWND hwnd);
// Lays the menu bar / caption and the client widget out inside the frame.
void LayoutFrame(WindowRec* r);
// Top-level windows without WS_THICKFRAME keep the size they were given; those with it can
// be resized between the track sizes that WM_GETMINMAXINFO gives (ApplyTrackSizes asks).
void ApplyFixedSize(WindowRec* r);
void ApplyTrackSizes(WindowRec* r);
void SetFrameGeometry(WindowRec* r, int x, int y, int cx, int cy);

// --- window_paint.cpp --------------------------------------------------------------
RECT ClientRectOf(const WindowRec* r);
RECT ClipRect(const RECT& a, const RECT& b);  // the common part, empty when none
bool IsEmptyRect(const RECT& r);
QRect QRectOf(const RECT& r);
RECT RectOf(const QRect& r);

// --- keyboard.cpp ------------------------------------------------------------------
// Flag of WM_SYSKEYUP for VK_MENU: Alt went down and up with no other key between, which
// activates the menu bar.
constexpr LPARAM kKeyAltAlone = LPARAM(1) << 28;
// Key presses for our own windows become messages in the queue (once per application).
void InstallKeyFilter();
// Right clicks and the menu key become WM_CONTEXTMENU (context_menu.cpp).
void InstallContextMenuFilter();
// The Qt key and text of a virtual key, for keys replayed or typed by tests.
Qt::Key QtKeyOf(int vk, bool shift);
QString KeyText(int vk, char ch);
