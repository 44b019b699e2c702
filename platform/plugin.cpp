/*
 * Loads shared libraries and looks up symbols in them.
 */
#include "platform/plugin.h"

#include <dlfcn.h>

void* OpenPlugin(const std::string& path, std::string& error) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // Reading dlerror clears it, hence the single call.
        const char* why = dlerror();
        error = why != nullptr ? why : path;
    }
    return handle;
}

// glibc's dlsym would take null as RTLD_DEFAULT and search program-wide.
void* PluginSymbol(void* plugin, const char* name) { return plugin != nullptr ? dlsym(plugin, name) : nullptr; }
