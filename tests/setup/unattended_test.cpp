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
    // Keys keep the slash after `dir`: for a tree holding HILFE/index.htm they are "/HILFE" and
    // "/HILFE/index.htm". Cutting the root off lets two snapshots of different moments be compared
    // with ==, contents included.
    std::map<std::string, std::string> files;
    std::error_code ec;
    // With an error_code neither the constructor nor increment throws. A missing `dir` gives the
    // end iterator at once and so an empty map.
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const std::string path = it->path().string();
        files[path.substr(dir.size())] = it->is_regular_file() ? ReadFile(path) : std::string("<dir>");
    }
    return files;
}

// What one run of the installer process left behind. The status stays -1 until RunSetup has filled
// it, so it can't pass for one of the exit codes 0, 1 or 2 that the tests expect.
struct Outcome {
    int status = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs the installer in `workDir` with the arguments, standard output and error apart.
Outcome RunSetup(const std::vector<std::string>& args, const std::string& workDir = "/") {
    // HOME is the scratch tree's home, so the file lands in the tree's root, beside home, dist,
    // data and config. There it is removed with the tree and doesn't show up in the snapshots of
    // the installed files or the menu.
    const char* home = std::getenv("HOME");
    const std::string errFile = std::string(home != nullptr ? home : ".") + "/../setup-stderr.txt";
    // The word after the script becomes $0, here the working directory, and the rest become "$@".
    // Quoted this way, blanks, commas and tildes in the arguments reach the installer untouched.
    // `exec` puts the installer in the shell's place, so the status is its own, and `&&` keeps it
    // from starting in the wrong folder when cd fails.
    std::vector<std::string> argv = {"sh", "-c", "cd \"$0\" && exec \"$@\" 2>\"$ERRFILE\"", workDir, SETUP_EXECUTABLE};
    argv.insert(argv.end(), args.begin(), args.end());
    // The file's name travels in the environment so that it doesn't take a place among the
    // positional arguments. The shell truncates the file on each run, so the text read below
    // belongs to this run alone.
    setenv("ERRFILE", errFile.c_str(), 1);
    Outcome o;
    o.status = RunProgram(argv, &o.out);
    o.err = ReadFile(errFile);
    return o;
}

// Counts line ends, so a last line without one isn't counted: "a\nb" gives 1.
size_t CountLines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }
}  // namespace

// The wizard installs first, within this process, and its results are kept as snapshots. Then
// everything is deleted and the separate process installs to the same place. Target and group must
// be identical in both runs, because the comparison covers file contents and the menu entries
// contain the target's path.
TEST_F(WizardTest, UnattendedInstallGivesTheSameFilesAndMenuAsTheWizard) {
    // The comma also separates the fields of a SETUP.LOG item, and the ampersand in the group
    // needs escaping in an XML menu file. Both ways of installing have to treat them alike.
    const std::string target = tree.root + "/Vexo, neu";
    const std::string group = "Mess- & Regeltechnik";
    ScriptInstall(target, tree.dist);
    // ScriptInstall answers D2 and D3, so the group dialog needs its own entry. D1 has none, and
    // the driver presses OK there.
    g_script["D4"] = [&](HWND dlg) { Type(dlg, group); Press(dlg, IDOK); };
    Run();
    // The message after << is evaluated only when the assertion fails, so front() isn't called on
    // an empty vector.
    ASSERT_TRUE(g_messages.empty()) << g_messages.front();
    const auto files = Snapshot(target);
    const auto data = Snapshot(tree.root + "/data");
    const auto config = Snapshot(tree.root + "/config");
    ASSERT_EQ(files.size(), 4u);  // vexo, HILFE, HILFE/index.htm, the list of what was installed
    // Without this, files left by the wizard would satisfy the comparison even if the second
    // install wrote nothing.
    for (const std::string& dir : {target, tree.root + "/data", tree.root + "/config"})
        std::filesystem::remove_all(dir);

    const Outcome o = RunSetup({"--target", target, "--source", tree.dist, "--group", group});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    // Standard output names the installed files in the order of SETUP.LOG, one to a line. The
    // install list, the fourth entry in the snapshot, isn't among them.
    EXPECT_EQ(o.out, target + "/vexo\n" + target + "/HILFE/index.htm\n");
    EXPECT_EQ(Snapshot(target), files);
    EXPECT_EQ(Snapshot(tree.root + "/data"), data);
    EXPECT_EQ(Snapshot(tree.root + "/config"), config);
}

