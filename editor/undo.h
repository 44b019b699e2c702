#pragma once
// Undo and redo of the editor's changes. Each change of the listing (an insertion, an edited,
// deleted, cut or pasted block, "Neu", loading a file) is one step that keeps the listing as
// it was before and after: its lines, its current line and its selection, and the program
// info. Taking a step back or forth puts all of them back exactly.

#include <deque>
#include <string>
#include <vector>

#include "editor/edit_listing.h"
#include "files/program_info.h"

// Steps kept; the oldest is dropped when a new one would pass this.
constexpr int kUndoSteps = 100;

// The listing and the program info at one moment.
struct ListingSnapshot {
    std::vector<std::string> lines;  // every line, Windows-1252
    int current = -1;                // the current line (caret), -1 for an empty listing
    std::vector<int> selected;       // the selected lines, ascending
    ProgramInfo info;                // the program info; its `modified` flag is not compared
};

// One change: the state before it and after it.
struct UndoStep {
    ListingSnapshot before;
    ListingSnapshot after;
};

struct UndoHistory {
    std::deque<UndoStep> steps;  // oldest first
    int done = 0;                // steps[0, done) can be taken back, steps[done, end) redone
    int depth = 0;               // nesting of BeginChange; only the outermost change counts
    ListingSnapshot pending;     // the state when the outermost change began
    ListingSnapshot saved;       // the state that was last loaded or saved
};

ListingSnapshot TakeSnapshot(const EditListing& listing, const ProgramInfo& info);
// Puts the lines, the current line and the selection of `s` into `listing`.
void RestoreListing(const ListingSnapshot& s, EditListing& listing);
// Same lines, current line and selection (`sameInfo`: and the same program info).
bool SameListing(const ListingSnapshot& a, const ListingSnapshot& b);
bool SameInfo(const ProgramInfo& a, const ProgramInfo& b);

// A change begins: the state before it is kept. Changes may nest; the inner ones become part
// of the outer step.
void BeginChange(UndoHistory& history, const EditListing& listing, const ProgramInfo& info);
// The change begun last ends. When the listing or the program info differs from the state
// at its beginning, that is one step, and the steps that could be redone are dropped.
// Returns 1 when a step was recorded.
int EndChange(UndoHistory& history, const EditListing& listing, const ProgramInfo& info);

int CanUndo(const UndoHistory& history);
int CanRedo(const UndoHistory& history);

// Takes the last step back (Undo) or does the next one again (Redo): the listing gets the
// step's lines, current line and selection, and `info` its program info when the step
// changed it. Returns the modified flag the program has then (0 when listing and info are
// what was last loaded or saved, else 1), or -1 when there was nothing to do.
int Undo(UndoHistory& history, EditListing& listing, ProgramInfo& info);
int Redo(UndoHistory& history, EditListing& listing, ProgramInfo& info);

// The listing as it is now was just loaded or saved.
void MarkSaved(UndoHistory& history, const EditListing& listing, const ProgramInfo& info);
