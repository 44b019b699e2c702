// The block rules as the user reaches them: keys in the listing and the menu commands,
// through the real NC_PROC, with the desktop clipboard of the platform.

#include <string>
#include <vector>

#include "app/main_window.h"
#include "editor/editor_window.h"
#include "files/program_info.h"
#include "platform/input.h"
#include "tests/editor/editor_fixture.h"

namespace {

using Lines = std::vector<std::string>;
using Sel = std::vector<int>;

// The marker tells a clipboard that could not be opened from one that is empty. The text is
// fetched into a string of its own before the clipboard is closed.
std::string Clipboard() {
    if (!OpenClipboard(nullptr)) return "<closed>";
    std::string text = GetClipboardText();
    CloseClipboard();
    return text;
}

// A failed ASSERT leaves only this helper, not the test that called it. Emptying comes first, so
// that nothing of the former content remains beside the new text.
void PutClipboard(const std::string& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardText(text);
    CloseClipboard();
}

// Chosen so that each rule has its lines: a loop with a body (2 to 4), a decision whose Dann
// branch is empty and whose Sonst branch is not (5 to 8), and an empty loop (9 and 10). One tab
// stands for each level of nesting, followed by a blank. The tests name lines by these indices, so
// a line added here shifts the tables below.
const Lines kProgram = {
    "PROGRAMM",                  // 0
    " Uhr Start",                // 1
    " Wiederhole ",              // 2
    "\t Ausgang 1 = I",          // 3
    " Bis Tastendruck",          // 4
    " Wenn Tastendruck Dann",    // 5
    " Sonst",                    // 6
    "\t Uhr Stop",               // 7
    " EndeWenn",                 // 8
    " Wiederhole ",              // 9
    " Bis Zahl = 3",             // 10
    "ENDE.",                     // 11
};

// How the user does it: a key in the listing, or a menu command of "Bearbeiten".
enum class Way { Key, Menu };
// Lets one table mix keys and menu commands, so that both ways are held to the same rules.
struct Action {
    Way way;
    int code;        // virtual key or command
    UINT modifiers;  // with a key
};
const Action kDelete{Way::Key, VK_DELETE, 0};
// Shares its virtual key with kDelete; the shift key alone makes it a cut.
const Action kCutKey{Way::Key, VK_DELETE, KEY_SHIFT};
const Action kCopyKey{Way::Key, VK_INSERT, KEY_CONTROL};
const Action kPasteKey{Way::Key, VK_INSERT, KEY_SHIFT};
const Action kDeleteMenu{Way::Menu, 5201, 0};
const Action kCutMenu{Way::Menu, 5205, 0};
const Action kCopyMenu{Way::Menu, 5206, 0};
const Action kPasteMenu{Way::Menu, 5207, 0};

// Adds to the editor fixture a message box that answers by itself, since a real one would wait for
// a user and stop the run.
class EditorBlocks : public EditorTest {
protected:
    void SetUp() override {
        // The base has to set up first, so that the box installed below is the one that stays in
        // force, and the editor is shown only once it is in place.
        EditorTest::SetUp();
        // Questions are answered with `answer_`, notices with OK; the texts are kept.
        Hooks().messageBox = [this](HWND, const std::string& text, const std::string& caption, UINT flags) {
            boxes_.push_back(text);
            captions_.push_back(caption);
            return (flags & MB_YESNO) ? answer_ : IDOK;
        };
        ShowEditor();
    }
    // Keys go to the listing itself, while menu commands go through the main window's second menu
    // (index 1) and need the messages pumped before their effect can be checked.
    void Do(const Action& a) {
        if (a.way == Way::Key) {
            Key(Item(kEditorListingId), a.code, 0, a.modifiers);
        } else {
            ChooseMenuItem(main_, 1, a.code);
            Pump();
        }
    }
    // Only boxes with Yes and No buttons use this; DeleteRules sets it anew for each row.
    int answer_ = IDYES;
    std::vector<std::string> captions_;
};

TEST_F(EditorBlocks, DeleteRules) {
    const std::string loopNotEmpty = "Wiederhole-Bis-Struktur nicht leer";
    const std::string ifNotEmpty = "Wenn-Dann-Sonst-Struktur nicht leer";
    const std::string askSonst = "SONST kann gel\xf6scht werden, \xe4ndert aber den Programmlauf!\n\nL\xd6SCHEN?";
    struct Case {
        const char* name;
        Action action;
        int line;
        int answer;
        Sel removed;        // indices of the lines that go
        int selected;
        std::string message;
    };
    const Case cases[] = {
        {"plain line", kDelete, 1, 0, {1}, 1, ""},
        {"plain line by menu", kDeleteMenu, 7, 0, {7}, 7, ""},
        {"empty loop from Wiederhole", kDelete, 9, 0, {9, 10}, 9, ""},
        {"empty loop from Bis", kDeleteMenu, 10, 0, {9, 10}, 9, ""},
        {"loop with a body", kDelete, 2, 0, {}, 2, loopNotEmpty},
        {"loop with a body from Bis", kDelete, 4, 0, {}, 4, loopNotEmpty},
        {"decision with Sonst", kDelete, 5, 0, {}, 5, ifNotEmpty},
        {"EndeWenn after Sonst branch", kDelete, 8, 0, {}, 8, ifNotEmpty},
        {"Sonst, No", kDelete, 6, IDNO, {}, 6, askSonst},
        {"Sonst, Yes", kDelete, 6, IDYES, {6}, 6, askSonst},
        {"ENDE.", kDelete, 11, 0, {}, 11, ""},
        {"PROGRAMM", kDelete, 0, 0, {}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from the whole program again, so no deletion carries over to the next.
        SetListing(kProgram, {c.line});
        SetModified(0);
        boxes_.clear();
        captions_.clear();
        answer_ = c.answer;
        Do(c.action);
        Lines expected = kProgram;
        for (auto it = c.removed.rbegin(); it != c.removed.rend(); ++it) expected.erase(expected.begin() + *it);
        EXPECT_EQ(ListingLines(), expected);
        // The selection stays at the index where the deletion began. After {9, 10} that is 9, now
        // the line "ENDE.", even when the user stood on 10.
        EXPECT_EQ(Selected(), (Sel{c.selected}));
        // A refused or declined deletion must not mark the program as changed.
        EXPECT_EQ(g_programInfo.modified, c.removed.empty() ? 0 : 1);
        if (c.message.empty()) {
            EXPECT_TRUE(boxes_.empty());
        } else {
            // ASSERT and not EXPECT, because the next lines read the first element and would run
            // past an empty list.
            ASSERT_EQ(boxes_.size(), 1u);
            EXPECT_EQ(boxes_[0], c.message);
            EXPECT_EQ(captions_[0], "Vexo");
        }
    }
}

// A selection is taken only if each loop or decision in it is complete and neither PROGRAMM nor
// ENDE. is included. Otherwise nothing happens at all: clipboard, listing and modified mark stay
// as they were, and no message appears.
TEST_F(EditorBlocks, CopyAndCutTakeOnlyWholeBlocks) {
    struct Case {
        const char* name;
        Action action;
        Sel selected;
        bool whole;
    };
    const Case cases[] = {
        {"whole loop by key", kCopyKey, {2, 3, 4}, true},
        {"whole decision by menu", kCopyMenu, {5, 6, 7, 8}, true},
        {"statements of one depth", kCopyKey, {1}, true},
        {"loop without its Bis", kCopyKey, {2, 3}, false},
        {"a single Sonst", kCopyMenu, {6}, false},
        {"with PROGRAMM", kCopyKey, {0, 1}, false},
        {"with ENDE.", kCopyKey, {10, 11}, false},
        {"cut a loop by key", kCutKey, {2, 3, 4}, true},
        {"cut a decision by menu", kCutMenu, {5, 6, 7, 8}, true},
        {"cut from inside a body past its Bis", kCutKey, {3, 4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Known content to start with, so that a refused copy shows as an unchanged clipboard and
        // cannot pass on the text of the row before.
        PutClipboard("alt\r\n");
        SetListing(kProgram, c.selected);
        SetModified(0);
        Do(c.action);
        // Both ways of cutting are recognised by their code; the copy actions use VK_INSERT or
        // 5206.
        const bool cut = c.action.code == VK_DELETE || c.action.code == 5205;
        std::string expectedText;
        // Each line ends in a carriage return and line feed, the last one too, and keeps its
        // indentation: {2, 3} would read " Wiederhole \r\n\t Ausgang 1 = I\r\n".
        for (int i : c.selected) expectedText += kProgram[static_cast<size_t>(i)] + "\r\n";
        EXPECT_EQ(Clipboard(), c.whole ? expectedText : "alt\r\n");
        Lines expected = kProgram;
        // Removes the range from the first to the last selected index, which holds because the
        // rows list neighbouring lines in rising order.
        if (cut && c.whole) expected.erase(expected.begin() + c.selected.front(), expected.begin() + c.selected.back() + 1);
        EXPECT_EQ(ListingLines(), expected);
        EXPECT_EQ(g_programInfo.modified, cut && c.whole ? 1 : 0);
        if (cut && c.whole) {
            EXPECT_EQ(Selected(), (Sel{c.selected.front()}));
        }
        EXPECT_TRUE(boxes_.empty());
    }
}

TEST_F(EditorBlocks, PasteReindentsAtTheCurrentLine) {
    struct Case {
        const char* name;
        Action action;
        int line;
        std::string text;
        Lines inserted;  // what goes in before `line`
    };
    const Case cases[] = {
        {"before Bis: into the loop", kPasteKey, 4, "\t\t Zahl + 1\r\n\t\t Zahl + 2\r\n", {"\t Zahl + 1", "\t Zahl + 2"}},
        {"before a plain line", kPasteMenu, 1, "\t\t Zahl + 1\r\n\t\t Zahl + 2\r\n", {" Zahl + 1", " Zahl + 2"}},
        {"before Sonst: into Dann", kPasteKey, 6, " Uhr Start\r\n", {"\t Uhr Start"}},
        {"before ENDE.", kPasteMenu, 11, "\t Warte 1\nA", {" Warte 1", "A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutClipboard(c.text);
        SetListing(kProgram, {c.line});
        SetModified(0);
        Do(c.action);
        Lines expected = kProgram;
        expected.insert(expected.begin() + c.line, c.inserted.begin(), c.inserted.end());
        EXPECT_EQ(ListingLines(), expected);
        // The selection moves along with the line that was current: two lines pasted at 4 put it
        // on 6, which is the same "Bis" as before.
        EXPECT_EQ(Selected(), (Sel{c.line + static_cast<int>(c.inserted.size())}));
        EXPECT_EQ(g_programInfo.modified, 1);
    }
    // With PROGRAMM current the lines go in after it.
    PutClipboard(" Uhr Stop\r\n");
    // Nothing may stand before PROGRAMM, so this is the one case where the paste goes below the
    // current line.
    SetListing(kProgram, {0});
    Do(kPasteKey);
    EXPECT_EQ(ListingLines()[1], " Uhr Stop");
    EXPECT_EQ(ListingLines()[2], " Uhr Start");
}

// Runs cut and paste in a row on the real clipboard, so the text one writes must be what the other
// reads.
TEST_F(EditorBlocks, CutThenPasteMovesABlock) {
    SetListing(kProgram, {2, 3, 4});
    Do(kCutKey);
    // The cut leaves 9 lines, so the last index is taken from the listing as it is now.
    EditorListing().SelectLine(ListingLines().size() - 1);  // ENDE.
    Do(kPasteKey);
    EXPECT_EQ(ListingLines(), (Lines{"PROGRAMM", " Uhr Start", " Wenn Tastendruck Dann", " Sonst", "\t Uhr Stop",
                                     " EndeWenn", " Wiederhole ", " Bis Zahl = 3", " Wiederhole ",
                                     "\t Ausgang 1 = I", " Bis Tastendruck", "ENDE."}));
    // Editing "Sonst" marks its decision; editing "EndeWenn" too.
    EditorListing().SelectLine(3);
    // The loop is gone from the top, so the decision now stands at 2 to 5, with "Sonst" at 3 and
    // "EndeWenn" at 5.
    Command(5204);
    EXPECT_EQ(Selected(), (Sel{2, 3, 4, 5}));
    // Narrows the selection to one line again, so that the second check cannot pass on what the
    // first one left marked.
    EditorListing().SelectLine(5);
    Key(Item(kEditorListingId), VK_BACK);
    EXPECT_EQ(Selected(), (Sel{2, 3, 4, 5}));
}

TEST_F(EditorBlocks, PasteMenuNeedsTextOnTheClipboard) {
    // Done by hand because PutClipboard would put a text there, and the test needs a clipboard
    // without one.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_FALSE(MenuEnabled(1, 5207));
    PutClipboard("A\r\n");
    EXPECT_TRUE(MenuEnabled(1, 5207));
}

}  // namespace
