/*
 * Runs the class view's server out of a plugin library and shows its window, with all state in the
 * one g_view. A start loads the plugin, switches on the feed, starts the server, copies the
 * addresses and the QR code, and only then creates the dialog, which reads those copies as it
 * opens. A timer then polls the number of clients. Window and menu both end it through
 * StopClassView. A non-null server is what counts as running, even when no window could be
 * created.
 */
#include "app/class_view.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "classview/class_view_plugin.h"
#include "config/help_call.h"
#include "config/settings.h"
#include "ids/classview_ids.h"
#include "ids/string_ids.h"
#include "instruments/class_feed_instruments.h"
#include "lang/class_feed.h"
#include "platform/gdi.h"
#include "platform/hooks.h"
#include "platform/module.h"
#include "platform/plugin.h"
#include "platform/resource.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {

// Texts of the string table.
enum : UINT {
    kTextStartFailed = IDS_CLASS_START_FAILED,
    kTextClients = IDS_CLASS_CLIENTS,
    kTextPluginMissing = IDS_CLASS_PLUGIN_MISSING,
    kTextNoOthers = IDS_CLASS_NO_OTHERS,
    kTextPortNote = IDS_CLASS_PORT_NOTE,
};
constexpr UINT kTimer = 1;
constexpr UINT kTickMs = 500;
constexpr int kMaxQrModules = 177 * 177;  // the largest QR code
constexpr int kQuietModules = 4;          // light border around the code

// The one running class view.
struct ClassView {
    const ClassViewPlugin* plugin = nullptr;  // loaded at the first start, kept afterwards
    ClassViewServer* server = nullptr;        // null while stopped
    HWND window = nullptr;                    // KLASSENTREE while shown
    HMENU menu = nullptr;                     // the menu with the item kCmdClassView
    std::vector<std::string> addresses;       // the page's addresses, the one shown first
    std::vector<unsigned char> qr;            // modules of the first address, row by row
    int qrWidth = 0;                          // modules per row, 0: none
    int shownClients = -1;                    // the count the window shows
};
ClassView g_view;

// The text may hold at most two %s. One with a single %s simply leaves `b` unused, as snprintf
// ignores surplus arguments. The buffer has room for the format and both arguments together.
std::string Formatted(UINT id, const std::string& a, const std::string& b = std::string()) {
    const std::string format = LoadStringText(id);
    std::vector<char> buf(format.size() + a.size() + b.size() + 32);
    std::snprintf(buf.data(), buf.size(), format.c_str(), a.c_str(), b.c_str());
    return buf.data();
}

// The plugin lies beside the executable (the build, a folder installed by setup); a package
// keeps it in its library folder, PREFIX/lib/vexo for PREFIX/bin/vexo.
const ClassViewPlugin* LoadPlugin(std::string& error) {
    if (g_view.plugin != nullptr) return g_view.plugin;
    std::string exe = GetModuleFileName();
    // "/usr/bin/vexo" gives "/usr/bin/", and the second place becomes "/usr/bin/../lib/vexo/".
    // Without a slash, npos + 1 wraps to 0 and the folder is empty.
    const std::string folder = exe.substr(0, exe.rfind('/') + 1);
    const std::vector<std::string> places{folder + kClassViewPluginFile,
                                          folder + "../lib/vexo/" + kClassViewPluginFile};
    std::string first;  // why the one beside the executable could not be opened
    for (const std::string& path : places) {
        void* library = OpenPlugin(path, error);
        if (first.empty()) first = error;
        if (library == nullptr) continue;
        auto entry = reinterpret_cast<ClassViewPluginEntryFn>(PluginSymbol(library, kClassViewPluginEntry));
        const ClassViewPlugin* plugin = entry != nullptr ? entry() : nullptr;
        // The version is compared before any other member of the table is used. A library without
        // the entry, or whose entry gives null, is passed over in the same way and the next place
        // is tried.
        if (plugin != nullptr && plugin->version == kClassViewPluginVersion) {
            g_view.plugin = plugin;
            return plugin;
        }
        error = path + ": falsche Version";
    }
    error = Formatted(kTextPluginMissing, kClassViewPluginFile, SystemTextToCp1252(first.empty() ? error : first));
    return nullptr;
}

