// Windows: the records behind handles, creation and destruction, showing, geometry,
// relations, focus, window longs, text and the default window procedure.
//
// Every window has a client widget (`widget`), where its children live and where its backing
// image is shown, and an outer widget (`frame`). For most windows the two are the same; a
// top-level window has a frame holding the menu bar above the client, and a child window with
// a caption has a frame with a caption bar of its own (window_frame.cpp).

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/gui/internal.h"
#include "platform/gui/window_private.h"
#include "platform/gui/window_rec.h"
#include "platform/hooks.h"
#include "platform/text.h"
#include "platform/window.h"

// Gives Qt widgets the behaviour of Win32-style windows. CreateWindowOfClass registers a record,
// builds its widgets, sends WM_NCCREATE, WM_CREATE and WM_SIZE, and then shows the window if
// asked. DestroyWindow takes the record out of the live tables but leaves it and its widgets in a
// graveyard. CollectDestroyedWindows frees them while g_qtDispatchDepth is zero, so that no Qt
// handler counted there loses its widget. Visibility and the disabled state are kept in the frame
// widget, not in the record, and messages that nobody else handles end in DefWindowProc.
int g_qtDispatchDepth = 0;
HWND g_capture = nullptr;
// Stands in for the focus when Qt reports no focus widget of ours; see FocusWindowNow.
HWND g_lastFocus = nullptr;

namespace {
constexpr int kDefaultX = 40, kDefaultY = 40, kDefaultCx = 640, kDefaultCy = 480;

// The order matters: FindWindow returns the oldest match, while GetLastActivePopup searches from
// the newest end.
std::vector<HWND> g_windows;                          // live windows, creation order
// The check compares the pointer value without reading the record, so it also works for a handle
// whose record has been freed.
std::unordered_set<HWND> g_live;                      // fast validity check
std::unordered_map<const QWidget*, HWND> g_byWidget;  // client and frame widgets
std::vector<HWND> g_graveyard;                        // destroyed, waiting to be freed
unsigned g_serial = 0;

void RaiseFrame(WindowRec* r) {
    // Children are raised on every platform; top-level windows are left alone under the offscreen
    // one.
    if (r->parent != nullptr || !Offscreen()) r->frame->raise();
}
}  // namespace

bool Offscreen() {
    // Asked once and kept, so the first call must come after the application object exists: before
    // that Qt has no platform name to give.
    static const bool offscreen = QGuiApplication::platformName() == QStringLiteral("offscreen");
    return offscreen;
}

HWND OwningWindow(const QWidget* w) {
    // Climbs from an inner Qt widget, such as the viewport of an edit, to the nearest widget that
    // belongs to a live window.
    for (; w != nullptr; w = w->parentWidget()) {
        auto it = g_byWidget.find(w);
        if (it != g_byWidget.end() && IsLiveWindow(it->second)) return it->second;
    }
    return nullptr;
}

void NoteActivePopup(HWND hwnd) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || r->parent != nullptr) return;
    // The note goes up the whole owner chain. If A owns B and B owns C, activating C records it in
    // both B and A.
    for (HWND o = r->owner; o != nullptr && IsLiveWindow(o); o = o->owner) o->lastActivePopup = hwnd;
}

void NoteFocusChange(QWidget* now) {
    // Child windows with a caption show whether the focus is inside them.
    HWND focus = OwningWindow(now);
    // Losing the focus to nothing or to a foreign widget keeps the last window, so that it can
    // still be named as the focus window.
    if (focus != nullptr) g_lastFocus = focus;
    for (HWND w : g_windows) {
        if (w->caption == nullptr) continue;
        bool inside = false;
        for (HWND f = focus; f != nullptr; f = f->parent)
            if (f == w) inside = true;
        SetCaptionActive(w->caption, inside);
    }
}

// --- Queries shared with the other window files ------------------------------------------
bool IsLiveWindow(HWND hwnd) { return hwnd != nullptr && g_live.count(hwnd) != 0; }
const std::vector<HWND>& AllWindows() { return g_windows; }

HWND TopLevelOf(HWND hwnd) {
    while (IsLiveWindow(hwnd) && hwnd->parent != nullptr) hwnd = hwnd->parent;
    // Null for a dead or null handle, so callers can pass on what they were given without testing
    // it first.
    return IsLiveWindow(hwnd) ? hwnd : nullptr;
}

void CollectDestroyedWindows() {
    if (g_qtDispatchDepth != 0 || g_graveyard.empty()) return;
    std::vector<HWND> dead;
    dead.swap(g_graveyard);
    // Children went in before their parents, so a parent's widget is deleted last.
    for (HWND w : dead) {
        QPointer<QWidget> frame = w->frame;
        if (frame != nullptr) delete frame.data();
        delete w;
    }
}

// --- internal.h ---------------------------------------------------------------------
QWidget* WidgetOf(HWND hwnd) {
    WindowRec* r = Rec(hwnd);
    return r != nullptr ? r->widget : nullptr;
}

HWND HandleOfWidget(const QWidget* w) {
    // Finds just the client or frame widget itself; OwningWindow is the one that climbs through
    // parents.
    auto it = g_byWidget.find(w);
    if (it == g_byWidget.end() || !IsLiveWindow(it->second)) return nullptr;
    return it->second;
}

