// The installer's wizard on the offscreen platform: the dialogs are answered by a script
// that a timer of the test plays while the wizard's own loops run.

#include "wizard_fixture.h"

#include <unistd.h>
#include "platform/test_support.h"

// The full way through the wizard with DOS paths, first on a clean home and then over the existing
// install. What has to be seen while a dialog is open is copied by its script action and checked
// after Run has returned.
TEST_F(WizardTest, InstallsFromTheDistributionAndUpdatesTheMenuOnASecondRun) {
    // Common opening: centred over the main window, the focus on button 1.
    RECT main{}, own{};
    HWND focus = nullptr, first = nullptr;
    // The dialog's rectangle and the focus exist only while D1 is open, so they are taken before
    // OK is pressed.
    g_script["D1"] = [&](HWND dlg) {
        GetWindowRect(g_setup.mainWindow, &main);
        GetWindowRect(dlg, &own);
        focus = GetFocus();
        first = GetDlgItem(dlg, IDOK);
        Press(dlg, IDOK);
    };
    std::string shownWhileTyping;
    g_script["D2"] = [&](HWND dlg) {
        Type(dlg, "c:\\vexoquib");
        // Read before OK, so it shows what the field itself makes of a typed drive path: capitals.
        // InstallsIntoATypedLinuxPathKeepingItsCase covers the opposite case.
        shownWhileTyping = GetDlgItemString(dlg, kFieldId);
        Press(dlg, IDOK);
    };
    g_script["D3"] = [](HWND dlg) { Type(dlg, "A:\\"); Press(dlg, IDOK); };
    std::string shownTarget;
    g_script["D4"] = [&](HWND dlg) {
        // By D4 the target has been accepted and carries its closing backslash, ready for a file
        // name to be appended.
        shownTarget = g_setup.targetDir;
        if (!g_screenshotDir.empty()) {
            UpdateWindow(g_setup.mainWindow);
            SaveWindowImage(g_setup.mainWindow, (g_screenshotDir + "/setup_main.png").c_str());
        }
        Press(dlg, IDOK);
    };
    const char* out = std::getenv("VEXO_TEST_OUTPUT");
    // Pictures are made on request only. The folder has to exist before Run, because the driver
    // saves each dialog there before answering it.
    if (out != nullptr) {
        g_screenshotDir = out;
        RunProgram({"mkdir", "-p", out});
    }
    Run();
    EXPECT_EQ(g_dialogsSeen, (std::vector<std::string>{"D1", "D2", "D3", "D4"}));
    EXPECT_TRUE(g_messages.empty()) << g_messages.front();
    const int width = own.right - own.left, height = own.bottom - own.top;
    EXPECT_GT(width, 0);
    // Each half is rounded down by itself, and the expected value must do the same. Widths of 800
    // and 301 give 400 - 150 = 250, while (800 - 301) / 2 would give 249.
    EXPECT_EQ(own.left, (main.right - main.left) / 2 - width / 2);
    EXPECT_EQ(own.top, (main.bottom - main.top) / 2 - height / 2);
    EXPECT_EQ(focus, first);
    EXPECT_EQ(shownWhileTyping, "C:\\VEXOQUIB");
    EXPECT_EQ(shownTarget, "C:\\VEXOQUIB\\");
    // The source loses its closing backslash ("A:\" becomes "A:"), whereas the target keeps one.
    EXPECT_EQ(g_setup.sourceDir, "A:");
    // No script entry typed a group, so this is the name D4 offers by itself.
    EXPECT_EQ(g_setup.groupName, "Nobrix");

    // The program is expanded, keeps its executable bit and starts.
    const std::string program = tree.home + "/VEXOQUIB/vexo";
    std::string output;
    EXPECT_EQ(RunProgram({program}, &output), 0);
    EXPECT_EQ(output, "Vexo gestartet\n");
    EXPECT_EQ(ReadFile(tree.home + "/VEXOQUIB/HILFE/index.htm"), "<p>Die Hilfe zu Vexo.</p>");

    // The menu: the group, its submenu and the item, every file valid.
    const std::string desktop = ItemDesktopFile("Nobrix", "Vexo f\xFCr Quib");
    // An assertion and not an expectation, since the checks that follow would make no sense
    // without the file.
    ASSERT_TRUE(Exists(desktop));
    for (const std::string& file : {desktop, GroupDirectoryFile("Nobrix")}) {
        std::string report;
        EXPECT_EQ(RunProgram({"desktop-file-validate", file}, &report), 0) << report;
    }
    // The program opens the program file it is given.
    EXPECT_NE(ReadFile(desktop).find("Exec=" + program + " %f\n"), std::string::npos) << ReadFile(desktop);
    EXPECT_TRUE(Exists(GroupMenuFile("Nobrix")));

    // A second installation over the first: same files, nothing added.
    const auto menuBefore = ListTree(tree.root + "/data");
    // The second run has to replace this content. If it skipped existing files, starting the
    // program below would fail.
    WriteFile(program, "damaged");
    // The list grows over all runs of a test and is emptied so that the count below belongs to the
    // second run. The script stays in force and gives the same answers.
    g_dialogsSeen.clear();
    Run();
    EXPECT_EQ(g_dialogsSeen.size(), 4u);
    EXPECT_EQ(ListTree(tree.root + "/data"), menuBefore);
    EXPECT_EQ(RunProgram({program}, &output), 0);
}

