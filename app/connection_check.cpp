/*
 * Repairs the link before probing, so the result already counts a reopened port.
 */
#include "app/connection_check.h"

#include "config/settings.h"
#include "device/device_link.h"

int CheckConnection() {
    if (ReadSetting(kIniCheckConnection) != 0) EnsureConnection([](int index) { return ReadPortSetup(index); });
    return ProbeFirmware() != 0 ? 1 : 0;
}