// --- Creation and destruction ------------------------------------------------------------
namespace {

// A window of the class can be made: the class exists, a parent given is alive, and a child
// has one.
bool CanCreate(const ClassRec* cls, DWORD style, HWND parent) {
    if (cls == nullptr) return false;
    if (parent != nullptr && !IsLiveWindow(parent)) return false;
    return !((style & WS_CHILD) != 0 && parent == nullptr);
}

// The record of a new window, not yet known to anyone; it takes the dialog record.
std::unique_ptr<WindowRec> NewWindowRec(ClassRec* cls, DWORD style, HWND parent, int idOrZero, HMENU menu,
                                        HINSTANCE instance, std::unique_ptr<DialogState> dlg) {
    const bool child = (style & WS_CHILD) != 0;
    auto r = std::make_unique<WindowRec>();
    r->cls = cls;
    r->proc = dlg != nullptr ? DialogWindowProc : cls->proc;
    r->style = style & ~(WS_VISIBLE | WS_DISABLED);
    r->id = child ? idOrZero : 0;
    r->parent = child ? parent : nullptr;
    r->owner = child ? nullptr : TopLevelOf(parent);
    r->instance = instance;
    r->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
    r->menu = child ? nullptr : menu;
    r->dlg = std::move(dlg);
    r->serial = ++g_serial;
    return r;
}

// What WM_NCCREATE and WM_CREATE carry; CW_USEDEFAULT becomes the default place and size
// (0 for a child).
CREATESTRUCT CreateStructOf(const ClassRec* cls, const char* title, DWORD style, int x, int y, int cx, int cy,
                            HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    const bool child = (style & WS_CHILD) != 0;
    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.x = x == CW_USEDEFAULT ? (child ? 0 : kDefaultX) : x;
    cs.y = y == CW_USEDEFAULT ? (child ? 0 : kDefaultY) : y;
    cs.cx = cx == CW_USEDEFAULT ? (child ? 0 : kDefaultCx) : cx;
    cs.cy = cy == CW_USEDEFAULT ? (child ? 0 : kDefaultCy) : cy;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = title;
    cs.lpszClass = cls->name.c_str();
    return cs;
}

// The window joins the live windows and its parent's children, and leaves them again when
// its widget cannot be made.
void EnterWindow(HWND hwnd) {
    g_live.insert(hwnd);
    g_windows.push_back(hwnd);
    if (hwnd->parent != nullptr) hwnd->parent->children.push_back(hwnd);
}
void LeaveWindow(HWND hwnd) {
    g_live.erase(hwnd);
    g_windows.pop_back();
    if (hwnd->parent != nullptr) hwnd->parent->children.pop_back();
}

// A top-level window: a frame of its own (a dialog's when it has an owner) with the menu
// bar, above the client.
void MakeTopLevelWidgets(WindowRec* r, const CREATESTRUCT& cs) {
    const DWORD style = static_cast<DWORD>(cs.style);
    Qt::WindowFlags flags = Qt::Window;
    if (r->owner != nullptr) flags = Qt::Dialog;
    // A sizing frame with a maximise box gets the window manager's maximise button.
    if ((style & WS_THICKFRAME) && (style & WS_MAXIMIZEBOX)) flags |= Qt::WindowMaximizeButtonHint;
    if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    QWidget* frame = NewFrameWidget(r, nullptr, flags);
    r->frame = frame;
    r->widget = NewClientWidget(r, frame);
    r->hasImage = true;
    if (cs.lpszName != nullptr) frame->setWindowTitle(QStringFromCp1252(cs.lpszName));
    if (r->owner != nullptr && r->owner->frame != nullptr) {
        frame->winId();
        r->owner->frame->winId();
        if (frame->windowHandle() != nullptr && r->owner->frame->windowHandle() != nullptr)
            frame->windowHandle()->setTransientParent(r->owner->frame->windowHandle());
    }
    if (cs.hMenu != nullptr) AttachMenuBar(r, cs.hMenu);
    SetFrameGeometry(r, cs.x, cs.y, cs.cx, cs.cy);
}

// The client and frame widgets: the class's own widget for a Qt-drawn control, else a
// client with a backing image, framed as the style asks. False when the class made none.
bool MakeWidgets(WindowRec* r, const CREATESTRUCT& cs) {
    const DWORD style = static_cast<DWORD>(cs.style);
    const bool child = (style & WS_CHILD) != 0;
    QWidget* parentWidget = child ? r->parent->widget : nullptr;
    const QRect place(cs.x, cs.y, std::max(cs.cx, 0), std::max(cs.cy, 0));
    if (r->cls->factory != nullptr) {
        r->widget = r->cls->factory(r, cs, parentWidget);
        if (r->widget == nullptr) return false;
        if (r->widget->parentWidget() != parentWidget) r->widget->setParent(parentWidget);
        r->frame = r->widget;
        r->widget->setGeometry(place);
    } else if (!child) {
        MakeTopLevelWidgets(r, cs);
    } else if (style & WS_BORDER) {  // WS_BORDER alone: a thin frame, WS_CAPTION adds a caption
        QWidget* frame = NewFrameWidget(r, parentWidget, Qt::Widget);
        r->frame = frame;
        if ((style & WS_CAPTION) == WS_CAPTION) r->caption = NewCaptionBar(r, frame);
        r->widget = NewClientWidget(r, frame);
        r->hasImage = true;
        frame->setGeometry(place);
        LayoutFrame(r);
    } else {
        r->widget = NewClientWidget(r, parentWidget);
        r->frame = r->widget;
        r->hasImage = true;
        r->widget->setGeometry(place);
    }
    return true;
}

// The widgets lead back to the window, which starts hidden (a child) or disabled as its
// style says.
void LinkWidgets(WindowRec* r, DWORD style) {
    HWND hwnd = r;
    g_byWidget[r->widget] = hwnd;
    g_byWidget[r->frame] = hwnd;
    if (r->hasImage) BackingImage(hwnd);
    if (style & WS_DISABLED) {
        r->frame->setEnabled(false);
    }
    if ((style & WS_CHILD) && r->frame != nullptr) r->frame->hide();
}

// WM_NCCREATE, WM_CREATE and the first WM_SIZE, then the window shows as its style asks.
// A window that refuses its creation is destroyed; null when it is gone.
HWND SendCreation(HWND hwnd, CREATESTRUCT& cs) {
    const DWORD style = static_cast<DWORD>(cs.style);
    if (!SendMessage(hwnd, WM_NCCREATE, 0, PtrLParam(&cs)) || !IsLiveWindow(hwnd)) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (SendMessage(hwnd, WM_CREATE, 0, PtrLParam(&cs)) == -1 || !IsLiveWindow(hwnd)) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (hwnd->hasImage) InvalidateRect(hwnd, nullptr, TRUE);
    if (!SendClientSize(hwnd)) {
        SendMessage(hwnd, WM_SIZE, 0,
                    MAKELPARAM(static_cast<WORD>(hwnd->widget->width()), static_cast<WORD>(hwnd->widget->height())));
    }
    if (!IsLiveWindow(hwnd)) return nullptr;
    if (style & WS_VISIBLE) {
        int cmd = SW_SHOW;
        if (style & WS_MAXIMIZE) cmd = SW_SHOWMAXIMIZED;
        ShowWindow(hwnd, cmd);
    }
    return IsLiveWindow(hwnd) ? hwnd : nullptr;
}

}  // namespace

