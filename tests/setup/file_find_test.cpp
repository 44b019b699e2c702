// Drives, DOS paths and the wildcard search.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/file_find.h"
#include "test_support.h"

// Each row pins one DOS rule: "*.*" also takes README, which has no dot; "?" stands for exactly
// one character, so "?.B" refuses AB.B; a star may match nothing, as the last one in "a*c*" does;
// an empty pattern matches no name.
TEST(WildcardTest, MatchesWithoutCaseAndWithDosRules) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    const Case cases[] = {
        {"VEXO.EX_", "*.EX_", true},   {"vexo.ex_", "*.EX_", true}, {"vexo_", "*_", true},
        {"README", "*.*", true},       {"A.B", "?.B", true},        {"AB.B", "?.B", false},
        {"abc", "a*c*", true},         {"abc", "*b", false},        {"abc", "", false},
        {"x.ex_", "X.EX_", true},      {"x.ex", "x.ex_", false},    {"a.b.c", "*.c", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST(FindFilesTest, ReturnsNormalFilesSortedWithoutRegardToCase) {
    ScratchTree tree;
    // The hidden file, the directory and the dangling link all fit "*.ex_" by name, so their
    // absence from the result shows that more than the pattern decides.
    for (const char* name : {"b.ex_", "A.EX_", "c.txt", ".hidden.ex_"}) WriteFile(tree.dist + "/" + name, "x");
    mkdir((tree.dist + "/dir.ex_").c_str(), 0755);
    symlink("nowhere", (tree.dist + "/broken.ex_").c_str());
    EXPECT_EQ(FindFiles(tree.dist, "*.ex_"), (std::vector<std::string>{"A.EX_", "b.ex_"}));
    EXPECT_TRUE(FindFiles(tree.dist + "/missing", "*.*").empty());
}

TEST(NativePathTest, MapsDrivesAndFindsExistingNamesInAnyCase) {
    ScratchTree tree;
    mkdir((tree.home + "/vexoquib").c_str(), 0755);
    struct Case {
        const char* typed;
        std::string native;
    };
    // C: stands for the scratch home and A: for dist. An existing part takes its spelling from
    // disk (vexoquib), a missing one keeps the typed case (NEU), and an unmapped drive yields an
    // empty string.
    const Case cases[] = {
        {"C:\\VEXOQUIB", tree.home + "/vexoquib"},
        {"c:\\VEXOQUIB\\NEU\\", tree.home + "/vexoquib/NEU/"},
        {"C:\\", tree.home + "/"},
        {"A:", tree.dist},
        {"A:\\SETUP.LOG", tree.dist + "/SETUP.LOG"},
        {"Q:\\X", ""},
        {"/tmp/Some\\Dir", "/tmp/Some\\Dir"},
        {"relativ/pfad", "relativ/pfad"},
    };
    for (const Case& c : cases) EXPECT_EQ(NativePath(c.typed), c.native) << c.typed;
}
