// Undo and redo in the editor window through its real procedure: the keys in both lists,
// the menu items and their graying, and the status that follows the saved state.

#include <cstdio>
#include <string>
#include <vector>

#include "editor/editor_window.h"
#include "files/program_info.h"
#include "platform/window.h"
#include "tests/editor/editor_fixture.h"

namespace {

using Lines = std::vector<std::string>;
using Sel = std::vector<int>;

constexpr int kUndo = 5210;
constexpr int kRedo = 5211;

const Lines kProgram = {"PROGRAMM", " Uhr Start", " Zahl = 3", " Uhr Stop", "ENDE."};

TEST_F(EditorTest, DeleteThenCtrlZPutsTheLineBack) {
    ShowEditor();
    SetListing(kProgram, {2});
    HWND listing = Item(kEditorListingId);
    Key(listing, VK_DELETE);
    EXPECT_EQ(ListingLines(), (Lines{"PROGRAMM", " Uhr Start", " Uhr Stop", "ENDE."}));
    EXPECT_EQ(GetDlgItemString(editor_, kEditorStatusId), "Ge\xe4ndert");

    Key(listing, 'Z', 'z', KEY_CONTROL);
    EXPECT_EQ(ListingLines(), kProgram);
    EXPECT_EQ(Selected(), (Sel{2}));
    EXPECT_EQ(Current(), 2);
    EXPECT_EQ(GetDlgItemString(editor_, kEditorStatusId), "Ok");
    EXPECT_EQ(g_programInfo.modified, 0);

    // Ctrl+Y redoes from the listing, Ctrl+Shift+Z from the command list.
    Key(listing, 'Y', 'y', KEY_CONTROL);
    EXPECT_EQ(ListingLines(), (Lines{"PROGRAMM", " Uhr Start", " Uhr Stop", "ENDE."}));
    Key(Item(kEditorCommandListId), 'Z', 'z', KEY_CONTROL);
    EXPECT_EQ(ListingLines(), kProgram);
    Key(Item(kEditorCommandListId), 'Z', 'Z', KEY_CONTROL | KEY_SHIFT);
    EXPECT_EQ(ListingLines(), (Lines{"PROGRAMM", " Uhr Start", " Uhr Stop", "ENDE."}));
    EXPECT_EQ(g_programInfo.modified, 1);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(EditorTest, UndoMenuItemsAreGrayedWithNothingToTake) {
    ShowEditor();
    EXPECT_FALSE(MenuEnabled(1, kUndo));
    EXPECT_FALSE(MenuEnabled(1, kRedo));
    InsertType(6);  // "Uhr Start"
    InsertType(7);  // "Uhr Stop"
    EXPECT_TRUE(MenuEnabled(1, kUndo));
    EXPECT_FALSE(MenuEnabled(1, kRedo));

    Command(kUndo);
    EXPECT_EQ(ListingLines(), (Lines{"PROGRAMM", " Uhr Start", "ENDE."}));
    EXPECT_TRUE(MenuEnabled(1, kRedo));
    Command(kUndo);
    EXPECT_EQ(ListingLines(), (Lines{"PROGRAMM", "ENDE."}));
    EXPECT_EQ(Selected(), (Sel{1}));
    EXPECT_FALSE(MenuEnabled(1, kUndo));
    EXPECT_EQ(GetDlgItemString(editor_, kEditorStatusId), "Ok");

    Command(kRedo);
    EXPECT_EQ(ListingLines(), (Lines{"PROGRAMM", " Uhr Start", "ENDE."}));
    // A new change drops the step that could still be redone.
    InsertType(8);
    EXPECT_FALSE(MenuEnabled(1, kRedo));
    EXPECT_EQ(ListingLines(), (Lines{"PROGRAMM", " Uhr Start", " Neues Blatt", "ENDE."}));

    // The items stand first in "Bearbeiten", followed by a separator.
    HMENU edit = GetSubMenu(GetMenu(main_), 1);
    EXPECT_EQ(GetMenuItemID(edit, 0), static_cast<UINT>(kUndo));
    EXPECT_EQ(GetMenuItemID(edit, 1), static_cast<UINT>(kRedo));
    EXPECT_EQ(GetMenuItemID(edit, 2), 0u);
}

}  // namespace

namespace {

TEST_F(EditorTest, NewProgramCanBeTakenBack) {
    ShowEditor();
    SetListing(kProgram, {3});
    std::snprintf(g_programInfo.file, sizeof g_programInfo.file, "%s", "/home/anna/AMPEL.VXT");
    std::snprintf(g_programInfo.name, sizeof g_programInfo.name, "%s", "Ampel");
    Command(5101);  // "Neu": the program is unchanged, so no prompt
    ASSERT_EQ(ListingLines(), (Lines{"PROGRAMM", "ENDE."}));
    EXPECT_STREQ(g_programInfo.name, "");

    Command(kUndo);
    EXPECT_EQ(ListingLines(), kProgram);
    EXPECT_EQ(Selected(), (Sel{3}));
    EXPECT_STREQ(g_programInfo.file, "/home/anna/AMPEL.VXT");
    EXPECT_STREQ(g_programInfo.name, "Ampel");
    // The listing is no longer what was last saved or loaded (the new program was).
    EXPECT_EQ(GetDlgItemString(editor_, kEditorStatusId), "Ge\xe4ndert");
    EXPECT_EQ(GetWindowTextString(main_), "Vexo - AMPEL.VXT");
    EXPECT_TRUE(boxes_.empty());
}

}  // namespace