HWND CreateWindowOfClass(ClassRec* cls, const char* title, DWORD style, int x, int y, int cx,
                         int cy, HWND parent, int idOrZero, HMENU menu, HINSTANCE instance,
                         void* param, std::unique_ptr<DialogState> dlg) {
    if (!CanCreate(cls, style, parent)) return nullptr;
    InstallKeyFilter();
    InstallContextMenuFilter();

    // The record stays this function's until its widgets stand; then the window lists own
    // it, and DestroyWindow is the only way out.
    std::unique_ptr<WindowRec> rec = NewWindowRec(cls, style, parent, idOrZero, menu, instance, std::move(dlg));
    CREATESTRUCT cs = CreateStructOf(cls, title, style, x, y, cx, cy, parent, menu, instance, param);
    EnterWindow(rec.get());
    if (!MakeWidgets(rec.get(), cs)) {
        LeaveWindow(rec.get());
        return nullptr;
    }
    HWND hwnd = rec.release();
    LinkWidgets(hwnd, style);
    return SendCreation(hwnd, cs);
}

HWND CreateWindow(const char* className, const char* title, DWORD style, int x, int y, int cx,
                  int cy, HWND parent, HMENU menuOrId, HINSTANCE instance, void* param) {
    ClassRec* cls = FindClass(className);
    if (cls == nullptr) return nullptr;
    const bool child = (style & WS_CHILD) != 0;
    // One parameter carries two things, as in Win32: the control id for a child window, the menu
    // handle for others.
    const int id = child ? static_cast<int>(reinterpret_cast<std::uintptr_t>(menuOrId)) : 0;
    return CreateWindowOfClass(cls, title, style, x, y, cx, cy, parent, id, child ? nullptr : menuOrId,
                               instance, param, nullptr);
}

BOOL DestroyWindow(HWND hwnd) {
    WindowRec* r = Rec(hwnd);
    // A handler of WM_DESTROY may call DestroyWindow again for the same window; the flag makes
    // that inner call return FALSE and stops the recursion.
    if (r == nullptr || r->destroying) return FALSE;
    r->destroying = true;

    // Owned pop-ups (dialogs, message boxes) go first.
    if (r->parent == nullptr) {
        // Collected before the first one is destroyed, since every destruction changes g_windows.
        std::vector<HWND> owned;
        for (HWND w : g_windows)
            if (w->owner == hwnd) owned.push_back(w);
        for (HWND w : owned) DestroyWindow(w);
    }
    if (r->frame != nullptr) r->frame->hide();
    // WM_DESTROY reaches the parent before its children, WM_NCDESTROY after them. For a window
    // with one button the order is window, button, button, window.
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    // A copy, because each child takes itself out of the parent's list while it is destroyed.
    const std::vector<HWND> kids = r->children;
    for (HWND c : kids) DestroyWindow(c);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);

    ForgetWindowMessages(hwnd);
    if (r->parent != nullptr && IsLiveWindow(r->parent)) {
        auto& sib = r->parent->children;
        sib.erase(std::remove(sib.begin(), sib.end(), hwnd), sib.end());
    }
    // The record will be freed later, so no other window may keep pointing to it. The capture and
    // the last focus are cleared for the same reason.
    for (HWND w : g_windows)
        if (w->lastActivePopup == hwnd) w->lastActivePopup = nullptr;
    if (g_capture == hwnd) g_capture = nullptr;
    if (g_lastFocus == hwnd) g_lastFocus = nullptr;
    // From here on IsWindow answers FALSE, though the record's memory stays until
    // CollectDestroyedWindows.
    g_live.erase(hwnd);
    g_windows.erase(std::remove(g_windows.begin(), g_windows.end(), hwnd), g_windows.end());
    g_byWidget.erase(r->widget);
    g_byWidget.erase(r->frame);
    // The widget is deleted later: a Qt event handler of it may be what led here.
    if (r->frame != nullptr && r->parent == nullptr) r->frame->setParent(nullptr);
    // Children are destroyed inside this call before their parent gets here, which gives the
    // graveyard the order that the deletion relies on.
    g_graveyard.push_back(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return IsLiveWindow(hwnd) ? TRUE : FALSE; }