// One good entry stands among four refused files and two menu items that aren't made. The good one
// must still be installed, which is what tells exit code 1 from 2.
TEST_F(WizardTest, UnattendedInstallRefusesHostileEntriesWithExitCodeOne) {
    const std::string target = tree.root + "/ziel";
    const std::string elsewhere = tree.root + "/elsewhere";
    ASSERT_EQ(RunProgram({"mkdir", "-p", target, elsewhere}), 0);
    // The target already holds a link named like the folder of entry 5. Following it would put
    // x.txt into `elsewhere`.
    ASSERT_EQ(symlink(elsewhere.c_str(), (target + "/sub").c_str()), 0);
    WriteFile(tree.root + "/outside.txt", "secret");
    WriteFile(tree.dist + "/sub/x.txt", "x");
    // Entry 2 climbs out with "..", 3 is absolute, 4 carries a drive letter and 5 looks harmless
    // but passes through the link. GROUP2 climbs out as well. GROUP3 is well formed but names the
    // file refused as entry 5, so its message says "ausgelassen" and not "abgelehnt".
    WriteFile(tree.dist + "/SETUP.LOG",
              "[SETUP]\r\n1=vexo_\r\n2=..\\outside.txt\r\n3=/etc/passwd\r\n4=C:x\r\n5=sub\\x.txt\r\n"
              "GROUP1=vexo,Vexo\r\nGROUP2=..\\..\\bin\\sh,Shell\r\nGROUP3=sub\\x.txt,X\r\n");
    // Started from the distribution folder, without --source.
    const Outcome o = RunSetup({"--target", target, "--group", "G"}, tree.dist);
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_EQ(o.out, target + "/vexo\n");
    // The literal is split after \xBC because a hex escape takes in every hex digit that follows,
    // and the "e" of "eintrag" is one.
    for (const char* refused : {"Eintrag \"..\\outside.txt\": abgelehnt", "Eintrag \"/etc/passwd\": abgelehnt",
                                "Eintrag \"C:x\": abgelehnt", "Eintrag \"sub\\x.txt\": abgelehnt, der Ordner sub",
                                "Men\xC3\xBC" "eintrag \"..\\..\\bin\\sh,Shell\": abgelehnt",
                                "Men\xC3\xBC" "eintrag \"sub\\x.txt,X\": ausgelassen"})
        EXPECT_NE(o.err.find(refused), std::string::npos) << refused << "\n" << o.err;
    EXPECT_EQ(ListTree(elsewhere), std::vector<std::string>{});
    // "/data/applications/" has 19 characters, so root size + 19 cuts the full path down to the
    // bare file name that ListTree returns. One name in the list also proves that neither refused
    // item got an entry.
    EXPECT_EQ(ListTree(tree.root + "/data/applications"),
              std::vector<std::string>{ItemDesktopFile("G", "Vexo").substr(tree.root.size() + 19)});
}