// The counterpart to the DOS paths: a typed Linux path is not turned into capitals, and a blank in
// it is kept. The slashes are evened out as with backslashes, one added to the target and the one
// typed after the source removed.
TEST_F(WizardTest, InstallsIntoATypedLinuxPathKeepingItsCase) {
    const std::string target = tree.root + "/Programme/Vexo Quib";
    ScriptInstall(target, tree.dist + "/");
    Run();
    EXPECT_TRUE(g_messages.empty()) << g_messages.front();
    EXPECT_EQ(g_setup.targetDir, target + "/");
    EXPECT_EQ(g_setup.sourceDir, tree.dist);
    EXPECT_TRUE(Exists(target + "/vexo"));
    EXPECT_TRUE(Exists(target + "/HILFE/index.htm"));
    EXPECT_TRUE(Exists(ItemDesktopFile("Nobrix", "Vexo f\xFCr Quib")));
}

// A cancelled setup may leave no trace on the disk, but it has already opened a conversation with
// the shell and must close it.
TEST_F(WizardTest, CancelInTheWelcomeChangesNothingAndOnlyTerminates) {
    HWND shell = FakeShellWindow();
    g_script["D1"] = [](HWND dlg) { Press(dlg, IDCANCEL); };
    // Taken after the distribution was made, so any difference comes from the wizard.
    const auto before = ListTree(tree.root);
    Run(ShellMode::WithoutStandIn);
    EXPECT_EQ(g_dialogsSeen, (std::vector<std::string>{"D1"}));
    EXPECT_EQ(ListTree(tree.root), before);
    EXPECT_TRUE(g_messages.empty());
    // The shell is greeted before the first dialog is answered. No WM_DDE_EXECUTE lies between, so
    // no command was sent.
    EXPECT_EQ(g_fakeShells[shell].messages, (std::vector<UINT>{WM_DDE_INITIATE, WM_DDE_TERMINATE}));
}

