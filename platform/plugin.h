#pragma once
// Plugin libraries opened while the program runs, for parts whose libraries are needed only
// when the user asks for them.

#include <string>

// Opens the library at `path` and resolves its symbols at once. Null on failure, with the
// system's reason in `error`. A library stays loaded until the program ends.
void* OpenPlugin(const std::string& path, std::string& error);
// The address of `name` in an opened library, or null.
void* PluginSymbol(void* plugin, const char* name);
