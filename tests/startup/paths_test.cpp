/*
 * Checks which settings and help paths InitSettingsPaths derives from the path of the executable.
 * Each call leaves its results in g_settingsPath and g_helpPath, which the tests read before the
 * next call replaces them. Both files are expected beside the program, but the settings move to
 * the configuration folder when the program's own folder cannot be written or is a system one.
 * XDG_CONFIG_HOME must therefore be set before the call, and it stays set after the test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "config/settings.h"

namespace {
struct PathCase {
    const char* exe;
    const char* settings;
    const char* help;
};

TEST(SettingsPaths, BesideTheExecutable) {
    const std::string tmp = testing::TempDir();
    // The closing slash lets the expected paths be formed by appending a bare file name.
    const std::string dir = (std::filesystem::path(tmp) / "vexo-paths").string() + "/";
    std::filesystem::create_directories(dir);
    const PathCase cases[] = {
        {"A:\\VEXO.EXE", "A:\\VEXO.INI", "A:\\VEXO.HLP"},
        {"C:\\QUIB\\VEXO.EXE", "C:\\QUIB\\VEXO.INI", "C:\\QUIB\\VEXO.HLP"},
    };
    for (const PathCase& c : cases) {
        InitSettingsPaths(c.exe);
        EXPECT_EQ(g_settingsPath, c.settings) << c.exe;
        EXPECT_EQ(g_helpPath, c.help) << c.exe;
    }
    InitSettingsPaths(dir + "vexo");
    EXPECT_EQ(g_settingsPath, dir + "VEXO.INI");
    EXPECT_EQ(g_helpPath, dir + "VEXO.HLP");
}

TEST(SettingsPaths, UnwritableDirectoryFallsBackToConfigHome) {
    // A directory nobody can write, even root: one below a plain file.
    const std::filesystem::path base = std::filesystem::path(testing::TempDir()) / "vexo-ro";
    std::filesystem::create_directories(base / "config");
    { FILE* f = std::fopen((base / "plain").c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    setenv("XDG_CONFIG_HOME", (base / "config").c_str(), 1);
    InitSettingsPaths((base / "plain" / "vexo").string());
    EXPECT_EQ(g_settingsPath, (base / "config" / "vexo" / "VEXO.INI").string());
    // Only the settings move: the help path still names the program's folder, though no file can
    // exist there.
    EXPECT_EQ(g_helpPath, (base / "plain" / "VEXO.HLP").string());
    EXPECT_TRUE(std::filesystem::is_directory(base / "config" / "vexo"));
}

// A packaged vexo in /usr/bin keeps its settings in the user's folder also when it runs as
// root, who could write beside it.
TEST(SettingsPaths, SystemProgramFoldersHoldNoSettings) {
    const std::filesystem::path base = std::filesystem::path(testing::TempDir()) / "vexo-sys";
    std::filesystem::create_directories(base);
    setenv("XDG_CONFIG_HOME", base.c_str(), 1);
    for (const char* exe : {"/usr/bin/vexo", "/usr/local/bin/vexo"}) {
        InitSettingsPaths(exe);
        EXPECT_EQ(g_settingsPath, (base / "vexo" / "VEXO.INI").string()) << exe;
    }
}
}  // namespace
