// The unattended install: the steps of the wizard (D2 target, D3 copy, D4 group, the group
// step) one after the other, without a window; the menu entries are written by the same
// shell commands that the wizard sends to the desktop shell.

#include "setup/unattended.h"

#include <unistd.h>

#include <cstdio>

#include "platform/text.h"
#include "platform/xdg_menu.h"
#include "setup/install.h"
#include "setup/install_list.h"
#include "setup/setup_text.h"

namespace {
// A text of the string table on a terminal.
std::string Text(UINT id) { return Cp1252ToUtf8(SetupText(id)); }

void Complain(const std::string& utf8) { std::fprintf(stderr, "setup: %s\n", utf8.c_str()); }

// Each installed file, one line.
void PrintInstalled(const std::string& nativePath) { std::printf("%s\n", nativePath.c_str()); }

// Takes the value of an option that needs one; false when it is missing.
bool TakeValue(const std::vector<std::string>& args, size_t* i, std::string* value) {
    if (*i + 1 >= args.size()) return false;
    *value = args[++*i];
    return true;
}

SetupOptions UsageError(const std::string& why) {
    SetupOptions options;
    options.command = SetupCommand::UsageError;
    options.error = why;
    return options;
}

// A text given on the command line as the wizard would have taken it from a field
// (Windows-1252); false when it holds a character that Windows-1252 lacks.
bool AsFieldText(const std::string& utf8, std::string* cp1252) {
    *cp1252 = Utf8ToCp1252(utf8);
    return Cp1252ToUtf8(*cp1252) == utf8;
}

// D2: the target, made where it is missing. Returns 0 with the message said.
int TakeTarget(const SetupOptions& options) {
    std::string typed;
    if (!TypedFormOf(options.target, &typed)) return 0;  // refused by ParseSetupArguments already
    g_setup.targetDir = NormaliseTargetDir(typed);
    g_setup.targetNative = NativeDirectory(g_setup.targetDir);
    std::string failed;
    if (!CreateTargetPath(g_setup.targetDir, &failed)) {
        char text[1024];
        std::snprintf(text, sizeof text, SetupText(IDS_SETUP_MKDIR_FAILED).c_str(), failed.c_str());
        Complain(Cp1252ToUtf8(text));
        return 0;
    }
    return 1;
}

// D3: the source and the copy. Returns 0 when nothing was installed.
int CopyFiles(const SetupOptions& options) {
    g_setup.sourceNative = options.source.empty() ? OfferedSource() : NativeDirectoryUtf8(options.source);
    g_setup.sourceDir = Utf8ToCp1252(g_setup.sourceNative);
    if (!CanEnterDirectory(g_setup.sourceNative)) {
        Complain(Text(IDS_SETUP_NO_SOURCE) + " (" + g_setup.sourceNative + ")");
        return 0;
    }
    const std::string listPath = ListFilePath(g_setup.sourceNative);
    CreateEntryDirectories(g_setup.targetNative, listPath);
    CopyCallbacks callbacks;
    callbacks.installed = PrintInstalled;
    if (CopyListedFiles(g_setup.sourceNative, g_setup.targetDir, g_setup.targetNative, listPath, callbacks,
                        &g_setup.report) == 0) {
        Complain(Text(IDS_SETUP_NO_LIST) + " (" + g_setup.sourceNative + ")");
        return 0;
    }
    std::fflush(stdout);
    if (!RecordInstalledFiles(g_setup.targetNative, g_setup.report.installedFiles, {}, {})) ++g_setup.report.failed;
    if (g_setup.report.installed == 0) {
        Complain(Text(IDS_SETUP_NOTHING_INSTALLED_SHORT));
        return 0;
    }
    return 1;
}

// D4 and the group step: the same commands the wizard sends, carried out by the shell's
// own interpreter. Returns 0 when the shell refused them.
int MakeGroup() {
    std::vector<std::string> programs;
    const std::vector<std::string> items =
        InstalledGroupItems(ListFilePath(g_setup.sourceNative), g_setup.targetNative, &g_setup.report, &programs);
    ShellSession session;
    session.onlyListedPrograms = true;
    session.programs = programs;
    session.fileProgram = FileProgramOf(programs);
    const int done = ExecuteShellCommands(GroupCommandText(g_setup.groupName, g_setup.targetDir, items), session);
    std::vector<std::string> mime;
    if (!session.fileProgram.empty()) {
        mime.push_back(RegisterProgramFileType());
        if (mime.back().empty()) ++g_setup.report.failed;
    }
    if (!RecordInstalledFiles(g_setup.targetNative, {}, session.written, mime)) ++g_setup.report.failed;
    if (done) return 1;
    Complain(Text(IDS_SETUP_GROUP_FAILED));
    return 0;
}

// The target of --target as a Linux path.
std::string NativeTargetOf(const SetupOptions& options) {
    std::string typed;
    if (!TypedFormOf(options.target, &typed)) return std::string();
    return NativeDirectory(NormaliseTargetDir(typed));
}
}  // namespace

