#include "app/startup.h"

#include <cstdio>

#include "app/dialog_table.h"
#include "app/main_window.h"
#include "app/recovery.h"
#include "app/settings_dialog.h"
#include "config/settings.h"
#include "device/device_link.h"
#include "editor/editor_window.h"
#include "files/program_info.h"
#include "platform/instance.h"
#include "platform/module.h"
#include "platform/platform.h"
#include "platform/signals.h"
#include "platform/test_support.h"

HINSTANCE g_instance = nullptr;

namespace {
// Name of the single-instance socket; one per user.
const char* const kInstanceName = "vexo";

// The key of VEXO.INI that sends printing into a PDF file instead of the printer.
const char* const kPrintFileKey = "Druckdatei";

// A later start asked this instance to come to the front.
void BringToFront() { ActivateWindowOrPopup(g_mainWindow); }

// Reads "Adr" and "Com" and opens the connection they name; the card's outputs go to rest.
void OpenConfiguredConnection() {
    g_link.cardBase = static_cast<std::uint16_t>(ReadSetting("Adr", 768));
    OpenConnection(KindOfComSetting(ReadSetting("Com", -10)), CardOutputs::Reset);
}
}  // namespace

int StartUp(int showCmd, InstanceCheck check) {
    g_instance = GetInstance();
    g_link.probeEnabled = 1;
    // An adapter pulled out and plugged back while an instrument is open is taken up again.
    g_link.reopenFailedPort = 1;
    InitSettingsPaths(GetModuleFileName());
    SetPrintToFile(GetPrivateProfileText("Vexo", kPrintFileKey, "", g_settingsPath));
    LoadDisplaySettings();
    g_mainMenu = LoadMenu(g_instance, "MENU_1");
    g_editorMenu = LoadMenu(g_instance, "NCMENU");

    if (check == InstanceCheck::Guard) {
        // A start that asks to stay minimised and inactive does not bring the other forward.
        const OtherInstance request =
            showCmd != SW_SHOWMINNOACTIVE ? OtherInstance::Activate : OtherInstance::LeaveAsItIs;
        if (OtherInstanceRuns(kInstanceName, request)) {
            DestroyMenu(g_mainMenu);
            DestroyMenu(g_editorMenu);
            g_mainMenu = g_editorMenu = nullptr;
            return 0;
        }
        ListenAsFirstInstance(kInstanceName, BringToFront);
    }

    RegisterMainClasses(g_instance);  // "Vexo" and "AnalogMeter"; a failure is ignored
    ResetProgramInfo();
    OpenConfiguredConnection();
    // The platform redraws what a closed dialog uncovered, so dialogs need no saved bits.
    g_mainWindow = CreateMainWindow(g_instance, SW_SHOWMAXIMIZED);
    // The editor waits hidden until "Programm ..." shows it; a failure is ignored.
    if (g_mainWindow != nullptr) g_editorDialog = CreateEditorWindow(g_instance, g_mainWindow);
    return 1;
}

namespace {
// Runs from the message loop, never inside the signal handler. A modal dialog's loop ends on
// the quit message too and passes it on, so every open dialog closes on the way out.
// A changed program is then kept for the next start by the shutdown.
bool g_endedBySignal = false;
void EndSessionOnSignal(int) {
    g_endedBySignal = true;
    PostQuitMessage(0);
}
}  // namespace

void EndOnSignals() { WatchEndSignals(EndSessionOnSignal); }

int RunMessageLoop() {
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        if (g_editorDialog != nullptr && IsDialogMessage(g_editorDialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return GetQuitCode();
}

void ShutDown() {
    if (g_endedBySignal) KeepChangedProgram();
    WriteSetting("Adr", g_link.cardBase);
    // The kind is written before the port is closed: closing sets it to the card. A port
    // that could not be opened stays configured, so the next start tries it again.
    WriteSetting("Com", StoredComSetting());
    AbandonSession();
}

void AbandonSession() {
    CloseSerialPort();
    if (g_editorDialog != nullptr) DestroyWindow(g_editorDialog);
    g_editorDialog = nullptr;
    if (g_mainWindow != nullptr && IsWindow(g_mainWindow)) {
        SetMenu(g_mainWindow, nullptr);
        DestroyWindow(g_mainWindow);
    }
    g_mainWindow = nullptr;
    if (g_mainMenu != nullptr) DestroyMenu(g_mainMenu);
    if (g_editorMenu != nullptr) DestroyMenu(g_editorMenu);
    g_mainMenu = g_editorMenu = nullptr;
}

int TakeScreenshot(const std::string& name, const std::string& pngPath) {
    // Let the window settle: layout, the first paint and any posted start-up messages.
    ProcessPendingMessages();
    HWND target = g_mainWindow;
    if (!EqualsNoCase(name, "main")) {
        const DialogEntry* entry = FindDialogEntry(name.c_str());
        if (entry == nullptr || FindDialogTemplate(name) == nullptr) {
            std::fprintf(stderr, "vexo: unbekannter Dialog \"%s\"\n", name.c_str());
            return 1;
        }
        // A recorder is shown after a stretch of simulated signal, on the virtual clock so
        // that the picture is the same on every machine.
        if (entry->recordMs > 0) UseVirtualClock(0);
        if (entry->prepare != nullptr) entry->prepare();
        target = CreateDialog(g_instance, entry->templateName, g_mainWindow, entry->proc);
        if (target == nullptr) {
            std::fprintf(stderr, "vexo: Dialog \"%s\" ließ sich nicht öffnen\n", name.c_str());
            return 1;
        }
        ShowWindow(target, SW_SHOW);
        constexpr DWORD kStimulusStepMs = 50;
        for (DWORD t = 0; t < entry->recordMs; t += kStimulusStepMs) {
            if (entry->stimulus != nullptr) entry->stimulus(t);
            RunMessagesFor(kStimulusStepMs);
        }
    }
    // Two rounds: a dialog's first tick (gauges, indicators) paints after it is shown.
    ProcessPendingMessages();
    RunMessagesFor(50);
    ProcessPendingMessages();
    if (!SaveWindowImage(target, pngPath.c_str())) {
        std::fprintf(stderr, "vexo: %s ließ sich nicht schreiben\n", pngPath.c_str());
        return 1;
    }
    if (target != g_mainWindow) DestroyWindow(target);
    return 0;
}
