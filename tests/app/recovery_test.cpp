// The recovery file: a changed program kept when a signal ends the session, offered at the
// next start, restored with its file name and marked changed, or dropped when declined.

#include <sys/stat.h>

#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/recovery.h"
#include "editor/editor_window.h"
#include "files/program_file.h"
#include "files/program_info.h"
#include "platform/hooks.h"
#include "platform/window.h"
#include "tests/editor/editor_fixture.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const Lines kProgram = {"PROGRAMM", " Uhr Start", "\t Zahl + 1", "ENDE."};

// Answers every message box with `answer` and keeps its texts.
void AnswerBoxes(std::vector<std::string>& texts, int answer) {
    Hooks().messageBox = [&texts, answer](HWND, const std::string& text, const std::string&, UINT) {
        texts.push_back(text);
        return answer;
    };
}

TEST_F(EditorTest, AChangedProgramIsKeptAndOfferedAgain) {
    ShowEditor();
    SetListing(kProgram, {2});
    std::snprintf(g_programInfo.file, sizeof g_programInfo.file, "%s", "/home/anna/M\xC3\xBCller.VXT");
    std::snprintf(g_programInfo.name, sizeof g_programInfo.name, "%s", "Z\xE4hler");
    g_programInfo.modified = 0;
    EXPECT_EQ(KeepChangedProgram(), 0) << "an unchanged program needs no recovery";
    EXPECT_FALSE(fs::exists(RecoveryPath()));

    g_programInfo.modified = 1;
    ASSERT_EQ(KeepChangedProgram(), 1);
    struct stat st {};
    ASSERT_EQ(stat(RecoveryPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "only the user reads it";

    // The next start: a new program in the editor, then the offer.
    SetListing({"PROGRAMM", "ENDE."}, {1});
    ResetProgramInfo();
    std::vector<std::string> texts;
    AnswerBoxes(texts, IDOK);
    EXPECT_EQ(OfferRecovery(), 1);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("M\xFCller.VXT"), std::string::npos) << texts[0];
    EXPECT_EQ(ListingLines(), kProgram);
    EXPECT_STREQ(g_programInfo.file, "/home/anna/M\xC3\xBCller.VXT");
    EXPECT_STREQ(g_programInfo.name, "Z\xE4hler");
    EXPECT_EQ(g_programInfo.modified, 1);
    EXPECT_EQ(GetDlgItemString(editor_, kEditorStatusId), "Ge\xe4ndert");
    EXPECT_FALSE(fs::exists(RecoveryPath())) << "opened once, then gone";
    EXPECT_EQ(OfferRecovery(), 0) << "nothing more to offer";
    EXPECT_EQ(texts.size(), 1u);
}

TEST_F(EditorTest, ADeclinedRecoveryIsDropped) {
    ShowEditor();
    SetListing(kProgram, {1});
    g_programInfo.modified = 1;
    ASSERT_EQ(KeepChangedProgram(), 1);
    SetListing({"PROGRAMM", "ENDE."}, {1});
    ResetProgramInfo();
    std::vector<std::string> texts;
    AnswerBoxes(texts, IDCANCEL);
    EXPECT_EQ(OfferRecovery(), 0);
    EXPECT_EQ(texts.size(), 1u);
    EXPECT_EQ(ListingLines(), (Lines{"PROGRAMM", "ENDE."}));
    EXPECT_EQ(g_programInfo.modified, 0);
    EXPECT_FALSE(fs::exists(RecoveryPath()));
}


// What a killed in-place save leaves: the kept copy of the file's old content, its first line
// naming the file and the length and FNV-1a sum of the content that was being written.
void KeepInterruptedSave(const std::string& file, const std::string& oldContent, const std::string& newContent) {
    std::uint64_t h = 1469598103934665603ull;
    for (char c : newContent) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char head[128];
    std::snprintf(head, sizeof head, "VEXO-ALT %zu %zu %016llx\n", file.size(), newContent.size(),
                  static_cast<unsigned long long>(h));
    std::ofstream(InterruptedSavePath(), std::ios::binary) << head << file << oldContent;
}

const char kOldProgram[] =
    "[Vexo]\r\nDatei=P.VXT\r\nName=Alt\r\nDatum=\r\nKlasse=\r\nInfo=\r\nDelay=100\r\nVersion=1.10\r\n"
    "Autor=x\r\nLine=10\r\nPROGRAMM\r\n\t Zahl = 1\r\nENDE.\r\n";

// A torn file is offered back with its old content, before a recovery file, which waits for
// the next start; a file that is whole again is not offered.
TEST_F(EditorTest, AnInterruptedSaveIsOfferedWithTheOldContent) {
    ShowEditor();
    SetListing({"PROGRAMM", "ENDE."}, {1});
    g_programInfo.modified = 1;
    ASSERT_EQ(KeepChangedProgram(), 1);
    ResetProgramInfo();
    const std::string file = dir_ + "/P.VXT";
    std::ofstream(file, std::ios::binary) << "[Vexo]\r\nDatei=P.VXT\r\nNa";  // torn
    KeepInterruptedSave(file, kOldProgram, "neu");

    std::vector<std::string> texts;
    AnswerBoxes(texts, IDOK);
    EXPECT_EQ(OfferRecovery(), 1);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("Das Speichern von P.VXT wurde unterbrochen"), std::string::npos) << texts[0];
    EXPECT_EQ(ListingLines(), (Lines{"PROGRAMM", "\t Zahl = 1", "ENDE."}));
    EXPECT_EQ(g_programInfo.file, file);
    EXPECT_STREQ(g_programInfo.name, "Alt");
    EXPECT_EQ(g_programInfo.modified, 1);
    EXPECT_FALSE(fs::exists(InterruptedSavePath()));
    EXPECT_TRUE(fs::exists(RecoveryPath())) << "the recovery file waits for the next start";
    fs::remove(RecoveryPath());

    // The save had finished (or not begun): nothing to offer, the copy goes.
    texts.clear();
    for (const char* now : {"neu", kOldProgram}) {
        std::ofstream(file, std::ios::binary) << now;
        KeepInterruptedSave(file, kOldProgram, "neu");
        EXPECT_EQ(OfferRecovery(), 0);
        EXPECT_FALSE(fs::exists(InterruptedSavePath()));
    }
    EXPECT_TRUE(texts.empty());
}
}  // namespace
