#pragma once
// Basic types, handles, message numbers and style bits of the platform layer.
// Everything above platform/ speaks in these terms; no Qt type appears here.

#include <cstdint>
#include <string>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using ATOM = std::uint16_t;
using HGLOBAL = std::uint16_t;  // global memory handles fit a word, as DDE carries them in one

// BOOL is a plain int, so a function returning BOOL may hand back a nonzero value other than 1.
// Test a result for nonzero or against FALSE, not with == TRUE.
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Opaque handles. The records behind them live inside platform/.
struct WindowRec;
// The record types stay incomplete here, so code above can copy and compare handles but cannot
// look inside them. Separate types also let the compiler reject an HDC where an HWND is wanted.
struct DcRec;
// Pens, brushes, fonts, bitmaps and regions all alias a pointer to this one type, so the compiler
// does not notice an HPEN passed as an HBRUSH. HICON, HCURSOR and HINSTANCE are void* and take any
// object pointer just as silently.
struct GdiObjectRec;
struct MenuRec;
using HWND = WindowRec*;
using HDC = DcRec*;
using HGDIOBJ = GdiObjectRec*;
using HPEN = GdiObjectRec*;
using HBRUSH = GdiObjectRec*;
using HFONT = GdiObjectRec*;
using HBITMAP = GdiObjectRec*;
using HRGN = GdiObjectRec*;
using HMENU = MenuRec*;
using HICON = void*;
using HCURSOR = void*;
using HINSTANCE = void*;
using COLORREF = DWORD;

// The member defaults zero a bare `POINT p;`, and the struct is still an aggregate, so `POINT{3,
// 4}` works too. The other structs here follow the same pattern.
struct POINT {
    int x = 0;
    int y = 0;
};
struct SIZE {
    int cx = 0;
    int cy = 0;
};
struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The first four members are the arguments of a WNDPROC, in the same order.
struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    // A 32-bit count of milliseconds comes round after 2^32 ms, about 49.7 days. Take an interval
    // as the unsigned difference of two times, which stays right across the wrap, rather than
    // comparing them with <.
    DWORD time = 0;  // NowMs when posted
    POINT pt;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;  // extra window bytes, read and written with Get/SetWindowLong
    HINSTANCE hInstance = nullptr;
    const char* hIcon = nullptr;  // resource name of the icon, e.g. "ICON_9"
    HCURSOR hCursor = nullptr;
    // An index, not an HBRUSH. "None" has to be -1 because 0 is a real stock object, WHITE_BRUSH.
    int hbrBackground = -1;  // stock object index (LTGRAY_BRUSH, ...), -1 none
    const char* lpszMenuName = nullptr;
    const char* lpszClassName = nullptr;
};

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint;
};

struct TEXTMETRIC {
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
    int tmWeight = 0;
};

struct LOGFONT {
    // To ask for a point size, negate points times LOGPIXELSY over 72: 10 points at 96 dots per
    // inch give -13.
    int lfHeight = 0;  // negative: character height in pixels; positive: cell height
    int lfWidth = 0;
    int lfEscapement = 0;
    int lfOrientation = 0;
    // The value of FW_NORMAL, which is declared further down and so cannot be named here.
    int lfWeight = 400;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    // Pitch in the low bits or-ed with family in the high four: FIXED_PITCH | FF_MODERN is 0x31.
    // The default 0 equals DEFAULT_PITCH | FF_DONTCARE.
    BYTE lfPitchAndFamily = 0;
    // Room for 31 characters and the closing zero; CopyLimited with size 32 keeps a longer name
    // within it.
    char lfFaceName[32] = {};
};

// Reached through DrawItemOf from the lParam of WM_DRAWITEM. CtlType takes one ODT_ value, while
// itemAction and itemState take ODA_ and ODS_ bits that can be combined, so test those two with &
// and not ==.
struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    // Unsigned, so an index of -1 stored here reads as 0xFFFFFFFF; cast to int before testing for
    // a negative value.
    UINT itemID = 0;
    UINT itemAction = 0;
    UINT itemState = 0;
    HWND hwndItem = nullptr;
    HDC hDC = nullptr;
    RECT rcItem;
    // 32 bits wide: it can hold a number or an index, but not a whole pointer on a 64-bit build.
    DWORD itemData = 0;
};

