#include "platform/module.h"

#include <unistd.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {
std::string g_moduleOverride;

// Creates every missing directory of `path` (which ends in '/'); true when it exists after.
bool MakeDirectories(const std::string& path) {
    for (size_t pos = 1; pos < path.size(); ++pos) {
        if (path[pos] != '/') continue;
        const std::string part = path.substr(0, pos);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The system's program folders hold no settings, even for root, who can write them: a
// settings file there would be every user's and would outlive the package's removal.
bool SystemProgramFolder(const std::string& dir) {
    for (const char* folder : {"/usr/bin/", "/usr/local/bin/", "/bin/", "/usr/games/", "/usr/sbin/",
                               "/usr/local/sbin/", "/sbin/"}) {
        if (dir == folder) return true;
    }
    return false;
}
}  // namespace

std::string GetModuleFileName() {
    if (!g_moduleOverride.empty()) return g_moduleOverride;
    std::string buf(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return std::string();
    // readlink writes no terminating zero, so its count sets the length.
    buf.resize(static_cast<size_t>(n));
    return buf;
}

void SetModuleFileNameOverride(const std::string& path) { g_moduleOverride = path; }

std::string SettingsDirectory(const std::string& exeDirectory) {
    std::string dir = exeDirectory;
    if (dir.empty()) dir = "./";
    if (dir.back() != '/') dir += '/';
    if (!SystemProgramFolder(dir) && access(dir.c_str(), W_OK) == 0) return dir;

    // The executable's directory is read-only (an installed program) or one of the system's
    // program folders: use the user's configuration directory instead.
    std::string base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr && home[0] != '\0' ? home : ".") + "/.config";
    }
    if (base.back() != '/') base += '/';
    const std::string config = base + "vexo/";
    MakeDirectories(config);
    return config;
}
