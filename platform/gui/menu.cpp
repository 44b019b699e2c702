// Menus: loaded from menu templates, shown as a Qt menu bar on a top-level window. Before a
// popup opens its owner gets WM_INITMENUPOPUP and may gray or check items; choosing an item
// posts WM_COMMAND. A popup marked MF_HELP stands at the right end of the bar.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/gui/internal.h"
#include "platform/gui/window_rec.h"
#include "platform/resource.h"
#include "platform/text.h"
#include "platform/window.h"

struct MenuItemRec {
    std::string text;          // Windows-1252, "&" marks the mnemonic, "\t" the accelerator text
    UINT id = 0;               // command id (0 for popups and separators)
    UINT flags = 0;            // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR, MF_POPUP, MF_HELP
    MenuRec* sub = nullptr;    // popups: the items below
    QPointer<QAction> action;  // the Qt action while the menu is on screen
};

struct MenuRec {
    std::vector<MenuItemRec> items;
    HWND window = nullptr;     // the window whose bar shows it (top menus only)
    QPointer<QMenu> qmenu;     // popups: the Qt menu while on screen
};

namespace {
std::unordered_set<MenuRec*> g_menus;

bool IsMenu(HMENU m) { return m != nullptr && g_menus.count(m) != 0; }

MenuRec* Build(const std::vector<MenuItemTemplate>& items) {
    auto* m = new MenuRec();
    g_menus.insert(m);
    for (const MenuItemTemplate& t : items) {
        MenuItemRec item;
        item.text = t.text;
        item.id = static_cast<UINT>(t.id);
        item.flags = t.flags;
        if (t.flags & MF_POPUP) {
            item.sub = Build(t.items);
            item.id = 0;
        }
        m->items.push_back(item);
    }
    return m;
}

void Free(MenuRec* m) {
    if (!IsMenu(m)) return;
    for (MenuItemRec& item : m->items)
        if (item.sub != nullptr) Free(item.sub);
    g_menus.erase(m);
    delete m;
}

// Finds an item by command id (searching the popups) or by position.
MenuItemRec* FindItem(MenuRec* m, UINT item, UINT flags, MenuRec** owner = nullptr) {
    if (!IsMenu(m)) return nullptr;
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size()) return nullptr;
        if (owner != nullptr) *owner = m;
        return &m->items[item];
    }
    for (MenuItemRec& it : m->items) {
        if (it.sub == nullptr && !(it.flags & MF_SEPARATOR) && it.id == item) {
            if (owner != nullptr) *owner = m;
            return &it;
        }
        if (it.sub != nullptr)
            if (MenuItemRec* found = FindItem(it.sub, item, flags, owner)) return found;
    }
    return nullptr;
}

// Brings a live Qt action in line with the item's flags.
void Sync(MenuItemRec& item) {
    QAction* a = item.action;
    if (a == nullptr) return;
    a->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
    if (item.sub == nullptr && !(item.flags & MF_SEPARATOR)) {
        a->setCheckable((item.flags & MF_CHECKED) != 0 || a->isCheckable());
        a->setChecked((item.flags & MF_CHECKED) != 0);
    }
}

void SyncAll(MenuRec* m) {
    if (!IsMenu(m)) return;
    for (MenuItemRec& item : m->items) {
        Sync(item);
        if (item.sub != nullptr) SyncAll(item.sub);
    }
}

QString MenuText(const std::string& s) { return QStringFromCp1252(s); }

void Fill(QMenu* qm, MenuRec* m, HWND hwnd);

// A popup: WM_INITMENUPOPUP goes to the window before it opens.
QMenu* MakePopup(MenuItemRec& item, HWND hwnd, int pos, QWidget* parent) {
    auto* qm = new QMenu(MenuText(item.text), parent);
    MenuRec* sub = item.sub;
    sub->qmenu = qm;
    Fill(qm, sub, hwnd);
    QObject::connect(qm, &QMenu::aboutToShow, qm, [hwnd, sub, pos]() {
        if (!IsWindow(hwnd) || !IsMenu(sub)) return;
        SendMessage(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(static_cast<WORD>(pos), 0));
        if (IsMenu(sub)) SyncAll(sub);
    });
    item.action = qm->menuAction();
    Sync(item);
    return qm;
}