// Two shells answer the greeting. The first becomes the partner and gets the commands, the other
// is sent away at once. The names are chosen long so that an error in computing the memory block
// would show.
TEST_F(WizardTest, ASecondShellIsToldGoodbyeAndTheBlockHasExactlyTheComputedSize) {
    HWND first = FakeShellWindow();
    HWND second = FakeShellWindow();
    // 99 characters for the group, and 5 + 200 = 205 for the item line. The target below comes to
    // 100 with its closing backslash: 3 for the drive, 96 letters and the one added.
    const std::string group(99, 'G');
    const std::string item = "vexo," + std::string(200, 'n');
    WriteFile(tree.dist + "/SETUP.LOG",
              "[SETUP]\r\n1=vexo_\r\n2=HILFE\\*.ht?_\r\nGROUP1=" + item + "\r\nGROUP2=HILFE\\index.htm\r\n");
    ScriptInstall("C:\\" + std::string(96, 'V'));
    g_script["D4"] = [&](HWND dlg) { Type(dlg, group); Press(dlg, IDOK); };
    Run(ShellMode::WithoutStandIn);
    EXPECT_TRUE(g_messages.empty()) << g_messages.front();

    const std::string target = "C:\\" + std::string(96, 'V') + "\\";
    ASSERT_EQ(target.size(), 100u);
    // The expected text in full: one group, then the items in the order of SETUP.LOG. An item
    // without a description is sent as its path alone.
    const std::string text = "[CreateGroup(" + group + ")][AddItem(" + target + item + ")][AddItem(" + target +
                             "HILFE\\index.htm)]";
    const FakeShell& partner = g_fakeShells[first];
    EXPECT_EQ(partner.messages, (std::vector<UINT>{WM_DDE_INITIATE, WM_DDE_EXECUTE, WM_DDE_TERMINATE}));
    EXPECT_EQ(partner.blockText, text);
    // "[CreateGroup(" and ")]" are 15 characters, and the closing zero makes 16. "[AddItem(" and
    // ")]" are 11 for each item. That gives 115 + 316 + 126 = 557 bytes for 556 characters of
    // text.
    EXPECT_EQ(partner.blockSize, 99u + 16 + (100 + item.size() + 11) + (100 + 15 + 11));
    EXPECT_EQ(partner.blockSize, text.size() + 1);
    EXPECT_TRUE(partner.lastByteZero);
    // The second shell never sees the commands, otherwise both would create the group.
    EXPECT_EQ(g_fakeShells[second].messages, (std::vector<UINT>{WM_DDE_INITIATE, WM_DDE_TERMINATE}));
}

// The missing shell is reported twice, first when the link is set up and again when the commands
// should be sent. The copying between the two goes on regardless.
TEST_F(WizardTest, WithoutAShellBothMessagesAppear) {
    ScriptInstall("C:\\VEXOQUIB");
    Run(ShellMode::WithoutStandIn);
    // The part before the colon is the box's caption, which the fixture's hook puts in front of
    // the text.
    EXPECT_EQ(g_messages, (std::vector<std::string>{"Setup: DDE link to DDE Server failed.",
                                                     "Setup: Program Manager DDE execute failed."}));
    EXPECT_TRUE(Exists(tree.home + "/VEXOQUIB/vexo"));  // the files are there all the same
    EXPECT_TRUE(g_setup.setupFailed);
}

// Each case fails one step later than the one before or at the same dialog for another reason. The
// list of dialogs shows where the wizard stopped, and exactly one message says why.
TEST_F(WizardTest, FailuresEndTheSetupWithTheirMessage) {
    struct Case {
        const char* what;
        std::string target;
        std::string source;
        std::string message;
        std::vector<std::string> dialogs;
    };
    // A plain file stands where the folder DATEI would have to be made. The message therefore
    // names C:\DATEI, the part that failed, and not the whole path typed.
    WriteFile(tree.home + "/DATEI", "a file in the way");
    WriteFile(tree.root + "/empty/readme.txt", "no list here");
    const Case cases[] = {
        {"directory cannot be made", "C:\\DATEI\\VEXO", "A:\\",
         "Setup: Verzeichnis C:\\DATEI konnte nicht angelegt werden!", {"D1", "D2"}},
        {"source missing", "C:\\VEXOQUIB", tree.root + "/nirgends",
         "Setup: Verzeichnis konnte nicht gefunden werden!", {"D1", "D2", "D3"}},
        {"no SETUP.LOG", "C:\\VEXOQUIB", tree.root + "/empty",
         "Setup: SETUP.LOG nicht vorhanden!", {"D1", "D2", "D3"}},
    };
    // The wizard changes the working directory while it runs. A failure that returned early
    // without restoring it would disturb the next case and every later test.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    for (const Case& c : cases) {
        // SetUp runs once per test, not once per case, so the records are emptied here.
        g_dialogsSeen.clear();
        g_messages.clear();
        ScriptInstall(c.target, c.source);
        Run();
        EXPECT_EQ(g_dialogsSeen, c.dialogs) << c.what;
        EXPECT_EQ(g_messages, std::vector<std::string>{c.message}) << c.what;
        EXPECT_TRUE(g_setup.setupFailed) << c.what;
        char now[4096];
        EXPECT_STREQ(getcwd(now, sizeof now), cwd) << c.what;  // restored on every way out
    }
}

