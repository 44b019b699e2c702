#pragma once
// Resource scripts: the numbered string table, menus and dialog templates of a program,
// read at start-up from a UTF-8 script embedded with Qt's resource system. All texts are
// converted to Windows-1252 when loaded.
//
// Syntax (close to the classic resource-script form; `//` comments; strings in double
// quotes with the escapes \n \t \" \\ and \xHH):
//
//   STRINGTABLE
//   {
//     1000, "Vexo"
//     2204, "RS232-Fehler an %s.\n\nSimulation aktiviert."
//   }
//
//   MENU_1 MENU
//   {
//     POPUP "&Datei"
//     {
//       MENUITEM "&Beenden", 999
//       MENUITEM SEPARATOR
//     }
//     POPUP "&Hilfe", HELP          // HELP: the popup stands at the right end
//     { MENUITEM "&Index", 1001, GRAYED }
//   }
//
//   OVERTREE DIALOG 20, 20, 180, 120          // x, y, width, height in dialog units
//   STYLE WS_POPUP | WS_CAPTION | DS_MODALFRAME
//   CLASS "bordlg"
//   CAPTION "Info über ..."
//   FONT 8, "Helv"
//   {
//     //      text     id   class       style                        x   y   cx  cy
//     CONTROL "OK",    1,   "BorBtn",   BS_DEFPUSHBUTTON | WS_TABSTOP, 70, 95, 40, 20
//     CONTROL "",      599, "BorBtn",   0x8000,                      10, 10, 32, 32
//   }
//
// Style expressions combine names of types.h (WS_, BS_, ES_, SS_, LBS_, CBS_, SBS_, DS_)
// and decimal or hex numbers with "|"; "NOT name" removes bits. Every control starts as
// WS_CHILD | WS_VISIBLE and its style is added to that (so "NOT WS_VISIBLE" hides it). A
// dialog without STYLE is WS_POPUP | WS_BORDER | WS_SYSMENU; CAPTION adds WS_CAPTION and
// FONT adds DS_SETFONT. Also accepted: the short control forms LTEXT, CTEXT, RTEXT,
// PUSHBUTTON, DEFPUSHBUTTON, CHECKBOX, AUTOCHECKBOX, RADIOBUTTON, AUTORADIOBUTTON, GROUPBOX
// ("text", id, x, y, cx, cy [, style]) and EDITTEXT, LISTBOX, COMBOBOX, SCROLLBAR
// (id, x, y, cx, cy [, style]); BEGIN/END for braces; `#define NAME number` (a name keeps
// its number; defined in an included file it holds after the #include); `#pragma once`;
// `#include "file.rc"`, relative to the including script unless it starts with ":/" or "/".
// So a header of `#define` lines serves both a script and the C++ code that uses its ids.
// Ids may be numbers, IDOK/IDCANCEL/... or defined names. Control and dialog names
// compare without case; a string number, dialog or menu defined twice is an error.
// Pictures are PNG files embedded as ":/bitmaps/NAME.png", NAME being the resource id
// ("1600", "ICON_9").

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

struct DialogControl {
    std::string text;       // Windows-1252
    int id = 0;             // control id, -1 for none
    std::string className;  // "static", "button", "edit", "listbox", "combobox", "scrollbar", "BorBtn", ...
    DWORD style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
};

struct DialogTemplate {
    std::string name;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    DWORD style = 0;
    std::string className;  // empty for the plain dialog class
    std::string caption;    // Windows-1252
    int fontSize = 0;       // points; 0: system font
    std::string fontName;
    std::vector<DialogControl> controls;
};

struct MenuItemTemplate {
    std::string text;  // Windows-1252, "&" marks the mnemonic, "\t" separates an accelerator text
    int id = 0;
    UINT flags = 0;  // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_CHECKED, MF_HELP
    std::vector<MenuItemTemplate> items;  // of a popup
};

struct MenuTemplate {
    std::string name;
    std::vector<MenuItemTemplate> items;
};

struct ResourceSet {
    std::map<int, std::string> strings;  // Windows-1252
    std::vector<DialogTemplate> dialogs;
    std::vector<MenuTemplate> menus;
};

// Parses a script; on failure returns false with "line N: what" in `error`.
bool ParseResourceScript(std::string_view utf8, ResourceSet& out, std::string& error);

// Loads a script from a Qt resource path (":/vexo.rc") or a file path into the program's
// resource set, adding to what is there. Returns false (and reports on standard error) on failure.
bool LoadResourceScript(const char* path);
ResourceSet& ProgramResources();

// String table access. LoadString copies at most size-1 bytes and a zero and returns the
// length (0 when the number is missing).
int LoadString(HINSTANCE instance, UINT id, char* buf, int size);
std::string LoadStringText(UINT id);
// `format` with each "%s" replaced by the next of `values`, in order; the values go in as
// they are (a "%" in a file name does nothing), a "%s" without a value stays. LoadStringWith
// does this to the string `id`.
std::string FillIn(std::string_view format, std::initializer_list<std::string_view> values);
std::string LoadStringWith(UINT id, std::initializer_list<std::string_view> values);

const DialogTemplate* FindDialogTemplate(std::string_view name);
const MenuTemplate* FindMenuTemplate(std::string_view name);

// ":/bitmaps/NAME.png" for a resource name or "#number"; empty when there is no such picture.
std::string BitmapResourcePath(std::string_view nameOrNumber);