// Exit code 2 covers two situations, a command line that can't be used and an install in which no
// file could be written. Asking for help is neither and ends with 0.
TEST_F(WizardTest, UnattendedUsageAndNothingInstalledEndWithExitCodeTwo) {
    const Outcome help = RunSetup({"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 can match at the start only, so 0 means that the text begins with
    // these words.
    EXPECT_EQ(help.out.rfind("Aufruf: setup", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("R\xC3\xBC" "ckgabewert"), std::string::npos) << help.out;

    // In order: an option without its value, an unknown option, a target of blanks, a group of
    // blanks, no target at all, and the target given twice. The last has its own note.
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
        // A usage error is told from other failures with code 2 by its pointer to the help.
        EXPECT_NE(o.err.find("setup --help"), std::string::npos) << o.err;
    }
    EXPECT_FALSE(Exists(tree.root + "/x"));  // a usage error changes nothing

    // Every destination blocked: nothing installed.
    for (const char* blocked : {"/ziel/vexo", "/ziel/HILFE/index.htm"})
        ASSERT_EQ(RunProgram({"mkdir", "-p", tree.root + blocked}), 0);
    // The distribution's SETUP.LOG yields exactly vexo and HILFE/index.htm, and a directory now
    // stands in the place of each. Neither can be written, which turns a partial failure (1) into
    // a complete one (2).
    const Outcome none = RunSetup({"--target", tree.root + "/ziel", "--source", tree.dist});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(CountLines(none.err), 3u) << none.err;  // two files and the end
    // With no file installed there is nothing a menu item could start, so the menu stays
    // untouched.
    EXPECT_TRUE(ListTree(tree.root + "/data").empty());

    // Without a shell: the files only.
    const Outcome plain = RunSetup({"--target", "~/Vexo", "--source", tree.dist, "--no-desktop-shell"});
    EXPECT_EQ(plain.status, 0) << plain.err;
    // The shell doesn't expand a tilde that comes out of "$@", so the installer received "~/Vexo"
    // literally and resolved it against HOME itself.
    EXPECT_TRUE(Exists(tree.home + "/Vexo/vexo"));
    EXPECT_TRUE(ListTree(tree.root + "/data").empty());
}

namespace {
// desktop-file-validate accepts the file without errors or warnings.
void ExpectValidEntry(const std::string& path) {
    // The text is searched as well as the status, so a warning fails the test even where the tool
    // ends with 0.
    std::string output;
    EXPECT_EQ(RunProgram({"desktop-file-validate", path}, &output), 0) << path << ":\n" << output << ReadFile(path);
    EXPECT_EQ(output.find("error:"), std::string::npos) << output;
    EXPECT_EQ(output.find("warning:"), std::string::npos) << output;
}

// The values of `key` in a desktop file ("" when missing).
std::string EntryValue(const std::string& file, const std::string& key) {
    const std::string text = ReadFile(file);
    // The leading line break ties the key to the start of a line, so looking for "Exec" doesn't
    // stop at "TryExec=". A key in the very first line wouldn't be found, but a desktop file
    // starts with its group header.
    const size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos) return std::string();
    // The 2 stands for the line break before the key and the "=" after it. With "Exec" found at 10
    // the value starts at 10 + 4 + 2 = 16. If no line break follows, the length becomes huge and
    // substr stops at the end of the text.
    const size_t start = at + key.size() + 2;
    return text.substr(start, text.find('\n', start) - start);
}
}  // namespace

// Item descriptions come from SETUP.LOG and pass through two notations, the bracketed commands to
// the shell and the desktop file. Each must come out as plain text: one entry per description,
// starting the installed program and nothing else.
TEST_F(WizardTest, HostileItemDescriptionsGiveOnlyTheListedItems) {
    const std::string target = tree.root + "/ziel";
    WriteFile(tree.dist + "/werkzeug", "#!/bin/sh\necho Werkzeug\n");
    // Compress replaces the original by a new file, so the mode has to be set on the path it
    // returns. The installed program gets its executable bit from there.
    chmod(Compress(tree.dist + "/werkzeug").c_str(), 0755);
    // Each description tries to end its command and start another, or to reach the
    // entry's Exec through the characters that it or the desktop file give a meaning.
    const char* descriptions[] = {
        "vexo,A)][AddItem(/bin/sh,Injected)][AddItem(vexo",
        "vexo,Klammer ] zu",
        "werkzeug,Semi;kolon",
        "werkzeug,100% %f",
        "vexo,Zeile\rumbruch",
        "vexo,Sag \"hallo\")]",
        "vexo,erste Zeile\r\n)][AddItem(/bin/sh,Zweite)]",  // a line break ends the value
    };
    std::string log = "[SETUP]\r\n1=vexo_\r\n2=werkzeug_\r\n";
    // Items are numbered from 1, so description 0 becomes GROUP1.
    for (size_t i = 0; i < std::size(descriptions); ++i)
        log += "GROUP" + std::to_string(i + 1) + "=" + descriptions[i] + "\r\n";
    WriteFile(tree.dist + "/SETUP.LOG", log);

    const Outcome o = RunSetup({"--target", target, "--source", tree.dist, "--group", "G"});
    EXPECT_EQ(o.status, 0) << o.err;
    const std::vector<std::string> entries = ListTree(tree.root + "/data/applications");
    // An injected command that worked would add an entry, and a description that broke its own
    // command would lose one. The exact count catches both.
    ASSERT_EQ(entries.size(), std::size(descriptions)) << o.err;
    for (const std::string& entry : entries) {
        const std::string file = tree.root + "/data/applications/" + entry;
        ExpectValidEntry(file);
        const std::string exec = EntryValue(file, "Exec");
        // Both programs lie in the same target, so the start of Exec is enough to tell which one
        // an entry belongs to.
        const bool isVexo = exec.rfind(target + "/vexo", 0) == 0;
        // The program that opens program files passes the file; any other names itself only.
        EXPECT_EQ(exec, isVexo ? target + "/vexo %f" : target + "/werkzeug") << file;
        EXPECT_EQ(EntryValue(file, "MimeType"), isVexo ? "application/x-vexo-program;" : "") << file;
        EXPECT_EQ(EntryValue(file, "Path"), target) << file;
    }
    // The first description splits at its commas into program "vexo", name "A)][AddItem(/bin/sh"
    // and icon "Injected)][AddItem(vexo". The third part is taken as a file in the target, which
    // gives the odd but harmless icon path.
    EXPECT_EQ(EntryValue(ItemDesktopFile("G", "A)][AddItem(/bin/sh"), "Icon"), target + "/Injected)][AddItem(vexo");
    EXPECT_EQ(EntryValue(ItemDesktopFile("G", "Sag \"hallo\")]"), "Name"), "Sag \"hallo\")]");
    // A percent sign starts a field code in Exec but has no such meaning in Name, so here it stays
    // as written.
    EXPECT_EQ(EntryValue(ItemDesktopFile("G", "100% %f"), "Name"), "100% %f");
}

// Here the links lie in the source. What decides is where a link ends: one that stays within the
// distribution folder is followed, one that leaves it is refused.
TEST_F(WizardTest, SourceLinksLeadingOutOfTheSourceAreRefused) {
    const std::string target = tree.root + "/ziel";
    WriteFile(tree.root + "/geheim.txt", "nur f\xC3\xBCr den Benutzer");
    ASSERT_EQ(RunProgram({"mkdir", "-p", tree.root + "/aussen"}), 0);
    WriteFile(tree.root + "/aussen/b.txt", "b");
    // Three shapes of link: an absolute one to a file, a relative one to a folder through which
    // b.txt is reached, and one to a neighbour in the same folder.
    ASSERT_EQ(symlink((tree.root + "/geheim.txt").c_str(), (tree.dist + "/geheim.txt").c_str()), 0);
    ASSERT_EQ(symlink("../aussen", (tree.dist + "/ordner").c_str()), 0);
    ASSERT_EQ(symlink("vexo_", (tree.dist + "/auch-vexo_").c_str()), 0);  // stays inside
    WriteFile(tree.dist + "/SETUP.LOG", "[SETUP]\r\n1=vexo_\r\n2=geheim.txt\r\n3=ordner\\b.txt\r\n4=auch-vexo_\r\n");

    const Outcome o = RunSetup({"--target", target, "--source", tree.dist, "--no-desktop-shell"});
    EXPECT_EQ(o.status, 1) << o.err;
    // The accepted link loses its trailing underscore like any packed file and is installed under
    // its own name, not under that of the file it points to.
    EXPECT_EQ(o.out, target + "/vexo\n" + target + "/auch-vexo\n");
    for (const char* refused : {"Datei geheim.txt: abgelehnt, sie ist eine symbolische Verkn\xC3\xBCpfung aus dem Quellverzeichnis hinaus",
                                "Datei ordner/b.txt: abgelehnt"})
        EXPECT_NE(o.err.find(refused), std::string::npos) << refused << "\n" << o.err;
    EXPECT_FALSE(Exists(target + "/geheim.txt"));
    EXPECT_FALSE(Exists(target + "/ordner/b.txt"));
}

namespace {
// sha256sum prints 64 hex digits before the file name, and only these are kept. If nothing was
// printed, the result is empty.
std::string Sha256Of(const std::string& path) {
    std::string out;
    RunProgram({"sha256sum", path}, &out);
    return out.substr(0, 64);
}
}  // namespace

// Install, change one file and forge the list, uninstall, delete the changed file, uninstall
// again. The install list drives the removal: its hash decides whether a file is still the one
// setup wrote, its path whether setup could have written it at all.
TEST_F(WizardTest, UninstallRemovesWhatSetupWroteAndKeepsWhatWasChanged) {
    const std::string target = tree.root + "/ziel";
    const std::string data = tree.root + "/data";
    ASSERT_EQ(RunSetup({"--target", target, "--source", tree.dist}).status, 0);
    // The program files' type is known to the desktop, its program item opens them.
    EXPECT_TRUE(Exists(data + "/mime/packages/vexo-program.xml"));
    EXPECT_TRUE(Exists(data + "/mime/application/x-vexo-program.xml"));
    // Each line ends in a tab and a path. Files of the target are relative to it, menu and MIME
    // files are absolute, which is why the strings below differ in form.
    const std::string list = ReadFile(target + "/VEXO-INSTALL.LST");
    for (const std::string& listed : {std::string("\tvexo\n"), std::string("\tHILFE/index.htm\n"), ItemDesktopFile("Nobrix", "Vexo f\xFCr Quib") + "\n",
                                      GroupMenuFile("Nobrix") + "\n", data + "/mime/packages/vexo-program.xml\n"})
        EXPECT_NE(list.find(listed), std::string::npos) << listed << "\n" << list;

    // The new content no longer matches the hash in the list, so uninstalling has to leave this
    // file alone.
    WriteFile(target + "/HILFE/index.htm", "<p>Von der Lehrerin erg\xC3\xA4nzt.</p>");
    // A list changed by someone else may not reach beyond what setup wrote.
    WriteFile(tree.root + "/fremd.txt", "fremd");
    // The forged lines carry the file's true hash. A refusal can therefore come only from the path
    // check, not from a mismatch that would hide a missing one.
    const std::string hash = Sha256Of(tree.root + "/fremd.txt");
    // Three ways out: a relative path that climbs above the target, an absolute one outside the
    // menu folders, and one that begins with the allowed applications folder but leads back to the
    // tree's root through "..".
    WriteFile(target + "/VEXO-INSTALL.LST", list + "Datei\t" + hash + "\t../fremd.txt\nMenue\t" + hash + "\t" +
                                                tree.root + "/fremd.txt\nMenue\t" + hash + "\t" + data +
                                                "/applications/../../fremd.txt\n");

    const Outcome o = RunSetup({"--uninstall", "--target", target});
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_NE(o.err.find(target + "/HILFE/index.htm: seit der Installation ge\xC3\xA4ndert, bleibt stehen"),
              std::string::npos) << o.err;
    EXPECT_EQ(CountLines(o.err), 4u) << o.err;  // the changed file and the three foreign entries
    EXPECT_NE(o.out.find(target + "/vexo\n"), std::string::npos) << o.out;
    // Since something was left standing, the list stays too, and with it the folder of the kept
    // file. A later run can then finish the job.
    EXPECT_EQ(ListTree(target), (std::vector<std::string>{"HILFE", "HILFE/index.htm", "VEXO-INSTALL.LST"}));
    const std::string note = ReadFile(target + "/VEXO-INSTALL.LST");
    EXPECT_NE(note.find("#   " + target + "/HILFE/index.htm\n"), std::string::npos) << note;
    EXPECT_EQ(ReadFile(tree.root + "/fremd.txt"), "fremd");
    for (const char* dir : {"/data/applications", "/data/desktop-directories", "/config/menus/applications-merged",
                            "/data/mime/packages"})
        EXPECT_EQ(ListTree(tree.root + dir), std::vector<std::string>{}) << dir;
    // This file is derived from the package file when the MIME database is updated, so its absence
    // shows that the update ran again after the removal.
    EXPECT_FALSE(Exists(data + "/mime/application/x-vexo-program.xml"));

    // Once the changed file is gone too, nothing of the install is left.
    ASSERT_EQ(unlink((target + "/HILFE/index.htm").c_str()), 0);
    // The file missing from the disk isn't an error. The run ends with 0 and takes the list and
    // the emptied folders with it.
    EXPECT_EQ(RunSetup({"--uninstall", "--target", target}).status, 0);
    EXPECT_FALSE(Exists(target));
    const Outcome none = RunSetup({"--uninstall", "--target", target});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("keine Liste VEXO-INSTALL.LST"), std::string::npos) << none.err;
    EXPECT_EQ(RunSetup({"--uninstall", "--target", target, "--group", "G"}).status, 2);
}

