// The installer's executable:
//   setup [--no-desktop-shell]                      the wizard
//   setup --target DIR [--source DIR] [--group NAME] [--no-desktop-shell]
//                                                   the same install without a window
//   setup --uninstall --target DIR [--system]       removes what it installed there
//   setup --system ...                              menus for every user (as root)
//   setup --help
// Without the stand-in desktop shell no program group is made; the wizard then shows both
// messages of the failed conversation.

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_find.h"
#include "platform/module.h"
#include "platform/text.h"
#include "platform/window.h"
#include "platform/xdg_menu.h"
#include "setup/setup.h"
#include "setup/setup_text.h"
#include "setup/unattended.h"

namespace {
// A: is the directory the installer was started from: the distribution folder that holds
// it (the working directory when its own path is unknown).
void SetDistributionDrive() {
    const std::string exe = GetModuleFileName();
    const size_t slash = exe.find_last_of('/');
    SetDriveDirectory('A', slash != std::string::npos && slash > 0 ? exe.substr(0, slash) : DriveDirectory('A'));
}
}  // namespace

int main(int argc, char** argv) {
    const SetupOptions options = ParseSetupArguments(std::vector<std::string>(argv + 1, argv + argc));
    UseSystemMenus(options.system);
    switch (options.command) {
    case SetupCommand::Help:
        std::fputs(SetupUsageText().c_str(), stdout);
        return 0;
    case SetupCommand::UsageError:
        std::fprintf(stderr, "setup: %s\n%s\n", options.error.c_str(), Cp1252ToUtf8(SetupText(IDS_SETUP_USAGE_HINT)).c_str());
        return kExitNothingDone;
    case SetupCommand::Unattended:
        // The system's error texts in the user's language; no window is opened.
        std::setlocale(LC_ALL, "");
        SetDistributionDrive();
        return RunUnattendedInstall(options);
    case SetupCommand::Uninstall:
        std::setlocale(LC_ALL, "");
        return RunUninstall(options);
    case SetupCommand::Wizard: break;
    }
    InitPlatform(argc, argv);
    SetDistributionDrive();
    return SetupMain(GetInstance(), nullptr, "", SW_SHOWMAXIMIZED,
                     options.desktopShell ? ShellMode::WithStandIn : ShellMode::WithoutStandIn);
}
