// The installer's screen-free steps: paths, the target walk, SETUP.LOG and the copy.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_find.h"
#include "setup/install.h"
#include "test_support.h"

namespace {
std::string WorkingDirectory() {
    char buf[4096];
    return getcwd(buf, sizeof buf) != nullptr ? buf : "";
}

// Progress lines of the last copy.
std::vector<std::string> g_shown;
void Show(const std::string& destination) { g_shown.push_back(destination); }
}  // namespace

TEST(InstallPathsTest, TargetAndSourceAreStoredAsTheWizardShowsThem) {
    struct Case {
        const char* typed;
        const char* target;
        const char* source;
    };
    const Case cases[] = {
        {"c:\\vexoquib", "C:\\VEXOQUIB\\", "c:\\vexoquib"},
        {"C:\\VEXO\\", "C:\\VEXO\\", "C:\\VEXO"},
        {"A:\\", "A:\\", "A:"},
        {"/tmp/Vexo", "/tmp/Vexo/", "/tmp/Vexo"},
        {"/tmp/dist/", "/tmp/dist/", "/tmp/dist"},
        {"/", "/", "/"},
        {"", "", ""},
        // A relative target lies below the home directory, never beside the distribution.
        {"~", "~/", "~"},
        {"~/Vexo", "~/Vexo/", "~/Vexo"},
        {"Vexo", "~/Vexo/", "Vexo"},
        {"Programme/Vexo/", "~/Programme/Vexo/", "Programme/Vexo"},
        {"~anna/x", "~/~anna/x/", "~anna/x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormaliseTargetDir(c.typed), c.target) << c.typed;
        EXPECT_EQ(NormaliseSourceDir(c.typed), c.source) << c.typed;
    }
    // The field limits what is typed; a longer path from the command line is kept whole.
    EXPECT_EQ(NormaliseTargetDir("/" + std::string(150, 'x')).size(), 152u);
    EXPECT_EQ(DisplayJoin("C:\\VEXO\\", "SUB\\A.EXE"), "C:\\VEXO\\SUB\\A.EXE");
    EXPECT_EQ(DisplayJoin("/tmp/v/", "SUB\\A.EXE"), "/tmp/v/SUB/A.EXE");
}

TEST(InstallPathsTest, HomeRelativeTargetsAreAbsoluteAndCommandLinePathsGetATypedForm) {
    ScratchTree tree;
    EXPECT_EQ(NativeDirectory(NormaliseTargetDir("~/Vexo")), tree.home + "/Vexo");
    EXPECT_EQ(NativeDirectory(NormaliseTargetDir("Vexo")), tree.home + "/Vexo");
    EXPECT_EQ(NativeDirectory(NormaliseTargetDir("~")), tree.home);
    std::string failed;
    EXPECT_EQ(CreateTargetPath(NormaliseTargetDir("~/A/B"), &failed), 1);
    EXPECT_TRUE(IsDirectoryPath(tree.home + "/A/B"));
    EXPECT_FALSE(Exists(tree.home + "/~"));

    // A command-line path (UTF-8): Windows-1252 where it can, "~/..." below a home whose
    // name Windows-1252 lacks, refused otherwise.
    std::string typed;
    EXPECT_EQ(TypedFormOf("/opt/M\xC3\xBCller", &typed), 1);
    EXPECT_EQ(typed, "/opt/M\xFCller");
    const std::string home = tree.root + "/\xC5\x81ukasz";  // "Łukasz"
    setenv("HOME", home.c_str(), 1);
    EXPECT_EQ(TypedFormOf(home + "/Vexo", &typed), 1);
    EXPECT_EQ(typed, "~/Vexo");
    EXPECT_EQ(NativeDirectory(typed), home + "/Vexo");
    EXPECT_EQ(TypedFormOf("/opt/\xC5\x81", &typed), 0);
    setenv("HOME", tree.home.c_str(), 1);
}

TEST(InstallPathsTest, OnlyEntriesBelowTheDirectoryAreSafe) {
    for (const char* good : {"VEXO.EX_", "SUB\\*.EX_", "A..B\\C", "SUB/X", ".\\X"})
        EXPECT_TRUE(IsSafeEntry(good)) << good;
    for (const char* bad : {"", "..\\X", "SUB\\..\\..\\X", "..", "\\ETC\\X", "/etc/x", "C:X", "c:\\x", "SUB\\.."})
        EXPECT_FALSE(IsSafeEntry(bad)) << bad;
    for (const char* good : {"VEXO.EXE", "vexo", "a b"}) EXPECT_TRUE(IsPlainFileName(good)) << good;
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "a\nb"}) EXPECT_FALSE(IsPlainFileName(bad)) << bad;
}

