#pragma once
// Where the settings file and the help live, and the keys of VEXO.INI.

#include <string>

// Section "Vexo" of VEXO.INI.
extern std::string g_settingsPath;  // .../VEXO.INI
extern std::string g_helpPath;      // .../VEXO.HLP

// Sets both paths from the executable's full path: the directory (up to the last '/' or
// '\') followed by the file names; VEXO.INI falls back to the user's configuration
// directory when the executable's directory cannot be written.
void InitSettingsPaths(const std::string& exePath);

// Reads an integer key of section "Vexo" with its default.
int ReadSetting(const char* key, int def);
void WriteSetting(const char* key, int value);
