#pragma once
// The installer without a window:
//   setup --target DIR [--source DIR] [--group NAME] [--no-desktop-shell] [--system]
// copies and expands as the wizard does, writes the same menu entries, names every file it
// installs on standard output and every refusal on standard error.
//   setup --uninstall --target DIR [--system]
// removes again what the installer put there and into the menu, as far as it is unchanged.

#include <string>
#include <vector>

// What the command line asks for.
enum class SetupCommand { Wizard, Unattended, Uninstall, Help, UsageError };

struct SetupOptions {
    SetupCommand command = SetupCommand::Wizard;
    bool desktopShell = true;  // false with --no-desktop-shell: no menu entries
    bool system = false;       // --system: the menu of every user, no symbolic link followed (root only)
    std::string target;        // --target, as given (UTF-8)
    std::string source;        // --source (UTF-8); empty: the source D3 would offer
    std::string group;         // --group (UTF-8); empty: D4's default
    std::string error;         // what is wrong with a usage error (UTF-8)
};
// Reads the arguments after the program name.
SetupOptions ParseSetupArguments(const std::vector<std::string>& args);

// Exit codes of the unattended install.
enum : int {
    kExitAllInstalled = 0,   // every file and every menu entry
    kExitSomethingLeftOut = 1,  // some file or entry was refused or failed
    kExitNothingDone = 2,    // a usage error, or nothing could be installed
};

// Runs the install without a window and returns its exit code.
int RunUnattendedInstall(const SetupOptions& options);
// Runs the uninstall and returns its exit code: 0 when everything was removed, 1 when a
// changed file was kept or an entry of the list refused, 2 when the target holds no list.
int RunUninstall(const SetupOptions& options);
// The German help text of `setup --help` (UTF-8).
std::string SetupUsageText();