TEST(TargetWalkTest, CreatesEachMissingDirectoryAndNamesTheOneThatFails) {
    ScratchTree tree;
    const std::string cwd = WorkingDirectory();
    std::string failed;

    // An existing target creates nothing.
    mkdir((tree.home + "/DA").c_str(), 0755);
    EXPECT_EQ(CreateTargetPath("C:\\DA\\", &failed), 1);
    EXPECT_EQ(ListTree(tree.home), (std::vector<std::string>{"DA"}));

    // Nested missing directories, in DOS and in Linux form.
    EXPECT_EQ(CreateTargetPath("C:\\A\\B\\C\\", &failed), 1);
    EXPECT_TRUE(IsDirectoryPath(tree.home + "/A/B/C"));
    EXPECT_EQ(CreateTargetPath(tree.root + "/linux/x y/", &failed), 1);
    EXPECT_TRUE(IsDirectoryPath(tree.root + "/linux/x y"));

    // A path without any backslash but the appended one creates nothing.
    EXPECT_EQ(CreateTargetPath("C:\\", &failed), 1);

    // A file in the way: the prefix that could not be made is reported.
    WriteFile(tree.home + "/FILE", "x");
    EXPECT_EQ(CreateTargetPath("C:\\FILE\\SUB\\", &failed), 0);
    EXPECT_EQ(failed, "C:\\FILE");
    EXPECT_EQ(CreateTargetPath("Q:\\VEXO\\", &failed), 0);  // a drive not in the table
    EXPECT_EQ(failed, "Q:\\VEXO");

    EXPECT_EQ(WorkingDirectory(), cwd);  // given back on every way out
}

// A small distribution: SETUP.LOG with a compressed program, a sub-directory entry with
// a wildcard, an empty key 3 and a key 4 behind it.
struct CopyTest : ::testing::Test {
    ScratchTree tree;
    void SetUp() override {
        g_shown.clear();
        WriteFile(tree.dist + "/vexo", "the program, long enough");
        Compress(tree.dist + "/vexo");
        WriteFile(tree.dist + "/sub/one.exe", "the first sub-program");
        Compress(tree.dist + "/sub/one.exe", tree.dist + "/sub/one.ex_", 'E');
        WriteFile(tree.dist + "/sub/TWO.EXE", "the second sub-program");
        Compress(tree.dist + "/sub/TWO.EXE", tree.dist + "/sub/TWO.EX_", 'E');
        WriteFile(tree.dist + "/sub/three.txt", "not matched");
        WriteFile(tree.dist + "/readme.txt", "behind the gap");
    }
    void WriteList(const std::string& keys) { WriteFile(tree.dist + "/SETUP.LOG", "[SETUP]\r\n" + keys); }
    InstallReport report;
    int Copy(const std::string& target) {
        EXPECT_EQ(CreateTargetPath(target, nullptr), 1);
        const std::string native = NativeDirectory(target);
        const std::string list = ListFilePath(NativeDirectory("A:"));
        CreateEntryDirectories(native, list);
        CopyCallbacks cb;
        cb.show = Show;
        report = InstallReport{};
        return CopyListedFiles(NativeDirectory("A:"), target, native, list, cb, &report);
    }
};

TEST_F(CopyTest, ExpandsEveryMatchIntoItsDirectoryUpToTheFirstEmptyKey) {
    WriteList("1=vexo_\r\n2=SUB\\*.EX_\r\n3=\r\n4=readme.txt\r\nGROUP1=vexo\r\n");
    EXPECT_EQ(Copy("C:\\VEXOQUIB\\"), 2);
    EXPECT_EQ(ListTree(tree.home),
              (std::vector<std::string>{"VEXOQUIB", "VEXOQUIB/SUB", "VEXOQUIB/SUB/TWO.EXE",
                                        "VEXOQUIB/SUB/one.exe", "VEXOQUIB/vexo"}));
    EXPECT_EQ(ReadFile(tree.home + "/VEXOQUIB/SUB/one.exe"), "the first sub-program");
    EXPECT_EQ(ReadFile(tree.home + "/VEXOQUIB/vexo"), "the program, long enough");
    EXPECT_EQ(g_shown, (std::vector<std::string>{"C:\\VEXOQUIB\\vexo", "C:\\VEXOQUIB\\SUB\\one.exe",
                                                 "C:\\VEXOQUIB\\SUB\\TWO.EXE"}));
}