// --- Visibility, state, geometry ----------------------------------------------------------
void NoteWindowState(WindowRec* r) {
    // A window that is minimised but not maximised leaves the flag as it was, so the flag
    // remembers the state from before.
    const Qt::WindowStates state = r->frame->windowState();
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) r->restoreMaximized = true;
    else if (!(state & Qt::WindowMinimized)) r->restoreMaximized = false;
}

namespace {
void RestoreFromMinimized(WindowRec* r) {
    QWidget* f = r->frame;
    if (r->restoreMaximized) {
        if (!Offscreen()) {
            // Fixed size limits would keep the window from filling the screen, so they are lifted
            // first. The normal branch puts them back through ApplyFixedSize.
            f->setMinimumSize(0, 0);
            f->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        f->showMaximized();
    } else {
        f->showNormal();
        ApplyFixedSize(r);
    }
}
}  // namespace

BOOL ShowWindow(HWND hwnd, int cmd) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || r->frame == nullptr) return FALSE;
    QWidget* f = r->frame;
    const BOOL was = !f->isHidden();
    // The window hears first that it is about to be shown or hidden, when that changes.
    const bool minimizes = cmd == SW_SHOWMINIMIZED || cmd == SW_MINIMIZE || cmd == SW_SHOWMINNOACTIVE;
    const bool willShow = cmd != SW_HIDE && !(minimizes && r->parent != nullptr);
    if (willShow != (was != FALSE)) {
        SendMessage(hwnd, WM_SHOWWINDOW, willShow ? 1 : 0, 0);
        if (!IsLiveWindow(hwnd)) return was;
    }
    switch (cmd) {
    case SW_HIDE: f->hide(); break;
    case SW_SHOWMAXIMIZED:
        if (r->parent == nullptr) {
            // A sizing frame keeps the track sizes its procedure gave; a fixed one is freed.
            if (r->style & WS_THICKFRAME) {
                ApplyTrackSizes(r);
            } else if (!Offscreen()) {
                f->setMinimumSize(0, 0);
                f->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            }
            f->showMaximized();
        } else {
            f->show();
        }
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        if (r->parent == nullptr) f->showMinimized();
        else f->hide();
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        if (r->parent == nullptr) {
            // A minimised window comes back as it was before (maximised stays maximised).
            if (f->isMinimized()) {
                RestoreFromMinimized(r);
            } else {
                f->showNormal();
                ApplyFixedSize(r);
            }
        } else {
            f->show();
        }
        break;
    default:
        if (r->parent == nullptr && f->isMinimized()) {
            RestoreFromMinimized(r);
        } else {
            // The procedure can answer WM_GETMINMAXINFO now that it has initialised.
            if (f->isHidden()) ApplyTrackSizes(r);
            f->show();
        }
        break;
    }
    if (cmd != SW_HIDE) {
        NoteActivePopup(hwnd);
        if (r->parent != nullptr) f->raise();
    }
    if (IsLiveWindow(hwnd)) {
        SendClientSize(hwnd);
    }
    return was;
}

BOOL IsWindowVisible(HWND hwnd) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || r->frame == nullptr) return FALSE;
    // The window and its chain of parents must all be shown. The owner does not count, so a dialog
    // can be visible while its owner is hidden.
    for (HWND w = hwnd; w != nullptr; w = w->parent)
        if (w->frame->isHidden()) return FALSE;
    return TRUE;
}

