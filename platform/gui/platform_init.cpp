// The Qt application, the program instance, and the hooks through which the screen-free
// code reaches the windowing part (message boxes, active and focus window, key flushing).

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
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
// What the application was made with; Qt keeps references to both.
int* g_appArgc = &g_argc;
char** g_appArgv = g_argvStore;
int g_scalePercent = 100;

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

namespace {
void MakeApplication() {
    g_app = new QApplication(*g_appArgc, g_appArgv);
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(g_app, &QGuiApplication::commitDataRequest, g_app, &AskEndSession);
    QObject::connect(g_app, &QGuiApplication::applicationStateChanged, g_app, &NoteApplicationState);
}

constexpr int kScaleSteps[] = {200, 150, 125, 100};

bool IsScaleStep(int percent) {
    for (int step : kScaleSteps) {
        if (step == percent) return true;
    }
    return false;
}

}  // namespace

int FittingScaleStep(SIZE needed, SIZE available) {
    for (int step : kScaleSteps) {
        if (static_cast<long long>(needed.cx) * step <= static_cast<long long>(available.cx) * 100 &&
            static_cast<long long>(needed.cy) * step <= static_cast<long long>(available.cy) * 100)
            return step;
    }
    return 100;
}

int ApplyProgramScale(int percent) {
    if (g_app == nullptr || (percent != 0 && !IsScaleStep(percent)) || percent == 100) return g_scalePercent;
    if (percent == 0) {
        const SIZE dialog = LargestDialogSize();
        const SIZE needed{dialog.cx + 2 * kWindowBorder, dialog.cy + kWindowTitle + kWindowBorder};
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen == nullptr) return g_scalePercent;
        const QRect free = screen->availableGeometry();
        percent = FittingScaleStep(needed, SIZE{free.width(), free.height()});
        if (percent == 100) return g_scalePercent;
    }
    // Qt's scale is fixed when the application is made; nothing lives on it yet.
    if (g_deactivation != nullptr) {
        delete g_deactivation;
        g_deactivation = nullptr;
    }
    delete g_app;
    g_app = nullptr;
    qputenv("QT_SCALE_FACTOR", QByteArray::number(percent / 100.0));
    MakeApplication();
    g_scalePercent = percent;
    return percent;
}

int ProgramScalePercent() { return g_scalePercent; }

void InitPlatform(int& argc, char** argv) {
    if (g_app != nullptr || qApp != nullptr) return;
    if (argc > 0 && argv != nullptr) {
        g_appArgc = &argc;
        g_appArgv = argv;
    }
    MakeApplication();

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