TEST_F(WizardTest, PumpingHappensAtMostTwiceASecond) {
    HWND window = CreateWindow("SetupFakeShell", "", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr, GetInstance(), nullptr);
    g_fakeShells[window];
    // The tick is kept in 16 bits, so the clock is cut down to them in the same way. Starting from
    // now makes the waiting time begin at 0.
    g_setup.lastPumpTick = static_cast<WORD>(NowMs());
    PostMessage(window, WM_DDE_TERMINATE, 0, 0);
    // Too early at 0 and at 499 ms, due at exactly 500. Until then the posted message stays in the
    // queue and the window has seen nothing.
    EXPECT_EQ(PumpMessages(), 0);
    AdvanceVirtualClock(499);
    EXPECT_EQ(PumpMessages(), 0);
    EXPECT_TRUE(g_fakeShells[window].messages.empty());
    AdvanceVirtualClock(1);
    EXPECT_EQ(PumpMessages(), 1);
    EXPECT_EQ(g_fakeShells[window].messages, std::vector<UINT>{WM_DDE_TERMINATE});
    // The successful call has set the tick anew, so the next one has to wait again.
    EXPECT_EQ(PumpMessages(), 0);
    // The 16-bit tick count wraps; the difference still counts.
    g_setup.lastPumpTick = 0xFF00;
    // 0xFF00 is 65280 and 0x00F4 is 244, so in 16 bits the difference is 65536 - 65280 + 244 =
    // 500, just due. Computed without cutting to 16 bits it would be negative.
    SetVirtualClock(0x10000 + 0x00F4);  // low word 0x00F4: 500 ms after 0xFF00
    EXPECT_EQ(PumpMessages(), 1);
}

TEST_F(WizardTest, TheBackgroundRunsFromBlackToBlueBehindTheTitle) {
    // 600 pixels make 40 bands of 15. Row 300 starts band 20 and row 597 lies in band 39. Blue
    // rises by 4 for each band, hence 80 and 156.
    const RECT client{0, 0, 800, 600};
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 800, 600);
    HGDIOBJ old = SelectObject(dc, bmp);
    // Counted after the bitmap exists and before painting, so the comparison sees nothing but what
    // the painting creates and leaves.
    const int objects = GetObjectCount();
    PaintSetupBackground(dc, client);
    EXPECT_EQ(GetObjectCount(), objects);  // the brushes, the font and the logo were deleted
    // Row 5 is taken far to the right because the title covers other parts of the first band. The
    // rows further down can be read at the left edge.
    EXPECT_EQ(GetPixel(dc, 700, 5), RGB(0, 0, 0));        // the first band, right of the title
    EXPECT_EQ(GetPixel(dc, 5, 300), RGB(0, 0, 80));       // band 20 of 40
    EXPECT_EQ(GetPixel(dc, 5, 597), RGB(0, 0, 156));      // the last band
    // The logo's white lets the background through: its corner shows the band.
    EXPECT_EQ(GetPixel(dc, 400 - 215 + 1, 600 - 120 + 1), GetPixel(dc, 5, 600 - 120 + 1));
    // A bitmap can't be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

