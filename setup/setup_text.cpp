/*
 * Serves the installer's texts by number; a script load that fails is retried at the next lookup.
 */
#include "setup/setup_text.h"

#include "platform/resource.h"

namespace {
bool g_loaded = false;
}

void LoadSetupResources() {
    if (g_loaded) return;
    g_loaded = LoadResourceScript(":/setup.rc");
}

std::string SetupText(UINT id) {
    LoadSetupResources();
    return LoadStringText(id);
}
