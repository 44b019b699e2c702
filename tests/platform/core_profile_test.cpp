// Profile files: reading with the Windows rules, writes that change one key and keep the
// rest of the file, and the replacement of the file as a whole.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/profile.h"

namespace {
// Checks reading and writing of INI-style profile files against real files on disk. Each test gets
// its own temporary directory: Put lays down exact bytes, the profile call under test runs on
// path_, and Get or a second read shows the result. TearDown removes the directory with everything
// in it, so tests share no files. Reads cover defaults, number parsing and buffer limits; writes
// cover the exact bytes of the whole file, its mode, links and failure.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/vexo-profile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/VEXO.INI";
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    // Replaces the whole file. Binary mode keeps CR LF as given, and the stream closes on return,
    // so the bytes are on file before the call under test opens it.
    void Put(const std::string& bytes) {
        std::ofstream out(path_, std::ios::binary);
        out << bytes;
    }
    // A missing file also reads as an empty string, so a test that cares about absence has to ask
    // access() instead.
    std::string Get() const {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string dir_;
    std::string path_;
};

TEST_F(ProfileTest, ReadsValuesByTheWindowsRules) {
    // Adr stands in both sections with different values, so a look-up that ignored the section
    // would return 768 for Ports.
    Put("; Kommentar\n"
        "[Vexo]\n"
        "Adr = 768\n"
        "Com=-9\n"
        "Name=  Ampel  \n"
        "Leer=\n"
        "PROGRAMM\n"
        "[Ports]\n"
        "COM1=/dev/ttyUSB0\n"
        "Adr=1\n");
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"Vexo", "Adr", "768"},             // blanks around '=' do not count
        {"VEXO", "adr", "768"},             // names compare without case
        {"Vexo", "Com", "-9"},
        {"Vexo", "Name", "Ampel"},          // the value is trimmed
        {"Vexo", "Leer", ""},               // present but empty: not the default
        {"Vexo", "PROGRAMM", "def"},        // a line without '=' is no key
        {"Ports", "COM1", "/dev/ttyUSB0"},
        {"Ports", "Adr", "1"},              // keys belong to their own section
        {"Vexo", "COM1", "def"},
        {"Fehlt", "Adr", "def"},
        {"Vexo", "; Kommentar", "def"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPrivateProfileText(c.section, c.key, "def", path_), c.expected)
            << c.section << "/" << c.key;
}

TEST_F(ProfileTest, MissingFileGivesDefaults) {
    const std::string missing = dir_ + "/nichtda.ini";
    EXPECT_EQ(GetPrivateProfileInt("Vexo", "Adr", 768, missing), 768);
    EXPECT_EQ(GetPrivateProfileText("Vexo", "Adr", "x", missing), "x");
    // A null default counts as an empty string.
    EXPECT_EQ(GetPrivateProfileText("Vexo", "Adr", nullptr, missing), "");
    // The buffer starts full of other characters, so the comparison shows that the default was
    // copied in and terminated. The result 3 leaves out the terminator.
    char buf[8] = "zzzzzzz";
    EXPECT_EQ(GetPrivateProfileString("Vexo", "Adr", "abc", buf, sizeof buf, missing), 3);
    EXPECT_STREQ(buf, "abc");
}

