// Keyboard and mouse state: the physical state now (GetAsyncKeyState, GetCursorPos), read
// from the X server without processing any event, so that busy waits see it; the state as of
// the last message taken from the queue (GetKeyState); and the hooks that hand these to the
// screen-free code.
//
// Under a platform without an X connection (Qt's offscreen platform in tests) the physical
// state is what the test set with SetPhysicalKey, SetPhysicalCursor and SetPhysicalButton.

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <array>
#include <cstdlib>
#include <vector>

#include "platform/gui/internal.h"
#include "platform/hooks.h"
#include "platform/input.h"
#include "platform/window.h"

// The X headers come last: their macros (None, KeyPress, ...) would clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

std::array<bool, 256> g_physicalDown{};  // offscreen: keys and buttons the test holds down
POINT g_physicalCursor;                  // offscreen: the cursor the test placed

namespace {
std::array<BYTE, 256> g_keyState{};       // bit 7 down, bit 0 toggled; as of the last message

constexpr short kDown = static_cast<short>(0x8000);

struct X11Link {
    xcb_connection_t* connection = nullptr;
    Display* display = nullptr;
    xcb_window_t root = 0;
};

// The X connection Qt uses, or none under other platforms.
const X11Link* X11() {
    static X11Link link;
    static bool looked = false;
    if (looked) return link.connection != nullptr ? &link : nullptr;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app == nullptr) return nullptr;  // look again once the application exists
    looked = true;
    if (auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>()) {
        link.connection = x11->connection();
        link.display = x11->display();
        if (link.connection != nullptr) {
            const xcb_setup_t* setup = xcb_get_setup(link.connection);
            xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
            link.root = it.data != nullptr ? it.data->root : 0;
        }
    }
    return link.connection != nullptr ? &link : nullptr;
}

// The key symbols that stand for a virtual key (both sides for the modifiers).
std::vector<KeySym> KeySymsOf(int vk) {
    if (vk >= 'A' && vk <= 'Z') return {static_cast<KeySym>(XK_a + (vk - 'A'))};
    if (vk >= '0' && vk <= '9') return {static_cast<KeySym>(XK_0 + (vk - '0'))};
    if (vk >= VK_F1 && vk < VK_F1 + 12) return {static_cast<KeySym>(XK_F1 + (vk - VK_F1))};
    switch (vk) {
    case VK_BACK: return {XK_BackSpace};
    case VK_TAB: return {XK_Tab};
    case VK_RETURN: return {XK_Return, XK_KP_Enter};
    case VK_SHIFT: return {XK_Shift_L, XK_Shift_R};
    case VK_CONTROL: return {XK_Control_L, XK_Control_R};
    case VK_MENU: return {XK_Alt_L, XK_Alt_R};
    case VK_PAUSE: return {XK_Pause};
    case VK_CAPITAL: return {XK_Caps_Lock};
    case VK_ESCAPE: return {XK_Escape};
    case VK_SPACE: return {XK_space};
    case VK_PRIOR: return {XK_Prior};
    case VK_NEXT: return {XK_Next};
    case VK_END: return {XK_End};
    case VK_HOME: return {XK_Home};
    case VK_LEFT: return {XK_Left};
    case VK_UP: return {XK_Up};
    case VK_RIGHT: return {XK_Right};
    case VK_DOWN: return {XK_Down};
    case VK_INSERT: return {XK_Insert};
    case VK_DELETE: return {XK_Delete};
    }
    return {};
}

// Key codes of a virtual key on this server, looked up once.
const std::vector<int>& KeyCodesOf(const X11Link& x, int vk) {
    static std::array<std::vector<int>, 256> codes;
    static std::array<bool, 256> known{};
    const int i = vk & 0xFF;
    if (!known[i]) {
        known[i] = true;
        for (KeySym sym : KeySymsOf(vk)) {
            const KeyCode code = XKeysymToKeycode(x.display, sym);
            if (code != 0) codes[i].push_back(code);
        }
    }
    return codes[i];
}

