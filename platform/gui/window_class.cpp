// Window classes: the classes registered by the program (RegisterClass) and the built-in
// controls whose window is a Qt widget (RegisterWidgetClass), found by name without case.

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/gui/internal.h"
#include "platform/gui/window_private.h"
#include "platform/gui/window_rec.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {
// Keeps one list of class records, shared by the program's classes and the widget-backed controls,
// and answers lookups, style changes and name queries from it. Both registration paths refuse a
// name that FindClass already finds, then append a record. Windows hold a raw pointer to their
// record, so the records sit behind unique_ptr, whose targets stay put when the vector grows, and
// none is erased here.
std::vector<std::unique_ptr<ClassRec>> g_classes;
}  // namespace

ClassRec* FindClass(const char* name) {
    if (name == nullptr) return nullptr;
    for (auto& c : g_classes)
        if (EqualsNoCase(c->name, name)) return c.get();
    return nullptr;
}

ATOM RegisterWidgetClass(const char* className, WidgetFactory factory, WNDPROC proc, UINT classStyle) {
    if (className == nullptr || factory == nullptr || FindClass(className) != nullptr) return 0;
    auto c = std::make_unique<ClassRec>();
    c->name = className;
    c->factory = factory;
    c->proc = proc != nullptr ? proc : DefWindowProc;
    c->style = classStyle;
    g_classes.push_back(std::move(c));
    // The size is taken after the append and the list does not shrink here, so numbers do not
    // repeat: the first class gets 0xC001, the second 0xC002.
    return static_cast<ATOM>(0xC000 + g_classes.size());
}

// --- Classes ----------------------------------------------------------------------------
ATOM RegisterClass(const WNDCLASS* wc) {
    if (wc == nullptr || wc->lpszClassName == nullptr || wc->lpfnWndProc == nullptr) return 0;
    if (FindClass(wc->lpszClassName) != nullptr) return 0;
    auto c = std::make_unique<ClassRec>();
    c->name = wc->lpszClassName;
    c->proc = wc->lpfnWndProc;
    c->style = wc->style;
    c->wndExtra = std::max(0, wc->cbWndExtra);
    c->background = wc->hbrBackground;
    c->instance = wc->hInstance;
    if (wc->hIcon != nullptr) c->icon = wc->hIcon;
    g_classes.push_back(std::move(c));
    return static_cast<ATOM>(0xC000 + g_classes.size());
}

BOOL UnregisterClass(const char* className, HINSTANCE) {
    ClassRec* c = FindClass(className);
    if (c == nullptr) return FALSE;
    for (HWND w : AllWindows())
        if (w->cls == c) return FALSE;  // still in use
    // The record stays allocated (windows in the graveyard may still point at it), but the
    // name no longer finds it.
    c->name = std::string("\x01") + c->name;
    return TRUE;
}

DWORD GetClassLong(HWND hwnd, int index) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || index != GCL_STYLE) return 0;
    return r->cls->style;
}

DWORD SetClassLong(HWND hwnd, int index, DWORD value) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || index != GCL_STYLE) return 0;
    const DWORD old = r->cls->style;
    // The record is shared, so the new style applies to all windows of the class at once; the
    // client widget reads CS_DBLCLKS from it when a double click arrives.
    r->cls->style = value;
    return old;
}

int GetClassName(HWND hwnd, char* buf, int size) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || buf == nullptr || size <= 0) return 0;
    CopyLimited(buf, r->cls->name, size);
    // Measured after the copy, so a name cut to fit reports its shortened length.
    return static_cast<int>(std::strlen(buf));
}
