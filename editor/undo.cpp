/*
 * Records changes of a listing as small line differences and replays them in either direction.
 * BeginChange hooks the history's pending ChangeRecord into the listing as its observer; the
 * record is then told of each insertion and deletion before it happens and mirrors it in
 * `newLines`, while `oldLines` keeps the original text. EndChange trims what both have in common
 * and stores the rest as a step. Undo and Redo move `done` through the steps and swap the lines.
 * Every BeginChange needs its EndChange, since undo and redo are refused while `depth` is not 0.
 */
#include "editor/undo.h"

#include <algorithm>
#include <cstring>
#include <iterator>

ListingSnapshot TakeSnapshot(const EditListing& listing, const ProgramInfo& info) {
    ListingSnapshot s;
    const int n = listing.LineCount();
    s.lines.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) s.lines.push_back(listing.Line(i));
    s.current = listing.CurrentLine();
    s.selected = listing.SelectedLines();
    s.info = info;
    return s;
}

// strcmp stops at the terminator, so leftover bytes behind a shorter text make no difference.
bool SameInfo(const ProgramInfo& a, const ProgramInfo& b) {
    return a.delayMs == b.delayMs && std::strcmp(a.file, b.file) == 0 && std::strcmp(a.name, b.name) == 0 &&
           std::strcmp(a.date, b.date) == 0 && std::strcmp(a.programClass, b.programClass) == 0 &&
           std::strcmp(a.info, b.info) == 0;
}

namespace {

// Packs the selected lines into runs: 2, 3, 4, 7 become 2..4 and 7..7. Merging looks only at the
// last run, so it relies on ascending line numbers.
ListingSelection SelectionOf(const EditListing& listing) {
    ListingSelection s;
    s.current = listing.CurrentLine();
    for (int line : listing.SelectedLines()) {
        if (!s.runs.empty() && s.runs.back().last + 1 == line) ++s.runs.back().last;
        else s.runs.push_back(LineRun{line, line});
    }
    return s;
}

// SelectLine puts the caret; the selection is then set on its own, since the current line
// need not be selected.
void RestoreSelection(const ListingSelection& s, EditListing& listing) {
    listing.SelectLine(s.current);
    listing.ClearSelection();
    for (const LineRun& run : s.runs)
        for (int i = run.first; i <= run.last; ++i) listing.AddToSelection(i);
}

std::vector<std::string> ReadLines(const EditListing& listing, int from, int to) {
    std::vector<std::string> lines;
    // A negative difference would turn into a huge size, hence the lower bound of 0.
    lines.reserve(static_cast<std::size_t>(std::max(0, to - from)));
    for (int i = from; i < to; ++i) lines.push_back(listing.Line(i));
    return lines;
}

}  // namespace

// Only the first call within a change counts; a later one would capture a selection the change has
// already altered.
void ChangeRecord::BeforeSelectionChange(const EditListing& listing) {
    if (selectionTaken) return;
    selectionBefore = SelectionOf(listing);
    selectionTaken = true;
}

// Lines outside the touched part are unchanged, so they are the same in the old and the new
// listing; widening reads them once from the listing as it is.
void ChangeRecord::Cover(const EditListing& listing, int from, int to) {
    if (!touched) {
        touched = true;
        first = from;
        oldLines = ReadLines(listing, from, to);
        newLines = oldLines;
        return;
    }
    if (from < first) {
        std::vector<std::string> before = ReadLines(listing, from, first);
        oldLines.insert(oldLines.begin(), before.begin(), before.end());
        newLines.insert(newLines.begin(), std::make_move_iterator(before.begin()), std::make_move_iterator(before.end()));
        first = from;
    }
    const int end = first + static_cast<int>(newLines.size());
    if (to > end) {
        std::vector<std::string> after = ReadLines(listing, end, to);
        oldLines.insert(oldLines.end(), after.begin(), after.end());
        newLines.insert(newLines.end(), std::make_move_iterator(after.begin()), std::make_move_iterator(after.end()));
    }
}

void ChangeRecord::BeforeInsert(const EditListing& listing, int index, const std::vector<std::string>& lines) {
    BeforeSelectionChange(listing);
    Cover(listing, index, index);
    newLines.insert(newLines.begin() + (index - first), lines.begin(), lines.end());
}

void ChangeRecord::BeforeDelete(const EditListing& listing, int from, int count) {
    BeforeSelectionChange(listing);
    Cover(listing, from, from + count);
    const auto at = newLines.begin() + (from - first);
    newLines.erase(at, at + count);
}

void BeginChange(UndoHistory& history, EditListing& listing, const ProgramInfo& info) {
    if (history.depth++ > 0) return;
    history.pending = ChangeRecord{};
    history.pending.infoBefore = info;
    history.listing = &listing;
    // The listing now holds a bare pointer into the history, so the history must stay at its
    // address until EndChange.
    listing.observer = &history.pending;
}

