// Program files: the ten-line header, the listing lines, loading and the atomic save.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>
#include <functional>
#include <fstream>
#include <sstream>

#include "config/settings.h"
#include "files/program_info.h"
#include "files/program_file.h"
#include "platform/message_box_test_support.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "tests/support/test_directory.h"

namespace {

namespace fs = std::filesystem;

// Stands in for the editor window: it counts caption updates and keeps the modified flags in call
// order, so a test can tell one call from several or from none. SetModified also writes the flag
// to g_programInfo, which is why the tests can check g_programInfo.modified after passing this
// object.
struct RecordingEditor final : EditorFileLink {
    int captions = 0;
    std::vector<int> modified;
    void ShowFileName() override { ++captions; }
    void SetModified(int flag) override {
        modified.push_back(flag);
        g_programInfo.modified = static_cast<std::int16_t>(flag);
    }
};

// Runs each test in a fresh directory that is also the working directory, so a plain name such as
// "neu.vxt" resolves there. The program record, the message box answer and the message log are
// process-wide, so SetUp puts them into a known state. g_settingsPath is not among them: a test
// that sets it in this process has to clear it itself.
class ProgramFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = FreshTestDirectory("vexo-files");
        oldCwd = fs::current_path();
        fs::current_path(dir);
        ResetProgramInfo();
        // With IDOK as the standing answer, a question about overwriting is agreed to without a
        // user; tests of a refusal switch to IDCANCEL first.
        g_defaultMessageBoxAnswer = IDOK;
        MessageBoxLog().clear();
    }
    void TearDown() override {
        // The working directory has to move away before the directory is removed, otherwise the
        // process would be left standing in a deleted folder.
        fs::current_path(oldCwd);
        fs::remove_all(dir);
        g_defaultMessageBoxAnswer = IDOK;
    }

    // Binary mode keeps CR and LF apart, which the byte-exact comparisons rely on. A file that
    // cannot be opened gives an empty string, not an error.
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void Write(const fs::path& p, const std::string& bytes) {
        std::ofstream out(p, std::ios::binary);
        out << bytes;
    }
    // Builds a header of exactly ten lines when extra is empty. Lines in extra go in before
    // "Autor=", so one additional line pushes "Line=10" to the eleventh place, where it counts as
    // listing text.
    static std::string Header(const std::string& extra = "") {
        return "[Vexo]\r\nDatei=x\r\nName=N\r\nDatum=D\r\nKlasse=K\r\nInfo=I\r\nDelay=250\r\nVersion=1.10\r\n" + extra +
               "Autor=R.-T. Quendel\r\nLine=10\r\n";
    }

    fs::path dir;
    fs::path oldCwd;
    RecordingEditor editor;
};

// SaveProgram takes the path by reference and replaces a plain name by the full one; the same full
// name goes into the record and into the "Datei=" line. Twelve lines are the ten of the header
// plus two of the listing.
TEST_F(ProgramFileTest, NewProgramSavedUnderAPlainNameGivesTwelveLines) {
    VectorListing listing({"PROGRAMM", "ENDE."});
    std::string path = "neu.vxt";
    g_programInfo.modified = 1;
    ASSERT_EQ(SaveProgram(path, listing, &editor), 1);
    const std::string full = (dir / "neu.vxt").string();
    EXPECT_EQ(path, full);
    EXPECT_STREQ(g_programInfo.file, full.c_str());
    EXPECT_EQ(Read(full), "[Vexo]\r\nDatei=" + full + "\r\nName=\r\nDatum=" + std::string(g_programInfo.date) +
                              "\r\nKlasse=\r\nInfo=\r\nDelay=500\r\nVersion=1.10\r\nAutor=R.-T. Quendel\r\n"
                              "Line=10\r\nPROGRAMM\r\nENDE.\r\n");
    EXPECT_EQ(editor.captions, 1);
    // Exactly one SetModified call, with 0, is expected from a successful save.
    EXPECT_EQ(editor.modified, std::vector<int>{0});
    EXPECT_TRUE(MessageBoxLog().empty());

    // The listing and the delay start with values that differ from the file's, so the checks below
    // pass only if loading replaces them.
    VectorListing loaded({"alt"});
    ResetProgramInfo();
    g_programInfo.delayMs = 7;
    ASSERT_EQ(LoadProgram(full, loaded, &editor), 1);
    EXPECT_EQ(loaded.lines, listing.lines);
    EXPECT_EQ(loaded.selected, 0);
    EXPECT_EQ(g_programInfo.delayMs, 500);
    EXPECT_EQ(g_programInfo.modified, 0);
    // Nothing but the target is left in the directory.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
}

