// Program groups and items as freedesktop.org menu files.

#include <gtest/gtest.h>

#include "platform/xdg_menu.h"
#include "test_support.h"

namespace {
// desktop-file-validate accepts the file (hints are allowed, errors and warnings are not).
void ExpectValid(const std::string& path) {
    std::string output;
    const int status = RunProgram({"desktop-file-validate", path}, &output);
    EXPECT_EQ(status, 0) << path << ":\n" << output << "\n" << ReadFile(path);
    EXPECT_EQ(output.find("error:"), std::string::npos) << output;
    EXPECT_EQ(output.find("warning:"), std::string::npos) << output;
}

void ExpectWellFormedMenu(const std::string& path) {
    std::string output;
    EXPECT_EQ(RunProgram({"xmllint", "--noout", path}, &output), 0) << output << ReadFile(path);
}

// Returns the value of the first line that starts with the key, escapes left in. The newline in
// the search text keeps "Name" from matching inside "GenericName=". A missing key gives
// "<missing>", so it can be told from a key with an empty value.
std::string KeyOf(const std::string& file, const std::string& key) {
    const std::string text = ReadFile(file);
    const size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos) return "<missing>";
    const size_t start = at + key.size() + 2;
    // On a last line without a newline, find gives npos, and the huge count makes substr stop at
    // the end of the text.
    return text.substr(start, text.find('\n', start) - start);
}
}  // namespace

TEST(DesktopEntryTest, ExecArgumentsAreQuotedAndEscaped) {
    struct Case {
        const char* path;
        const char* exec;  // as it stands in the file
    };
    // The expected texts carry two layers: quoting for the command line, then the escaping of
    // string values in a desktop file. A dollar sign becomes \$ in the first and \\$ in the
    // second; one backslash becomes two, then four. A percent sign is doubled, since a single one
    // would start a field code, and needs no quotes.
    const Case cases[] = {
        {"/opt/vexo/vexo", "/opt/vexo/vexo"},
        {"/home/anna/Meine Programme/vexo", "\"/home/anna/Meine Programme/vexo\""},
        {"/opt/100%/vexo", "/opt/100%%/vexo"},
        {"/opt/$HOME/vexo", "\"/opt/\\\\$HOME/vexo\""},
        {"/opt/a\\b/vexo", "\"/opt/a\\\\\\\\b/vexo\""},
        {"/opt/\"q\"/vexo", "\"/opt/\\\\\"q\\\\\"/vexo\""},
    };
    for (const Case& c : cases) EXPECT_EQ(ExecArgument(c.path), c.exec) << c.path;
    // A raw newline would end the entry's line, and a leading blank would be taken as padding
    // after the equals sign, so both must be written as escapes.
    EXPECT_EQ(EscapeDesktopString(" a\tb\\c\n"), "\\sa\\tb\\\\c\\n");
}

TEST(DesktopEntryTest, SanitisedIdsKeepDifferentNamesApart) {
    EXPECT_EQ(SanitisedId("Nobrix", "gruppe"), "nobrix");
    EXPECT_NE(SanitisedId("Vexo!", "gruppe"), SanitisedId("Vexo?", "gruppe"));
    EXPECT_EQ(SanitisedId("../../x", "gruppe").find('/'), std::string::npos);
    EXPECT_EQ(SanitisedId("", "gruppe"), "gruppe");
    EXPECT_EQ(SanitisedId(std::string(300, 'a'), "gruppe").size(), 40u);
}

TEST(ShellCommandTest, WritesValidGroupAndItemFilesAndUpdatesThemInPlace) {
    ScratchTree tree;
    WriteFile(tree.home + "/VEXOQUIB/vexo", "program");
    WriteFile(tree.home + "/VEXOQUIB/vexo.png", "icon");
    // Windows-1252 names with an umlaut and characters that XML and file names dislike.
    const std::string group = "Mess- & Regel <Technik> f\xFCr Schulen";
    const std::string item = "Vexo f\xFCr Quib";
    ShellSession session;
    WriteFile(tree.root + "/with space/tool", "another program");
    // The first item has a drive path, which the checks below expect under the home folder, and an
    // icon named without a folder, expected beside the program. The second gives only a path, so
    // its name must come from the file name, "tool", and no Icon line may appear.
    const std::string commands = "[CreateGroup(" + group + ")][AddItem(C:\\VEXOQUIB\\vexo," + item +
                                 ",vexo.png)][AddItem(" + tree.root + "/with space/tool)]";
    ASSERT_EQ(ExecuteShellCommands(commands, session), 1);

    const std::string desktop = ItemDesktopFile(group, item);
    const std::string second = ItemDesktopFile(group, "tool");
    for (const std::string& file : {GroupDirectoryFile(group), desktop, second}) ExpectValid(file);
    ExpectWellFormedMenu(GroupMenuFile(group));
    EXPECT_EQ(desktop.rfind(tree.root + "/data/applications/", 0), 0u);
    EXPECT_EQ(GroupMenuFile(group).rfind(tree.root + "/config/menus/applications-merged/", 0), 0u);
    EXPECT_EQ(KeyOf(desktop, "Name"), "Vexo f\xC3\xBCr Quib");
    EXPECT_EQ(KeyOf(desktop, "Exec"), tree.home + "/VEXOQUIB/vexo");
    EXPECT_EQ(KeyOf(desktop, "Icon"), tree.home + "/VEXOQUIB/vexo.png");
    EXPECT_EQ(KeyOf(second, "Name"), "tool");
    EXPECT_EQ(KeyOf(second, "Exec"), "\"" + tree.root + "/with space/tool\"");
    EXPECT_EQ(KeyOf(second, "Icon"), "<missing>");
    EXPECT_NE(ReadFile(GroupMenuFile(group)).find("&amp; Regel &lt;Technik&gt; f\xC3\xBCr"), std::string::npos);

    // The same group again, with a changed item: same files, new contents.
    const size_t filesBefore = ListTree(tree.root + "/data").size() + ListTree(tree.root + "/config").size();
    // A fresh session knows nothing of the first run, so the same files can be met again only
    // through names derived from the group and the item.
    ShellSession again;
    ASSERT_EQ(ExecuteShellCommands("[CreateGroup(" + group + ")][AddItem(C:\\VEXOQUIB\\vexo," + item + ")]", again), 1);
    EXPECT_EQ(ListTree(tree.root + "/data").size() + ListTree(tree.root + "/config").size(), filesBefore);
    // The second command names no icon, so the old line must be gone: the file is written anew,
    // not merged.
    EXPECT_EQ(KeyOf(desktop, "Icon"), "<missing>");
    ExpectValid(desktop);
}