TEST_F(ProfileTest, IntegerTakesSignAndLeadingDigits) {
    struct Case {
        const char* value;
        int expected;
    };
    // Parsing stops at the first character that is no digit: "0x300" gives 0, not 768. A sign
    // needs a digit right after it, otherwise the default 99 comes back, while numbers out of
    // range are held at the limits of a 32-bit int. The lowest int is written as a subtraction
    // because 2147483648 does not fit an int.
    const Case cases[] = {
        {"12abc", 12}, {" -3", -3}, {"+7", 7}, {"-0", 0}, {"0x300", 0},
        {"abc", 99},  // no number at the start: the default
        {"", 99},     {"-", 99},   {"- 5", 99},
        {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
    };
    for (const Case& c : cases) {
        Put(std::string("[Vexo]\nX=") + c.value + "\n");
        EXPECT_EQ(GetPrivateProfileInt("Vexo", "X", 99, path_), c.expected) << '"' << c.value << '"';
    }
}

TEST_F(ProfileTest, StringIsCutToTheBuffer) {
    Put("[Vexo]\nName=Lauflicht\n");
    char buf[5];
    EXPECT_EQ(GetPrivateProfileString("Vexo", "Name", "", buf, sizeof buf, path_), 4);
    EXPECT_STREQ(buf, "Lauf");
}

TEST_F(ProfileTest, NullKeyListsTheKeys) {
    Put("[Vexo]\nAdr=1\n;x=2\nCom=3\n[B]\nZ=1\n");
    char buf[32];
    // With a null key the result is the list of key names, each followed by a zero, plus one more
    // zero at the end. "Adr" and "Com" take 4 bytes each, which gives 8; the final zero is not
    // counted. The commented-out line and the keys of [B] stay out.
    const int n = GetPrivateProfileString("Vexo", nullptr, "", buf, sizeof buf, path_);
    EXPECT_EQ(std::string(buf, n), std::string("Adr\0Com\0", 8));
    EXPECT_EQ(buf[n], '\0');
    // A list that does not fit still ends in two zeros.
    char small[6];
    // The full list needs 9 bytes. In 6 bytes the last two are kept for the closing zeros, so the
    // result is 4, the size minus two.
    EXPECT_EQ(GetPrivateProfileString("Vexo", nullptr, "", small, sizeof small, path_), 4);
    EXPECT_EQ(std::string(small, 6), std::string("Adr\0\0\0", 6));
}

TEST_F(ProfileTest, WritesChangeOneKeyAndKeepEverythingElse) {
    struct Case {
        const char* name;
        const char* before;  // null: no file
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    };
    // Each row gives the exact file afterwards. The first one shows that the key is found without
    // regard to case but is written back as the caller spells it, so "Com" becomes "com". In the
    // second the blank line before [Ports] stays behind the new key. New lines take the line end
    // the file already uses.
    const Case cases[] = {
        {"replace keeps comments and order", "; Einstellungen\n[Vexo]\nAdr=768\n; Port\nCom=1\n",
         "Vexo", "com", "-9", "; Einstellungen\n[Vexo]\nAdr=768\n; Port\ncom=-9\n"},
        {"new key after the last line of its section", "[Vexo]\nAdr=768\n\n[Ports]\nCOM1=/dev/x\n",
         "VEXO", "Com", "2", "[Vexo]\nAdr=768\nCom=2\n\n[Ports]\nCOM1=/dev/x\n"},
        {"new section at the end", "[Ports]\nCOM1=/dev/x\n", "Vexo", "Adr", "768",
         "[Ports]\nCOM1=/dev/x\n\n[Vexo]\nAdr=768\n"},
        {"missing file is created", nullptr, "Vexo", "Adr", "768", "[Vexo]\nAdr=768\n"},
        {"empty file gets no blank line", "", "Vexo", "Datei", "/x/A.VXT", "[Vexo]\nDatei=/x/A.VXT\n"},
        {"null value deletes the key", "[Vexo]\nAdr=768\nCom=1\n", "Vexo", "Adr", nullptr,
         "[Vexo]\nCom=1\n"},
        {"null key deletes the section", "[A]\nx=1\n[Vexo]\nAdr=768\n; c\n[B]\ny=2\n", "vexo",
         nullptr, nullptr, "[A]\nx=1\n[B]\ny=2\n"},
        {"CR LF stays CR LF", "[Vexo]\r\nAdr=768\r\n", "Vexo", "Com", "1",
         "[Vexo]\r\nAdr=768\r\nCom=1\r\n"},
        {"bytes pass unchanged", "[Vexo]\nName=x\n", "Vexo", "Name", "\xC4nderung \xDF",
         "[Vexo]\nName=\xC4nderung \xDF\n"},
        {"last line without line end", "[Vexo]\nAdr=768", "Vexo", "Com", "1",
         "[Vexo]\nAdr=768\nCom=1\n"},
    };
    for (const Case& c : cases) {
        // Removes the file of the previous row, so a row with a null "before" really starts
        // without one.
        unlink(path_.c_str());
        if (c.before != nullptr) Put(c.before);
        EXPECT_EQ(WritePrivateProfileString(c.section, c.key, c.value, path_), TRUE) << c.name;
        EXPECT_EQ(Get(), c.after) << c.name;
    }
}

TEST_F(ProfileTest, DeletingWhatIsMissingCreatesNothing) {
    // Deleting from a file that does not exist counts as success, since the key is already gone.
    EXPECT_EQ(WritePrivateProfileString("Vexo", "Adr", nullptr, path_), TRUE);
    EXPECT_EQ(WritePrivateProfileString("Vexo", nullptr, nullptr, path_), TRUE);
    EXPECT_NE(access(path_.c_str(), F_OK), 0);
}

TEST_F(ProfileTest, ReadsCrLfFiles) {
    Put("[Vexo]\r\nName=Ampel\r\nDelay=250\r\n");
    // The carriage return must not end up in the value, or this would read "Ampel\r".
    EXPECT_EQ(GetPrivateProfileText("Vexo", "Name", "", path_), "Ampel");
    EXPECT_EQ(GetPrivateProfileInt("Vexo", "Delay", 500, path_), 250);
}

TEST_F(ProfileTest, ReplacesTheFileWholeAndKeepsItsMode) {
    Put("[Vexo]\nAdr=768\n");
    // A mode of 0640 differs from the 0644 that a umask of 022 gives a new file, so a replacement
    // that failed to copy the mode would show.
    chmod(path_.c_str(), 0640);
    ASSERT_EQ(WritePrivateProfileString("Vexo", "Com", "1", path_), TRUE);
    struct stat st{};
    ASSERT_EQ(stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // No temporary file is left behind.
    const std::string listing = dir_ + "/list";
    // The -A option also lists names starting with a dot, so a hidden temporary file would be
    // found. The shell creates the output file before ls runs, which puts "list" among the names;
    // the loop below skips it.
    std::system(("ls -A '" + dir_ + "' > '" + listing + "'").c_str());
    std::ifstream in(listing);
    std::string names, name;
    while (std::getline(in, name))
        if (name != "list") names += name + " ";
    EXPECT_EQ(names, "VEXO.INI ");
}

TEST_F(ProfileTest, FollowsALinkAndKeepsIt) {
    const std::string real = dir_ + "/real.ini";
    {
        std::ofstream out(real);
        out << "[Vexo]\nAdr=768\n";
    }
    ASSERT_EQ(symlink(real.c_str(), path_.c_str()), 0);
    ASSERT_EQ(WritePrivateProfileString("Vexo", "Adr", "512", path_), TRUE);
    struct stat st{};
    // lstat looks at the link itself, where stat would follow it. Renaming a new file over path_
    // would leave a regular file here and the old value in real.ini, which the read below would
    // reveal.
    ASSERT_EQ(lstat(path_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(GetPrivateProfileInt("Vexo", "Adr", 0, real), 512);
}

TEST_F(ProfileTest, UnwritableDirectoryFails) {
    // Permission bits do not stop root from writing, so the failure cannot be provoked there.
    if (geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
    chmod(dir_.c_str(), 0500);
    EXPECT_EQ(WritePrivateProfileString("Vexo", "Adr", "1", path_), FALSE);
    // Gives write permission back so that TearDown can delete whatever the directory holds.
    chmod(dir_.c_str(), 0700);
}
}  // namespace
