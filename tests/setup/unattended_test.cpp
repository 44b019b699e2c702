// `setup --target ...`: the install without a window, run as its own process, against the
// wizard run in this process on the same distribution folder.

#include "wizard_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#ifndef SETUP_EXECUTABLE
#error "SETUP_EXECUTABLE names the installer"
#endif

namespace {
// Every file below `dir` with its contents (links as "-> target"), relative and sorted.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const std::string path = it->path().string();
        // Only the length of dir is cut off, so keys keep their leading slash: "/a/b/vexo" below
        // "/a/b" becomes "/vexo".
        files[path.substr(dir.size())] = it->is_regular_file() ? ReadFile(path) : std::string("<dir>");
    }
    return files;
}

struct Outcome {
    int status = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs the installer in `workDir` with the arguments, standard output and error apart.
Outcome RunSetup(const std::vector<std::string>& args, const std::string& workDir = "/") {
    const char* home = std::getenv("HOME");
    // RunProgram sends both output streams into one pipe, so the shell redirects standard error to
    // a file. The file lies beside home, outside the target, data and config directories that the
    // tests compare.
    const std::string errFile = std::string(home != nullptr ? home : ".") + "/../setup-stderr.txt";
    // After -c, workDir becomes $0 and the installer with its arguments becomes "$@"; the quotes
    // keep blanks and commas intact. exec replaces the shell, so the status returned is the
    // installer's own. When cd fails, the installer does not start.
    std::vector<std::string> argv = {"sh", "-c", "cd \"$0\" && exec \"$@\" 2>\"$ERRFILE\"", workDir, SETUP_EXECUTABLE};
    argv.insert(argv.end(), args.begin(), args.end());
    setenv("ERRFILE", errFile.c_str(), 1);
    Outcome o;
    o.status = RunProgram(argv, &o.out);
    o.err = ReadFile(errFile);
    return o;
}

size_t CountLines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }
}  // namespace

// The wizard runs first and its three trees are recorded and deleted; then the separate process
// installs to the same paths. Target and group must be identical in both runs, because they end up
// in the menu files being compared.
TEST_F(WizardTest, UnattendedInstallGivesTheSameFilesAndMenuAsTheWizard) {
    const std::string target = tree.root + "/Vexo, neu";
    const std::string group = "Mess- & Regeltechnik";
    ScriptInstall(target, tree.dist);
    g_script["D4"] = [&](HWND dlg) { Type(dlg, group); Press(dlg, IDOK); };
    Run();
    ASSERT_TRUE(g_messages.empty()) << g_messages.front();
    const auto files = Snapshot(target);
    const auto data = Snapshot(tree.root + "/data");
    const auto config = Snapshot(tree.root + "/config");
    // Snapshot counts directories too, so two files and one folder make three entries.
    ASSERT_EQ(files.size(), 3u);  // vexo, HILFE, HILFE/index.htm
    for (const std::string& dir : {target, tree.root + "/data", tree.root + "/config"})
        std::filesystem::remove_all(dir);

    const Outcome o = RunSetup({"--target", target, "--source", tree.dist, "--group", group});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    // Standard output carries one installed path per line, in the order of SETUP.LOG.
    EXPECT_EQ(o.out, target + "/vexo\n" + target + "/HILFE/index.htm\n");
    EXPECT_EQ(Snapshot(target), files);
    EXPECT_EQ(Snapshot(tree.root + "/data"), data);
    EXPECT_EQ(Snapshot(tree.root + "/config"), config);
}