int EndChange(UndoHistory& history, EditListing& listing, const ProgramInfo& info) {
    // An EndChange without a beginning and the end of an inner change both stop here.
    if (history.depth == 0 || --history.depth > 0) return 0;
    if (history.listing != nullptr) history.listing->observer = nullptr;
    history.listing = nullptr;
    ChangeRecord record = std::move(history.pending);
    history.pending = ChangeRecord{};

    // Lines put back as they were are no change.
    auto& oldLines = record.oldLines;
    auto& newLines = record.newLines;
    std::size_t head = 0;
    while (head < oldLines.size() && head < newLines.size() && oldLines[head] == newLines[head]) ++head;
    // The tail may not reach into the head, or a line would count twice. Example: A B C D becoming
    // A X D gives head 1 and tail 1, so B C is removed and X inserted one line after `first`. For
    // A A becoming A, head is 1 and tail stays 0.
    std::size_t tail = 0;
    while (tail < oldLines.size() - head && tail < newLines.size() - head &&
           oldLines[oldLines.size() - 1 - tail] == newLines[newLines.size() - 1 - tail])
        ++tail;
    // With equal sizes, a head that reaches the end means all lines match.
    const bool linesChanged = oldLines.size() != newLines.size() || head < oldLines.size();
    const bool infoChanged = !SameInfo(info, record.infoBefore);
    // Moving the selection alone is no step.
    if (!linesChanged && !infoChanged) return 0;

    UndoStep step;
    step.start = record.first + static_cast<int>(head);
    step.removed.assign(std::make_move_iterator(oldLines.begin() + static_cast<std::ptrdiff_t>(head)),
                        std::make_move_iterator(oldLines.end() - static_cast<std::ptrdiff_t>(tail)));
    step.inserted.assign(std::make_move_iterator(newLines.begin() + static_cast<std::ptrdiff_t>(head)),
                         std::make_move_iterator(newLines.end() - static_cast<std::ptrdiff_t>(tail)));
    step.after = SelectionOf(listing);
    // If the listing reported nothing, only the program info changed, and the present selection
    // serves for both sides.
    step.before = record.selectionTaken ? std::move(record.selectionBefore) : step.after;
    if (infoChanged) step.info = std::make_unique<UndoStep::InfoChange>(UndoStep::InfoChange{record.infoBefore, info});

    history.steps.erase(history.steps.begin() + history.done, history.steps.end());
    // A saved state among the dropped redo steps can no longer be reached: savedAt 5 with done 3
    // becomes -1.
    if (history.savedAt > history.done) history.savedAt = -1;
    history.steps.push_back(std::move(step));
    if (static_cast<int>(history.steps.size()) > kUndoSteps) {
        history.steps.pop_front();
        // Dropping the oldest step shifts every position down by one. Position 0, the state before
        // that step, is gone.
        history.savedAt = history.savedAt > 0 ? history.savedAt - 1 : -1;
    }
    history.done = static_cast<int>(history.steps.size());
    return 1;
}

int CanUndo(const UndoHistory& history) { return history.depth == 0 && history.done > 0 ? 1 : 0; }

int CanRedo(const UndoHistory& history) {
    return history.depth == 0 && history.done < static_cast<int>(history.steps.size()) ? 1 : 0;
}

namespace {
// Lines `from` at the step's start become `to`; the selection and, when the step changed
// it, the program info become those of `state`.
int Apply(const UndoHistory& history, const UndoStep& step, bool back, EditListing& listing, ProgramInfo& info) {
    const std::vector<std::string>& from = back ? step.inserted : step.removed;
    const std::vector<std::string>& to = back ? step.removed : step.inserted;
    // Both calls use the same start: once the old lines are out, the new ones belong exactly
    // there.
    listing.DeleteLines(step.start, static_cast<int>(from.size()));
    listing.InsertLines(step.start, to);
    RestoreSelection(back ? step.before : step.after, listing);
    if (step.info != nullptr) {
        // The flag stored in the step is out of date, so the present one is kept; the caller gets
        // the new one as the return value.
        const std::int16_t modified = info.modified;
        info = back ? step.info->before : step.info->after;
        info.modified = modified;
    }
    // `done` has already been moved by Undo or Redo, so this compares the position just reached.
    return history.done == history.savedAt && SameInfo(info, history.savedInfo) ? 0 : 1;
}
}  // namespace

int Undo(UndoHistory& history, EditListing& listing, ProgramInfo& info) {
    if (!CanUndo(history)) return -1;
    // Steps before `done` are applied, so the one to take back is at done - 1. No change is open
    // here, so this history is not observing the listing and the replay records no new step.
    const UndoStep& step = history.steps[static_cast<std::size_t>(--history.done)];
    return Apply(history, step, true, listing, info);
}

int Redo(UndoHistory& history, EditListing& listing, ProgramInfo& info) {
    if (!CanRedo(history)) return -1;
    // The next step to redo sits at `done` itself, which then moves past it.
    const UndoStep& step = history.steps[static_cast<std::size_t>(history.done++)];
    return Apply(history, step, false, listing, info);
}

// Only the position and the program info are noted, not the lines. Call it after the EndChange of
// a change that belongs to the saved state, because recording a step moves `done`.
void MarkSaved(UndoHistory& history, const EditListing&, const ProgramInfo& info) {
    history.savedAt = history.done;
    history.savedInfo = info;
}