SetupOptions ParseSetupArguments(const std::vector<std::string>& args) {
    SetupOptions options;
    bool haveTarget = false, haveSource = false, haveGroup = false, uninstall = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            options.command = SetupCommand::Help;
            return options;
        }
        if (a == "--no-desktop-shell") {
            options.desktopShell = false;
        } else if (a == "--system") {
            options.system = true;
        } else if (a == "--uninstall") {
            uninstall = true;
        } else if (a == "--target" || a == "--source" || a == "--group") {
            std::string* value = a == "--target" ? &options.target : a == "--source" ? &options.source : &options.group;
            bool* seen = a == "--target" ? &haveTarget : a == "--source" ? &haveSource : &haveGroup;
            if (*seen) return UsageError(a + " steht zweimal da");
            if (!TakeValue(args, &i, value)) return UsageError(a + " braucht einen Wert");
            *seen = true;
        } else {
            return UsageError("unbekannte Angabe " + a);
        }
    }
    // Menus for every user and files where every user's programs lie: only the
    // administrator may write there.
    if (options.system && geteuid() != 0)
        return UsageError("--system braucht Administratorrechte (root), zum Beispiel mit sudo");
    if (uninstall && (haveSource || haveGroup)) return UsageError("--uninstall nimmt nur --target und --system");
    if (uninstall && !haveTarget) return UsageError("--uninstall braucht --target");
    if (!haveTarget) {
        if (haveSource || haveGroup) return UsageError("--source und --group gelten nur mit --target");
        return options;
    }
    std::string field;
    if (IsBlankText(options.target)) return UsageError("--target braucht ein Verzeichnis");
    if (haveSource && IsBlankText(options.source)) return UsageError("--source braucht ein Verzeichnis");
    if (haveGroup && IsBlankText(options.group)) return UsageError("--group braucht einen Namen");
    if (haveGroup && !AsFieldText(options.group, &field))
        return UsageError("--group enth\xC3\xA4lt ein Zeichen, das es in Windows-1252 nicht gibt");
    if (!TypedFormOf(options.target, &field))
        return UsageError("--target enth\xC3\xA4lt ein Zeichen, das es in Windows-1252 nicht gibt");
    options.command = uninstall ? SetupCommand::Uninstall : SetupCommand::Unattended;
    return options;
}

int RunUnattendedInstall(const SetupOptions& options) {
    g_setup = SetupState{};
    g_setup.refuseEveryLink = SystemMenus();
    if (!TakeTarget(options) || !CopyFiles(options)) return kExitNothingDone;
    int groupMade = 1;
    if (options.desktopShell) {
        if (options.group.empty()) {
            g_setup.groupName = SetupText(IDS_SETUP_DEFAULT_GROUP);
        } else {
            AsFieldText(options.group, &g_setup.groupName);
        }
        groupMade = MakeGroup();
    }
    const InstallReport& r = g_setup.report;
    if (r.failed > 0 || r.itemsLeftOut > 0) {
        char text[256];
        std::snprintf(text, sizeof text, SetupText(IDS_SETUP_LEFT_OUT_SUMMARY).c_str(), r.installed, r.failed, r.itemsLeftOut);
        Complain(Cp1252ToUtf8(text));
    }
    return r.failed == 0 && r.itemsLeftOut == 0 && groupMade ? kExitAllInstalled : kExitSomethingLeftOut;
}

int RunUninstall(const SetupOptions& options) {
    const std::string target = NativeTargetOf(options);
    const UninstallReport report = UninstallFrom(target);
    if (!report.listFound) {
        char text[1024];
        std::snprintf(text, sizeof text, SetupText(IDS_SETUP_NO_INSTALL_LIST).c_str(), Utf8ToCp1252(target).c_str());
        Complain(Cp1252ToUtf8(text));
        return kExitNothingDone;
    }
    for (const std::string& path : report.removed) std::printf("%s\n", path.c_str());
    std::fflush(stdout);
    for (const std::string& path : report.kept) Complain(path + ": " + Text(IDS_SETUP_KEPT_CHANGED));
    for (const std::string& path : report.refused) Complain(path + ": " + Text(IDS_SETUP_REFUSED_TO_REMOVE));
    return report.kept.empty() && report.refused.empty() ? kExitAllInstalled : kExitSomethingLeftOut;
}

std::string SetupUsageText() { return Text(IDS_SETUP_USAGE); }