// The fields are the arguments of CreateWindow in reverse order, from param back to className;
// hMenu corresponds to menuOrId.
struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    HINSTANCE hInstance = nullptr;
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    // Height comes before width and y before x, so a positional initialiser must follow that
    // order; assigning by name avoids a swap.
    int cy = 0, cx = 0, y = 0, x = 0;
    // Signed, while the WS_ constants are DWORD: a style with WS_POPUP is negative here. Testing
    // bits with & still works, since the value is converted to unsigned.
    LONG style = 0;
    const char* lpszName = nullptr;
    const char* lpszClass = nullptr;
};

// --- Word packing -----------------------------------------------------------
constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
// Takes bits 16 to 31 and drops anything above them on a 64-bit parameter. For 0x00030065, LOWORD
// gives 0x65 and HIWORD gives 3; for -1 both give 0xFFFF.
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
// The words are widened to DWORD before the shift, because a WORD would promote to int and a high
// word from 0x8000 up would shift into the sign bit. The result is zero-extended: on a 64-bit
// build MAKELPARAM(0xFFFF, 0xFFFF) is 0xFFFFFFFF, a positive LPARAM and not -1.
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) {
    return static_cast<LPARAM>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) {
    return static_cast<WPARAM>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}
// Signed result: a high word from 0x8000 up makes it negative, e.g. MAKELONG(5, 0xFFFF) is -65531.
// LOWORD and HIWORD still return 5 and 0xFFFF, as sign extension touches only the bits they
// discard.
constexpr LONG MAKELONG(WORD lo, WORD hi) {
    return static_cast<LONG>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}
// Red is the lowest byte, so RGB(255, 128, 0) is 0x000080FF, the reverse of the usual RRGGBB
// notation and of Qt's QRgb. Components are masked, not clamped: 256 becomes 0 and -1 becomes 255.
constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
// These three undo RGB and ignore the top byte: 0x000080FF gives 255, 128 and 0.
constexpr int GetRValue(COLORREF c) { return c & 0xFF; }
constexpr int GetGValue(COLORREF c) { return (c >> 8) & 0xFF; }
constexpr int GetBValue(COLORREF c) { return (c >> 16) & 0xFF; }

// --- Message parameter helpers ---------------------------------------------
// WM_COMMAND: wParam = id | code << 16, lParam = control window.
inline WORD CommandId(WPARAM wParam) { return LOWORD(wParam); }
inline WORD CommandCode(WPARAM wParam) { return HIWORD(wParam); }
inline HWND CommandWindow(LPARAM lParam) { return reinterpret_cast<HWND>(lParam); }
inline WPARAM CommandWParam(int id, int code) {
    return MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(code));
}
// Pointers carried in lParam.
template <class T>
inline T* LParamPtr(LPARAM lParam) {
    return reinterpret_cast<T*>(lParam);
}
template <class T>
inline LPARAM PtrLParam(T* p) {
    return reinterpret_cast<LPARAM>(p);
}
// Pointers carried in wParam (EM_GETSEL, CB_GETEDITSEL).
template <class T>
inline T* WParamPtr(WPARAM wParam) {
    return reinterpret_cast<T*>(wParam);
}
inline DRAWITEMSTRUCT* DrawItemOf(LPARAM lParam) { return LParamPtr<DRAWITEMSTRUCT>(lParam); }
// WM_GETMINMAXINFO: the window's size limits, which its procedure may change.
struct MINMAXINFO;
inline MINMAXINFO* MinMaxInfoOf(LPARAM lParam) { return LParamPtr<MINMAXINFO>(lParam); }
// WM_SIZE: the kind of change (SIZE_RESTORED, SIZE_MAXIMIZED) and the new client size.
inline int SizeWidth(LPARAM lParam) { return LOWORD(static_cast<std::uintptr_t>(lParam)); }
inline int SizeHeight(LPARAM lParam) { return HIWORD(static_cast<std::uintptr_t>(lParam)); }
inline HWND WindowOf(WPARAM wParam) { return reinterpret_cast<HWND>(wParam); }
inline WPARAM WindowWParam(HWND w) { return reinterpret_cast<WPARAM>(w); }
// WM_HSCROLL/WM_VSCROLL: wParam = code | pos << 16, lParam = scroll bar window.
inline WORD ScrollCode(WPARAM wParam) { return LOWORD(wParam); }
inline int ScrollPos(WPARAM wParam) { return static_cast<std::int16_t>(HIWORD(wParam)); }
inline HWND ScrollBarOf(LPARAM lParam) { return reinterpret_cast<HWND>(lParam); }
// Signed halves of a parameter (positions, ranges; 0xFFFF is -1).
constexpr int LoShort(std::uintptr_t v) { return static_cast<std::int16_t>(LOWORD(v)); }
constexpr int HiShort(std::uintptr_t v) { return static_cast<std::int16_t>(HIWORD(v)); }
// A whole parameter as a signed number: a list index, a count, an end code (-1 stays -1).
constexpr int IntOf(WPARAM wParam) { return static_cast<int>(static_cast<std::intptr_t>(wParam)); }
constexpr int IntOf(LPARAM lParam) { return static_cast<int>(lParam); }
// WM_CHAR: the character typed, a Windows-1252 byte.
constexpr char CharOf(WPARAM wParam) { return static_cast<char>(wParam); }
// WM_SETFONT: the font. WM_INITMENUPOPUP: the popup about to open.
inline HFONT FontOf(WPARAM wParam) { return reinterpret_cast<HFONT>(wParam); }
// WM_GETFONT: the font as the result.
inline LRESULT FontResult(HFONT font) { return reinterpret_cast<LRESULT>(font); }
inline HMENU MenuOf(WPARAM wParam) { return reinterpret_cast<HMENU>(wParam); }
// Text carried in lParam (LB_ADDSTRING, WM_SETTEXT, ...); null reads as "".
inline const char* TextOf(LPARAM lParam) {
    const char* s = LParamPtr<const char>(lParam);
    return s != nullptr ? s : "";
}

