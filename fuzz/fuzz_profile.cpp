// Arbitrary bytes as a settings file (VEXO.INI): read, a key written and read back. After a
// write the file gives the value written, and the other keys keep theirs.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/profile.h"

namespace {
std::string SettingsPath() {
    static std::string path;
    if (path.empty()) {
        char dir[] = "/tmp/vexo-fuzz-profile-XXXXXX";
        if (mkdtemp(dir) == nullptr) std::abort();
        path = std::string(dir) + "/VEXO.INI";
    }
    return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ProfileLines lines = ParseProfileText(bytes);
    const std::string com = ProfileValue(lines, "Vexo", "Com", "?");
    (void)ProfileInt(lines, "Vexo", "Adr", 0);
    (void)ProfileValue(lines, "Ports", "COM1", "");

    const std::string path = SettingsPath();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(size));
    char names[512];
    (void)GetPrivateProfileString("Vexo", nullptr, "", names, sizeof names, path);
    if (GetPrivateProfileText("Vexo", "Com", "?", path) != com) __builtin_trap();  // the file reads as the text
    if (!WritePrivateProfileString("Druck", "Datei", "/tmp/a b.pdf", path)) return 0;
    if (GetPrivateProfileText("Druck", "Datei", "", path) != "/tmp/a b.pdf") __builtin_trap();
    if (GetPrivateProfileText("Vexo", "Com", "?", path) != com) __builtin_trap();
    (void)WritePrivateProfileString("Druck", nullptr, nullptr, path);
    return 0;
}
