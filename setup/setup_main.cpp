// The installer's executable: `setup [--no-desktop-shell]`.
// Without the stand-in desktop shell no program group is made, and both messages of the
// failed conversation appear.

#include <cstring>

#include "platform/file_find.h"
#include "platform/module.h"
#include "platform/window.h"
#include "setup/setup.h"

int main(int argc, char** argv) {
    ShellMode shell = ShellMode::WithStandIn;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--no-desktop-shell") == 0) shell = ShellMode::WithoutStandIn;
    InitPlatform(argc, argv);
    // A: is the directory the installer was started from: the distribution folder that
    // holds it (the working directory when its own path is unknown).
    const std::string exe = GetModuleFileName();
    const size_t slash = exe.find_last_of('/');
    SetDriveDirectory('A', slash != std::string::npos && slash > 0 ? exe.substr(0, slash) : DriveDirectory('A'));
    return SetupMain(GetInstance(), nullptr, "", SW_SHOWMAXIMIZED, shell);
}