TEST(ShellCommandTest, RefusesWhatItCannotCarryOut) {
    ScratchTree tree;
    const std::string program = tree.root + "/opt/vexo";
    WriteFile(program, "program");
    struct Case {
        std::string commands;
        int result;
    };
    const Case cases[] = {
        {"[AddItem(" + program + ")]", 0},                  // no group yet
        {"[CreateGroup()]", 0},                             // empty name
        {"[CreateGroup(G)][AddItem()]", 0},                 // no program
        {"[CreateGroup(G)][AddItem(relative/vexo)]", 0},    // not an absolute path
        {"[CreateGroup(G)][AddItem(" + tree.root + "/opt/missing)]", 0},  // no such program
        {"[CreateGroup(G)][AddItem(" + tree.root + "/opt)]", 0},          // a directory
        {"[CreateGroup(G)][Reboot()]", 0},                  // unknown command
        {"[CreateGroup(G)", 0},                             // cut short
        {"[CreateGroup(G)][AddItem(" + program + ")]", 1},
        {"[CreateGroup(Vexo (neu))][ShowGroup(Vexo (neu),1)][AddItem(" + program + ")]", 1},
    };
    for (const Case& c : cases) {
        ShellSession session;
        EXPECT_EQ(ExecuteShellCommands(c.commands, session), c.result) << c.commands;
    }
    // Depends on the last case above, whose files are still in the scratch tree. The parentheses
    // inside the group name must not have ended its commands early.
    ExpectValid(ItemDesktopFile("Vexo (neu)", "vexo"));
    // A main category first, then the group's own.
    EXPECT_EQ(KeyOf(ItemDesktopFile("Vexo (neu)", "vexo"), "Categories"),
              "Education;Science;X-Vexo-" + SanitisedId("Vexo (neu)", "gruppe") + ";");
}

TEST(ShellCommandTest, QuotedFieldsComeBackAsTheyWereWritten) {
    const std::string fields[] = {"plain", "Vexo, neu", "say \"hi\"", "a)][AddItem(/bin/sh", " blanks ", "[x]", ""};
    for (const std::string& f : fields) {
        const std::string quoted = QuoteShellField(f);
        // The added field shows that the quoted one ends where it should: a comma or quote taken
        // wrongly would split it or swallow "next". The empty field must still count, giving ""
        // and "next".
        EXPECT_EQ(SplitShellFields(quoted + ",next"), (std::vector<std::string>{f, "next"})) << quoted;
    }
    EXPECT_EQ(QuoteShellField("plain"), "plain");  // quotes only where they are needed
    EXPECT_EQ(QuoteShellField("Vexo, neu"), "\"Vexo, neu\"");
    EXPECT_EQ(QuoteShellField("say \"hi\""), "\"say \"\"hi\"\"\"");
    // Blanks around a field are dropped, quoted or not; blanks inside the quotes survive, as "
    // blanks " above shows.
    EXPECT_EQ(SplitShellFields(" a , \"b,c\" ,d"), (std::vector<std::string>{"a", "b,c", "d"}));
}

TEST(ShellCommandTest, TheInstallersShellMakesItemsOnlyForItsPrograms) {
    ScratchTree tree;
    const std::string program = tree.root + "/ziel/vexo";
    WriteFile(program, "program");
    WriteFile(tree.root + "/ziel/other", "another program");
    ShellSession session;
    session.onlyListedPrograms = true;
    session.programs = {tree.root + "/ziel/./vexo"};  // the same file by another name
    EXPECT_EQ(ExecuteShellCommands("[CreateGroup(G)][AddItem(/bin/sh,Shell)][AddItem(" + tree.root + "/ziel/other)]", session), 0);
    EXPECT_FALSE(Exists(ItemDesktopFile("G", "Shell")));
    EXPECT_FALSE(Exists(ItemDesktopFile("G", "other")));
    EXPECT_EQ(ExecuteShellCommands("[CreateGroup(G)][AddItem(" + program + ",Vexo)]", session), 1);
    ExpectValid(ItemDesktopFile("G", "Vexo"));
    EXPECT_EQ(KeyOf(ItemDesktopFile("G", "Vexo"), "Exec"), program);  // not the file program: no %f
    // Each CreateGroup adds two entries, also the one in the call that returned 0, and repeats are
    // kept: 2 + 2 + 1 = 5.
    EXPECT_EQ(session.written.size(), 5u);  // the group twice, and the item
}