// --- Window messages (the familiar numbers; the DDE ones are relied on) -----
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUERYENDSESSION = 0x0011;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_VKEYTOITEM = 0x002E;
constexpr UINT WM_CHARTOITEM = 0x002F;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_CTLCOLOR = 0x0019;
// wParam = the window clicked (or with the focus), lParam = screen x | y << 16, or -1
// (0xFFFFFFFF) from the keyboard. DefWindowProc passes it on to the parent.
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_MOUSEMOVE = 0x0200;
// The pointer left the window (owner-drawn buttons, which also hear WM_MOUSEMOVE).
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
// The DDE numbers run without a gap from 992 to 1000, just below WM_USER, so a range test from
// WM_DDE_FIRST to WM_DDE_EXECUTE catches them all.
constexpr UINT WM_DDE_FIRST = 992;
constexpr UINT WM_DDE_INITIATE = 992;
constexpr UINT WM_DDE_TERMINATE = 993;
constexpr UINT WM_DDE_ADVISE = 994;
constexpr UINT WM_DDE_UNADVISE = 995;
constexpr UINT WM_DDE_ACK = 996;
constexpr UINT WM_DDE_DATA = 997;
constexpr UINT WM_DDE_REQUEST = 998;
constexpr UINT WM_DDE_POKE = 999;
constexpr UINT WM_DDE_EXECUTE = 1000;
// The message numbers declared above lie below 1024, so a program's own messages, numbered WM_USER
// + n, do not collide with them.
constexpr UINT WM_USER = 1024;
// Bounds for the first and last arguments of GetMessage and PeekMessage. The key range, 0x0100 to
// 0x0108, takes in WM_CHAR and the WM_SYSKEY messages as well as plain key presses.
constexpr UINT WM_KEYFIRST = WM_KEYDOWN;
constexpr UINT WM_KEYLAST = 0x0108;
constexpr UINT WM_MOUSEFIRST = WM_MOUSEMOVE;
constexpr UINT WM_MOUSELAST = 0x0209;

// Button control messages and notifications.
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;
// BN_CLICKED is 0, so the wParam of a click is just the button's id: CommandWParam(IDOK,
// BN_CLICKED) is 1.
constexpr UINT BN_CLICKED = 0, BN_PAINT = 1, BN_HILITE = 2, BN_UNHILITE = 3, BN_DISABLE = 4, BN_DOUBLECLICKED = 5;
// BST_INDETERMINATE is nonzero too, so for a three-state button compare with BST_CHECKED instead
// of testing for truth.
constexpr UINT BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2;

