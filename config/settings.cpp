#include "config/settings.h"

#include "platform/module.h"
#include "platform/profile.h"

#include <string>

std::string g_settingsPath;
std::string g_helpPath;

namespace {
// Section of every key of VEXO.INI.
const char* const kSection = "Vexo";
}  // namespace

void InitSettingsPaths(const std::string& exePath) {
    // The directory is the path up to its last separator; without one, the path itself.
    std::string dir = exePath;
    const auto cut = exePath.find_last_of("/\\");
    if (cut != std::string::npos) dir = exePath.substr(0, cut + 1);
    if (dir.empty() || (dir.back() != '/' && dir.back() != '\\')) {
        dir += dir.find('\\') != std::string::npos ? '\\' : '/';
    }
    g_helpPath = dir + "VEXO.HLP";
    // A DOS-style path (tests of the path rule) names no Linux directory to check.
    const bool dosPath = dir.back() == '\\';
    g_settingsPath = (dosPath ? dir : SettingsDirectory(dir)) + "VEXO.INI";
}

int ReadSetting(const char* key, int def) {
    return GetPrivateProfileInt(kSection, key, def, g_settingsPath);
}

void WriteSetting(const char* key, int value) {
    const std::string text = std::to_string(value);
    WritePrivateProfileString(kSection, key, text.c_str(), g_settingsPath);
}