// `why` has to be in Windows-1252 like the string table's texts, so callers convert first. Only
// the command line needs the finished text in the system's encoding.
void Fail(HWND owner, ClassViewCall call, const std::string& why) {
    const std::string text = Formatted(kTextStartFailed, why);
    if (call == ClassViewCall::CommandLine) {
        std::fprintf(stderr, "vexo: %s\n", Cp1252ToSystemText(text).c_str());
        return;
    }
    MessageBox(owner, text.c_str(), LoadStringText(IDS_CAPTION).c_str(), MB_OK | MB_ICONSTOP);
}

void CheckMenu(int on) {
    if (g_view.menu != nullptr) CheckMenuItem(g_view.menu, kCmdClassView, MF_BYCOMMAND | (on != 0 ? MF_CHECKED : MF_UNCHECKED));
}

// Needs g_view.server to be set already. The buffer starts zeroed, so if the plugin writes nothing
// the list stays empty.
void TakeAddresses() {
    std::vector<char> text(8192);
    g_view.plugin->addresses(g_view.server, text.data(), static_cast<int>(text.size()));
    g_view.addresses.clear();
    std::string all = text.data();
    // Splits at line feeds and drops empty lines: "a\n\nb" gives "a" and "b". The last piece sets
    // start to size + 1, which ends the loop even for an empty text.
    for (std::size_t start = 0; start <= all.size();) {
        std::size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        if (end > start) g_view.addresses.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    // The buffer is sized for the largest code before the plugin fills it. The width it returns is
    // also the row stride DrawQrCode uses, so module (x, y) lies at y * width + x.
    g_view.qr.assign(kMaxQrModules, 0);
    g_view.qrWidth = g_view.addresses.empty() ? 0
                                              : g_view.plugin->qrCode(g_view.addresses[0].c_str(), g_view.qr.data(), kMaxQrModules);
}

int PortOf(const std::string& address) {
    const std::size_t colon = address.rfind(':');
    return colon == std::string::npos ? 0 : std::atoi(address.c_str() + colon + 1);
}

// --- The window --------------------------------------------------------------

void ShowClients(HWND dlg) {
    const int n = g_view.server != nullptr ? g_view.plugin->clients(g_view.server) : 0;
    // The timer comes twice a second; the text is set again only when the count has changed.
    if (n == g_view.shownClients) return;
    g_view.shownClients = n;
    char text[80];
    std::snprintf(text, sizeof text, LoadStringText(kTextClients).c_str(), n);
    SetDlgItemText(dlg, IDC_CLASS_CLIENTS, text);
}

// Runs inside CreateDialog, before g_view.window is assigned, so it has to work with `dlg`.
BOOL OpenWindow(HWND dlg) {
    const std::string first = g_view.addresses.empty() ? std::string() : g_view.addresses[0];
    SetDlgItemText(dlg, IDC_CLASS_ADDRESS, first.c_str());
    std::string others;
    for (std::size_t i = 1; i < g_view.addresses.size(); ++i) others += (i > 1 ? "\n" : "") + g_view.addresses[i];
    if (others.empty()) others = LoadStringText(kTextNoOthers);
    SetDlgItemText(dlg, IDC_CLASS_OTHER_ADDRESSES, others.c_str());
    char note[300];
    std::snprintf(note, sizeof note, LoadStringText(kTextPortNote).c_str(), PortOf(first));
    SetDlgItemText(dlg, IDC_CLASS_PORT_NOTE, note);
    // No real count equals -1, so the first ShowClients writes its text even for 0 clients.
    g_view.shownClients = -1;
    ShowClients(dlg);
    SetTimer(dlg, kTimer, kTickMs, nullptr);
    return TRUE;
}

// The code in black on white, as large as the control allows, with its quiet border.
BOOL DrawQrCode(const DRAWITEMSTRUCT* dis) {
    if (dis == nullptr || dis->CtlID != IDC_CLASS_QR_CODE) return FALSE;
    const RECT& rc = dis->rcItem;
    FillRect(dis->hDC, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const int w = g_view.qrWidth;
    // Without a code the control stays a plain white field.
    if (w <= 0) return TRUE;
    const int side = std::min(rc.right - rc.left, rc.bottom - rc.top);
    // Whole pixels per module keep the squares even. A 200 pixel side and 29 modules give 200 / 37
    // = 5, so the code is 145 wide and starts 27 pixels in, more than the 20 of the quiet border.
    const int module = std::max(1, side / (w + 2 * kQuietModules));
    const int x0 = rc.left + (rc.right - rc.left - module * w) / 2;
    const int y0 = rc.top + (rc.bottom - rc.top - module * w) / 2;
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    for (int y = 0; y < w; ++y) {
        for (int x = 0; x < w; ++x) {
            if (g_view.qr[static_cast<std::size_t>(y * w + x)] == 0) continue;
            RECT m{x0 + x * module, y0 + y * module, x0 + (x + 1) * module, y0 + (y + 1) * module};
            FillRect(dis->hDC, &m, black);
        }
    }
    return TRUE;
}

BOOL WindowCommand(HWND, WPARAM wParam) {
    switch (CommandId(wParam)) {
    case IDC_CLASS_STOP:
    case IDCANCEL:
        // This destroys the dialog while its own command is being handled, so nothing after it may
        // use the window.
        StopClassView();
        return TRUE;
    case IDC_CLASS_HELP:
        ShowHelp(g_view.window, kHelpClassView);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

BOOL KLASSE_PROC(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: return OpenWindow(dlg);
    case WM_TIMER: ShowClients(dlg); return TRUE;
    case WM_DRAWITEM: return DrawQrCode(DrawItemOf(lParam));
    case WM_COMMAND: return WindowCommand(dlg, wParam);
    // Closing the window ends the server too; destroying only the dialog would leave it running
    // unseen.
    case WM_CLOSE: StopClassView(); return TRUE;
    case WM_DESTROY: KillTimer(dlg, kTimer); return FALSE;
    }
    return FALSE;
}

int StartClassView(HWND owner, HMENU menu, ClassViewCall call) {
    // A second start counts as success and leaves the running server, its window and its menu as
    // they are.
    if (g_view.server != nullptr) return 1;
    std::string error;
    const ClassViewPlugin* plugin = LoadPlugin(error);
    if (plugin == nullptr) {
        Fail(owner, call, error);
        return 0;
    }
    const int port = ReadSetting(kIniClassViewPort);
    const std::string address = ReadSetting(kIniClassViewAddress);
    // Checked before the feed is switched on, so this way out has nothing to undo.
    if (port < 0 || port > 65535) {
        Fail(owner, call, "Port=" + std::to_string(port));
        return 0;
    }
    // The feed runs before the server takes it, so that nothing between is lost.
    { std::vector<FeedEvent> stale; g_classFeed.Take(stale); }
    g_classFeedOn = true;
    RestartInstrumentFeed();
    char why[512] = "";
    // The server works on g_classFeed itself through the pointer. `why` stays empty if the plugin
    // gives no reason.
    g_view.server = plugin->start(address.c_str(), port, &g_classFeed, why, sizeof why);
    if (g_view.server == nullptr) {
        g_classFeedOn = false;
        Fail(owner, call, Utf8ToCp1252(why));
        return 0;
    }
    TakeAddresses();
    if (call == ClassViewCall::CommandLine && !g_view.addresses.empty()) {
        std::printf("%s\n", g_view.addresses[0].c_str());
        // Standard output into a pipe is buffered in full; without the flush a program waiting for
        // the address would not see it yet.
        std::fflush(stdout);
    }
    g_view.window = CreateDialog(GetInstance(), "KLASSENTREE", owner, KLASSE_PROC);
    g_view.menu = menu;
    // A missing window is no failure: the server goes on, and the menu item can still stop it.
    if (g_view.window != nullptr) ShowWindow(g_view.window, SW_SHOW);
    CheckMenu(1);
    return 1;
}

void StopClassView() {
    if (g_view.server == nullptr) return;
    g_classFeedOn = false;
    g_view.plugin->stop(g_view.server);
    // Cleared before the window is destroyed, so that a nested StopClassView returns at once and
    // ShowClients no longer asks a stopped server.
    g_view.server = nullptr;
    { std::vector<FeedEvent> rest; g_classFeed.Take(rest); }
    HWND window = g_view.window;
    g_view.window = nullptr;
    // The handle may be stale already if the window went down with its owner.
    if (window != nullptr && IsWindow(window)) DestroyWindow(window);
    g_view.addresses.clear();
    // Width 0 is enough to mark the code as gone; the next start refills the modules.
    g_view.qrWidth = 0;
    CheckMenu(0);
}

int ClassViewRunning() { return g_view.server != nullptr ? 1 : 0; }

void ToggleClassView(HWND owner, HMENU menu) {
    // The result of a start is not needed here, since StartClassView reports its own failures.
    if (ClassViewRunning() != 0) StopClassView();
    else StartClassView(owner, menu, ClassViewCall::Menu);
}

std::string ClassViewAddress() { return g_view.addresses.empty() ? std::string() : g_view.addresses[0]; }

// Null while stopped, and also while running if the dialog could not be created.
HWND ClassViewWindow() { return g_view.window; }