TEST_F(WizardTest, TheOfferedSourceWorksFromALongWorkingDirectory) {
    // D3 offers the working directory; a Linux one may well be longer than what is typed.
    const std::string deep = tree.root + "/" + std::string(60, 'd') + "/" + std::string(60, 'e');
    // Guards the test itself: the path must be longer than the 99 characters a typed one may have,
    // or nothing would be proved.
    ASSERT_GT(deep.size(), 99u);
    ASSERT_EQ(RunProgram({"mkdir", "-p", deep}), 0);
    // The "/." copies the folder's contents, so SETUP.LOG lies directly in the deep folder.
    ASSERT_EQ(RunProgram({"cp", "-r", tree.dist + "/.", deep}), 0);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(deep.c_str()), 0);
    std::string offered;
    g_script["D2"] = [](HWND dlg) { Type(dlg, "C:\\VEXOQUIB"); Press(dlg, IDOK); };
    // The field is read and left as it is. Typing into it would test a typed path instead of the
    // offered one.
    g_script["D3"] = [&](HWND dlg) { offered = GetDlgItemString(dlg, kFieldId); Press(dlg, IDOK); };
    Run();
    EXPECT_EQ(chdir(cwd), 0);
    EXPECT_EQ(offered, deep);
    EXPECT_TRUE(g_messages.empty()) << g_messages.front();
    EXPECT_EQ(g_setup.sourceDir, deep);
    EXPECT_TRUE(Exists(tree.home + "/VEXOQUIB/vexo"));
}

namespace {
// The first message box that starts with `prefix`, or "" when none does.
std::string MessageStartingWith(const std::string& prefix) {
    // A prefix is enough because the summary goes on with the first failure and its reason.
    for (const std::string& m : g_messages)
        if (m.rfind(prefix, 0) == 0) return m;
    return std::string();
}
}  // namespace

// Two links wait in the target, one in place of a folder and one in place of a file. Entries 2 and
// 3 would pass through the first, at different depths, and entry 4 would overwrite the file behind
// the second.
TEST_F(WizardTest, AFolderLinkPlantedInTheTargetSendsNothingOutsideIt) {
    const std::string target = tree.root + "/ziel";
    const std::string elsewhere = tree.root + "/elsewhere";
    ASSERT_EQ(RunProgram({"mkdir", "-p", target, elsewhere}), 0);
    WriteFile(elsewhere + "/victim", "keep me");
    ASSERT_EQ(symlink(elsewhere.c_str(), (target + "/sub").c_str()), 0);
    ASSERT_EQ(symlink((elsewhere + "/victim").c_str(), (target + "/plain.txt").c_str()), 0);
    WriteFile(tree.dist + "/sub/x.txt", "x");
    WriteFile(tree.dist + "/sub/deeper/y.txt", "y");
    WriteFile(tree.dist + "/plain.txt", "p");
    WriteFile(tree.dist + "/SETUP.LOG",
              "[SETUP]\r\n1=vexo_\r\n2=sub\\x.txt\r\n3=sub\\deeper\\y.txt\r\n4=plain.txt\r\nGROUP1=vexo,Vexo\r\n");
    ScriptInstall(target, tree.dist);
    // The wizard runs within this process, so its error output can be caught here. The box names
    // only the first failure, while the details of the others go to standard error.
    testing::internal::CaptureStderr();
    Run();
    const std::string err = testing::internal::GetCapturedStderr();

    // Nothing was written through the links, and the links themselves stay.
    EXPECT_EQ(ListTree(elsewhere), std::vector<std::string>{"victim"});
    EXPECT_EQ(ReadFile(elsewhere + "/victim"), "keep me");
    for (const char* link : {"/sub", "/plain.txt"}) {
        struct stat st{};
        // lstat looks at the link itself. stat would follow it and couldn't tell whether the link
        // had been replaced by a real folder or file.
        EXPECT_TRUE(lstat((target + link).c_str(), &st) == 0 && S_ISLNK(st.st_mode)) << link;
    }
    EXPECT_NE(err.find("Eintrag \"sub\\x.txt\": abgelehnt, der Ordner sub ist eine symbolische Verkn\xC3\xBCpfung"),
              std::string::npos) << err;
    EXPECT_NE(err.find("Eintrag \"sub\\deeper\\y.txt\": abgelehnt"), std::string::npos) << err;
    EXPECT_NE(err.find(target + "/plain.txt: abgelehnt"), std::string::npos) << err;
    // Three refused: x.txt, deeper/y.txt and plain.txt. The program was installed and isn't
    // counted.
    EXPECT_NE(MessageStartingWith("Setup: 3 Dateien wurden nicht installiert"), "");
    EXPECT_TRUE(Exists(ItemDesktopFile("Nobrix", "Vexo")));  // what was installed has its item
}

