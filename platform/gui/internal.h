#pragma once
// What the windowing files of the platform layer share among themselves: the widget and
// backing image behind a window, the device context over an image, and Qt conversions.
// Nothing outside platform/ includes this header.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

#include <array>
#include <string>

#include "platform/types.h"

class QAction;
class QMenu;
class QTextBrowser;

// --- Provided by the window files (window.cpp and friends) ---------------------------
QWidget* WidgetOf(HWND hwnd);            // null for an invalid handle
HWND HandleOfWidget(const QWidget* w);   // null when the widget is no window of ours
// The client-area image that WM_PAINT and GetDC draw into; sized to the client area.
// Standard controls that Qt draws itself have none (null).
QImage* BackingImage(HWND hwnd);
// Takes the window's invalid area (empty when none) and validates it; sets *erase when the
// background must be erased first.
RECT TakeUpdateRect(HWND hwnd, bool* erase);
// The class background brush (stock index), -1 for none.
int ClassBackground(HWND hwnd);
// Tells the widget that part of its backing image changed, so the screen shows it.
void ShowBackingImage(HWND hwnd, const RECT& rc);
// Sends WM_DRAWITEM for an owner-drawn control into `image` (used by owner-drawn buttons).
void SendDrawItem(HWND control, QImage* image, UINT action, UINT state);

// Built-in controls whose window is a Qt widget (edit, list box, combo box, scroll bar,
// buttons): `factory` makes the widget for a new window of the class (parent is the parent
// window's widget; the window handle already exists, so the factory may connect Qt signals
// that send notifications through the public API), `proc` answers every message sent to
// such a window and passes what it does not handle to DefWindowProc. Classes registered
// this way are found by CreateWindow and by dialog templates under their name (no case).
using WidgetFactory = QWidget* (*)(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent);
ATOM RegisterWidgetClass(const char* className, WidgetFactory factory, WNDPROC proc, UINT classStyle = 0);
// A dialog template's CLASS names a class registered with RegisterClass: the dialog takes its
// background brush and extra bytes, and the messages its dialog procedure leaves go to that
// class's procedure (DefWindowProc for a plain grey dialog class), which passes what it
// leaves on to DefWindowProc.
// Each control file registers its classes from a function listed here; InitPlatform calls
// them all once the application exists.
void RegisterButtonClasses();    // "button", "static" (buttons.cpp, static.cpp)
void RegisterEditClass();        // "edit" (edit.cpp)
void RegisterListBoxClass();     // "listbox" (listbox.cpp)
void RegisterComboBoxClass();    // "combobox" (combobox.cpp)
void RegisterScrollBarClass();   // "scrollbar" (scrollbar.cpp)
void RegisterBorlandClasses();   // "bordlg", "BorBtn", "BorShade", "BorCheck", "BorRadio" (bwcc.cpp)

// Room a window manager's frame takes around a window: the borders and the title bar.
constexpr int kWindowBorder = 4;
constexpr int kWindowTitle = 28;
// Moves a top-level window so that it and its frame lie inside the free area of its screen
// (dialog.cpp); with `mayShrink` a window too big for it becomes smaller, else its top left
// corner stays inside.
void KeepInsideScreen(QWidget* window, bool mayShrink);
// The pixel size at 100 % of the biggest dialog template of the program's resources, its
// client area (dialog.cpp).
SIZE LargestDialogSize();

// --- The program's scale (gdi.cpp) --------------------------------------------------------
// Window coordinates are the program's own pixels; at a scale above 100 % each of them
// covers several image pixels. Backing images and memory bitmaps carry the scale as their
// device pixel ratio, so text, lines and fills are drawn at the scaled size and stay sharp.
double ProgramPixelRatio();  // 1.0 at 100 %
// An RGB32 image of `logical` program pixels at the program's scale, filled with `fill`.
QImage NewScaledImage(QSize logical, const QColor& fill);
// The size of an image in program pixels.
QSize LogicalSize(const QImage& image);
// The image pixels that cover the program pixels `logical` of `image`.
QRect ImagePixels(const QImage& image, const QRect& logical);

// --- Provided by the drawing files (gdi.cpp and friends) ------------------------------
// A device context over an image; `owner` may be null (memory contexts).
HDC CreateImageDC(QImage* image, HWND owner);
void FreeImageDC(HDC dc);
QFont QFontOf(HFONT font);               // the Qt font of a font object (stock fonts included)
HFONT FontObjectFor(const QFont& font);  // a font object that stays valid while the program runs
QImage BitmapImage(HBITMAP bmp);         // copy of a bitmap's pixels (null image when none)
QColor QColorOf(COLORREF c);
// Installs the keyboard, cursor and clipboard hooks (GetAsyncKeyState, ...).
void InstallInputHooks();
// Records a key or button event that Qt delivered, for GetKeyState.
void NoteKeyEvent(int vk, bool down);

// --- State and entry points that screenshot.cpp and the test support reach ------------
// Under the offscreen platform, the physical key, button and cursor state (input.cpp).
extern std::array<bool, 256> g_physicalDown;
extern POINT g_physicalCursor;
// Objects the program created and has not deleted (gdi.cpp).
extern int g_objectCount;
// Called after a message box has opened, null for none (message_box.cpp).
using MessageBoxWatcher = void (*)(HWND box);
extern MessageBoxWatcher g_messageBoxWatcher;
// The help window's topic file last shown, "" when none, and its browser, null while no
// help window exists; *shown tells whether it is on the screen (help_viewer.cpp).
extern std::string g_helpTopic;
QTextBrowser* HelpWindowBrowser(bool* shown);
// The Qt menu of a menu, and the action of a command item (menu.cpp).
QMenu* QMenuOf(HMENU menu);
QAction* MenuItemAction(HMENU menu, UINT id);
// The message loop's parts (message_queue.cpp): takes the next message with timers due by
// `horizon` counted (WM_QUIT stays), delivers it as the program's loops do, the next timer's
// due time, and a wait in Qt's dispatcher until an event or `untilMs`.
bool TakeMessageDue(MSG* out, DWORD horizon);
void DeliverMessage(MSG& m);
bool NextTimerDue(DWORD* next);
void WaitForQtUntil(DWORD untilMs);

// --- Text ---------------------------------------------------------------------------
QString QStringFromCp1252(const std::string& s);
std::string Cp1252FromQString(const QString& s);
