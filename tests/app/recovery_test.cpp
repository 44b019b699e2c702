// The recovery file: a changed program kept when a signal ends the session, offered at the
// next start, restored with its file name and marked changed, or dropped when declined.

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/recovery.h"
#include "editor/editor_window.h"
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

}  // namespace