QAction* MakeCommand(MenuItemRec& item, HWND hwnd, QWidget* parent) {
    auto* a = new QAction(MenuText(item.text), parent);
    const UINT id = item.id;
    a->setData(id);  // the command id, for the test support
    QObject::connect(a, &QAction::triggered, a, [hwnd, id]() {
        if (IsWindow(hwnd)) PostMessage(hwnd, WM_COMMAND, CommandWParam(static_cast<int>(id), 0), 0);
    });
    item.action = a;
    Sync(item);
    return a;
}

void Fill(QMenu* qm, MenuRec* m, HWND hwnd) {
    int pos = 0;
    for (MenuItemRec& item : m->items) {
        if (item.flags & MF_SEPARATOR) {
            item.action = qm->addSeparator();
        } else if (item.sub != nullptr) {
            qm->addMenu(MakePopup(item, hwnd, pos, qm));
        } else {
            qm->addAction(MakeCommand(item, hwnd, qm));
        }
        ++pos;
    }
}
}  // namespace

void AttachMenuBar(HWND hwnd, HMENU menu) {
    if (!IsWindow(hwnd) || hwnd->parent != nullptr) return;
    if (hwnd->menuBar != nullptr) {
        delete hwnd->menuBar;
        hwnd->menuBar = nullptr;
    }
    if (IsMenu(menu)) {
        auto* bar = new QMenuBar(hwnd->frame);
        bar->setNativeMenuBar(false);
        QMenuBar* right = nullptr;
        int pos = 0;
        for (MenuItemRec& item : menu->items) {
            if (item.flags & MF_SEPARATOR) {
                ++pos;
                continue;
            }
            if (item.sub != nullptr) {
                if (item.flags & MF_HELP) {
                    // The help popup sits in a small bar of its own at the right end.
                    if (right == nullptr) {
                        right = new QMenuBar(bar);
                        right->setNativeMenuBar(false);
                    }
                    right->addMenu(MakePopup(item, hwnd, pos, right));
                } else {
                    bar->addMenu(MakePopup(item, hwnd, pos, bar));
                }
            } else {
                bar->addAction(MakeCommand(item, hwnd, bar));
            }
            ++pos;
        }
        if (right != nullptr) bar->setCornerWidget(right, Qt::TopRightCorner);
        bar->show();
        hwnd->menuBar = bar;
    }
    RelayoutFrame(hwnd);
}

HMENU LoadMenu(HINSTANCE, const char* name) {
    const MenuTemplate* t = name != nullptr ? FindMenuTemplate(name) : nullptr;
    if (t == nullptr) return nullptr;
    return Build(t->items);
}

HMENU CreatePopupMenu() {
    auto* m = new MenuRec();
    g_menus.insert(m);
    return m;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT id, const char* text) {
    if (!IsMenu(menu) || (flags & MF_POPUP) != 0) return FALSE;
    MenuItemRec item;
    item.flags = flags;
    if ((flags & MF_SEPARATOR) == 0) {
        item.id = id;
        item.text = text != nullptr ? text : "";
    }
    menu->items.push_back(item);
    return TRUE;
}

// The menu is shown at once and the call returns: the message loop goes on while it is open
// (timers keep ticking), and the item chosen arrives at `owner` as WM_COMMAND.
BOOL TrackPopupMenu(HMENU menu, UINT, int x, int y, int, HWND owner, const RECT*) {
    if (!IsMenu(menu) || !IsWindow(owner) || menu->items.empty()) return FALSE;
    QWidget* parent = TopLevelOf(owner) != nullptr ? TopLevelOf(owner)->frame : nullptr;
    auto* qm = new QMenu(parent);
    qm->setAttribute(Qt::WA_DeleteOnClose);
    Fill(qm, menu, owner);
    // The Qt menu holds copies of the items; the record may be destroyed while it is open.
    for (MenuItemRec& item : menu->items) item.action = nullptr;
    qm->popup(QPoint(x, y));
    return TRUE;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    if (!IsWindow(hwnd) || hwnd->parent != nullptr) return FALSE;
    if (menu != nullptr && !IsMenu(menu)) return FALSE;
    if (IsMenu(hwnd->menu) && hwnd->menu->window == hwnd) hwnd->menu->window = nullptr;
    hwnd->menu = menu;
    if (menu != nullptr) menu->window = hwnd;
    AttachMenuBar(hwnd, menu);
    return TRUE;
}