BOOL IsZoomed(HWND hwnd) {
    WindowRec* r = Rec(hwnd);
    return r != nullptr && r->parent == nullptr && r->frame->isMaximized() ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    WindowRec* r = Rec(hwnd);
    return r != nullptr && r->parent == nullptr && r->frame->isMinimized() ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return FALSE;
    // WA_ForceDisabled tells whether this window itself was disabled. Qt's isEnabled would also
    // say no for a child whose parent is disabled.
    const BOOL wasDisabled = r->frame->testAttribute(Qt::WA_ForceDisabled) ? TRUE : FALSE;
    // Nothing changes and no WM_ENABLE is sent if the state is already right: enabling an enabled
    // window compares true with true and returns FALSE, for "was not disabled".
    if ((enable != FALSE) == !wasDisabled) return wasDisabled;
    r->frame->setEnabled(enable != FALSE);
    SendMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return FALSE;
    return r->frame->testAttribute(Qt::WA_ForceDisabled) ? FALSE : TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return FALSE;
    SetFrameGeometry(r, x, y, cx, cy);
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return FALSE;
    QWidget* f = r->frame;
    // Values the flags tell us to ignore are replaced by the present ones, so a move alone keeps
    // the size and a resize alone keeps the position.
    if (flags & SWP_NOMOVE) {
        x = f->x();
        y = f->y();
    }
    if (flags & SWP_NOSIZE) {
        cx = f->width();
        cy = f->height();
    }
    if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) SetFrameGeometry(r, x, y, cx, cy);
    // The window to insert after is not used: the order either stays or the window goes to the
    // front. With SWP_NOACTIVATE it is not raised either.
    if (!(flags & SWP_NOZORDER) && !(flags & SWP_NOACTIVATE)) RaiseFrame(r);
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rc) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || rc == nullptr) return FALSE;
    QWidget* f = r->frame;
    // A top-level frame's geometry is already in screen coordinates, while a child's is relative
    // to its parent and has to be mapped. Right and bottom are exclusive: a 100 by 50 window at
    // (10, 20) gives 110 and 70.
    const QPoint tl = r->parent == nullptr ? f->geometry().topLeft() : f->mapToGlobal(QPoint(0, 0));
    *rc = RECT{tl.x(), tl.y(), tl.x() + f->width(), tl.y() + f->height()};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rc) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || rc == nullptr) return FALSE;
    *rc = ClientRectOf(r);
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || pt == nullptr) return FALSE;
    const QPoint g = r->widget->mapToGlobal(QPoint(pt->x, pt->y));
    pt->x = g.x();
    pt->y = g.y();
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr || pt == nullptr) return FALSE;
    const QPoint c = r->widget->mapFromGlobal(QPoint(pt->x, pt->y));
    pt->x = c.x();
    pt->y = c.y();
    return TRUE;
}

RECT ChildRectIn(HWND parent, HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    POINT tl{r.left, r.top};
    ScreenToClient(parent, &tl);
    return RECT{tl.x, tl.y, tl.x + (r.right - r.left), tl.y + (r.bottom - r.top)};
}

// --- Relations -------------------------------------------------------------------------
HWND GetParent(HWND hwnd) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return nullptr;
    // For a top-level window this is the owner, so callers that need a true parent must check
    // WS_CHILD.
    return r->parent != nullptr ? r->parent : r->owner;
}

HWND SetParent(HWND hwnd, HWND parent) {
    WindowRec* r = Rec(hwnd);
    // Works for child windows alone. A top-level window, or a parent that is not live, gives null
    // and changes nothing.
    if (r == nullptr || r->parent == nullptr || !IsLiveWindow(parent)) return nullptr;
    HWND old = r->parent;
    auto& sib = old->children;
    sib.erase(std::remove(sib.begin(), sib.end(), hwnd), sib.end());
    parent->children.push_back(hwnd);
    r->parent = parent;
    // Read before the move, because Qt hides a widget when it gets a new parent; a visible child
    // has to be shown again afterwards.
    const bool shown = !r->frame->isHidden();
    r->frame->setParent(parent->widget);
    if (shown) r->frame->show();
    return old;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return nullptr;
    if (cmd == GW_CHILD) return r->children.empty() ? nullptr : r->children.front();
    if (cmd == GW_OWNER) return r->owner;
    std::vector<HWND> tops;
    // Siblings are the parent's children or, for a top-level window, the other top-level ones.
    // Both lists are in order of creation or attachment, not in stacking order, and raising a
    // window does not change them.
    const std::vector<HWND>* sib = nullptr;
    if (r->parent != nullptr) {
        sib = &r->parent->children;
    } else {
        for (HWND w : g_windows)
            if (w->parent == nullptr) tops.push_back(w);
        sib = &tops;
    }
    auto it = std::find(sib->begin(), sib->end(), hwnd);
    if (it == sib->end()) return nullptr;
    switch (cmd) {
    case GW_HWNDFIRST: return sib->front();
    case GW_HWNDLAST: return sib->back();
    case GW_HWNDNEXT: return it + 1 == sib->end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == sib->begin() ? nullptr : *(it - 1);
    }
    return nullptr;
}

// The desktop has no window of ours; its handle is the null window.
HWND GetDesktopWindow() { return nullptr; }

HWND FindWindow(const char* className, const char* title) {
    for (HWND w : g_windows) {
        // Child windows and those being destroyed are not found. The class is compared without
        // regard to case, the title exactly, and a null argument matches anything.
        if (w->parent != nullptr || w->destroying) continue;
        if (className != nullptr && !EqualsNoCase(w->cls->name, className)) continue;
        if (title != nullptr && w->text != title) continue;
        return w;
    }
    return nullptr;
}

HWND GetLastActivePopup(HWND owner) {
    WindowRec* r = Rec(owner);
    if (r == nullptr) return nullptr;
    HWND p = r->lastActivePopup;
    // The recorded pop-up counts only while it is live, visible and enabled. One that is disabled,
    // perhaps by a dialog of its own, is passed over here.
    if (IsLiveWindow(p) && IsWindowVisible(p) && IsWindowEnabled(p)) return p;
    // Otherwise the newest visible pop-up it owns, or the owner itself.
    for (auto it = g_windows.rbegin(); it != g_windows.rend(); ++it)
        if ((*it)->owner == owner && IsWindowVisible(*it)) return *it;
    return owner;
}