TEST_F(ProgramFileTest, RecordAndListingComeBackUnchanged) {
    VectorListing listing({"PROGRAMM", "\t Ausg\xE4nge = OIOIOIOI", "\t Wiederhole ", "\t\t Schreibe '\t\xE4'",
                           "\t Bis Durchl\xE4ufe = 10", "", "ENDE."});
    CopyLimited(g_programInfo.name, "Ampel  \xFC", sizeof g_programInfo.name);
    CopyLimited(g_programInfo.date, "21.12.2000", sizeof g_programInfo.date);
    CopyLimited(g_programInfo.programClass, "Klasse 9", sizeof g_programInfo.programClass);
    // Mixes what could damage a one-line value: blanks at both ends, CR LF, a lone LF, a lone CR,
    // backslashes and text that looks like a section name.
    const std::string info = "  Zeile 1\r\nZeile 2\nC:\\neu\\x20\\\\ [Vexo]\rEnde\t ";
    CopyLimited(g_programInfo.info, info, sizeof g_programInfo.info);
    g_programInfo.delayMs = 65535;
    std::string path = (dir / "a.vxt").string();
    ASSERT_EQ(SaveProgram(path, listing, &editor), 1);

    const std::string bytes = Read(path);
    // Seven listing lines give seven line feeds and the header ten. The line breaks inside the
    // description must not show up here, because a raw one would shift the fixed ten-line header.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 10 + 7);  // the header stays ten lines

    // The copy is taken before the reset, so the comparisons below are against the values as saved
    // and not against the record that loading fills.
    const ProgramInfo saved = g_programInfo;
    ResetProgramInfo();
    VectorListing loaded;
    ASSERT_EQ(LoadProgram(path, loaded, &editor), 1);
    EXPECT_EQ(loaded.lines, listing.lines);
    EXPECT_STREQ(g_programInfo.name, saved.name);
    EXPECT_STREQ(g_programInfo.date, saved.date);
    EXPECT_STREQ(g_programInfo.programClass, saved.programClass);
    EXPECT_EQ(std::string(g_programInfo.info), info);
    EXPECT_EQ(g_programInfo.delayMs, 65535);
    EXPECT_STREQ(g_programInfo.file, path.c_str());
}

// Checks that an encoded value holds no raw CR or LF and decodes to the same bytes. The byte \x01
// marks an escape, so a text that already contains \x01, or \x01 followed by n, must still come
// back as itself and not as a line break.
TEST_F(ProgramFileTest, InfoEncodingRoundTrips) {
    for (const std::string& s : {std::string(""), std::string(" "), std::string("\\"), std::string("\\n"),
                                 std::string("a\r\n\r\nb"), std::string("\\x20"), std::string("\t\tx\t"),
                                 std::string("\x01"), std::string("\x01n"), std::string(" \x01\x01 ")}) {
        const std::string encoded = EncodeInfoValue(s);
        EXPECT_EQ(encoded.find_first_of("\r\n"), std::string::npos) << s;
        EXPECT_EQ(DecodeInfoValue(encoded), s) << encoded;
    }
    // CR and LF are encoded separately, as \x01r and \x01n, so a lone one of either kind stays
    // distinguishable from the pair.
    EXPECT_EQ(EncodeInfoValue("a\r\nb"), "a\x01r\x01nb");
    EXPECT_EQ(EncodeInfoValue("C:\\neu"), "C:\\neu") << "a backslash is no escape";
}

// A description written by the old program keeps every byte: its backslashes are text.
TEST_F(ProgramFileTest, OldDescriptionLoadsUnchanged) {
    const std::string info = "Dateien in C:\\neu\\texte, \\x20 und \\\\ \xE4\xF6\xFC";
    Write(dir / "alt.vxt", "[Vexo]\r\nDatei=C:\\ALT.VXT\r\nName=N\r\nDatum=D\r\nKlasse=K\r\nInfo=" + info +
                               "\r\nDelay=500\r\nVersion=1.10\r\nAutor=R.-T. Quendel\r\nLine=10\r\nPROGRAMM\r\nENDE.\r\n");
    VectorListing loaded;
    ASSERT_EQ(LoadProgram((dir / "alt.vxt").string(), loaded, nullptr), 1);
    EXPECT_EQ(std::string(g_programInfo.info), info);
}