// The pointer's position and button mask now; false when the server does not answer.
bool QueryPointer(const X11Link& x, POINT* pt, uint16_t* mask) {
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(x.connection, xcb_query_pointer(x.connection, x.root), nullptr);
    if (reply == nullptr) return false;
    if (pt != nullptr) *pt = POINT{reply->root_x, reply->root_y};
    if (mask != nullptr) *mask = reply->mask;
    std::free(reply);
    return true;
}

bool IsButton(int vk) { return vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON; }

// Bit 15 while the key or button is held down at this moment; an earlier press that has
// ended does not count.
short AsyncKeyState(int vk) {
    if (vk < 0 || vk > 255) return 0;
    const X11Link* x = X11();
    if (x == nullptr) return g_physicalDown[vk] ? kDown : 0;
    if (IsButton(vk)) {
        uint16_t mask = 0;
        if (!QueryPointer(*x, nullptr, &mask)) return 0;
        const uint16_t bit = vk == VK_LBUTTON ? XCB_BUTTON_MASK_1 : vk == VK_MBUTTON ? XCB_BUTTON_MASK_2 : XCB_BUTTON_MASK_3;
        return (mask & bit) ? kDown : 0;
    }
    const std::vector<int>& codes = KeyCodesOf(*x, vk);
    if (codes.empty()) return 0;
    xcb_query_keymap_reply_t* reply = xcb_query_keymap_reply(x->connection, xcb_query_keymap(x->connection), nullptr);
    if (reply == nullptr) return 0;
    bool down = false;
    for (int code : codes) {
        if (reply->keys[code / 8] & (1 << (code % 8))) down = true;
    }
    std::free(reply);
    return down ? kDown : 0;
}

// The window of ours that a Qt widget belongs to (a control's inner widget counts as the
// control).
HWND WindowOfWidget(const QWidget* w) {
    for (; w != nullptr; w = w->parentWidget()) {
        if (HWND h = HandleOfWidget(w)) return h;
    }
    return nullptr;
}

void FlushKeyboard() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
}
}  // namespace

// The window and queue hooks stay as the window files set them, when they did.
void InstallInputHooks() {
    PlatformHooks& hooks = Hooks();
    hooks.asyncKeyState = AsyncKeyState;
    if (!hooks.activeWindow) hooks.activeWindow = [] { return WindowOfWidget(QApplication::activeWindow()); };
    if (!hooks.focusWindow) hooks.focusWindow = [] { return WindowOfWidget(QApplication::focusWidget()); };
    if (!hooks.flushKeyboard) hooks.flushKeyboard = FlushKeyboard;
}

void NoteKeyEvent(int vk, bool down) {
    if (vk < 0 || vk > 255) return;
    BYTE& s = g_keyState[vk];
    if (down) {
        if (!(s & 0x80)) s ^= 0x01;  // each new press toggles
        s |= 0x80;
    } else {
        s &= static_cast<BYTE>(~0x80);
    }
}

short GetKeyState(int vk) {
    if (vk < 0 || vk > 255) return 0;
    const BYTE s = g_keyState[vk];
    return static_cast<short>(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

BOOL GetKeyboardState(BYTE* keys256) {
    if (keys256 == nullptr) return FALSE;
    for (int i = 0; i < 256; ++i) keys256[i] = g_keyState[i];
    return TRUE;
}

BOOL SetKeyboardState(const BYTE* keys256) {
    if (keys256 == nullptr) return FALSE;
    for (int i = 0; i < 256; ++i) g_keyState[i] = keys256[i] & 0x81;
    return TRUE;
}

BOOL GetCursorPos(POINT* pt) {
    if (pt == nullptr) return FALSE;
    const X11Link* x = X11();
    if (x == nullptr) {
        *pt = g_physicalCursor;
        return TRUE;
    }
    return QueryPointer(*x, pt, nullptr) ? TRUE : FALSE;
}

