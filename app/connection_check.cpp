#include "app/connection_check.h"

#include "app/main_window.h"
#include "config/settings.h"
#include "device/device_link.h"

int CheckConnection() {
    if (ReadSetting("init", 1) != 0) EnsureConnection();
    return ProbeFirmware() != 0 ? 1 : 0;
}

int ConnectionOrNotice(HWND parent) {
    if (CheckConnection() != 0) return 1;
    RunModalDialog(parent, OVER_PROC, "LSP");
    return 0;
}
