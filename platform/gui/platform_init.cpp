// The Qt application, the program instance, and the hooks through which the screen-free
// code reaches the windowing part (message boxes, active and focus window, key flushing).

#include <QApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <QTimer>

#include <string>
#include <vector>

#include "platform/gui/internal.h"
#include "platform/gui/window_rec.h"
#include "platform/hooks.h"
#include "platform/window.h"

namespace {
int g_instanceTag = 0;  // its address is the program instance
QApplication* g_app = nullptr;
int g_argc = 1;
char g_argv0[] = "vexo";
char* g_argvStore[] = {g_argv0, nullptr};

// The session ends: every top-level window is asked; one that refuses keeps it going.
void AskEndSession(QSessionManager& manager) {
    const std::vector<HWND> all = AllWindows();
    for (HWND w : all) {
        if (!IsWindow(w) || GetParent(w) != nullptr) continue;
        if (SendMessage(w, WM_QUERYENDSESSION, 0, 0) == 0) {
            manager.cancel();
            return;
        }
    }
}

int g_appActive = -1;  // -1 until the desktop first tells

// A deactivation counts once it has lasted this long: while the input moves from one of the
// program's windows to another (a dialog opening or closing), Qt may report the program
// inactive for a moment, and that is no switch to another application.
constexpr int kDeactivationMs = 150;
QTimer* g_deactivation = nullptr;

// The desktop activated or deactivated the program (another application took the input).
void NoteApplicationState(Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) {
        if (g_deactivation != nullptr) g_deactivation->stop();
        SetApplicationActive(true);
        return;
    }
    if (state != Qt::ApplicationInactive && state != Qt::ApplicationHidden) return;
    if (g_deactivation == nullptr) {
        g_deactivation = new QTimer();
        g_deactivation->setSingleShot(true);
        QObject::connect(g_deactivation, &QTimer::timeout, [] {
            if (QGuiApplication::applicationState() != Qt::ApplicationActive) SetApplicationActive(false);
        });
    }
    g_deactivation->start(kDeactivationMs);
}
}  // namespace

// Every top-level window hears the switch as WM_ACTIVATEAPP (wParam 1 activated, 0
// deactivated). The notices are posted, so a switch reported from inside Qt's event handling
// reaches the procedures from the message loop.
void SetApplicationActive(bool active) {
    const int now = active ? 1 : 0;
    if (g_appActive == now) return;
    g_appActive = now;
    for (HWND w : AllWindows())
        if (IsLiveWindow(w) && w->parent == nullptr) PostMessage(w, WM_ACTIVATEAPP, active ? 1 : 0, 0);
}

void InitPlatform(int& argc, char** argv) {
    if (g_app != nullptr || qApp != nullptr) return;
    if (argc <= 0 || argv == nullptr) {
        g_app = new QApplication(g_argc, g_argvStore);
    } else {
        g_app = new QApplication(argc, argv);
    }
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(g_app, &QGuiApplication::commitDataRequest, g_app, &AskEndSession);
    QObject::connect(g_app, &QGuiApplication::applicationStateChanged, g_app, &NoteApplicationState);

    PlatformHooks& hooks = Hooks();
    hooks.messageBox = &ShowMessageBox;
    hooks.activeWindow = &ActiveWindowNow;
    hooks.focusWindow = &FocusWindowNow;
    hooks.flushKeyboard = &FlushQueuedKeys;
    InstallInputHooks();

    RegisterButtonClasses();
    RegisterEditClass();
    RegisterListBoxClass();
    RegisterComboBoxClass();
    RegisterScrollBarClass();
    RegisterBorlandClasses();
}

HINSTANCE GetInstance() { return &g_instanceTag; }