// Edit control messages and notifications.
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_GETMODIFY = 0x00B8;
constexpr UINT EM_SETMODIFY = 0x00B9;
constexpr UINT EN_SETFOCUS = 0x0100, EN_KILLFOCUS = 0x0200, EN_CHANGE = 0x0300, EN_UPDATE = 0x0400, EN_MAXTEXT = 0x0501;
// Posted (not sent) by an edit when it turned away typed or pasted characters that
// Windows-1252 lacks, so that the dialog can say so.
constexpr UINT EN_REFUSEDCHAR = 0x0510;

// List box messages and notifications.
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_SELITEMRANGEEX = 0x0183;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETSEL = 0x0185;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETSEL = 0x0187;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_SELECTSTRING = 0x018C;
constexpr UINT LB_DIR = 0x018D;
constexpr UINT LB_GETTOPINDEX = 0x018E;
constexpr UINT LB_FINDSTRING = 0x018F;
constexpr UINT LB_GETSELCOUNT = 0x0190;
constexpr UINT LB_GETSELITEMS = 0x0191;
constexpr UINT LB_SETTABSTOPS = 0x0192;
constexpr UINT LB_SETTOPINDEX = 0x0197;
constexpr UINT LB_GETITEMRECT = 0x0198;
constexpr UINT LB_GETITEMDATA = 0x0199;
constexpr UINT LB_SETITEMDATA = 0x019A;
constexpr UINT LB_SELITEMRANGE = 0x019B;
constexpr UINT LB_SETANCHORINDEX = 0x019C;
constexpr UINT LB_GETANCHORINDEX = 0x019D;
constexpr UINT LB_SETCARETINDEX = 0x019E;
constexpr UINT LB_GETCARETINDEX = 0x019F;
constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
// Range operations of our own list box (beyond the Windows list box messages): as many
// LB_INSERTSTRING or LB_DELETESTRING in a row, with one scroll-range update and one repaint.
// LB_INSERTSTRINGS: wParam the index (-1 appends), lParam a ListBoxStrings*; returns the index
// of the first new item or LB_ERR. LB_DELETERANGE: wParam the first item, lParam the count;
// the items go as if deleted one by one from the last; returns the items left or LB_ERR.
constexpr UINT LB_INSERTSTRINGS = 0x01C0;
constexpr UINT LB_DELETERANGE = 0x01C1;
struct ListBoxStrings {
    const char* const* texts;  // `count` zero-terminated Windows-1252 strings
    int count;
};
constexpr LRESULT LB_OKAY = 0;
// Index 0 is a valid item and equals LB_OKAY, so compare a result with LB_ERR or test for < 0; a
// test for zero would mistake the first item for a failure.
constexpr LRESULT LB_ERR = -1;
constexpr LRESULT LB_ERRSPACE = -2;
// 0xFFFE is LB_ERRSPACE (-2) as the 16-bit code that WM_COMMAND carries.
constexpr UINT LBN_ERRSPACE = 0xFFFE, LBN_SELCHANGE = 1, LBN_DBLCLK = 2, LBN_SELCANCEL = 3, LBN_SETFOCUS = 4, LBN_KILLFOCUS = 5;

// Combo box messages and notifications.
constexpr UINT CB_GETEDITSEL = 0x0140;
constexpr UINT CB_LIMITTEXT = 0x0141;
constexpr UINT CB_SETEDITSEL = 0x0142;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_DIR = 0x0145;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_FINDSTRING = 0x014C;
constexpr UINT CB_SELECTSTRING = 0x014D;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_SHOWDROPDOWN = 0x014F;
constexpr UINT CB_GETITEMDATA = 0x0150;
constexpr UINT CB_SETITEMDATA = 0x0151;
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
constexpr LRESULT CB_OKAY = 0;
constexpr LRESULT CB_ERR = -1;
constexpr UINT CBN_ERRSPACE = 0xFFFF;
// Not interchangeable with the LBN_ codes although the first two agree: 3 is CBN_SETFOCUS but
// LBN_SELCANCEL, and 4 is CBN_KILLFOCUS but LBN_SETFOCUS. Find out which control sent the command
// before reading its code.
constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT CBN_DBLCLK = 2;
constexpr UINT CBN_SETFOCUS = 3;
constexpr UINT CBN_KILLFOCUS = 4;
constexpr UINT CBN_EDITCHANGE = 5;
constexpr UINT CBN_EDITUPDATE = 6;
constexpr UINT CBN_DROPDOWN = 7;
constexpr UINT CBN_CLOSEUP = 8;
constexpr UINT CBN_SELENDOK = 9;
constexpr UINT CBN_SELENDCANCEL = 10;