// Long descriptions and paths: the header stays ten lines, whatever their length, and
// saving and loading again changes nothing, however often.
TEST_F(ProgramFileTest, LongDescriptionsAndPathsSurviveTenRounds) {
    // Six nested names of 60 characters bring the path above 360 characters, while each single
    // name stays within the usual limit for one path component.
    fs::path deep = dir;
    for (int i = 0; i < 6; ++i) deep /= std::string(60, static_cast<char>('a' + i));
    fs::create_directories(deep);
    std::string info;
    for (int i = 0; i < 40; ++i) info += "Zeile " + std::to_string(i) + " mit C:\\pfad\\n und \xE4\r\n";
    // Brings the description to the full size of its field, less the terminating zero, so one byte
    // lost or added in a round would show.
    info.resize(sizeof g_programInfo.info - 1);
    // The listing contains text shaped like header entries, among it 'Info=x'; the description
    // check in the loop shows that it is not taken for the header's Info.
    const std::vector<std::string> lines{"PROGRAMM", "\t Zahl = 1", "\t Schreibe 'Info=x'", "ENDE."};
    for (const fs::path& file : {dir / "kurz.vxt", deep / "lang.vxt"}) {
        SCOPED_TRACE(file.string().size());
        CopyLimited(g_programInfo.info, info, sizeof g_programInfo.info);
        VectorListing listing(lines);
        for (int round = 0; round < 10; ++round) {
            std::string path = file.string();
            ASSERT_EQ(SaveProgram(path, listing, nullptr), 1);
            VectorListing loaded;
            ASSERT_EQ(LoadProgram(file.string(), loaded, nullptr), 1);
            ASSERT_EQ(loaded.lines, lines) << "round " << round;
            ASSERT_EQ(std::string(g_programInfo.info), info) << "round " << round;
            // The next round saves what this one loaded, so a small change per round would add up
            // instead of being hidden by a fresh listing.
            listing = loaded;
        }
        const std::string bytes = Read(file);
        // "Line=10" has seven characters, so the CR LF found in front of PROGRAMM must be the one
        // that ends this header line: nothing stands between header and listing.
        EXPECT_EQ(bytes.find("\r\nPROGRAMM\r\n"), bytes.find("Line=10\r\n") + 7);
    }
    EXPECT_GT((deep / "lang.vxt").string().size(), 300u);
}

// Files that are no program: a FIFO (which would block a plain open) and a file over
// 16 MiB are refused with a message and change nothing.
TEST_F(ProgramFileTest, OddAndHugeFilesAreRefused) {
    ASSERT_EQ(mkfifo((dir / "fifo.vxt").c_str(), 0600), 0);
    {
        std::ofstream big(dir / "gross.vxt", std::ios::binary);
        big << Header() << "PROGRAMM\r\n";
    }
    // Growing the file by resizing fills it with zero bytes and spares writing 16 MiB; one byte
    // over the limit is enough for the refusal.
    fs::resize_file(dir / "gross.vxt", kMaxProgramFileBytes + 1);
    VectorListing listing({"PROGRAMM", "ENDE."});
    EXPECT_EQ(LoadProgram((dir / "fifo.vxt").string(), listing, &editor), 0);
    EXPECT_EQ(LoadProgram((dir / "gross.vxt").string(), listing, &editor), 0);
    EXPECT_EQ(listing.lines.size(), 2u);
    EXPECT_EQ(editor.captions, 0);
    ASSERT_EQ(MessageBoxLog().size(), 2u);
    EXPECT_NE(MessageBoxLog()[0].find("fifo.vxt ist keine gew\xF6hnliche Datei"), std::string::npos) << MessageBoxLog()[0];
    // The literal is split after \xDF because the following "e" is a hexadecimal digit and would
    // otherwise be read as part of the escape.
    EXPECT_NE(MessageBoxLog()[1].find("gross.vxt ist gr\xF6\xDF" "er als 16 MiB"), std::string::npos) << MessageBoxLog()[1];
    fs::resize_file(dir / "gross.vxt", kMaxProgramFileBytes);
    EXPECT_EQ(LoadProgram((dir / "gross.vxt").string(), listing, &editor), 1) << "16 MiB itself still loads";
}