HMENU GetMenu(HWND hwnd) {
    if (!IsWindow(hwnd) || !IsMenu(hwnd->menu)) return nullptr;
    return hwnd->menu;
}

BOOL DestroyMenu(HMENU menu) {
    if (!IsMenu(menu)) return FALSE;
    // A menu still on a window's bar leaves it first.
    for (HWND w : AllWindows()) {
        if (w->menu == menu) {
            w->menu = nullptr;
            AttachMenuBar(w, nullptr);
        }
    }
    Free(menu);
    return TRUE;
}

HMENU GetSubMenu(HMENU menu, int pos) {
    if (!IsMenu(menu) || pos < 0 || pos >= static_cast<int>(menu->items.size())) return nullptr;
    return menu->items[static_cast<size_t>(pos)].sub;
}

int GetMenuItemCount(HMENU menu) { return IsMenu(menu) ? static_cast<int>(menu->items.size()) : -1; }

UINT GetMenuItemID(HMENU menu, int pos) {
    if (!IsMenu(menu) || pos < 0 || pos >= static_cast<int>(menu->items.size())) return static_cast<UINT>(-1);
    const MenuItemRec& item = menu->items[static_cast<size_t>(pos)];
    if (item.sub != nullptr) return static_cast<UINT>(-1);
    return (item.flags & MF_SEPARATOR) ? 0 : item.id;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    MenuItemRec* it = FindItem(menu, item, flags);
    if (it == nullptr) return -1;
    const UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    Sync(*it);
    return static_cast<BOOL>(old);
}

UINT CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    MenuItemRec* it = FindItem(menu, item, flags);
    if (it == nullptr) return static_cast<UINT>(-1);
    const UINT old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    Sync(*it);
    return old;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    MenuItemRec* it = FindItem(menu, item, flags);
    if (it == nullptr) return static_cast<UINT>(-1);
    UINT state = it->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_HELP);
    if (it->sub != nullptr) state |= MF_POPUP | (static_cast<UINT>(it->sub->items.size()) << 8);
    return state;
}

int GetMenuString(HMENU menu, UINT item, char* buf, int size, UINT flags) {
    MenuItemRec* it = FindItem(menu, item, flags);
    if (buf != nullptr && size > 0) buf[0] = 0;
    if (it == nullptr) return 0;
    if (buf == nullptr || size <= 0) return static_cast<int>(it->text.size());
    CopyLimited(buf, it->text, size);
    return static_cast<int>(std::strlen(buf));
}

BOOL DrawMenuBar(HWND hwnd) {
    if (!IsWindow(hwnd) || !IsMenu(hwnd->menu)) return FALSE;
    SyncAll(hwnd->menu);
    return TRUE;
}

QMenu* QMenuOf(HMENU menu) { return IsMenu(menu) ? menu->qmenu : nullptr; }

QAction* MenuItemAction(HMENU menu, UINT id) {
    MenuItemRec* it = FindItem(menu, id, MF_BYCOMMAND);
    return it != nullptr ? it->action : nullptr;
}

bool OpenMenuByMnemonic(HWND top, unsigned char ch) {
    if (!IsWindow(top) || top->parent != nullptr || !IsMenu(top->menu) || top->menuBar == nullptr) return false;
    if (!IsWindowEnabled(top)) return false;
    const unsigned char want = FoldMnemonic(ch);
    if (want <= ' ') return false;
    for (MenuItemRec& item : top->menu->items) {
        if ((item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) || MnemonicOf(item.text) != want) continue;
        QAction* a = item.action;
        if (a == nullptr) return false;
        if (item.sub == nullptr) {
            a->trigger();
            return true;
        }
        // The popup's own bar (the help popup has a small one at the right end) opens it,
        // as a click on its title would; WM_INITMENUPOPUP comes from its aboutToShow.
        QMenu* qm = item.sub->qmenu;
        auto* bar = qm != nullptr ? qobject_cast<QMenuBar*>(qm->parentWidget()) : nullptr;
        if (bar == nullptr) return false;
        bar->setActiveAction(a);
        return true;
    }
    return false;
}