// Scroll bar messages and codes.
constexpr UINT SBM_SETPOS = 0x00E0;
constexpr UINT SBM_GETPOS = 0x00E1;
constexpr UINT SBM_SETRANGE = 0x00E2;
constexpr UINT SBM_GETRANGE = 0x00E3;
constexpr UINT SBM_SETRANGEREDRAW = 0x00E6;
constexpr UINT SB_LINEUP = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_BOTTOM = 7;
constexpr UINT SB_ENDSCROLL = 8;
// The horizontal names share the vertical numbers, so one switch can serve both directions;
// listing both names as separate cases would not compile.
constexpr UINT SB_LINELEFT = SB_LINEUP;
constexpr UINT SB_LINERIGHT = SB_LINEDOWN;
constexpr UINT SB_PAGELEFT = SB_PAGEUP;
constexpr UINT SB_PAGERIGHT = SB_PAGEDOWN;
constexpr UINT SB_LEFT = SB_TOP;
constexpr UINT SB_RIGHT = SB_BOTTOM;
// These three are the `bar` argument of SetScrollRange and its relatives, not scroll codes; SB_CTL
// has the same value as SB_PAGEUP.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;

// Static control messages.
constexpr UINT STM_SETICON = 0x0170, STM_GETICON = 0x0171;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
// WS_OVERLAPPED is 0 and cannot be found with &; a window is overlapped when neither WS_POPUP nor
// WS_CHILD is set.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Two bits, WS_BORDER and WS_DLGFRAME together. A plain & is also true for a window with just a
// border, so test (style & WS_CAPTION) == WS_CAPTION.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
// The minimize and maximize box bits are the same as WS_GROUP and WS_TABSTOP. Which pair is meant
// depends on whether the style belongs to a framed window or to a control in a dialog.
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

// Dialog styles.
constexpr DWORD DS_ABSALIGN = 0x01, DS_SYSMODAL = 0x02, DS_LOCALEDIT = 0x20, DS_SETFONT = 0x40, DS_MODALFRAME = 0x80, DS_NOIDLEMSG = 0x100;