// Names typed into the dialogs take the same way to the shell as those from SETUP.LOG. The folder
// has a comma, blanks and quotes, the group a sequence that would end its command and start
// another.
TEST_F(WizardTest, CommasQuotesAndBracketsReachTheMenuAsTyped) {
    const std::string target = tree.root + "/Vexo, \"neu\"";
    const std::string group = "Gruppe)][AddItem(/bin/sh";
    ScriptInstall(target, tree.dist);
    g_script["D4"] = [&](HWND dlg) { Type(dlg, group); Press(dlg, IDOK); };
    Run();
    EXPECT_TRUE(g_messages.empty()) << g_messages.front();
    EXPECT_TRUE(Exists(target + "/vexo"));

    // One item, starting the installed program; the group carries the whole name.
    const std::string desktop = ItemDesktopFile(group, "Vexo f\xFCr Quib");
    // A list of one name proves that the brackets in the group didn't create a second item.
    EXPECT_EQ(ListTree(tree.root + "/data/applications"),
              std::vector<std::string>{desktop.substr(desktop.rfind('/') + 1)});
    const std::string entry = ReadFile(desktop);
    // The path has to be quoted as one argument, while %f stays outside the quotes so that the
    // desktop replaces it.
    EXPECT_NE(entry.find("\nExec=" + ExecArgument(target + "/vexo") + " %f\n"), std::string::npos) << entry;
    EXPECT_NE(ReadFile(GroupDirectoryFile(group)).find("\nName=" + group + "\n"), std::string::npos);
    std::string report;
    EXPECT_EQ(RunProgram({"desktop-file-validate", desktop}, &report), 0) << report;
}

// The shell is there and accepts the link, so the first of the two messages in
// WithoutAShellBothMessagesAppear is missing. It fails only when it carries out the commands, and
// the copied files stay.
TEST_F(WizardTest, ARequestTheShellRefusesIsReported) {
    // The menu files cannot be written: the data directory is a file.
    WriteFile(tree.root + "/data", "in the way");
    ScriptInstall("C:\\VEXOQUIB");
    Run();
    EXPECT_EQ(g_messages, std::vector<std::string>{"Setup: Program Manager DDE execute failed."});
    EXPECT_TRUE(Exists(tree.home + "/VEXOQUIB/vexo"));
}

// Both spellings must lead to the same folder, whatever the working directory is.
TEST_F(WizardTest, RelativeTargetsLieBelowTheHomeDirectory) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // Standing in the distribution folder, a path taken from the working directory would create
    // "Vexo" or even a folder "~" there, which is checked at the end.
    ASSERT_EQ(chdir(tree.dist.c_str()), 0);  // as a file manager may start it
    for (const char* typed : {"~/Vexo", "Vexo"}) {
        ScriptInstall(typed, tree.dist);
        std::string help;
        // Has to come after ScriptInstall, whose own answer for D2 it replaces in order to read
        // the help first.
        g_script["D2"] = [&help, typed](HWND dlg) {
            help = GetWindowHelpText(GetDlgItem(dlg, kFieldId));
            Type(dlg, typed);
            Press(dlg, IDOK);
        };
        Run();
        // The field's help says how a relative path is taken.
        EXPECT_NE(help.find("ein relativer Pfad wie ~/Vexo oder Vexo gilt von ihm aus"), std::string::npos) << help;
        EXPECT_TRUE(g_messages.empty()) << typed << ": " << g_messages.front();
        // "Vexo" is completed to the "~/" form, so both passes end with the same text.
        EXPECT_EQ(g_setup.targetDir, "~/Vexo/") << typed;
        EXPECT_TRUE(Exists(tree.home + "/Vexo/vexo")) << typed;
        const std::string entry = ReadFile(ItemDesktopFile("Nobrix", "Vexo f\xFCr Quib"));
        EXPECT_NE(entry.find("\nExec=" + tree.home + "/Vexo/vexo %f\n"), std::string::npos) << entry;
    }
    EXPECT_FALSE(Exists(tree.dist + "/~"));
    EXPECT_FALSE(Exists(tree.dist + "/Vexo"));
    EXPECT_EQ(chdir(cwd), 0);
}