namespace {
// The bar popups of a window in the order the user sees them: the bar's own from the left,
// then the help popup at the right end.
std::vector<MenuItemRec*> BarPopups(HWND top) {
    std::vector<MenuItemRec*> out;
    if (!IsWindow(top) || !IsMenu(top->menu)) return out;
    for (int help = 0; help < 2; ++help) {
        for (MenuItemRec& item : top->menu->items) {
            if (item.sub == nullptr || (item.flags & MF_SEPARATOR)) continue;
            if (((item.flags & MF_HELP) != 0) == (help != 0)) out.push_back(&item);
        }
    }
    return out;
}

// The Qt bar that shows a popup's title (the window's bar, or the help popup's own).
QMenuBar* BarOfPopup(const MenuItemRec* item) {
    QMenu* qm = item->sub != nullptr ? item->sub->qmenu.data() : nullptr;
    return qm != nullptr ? qobject_cast<QMenuBar*>(qm->parentWidget()) : nullptr;
}

bool Choosable(const MenuItemRec* item) {
    return !(item->flags & (MF_GRAYED | MF_DISABLED)) && item->action != nullptr && BarOfPopup(item) != nullptr;
}

// Opens a popup as a click on its title would (WM_INITMENUPOPUP comes from its aboutToShow)
// and, as the keyboard opened it, highlights its first item that can be chosen, as Qt does
// when the arrows move from one popup to the next.
void OpenPopup(MenuItemRec* item) {
    BarOfPopup(item)->setActiveAction(item->action);
    QMenu* qm = item->sub->qmenu;
    if (qm == nullptr || !qm->isVisible()) return;
    for (QAction* a : qm->actions()) {
        if (a->isSeparator() || !a->isEnabled() || !a->isVisible()) continue;
        qm->setActiveAction(a);
        return;
    }
}
}  // namespace

bool ActivateMenuBar(HWND top) {
    if (!IsWindow(top) || top->parent != nullptr || top->menuBar == nullptr || !IsWindowEnabled(top)) return false;
    for (MenuItemRec* item : BarPopups(top)) {
        if (!Choosable(item)) continue;
        OpenPopup(item);
        return true;
    }
    return false;
}

bool StepMenuBarByArrow(QObject* target, int key) {
    if (key != Qt::Key_Left && key != Qt::Key_Right) return false;
    auto* menu = qobject_cast<QMenu*>(target);
    auto* bar = qobject_cast<QMenuBar*>(target);
    if (menu == nullptr && bar == nullptr) return false;
    // Right on an item with a submenu opens that submenu.
    if (menu != nullptr && key == Qt::Key_Right && menu->activeAction() != nullptr && menu->activeAction()->menu() != nullptr)
        return false;
    for (HWND top : AllWindows()) {
        if (top->parent != nullptr || top->menuBar == nullptr) continue;
        const std::vector<MenuItemRec*> popups = BarPopups(top);
        const int n = static_cast<int>(popups.size());
        for (int i = 0; i < n; ++i) {
            MenuItemRec* item = popups[static_cast<size_t>(i)];
            const bool current = menu != nullptr ? item->sub->qmenu == menu
                                                 : BarOfPopup(item) == bar && bar->activeAction() == item->action;
            if (!current) continue;
            // The next choosable popup in that direction, wrapping around.
            const int step = key == Qt::Key_Right ? 1 : -1;
            for (int k = 1; k < n; ++k) {
                MenuItemRec* next = popups[static_cast<size_t>(((i + step * k) % n + n) % n)];
                if (!Choosable(next)) continue;
                // Inside one bar Qt moves itself; only the step to the other bar is ours.
                if (BarOfPopup(next) == BarOfPopup(item)) return false;
                if (menu != nullptr) menu->hide();
                BarOfPopup(item)->setActiveAction(nullptr);
                OpenPopup(next);
                return true;
            }
            return false;
        }
    }
    return false;
}
