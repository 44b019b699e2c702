/*
 * Works out where the settings and help files live, and reads and writes single keys by section,
 * name and default. InitSettingsPaths has to run first, because it fills the global paths that the
 * writers use and the readers take by default. BeginSettingsFromPreset comes next, before anything
 * creates the user's file, and does nothing while the settings path is empty.
 */
#include "config/settings.h"

#include "platform/file_write.h"
#include "platform/module.h"
#include "platform/profile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>

std::string g_settingsPath;
std::string g_helpPath;

void InitSettingsPaths(const std::string& exePath) {
    // The directory is the path up to its last separator; without one, the path itself.
    std::string dir = exePath;
    const auto cut = exePath.find_last_of("/\\");
    if (cut != std::string::npos) dir = exePath.substr(0, cut + 1);
    // A bare name such as "vexo" has no separator and is kept whole, which gives "vexo/VEXO.HLP".
    if (dir.empty() || (dir.back() != '/' && dir.back() != '\\')) {
        dir += dir.find('\\') != std::string::npos ? '\\' : '/';
    }
    g_helpPath = dir + "VEXO.HLP";
    // A DOS-style path (tests of the path rule) names no Linux directory to check.
    const bool dosPath = dir.back() == '\\';
    g_settingsPath = (dosPath ? dir : SettingsDirectory(dir)) + kIniFileName;
}

std::string SystemSettingsPath() {
    const char* path = std::getenv("VEXO_SYSTEM_INI");
    return path != nullptr && path[0] != '\0' ? path : kIniSystemPreset;
}

int BeginSettingsFromPreset(const std::string& exePath) {
    struct stat st {};
    // lstat does not follow links, so even a dangling link counts as an existing file and is left
    // alone; an error other than ENOENT also stops the copy.
    if (g_settingsPath.empty() || lstat(g_settingsPath.c_str(), &st) == 0 || errno != ENOENT) return 0;
    // A settings file is no large file; anything bigger is no preset.
    constexpr std::size_t kMaxPresetBytes = 1024 * 1024;
    const std::string besideExe = DirectoryOf(exePath) + "/" + kIniFileName;
    std::string bytes;
    int error = 0;
    // The short circuit gives the file beside the program precedence; when that path equals the
    // user's own, only the system preset is tried.
    const bool found = (besideExe != g_settingsPath && ReadRegularFile(besideExe, bytes, kMaxPresetBytes, error)) ||
                       ReadRegularFile(SystemSettingsPath(), bytes, kMaxPresetBytes, error);
    if (!found) return 0;
    return ReplaceFileAtomically(g_settingsPath, bytes, NewFileMode()) ? 1 : 0;
}

int ReadSetting(const IntSetting& setting, const std::string& path) {
    return GetPrivateProfileInt(setting.section, setting.key, setting.def, path);
}

std::string ReadSetting(const TextSetting& setting, const std::string& path) {
    return GetPrivateProfileText(setting.section, setting.key, setting.def, path);
}

std::string ReadSettingEntry(const TextSetting& setting) {
    // Passing "" instead of setting.def keeps a missing "COM1" from reading as /dev/ttyS0.
    return GetPrivateProfileText(setting.section, setting.key, "", g_settingsPath);
}

void WriteSetting(const IntSetting& setting, int value) {
    const std::string text = std::to_string(value);
    WritePrivateProfileString(setting.section, setting.key, text.c_str(), g_settingsPath);
}

void WriteSetting(const TextSetting& setting, const char* text) {
    WritePrivateProfileString(setting.section, setting.key, text, g_settingsPath);
}

std::string CommDevicePath(int index, const std::string& path) {
    if (index < 0 || index >= kCommPortCount) return {};
    return ReadSetting(kIniPortDevice[index], path);
}

SerialSettings ReadSerialSettings(const std::string& path) {
    // The cast keeps the low 16 bits, so a read value of 65537 becomes 1.
    const auto word = [&](const IntSetting& setting) { return static_cast<std::uint16_t>(ReadSetting(setting, path)); };
    SerialSettings s;
    s.receiveQueue = word(kIniReceiveQueue);
    s.sendQueue = word(kIniSendQueue);
    s.sendTimeoutMs = word(kIniSendTimeout);
    s.receiveTimeoutMs = word(kIniReceiveTimeout);
    s.flushQueues = ReadSetting(kIniFlushQueues, path);  // nonzero: on
    return s;
}

PortSetup ReadPortSetup(int index, const std::string& path) {
    return PortSetup{CommDevicePath(index, path), ReadSerialSettings(path)};
}

int ReadSetting(const char* key, int def) { return ReadSetting(IntSetting{kIniVexo, key, def}); }

// The 0 only fills the struct's default, which writing does not use.
void WriteSetting(const char* key, int value) { WriteSetting(IntSetting{kIniVexo, key, 0}, value); }