// Two sources the wizard has to find by itself: one when the working directory has no SETUP.LOG,
// and one whose name the field can't show correctly.
TEST_F(WizardTest, TheOfferedSourceIsFoundWhateverItsNameAndWhereverSetupStarts) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    std::string offered;
    g_script["D2"] = [](HWND dlg) { Type(dlg, "C:\\VEXOQUIB"); Press(dlg, IDOK); };
    g_script["D3"] = [&](HWND dlg) { offered = GetDlgItemString(dlg, kFieldId); Press(dlg, IDOK); };

    // Started from a folder without SETUP.LOG: the folder setup lies in is offered.
    ASSERT_EQ(chdir(tree.home.c_str()), 0);
    // D3 accepts the offer unchanged, so success means that the offered folder really was usable.
    Run();
    EXPECT_EQ(offered, tree.dist);
    EXPECT_TRUE(g_messages.empty()) << g_messages.front();

    // A distribution folder whose name Windows-1252 cannot show is still used as offered.
    const std::string odd = tree.root + "/\xC5\x81ukasz";  // "Łukasz"
    ASSERT_EQ(RunProgram({"cp", "-r", tree.dist, odd}), 0);
    // The first run's files are removed, otherwise the last check would be met without the second
    // run.
    ASSERT_EQ(RunProgram({"rm", "-r", tree.home + "/VEXOQUIB"}), 0);
    ASSERT_EQ(chdir(odd.c_str()), 0);
    Run();
    EXPECT_EQ(chdir(cwd), 0);
    // The field replaces the letter it can't show with a question mark. No folder has that name,
    // so the displayed text can't be what the files were read from.
    EXPECT_EQ(offered, tree.root + "/?ukasz");
    EXPECT_TRUE(g_messages.empty()) << g_messages.front();
    // The real bytes of the path are kept beside the displayed text and used as long as the offer
    // stands.
    EXPECT_EQ(g_setup.sourceNative, odd);
    EXPECT_TRUE(Exists(tree.home + "/VEXOQUIB/vexo"));
}

// The notification is sent by hand, so what is tested is the dialog's answer to it and not the
// field's own filter. Cancel then ends the wizard without further messages.
TEST_F(WizardTest, ACharacterTheFieldTurnsAwayIsSaid) {
    g_script["D2"] = [](HWND dlg) {
        // What the edit posts when it turned away a character Windows-1252 lacks.
        SendMessage(dlg, WM_COMMAND, CommandWParam(kFieldId, EN_REFUSEDCHAR), PtrLParam(GetDlgItem(dlg, kFieldId)));
        Press(dlg, IDCANCEL);
    };
    Run();
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_NE(g_messages[0].find("Dieses Zeichen kann Setup nicht verwenden"), std::string::npos) << g_messages[0];
}