HWND WindowFromPoint(POINT screenPt) {
    QWidget* w = QApplication::widgetAt(QPoint(screenPt.x, screenPt.y));
    return OwningWindow(w);
}

HWND ChildWindowFromPoint(HWND parent, POINT clientPt) {
    WindowRec* r = Rec(parent);
    if (r == nullptr) return nullptr;
    const QPoint p(clientPt.x, clientPt.y);
    if (!r->widget->rect().contains(p)) return nullptr;
    // Looks at direct children alone, in list order, so where two overlap the earlier one wins.
    // Frame positions are relative to the parent's client area, as is the point.
    for (HWND c : r->children)
        if (!c->frame->isHidden() && c->frame->geometry().contains(p)) return c;
    return parent;
}

HWND SetActiveWindow(HWND hwnd) {
    HWND old = GetActiveWindow();
    WindowRec* r = Rec(TopLevelOf(hwnd));
    if (r == nullptr) return old;
    r->frame->activateWindow();
    // The record's address is the handle itself, so it can be passed on as one.
    NoteActivePopup(r);
    return old;
}

BOOL SetForegroundWindow(HWND hwnd) {
    WindowRec* r = Rec(TopLevelOf(hwnd));
    if (r == nullptr) return FALSE;
    RaiseFrame(r);
    r->frame->activateWindow();
    NoteActivePopup(r);
    return TRUE;
}

BOOL BringWindowToTop(HWND hwnd) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return FALSE;
    RaiseFrame(r);
    // A child is just raised among its siblings; activation concerns top-level windows.
    if (r->parent == nullptr) r->frame->activateWindow();
    return TRUE;
}

HWND SetFocus(HWND hwnd) {
    HWND old = GetFocus();
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return old;
    // The window of a control gets activated, so that key input reaches it.
    QWidget* w = r->widget;
    if (QWidget* proxy = w->focusProxy()) w = proxy;
    // The client widget of a window that draws itself may refuse the focus by its policy, so it is
    // given one. Qt controls keep theirs.
    if (w->focusPolicy() == Qt::NoFocus && r->hasImage) w->setFocusPolicy(Qt::ClickFocus);
    w->setFocus(Qt::OtherFocusReason);
    // Noted at once: Qt may not report the focus widget until the window is active, and until then
    // GetFocus needs an answer.
    g_lastFocus = hwnd;
    return old;
}

HWND SetCapture(HWND hwnd) {
    HWND old = g_capture;
    // A dead or null handle ends the capture.
    g_capture = IsLiveWindow(hwnd) ? hwnd : nullptr;
    return IsLiveWindow(old) ? old : nullptr;
}

BOOL ReleaseCapture() {
    g_capture = nullptr;
    return TRUE;
}

// The window that has the keyboard focus: Qt's focus widget, else the window last given it.
HWND FocusWindowNow() {
    if (HWND w = OwningWindow(QApplication::focusWidget())) return w;
    return IsLiveWindow(g_lastFocus) ? g_lastFocus : nullptr;
}

HWND ActiveWindowNow() {
    if (QWidget* a = QApplication::activeWindow()) {
        if (HWND w = OwningWindow(a)) return TopLevelOf(w);
    }
    // When Qt names no active window of ours, the top-level window around the focus is taken.
    return TopLevelOf(FocusWindowNow());
}

// --- Window longs and extra bytes --------------------------------------------------------
LONG GetWindowLong(HWND hwnd, int index) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return 0;
    switch (index) {
    case GWL_STYLE: {
        DWORD s = r->style;
        if (!r->frame->isHidden()) s |= WS_VISIBLE;
        if (r->frame->testAttribute(Qt::WA_ForceDisabled)) s |= WS_DISABLED;
        return static_cast<LONG>(s);
    }
    case GWL_EXSTYLE: return static_cast<LONG>(r->exStyle);
    case GWL_ID: return r->id;
    case GWL_USERDATA: return r->userData;
    case GWL_WNDPROC:
    case GWL_HINSTANCE:
    case GWL_HWNDPARENT: return 0;  // pointers: GetWindowPtr
    }
    // In a dialog this index means the message result and is tested before the extra bytes, which
    // could otherwise claim the same index.
    if (r->dlg != nullptr && index == DWL_MSGRESULT) return static_cast<LONG>(r->dlg->msgResult);
    // The whole value must fit: with 8 extra bytes and a 4-byte LONG the last valid index is 4. It
    // is copied with memcpy because the index need not be aligned.
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG) > r->extra.size()) return 0;
    LONG v;
    std::memcpy(&v, r->extra.data() + index, sizeof v);
    return v;
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return 0;
    const LONG old = GetWindowLong(hwnd, index);
    switch (index) {
    case GWL_STYLE:
        // Writing these two bits has no effect on the window; ShowWindow and EnableWindow change
        // those states. The returned old style does include them.
        r->style = static_cast<DWORD>(value) & ~(WS_VISIBLE | WS_DISABLED);
        return old;
    case GWL_EXSTYLE: r->exStyle = static_cast<DWORD>(value); return old;
    case GWL_ID: r->id = value; return old;
    case GWL_USERDATA: r->userData = value; return old;
    case GWL_WNDPROC:
    case GWL_HINSTANCE:
    case GWL_HWNDPARENT: return 0;
    }
    if (r->dlg != nullptr && index == DWL_MSGRESULT) {
        r->dlg->msgResult = value;
        return old;
    }
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG) > r->extra.size()) return 0;
    std::memcpy(r->extra.data() + index, &value, sizeof value);
    return old;
}

