// The block rules on plain listings: listings in, listings and messages out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/block_rules.h"

namespace {

using Lines = std::vector<std::string>;
using Sel = std::vector<int>;

// A host that records what the rules ask of it.
struct TestHost final : BlockHost {
    int modified = -1;                  // last SetModified, -1 none
    std::vector<std::string> messages;  // texts of the message boxes, in order
    // Filled in step with messages, so flags[i] belongs to messages[i].
    std::vector<UINT> flags;
    int answer = IDYES;                 // reply to a question
    // When false, both clipboard calls below return 0, as with a clipboard that cannot be opened.
    bool clipboardOpens = true;
    std::string clipboard;
    // Kept apart from the string so that a test can tell "nothing was ever put" from "something
    // was put", and can offer a filled string that still counts as no text.
    bool hasText = false;

    void SetModified(int flag) override { modified = flag; }
    // Both vectors grow before the reply is chosen, so a refused question is recorded too. Only
    // the MB_YESNO bit decides the reply: MB_YESNO | MB_ICONSTOP gets the prepared answer, MB_OK |
    // MB_ICONSTOP gets IDOK.
    int Message(const char* text, UINT f) override {
        messages.emplace_back(text);
        flags.push_back(f);
        return (f & MB_YESNO) ? answer : IDOK;
    }
    // On failure the earlier clipboard content and hasText stay as they were.
    int PutClipboardText(const std::string& text) override {
        if (!clipboardOpens) return 0;
        clipboard = text;
        hasText = true;
        return 1;
    }
    // On failure the caller's string is not touched. An empty clipboard string counts as no text
    // even with hasText set.
    int TakeClipboardText(std::string& text) override {
        if (!clipboardOpens || !hasText || clipboard.empty()) return 0;
        text = clipboard;
        return 1;
    }
};

// Builds a listing with the given lines selected. The first index goes through both calls, so
// AddToSelection must keep a line that is already selected. With an empty list neither call is
// made and the selection is whatever the constructor left, so a test that needs none has to clear
// it.
VectorEditListing Make(const Lines& lines, const Sel& selected) {
    VectorEditListing l(lines);
    if (!selected.empty()) l.SelectLine(selected.front());
    for (int i : selected) l.AddToSelection(i);
    return l;
}

// A program with a loop in a decision in a loop; index and depth in the comments.
const Lines kNested = {
    "PROGRAMM",                   // 0
    " Uhr Start",                 // 1  0
    " Wiederhole ",               // 2  0
    "\t Wenn Tastendruck Dann",   // 3  1
    "\t\t Ausgang 1 = I",         // 4  2
    "\t\t Ausgang 2 = I",         // 5  2
    "\t Sonst",                   // 6  1
    "\t\t Wiederhole ",           // 7  2
    "\t\t\t Zahl + 1",            // 8  3
    "\t\t Bis Zahl > 5",          // 9  2
    "\t EndeWenn",                // 10 1
    "\t Wenn Zahl = 3 Dann",      // 11 1
    "\t Sonst",                   // 12 1
    "\t EndeWenn",                // 13 1
    " Bis Zeit > 10",             // 14 0
    " Uhr Stop",                  // 15 0
    "ENDE.",                      // 16
};

// The keyword tests look past the indentation and compare only the start of the word, and not
// always the whole keyword: " Wert" counts as a Wenn line because at most the first two letters
// are compared, and " Son" is enough for Sonst, while " Bi" is too short for Bis. IsEndeLine
// accepts both EndeWenn and the closing ENDE., so a caller that must tell them apart needs a
// further check.
TEST(BlockRules, KeywordTestsIgnoreCaseOverTheirLength) {
    const VectorEditListing l({"PROGRAMM", "\t wIEDERHOLE", " bis x", " We", " Son", " EndeWenn", " Wert", " Bi", "ENDE."});
    const int wie[] = {0, 1, 0, 0, 0, 0, 0, 0, 0};
    const int bis[] = {0, 0, 1, 0, 0, 0, 0, 0, 0};
    const int wenn[] = {0, 0, 0, 1, 0, 0, 1, 0, 0};
    const int sonst[] = {0, 0, 0, 0, 1, 0, 0, 0, 0};
    const int ende[] = {0, 0, 0, 0, 0, 1, 0, 0, 1};
    // The five tables are indexed by line, so a line added to the listing needs an entry in each
    // of them, or the loop reads past their ends.
    for (int i = 0; i < l.LineCount(); ++i) {
        SCOPED_TRACE(l.lines[static_cast<size_t>(i)]);
        EXPECT_EQ(IsWiederholeLine(l, i), wie[i]);
        EXPECT_EQ(IsBisLine(l, i), bis[i]);
        EXPECT_EQ(IsWennLine(l, i), wenn[i]);
        EXPECT_EQ(IsSonstLine(l, i), sonst[i]);
        EXPECT_EQ(IsEndeLine(l, i), ende[i]);
    }
    // Depth is the number of tabs in the whole line, not only of those in front: " a\tb\t" starts
    // with a space and still has depth 2.
    EXPECT_EQ(LineDepth(l, 1), 1);
    EXPECT_EQ(LineDepth(VectorEditListing({" a\tb\t"}), 0), 2);
}

TEST(BlockRules, NewLineDepth) {
    const VectorEditListing l(kNested);
    // pos -> depth of a line inserted before it.
    const int expected[][2] = {{0, 0}, {1, 0}, {3, 1}, {4, 2}, {6, 2}, {7, 2}, {8, 3}, {10, 2},
                               {11, 1}, {12, 2}, {13, 2}, {15, 0}, {16, 0}};
    for (const auto& e : expected) EXPECT_EQ(NewLineDepth(l, e[0]), e[1]) << "pos " << e[0];
    // Only the exact case counts here.
    EXPECT_EQ(NewLineDepth(VectorEditListing({"PROGRAMM", " wiederhole ", "ENDE."}), 2), 0);
}

// A selection passes when it has no gap, leaves out PROGRAMM and ENDE., and holds its block lines
// in matching numbers. The last row shows that the lines need not belong together: the EndeWenn at
// 10 closes a Wenn outside the selection and the Wenn at 11 stays open, yet one Wenn, one Sonst
// and one EndeWenn are counted, and the inner loop is complete.
TEST(BlockRules, CopyTestRefusesPartsOfBlocks) {
    struct Case {
        // Indices into kNested, ascending, as Make selects them.
        Sel selected;
        int whole;
    };
    const Case cases[] = {
        {{}, 0},
        {{0}, 0},          {{0, 1}, 0},       {{16}, 0},        {{15, 16}, 0},   // PROGRAMM, ENDE.
        {{2}, 0},          {{14}, 0},         {{3}, 0},         {{6}, 0},   {{10}, 0},  // single block lines
        {{1, 15}, 0},                                                     // not adjacent
        {{8, 9, 10}, 0},                                                  // from a body past its Bis
        {{9, 10}, 0},                                                     // starting with Bis
        {{4, 5, 6}, 0},                                                   // branch and Sonst
        {{3, 4, 5, 6, 7}, 0},                                             // ends deeper
        {{1}, 1},          {{4}, 1},          {{4, 5}, 1},      {{15}, 1},
        {{7, 8, 9}, 1},                                                   // whole inner loop
        {{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 1},               // whole outer loop
        {{3, 4, 5, 6, 7, 8, 9, 10}, 1},                                   // whole decision
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 1},        // everything inside
        {{6, 7, 8, 9, 10, 11}, 1},   // Sonst through EndeWenn and the next Wenn: counts match
    };
    for (const Case& c : cases) {
        VectorEditListing l = Make(kNested, c.selected);
        TestHost host;
        SCOPED_TRACE(testing::PrintToString(c.selected));
        // kBlockTest only asks. The two checks after it hold for accepted rows as well: nothing
        // reaches the clipboard and no line changes.
        EXPECT_EQ(CopyBlock(l, host, kBlockTest), c.whole);
        EXPECT_FALSE(host.hasText);
        EXPECT_EQ(l.lines, kNested);
    }
}

TEST(BlockRules, CopyPutsTheLinesWithCrLf) {
    VectorEditListing l = Make(kNested, {7, 8, 9});
    TestHost host;
    EXPECT_EQ(CopyBlock(l, host, kBlockCopy), 1);
    // The tabs go along unchanged, since pasting measures the depth of the text by them, and the
    // last line has its CR LF too.
    EXPECT_EQ(host.clipboard, "\t\t Wiederhole \r\n\t\t\t Zahl + 1\r\n\t\t Bis Zahl > 5\r\n");
    EXPECT_EQ(l.lines, kNested);
    EXPECT_EQ(host.modified, -1);
    // A refused selection leaves the clipboard alone.
    VectorEditListing part = Make(kNested, {8, 9});
    // A fresh host is needed here, because the copy above has already set hasText in the first
    // one.
    TestHost other;
    EXPECT_EQ(CopyBlock(part, other, kBlockCopy), 0);
    EXPECT_FALSE(other.hasText);
}

// More than four lines: the text holds every line with its CR LF.
TEST(BlockRules, CopyOfManyLinesIsWhole) {
    Lines lines = {"PROGRAMM"};
    std::string expected;
    for (int i = 0; i < 40; ++i) {
        lines.push_back(" Ausgang " + std::to_string(i % 8) + " = I");
        expected += lines.back() + "\r\n";
    }
    // PROGRAMM at 0 and ENDE. at 41 frame the forty lines. The selection runs from 1 to 40 because
    // a copy that includes either frame line is refused.
    lines.push_back("ENDE.");
    Sel all;
    for (int i = 1; i <= 40; ++i) all.push_back(i);
    VectorEditListing l = Make(lines, all);
    TestHost host;
    ASSERT_EQ(CopyBlock(l, host, kBlockCopy), 1);
    EXPECT_EQ(host.clipboard, expected);
}

TEST(BlockRules, CutLeavesTheFollowingLineSelected) {
    VectorEditListing l = Make(kNested, {7, 8, 9});
    TestHost host;
    EXPECT_EQ(CutBlock(l, host), 1);
    Lines expected = kNested;
    expected.erase(expected.begin() + 7, expected.begin() + 10);
    EXPECT_EQ(l.lines, expected);
    EXPECT_EQ(l.SelectedLines(), (Sel{7}));
    EXPECT_EQ(l.CurrentLine(), 7);
    EXPECT_EQ(l.lines[7], "\t EndeWenn");
    EXPECT_EQ(host.modified, 1);
    EXPECT_EQ(host.clipboard, "\t\t Wiederhole \r\n\t\t\t Zahl + 1\r\n\t\t Bis Zahl > 5\r\n");
}

// The whole text is shifted by one amount, the depth wanted at the insertion point minus the depth
// of its first line. twoDeep starts at depth 2, so before a Bis at depth 0, where 1 is wanted,
// each line loses one tab, and before ENDE. it loses two. In the foreign text the shift is also
// -2, but "B" has no tab to lose and "\tC" only one, and both keep their letters.
TEST(BlockRules, PasteReindents) {
    struct Case {
        const char* name;
        Lines before;
        // The text goes in front of this line, except that nothing may come before PROGRAMM, so 0
        // inserts at index 1.
        int current;
        std::string clipboard;
        Lines after;
        // The line that follows the pasted text: two lines inserted at 2 give 4, and with PROGRAMM
        // current two lines inserted at 1 give 3. When nothing follows, as in the last row, it is
        // the last pasted line.
        int selected;
    };
    const Lines loop = {"PROGRAMM", " Wiederhole ", " Bis Tastendruck", " Uhr Stop", "ENDE."};
    const Lines decision = {"PROGRAMM", "\t Wenn Tastendruck Dann", "\t Sonst", "\t EndeWenn", "ENDE."};
    const std::string twoDeep = "\t\t Zahl + 1\r\n\t\t Zahl + 2\r\n";
    const Case cases[] = {
        {"before Bis: one deeper", loop, 2, twoDeep,
         {"PROGRAMM", " Wiederhole ", "\t Zahl + 1", "\t Zahl + 2", " Bis Tastendruck", " Uhr Stop", "ENDE."}, 4},
        {"before a plain line: its depth", loop, 3, twoDeep,
         {"PROGRAMM", " Wiederhole ", " Bis Tastendruck", " Zahl + 1", " Zahl + 2", " Uhr Stop", "ENDE."}, 5},
        {"before ENDE.: depth 0", loop, 4, twoDeep,
         {"PROGRAMM", " Wiederhole ", " Bis Tastendruck", " Uhr Stop", " Zahl + 1", " Zahl + 2", "ENDE."}, 6},
        {"PROGRAMM current: after it", loop, 0, twoDeep,
         {"PROGRAMM", " Zahl + 1", " Zahl + 2", " Wiederhole ", " Bis Tastendruck", " Uhr Stop", "ENDE."}, 3},
        {"before Sonst", decision, 2, " Uhr Start\r\n",
         {"PROGRAMM", "\t Wenn Tastendruck Dann", "\t\t Uhr Start", "\t Sonst", "\t EndeWenn", "ENDE."}, 3},
        {"before EndeWenn", decision, 3, " Uhr Start\r\n",
         {"PROGRAMM", "\t Wenn Tastendruck Dann", "\t Sonst", "\t\t Uhr Start", "\t EndeWenn", "ENDE."}, 4},
        {"relative depth kept", loop, 3, " Wiederhole \r\n\t Zahl + 1\r\n Bis Zahl = 3\r\n",
         {"PROGRAMM", " Wiederhole ", " Bis Tastendruck", " Wiederhole ", "\t Zahl + 1", " Bis Zahl = 3", " Uhr Stop",
          "ENDE."},
         6},
        {"no final line end", loop, 3, "A\r\nB",
         {"PROGRAMM", " Wiederhole ", " Bis Tastendruck", "A", "B", " Uhr Stop", "ENDE."}, 5},
        {"bare line feeds", loop, 3, "A\nB\n",
         {"PROGRAMM", " Wiederhole ", " Bis Tastendruck", "A", "B", " Uhr Stop", "ENDE."}, 5},
        {"empty lines stay", loop, 3, "A\r\n\r\nB\r\n",
         {"PROGRAMM", " Wiederhole ", " Bis Tastendruck", "A", "", "B", " Uhr Stop", "ENDE."}, 6},
        // A foreign text with fewer tabs on a later line keeps that line's text.
        {"foreign indentation", loop, 3, "\t\tA\r\nB\r\n\tC\r\n",
         {"PROGRAMM", " Wiederhole ", " Bis Tastendruck", "A", "B", "C", " Uhr Stop", "ENDE."}, 6},
        {"only PROGRAMM", {"PROGRAMM"}, 0, " Uhr Start\r\n", {"PROGRAMM", " Uhr Start"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VectorEditListing l = Make(c.before, {c.current});
        TestHost host;
        host.clipboard = c.clipboard;
        // Set directly and not through PutClipboardText, so the text can be one that CopyBlock
        // would never produce, with bare line feeds or no final line end.
        host.hasText = true;
        PasteBlock(l, host);
        EXPECT_EQ(l.lines, c.after);
        EXPECT_EQ(l.SelectedLines(), (Sel{c.selected}));
        EXPECT_EQ(l.CurrentLine(), c.selected);
        EXPECT_EQ(host.modified, 1);
    }
}

TEST(BlockRules, CopyThenPasteMovesTwoLinesByDepth) {
    // Two lines copied at depth 2 go to depth 1 before a Bis at depth 0, to depth 0 elsewhere.
    VectorEditListing l = Make(kNested, {4, 5});
    TestHost host;
    ASSERT_EQ(CopyBlock(l, host, kBlockCopy), 1);
    VectorEditListing target = Make({"PROGRAMM", " Wiederhole ", " Bis Tastendruck", " Uhr Stop", "ENDE."}, {2});
    PasteBlock(target, host);
    EXPECT_EQ(target.lines[2], "\t Ausgang 1 = I");
    EXPECT_EQ(target.lines[3], "\t Ausgang 2 = I");
    // The first paste has made the target seven lines long, so index 6 is now ENDE. The clipboard
    // still holds the lines at depth 2, and this time they lose two tabs instead of one.
    target.SelectLine(6);
    PasteBlock(target, host);
    EXPECT_EQ(target.lines[6], " Ausgang 1 = I");
    EXPECT_EQ(target.lines[7], " Ausgang 2 = I");
}

// Three ways to have nothing to paste: 0 is an empty string although hasText is set, 1 a string
// without hasText, 2 a clipboard that does not open. In each the listing must stay unmarked as
// well as unchanged.
TEST(BlockRules, PasteWithoutTextOrClipboardDoesNothing) {
    for (int way = 0; way < 3; ++way) {
        VectorEditListing l = Make({"PROGRAMM", " Uhr Start", "ENDE."}, {1});
        TestHost host;
        host.clipboard = way == 0 ? "" : "X\r\n";
        host.hasText = way != 1;
        host.clipboardOpens = way != 2;
        PasteBlock(l, host);
        EXPECT_EQ(l.lines, (Lines{"PROGRAMM", " Uhr Start", "ENDE."})) << way;
        EXPECT_EQ(host.modified, -1) << way;
    }
    // The other way round: good text, but a listing without lines, which has no place to insert
    // at.
    VectorEditListing empty;
    TestHost host;
    host.clipboard = "X";
    host.hasText = true;
    PasteBlock(empty, host);
    EXPECT_TRUE(empty.lines.empty());
}

TEST(BlockRules, PastedLinesNeverExceed255) {
    const std::string longLine(300, 'x');
    // The Bis stands at depth 3, so lines pasted before it go to depth 4.
    VectorEditListing l = Make({"PROGRAMM", " Wiederhole ", "\t\t\t Bis Tastendruck", "ENDE."}, {2});
    TestHost host;
    // The second line fits by itself and passes the limit only through its tabs, 254 + 4 = 258.
    // The limit therefore has to hold after indenting; cutting the first line to 255 and then
    // adding four tabs would leave 259.
    host.clipboard = longLine + "\r\n" + std::string(254, 'y') + "\r\n";
    host.hasText = true;
    PasteBlock(l, host);
    ASSERT_EQ(l.LineCount(), 6);
    // The first gets four tabs in front and is cut to 255 characters; so is the second.
    EXPECT_EQ(l.lines[2], "\t\t\t\t" + std::string(251, 'x'));
    EXPECT_EQ(l.lines[3], "\t\t\t\t" + std::string(251, 'y'));
    for (const std::string& line : l.lines) EXPECT_LE(line.size(), 255u);
}

// Only tabs in front are added or taken away, and removal stops when none are left: "\t A" shifted
// by -3 gives " A". The space before the text is no part of the depth and stays. An empty text can
// be shifted either way and gains tabs like any other.
TEST(BlockRules, ShiftIndent) {
    struct Case {
        const char* in;
        int delta;
        const char* out;
    };
    const Case cases[] = {
        {" A", 0, " A"},           {" A", 2, "\t\t A"},     {"\t\t A", -1, "\t A"},  {"\t\t A", -2, " A"},
        {"\t A", -3, " A"},        {" A", -1, " A"},        {"", -1, ""},            {"", 1, "\t"},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        ShiftIndent(text, c.delta);
        EXPECT_EQ(text, c.out) << c.in << " " << c.delta;
    }
}

// A line feed ends a line, so a final one adds no empty line after it: "\r\n" is one empty line
// and an empty text is none. A carriage return is dropped only directly before a line feed; the
// one inside "A\rB" stays in the text.
TEST(BlockRules, SplitClipboardText) {
    EXPECT_EQ(SplitClipboardText("A\r\nB"), (Lines{"A", "B"}));
    EXPECT_EQ(SplitClipboardText("A\r\nB\r\n"), (Lines{"A", "B"}));
    EXPECT_EQ(SplitClipboardText("A\nB\n"), (Lines{"A", "B"}));
    EXPECT_EQ(SplitClipboardText("A\rB\r\n"), (Lines{"A\rB"}));
    EXPECT_EQ(SplitClipboardText("\r\n"), (Lines{""}));
    EXPECT_EQ(SplitClipboardText(""), (Lines{}));
}

TEST(BlockRules, DeleteCurrentLine) {
    const std::string loopNotEmpty = "Wiederhole-Bis-Struktur nicht leer";
    const std::string ifNotEmpty = "Wenn-Dann-Sonst-Struktur nicht leer";
    struct Case {
        const char* name;
        Lines before;
        int current;
        Lines after;
        int selected;       // -1: the selection is as before
        // Compared byte for byte; empty means no box may appear. The umlauts are single bytes
        // written as hex escapes. Such an escape takes in every hex digit that follows, so one
        // standing before a letter from a to f would need the literal split there.
        std::string message;
        // Serves twice: it is the reply given to a question, and a value other than 0 also tells
        // the flag check below to expect a Yes/No box instead of a plain OK box.
        int answer;
    };
    const Lines emptyLoop = {"PROGRAMM", " Wiederhole ", " Bis Tastendruck", " Uhr Stop", "ENDE."};
    const Lines fullLoop = {"PROGRAMM", " Wiederhole ", "\t Uhr Start", " Bis Tastendruck", "ENDE."};
    const Lines decision = {"PROGRAMM", " Wenn Tastendruck Dann", "\t Uhr Start", " Sonst", "\t Uhr Stop",
                            " EndeWenn", "ENDE."};
    const Lines bare = {"PROGRAMM", " Wenn Tastendruck Dann", " EndeWenn", "ENDE."};
    const Case cases[] = {
        {"empty loop from Wiederhole", emptyLoop, 1, {"PROGRAMM", " Uhr Stop", "ENDE."}, 1, "", 0},
        {"empty loop from Bis", emptyLoop, 2, {"PROGRAMM", " Uhr Stop", "ENDE."}, 1, "", 0},
        {"full loop from Wiederhole", fullLoop, 1, fullLoop, -1, loopNotEmpty, 0},
        {"full loop from Bis", fullLoop, 3, fullLoop, -1, loopNotEmpty, 0},
        {"Sonst, No", decision, 3, decision, -1, "SONST kann gel\xf6scht werden, \xe4ndert aber den Programmlauf!\n\nL\xd6SCHEN?", IDNO},
        {"Sonst, Yes", decision, 3,
         {"PROGRAMM", " Wenn Tastendruck Dann", "\t Uhr Start", "\t Uhr Stop", " EndeWenn", "ENDE."}, 3,
         "SONST kann gel\xf6scht werden, \xe4ndert aber den Programmlauf!\n\nL\xd6SCHEN?", IDYES},
        {"decision with Sonst from EndeWenn", decision, 5, decision, -1, ifNotEmpty, 0},
        {"decision with Sonst from Wenn", decision, 1, decision, -1, ifNotEmpty, 0},
        {"bare decision from Wenn", bare, 1, {"PROGRAMM", "ENDE."}, 1, "", 0},
        {"bare decision from EndeWenn", bare, 2, {"PROGRAMM", "ENDE."}, 1, "", 0},
        {"ENDE.", bare, 3, bare, -1, "", 0},
        {"PROGRAMM", bare, 0, bare, -1, "", 0},
        {"line above ENDE.", emptyLoop, 3, {"PROGRAMM", " Wiederhole ", " Bis Tastendruck", "ENDE."}, 3, "", 0},
        {"a branch line", decision, 2,
         {"PROGRAMM", " Wenn Tastendruck Dann", " Sonst", "\t Uhr Stop", " EndeWenn", "ENDE."}, 2, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VectorEditListing l = Make(c.before, {c.current});
        TestHost host;
        host.answer = c.answer;
        DeleteCurrentLine(l, host);
        EXPECT_EQ(l.lines, c.after);
        EXPECT_EQ(l.SelectedLines(), (Sel{c.selected < 0 ? c.current : c.selected}));
        // Derived from the listings, so a row cannot contradict itself: the modified mark must be
        // set when lines went, and must stay at -1 after a refusal or an answer of No.
        const bool changed = c.after != c.before;
        EXPECT_EQ(host.modified, changed ? 1 : -1);
        if (c.message.empty()) {
            EXPECT_TRUE(host.messages.empty());
        } else {
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0], c.message);
            EXPECT_EQ(host.flags[0], c.answer != 0 ? UINT(MB_YESNO | MB_ICONSTOP) : UINT(MB_OK | MB_ICONSTOP));
        }
    }
}

// After Sonst goes and its branch is emptied, the decision itself can go.
TEST(BlockRules, DecisionGoesStepByStep) {
    // The host keeps its default answer IDYES, without which the Sonst would stay and the steps
    // after it would not apply.
    VectorEditListing l = Make({"PROGRAMM", " Wenn Tastendruck Dann", " Sonst", "\t Uhr Stop", " EndeWenn", "ENDE."}, {2});
    TestHost host;
    DeleteCurrentLine(l, host);  // Sonst, answered Yes
    EXPECT_EQ(CanDeleteLine(l), 1);
    DeleteCurrentLine(l, host);  // the branch line, now at index 2
    // Only Wenn and EndeWenn are left between PROGRAMM and ENDE., at 1 and 2. The next call
    // removes both, and ENDE. moves up to index 1.
    l.SelectLine(1);
    EXPECT_EQ(CanDeleteLine(l), 1);
    DeleteCurrentLine(l, host);
    EXPECT_EQ(l.lines, (Lines{"PROGRAMM", "ENDE."}));
    EXPECT_EQ(l.SelectedLines(), (Sel{1}));
}

// The check is given no host and so shows no box: for the Sonst at 9 it answers 1 and leaves the
// question to DeleteCurrentLine. Exactly one line must be selected, so {1, 2} gives 0 although
// that empty loop can go from either of its lines. The full loop at 3 to 5 and the decision with a
// Sonst at 8 to 10 give 0 from both ends.
TEST(BlockRules, CanDeleteLine) {
    struct Case {
        Sel selected;
        int answer;
    };
    const Lines lines = {"PROGRAMM", " Wiederhole ", " Bis Tastendruck", " Wiederhole ", "\t Uhr Start",
                         " Bis Zahl > 1", " Wenn Tastendruck Dann", " EndeWenn", " Wenn Zahl = 1 Dann",
                         " Sonst", " EndeWenn", "ENDE."};
    const Case cases[] = {
        {{0}, 1},  {{1}, 1}, {{2}, 1},  {{3}, 0},  {{4}, 1},  {{5}, 0},  {{6}, 1},
        {{7}, 1},  {{8}, 0}, {{9}, 1},  {{10}, 0}, {{11}, 0}, {{1, 2}, 0}, {{}, 0},
    };
    for (const Case& c : cases) {
        VectorEditListing l = Make(lines, c.selected);
        // Make selects nothing for an empty list but does not clear either, so the row without a
        // selection has to be set up here.
        if (c.selected.empty()) l.ClearSelection();
        EXPECT_EQ(CanDeleteLine(l), c.answer) << testing::PrintToString(c.selected);
    }
}

// Marking has to respect nesting: from the Wiederhole at 2 it must pass the inner Bis at 9 and
// stop at the one at 14. From the Sonst at 6 the decision extends both ways, up to the Wenn at 3
// and down to the EndeWenn at 10.
TEST(BlockRules, Marking) {
    struct Case {
        const char* name;
        // The three marking functions share this signature: the listing and the index of the block
        // line to start from, which must be of the kind the function expects.
        void (*mark)(EditListing&, int);
        int line;
        Sel selected;
    };
    const Case cases[] = {
        {"outer loop", MarkLoop, 2, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {"inner loop", MarkLoop, 7, {7, 8, 9}},
        {"decision from EndeWenn", MarkIfFromEnd, 10, {3, 4, 5, 6, 7, 8, 9, 10}},
        {"decision from Sonst", MarkIfFromSonst, 6, {3, 4, 5, 6, 7, 8, 9, 10}},
        {"second decision from Sonst", MarkIfFromSonst, 12, {11, 12, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VectorEditListing l = Make(kNested, {c.line});
        c.mark(l, c.line);
        EXPECT_EQ(l.SelectedLines(), c.selected);
        // The current line stays where marking began, even at the end of the range: 10 for the
        // decision marked from its EndeWenn.
        EXPECT_EQ(l.CurrentLine(), c.line);
        EXPECT_EQ(l.lines, kNested);
    }
    // A loop without its Bis marks to the end of the listing.
    VectorEditListing open = Make({"PROGRAMM", " Wiederhole ", " Uhr Start"}, {1});
    MarkLoop(open, 1);
    EXPECT_EQ(open.SelectedLines(), (Sel{1, 2}));
}

}  // namespace
