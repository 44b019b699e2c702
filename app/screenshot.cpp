#include "app/screenshot.h"

#include <cstdio>

#include "app/dialog_table.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "platform/platform.h"
#include "platform/screenshot.h"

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
        const LPARAM record = entry->prepare != nullptr ? entry->prepare() : 0;
        target = CreateDialogParam(g_instance, entry->templateName, g_mainWindow, entry->proc, record);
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
