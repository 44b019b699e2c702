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

// The VEXO.INI that an administrator presets for every user: $VEXO_SYSTEM_INI when set,
// otherwise /etc/vexo/VEXO.INI.
std::string SystemSettingsPath();

// When the user has no VEXO.INI yet, begins it as a copy of the preset: a VEXO.INI beside
// the executable when the user's file lies elsewhere (a read-only installation), else the
// system's file. The shutdown then adds "Adr" and "Com" to the preset's keys. Returns 1 when
// a preset was copied.
int BeginSettingsFromPreset(const std::string& exePath);

// Reads an integer key of section "Vexo" with its default.
int ReadSetting(const char* key, int def);
void WriteSetting(const char* key, int value);