// A system install writes with root's rights, so its rules are stricter than a user's: any link in
// the source is refused, even one that stays inside it.
TEST_F(WizardTest, SystemInstallGoesToTheSystemMenuAndRefusesEveryLink) {
    // Without root the refusal itself is all that can be tested; the rest is skipped.
    if (geteuid() != 0) {
        EXPECT_EQ(RunSetup({"--system", "--target", tree.root + "/ziel"}).status, 2);
        GTEST_SKIP() << "--system needs root";
    }
    // The first entry of each XDG list points into the scratch tree. The installer process
    // inherits both variables, so the system menu it writes is this one and not the machine's.
    const std::string sysData = tree.root + "/usr-local-share", sysConfig = tree.root + "/etc-xdg";
    setenv("XDG_DATA_DIRS", (sysData + ":/usr/share").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", sysConfig.c_str(), 1);
    ASSERT_EQ(symlink("vexo_", (tree.dist + "/auch-vexo_").c_str()), 0);  // inside the source, but a link
    WriteFile(tree.dist + "/SETUP.LOG", "[SETUP]\r\n1=vexo_\r\n2=HILFE\\*.ht?_\r\n3=auch-vexo_\r\nGROUP1=vexo,Vexo\r\n");
    const std::string target = tree.root + "/opt/vexo";

    const Outcome o = RunSetup({"--system", "--target", target, "--source", tree.dist});
    EXPECT_EQ(o.status, 1) << o.err;
    // SourceLinksLeadingOutOfTheSourceAreRefused installs the very same link without --system.
    EXPECT_NE(o.err.find("Datei auch-vexo_: abgelehnt, " + tree.dist + "/auch-vexo_ ist eine symbolische"),
              std::string::npos) << o.err;
    EXPECT_EQ(ListTree(tree.root + "/data"), std::vector<std::string>{});  // not the user's menu
    // ItemDesktopFile gives the path in the user's menu. Cutting root size + 19 leaves the bare
    // name, which is then looked for below the system's data directory.
    const std::string desktop = sysData + "/applications/" + ItemDesktopFile("Nobrix", "Vexo").substr(tree.root.size() + 19);
    ExpectValidEntry(desktop);
    EXPECT_EQ(EntryValue(desktop, "Exec"), target + "/vexo %f");
    EXPECT_TRUE(Exists(sysConfig + "/menus/applications-merged/vexo-nobrix.menu"));
    EXPECT_TRUE(Exists(sysData + "/mime/packages/vexo-program.xml"));
    struct stat st{};
    ASSERT_EQ(stat((sysData + "/applications").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);  // every user reads the menu

    // A target that is a link is refused as a whole.
    ASSERT_EQ(symlink(target.c_str(), (tree.root + "/verweis").c_str()), 0);
    // The link leads to the folder just installed, so following it would succeed. Code 2 shows
    // that it was turned down before any file was written.
    const Outcome linked = RunSetup({"--system", "--target", tree.root + "/verweis", "--source", tree.dist});
    EXPECT_EQ(linked.status, 2) << linked.err;

    const Outcome gone = RunSetup({"--system", "--uninstall", "--target", target});
    EXPECT_EQ(gone.status, 0) << gone.err;
    EXPECT_FALSE(Exists(target));
    EXPECT_FALSE(Exists(desktop));
    EXPECT_FALSE(Exists(sysData + "/mime/packages/vexo-program.xml"));
    // The variables live in the test process and would be passed on to the installers started by
    // later tests.
    unsetenv("XDG_DATA_DIRS");
    unsetenv("XDG_CONFIG_DIRS");
}