TEST_F(WizardTest, UnattendedInstallRefusesHostileEntriesWithExitCodeOne) {
    const std::string target = tree.root + "/ziel";
    const std::string elsewhere = tree.root + "/elsewhere";
    ASSERT_EQ(RunProgram({"mkdir", "-p", target, elsewhere}), 0);
    ASSERT_EQ(symlink(elsewhere.c_str(), (target + "/sub").c_str()), 0);
    // The target and the distribution both lie directly below root, so "..\outside.txt" names this
    // existing file from either one. Its refusal cannot come from a missing source.
    WriteFile(tree.root + "/outside.txt", "secret");
    // The source of this entry exists; what stops it is the link named sub in the target.
    WriteFile(tree.dist + "/sub/x.txt", "x");
    WriteFile(tree.dist + "/SETUP.LOG",
              "[SETUP]\r\n1=vexo_\r\n2=..\\outside.txt\r\n3=/etc/passwd\r\n4=C:x\r\n5=sub\\x.txt\r\n"
              "GROUP1=vexo,Vexo\r\nGROUP2=..\\..\\bin\\sh,Shell\r\nGROUP3=sub\\x.txt,X\r\n");
    // Started from the distribution folder, without --source.
    const Outcome o = RunSetup({"--target", target, "--group", "G"}, tree.dist);
    // Status 1 means a partial result: vexo was installed and the other entries were turned away.
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_EQ(o.out, target + "/vexo\n");
    for (const char* refused : {"Eintrag \"..\\outside.txt\": abgelehnt", "Eintrag \"/etc/passwd\": abgelehnt",
                                "Eintrag \"C:x\": abgelehnt", "Eintrag \"sub\\x.txt\": abgelehnt, der Ordner sub",
                                "Men\xC3\xBC" "eintrag \"..\\..\\bin\\sh,Shell\": abgelehnt",
                                "Men\xC3\xBC" "eintrag \"sub\\x.txt,X\": ausgelassen"})
        EXPECT_NE(o.err.find(refused), std::string::npos) << refused << "\n" << o.err;
    EXPECT_EQ(ListTree(elsewhere), std::vector<std::string>{});
    // The offset 19 is the length of "/data/applications/", which leaves the bare file name that
    // ListTree reports.
    EXPECT_EQ(ListTree(tree.root + "/data/applications"),
              std::vector<std::string>{ItemDesktopFile("G", "Vexo").substr(tree.root.size() + 19)});
}

TEST_F(WizardTest, UnattendedUsageAndNothingInstalledEndWithExitCodeTwo) {
    const Outcome help = RunSetup({"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(help.out.rfind("Aufruf: setup", 0), 0u) << help.out;
    // The literal is split because a hex escape takes in every hex digit that follows, and the "c"
    // of the next part is one.
    EXPECT_NE(help.out.find("R\xC3\xBC" "ckgabewert"), std::string::npos) << help.out;

    // Covers a missing value, an unknown option, blank values, a missing target, a repeated option
    // and a path that cannot be represented.
    const std::vector<std::vector<std::string>> usage = {
        {"--target"},
        {"--target", tree.root + "/x", "--bunt"},
        {"--target", "   "},
        {"--target", tree.root + "/x", "--group", "  "},
        {"--group", "G"},
        {"--target", tree.root + "/x", "--target", tree.root + "/y"},
        {"--target", "/opt/\xC5\x81"},  // a character Windows-1252 lacks, outside the home directory
    };
    for (const auto& args : usage) {
        const Outcome o = RunSetup(args);
        EXPECT_EQ(o.status, 2) << args.back();
        EXPECT_NE(o.err.find("setup --help"), std::string::npos) << o.err;
    }
    EXPECT_FALSE(Exists(tree.root + "/x"));  // a usage error changes nothing

    // Every destination blocked: nothing installed.
    for (const char* blocked : {"/ziel/vexo", "/ziel/HILFE/index.htm"})
        ASSERT_EQ(RunProgram({"mkdir", "-p", tree.root + blocked}), 0);
    const Outcome none = RunSetup({"--target", tree.root + "/ziel", "--source", tree.dist});
    EXPECT_EQ(none.status, 2);
    // Directories stand where both files should go, so no path is printed and the status is 2
    // instead of the 1 of a partial install.
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(CountLines(none.err), 3u) << none.err;  // two files and the end
    EXPECT_TRUE(ListTree(tree.root + "/data").empty());

    // Without a shell: the files only.
    const Outcome plain = RunSetup({"--target", "~/Vexo", "--source", tree.dist, "--no-desktop-shell"});
    EXPECT_EQ(plain.status, 0) << plain.err;
    // The shell does not expand a tilde arriving through "$@", so the installer itself resolves it
    // against HOME.
    EXPECT_TRUE(Exists(tree.home + "/Vexo/vexo"));
    EXPECT_TRUE(ListTree(tree.root + "/data").empty());
}
