// Dialogs built from templates: creation in dialog units, the dialog procedure behind the
// window procedure, modal loops, keyboard navigation (IsDialogMessage) and the item helpers.

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <unistd.h>

#include "platform/file_find.h"
#include "platform/gui/controls.h"
#include "platform/gui/internal.h"
#include "platform/gui/window_rec.h"
#include "platform/hooks.h"
#include "platform/resource.h"
#include "platform/text.h"
#include "platform/window.h"

// --- Mnemonics ------------------------------------------------------------------------------
// Upper case of a Windows-1252 letter, as the program folds names, so that Alt+ö finds
// "&Öffnen".
unsigned char FoldMnemonic(unsigned char c) { return static_cast<unsigned char>(Cp1252Upper(static_cast<char>(c))); }

// The character after the single "&" of a control text ("&&" is a plain "&"); 0 for none.
unsigned char MnemonicOf(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return FoldMnemonic(static_cast<unsigned char>(text[i + 1]));
    }
    return 0;
}

namespace {
// The class of dialogs whose template names no class of its own (or one that is missing).
constexpr char kDialogClass[] = "#dialog";

ClassRec* PlainDialogClass() {
    if (ClassRec* c = FindClass(kDialogClass)) return c;
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = LTGRAY_BRUSH;
    wc.lpszClassName = kDialogClass;
    RegisterClass(&wc);
    return FindClass(kDialogClass);
}

DialogState* StateOf(HWND dlg) { return IsWindow(dlg) ? dlg->dlg.get() : nullptr; }

// Bits of lParam of key messages (see window.cpp): shift was down.
constexpr LPARAM kKeyShift = LPARAM(1) << 24;

int Units(int v, int base, int div) {
    // MulDiv rounding, as dialog units are mapped on Windows.
    const long long p = static_cast<long long>(v) * base;
    return static_cast<int>(p >= 0 ? (p + div / 2) / div : (p - div / 2) / div);
}

bool IsPushButton(HWND w) {
    if (!EqualsNoCase(w->cls->name, "button") && !EqualsNoCase(w->cls->name, "BorBtn")) return false;
    const DWORD kind = w->style & 0x0F;
    if (EqualsNoCase(w->cls->name, "BorBtn")) return (w->style & 0x8000) == 0;
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_OWNERDRAW;
}

bool IsAutoRadio(HWND w) {
    const DWORD kind = w->style & 0x0F;
    return (EqualsNoCase(w->cls->name, "button") || EqualsNoCase(w->cls->name, "BorRadio")) &&
           kind == BS_AUTORADIOBUTTON;
}

// A control can take the focus when it is shown and enabled itself (its dialog may still
// be hidden while it initialises).
bool CanFocus(HWND w) {
    const DWORD style = static_cast<DWORD>(GetWindowLong(w, GWL_STYLE));
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The id that Enter chooses: the default push button, else IDOK.
int DefaultButtonId(HWND dlg) {
    for (HWND c : dlg->children) {
        if (!IsPushButton(c)) continue;
        if ((c->style & 0x0F) == BS_DEFPUSHBUTTON) return c->id;
    }
    return IDOK;
}

void Command(HWND dlg, int id) {
    HWND ctl = GetDlgItem(dlg, id);
    if (ctl != nullptr && !IsWindowEnabled(ctl)) return;
    SendMessage(dlg, WM_COMMAND, CommandWParam(id, BN_CLICKED), PtrLParam(ctl));
}

// The focus control of a dialog, if it is one of its children.
HWND FocusIn(HWND dlg) {
    HWND f = GetFocus();
    for (HWND w = f; IsWindow(w); w = w->parent)
        if (w->parent == dlg) return w;
    return nullptr;
}

// Gives a control the focus as the dialog moves it there (Tab, a mnemonic, the first control
// at opening): an edit field gets its whole text selected, so that typing replaces it.
void FocusControl(HWND dlg, HWND ctl) {
    if (ctl == nullptr) return;
    SetFocus(ctl);
    if (DialogState* d = StateOf(dlg)) d->lastFocus = ctl;
    if (IsWindow(ctl) && (SendMessage(ctl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
        SendMessage(ctl, EM_SETSEL, 0, -1);
}

bool IsRadioButton(HWND w) {
    return IsWindow(w) && (SendMessage(w, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0;
}

// The bounds [first, last] of the group that the child at `pos` belongs to: from the control
// with WS_GROUP at or before it up to the next one.
void GroupBounds(const std::vector<HWND>& kids, int pos, int* first, int* last) {
    const int n = static_cast<int>(kids.size());
    *first = pos;
    while (*first > 0 && !(kids[*first]->style & WS_GROUP)) --*first;
    *last = pos;
    while (*last + 1 < n && !(kids[*last + 1]->style & WS_GROUP)) ++*last;
}

int ChildIndex(HWND dlg, HWND ctl) {
    const std::vector<HWND>& kids = dlg->children;
    for (int i = 0; i < static_cast<int>(kids.size()); ++i)
        if (kids[i] == ctl) return i;
    return -1;
}

bool SameGroup(HWND dlg, HWND a, HWND b) {
    const int ia = ChildIndex(dlg, a), ib = ChildIndex(dlg, b);
    if (ia < 0 || ib < 0) return false;
    int first = 0, last = 0;
    GroupBounds(dlg->children, ia, &first, &last);
    return ib >= first && ib <= last;
}

// Tab and Shift+Tab: the next tab stop outside the group of radio buttons the focus is in;
// a group of radio buttons is entered at its checked button.
HWND NextTabTarget(HWND dlg, HWND focus, bool previous) {
    HWND next = GetNextDlgTabItem(dlg, focus, previous ? TRUE : FALSE);
    if (IsRadioButton(focus)) {
        for (size_t k = 0; k < dlg->children.size() && next != nullptr && next != focus && SameGroup(dlg, focus, next);
             ++k)
            next = GetNextDlgTabItem(dlg, next, previous ? TRUE : FALSE);
    }
    if (!IsRadioButton(next)) return next;
    const int pos = ChildIndex(dlg, next);
    int first = 0, last = 0;
    GroupBounds(dlg->children, pos, &first, &last);
    for (int i = first; i <= last; ++i) {
        HWND c = dlg->children[static_cast<size_t>(i)];
        if (IsRadioButton(c) && CanFocus(c) && SendMessage(c, BM_GETCHECK, 0, 0) == BST_CHECKED) return c;
    }
    return next;
}

enum class MnemonicKind { None, Label, Push, Check };

// What a control does when its mnemonic is typed: labels (text statics, group boxes) pass
// the focus on, push buttons are clicked, check boxes and radio buttons take the focus and
// are clicked.
MnemonicKind MnemonicKindOf(HWND c) {
    const std::string& cls = c->cls->name;
    const DWORD kind = c->style & 0x0F;
    if (EqualsNoCase(cls, "static")) {
        if (c->style & SS_NOPREFIX) return MnemonicKind::None;
        const DWORD s = c->style & 0x1F;
        const bool text = s == SS_LEFT || s == SS_CENTER || s == SS_RIGHT || s == SS_SIMPLE || s == SS_LEFTNOWORDWRAP;
        return text ? MnemonicKind::Label : MnemonicKind::None;
    }
    if (EqualsNoCase(cls, "button")) {
        if (kind == BS_GROUPBOX) return MnemonicKind::Label;
        if (IsPushButton(c)) return MnemonicKind::Push;
        return MnemonicKind::Check;
    }
    if (EqualsNoCase(cls, "BorBtn")) return IsPushButton(c) ? MnemonicKind::Push : MnemonicKind::None;
    if (EqualsNoCase(cls, "BorCheck") || EqualsNoCase(cls, "BorRadio")) return MnemonicKind::Check;
    return MnemonicKind::None;
}

// Looks for the control whose mnemonic is `ch`, starting after the focus control and
// wrapping around, and acts on it. False when no shown, enabled control has it.
bool RunMnemonic(HWND dlg, unsigned char ch, HWND focus) {
    const unsigned char want = FoldMnemonic(ch);
    if (want <= ' ') return false;
    const std::vector<HWND> kids = dlg->children;
    const int n = static_cast<int>(kids.size());
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (kids[i] == focus) start = i;
    for (int k = 1; k <= n; ++k) {
        HWND c = kids[(start + k + n) % n];
        const MnemonicKind kind = MnemonicKindOf(c);
        if (kind == MnemonicKind::None || !CanFocus(c) || MnemonicOf(c->text) != want) continue;
        switch (kind) {
        case MnemonicKind::Label: {
            HWND next = GetNextDlgTabItem(dlg, c, FALSE);
            if (next != nullptr && next != c) FocusControl(dlg, next);
            break;
        }
        case MnemonicKind::Push: SendMessage(c, BM_CLICK, 0, 0); break;
        case MnemonicKind::Check:
            FocusControl(dlg, c);
            if (IsWindow(c)) SendMessage(c, BM_CLICK, 0, 0);
            break;
        case MnemonicKind::None: break;
        }
        return true;
    }
    return false;
}
}  // namespace

// --- Fonts of dialog templates -----------------------------------------------------------
// "helv" and the other sans-serif faces map to a sans-serif font, "Times" to a serif font,
// "system" and the fixed faces to a monospace font. Sizes are points at 96 pixels per inch.
QFont DialogFont(const std::string& name, int points) {
    const std::string n = UpperAscii(name);
    QFont f;
    if (points <= 0 || n.empty() || n == "SYSTEM" || n.find("COURIER") != std::string::npos ||
        n.find("FIXED") != std::string::npos || n.find("TERMINAL") != std::string::npos) {
        f = QFont(QStringLiteral("Liberation Mono"));
        f.setStyleHint(QFont::Monospace);
        f.setFixedPitch(true);
    } else if (n.find("TIMES") != std::string::npos || n.find("TMS") != std::string::npos ||
               n.find("ROMAN") != std::string::npos || n.find("SERIF") == 0) {
        f = QFont(QStringLiteral("Liberation Serif"));
        f.setStyleHint(QFont::Serif);
    } else {
        f = QFont(QStringLiteral("Liberation Sans"));
        f.setStyleHint(QFont::SansSerif);
    }
    const int pt = points > 0 ? points : 10;
    f.setPixelSize((pt * 96 + 36) / 72);
    return f;
}

// Pixels per 4 horizontal and per 8 vertical dialog units.
static void BaseUnits(const QFont& f, int* cx, int* cy) {
    *cx = std::max(1, AverageCharWidth(f));
    *cy = std::max(1, QFontMetrics(f).height());
}

void KeepInsideScreen(QWidget* window, bool mayShrink) {
    if (window == nullptr) return;
    const QScreen* screen = QGuiApplication::screenAt(window->geometry().center());
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    // The window manager's frame: the borders and, above, the title bar.
    const QRect free = screen->availableGeometry().adjusted(kWindowBorder, kWindowTitle, -kWindowBorder, -kWindowBorder);
    // The frame that Qt knows of (none, or a thin one on the offscreen platform) counts too.
    QRect g = window->frameGeometry();
    if (mayShrink && (g.width() > free.width() || g.height() > free.height())) {
        const QSize extra = g.size() - window->size();
        window->resize((free.size() - extra).boundedTo(window->size()));
        g = window->frameGeometry();
    }
    QPoint at = g.topLeft();
    at.setX(std::max(free.left(), std::min(at.x(), free.right() + 1 - g.width())));
    at.setY(std::max(free.top(), std::min(at.y(), free.bottom() + 1 - g.height())));
    if (at != g.topLeft()) window->move(at);
}

SIZE LargestDialogSize() {
    SIZE largest{0, 0};
    for (const DialogTemplate& t : ProgramResources().dialogs) {
        int bx = 0, by = 0;
        BaseUnits(DialogFont(t.fontName, t.fontSize), &bx, &by);
        largest.cx = std::max(largest.cx, static_cast<LONG>(Units(t.cx, bx, 4)));
        largest.cy = std::max(largest.cy, static_cast<LONG>(Units(t.cy, by, 8)));
    }
    return largest;
}

// --- The dialog window procedure -------------------------------------------------------------
LRESULT DialogWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    DialogState* d = StateOf(hwnd);
    if (d == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
    if (d->proc != nullptr && msg != WM_NCCREATE && msg != WM_NCDESTROY) {
        d->msgResult = 0;
        const BOOL handled = d->proc(hwnd, msg, wParam, lParam);
        if (!IsWindow(hwnd)) return handled;
        if (handled) {
            switch (msg) {
            // These return the procedure's own value.
            case WM_INITDIALOG:
            case WM_CTLCOLOR:
            case WM_VKEYTOITEM:
            case WM_CHARTOITEM:
            case WM_QUERYENDSESSION: return handled;
            }
            return hwnd->dlg->msgResult;
        }
    }
    if (d->classProc != nullptr && d->classProc != DefWindowProc) return d->classProc(hwnd, msg, wParam, lParam);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

bool DialogDefault(HWND dlg, UINT msg, WPARAM, LPARAM, LRESULT* result) {
    DialogState* d = StateOf(dlg);
    if (d == nullptr) return false;
    switch (msg) {
    case WM_CLOSE:
        // Closing a dialog is its cancel button.
        PostMessage(dlg, WM_COMMAND, CommandWParam(IDCANCEL, BN_CLICKED), PtrLParam(GetDlgItem(dlg, IDCANCEL)));
        *result = 0;
        return true;
    case WM_SETFOCUS: {
        HWND target = IsWindow(d->lastFocus) && d->lastFocus->parent == dlg ? d->lastFocus : nullptr;
        if (target == nullptr) target = GetNextDlgTabItem(dlg, nullptr, FALSE);
        if (target != nullptr && CanFocus(target)) SetFocus(target);
        *result = 0;
        return true;
    }
    case WM_GETDLGCODE:
        *result = 0;
        return true;
    }
    return false;
}

HWND DialogOf(HWND hwnd) {
    for (HWND w = hwnd; IsWindow(w); w = w->parent)
        if (w->dlg != nullptr) return w;
    return nullptr;
}

// --- Creation ----------------------------------------------------------------------------
HWND CreateDialogFromTemplate(const DialogTemplate& t, HINSTANCE instance, HWND owner, DLGPROC proc,
                              LPARAM param, bool modal) {
    if (owner != nullptr && !IsWindow(owner)) owner = nullptr;
    const bool child = (t.style & WS_CHILD) != 0;
    if (child && owner == nullptr) return nullptr;

    ClassRec* cls = nullptr;
    if (!t.className.empty()) {
        cls = FindClass(t.className.c_str());
        if (cls != nullptr && cls->factory != nullptr) cls = nullptr;  // Qt controls are no dialogs
        if (cls == nullptr)
            std::fprintf(stderr, "Dialog %s: Fensterklasse \"%s\" fehlt, die einfache Dialogklasse springt ein\n",
                         t.name.c_str(), Cp1252ToUtf8(t.className).c_str());
    }
    if (cls == nullptr) cls = PlainDialogClass();

    const QFont font = DialogFont(t.fontName, t.fontSize);
    int bx = 0, by = 0;
    BaseUnits(font, &bx, &by);

    auto d = std::make_unique<DialogState>();
    d->proc = proc;
    d->classProc = cls->name == kDialogClass ? nullptr : cls->proc;
    d->templateName = t.name;
    d->modal = modal;
    d->param = param;
    d->baseX = bx;
    d->baseY = by;
    d->fontName = t.fontName;
    d->fontSize = t.fontSize;

    int x = Units(t.x, bx, 4), y = Units(t.y, by, 8);
    const int cx = Units(t.cx, bx, 4), cy = Units(t.cy, by, 8);
    if (!child && owner != nullptr && !(t.style & DS_ABSALIGN)) {
        POINT p{x, y};
        ClientToScreen(TopLevelOf(owner), &p);
        x = p.x;
        y = p.y;
    }
    const DWORD style = t.style & ~WS_VISIBLE;
    HWND dlg = CreateWindowOfClass(cls, t.caption.c_str(), style, x, y, cx, cy, owner, 0, nullptr, instance,
                                   nullptr, std::move(d));
    if (dlg == nullptr) return nullptr;
    SetClientSize(dlg, cx, cy);
    // A dialog keeps its size (its controls are placed for it); on a screen too small for it
    // its top left corner stays on the screen.
    if (!child) KeepInsideScreen(dlg->frame, false);
    dlg->frame->setFont(font);
    dlg->widget->setFont(font);

    HFONT hfont = FontObjectFor(font);
    SendMessage(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(hfont), 0);
    for (const DialogControl& c : t.controls) {
        ClassRec* ccls = FindClass(c.className.c_str());
        if (ccls == nullptr) {
            std::fprintf(stderr, "Dialog %s: Steuerelement %d hat die unbekannte Klasse \"%s\"\n", t.name.c_str(),
                         c.id, Cp1252ToUtf8(c.className).c_str());
            continue;
        }
        HWND ctl = CreateWindowOfClass(ccls, c.text.c_str(), c.style | WS_CHILD, Units(c.x, bx, 4),
                                       Units(c.y, by, 8), Units(c.cx, bx, 4), Units(c.cy, by, 8), dlg, c.id,
                                       nullptr, instance, nullptr, nullptr);
        if (ctl == nullptr || !IsWindow(dlg)) continue;
        SendMessage(ctl, WM_SETFONT, reinterpret_cast<WPARAM>(hfont), 0);
    }
    if (!IsWindow(dlg)) return nullptr;

    HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
    const LRESULT focus = SendMessage(dlg, WM_INITDIALOG, WindowWParam(first), param);
    if (!IsWindow(dlg)) return nullptr;
    if (focus && first != nullptr && IsWindow(first)) FocusControl(dlg, first);
    if (!modal && (t.style & WS_VISIBLE) && !dlg->dlg->ended) ShowWindow(dlg, SW_SHOW);
    return dlg;
}

namespace {
int g_modalLoops = 0;
struct ModalLoopCount {
    ModalLoopCount() { ++g_modalLoops; }
    ~ModalLoopCount() { --g_modalLoops; }
    ModalLoopCount(const ModalLoopCount&) = delete;
    ModalLoopCount& operator=(const ModalLoopCount&) = delete;
};
}  // namespace

int ModalLoopsRunning() { return g_modalLoops; }

int RunModalLoop(HWND dlg, HWND owner) {
    if (!IsWindow(dlg)) return -1;
    const ModalLoopCount counted;
    HWND top = TopLevelOf(owner);
    // Only the owner itself is disabled: a dialog owned by a control (the editor's lists)
    // leaves the rest of the window around it usable.
    HWND disabled = IsWindow(owner) ? owner : nullptr;
    bool reenable = false;
    if (disabled != nullptr && disabled != dlg && IsWindowEnabled(disabled)) {
        EnableWindow(disabled, FALSE);
        reenable = true;
    }
    DialogState* d = dlg->dlg.get();
    if (!d->ended) {
        ShowWindow(dlg, SW_SHOW);
        SetForegroundWindow(dlg);
        if (HWND f = FocusIn(dlg); f == nullptr) {
            HWND first = IsWindow(d->lastFocus) ? d->lastFocus : GetNextDlgTabItem(dlg, nullptr, FALSE);
            if (first != nullptr) FocusControl(dlg, first);
        }
    }
    MSG msg;
    bool quit = false;
    int quitCode = 0;
    while (IsWindow(dlg) && !dlg->dlg->ended) {
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            quit = true;
            quitCode = static_cast<int>(msg.wParam);
            break;
        }
        if (!IsDialogMessage(dlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    int result = 0;
    if (IsWindow(dlg)) {
        result = dlg->dlg->ended ? dlg->dlg->result : 0;
    }
    // The owner comes back before the dialog goes, so that it gets the activation.
    if (reenable && IsWindow(disabled)) EnableWindow(disabled, TRUE);
    if (IsWindow(dlg)) DestroyWindow(dlg);
    if (IsWindow(top)) SetForegroundWindow(top);
    if (quit) PostQuitMessage(quitCode);  // the outer loop ends too
    return result;
}

int DialogBoxParam(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc, LPARAM param) {
    const DialogTemplate* t = templateName != nullptr ? FindDialogTemplate(templateName) : nullptr;
    if (t == nullptr) return -1;
    DialogTemplate copy = *t;
    copy.name = templateName;
    HWND dlg = CreateDialogFromTemplate(copy, instance, owner, proc, param, true);
    if (dlg == nullptr) return -1;
    return RunModalLoop(dlg, owner);
}

int DialogBox(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc) {
    return DialogBoxParam(instance, templateName, owner, proc, 0);
}

HWND CreateDialogParam(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc, LPARAM param) {
    const DialogTemplate* t = templateName != nullptr ? FindDialogTemplate(templateName) : nullptr;
    if (t == nullptr) return nullptr;
    DialogTemplate copy = *t;
    copy.name = templateName;
    return CreateDialogFromTemplate(copy, instance, owner, proc, param, false);
}

HWND CreateDialog(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc) {
    return CreateDialogParam(instance, templateName, owner, proc, 0);
}

LPARAM DialogParam(HWND dlg) {
    const DialogState* d = StateOf(dlg);
    return d != nullptr ? d->param : 0;
}

BOOL EndDialog(HWND dlg, int result) {
    DialogState* d = StateOf(dlg);
    if (d == nullptr) return FALSE;
    d->ended = true;
    d->result = result;
    if (d->modal) {
        // Wakes the modal loop when this runs outside a message it dispatched.
        PostMessage(dlg, WM_NULL, 0, 0);
    } else {
        ShowWindow(dlg, SW_HIDE);
    }
    return TRUE;
}

// --- Keyboard navigation ---------------------------------------------------------------------
BOOL IsDialogMessage(HWND dlg, MSG* msg) {
    if (msg == nullptr || !IsWindow(dlg) || dlg->dlg == nullptr) return FALSE;
    HWND target = msg->hwnd;
    bool inside = false;
    for (HWND w = target; IsWindow(w); w = w->parent)
        if (w == dlg) inside = true;
    if (!inside) return FALSE;

    if (msg->message == WM_SYSCHAR) {
        // Alt+letter: the control with that mnemonic; else the window's menu bar hears it.
        if (RunMnemonic(dlg, static_cast<unsigned char>(msg->wParam), FocusIn(dlg))) return TRUE;
    }
    const bool key = msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR;
    if (key) {
        const int vk = static_cast<int>(msg->wParam);
        const LRESULT code = target != dlg ? SendMessage(target, WM_GETDLGCODE, msg->wParam, PtrLParam(msg)) : 0;
        if (!IsWindow(dlg)) return TRUE;
        const bool wantAll = (code & DLGC_WANTALLKEYS) != 0;
        if (msg->message == WM_KEYDOWN) {
            HWND focus = FocusIn(dlg);
            if (focus == nullptr && target != dlg) focus = target;
            switch (vk) {
            case VK_TAB:
                if (wantAll || (code & DLGC_WANTTAB)) break;
                FocusControl(dlg, NextTabTarget(dlg, focus, (msg->lParam & kKeyShift) != 0));
                return TRUE;
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN: {
                if (wantAll || (code & DLGC_WANTARROWS) || focus == nullptr) break;
                HWND next = GetNextDlgGroupItem(dlg, focus, (vk == VK_LEFT || vk == VK_UP) ? TRUE : FALSE);
                if (next != nullptr && next != focus) {
                    FocusControl(dlg, next);
                    if (IsAutoRadio(next)) SendMessage(next, BM_CLICK, 0, 0);
                }
                return TRUE;
            }
            case VK_RETURN:
                if (wantAll) break;
                if (focus != nullptr && IsPushButton(focus)) Command(dlg, focus->id);
                else Command(dlg, DefaultButtonId(dlg));
                return TRUE;
            case VK_ESCAPE:
                if (wantAll) break;
                Command(dlg, IDCANCEL);
                return TRUE;
            case VK_F1: {
                // F1 presses the dialog's help button, as the desktop's other programs do.
                HWND help = GetDlgItem(dlg, IDHELP);
                if (help == nullptr || !IsWindowVisible(help) || !IsWindowEnabled(help)) break;
                Command(dlg, IDHELP);
                return TRUE;
            }
            }
        } else {
            // A letter typed on a control that takes no characters (a button) is a mnemonic.
            if (msg->message == WM_CHAR && !(code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) &&
                RunMnemonic(dlg, static_cast<unsigned char>(vk), FocusIn(dlg)))
                return TRUE;
            // The up stroke and the character of a key the dialog took go nowhere.
            const bool nav = msg->message == WM_KEYUP
                                 ? (vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE ||
                                    (vk >= VK_LEFT && vk <= VK_DOWN && !(code & DLGC_WANTARROWS)))
                                 : (vk == '\t' || vk == '\r' || vk == 0x1B);
            if (nav && !wantAll && !(vk == VK_TAB && (code & DLGC_WANTTAB))) return TRUE;
        }
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous) {
    if (!IsWindow(dlg)) return nullptr;
    const std::vector<HWND>& kids = dlg->children;
    const int n = static_cast<int>(kids.size());
    if (n == 0) return nullptr;
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (kids[i] == ctl) start = i;
    const int step = previous ? -1 : 1;
    int i = start < 0 ? (previous ? n : -1) : start;
    for (int k = 0; k < n; ++k) {
        i = (i + step + n) % n;
        HWND c = kids[i];
        if ((c->style & WS_TABSTOP) && CanFocus(c)) return c;
    }
    return start >= 0 ? ctl : nullptr;
}

HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous) {
    if (!IsWindow(dlg) || !IsWindow(ctl) || ctl->parent != dlg) return nullptr;
    const std::vector<HWND>& kids = dlg->children;
    const int n = static_cast<int>(kids.size());
    int pos = 0;
    while (pos < n && kids[pos] != ctl) ++pos;
    // The group: from the control with WS_GROUP at or before ctl up to the next WS_GROUP.
    int first = pos;
    while (first > 0 && !(kids[first]->style & WS_GROUP)) --first;
    int last = pos;
    while (last + 1 < n && !(kids[last + 1]->style & WS_GROUP)) ++last;
    const int size = last - first + 1;
    int i = pos - first;
    for (int k = 0; k < size; ++k) {
        i = (i + (previous ? -1 : 1) + size) % size;
        HWND c = kids[first + i];
        if (CanFocus(c)) return c;
    }
    return ctl;
}

// --- Item helpers ------------------------------------------------------------------------------
HWND GetDlgItem(HWND dlg, int id) {
    if (!IsWindow(dlg)) return nullptr;
    for (HWND c : dlg->children)
        if (c->id == id) return c;
    return nullptr;
}

UINT GetDlgItemText(HWND dlg, int id, char* buf, int size) {
    if (buf != nullptr && size > 0) buf[0] = 0;
    HWND c = GetDlgItem(dlg, id);
    if (c == nullptr) return 0;
    return static_cast<UINT>(GetWindowText(c, buf, size));
}

std::string GetDlgItemString(HWND dlg, int id) { return GetWindowTextString(GetDlgItem(dlg, id)); }

BOOL SetDlgItemText(HWND dlg, int id, const char* text) {
    HWND c = GetDlgItem(dlg, id);
    return c != nullptr ? SetWindowText(c, text) : FALSE;
}

UINT GetDlgItemInt(HWND dlg, int id, BOOL* translated, BOOL isSigned) {
    if (translated != nullptr) *translated = FALSE;
    HWND c = GetDlgItem(dlg, id);
    if (c == nullptr) return 0;
    const std::string s = GetWindowTextString(c);
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < s.size() && s[i] == '-' && isSigned) {
        negative = true;
        ++i;
    } else if (i < s.size() && s[i] == '+') {
        ++i;
    }
    const size_t digits = i;
    unsigned long long v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        v = v * 10 + static_cast<unsigned>(s[i] - '0');
        if (v > 0xFFFFFFFFull) return 0;
        ++i;
    }
    if (i == digits) return 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i != s.size()) return 0;
    if (isSigned) {
        if (negative ? v > 0x80000000ull : v > 0x7FFFFFFFull) return 0;
        if (translated != nullptr) *translated = TRUE;
        const long long sv = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
        return static_cast<UINT>(static_cast<int>(sv));
    }
    if (translated != nullptr) *translated = TRUE;
    return static_cast<UINT>(v);
}

BOOL SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned) {
    char buf[16];
    if (isSigned) std::snprintf(buf, sizeof buf, "%d", static_cast<int>(value));
    else std::snprintf(buf, sizeof buf, "%u", value);
    return SetDlgItemText(dlg, id, buf);
}

LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND c = GetDlgItem(dlg, id);
    return c != nullptr ? SendMessage(c, msg, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dlg, int id, UINT check) {
    HWND c = GetDlgItem(dlg, id);
    if (c == nullptr) return FALSE;
    SendMessage(c, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dlg, int id) {
    HWND c = GetDlgItem(dlg, id);
    return c != nullptr ? static_cast<UINT>(SendMessage(c, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dlg, int firstId, int lastId, int checkId) {
    if (!IsWindow(dlg)) return FALSE;
    for (int id = firstId; id <= lastId; ++id) {
        HWND c = GetDlgItem(dlg, id);
        if (c != nullptr) SendMessage(c, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}

BOOL MapDialogRect(HWND dlg, RECT* rc) {
    DialogState* d = StateOf(dlg);
    if (d == nullptr || rc == nullptr) return FALSE;
    rc->left = Units(rc->left, d->baseX, 4);
    rc->right = Units(rc->right, d->baseX, 4);
    rc->top = Units(rc->top, d->baseY, 8);
    rc->bottom = Units(rc->bottom, d->baseY, 8);
    return TRUE;
}

LONG GetDialogBaseUnits() {
    int cx = 0, cy = 0;
    BaseUnits(DialogFont("system", 0), &cx, &cy);
    return MAKELONG(static_cast<WORD>(cx), static_cast<WORD>(cy));
}

std::string DialogTemplateName(HWND dlg) {
    DialogState* d = StateOf(dlg);
    return d != nullptr ? d->templateName : std::string();
}

std::vector<HWND> OpenDialogs() {
    std::vector<HWND> out;
    for (HWND w : AllWindows())
        if (w->dlg != nullptr && !w->destroying) out.push_back(w);
    return out;
}

// --- File lists -------------------------------------------------------------------------------
namespace {
// The current directory as the user sees it: in DOS form below a drive of the drive table
// ("C:\PROGS" for ~/progs), so that it can be typed back; otherwise the Linux path. The
// disk drives A: and B: stand for the start directory and are not used for this.
std::string ShownDirectory(const std::string& cwd) {
    std::string best;
    char bestDrive = 0;
    for (char d = 'c'; d <= 'z'; ++d) {
        const std::string dir = DriveDirectory(d);
        if (dir.empty() || dir.size() < best.size()) continue;
        if (cwd == dir || (cwd.size() > dir.size() && cwd.compare(0, dir.size(), dir) == 0 &&
                           (dir == "/" || cwd[dir.size()] == '/'))) {
            best = dir;
            bestDrive = d;
        }
    }
    if (bestDrive == 0) return cwd;
    std::string rest = cwd.substr(best == "/" ? 1 : best.size());
    if (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
    for (char& c : rest)
        if (c == '/') c = '\\';
    std::string shown(1, AsciiUpper(bestDrive));
    shown += ":\\";
    return shown + rest;
}

// The Linux path of a directory or file part as the dialog gives it: a DOS path through the
// drive table, a Linux path as it is, and a relative path ("alt\", "..\", as DlgDirSelect
// hands a folder back) below the current directory, its components found without regard
// to case.
std::string ResolvedPath(const std::string& path) {
    if (path.empty() || IsDosPath(path) || path[0] == '/' || path[0] == '\\') return NativePath(path);
    char here[4096];
    if (::getcwd(here, sizeof here) == nullptr) return std::string();
    return JoinNoCase(here, path);
}
}  // namespace

int DlgDirList(HWND dlg, char* pathSpec, int listId, int staticId, UINT attrs) {
    if (!IsWindow(dlg) || pathSpec == nullptr) return FALSE;
    // The spec is program text, like the names the list shows (typed into a field, or handed
    // back by DlgDirSelect): Windows-1252, turned into the native path here.
    std::string spec = Cp1252ToSystemText(pathSpec);
    // Split into the directory part and the file pattern after the last separator.
    std::string dirPart, pattern;
    const size_t cut = spec.find_last_of("/\\");
    if (cut != std::string::npos) {
        dirPart = spec.substr(0, cut + 1);
        pattern = spec.substr(cut + 1);
    } else if (spec.size() >= 2 && spec[1] == ':' && IsDosPath(spec)) {
        dirPart = spec.substr(0, 2);
        pattern = spec.substr(2);
    } else {
        pattern = spec;
    }
    const bool wild = pattern.find_first_of("*?") != std::string::npos;
    if (!pattern.empty() && !wild) {
        // A name without wildcards that is a directory: list that directory.
        const std::string whole = ResolvedPath(dirPart + pattern);
        if (!whole.empty() && IsDirectoryPath(whole)) {
            dirPart += pattern;
            pattern.clear();
        }
    }
    if (pattern.empty()) pattern = "*.*";
    if (!dirPart.empty()) {
        std::string native = dirPart.size() == 2 && dirPart[1] == ':' ? DriveDirectory(dirPart[0]) : ResolvedPath(dirPart);
        if (dirPart.size() > 1 && (dirPart.back() == '/' || dirPart.back() == '\\') && native.empty() && dirPart[0] == '/')
            native = dirPart;
        if (native.empty() || ::chdir(native.c_str()) != 0) return FALSE;
    }
    char cwdBuf[4096];
    if (::getcwd(cwdBuf, sizeof cwdBuf) == nullptr) return FALSE;
    const std::string cwd = cwdBuf;

    if (listId != 0) {
        HWND list = GetDlgItem(dlg, listId);
        if (list != nullptr) {
            SendMessage(list, LB_RESETCONTENT, 0, 0);
            if (!(attrs & DDL_EXCLUSIVE)) {
                for (const std::string& f : FindFiles(cwd, pattern)) {
                    const std::string shown = SystemTextToCp1252(f);
                    SendMessage(list, LB_ADDSTRING, 0, PtrLParam(shown.c_str()));
                }
            }
            if (attrs & DDL_DIRECTORY) {
                std::vector<std::string> dirs;
                if (cwd != "/") dirs.push_back("..");
                std::error_code ec;
                for (const auto& e : std::filesystem::directory_iterator(cwd, ec)) {
                    const std::string name = e.path().filename().string();
                    if (name.empty() || name[0] == '.') continue;
                    std::error_code ec2;
                    if (e.is_directory(ec2)) dirs.push_back(name);
                }
                for (const std::string& d : dirs) {
                    const std::string shown = "[" + SystemTextToCp1252(d) + "]";
                    SendMessage(list, LB_ADDSTRING, 0, PtrLParam(shown.c_str()));
                }
            }
            if (attrs & DDL_DRIVES) {
                for (char d = 'a'; d <= 'z'; ++d) {
                    if (DriveDirectory(d).empty()) continue;
                    const std::string shown = std::string("[-") + d + "-]";
                    SendMessage(list, LB_ADDSTRING, 0, PtrLParam(shown.c_str()));
                }
            }
        }
    }
    if (staticId != 0) SetDlgItemText(dlg, staticId, SystemTextToCp1252(ShownDirectory(cwd)).c_str());
    // The pattern is a tail of what was given, or "*.*" (which fits any path buffer).
    const int room = std::max(static_cast<int>(std::strlen(pathSpec)) + 1, 4);
    CopyLimited(pathSpec, SystemTextToCp1252(pattern), room);
    return TRUE;
}

BOOL DlgDirSelect(HWND dlg, char* buf, int listId) {
    // The caller's buffer holds at least a path of 128 characters.
    constexpr int kSelectSize = 128;
    if (buf == nullptr) return FALSE;
    buf[0] = 0;
    HWND list = GetDlgItem(dlg, listId);
    if (list == nullptr) return FALSE;
    const LRESULT sel = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (sel < 0) return FALSE;
    const LRESULT len = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0);
    if (len <= 0) return FALSE;
    std::string item(static_cast<size_t>(len) + 1, '\0');
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(sel), PtrLParam(item.data()));
    item.resize(std::strlen(item.c_str()));
    if (item.size() >= 5 && item[0] == '[' && item[1] == '-' && item[item.size() - 2] == '-' && item.back() == ']') {
        CopyLimited(buf, std::string(1, item[2]) + ":", kSelectSize);
        return TRUE;
    }
    if (item.size() >= 2 && item.front() == '[' && item.back() == ']') {
        CopyLimited(buf, item.substr(1, item.size() - 2) + "\\", kSelectSize);
        return TRUE;
    }
    CopyLimited(buf, item, kSelectSize);
    return FALSE;
}
