#pragma once
// Undo and redo of the editor's changes. Each change of the listing (an insertion, an edited,
// deleted, cut or pasted block, "Neu", loading a file) is one step. A step keeps only what
// changed: where, the lines taken out and the lines put in, the current line and the
// selection before and after, and the program info when it changed. Taking a step back or
// forth puts all of them back exactly. A change that alters no line and no program info is
// no step, and one that touches nothing reads nothing of the listing.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "editor/edit_listing.h"
#include "files/program_info.h"

// Steps kept; the oldest is dropped when a new one would pass this.
constexpr int kUndoSteps = 100;

// The listing and the program info at one moment (for comparing whole states).
struct ListingSnapshot {
    std::vector<std::string> lines;  // every line, Windows-1252
    int current = -1;                // the current line (caret), -1 for an empty listing
    std::vector<int> selected;       // the selected lines, ascending
    ProgramInfo info;                // the program info; its `modified` flag is not compared
};

ListingSnapshot TakeSnapshot(const EditListing& listing, const ProgramInfo& info);
bool SameInfo(const ProgramInfo& a, const ProgramInfo& b);

// Selected lines first .. last.
struct LineRun {
    int first;
    int last;
};

// The current line and the selection at one moment.
struct ListingSelection {
    int current = -1;
    std::vector<LineRun> runs;  // ascending, apart
};

// One change: lines `removed` at `start` became `inserted`.
struct UndoStep {
    int start = 0;
    std::vector<std::string> removed;
    std::vector<std::string> inserted;
    ListingSelection before;
    ListingSelection after;
    struct InfoChange {
        ProgramInfo before;
        ProgramInfo after;
    };
    std::unique_ptr<InfoChange> info;  // null when the program info stayed
};

// What the change under way has done so far: the lines of the part of the listing it
// touched, as they were (`oldLines`) and as they are (`newLines`), both from `first`.
struct ChangeRecord final : ListingObserver {
    ProgramInfo infoBefore;
    bool selectionTaken = false;
    ListingSelection selectionBefore;
    bool touched = false;
    int first = 0;
    std::vector<std::string> oldLines;
    std::vector<std::string> newLines;

    void BeforeSelectionChange(const EditListing& listing) override;
    void BeforeInsert(const EditListing& listing, int index, const std::vector<std::string>& lines) override;
    void BeforeDelete(const EditListing& listing, int first, int count) override;

private:
    // Widens the touched part to lines [from, to) of the listing as it is now.
    void Cover(const EditListing& listing, int from, int to);
};

struct UndoHistory {
    std::deque<UndoStep> steps;  // oldest first
    int done = 0;                // steps[0, done) can be taken back, steps[done, end) redone
    int depth = 0;               // nesting of BeginChange; only the outermost change counts
    EditListing* listing = nullptr;  // the listing of the change under way
    ChangeRecord pending;        // what the change under way has done
    int savedAt = -1;            // `done` when the listing was last loaded or saved, -1 gone
    ProgramInfo savedInfo;       // the program info then
};

// A change begins: from now on the listing tells the history what it changes. Changes may
// nest; the inner ones become part of the outer step.
void BeginChange(UndoHistory& history, EditListing& listing, const ProgramInfo& info);
// The change begun last ends. When the listing's lines or the program info differ from the
// state at its beginning, that is one step, and the steps that could be redone are dropped.
// Returns 1 when a step was recorded.
int EndChange(UndoHistory& history, EditListing& listing, const ProgramInfo& info);

int CanUndo(const UndoHistory& history);
int CanRedo(const UndoHistory& history);

// Takes the last step back (Undo) or does the next one again (Redo): the listing gets the
// step's lines, current line and selection, and `info` its program info when the step
// changed it. Returns the modified flag the program has then (0 at the step where the
// listing was last loaded or saved with that program info, else 1), or -1 when there was
// nothing to do.
int Undo(UndoHistory& history, EditListing& listing, ProgramInfo& info);
int Redo(UndoHistory& history, EditListing& listing, ProgramInfo& info);

// The listing as it is now was just loaded or saved.
void MarkSaved(UndoHistory& history, const EditListing& listing, const ProgramInfo& info);
