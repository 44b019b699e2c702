// Undo and redo on plain listings: every kind of change, taken back and done again, gives the
// exact listing, current line, selection and program info; random changes unwind to the start.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "editor/block_rules.h"
#include "editor/undo.h"
#include "tests/support/memory_block_host.h"

namespace {

using Lines = std::vector<std::string>;

using Host = MemoryBlockHost;

const Lines kProgram = {
    "PROGRAMM",
    " Uhr Start",
    " Wiederhole ",
    "\t Ausgang 1 = I",
    "\t Warte 1 Sekunden",
    " Bis Zeit > 10",
    " Wiederhole ",
    " Bis Tastendruck",
    " Wenn Zahl = 3 Dann",
    " Sonst",
    " EndeWenn",
    " Uhr Stop",
    "ENDE.",
};

VectorEditListing Make(const Lines& lines, std::vector<int> selected) {
    VectorEditListing l(lines);
    if (!selected.empty()) l.SelectLine(selected.front());
    for (int i : selected) l.AddToSelection(i);
    return l;
}

ProgramInfo Info(const char* file, const char* name) {
    ProgramInfo info;
    std::snprintf(info.file, sizeof info.file, "%s", file);
    std::snprintf(info.name, sizeof info.name, "%s", name);
    return info;
}

void ExpectState(const VectorEditListing& l, const ProgramInfo& info, const ListingSnapshot& s) {
    EXPECT_EQ(l.lines, s.lines);
    EXPECT_EQ(l.CurrentLine(), s.current);
    EXPECT_EQ(l.SelectedLines(), s.selected);
    EXPECT_TRUE(SameInfo(info, s.info)) << info.file << " / " << s.info.file;
}

TEST(Undo, EveryKindOfChangeComesBackExactly) {
    struct Case {
        const char* what;
        std::vector<int> selected;
        std::function<void(VectorEditListing&, ProgramInfo&, Host&)> change;
    };
    const Case cases[] = {
        {"insert a line", {11},
         [](VectorEditListing& l, ProgramInfo&, Host&) {
             l.InsertLine(11, " Neues Blatt");
             l.SelectLine(12);
         }},
        {"insert a loop", {1},
         [](VectorEditListing& l, ProgramInfo&, Host&) {
             l.InsertLine(1, " Wiederhole ");
             l.InsertLine(2, " Bis Tastendruck");
             l.SelectLine(2);
         }},
        {"insert a decision", {4},
         [](VectorEditListing& l, ProgramInfo&, Host&) {
             l.InsertLine(4, "\t Wenn Zahl > 1 Dann");
             l.InsertLine(5, "\t Sonst");
             l.InsertLine(6, "\t EndeWenn");
             l.SelectLine(5);
         }},
        {"edit a line", {3},
         [](VectorEditListing& l, ProgramInfo&, Host&) {
             l.DeleteLine(3);
             l.InsertLine(3, "\t Ausgang 2 = O");
             l.SelectLine(3);
         }},
        {"delete a line", {4}, [](VectorEditListing& l, ProgramInfo&, Host& h) { DeleteCurrentLine(l, h); }},
        {"delete an empty loop", {7}, [](VectorEditListing& l, ProgramInfo&, Host& h) { DeleteCurrentLine(l, h); }},
        {"delete Sonst", {9}, [](VectorEditListing& l, ProgramInfo&, Host& h) { DeleteCurrentLine(l, h); }},
        {"cut a block", {2, 3, 4, 5}, [](VectorEditListing& l, ProgramInfo&, Host& h) { CutBlock(l, h); }},
        {"paste two lines into a loop", {5},
         [](VectorEditListing& l, ProgramInfo&, Host& h) {
             h.clipboard = "\t\t Zahl + 1\r\n\t\t Uhr Stop\r\n";
             PasteBlock(l, h);
         }},
        {"new program", {3},
         [](VectorEditListing& l, ProgramInfo& info, Host&) {
             l.Clear();
             l.AppendLine("PROGRAMM");
             l.AppendLine("ENDE.");
             l.SelectLine(1);
             info = Info("OHNENAME.VXT", "");
         }},
        {"load a file", {2, 3},
         [](VectorEditListing& l, ProgramInfo& info, Host&) {
             l.Clear();
             for (const char* line : {"PROGRAMM", " Zahl = 1", "ENDE."}) l.AppendLine(line);
             l.SelectLine(1);
             info = Info("/home/anna/AMPEL.VXT", "Ampel");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VectorEditListing l = Make(kProgram, c.selected);
        ProgramInfo info = Info("/home/anna/P.VXT", "Probe");
        Host host;
        host.clipboard = "x";
        UndoHistory history;
        const ListingSnapshot before = TakeSnapshot(l, info);
        BeginChange(history, l, info);
        c.change(l, info, host);
        ASSERT_EQ(EndChange(history, l, info), 1);
        const ListingSnapshot after = TakeSnapshot(l, info);
        EXPECT_EQ(CanUndo(history), 1);
        EXPECT_EQ(CanRedo(history), 0);

        EXPECT_GE(Undo(history, l, info), 0);
        ExpectState(l, info, before);
        EXPECT_EQ(CanUndo(history), 0);
        EXPECT_EQ(CanRedo(history), 1);
        EXPECT_GE(Redo(history, l, info), 0);
        ExpectState(l, info, after);
        EXPECT_EQ(Redo(history, l, info), -1);
    }
}

TEST(Undo, WhatIsNoStepAndWhatDropsTheRedo) {
    VectorEditListing l = Make(kProgram, {4});
    ProgramInfo info;
    Host host;
    UndoHistory history;
    // Moving the selection, or a refused deletion, changes no line: no step.
    BeginChange(history, l, info);
    l.SelectLine(2);
    DeleteCurrentLine(l, host);  // a loop with a body is not deleted
    EXPECT_EQ(EndChange(history, l, info), 0);
    EXPECT_EQ(CanUndo(history), 0);

    // A change made inside another becomes part of it.
    BeginChange(history, l, info);
    l.DeleteLine(1);
    BeginChange(history, l, info);
    l.DeleteLine(1);
    EXPECT_EQ(EndChange(history, l, info), 0);
    EXPECT_EQ(CanUndo(history), 0);  // nothing can be taken back while a change is open
    EXPECT_EQ(EndChange(history, l, info), 1);
    Undo(history, l, info);
    EXPECT_EQ(l.lines, kProgram);

    // A new change after an undo drops what could be redone.
    BeginChange(history, l, info);
    l.DeleteLine(11);
    EndChange(history, l, info);
    EXPECT_EQ(CanRedo(history), 0);
    EXPECT_EQ(history.steps.size(), 1u);
}

TEST(Undo, ModifiedFollowsTheSavedState) {
    VectorEditListing l = Make(kProgram, {1});
    ProgramInfo info;
    UndoHistory history;
    MarkSaved(history, l, info);
    BeginChange(history, l, info);
    l.DeleteLine(1);
    EndChange(history, l, info);
    EXPECT_EQ(Undo(history, l, info), 0);  // back to what was saved
    EXPECT_EQ(Redo(history, l, info), 1);
    // Saved after the change: now the state before it counts as changed.
    MarkSaved(history, l, info);
    EXPECT_EQ(Undo(history, l, info), 1);
    EXPECT_EQ(Redo(history, l, info), 0);

    // A step that changed only the program info brings it back and is judged by it too.
    BeginChange(history, l, info);
    std::strcpy(info.name, "Neu");
    EndChange(history, l, info);
    EXPECT_EQ(Undo(history, l, info), 0);
    EXPECT_STREQ(info.name, "");
}

// A listing that counts how often its lines are read.
struct CountingListing final : EditListing {
    VectorEditListing inner;
    mutable int reads = 0;
    int LineCount() const override { return inner.LineCount(); }
    int LineText(int index, char* buffer, int size) const override {
        ++reads;
        return inner.LineText(index, buffer, size);
    }
    int CurrentLine() const override { return inner.CurrentLine(); }
    std::vector<int> SelectedLines() const override { return inner.SelectedLines(); }

protected:
    void DoInsertLines(int index, const std::vector<std::string>& lines) override { inner.InsertLines(index, lines); }
    void DoDeleteLines(int first, int count) override { inner.DeleteLines(first, count); }
    void DoClear() override { inner.Clear(); }
    void DoSelectLine(int index) override { inner.SelectLine(index); }
    void DoClearSelection() override { inner.ClearSelection(); }
    void DoAddToSelection(int index) override { inner.AddToSelection(index); }
};

TEST(Undo, AStepKeepsOnlyWhatChanged) {
    CountingListing l;
    Lines program{"PROGRAMM"};
    for (int i = 0; i < 1000; ++i) program.push_back(" Zahl + " + std::to_string(i));
    program.push_back("ENDE.");
    l.InsertLines(0, program);
    l.SelectLine(500);
    ProgramInfo info;
    UndoHistory history;

    // A change that touches nothing reads nothing.
    l.reads = 0;
    BeginChange(history, l, info);
    EXPECT_EQ(EndChange(history, l, info), 0);
    EXPECT_EQ(l.reads, 0);

    // One line in: the step holds that line and reads none.
    BeginChange(history, l, info);
    l.InsertLine(500, " Uhr Start");
    l.SelectLine(501);
    ASSERT_EQ(EndChange(history, l, info), 1);
    EXPECT_EQ(l.reads, 0);
    ASSERT_EQ(history.steps.size(), 1u);
    EXPECT_EQ(history.steps[0].start, 500);
    EXPECT_TRUE(history.steps[0].removed.empty());
    EXPECT_EQ(history.steps[0].inserted, Lines{" Uhr Start"});

    // A line replaced by itself, and a block deleted and put back, are no step.
    BeginChange(history, l, info);
    l.DeleteLine(10);
    l.InsertLine(10, " Zahl + 9");
    l.DeleteLines(100, 50);
    l.InsertLines(100, Lines(program.begin() + 100, program.begin() + 150));
    EXPECT_EQ(EndChange(history, l, info), 0);
    EXPECT_EQ(l.reads, 1 + 89 + 50);  // the lines taken out and those between the two places

    // Edits at both ends make one step over the part between.
    BeginChange(history, l, info);
    l.DeleteLine(1);
    l.InsertLine(999, " Neues Blatt");
    ASSERT_EQ(EndChange(history, l, info), 1);
    EXPECT_EQ(history.steps[1].start, 1);
    EXPECT_EQ(history.steps[1].removed.size(), 999u);
    ASSERT_GE(Undo(history, l, info), 0);
    ASSERT_GE(Undo(history, l, info), 0);
    EXPECT_EQ(l.inner.lines, program);
    EXPECT_EQ(l.CurrentLine(), 500);
}

TEST(Undo, AHundredRandomChangesUnwindToTheStart) {
    std::mt19937 random(20261224);
    VectorEditListing l = Make(kProgram, {1});
    ProgramInfo info;
    Host host;
    UndoHistory history;
    const ListingSnapshot start = TakeSnapshot(l, info);
    // The state before and after each recorded step. A change that alters no line is no
    // step, though it may have moved the selection.
    std::vector<ListingSnapshot> befores;
    std::vector<ListingSnapshot> afters;
    while (befores.size() < static_cast<std::size_t>(kUndoSteps)) {
        const ListingSnapshot before = TakeSnapshot(l, info);
        BeginChange(history, l, info);
        const int n = l.LineCount();
        const int at = 1 + static_cast<int>(random() % static_cast<unsigned>(n > 1 ? n - 1 : 1));
        switch (random() % 5) {
        case 0:
            l.InsertLine(at, " Zahl + " + std::to_string(random() % 100));
            l.SelectLine(at + 1 < l.LineCount() ? at + 1 : at);
            break;
        case 1:
            l.SelectLine(at);
            DeleteCurrentLine(l, host);
            break;
        case 2:
            l.SelectLine(at);
            if (CopyBlock(l, host, kBlockCopy)) {
                l.SelectLine(1 + static_cast<int>(random() % static_cast<unsigned>(l.LineCount() - 1)));
                PasteBlock(l, host);
            }
            break;
        case 3:
            l.SelectLine(at);
            CutBlock(l, host);
            break;
        default:
            l.InsertLine(at, " Wiederhole ");
            l.InsertLine(at + 1, " Bis Tastendruck");
            l.SelectLine(at + 1);
            break;
        }
        if (EndChange(history, l, info) == 1) {
            befores.push_back(before);
            afters.push_back(TakeSnapshot(l, info));
        }
    }
    ASSERT_EQ(history.steps.size(), static_cast<std::size_t>(kUndoSteps));
    for (std::size_t i = befores.size(); i > 0; --i) {
        ASSERT_GE(Undo(history, l, info), 0) << i;
        ExpectState(l, info, befores[i - 1]);
    }
    EXPECT_EQ(Undo(history, l, info), -1);
    EXPECT_EQ(l.lines, start.lines);
    // And forward again to the last state.
    while (Redo(history, l, info) >= 0) {}
    ExpectState(l, info, afters.back());

    // One more change drops the oldest step: at most kUndoSteps are kept.
    BeginChange(history, l, info);
    l.DeleteLine(1);
    EndChange(history, l, info);
    EXPECT_EQ(history.steps.size(), static_cast<std::size_t>(kUndoSteps));
}

}  // namespace