// Button styles.
constexpr DWORD BS_PUSHBUTTON = 0x00;
// The button kinds from 0x00 to 0x0B are alternatives, not flags: BS_AUTOCHECKBOX (3) contains the
// bits of BS_DEFPUSHBUTTON and BS_CHECKBOX. Compare style & 0x0F with a kind; BS_LEFTTEXT is a
// separate bit to be or-ed in.
constexpr DWORD BS_DEFPUSHBUTTON = 0x01;
constexpr DWORD BS_CHECKBOX = 0x02;
constexpr DWORD BS_AUTOCHECKBOX = 0x03;
constexpr DWORD BS_RADIOBUTTON = 0x04;
constexpr DWORD BS_3STATE = 0x05;
constexpr DWORD BS_AUTO3STATE = 0x06;
constexpr DWORD BS_GROUPBOX = 0x07;
constexpr DWORD BS_USERBUTTON = 0x08;
constexpr DWORD BS_AUTORADIOBUTTON = 0x09;
constexpr DWORD BS_OWNERDRAW = 0x0B;
constexpr DWORD BS_LEFTTEXT = 0x20;
// Edit styles.
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_UPPERCASE = 0x0008;
constexpr DWORD ES_LOWERCASE = 0x0010;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_NOHIDESEL = 0x0100;
constexpr DWORD ES_OEMCONVERT = 0x0400;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;
// Static styles.
constexpr DWORD SS_LEFT = 0x00;
constexpr DWORD SS_CENTER = 0x01;
constexpr DWORD SS_RIGHT = 0x02;
constexpr DWORD SS_ICON = 0x03;
constexpr DWORD SS_BLACKRECT = 0x04;
constexpr DWORD SS_GRAYRECT = 0x05;
constexpr DWORD SS_WHITERECT = 0x06;
constexpr DWORD SS_BLACKFRAME = 0x07;
constexpr DWORD SS_GRAYFRAME = 0x08;
constexpr DWORD SS_WHITEFRAME = 0x09;
constexpr DWORD SS_SIMPLE = 0x0B;
constexpr DWORD SS_LEFTNOWORDWRAP = 0x0C;
// The one flag among the SS_ values. The rest are alternatives, so SS_GRAYRECT (5) does not mean
// SS_CENTER with SS_BLACKRECT.
constexpr DWORD SS_NOPREFIX = 0x80;
// List box styles.
constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_NOREDRAW = 0x0004;
constexpr DWORD LBS_MULTIPLESEL = 0x0008;
constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x0020;
constexpr DWORD LBS_HASSTRINGS = 0x0040;
constexpr DWORD LBS_USETABSTOPS = 0x0080;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
constexpr DWORD LBS_MULTICOLUMN = 0x0200;
constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x0400;
constexpr DWORD LBS_EXTENDEDSEL = 0x0800;
constexpr DWORD LBS_DISABLENOSCROLL = 0x1000;
// LBS_ bits use the low word and WS_ bits the high word, so both fit in one style without
// clashing; here they make 0x00A00003.
constexpr DWORD LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER;
// Combo box styles.
constexpr DWORD CBS_SIMPLE = 0x0001;
constexpr DWORD CBS_DROPDOWN = 0x0002;
// Equal to CBS_SIMPLE | CBS_DROPDOWN in bits, yet a kind of its own. Compare style & 3 with the
// three kinds.
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
constexpr DWORD CBS_SORT = 0x0100;
constexpr DWORD CBS_HASSTRINGS = 0x0200;
// Scroll bar styles.
constexpr DWORD SBS_HORZ = 0x0000, SBS_VERT = 0x0001;

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_CLASSDC = 0x0040;
constexpr UINT CS_PARENTDC = 0x0080;
constexpr UINT CS_SAVEBITS = 0x0800;
constexpr UINT CS_GLOBALCLASS = 0x4000;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// Message boxes: the flag values the programs use, and the results.
constexpr UINT MB_OK = 0x0000;
// The lowest hex digit selects the buttons and the next one the icon: MB_YESNO | MB_ICONQUESTION
// is 0x24. Both are numbers, not bits, as MB_ICONEXCLAMATION (0x30) contains MB_ICONHAND and
// MB_ICONQUESTION.
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONSTOP = 0x0010;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONINFORMATION = 0x0040;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_TASKMODAL = 0x2000;
// Refusals are nonzero as well (IDCANCEL 2, IDNO 7), so compare a result with the expected id.
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7, IDHELP = 998;

// Virtual keys.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_CANCEL = 0x03;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
// Key codes overlap character codes: 0x25 is also '%', and VK_DELETE (0x2E) is '.'. Compare VK_
// values with the wParam of key messages, not with a WM_CHAR character.
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_APPS = 0x5D;  // the menu key
constexpr int VK_F1 = 0x70;
constexpr int VK_F4 = 0x73;
constexpr int VK_F10 = 0x79;

// Menu flags.
constexpr UINT MF_BYCOMMAND = 0x0000;
// The zero flags mean the absence of other bits and cannot be tested with &. An item is enabled
// when neither MF_GRAYED nor MF_DISABLED is set.
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
// Without this bit the item argument is taken as a command id, so position 0 passed alone would be
// looked up as id 0.
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_HELP = 0x4000;

// GetWindowLong / SetWindowLong indices.
constexpr int GWL_WNDPROC = -4, GWL_HINSTANCE = -6, GWL_HWNDPARENT = -8, GWL_ID = -12, GWL_STYLE = -16, GWL_EXSTYLE = -20, GWL_USERDATA = -21;
// The GWL_ indices are negative, which leaves those from 0 up to the extra window bytes; this
// index falls in that upper range and has its meaning for dialogs.
constexpr int DWL_MSGRESULT = 0;
// GetClassLong / SetClassLong indices.
constexpr int GCL_STYLE = -26;