// A successful save removes the hidden temporaries that killed saves of the same file
// left: this user's, of the file's own pattern, and none that a save in progress holds.
TEST_F(ProgramFileTest, StaleTemporariesAreRemovedByTheNextSave) {
    // The pattern is a dot, the target's name, a dot and six characters. "toolong" has seven and
    // ".Q.VXT." belongs to another target, so both must stay; "held00" fits the pattern and is
    // kept only by its lock.
    for (const char* name : {".P.VXT.abc123", ".P.VXT.Zz9Xy0", ".P.VXT.held00", ".P.VXT.toolong", ".Q.VXT.abc123"})
        Write(dir / name, "rest");
    // A flock lock belongs to the open file description, so this one also counts against a
    // separate open within the same process. That lets the test play the part of another save in
    // progress without a second process.
    const int held = open((dir / ".P.VXT.held00").c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    VectorListing listing({"PROGRAMM", "ENDE."});
    std::string path = (dir / "P.VXT").string();
    ASSERT_EQ(SaveProgram(path, listing, nullptr), 1);
    EXPECT_FALSE(fs::exists(dir / ".P.VXT.abc123"));
    EXPECT_FALSE(fs::exists(dir / ".P.VXT.Zz9Xy0"));
    EXPECT_TRUE(fs::exists(dir / ".P.VXT.held00")) << "a save in progress keeps its file";
    EXPECT_TRUE(fs::exists(dir / ".P.VXT.toolong"));
    EXPECT_TRUE(fs::exists(dir / ".Q.VXT.abc123"));
    close(held);

    // The settings file is written the same way.
    Write(dir / ".VEXO.INI.q1w2e3", "rest");
    ASSERT_TRUE(WritePrivateProfileString("Vexo", "Com", "1", (dir / "VEXO.INI").string()));
    EXPECT_FALSE(fs::exists(dir / ".VEXO.INI.q1w2e3"));
}

TEST_F(ProgramFileTest, HeaderKeysAreReadByNameWithDefaults) {
    // Whatever the keys are, the first ten lines count as header. With only eight header lines,
    // PROGRAMM and "Zahl = 1" are taken as the ninth and tenth, and the listing starts at "Zahl =
    // 2". The delay is limited to 0 to 65535, so 70000 gives 65535 and -5 gives 0, while a missing
    // key gives 500.
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> lines;
        int delay;
    } cases[] = {
        {"complete header", Header() + "PROGRAMM\r\nENDE.\r\n", {"PROGRAMM", "ENDE."}, 250},
        {"no Delay key", "[Vexo]\r\nDatei=x\r\nName=N\r\nDatum=D\r\nKlasse=K\r\nInfo=I\r\nX=1\r\nVersion=1\r\nAutor=A\r\n"
                         "Line=10\r\nPROGRAMM\r\nENDE.\r\n",
         {"PROGRAMM", "ENDE."}, 500},
        {"header two lines short loses the first listing lines",
         "[Vexo]\r\nName=N\r\nDatum=D\r\nKlasse=K\r\nInfo=I\r\nDelay=250\r\nVersion=1.10\r\nLine=10\r\nPROGRAMM\r\n"
         "\t Zahl = 1\r\n\t Zahl = 2\r\nENDE.\r\n",
         {"\t Zahl = 2", "ENDE."}, 250},
        {"longer header shows the surplus as listing lines", Header("Mehr=1\r\n") + "PROGRAMM\r\nENDE.\r\n",
         {"Line=10", "PROGRAMM", "ENDE."}, 250},
        {"fewer than ten lines load as an empty listing", "[Vexo]\r\nDelay=9\r\n", {}, 9},
        {"delay outside 16 bits is limited", "[Vexo]\r\nDelay=70000\r\n", {}, 65535},
        {"negative delay", "[Vexo]\r\nDelay=-5\r\n", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(dir / "h.vxt", c.content);
        // The old line "alt" has to disappear even where the file has no listing lines, so an
        // empty result means cleared and not left alone.
        VectorListing loaded({"alt"});
        ASSERT_EQ(LoadProgram((dir / "h.vxt").string(), loaded, nullptr), 1);
        EXPECT_EQ(loaded.lines, c.lines);
        EXPECT_EQ(g_programInfo.delayMs, c.delay);
    }
    EXPECT_STREQ(g_programInfo.name, "");  // the last file had no Name key
}

// A line of exactly 254 characters stays one line, with no empty piece from its line end; 300
// characters become 254 and 46. A CR is dropped before LF but kept within a line, a zero byte cuts
// off the rest of its line, and a last line without a line end still counts.
TEST_F(ProgramFileTest, LinesAreReadInPiecesOf254Characters) {
    const std::string l254(254, 'a');
    const std::string l300 = std::string(254, 'b') + std::string(46, 'c');
    // The length 9 is given explicitly because building the string from the literal alone would
    // stop at its zero byte.
    Write(dir / "l.vxt", Header() + l254 + "\r\n" + l300 + "\n" + "x\ry\r\n" + std::string("nul\0rest\n", 9) + "\n" + "letzte");
    VectorListing loaded;
    ASSERT_EQ(LoadProgram((dir / "l.vxt").string(), loaded, nullptr), 1);
    EXPECT_EQ(loaded.lines, (std::vector<std::string>{l254, std::string(254, 'b'), std::string(46, 'c'), "x\ry",
                                                      "nul", "", "letzte"}));
}

// A failed load must leave the listing, the record and the caption as they were, so that the user
// keeps the program being edited. A missing file and a directory are the two failures tried.
TEST_F(ProgramFileTest, UnreadableFileChangesNothing) {
    VectorListing listing({"PROGRAMM", "ENDE."});
    CopyLimited(g_programInfo.name, "bleibt", sizeof g_programInfo.name);
    EXPECT_EQ(LoadProgram((dir / "fehlt.vxt").string(), listing, &editor), 0);
    EXPECT_EQ(LoadProgram(dir.string(), listing, &editor), 0);  // a directory
    EXPECT_EQ(listing.lines.size(), 2u);
    EXPECT_STREQ(g_programInfo.name, "bleibt");
    EXPECT_EQ(editor.captions, 0);
}

// The name in the question is upper-cased as Windows-1252, accented letters included.
TEST_F(ProgramFileTest, OverwriteQuestionUpperCasesAccentedLetters) {
    // The path is UTF-8, as in the file system, while the expected message holds the upper-case
    // letter as the single Windows-1252 byte \xDC. The name therefore has to be converted before
    // it is upper-cased.
    const fs::path target = dir / "m\xC3\xBCller.vxt";
    Write(target, "alt");
    VectorListing listing({"PROGRAMM", "ENDE."});
    std::string path = target.string();
    g_defaultMessageBoxAnswer = IDCANCEL;
    EXPECT_EQ(SaveProgram(path, listing, &editor), 0);
    ASSERT_EQ(MessageBoxLog().size(), 1u);
    EXPECT_EQ(MessageBoxLog()[0], "Datei M\xDCLLER.VXT\nexistiert bereits.\n\n\xDC" "berschreiben?");
    g_defaultMessageBoxAnswer = IDOK;
}

// Cancelling returns 0 like a failure, but the single message is the question itself; the file
// keeps its bytes and the program stays marked as changed. The same call then succeeds once the
// answer is OK.
TEST_F(ProgramFileTest, OverwriteIsAskedAndCancelLeavesTheFile) {
    const fs::path target = dir / "test.vxt";
    Write(target, "alt");
    VectorListing listing({"PROGRAMM", "ENDE."});
    std::string path = target.string();
    g_programInfo.modified = 1;
    g_defaultMessageBoxAnswer = IDCANCEL;
    EXPECT_EQ(SaveProgram(path, listing, &editor), 0);
    EXPECT_EQ(Read(target), "alt");
    EXPECT_EQ(g_programInfo.modified, 1);
    ASSERT_EQ(MessageBoxLog().size(), 1u);
    EXPECT_EQ(MessageBoxLog()[0], "Datei TEST.VXT\nexistiert bereits.\n\n\xDC" "berschreiben?");

    g_defaultMessageBoxAnswer = IDOK;
    EXPECT_EQ(SaveProgram(path, listing, &editor), 1);
    EXPECT_NE(Read(target), "alt");
    EXPECT_EQ(g_programInfo.modified, 0);
}

TEST_F(ProgramFileTest, FailedSaveSaysWhyAndKeepsTheProgramChanged) {
    VectorListing listing({"PROGRAMM", "ENDE."});
    std::string path = (dir / "fehlt" / "x.vxt").string();
    g_programInfo.modified = 1;
    EXPECT_EQ(SaveProgram(path, listing, &editor), 0);
    EXPECT_EQ(g_programInfo.modified, 1);
    // No SetModified call at all is expected, which is stricter than checking the flag's value.
    EXPECT_TRUE(editor.modified.empty());
    std::string directory = dir.string();
    EXPECT_EQ(SaveProgram(directory, listing, &editor), 0);
    // Two messages for two saves: the directory is refused straight away, without being offered
    // for overwriting first.
    ASSERT_EQ(MessageBoxLog().size(), 2u);
    EXPECT_EQ(MessageBoxLog()[0], "Die Datei " + path +
                                      " kann nicht gespeichert werden: der Ordner existiert nicht.\n\n"
                                      "Das Programm ist nicht gespeichert.");
    EXPECT_NE(MessageBoxLog()[1].find("keine gew\xF6hnliche Datei"), std::string::npos) << MessageBoxLog()[1];
}

// Runs `body` in a child process without the rights of root (where the test runs as root),
// so that folder permissions count; the child's exit code is the number of failed checks.
int AsOrdinaryUser(const fs::path& dir, const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0) {
            // The folder and its files become the ordinary user's, then the child becomes them.
            for (const auto& entry : fs::directory_iterator(dir))
                if (chown(entry.path().c_str(), 65534, 65534) != 0) _exit(100);
            // The order matters: changing the owner and setting the group both need root, so
            // setuid has to come last. The exit code 100 stands for a failed preparation.
            if (chown(dir.c_str(), 65534, 65534) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
        }
        // Leaving through _exit skips the exit handlers and output buffers that the child
        // inherited from the test process. Only eight bits of the result reach the parent, so body
        // must return less than 256.
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

// A writable file in a folder that takes no new files: written in place after the
// question; when that write fails, the old content is back and the failure is shown.
TEST_F(ProgramFileTest, WritableFileInAReadOnlyFolder) {
    // The two folders have different roles: this one gets mode 0555, so no temporary can be
    // created beside the program, while the settings folder stays writable for the copy of the old
    // content.
    const fs::path folder = dir / "nur-lesen";
    const fs::path settings = dir / "einstellungen";
    fs::create_directories(folder);
    fs::create_directories(settings);
    ASSERT_EQ(chown(settings.c_str(), 65534, 65534), 0);
    Write(folder / "P.VXT", "alter Inhalt");
    const int failures = AsOrdinaryUser(folder, [&] {
        int failed = 0;
        chmod(folder.c_str(), 0555);
        // Set inside the child, so the global path of the test process is not changed.
        g_settingsPath = (settings / "VEXO.INI").string();
        VectorListing listing({"PROGRAMM", "\t Zahl = 1", "ENDE."});
        std::string path = (folder / "P.VXT").string();
        g_programInfo.modified = 1;
        // The check values are powers of two, so the sum in the exit code tells which checks
        // failed; 10, for example, means the second and the fourth.
        if (SaveProgram(path, listing, nullptr) != 1) failed += 1;
        if (Read(folder / "P.VXT").find("PROGRAMM\r\n\t Zahl = 1\r\nENDE.\r\n") == std::string::npos) failed += 2;
        if (g_programInfo.modified != 0) failed += 4;

        // A write that the system cuts short leaves the old content whole.
        const std::string before = Read(folder / "P.VXT");
        // The additional lines make the new program 2400 bytes longer, 200 times 10 characters
        // plus CR LF, far beyond the 10 bytes of room that the size limit below leaves.
        for (int i = 0; i < 200; ++i) listing.lines.insert(listing.lines.begin() + 1, "\t Zahl + 1");
        // By default SIGXFSZ ends the process when the size limit is passed. Ignored, it lets the
        // write return an error, which is the case under test.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{before.size() + 10, before.size() + 10};
        setrlimit(RLIMIT_FSIZE, &limit);
        g_programInfo.modified = 1;
        MessageBoxLog().clear();
        if (SaveProgram(path, listing, nullptr) != 0) failed += 8;
        if (Read(folder / "P.VXT") != before) failed += 16;
        if (g_programInfo.modified != 1) failed += 32;
        // The overwrite question comes first and the failure second, hence index 1.
        if (MessageBoxLog().size() != 2 || MessageBoxLog()[1].find("P.VXT kann nicht gespeichert werden") == std::string::npos)
            failed += 64;
        return failed;
    });
    // Without write permission on the folder, an ordinary user could not delete its contents in
    // TearDown.
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(failures, 0);
}

// kill -9 at any moment of an in-place save: afterwards the file holds the old or the new
// program whole, or the old content is kept beside VEXO.INI, ready to be offered.
TEST_F(ProgramFileTest, KilledInPlaceSaveLeavesTheOldOrTheNewProgramWhole) {
    const fs::path folder = dir / "nur-lesen";
    const fs::path settings = dir / "einstellungen";
    fs::create_directories(folder);
    fs::create_directories(settings);
    Write(folder / "P.VXT", "[Vexo]\r\nDatei=P.VXT\r\n");
    for (const fs::path& p : {folder / "P.VXT", settings})
        ASSERT_EQ(chown(p.c_str(), 65534, 65534), 0);
    const int failures = AsOrdinaryUser(folder, [&] {
        int failed = 0;
        chmod(folder.c_str(), 0555);
        g_settingsPath = (settings / "VEXO.INI").string();
        g_defaultMessageBoxAnswer = IDOK;
        const std::string path = (folder / "P.VXT").string();
        // Long and short programs in turn, several MB, so that a kill falls into the writing.
        auto listingFor = [](int attempt) {
            VectorListing listing({"PROGRAMM"});
            // A line takes at least 12 bytes with its CR LF, so even attempts write over 3.6 MB
            // and odd ones over 1.4 MB. Alternating covers both a file that grows and one that
            // shrinks; the attempt number in each line keeps neighbouring programs distinct.
            const int lines = attempt % 2 == 0 ? 300000 : 120000;
            for (int i = 0; i < lines; ++i) listing.lines.push_back("\t Zahl = " + std::to_string(attempt));
            listing.lines.push_back("ENDE.");
            return listing;
        };
        auto saveWhole = [&](int attempt) {
            VectorListing listing = listingFor(attempt);
            // SaveProgram may rewrite its path argument, so it gets a copy.
            std::string target = path;
            return SaveProgram(target, listing, nullptr) == 1;
        };
        // The time of a whole save sets how far apart the kills fall.
        const auto t0 = std::chrono::steady_clock::now();
        if (!saveWhole(0)) return 1;
        const auto saveTime = std::chrono::steady_clock::now() - t0;
        std::string before = Read(folder / "P.VXT");
        // Each kill comes a little later while the file is still untouched and a little
        // earlier once the save had ended, so the kills gather where the file is written.
        constexpr int kAttempts = 80;
        // A fixed seed gives the same jitter sequence on every run.
        std::mt19937 random(19);
        std::uniform_int_distribution<int> jitter(-2, 2);
        int at = 0;  // thousandths of a whole save's time
        int step = 32;
        int lastDirection = 0;
        for (int attempt = 1; attempt <= kAttempts; ++attempt) {
            const pid_t writer = fork();
            if (writer == 0) _exit(saveWhole(attempt) ? 0 : 1);
            std::this_thread::sleep_for(saveTime * at / 1000);
            kill(writer, SIGKILL);
            // Waiting makes sure that the writer is gone before the file is read, and removes its
            // process entry.
            waitpid(writer, nullptr, 0);
            const std::string now = Read(folder / "P.VXT");
            InterruptedSave save;
            const int kept = ReadInterruptedSave(save);
            // Halving the step at each turn closes in on the moment of writing.
            const int direction = kept == 1 ? 0 : now == before ? 1 : -1;
            // Leaving the jitter aside: two kills that come too early move the delay from 0 to 32
            // and 64. If the save has ended by 64, the direction turns, the step falls to 16 and
            // the next kill comes at 48. A kill that leaves a kept copy has direction 0, so only
            // jitter moves the next one.
            if (direction != 0 && direction != lastDirection && lastDirection != 0) step = std::max(1, step / 2);
            if (direction != 0) lastDirection = direction;
            at = std::max(0, at + direction * step + jitter(random));
            if (now != before) {
                // Not the old content: the new one whole, or the old one kept.
                if (!saveWhole(attempt)) return 2;
                const std::string after = Read(folder / "P.VXT");
                if (now != after && (kept != 1 || save.oldContent != before || save.file != path || save.whole != 0))
                    failed |= 4;
                // The completed save is now the old content against which the next attempt is
                // judged.
                before = after;
            } else if (kept == 1 && save.whole != 1) {
                failed |= 8;  // the file is whole: nothing to offer
            }
            // Whichever branch ran, the file must hold a complete program here, or the next
            // attempt would start from a torn one.
            if (Read(folder / "P.VXT").find("ENDE.\r\n") == std::string::npos) failed |= 16;
        }
        // A save that ends leaves no copy behind.
        if (!saveWhole(kAttempts + 1) || fs::exists(InterruptedSavePath())) failed |= 32;
        return failed;
    });
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(failures, 0);
}

// The kept copy names its file; it is whole again when the file holds the old or the new
// content, and torn otherwise.
TEST_F(ProgramFileTest, KeptCopyOfAnInterruptedSaveTellsWhetherTheFileIsWhole) {
    g_settingsPath = (dir / "VEXO.INI").string();
    const std::string file = (dir / "P.VXT").string();
    const std::string newContent = "neu\r\n";
    // FNV-1a of "neu\r\n".
    std::uint64_t h = 1469598103934665603ull;
    for (char c : newContent) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char head[128];
    // The head line gives the length of the file name, the length of the new content and its hash
    // as 16 hexadecimal digits. The name and the old content follow without a separator, so the
    // name's length tells where the old content begins; that content runs to the end of the copy.
    std::snprintf(head, sizeof head, "VEXO-ALT %zu %zu %016llx\n", file.size(), newContent.size(),
                  static_cast<unsigned long long>(h));
    Write(InterruptedSavePath(), head + file + "alt\r\n");
    struct Case {
        const char* content;
        int whole;
    };
    // The new content is known to the copy only by length and hash, the old one byte by byte.
    // "neu\r\nt" starts like the new content but is one byte too long, and "ne" is cut short, so
    // both count as torn.
    for (const Case& c : {Case{"neu\r\n", 1}, Case{"alt\r\n", 1}, Case{"neu\r\nt", 0}, Case{"ne", 0}}) {
        SCOPED_TRACE(c.content);
        Write(file, c.content);
        InterruptedSave save;
        ASSERT_EQ(ReadInterruptedSave(save), 1);
        EXPECT_EQ(save.file, file);
        EXPECT_EQ(save.oldContent, "alt\r\n");
        EXPECT_EQ(save.whole, c.whole);
    }
    // A head line that cannot be parsed counts as no kept copy, so nothing would be offered from
    // it.
    Write(InterruptedSavePath(), "VEXO-ALT kaputt\n");
    InterruptedSave save;
    EXPECT_EQ(ReadInterruptedSave(save), 0);
    // The fixture does not reset this global, so it is cleared here for the tests that follow.
    g_settingsPath.clear();
}

// Renaming a finished temporary onto the link's own name would turn the link into a regular file
// and leave the real one old. The save therefore has to resolve the link first.
TEST_F(ProgramFileTest, SavingThroughALinkReplacesTheFileItNames) {
    Write(dir / "echt.vxt", "alt");
    fs::create_symlink(dir / "echt.vxt", dir / "link.vxt");
    VectorListing listing({"PROGRAMM", "ENDE."});
    std::string path = (dir / "link.vxt").string();
    ASSERT_EQ(SaveProgram(path, listing, nullptr), 1);
    EXPECT_TRUE(fs::is_symlink(dir / "link.vxt"));
    EXPECT_NE(Read(dir / "echt.vxt").find("PROGRAMM\r\nENDE.\r\n"), std::string::npos);
}

}  // namespace

namespace {

// Runs without the fixture, so it first puts other values into the record to show that the reset
// replaces them.
TEST(ProgramInfoDefaults, NewProgram) {
    CopyLimited(g_programInfo.name, "alt", sizeof g_programInfo.name);
    g_programInfo.modified = 1;
    g_programInfo.delayMs = 9;
    ResetProgramInfo();
    EXPECT_STREQ(g_programInfo.file, "OHNENAME.VXT");
    EXPECT_STREQ(g_programInfo.name, "");
    EXPECT_STREQ(g_programInfo.programClass, "");
    EXPECT_STREQ(g_programInfo.info, "");
    EXPECT_EQ(g_programInfo.delayMs, 500);
    EXPECT_EQ(g_programInfo.modified, 0);
    // The date depends on the day of the run, so only its presence is checked; the exact form is
    // tested below with fixed dates.
    EXPECT_NE(g_programInfo.date[0], '\0');
    char date[80];
    // The arguments are day, month and year. A one-digit day is padded with a blank to two places,
    // while the month is not padded.
    FormatProgramDate(date, sizeof date, 5, 3, 1999);
    EXPECT_STREQ(date, " 5.3.1999");
    FormatProgramDate(date, sizeof date, 21, 12, 2000);
    EXPECT_STREQ(date, "21.12.2000");
}

}  // namespace