void* GetWindowPtr(HWND hwnd, int index) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return nullptr;
    if (index == GWL_WNDPROC) return reinterpret_cast<void*>(r->proc);
    if (index == GWL_HINSTANCE) return r->instance;
    if (index == GWL_HWNDPARENT) return GetParent(hwnd);
    // Reading does not enlarge the storage: a slot that SetWindowPtr has not made room for gives
    // null.
    if (index < 0 || static_cast<size_t>(index) + sizeof(void*) > r->extra.size()) return nullptr;
    void* v;
    std::memcpy(&v, r->extra.data() + index, sizeof v);
    return v;
}

void SetWindowPtr(HWND hwnd, int index, void* value) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return;
    if (index == GWL_WNDPROC) {
        // A null procedure is ignored, so the window keeps the one it has.
        if (value != nullptr) r->proc = reinterpret_cast<WNDPROC>(value);
        return;
    }
    if (index < 0) return;
    // Pointer slots may need more room than the class asked for with 16-bit habits.
    if (static_cast<size_t>(index) + sizeof(void*) > r->extra.size())
        r->extra.resize(static_cast<size_t>(index) + sizeof(void*), 0);
    std::memcpy(r->extra.data() + index, &value, sizeof value);
}

// --- Text --------------------------------------------------------------------------------
int GetWindowText(HWND hwnd, char* buf, int size) {
    if (buf == nullptr || size <= 0) return 0;
    // Ended before the handle is checked, so the caller gets an empty string even from a dead
    // window.
    buf[0] = 0;
    if (!IsLiveWindow(hwnd)) return 0;
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), PtrLParam(buf)));
}

std::string GetWindowTextString(HWND hwnd) {
    if (!IsLiveWindow(hwnd)) return std::string();
    const int len = static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
    if (len <= 0) return std::string();
    // One byte more than the length, for the terminator that WM_GETTEXT writes.
    std::string s(static_cast<size_t>(len) + 1, '\0');
    const int got = static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(len + 1), PtrLParam(s.data())));
    // The procedure may copy less than it announced or return something out of range; the clamp
    // keeps the result between nothing and the announced length.
    s.resize(static_cast<size_t>(std::clamp(got, 0, len)));
    return s;
}

BOOL SetWindowText(HWND hwnd, const char* text) {
    if (!IsLiveWindow(hwnd)) return FALSE;
    return SendMessage(hwnd, WM_SETTEXT, 0, PtrLParam(text != nullptr ? text : "")) != 0 ? TRUE : FALSE;
}