// SetWindowPos flags.
constexpr UINT SWP_NOSIZE = 0x0001;
// The SWP_NO flags switch parts off, so 0 applies position, size and order alike. To move a window
// and nothing more, pass SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE.
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

// Dialog codes for WM_GETDLGCODE.
constexpr int DLGC_WANTARROWS = 0x01, DLGC_WANTTAB = 0x02, DLGC_WANTALLKEYS = 0x04, DLGC_HASSETSEL = 0x08,
              DLGC_RADIOBUTTON = 0x40, DLGC_WANTCHARS = 0x80;

// Owner-draw.
constexpr UINT ODT_MENU = 1, ODT_LISTBOX = 2, ODT_COMBOBOX = 3, ODT_BUTTON = 4;
constexpr UINT ODA_DRAWENTIRE = 1, ODA_SELECT = 2, ODA_FOCUS = 4;
constexpr UINT ODS_SELECTED = 1, ODS_GRAYED = 2, ODS_DISABLED = 4, ODS_CHECKED = 8, ODS_FOCUS = 16;

// PeekMessage flags.
constexpr UINT PM_NOREMOVE = 0, PM_REMOVE = 1, PM_NOYIELD = 2;

// System metrics and device capabilities.
constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1, SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CYCAPTION = 4, SM_CXBORDER = 5, SM_CYBORDER = 6, SM_CYMENU = 15;
constexpr int HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10, BITSPIXEL = 12, LOGPIXELSX = 88, LOGPIXELSY = 90;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
// One index range covers all stock objects: 0 to 5 are brushes, 6 to 8 pens, and the fonts start
// at 10. WNDCLASS::hbrBackground wants one of the brushes.
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int SYSTEM_FIXED_FONT = 16;

// Pens, brushes, hatch styles.
constexpr int PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5, PS_INSIDEFRAME = 6;
constexpr int HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4, HS_DIAGCROSS = 5;

// Background modes, text alignment, DrawText formats.
constexpr int TRANSPARENT = 1, OPAQUE = 2;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_RIGHT = 2;
// Contains the bit of TA_RIGHT, as TA_BASELINE contains that of TA_BOTTOM. To recognise right
// alignment, test (align & TA_CENTER) == TA_RIGHT.
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;

// Raster operations for BitBlt.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;
// Binary raster operations for SetROP2.
constexpr int R2_BLACK = 1, R2_NOT = 6, R2_XORPEN = 7, R2_COPYPEN = 13, R2_WHITE = 16;

// Font weights and families.
constexpr int FW_NORMAL = 400, FW_BOLD = 700;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE ANSI_CHARSET = 0;

// Clipboard formats.
constexpr UINT CF_TEXT = 1;

// Global memory flags.
constexpr UINT GMEM_FIXED = 0x0000, GMEM_MOVEABLE = 0x0002, GMEM_ZEROINIT = 0x0040, GMEM_DDESHARE = 0x2000;
// Combines to 0x0042: a zero-filled block that is reached by locking its handle, since a moveable
// handle is not itself an address.
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// Help commands.
constexpr UINT HELP_CONTEXT = 0x0001, HELP_QUIT = 0x0002, HELP_INDEX = 0x0003, HELP_CONTENTS = 0x0003, HELP_HELPONHELP = 0x0004;

// DlgDirList attributes.
constexpr UINT DDL_READWRITE = 0x0000, DDL_DIRECTORY = 0x0010, DDL_DRIVES = 0x4000, DDL_EXCLUSIVE = 0x8000;

// System commands. SC_KEYMENU: the menu bar by keyboard; lParam is the mnemonic typed with
// Alt, 0 for F10 or Alt alone.
constexpr UINT SC_CLOSE = 0xF060, SC_KEYMENU = 0xF100;
// The maximise box, the minimise box and restoring (top-level windows).
constexpr UINT SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030, SC_RESTORE = 0xF120;

// WM_SIZE kinds.
constexpr WPARAM SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2;

// WM_GETMINMAXINFO: sizes of the whole window (as GetWindowRect gives them). A window with
// WS_THICKFRAME can be resized by the user between the two track sizes; the maximised size is
// the screen's work area (the window manager decides it), so ptMaxSize and ptMaxPosition are
// informative only.
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// The broadcast target of SendMessage/PostMessage.
inline HWND const HWND_BROADCAST = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0xFFFF));
