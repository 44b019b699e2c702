#pragma once
// Where the settings file and the help live, and how the keys of VEXO.INI are read and
// written (the keys themselves: config/settings_table.h).

#include <string>

#include "config/port_setup.h"
#include "config/settings_table.h"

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

// Reads a key of the settings file at path (normally g_settingsPath), its default when the
// file or the key is missing; an integer as GetPrivateProfileInt reads it.
int ReadSetting(const IntSetting& setting, const std::string& path = g_settingsPath);
std::string ReadSetting(const TextSetting& setting, const std::string& path = g_settingsPath);

// The text of a key as g_settingsPath holds it: empty when the key is missing, whatever its
// default.
std::string ReadSettingEntry(const TextSetting& setting);

// Writes a key of g_settingsPath, keeping the rest of the file; a null text removes the key.
void WriteSetting(const IntSetting& setting, int value);
void WriteSetting(const TextSetting& setting, const char* text);

// Device path or server address of port index 0..3 (COM1..COM4) in the settings file at
// path: its entry of section "Ports", else /dev/ttyS0../dev/ttyS3. Empty for any other index.
std::string CommDevicePath(int index, const std::string& path);

// The five serial keys of the settings file at path, each its default when missing.
SerialSettings ReadSerialSettings(const std::string& path);

// Port index 0..3 as the settings file at path sets it up for an opening: its device as
// CommDevicePath gives it (empty for any other index) and the serial settings. Every opening
// of a port reads it anew, so that a changed file counts at the next one.
PortSetup ReadPortSetup(int index, const std::string& path = g_settingsPath);

// Reads and writes an integer key of section "Vexo" by its name, with the default given.
int ReadSetting(const char* key, int def);
void WriteSetting(const char* key, int value);
