// The clipboard: the desktop clipboard's plain text, converted between Windows-1252 and
// Unicode. Line ends pass unchanged (program lines travel with CR LF). As on the original,
// text is set and taken only between OpenClipboard and CloseClipboard, and only one window
// holds the clipboard open at a time.

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/gui/internal.h"
#include "platform/input.h"

namespace {
bool g_open = false;

QClipboard* Clipboard() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return app != nullptr ? QGuiApplication::clipboard() : nullptr;
}
}  // namespace

BOOL OpenClipboard(HWND hwnd) {
    (void)hwnd;
    if (g_open || Clipboard() == nullptr) return FALSE;
    g_open = true;
    return TRUE;
}

BOOL CloseClipboard() {
    if (!g_open) return FALSE;
    g_open = false;
    return TRUE;
}

BOOL EmptyClipboard() {
    QClipboard* cb = Clipboard();
    if (!g_open || cb == nullptr) return FALSE;
    cb->clear();
    return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    QClipboard* cb = Clipboard();
    if (format != CF_TEXT || cb == nullptr) return FALSE;
    const QMimeData* data = cb->mimeData();
    return (data != nullptr && data->hasText() && !data->text().isEmpty()) ? TRUE : FALSE;
}

// The text ends at its first zero byte, as a CF_TEXT block does.
BOOL SetClipboardText(const std::string& cp1252) {
    QClipboard* cb = Clipboard();
    if (!g_open || cb == nullptr) return FALSE;
    const std::string text = cp1252.substr(0, cp1252.find('\0'));
    cb->setText(QStringFromCp1252(text));
    return TRUE;
}

std::string GetClipboardText() {
    QClipboard* cb = Clipboard();
    if (!g_open || cb == nullptr) return {};
    return Cp1252FromQString(cb->text());
}
