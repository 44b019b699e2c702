// Message boxes: a modal dialog of our own with an icon, the text and the buttons "OK",
// "Abbrechen", "Ja", "Nein". It runs in the platform's modal loop, so the timers of other
// windows keep ticking while it is open.
//
// Under the offscreen platform nobody can press a button: after the box has opened, the
// watcher a test installed runs (it may press a button), and a box still open then is
// answered with the message box observer's answer (platform/hooks.h), IDOK without one.

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gui/internal.h"
#include "platform/gui/window_rec.h"
#include "platform/hooks.h"
#include "platform/resource.h"
#include "platform/text.h"
#include "platform/window.h"

MessageBoxWatcher g_messageBoxWatcher = nullptr;

namespace {
constexpr UINT kMsgOpened = WM_USER + 0x3F0;  // posted to the box once it is on screen
constexpr int kIconId = 20;
constexpr int kTextId = 21;


struct Button {
    int id;
    const char* text;
};

// The buttons of a flag value, left to right.
std::vector<Button> ButtonsOf(UINT flags) {
    switch (flags & 0x0F) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Abbrechen"}};
    case MB_YESNOCANCEL: return {{IDYES, "Ja"}, {IDNO, "Nein"}, {IDCANCEL, "Abbrechen"}};
    case MB_YESNO: return {{IDYES, "Ja"}, {IDNO, "Nein"}};
    }
    return {{IDOK, "OK"}};
}

bool HasButton(HWND box, int id) { return GetDlgItem(box, id) != nullptr; }

BOOL BOX_PROC(HWND box, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND: {
        const int id = CommandId(wParam);
        if (HasButton(box, id)) {
            EndDialog(box, id);
        } else if (id == IDCANCEL && HasButton(box, IDOK) && !HasButton(box, IDNO)) {
            // Escape or the close box of a box with a single OK button: OK.
            EndDialog(box, IDOK);
        }
        return TRUE;
    }
    case kMsgOpened:
        if (g_messageBoxWatcher != nullptr) g_messageBoxWatcher(box);
        if (IsWindow(box) && QGuiApplication::platformName() == QStringLiteral("offscreen") &&
            !box->dlg->ended)
            EndDialog(box, UnattendedMessageBoxAnswer());
        return TRUE;
    }
    return FALSE;
}

int PixelsToUnitsX(int px, int base) { return (px * 4 + base - 1) / base; }
int PixelsToUnitsY(int px, int base) { return (px * 8 + base - 1) / base; }
}  // namespace


int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags) {
    NoteMessageBoxOpened(text);
    if (owner != nullptr && !IsWindow(owner)) owner = nullptr;
    if (owner == nullptr) owner = GetActiveWindow();
    owner = TopLevelOf(owner);

    const QFont font = DialogFont("helv", 8);
    const QFontMetrics fm(font);
    const int bx = std::max(1, (fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2);
    const int by = std::max(1, fm.height());

    const UINT iconKind = flags & 0xF0;
    const bool icon = iconKind == MB_ICONSTOP || iconKind == MB_ICONQUESTION || iconKind == MB_ICONEXCLAMATION ||
                      iconKind == MB_ICONINFORMATION;
    // Text block: at most about 60 average characters wide, wrapped.
    const QString qtext = QStringFromCp1252(text);
    const int maxWidth = bx * 60;
    const QRect textBox = fm.boundingRect(QRect(0, 0, maxWidth, 2000), Qt::TextWordWrap | Qt::AlignLeft, qtext);
    const std::vector<Button> buttons = ButtonsOf(flags);

    // Layout in dialog units.
    const int margin = 8, iconSize = PixelsToUnitsX(32, bx), iconH = PixelsToUnitsY(32, by);
    const int textX = margin + (icon ? iconSize + 8 : 0);
    const int textCx = std::max(PixelsToUnitsX(textBox.width(), bx) + 2, 24);
    const int textCy = std::max(PixelsToUnitsY(textBox.height(), by), 8);
    const int bodyH = std::max(textCy, icon ? iconH : 0);
    const int btnCx = 40, btnCy = 14, btnGap = 6;
    const int rowCx = static_cast<int>(buttons.size()) * btnCx + (static_cast<int>(buttons.size()) - 1) * btnGap;
    const int cx = std::max(textX + textCx + margin, rowCx + 2 * margin);
    const int cy = margin + bodyH + 8 + btnCy + margin;

    DialogTemplate t;
    t.name = "#messagebox";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.caption = caption;
    t.fontSize = 8;
    t.fontName = "helv";
    t.cx = cx;
    t.cy = cy;
    // Centred on the owner, or on the screen.
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (owner != nullptr) GetWindowRect(owner, &area);
    const int pxW = cx * bx / 4, pxH = cy * by / 8;
    const int sx = area.left + std::max(0, (area.right - area.left - pxW) / 2);
    const int sy = area.top + std::max(0, (area.bottom - area.top - pxH) / 2);
    t.style |= DS_ABSALIGN;
    t.x = sx * 4 / bx;
    t.y = sy * 8 / by;

    if (icon) {
        DialogControl c;
        c.className = "static";
        c.id = kIconId;
        c.text = "#mb" + std::to_string(iconKind);
        c.style = WS_CHILD | WS_VISIBLE | SS_ICON;
        c.x = margin;
        c.y = margin;
        c.cx = iconSize;
        c.cy = iconH;
        t.controls.push_back(c);
    }
    DialogControl body;
    body.className = "static";
    body.id = kTextId;
    body.text = text;
    body.style = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
    body.x = textX;
    body.y = margin + (bodyH - textCy) / 2;
    body.cx = textCx;
    body.cy = textCy;
    t.controls.push_back(body);
    int bxPos = (cx - rowCx) / 2;
    bool first = true;
    for (const Button& b : buttons) {
        DialogControl c;
        c.className = "button";
        c.id = b.id;
        c.text = b.text;
        c.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        if (first) c.style |= BS_DEFPUSHBUTTON | WS_GROUP;
        c.x = bxPos;
        c.y = margin + bodyH + 8;
        c.cx = btnCx;
        c.cy = btnCy;
        t.controls.push_back(c);
        bxPos += btnCx + btnGap;
        first = false;
    }

    HWND box = CreateDialogFromTemplate(t, GetInstance(), owner, BOX_PROC, 0, true);
    if (box == nullptr) return 0;
    if (HWND icn = GetDlgItem(box, kIconId)) SendMessage(icn, STM_SETICON, reinterpret_cast<WPARAM>(MessageBoxIcon(iconKind)), 0);
    PostMessage(box, kMsgOpened, 0, 0);
    return RunModalLoop(box, owner);
}

void MessageBeep(UINT) {
    if (QGuiApplication::platformName() != QStringLiteral("offscreen")) QApplication::beep();
}
