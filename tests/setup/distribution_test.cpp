// Installing from the distribution folder that the `distribution` target builds: into a
// DOS target and into a Linux path, each twice, under a scratch home.

#include "wizard_fixture.h"

#include "platform/file_find.h"
#include "platform/profile.h"

#ifndef VEXO_DISTRIBUTION_DIR
#error "VEXO_DISTRIBUTION_DIR names the distribution folder"
#endif

TEST_F(WizardTest, TheBuiltDistributionInstallsAProgramThatStarts) {
    const std::string dist = VEXO_DISTRIBUTION_DIR;
    ASSERT_TRUE(Exists(dist + "/SETUP.LOG")) << "build the target `distribution` first";
    SetDriveDirectory('A', dist);
    const std::string item = ItemName(ParseMenuItem(GetPrivateProfileText("SETUP", "GROUP1", "", dist + "/SETUP.LOG")));

    struct Target {
        std::string typed;
        std::string native;
    };
    const Target targets[] = {
        {"C:\\VEXOQUIB", tree.home + "/VEXOQUIB"},
        {tree.root + "/Programme/Vexo Quib", tree.root + "/Programme/Vexo Quib"},
    };
    for (const Target& target : targets) {
        for (int round = 1; round <= 2; ++round) {
            g_dialogsSeen.clear();
            g_messages.clear();
            ScriptInstall(target.typed, "A:\\");
            Run();
            EXPECT_EQ(g_dialogsSeen.size(), 4u) << target.typed;
            EXPECT_TRUE(g_messages.empty()) << g_messages.front();

            // Every listed file is there, expanded; the program starts and draws its window.
            for (const char* file : {"vexo", "vexo.png"}) EXPECT_TRUE(Exists(target.native + "/" + file)) << file;
            const std::string shot = tree.root + "/start.png";
            std::string output;
            EXPECT_EQ(RunProgram({"env", "QT_QPA_PLATFORM=offscreen", target.native + "/vexo", "--screenshot",
                                  "main", shot},
                                 &output),
                      0)
                << output;
            EXPECT_TRUE(Exists(shot));
            RunProgram({"rm", "-f", shot});

            // The menu entry starts that program and validates.
            const std::string desktop = ItemDesktopFile("Nobrix", item);
            std::string report;
            EXPECT_EQ(RunProgram({"desktop-file-validate", desktop}, &report), 0) << report;
            const std::string text = ReadFile(desktop);
            EXPECT_NE(text.find("\nExec=" + ExecArgument(target.native + "/vexo") + " %f\n"), std::string::npos) << text;
            EXPECT_NE(text.find("\nIcon=" + target.native + "/vexo.png\n"), std::string::npos) << text;
        }
    }
    // One group, one item: the second installs updated the entries in place.
    EXPECT_EQ(ListTree(tree.root + "/data/applications").size(), 1u);
    EXPECT_EQ(ListTree(tree.root + "/config/menus/applications-merged").size(), 1u);
}