int GetWindowTextLength(HWND hwnd) {
    if (!IsLiveWindow(hwnd)) return 0;
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

int GetDlgCtrlID(HWND hwnd) {
    WindowRec* r = Rec(hwnd);
    return r != nullptr ? r->id : 0;
}

int GetSystemMetrics(int index) {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen an area of 800 by 600 is assumed.
    const QRect g = screen != nullptr ? screen->geometry() : QRect(0, 0, 800, 600);
    switch (index) {
    case SM_CXSCREEN: return g.width();
    case SM_CYSCREEN: return g.height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return kCaptionHeight + 2;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CYMENU: return 19;
    }
    return 0;
}

// --- The default procedure ----------------------------------------------------------------
namespace {
// SC_CLOSE asks the window to close; SC_MAXIMIZE, SC_MINIMIZE and SC_RESTORE do what the
// boxes of the caption do (when the window has them); SC_KEYMENU opens the menu bar by
// keyboard: the popup with the mnemonic `lParam`, or the first popup for F10 and Alt alone.
// A disabled window does none of them: it takes no input.
void SystemCommand(HWND hwnd, UINT command, LPARAM lParam) {
    switch (command) {
    case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); return;
    case SC_MAXIMIZE:
        if (hwnd->parent == nullptr && (hwnd->style & WS_MAXIMIZEBOX) && IsWindowEnabled(hwnd))
            ShowWindow(hwnd, SW_SHOWMAXIMIZED);
        return;
    case SC_MINIMIZE:
        if (hwnd->parent == nullptr && (hwnd->style & WS_MINIMIZEBOX) && IsWindowEnabled(hwnd))
            ShowWindow(hwnd, SW_MINIMIZE);
        return;
    case SC_RESTORE:
        if (hwnd->parent == nullptr) ShowWindow(hwnd, SW_RESTORE);
        return;
    case SC_KEYMENU: {
        HWND top = TopLevelOf(hwnd);
        if (top == nullptr || !IsWindowEnabled(top)) return;
        const auto ch = static_cast<unsigned char>(lParam & 0xFF);
        const bool opened = ch == 0 ? ActivateMenuBar(top) : OpenMenuByMnemonic(top, ch);
        if (!opened && ch != 0) MessageBeep(0);
        return;
    }
    }
}

// The keys that DefWindowProc acts on: F10 and Alt alone activate the menu bar, Alt+F4 closes
// the top-level window. True when the key was one of them.
bool SystemKey(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    const int vk = static_cast<int>(wParam);
    const bool shiftOrControl = (lParam & ((LPARAM(1) << 24) | (LPARAM(1) << 25))) != 0;
    HWND top = TopLevelOf(hwnd);
    if (top == nullptr) return false;
    if (msg == WM_SYSKEYDOWN && vk == VK_F10 && !shiftOrControl) {
        SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
        return true;
    }
    // Alt acts on release, and only when the flag says that no other key came in between;
    // otherwise Alt+letter would open the menu bar as well.
    if (msg == WM_SYSKEYUP && vk == VK_MENU && (lParam & kKeyAltAlone)) {
        SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
        return true;
    }
    if (msg == WM_SYSKEYDOWN && vk == VK_F4 && !shiftOrControl) {
        // Alt+F4 on a disabled window closes nothing but still counts as handled, so the key goes
        // no further.
        if (IsWindowEnabled(top)) SendMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    }
    // The other half of a key handled above.
    return msg == WM_SYSKEYUP && (vk == VK_F10 || vk == VK_F4);
}
}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowRec* r = Rec(hwnd);
    if (r == nullptr) return 0;
    if (r->dlg != nullptr) {
        LRESULT result = 0;
        // A dialog's own defaults come first; what they do not take is handled like a message to
        // any other window.
        if (DialogDefault(hwnd, msg, wParam, lParam, &result)) return result;
    }
    switch (msg) {
    case WM_NCCREATE: {
        const auto* cs = LParamPtr<CREATESTRUCT>(lParam);
        // The first title is stored here, so a procedure that handles WM_NCCREATE without passing
        // it on starts with an empty text. It must also return non-zero, or creation is abandoned.
        if (cs != nullptr && cs->lpszName != nullptr) r->text = cs->lpszName;
        return TRUE;
    }
    case WM_SETTEXT: {
        const char* text = LParamPtr<const char>(lParam);
        r->text = text != nullptr ? text : "";
        if (r->parent == nullptr && r->frame != nullptr) r->frame->setWindowTitle(QStringFromCp1252(r->text));
        RepaintCaption(r->caption);
        return TRUE;
    }
    case WM_GETTEXT: {
        char* buf = LParamPtr<char>(lParam);
        const int size = static_cast<int>(wParam);
        if (buf == nullptr || size <= 0) return 0;
        // The text is cut to fit the buffer, and the returned length is that of the copy, not of
        // the full text.
        CopyLimited(buf, r->text, size);
        return static_cast<LRESULT>(std::strlen(buf));
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(r->text.size());
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    // The low four bits are masked off before the command is compared: 0xF063 is treated as
    // 0xF060.
    case WM_SYSCOMMAND: SystemCommand(hwnd, static_cast<UINT>(wParam) & 0xFFF0, lParam); return 0;
    case WM_QUERYENDSESSION: return TRUE;
    case WM_CONTEXTMENU:
        // A child that shows no menu of its own leaves it to its parent.
        if (r->parent != nullptr) return SendMessage(r->parent, msg, wParam, lParam);
        return 0;
    case WM_PAINT: {
        // Nobody draws: the invalid area gets the class background.
        bool erase = false;
        const RECT rc = TakeUpdateRect(hwnd, &erase);
        // The background is filled just when the update asked for it; the image is shown in either
        // case.
        if (erase) EraseBackground(hwnd, rc);
        ShowBackingImage(hwnd, rc);
        return 0;
    }
    case WM_ERASEBKGND:
        // The area being painted: the one TakeUpdateRect handed out last.
        if (ClassBackground(hwnd) < 0 || ClassBackground(hwnd) == NULL_BRUSH) return 0;
        EraseBackground(hwnd, r->lastPaint);
        return 1;
    case WM_SETFONT:
        r->font = reinterpret_cast<HFONT>(wParam);
        // Qt controls draw their own text and need the font as a QFont. Windows that draw into a
        // backing image just have the handle stored.
        if (r->font != nullptr && !r->hasImage) r->widget->setFont(QFontOf(r->font));
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(r->font);
    case WM_SETREDRAW:
        r->widget->setUpdatesEnabled(wParam != 0);
        // Changes made while updates were off were not painted, so turning them on again repaints
        // the whole widget.
        if (wParam != 0) r->widget->update();
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        if (SystemKey(hwnd, msg, wParam, lParam)) return 0;
        // Qt controls get back the keys the queue took from them; Alt+letter is a mnemonic,
        // which a Qt edit would otherwise type as a letter.
        if (r->hasImage) return 0;
        if ((msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP) && ((lParam >> 16) & 0xFF) != 0) return 0;
        ReplayKeyToWidget(hwnd, msg, wParam, lParam);
        return 0;
    case WM_SYSCHAR:
        // Alt+letter that no dialog took: the popup of the menu bar with that mnemonic.
        if (HWND top = TopLevelOf(hwnd)) SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam & 0xFF));
        return 0;
    case WM_MOUSEACTIVATE: return 1;
    // A list's key or character that nobody handles takes the list's own action.
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: return -1;
    case WM_SETCURSOR: return 0;
    case WM_GETDLGCODE: return 0;
    }
    return 0;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A null procedure gives 0, so a caller can chain to a previous one without testing it.
    if (proc == nullptr) return 0;
    return proc(hwnd, msg, wParam, lParam);
}