TEST_F(CopyTest, LinuxTargetGetsSlashesAndASecondCopyReplacesTheFiles) {
    WriteList("1=vexo_\r\n2=SUB\\*.EX_\r\n");
    const std::string target = tree.root + "/ziel/";
    EXPECT_EQ(Copy(target), 2);
    EXPECT_EQ(g_shown.back(), target + "SUB/TWO.EXE");
    WriteFile(target + "vexo", "changed by the user");
    EXPECT_EQ(Copy(target), 2);
    EXPECT_EQ(ReadFile(target + "vexo"), "the program, long enough");
    EXPECT_EQ(ListTree(target), (std::vector<std::string>{"SUB", "SUB/TWO.EXE", "SUB/one.exe", "vexo"}));
}

TEST_F(CopyTest, MissingOrEmptyListCopiesNothing) {
    EXPECT_EQ(Copy("C:\\VEXOQUIB\\"), 0);  // no SETUP.LOG at all
    WriteList("2=vexo_\r\n");                // key 1 missing
    EXPECT_EQ(Copy("C:\\VEXOQUIB\\"), 0);
    EXPECT_TRUE(g_shown.empty());
    EXPECT_EQ(ListTree(tree.home), (std::vector<std::string>{"VEXOQUIB"}));
}

TEST_F(CopyTest, BadEntriesAreSkippedAndNothingLandsOutsideTheTarget) {
    WriteFile(tree.root + "/outside.txt", "secret");
    WriteFile(tree.dist + "/trunc", SampleBytes(50000, 1));
    const std::string trunc = ReadFile(Compress(tree.dist + "/trunc"));
    WriteFile(tree.dist + "/trunc_", trunc.substr(0, trunc.size() / 3));
    WriteFile(tree.dist + "/slash.exe", "expands to a path, not a name");
    Compress(tree.dist + "/slash.exe", tree.dist + "/slash._", '/');
    WriteFile(tree.dist + "/back.exe", "expands to a path, not a name");
    Compress(tree.dist + "/back.exe", tree.dist + "/back._", '\\');
    symlink("nowhere", (tree.dist + "/broken.txt").c_str());
    // A file that cannot be read (root reads everything: then it is left out of the list).
    WriteFile(tree.dist + "/locked.txt", "nobody may read this");
    chmod((tree.dist + "/locked.txt").c_str(), 0);
    const bool canLock = geteuid() != 0;
    WriteList(
        "1=..\\outside.txt\r\n"
        "2=" + tree.root + "/outside.txt\r\n"
        "3=C:\\outside.txt\r\n"
        "4=SUB\\..\\..\\outside.txt\r\n"
        "5=SUB\r\n"           // names a directory: no normal file matches
        "6=missing.txt\r\n"
        "7=trunc_\r\n"
        "8=*._\r\n"
        "9=broken.txt\r\n" +
        std::string(canLock ? "10=locked.txt\r\n11=readme.txt\r\n" : "10=readme.txt\r\n"));
    EXPECT_EQ(Copy("C:\\VEXOQUIB\\"), canLock ? 11 : 10);
    // Only the last, sound entry arrived; nothing was written beside or above the target.
    EXPECT_EQ(ListTree(tree.home), (std::vector<std::string>{"VEXOQUIB", "VEXOQUIB/readme.txt"}));
    EXPECT_EQ(ListTree(tree.root).size(), ListTree(tree.dist).size() + ListTree(tree.home).size() + 3);
    // Every file left out is counted: four refused entries, three missing files, the cut one,
    // the two names that are paths, and the unreadable one.
    EXPECT_EQ(report.installed, 1);
    EXPECT_EQ(report.failed, canLock ? 11 : 10);
    EXPECT_EQ(report.firstProblem, "Eintrag \"..\\outside.txt\": abgelehnt, er liegt nicht im Zielverzeichnis");
}

TEST_F(CopyTest, UmlautsOfTheListFileFindTheirUtf8NamesOnDisk) {
    // SETUP.LOG is Windows-1252 ("\xDC" is "Ü"); the names on disk are UTF-8.
    WriteFile(tree.dist + "/M\xC3\x9CLL/B\xC3\x84R.TXT", "umlauts");
    WriteList("1=M\xDCLL\\B\xC4R.TXT\r\n2=M\xDCLL\\*\xC4R.TXT\r\n");
    EXPECT_EQ(Copy("C:\\VEXOQUIB\\"), 2);
    EXPECT_EQ(ReadFile(tree.home + "/VEXOQUIB/M\xC3\x9CLL/B\xC3\x84R.TXT"), "umlauts");
    EXPECT_EQ(g_shown, (std::vector<std::string>{"C:\\VEXOQUIB\\M\xDCLL\\B\xC4R.TXT",
                                                 "C:\\VEXOQUIB\\M\xDCLL\\B\xC4R.TXT"}));
}