// Three of four files fail for different reasons: the place is taken, the packed data ends too
// soon, the source is missing. The help file gets through, so the setup goes on and reports the
// rest at the end.
TEST_F(WizardTest, FilesThatCannotBeInstalledAreCountedAndGetNoMenuItem) {
    // The program's place is taken by a directory; a compressed file is cut short.
    ASSERT_EQ(RunProgram({"mkdir", "-p", tree.home + "/VEXOQUIB/vexo"}), 0);
    WriteFile(tree.dist + "/trunc", SampleBytes(50000, 3));
    // Compress removes the original and returns the path of trunc_, whose bytes are read back so
    // that half of them can be written over it.
    const std::string packed = ReadFile(Compress(tree.dist + "/trunc"));
    WriteFile(tree.dist + "/trunc_", packed.substr(0, packed.size() / 2));
    WriteFile(tree.dist + "/SETUP.LOG",
              "[SETUP]\r\n1=vexo_\r\n2=HILFE\\*.ht?_\r\n3=trunc_\r\n4=fehlt.txt\r\n"
              "GROUP1=vexo,Vexo f\xFCr Quib\r\nGROUP2=HILFE\\index.htm,Hilfe\r\n");
    // A name of blanks is refused like an empty one.
    g_script["D4"] = [](HWND dlg) {
        // The blanks bring up a message and leave the dialog open. The second name has to be typed
        // by the same action, because the driver has marked this dialog as answered and won't call
        // it again.
        Type(dlg, "   ");
        Press(dlg, IDOK);
        Type(dlg, "Vexo");
        Press(dlg, IDOK);
    };
    ScriptInstall("C:\\VEXOQUIB");
    testing::internal::CaptureStderr();
    Run();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(g_dialogsSeen, (std::vector<std::string>{"D1", "D2", "D3", "D4"}));
    EXPECT_EQ(g_setup.groupName, "Vexo");
    ASSERT_EQ(g_messages.size(), 2u);
    EXPECT_EQ(g_messages[0], "Setup: Falsche Eingabe");
    EXPECT_EQ(g_messages[1].rfind("Setup: 3 Dateien wurden nicht installiert, als erste:\nC:\\VEXOQUIB\\vexo: "
                                  "kann nicht geschrieben werden", 0), 0u) << g_messages[1];
    // Message boxes carry Windows-1252, with the umlaut as the single byte \xFC. Standard error
    // carries UTF-8, so the texts below spell theirs with two bytes.
    EXPECT_NE(g_messages[1].find("Ein Men\xFC" "eintrag wurde ausgelassen"), std::string::npos) << g_messages[1];
    EXPECT_NE(err.find("trunc: Quelle trunc_ ist unvollst\xC3\xA4ndig"), std::string::npos) << err;
    EXPECT_NE(err.find("Eintrag \"fehlt.txt\": Datei nicht vorhanden"), std::string::npos) << err;
    // Half a file must not stay in the target, where it could pass for an installed one.
    EXPECT_FALSE(Exists(tree.home + "/VEXOQUIB/trunc"));
    // Only the installed program has a menu item.
    EXPECT_FALSE(Exists(ItemDesktopFile("Vexo", "Vexo f\xFCr Quib")));
    // A menu item depends on its own file, so the help keeps its entry although the program lost
    // its one.
    EXPECT_TRUE(Exists(ItemDesktopFile("Vexo", "Hilfe")));
}

// Unlike the test before, no file gets through. The wizard stops before D4, since a group without
// any installed file would be empty.
TEST_F(WizardTest, WhenNothingCanBeInstalledTheSetupEndsSayingSo) {
    for (const char* blocked : {"/VEXOQUIB/vexo", "/VEXOQUIB/HILFE/index.htm"})
        ASSERT_EQ(RunProgram({"mkdir", "-p", tree.home + blocked}), 0);
    ScriptInstall("C:\\VEXOQUIB");
    Run();
    EXPECT_EQ(g_dialogsSeen, (std::vector<std::string>{"D1", "D2", "D3"}));
    ASSERT_EQ(g_messages.size(), 1u);
    // The text changes from a count of failures to a statement that nothing was installed,
    // followed again by the first failure.
    EXPECT_EQ(g_messages[0].rfind("Setup: Setup konnte keine Datei installieren:\nC:\\VEXOQUIB\\vexo: ", 0), 0u)
        << g_messages[0];
    EXPECT_TRUE(ListTree(tree.root + "/data").empty());  // no menu at all
}
