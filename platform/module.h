#pragma once
// The running program's own path, and where its settings file lives.

#include <string>

// Full path of the running executable ("/opt/vexo/vexo").
std::string GetModuleFileName();
// Overrides the executable's path (tests, and the screenshot mode's scratch copy).
void SetModuleFileNameOverride(const std::string& path);

// Directory of the executable with a trailing '/', or, when that directory cannot be
// written or is one of the system's program folders (/usr/bin, ...), $XDG_CONFIG_HOME/vexo/
// (created on demand). Used for VEXO.INI.
std::string SettingsDirectory(const std::string& exeDirectory);
