/*
 * Records editor changes as pairs of whole snapshots and moves back and forth through them.
 * BeginChange and EndChange must be paired: the outermost begin fills `pending`, and the matching
 * end compares it with the present state and may append a step. `done` divides the steps into
 * those to undo and those to redo, and Undo and Redo refuse while a change is open. Both put a
 * snapshot back and work out the modified flag by comparing with the state MarkSaved kept.
 */
#include "editor/undo.h"

#include <cstring>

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

void RestoreListing(const ListingSnapshot& s, EditListing& listing) {
    listing.Clear();
    for (const std::string& line : s.lines) listing.AppendLine(line);
    // SelectLine puts the caret; the selection is then set on its own, since the current
    // line need not be selected.
    listing.SelectLine(s.current);
    // Drops the selection that SelectLine made with the caret, leaving just the lines added next.
    listing.ClearSelection();
    for (int i : s.selected) listing.AddToSelection(i);
}

bool SameListing(const ListingSnapshot& a, const ListingSnapshot& b) {
    return a.current == b.current && a.selected == b.selected && a.lines == b.lines;
}

bool SameInfo(const ProgramInfo& a, const ProgramInfo& b) {
    return a.delayMs == b.delayMs && std::strcmp(a.file, b.file) == 0 && std::strcmp(a.name, b.name) == 0 &&
           std::strcmp(a.date, b.date) == 0 && std::strcmp(a.programClass, b.programClass) == 0 &&
           std::strcmp(a.info, b.info) == 0;
}

void BeginChange(UndoHistory& history, const EditListing& listing, const ProgramInfo& info) {
    if (history.depth++ == 0) history.pending = TakeSnapshot(listing, info);
}

int EndChange(UndoHistory& history, const EditListing& listing, const ProgramInfo& info) {
    // An end without a begin is ignored, and an inner end only lowers the depth.
    if (history.depth == 0 || --history.depth > 0) return 0;
    ListingSnapshot now = TakeSnapshot(listing, info);
    // Only a change of the lines or of the program info is a step; moving the selection
    // alone is not.
    if (now.lines == history.pending.lines && SameInfo(now.info, history.pending.info)) return 0;
    // A new step replaces the redoable ones: with 5 steps and `done` at 3, steps 3 and 4 go, the
    // new one lands at index 3 and `done` becomes 4.
    history.steps.erase(history.steps.begin() + history.done, history.steps.end());
    history.steps.push_back(UndoStep{std::move(history.pending), std::move(now)});
    if (static_cast<int>(history.steps.size()) > kUndoSteps) history.steps.pop_front();
    // Taken after the possible pop_front, so at the limit `done` stays at 100 rather than 101.
    history.done = static_cast<int>(history.steps.size());
    history.pending = ListingSnapshot{};
    return 1;
}

int CanUndo(const UndoHistory& history) { return history.depth == 0 && history.done > 0 ? 1 : 0; }

int CanRedo(const UndoHistory& history) {
    return history.depth == 0 && history.done < static_cast<int>(history.steps.size()) ? 1 : 0;
}

namespace {
// Puts `to` into the listing and, when the step changed the program info, into `info`.
int Apply(const UndoHistory& history, const ListingSnapshot& from, const ListingSnapshot& to, EditListing& listing,
          ProgramInfo& info) {
    RestoreListing(to, listing);
    // When the step left the info alone, the present `info` stays, including anything changed in
    // it outside the steps.
    if (!SameInfo(from.info, to.info)) {
        const std::int16_t modified = info.modified;
        info = to.info;
        info.modified = modified;
    }
    // Caret and selection don't count here, so returning to the saved lines and info gives 0 even
    // with another line selected.
    const bool saved = to.lines == history.saved.lines && SameInfo(info, history.saved.info);
    return saved ? 0 : 1;
}
}  // namespace

int Undo(UndoHistory& history, EditListing& listing, ProgramInfo& info) {
    if (!CanUndo(history)) return -1;
    // Lowering `done` first gives the index of the last step done, which thereby becomes the next
    // to redo.
    const UndoStep& step = history.steps[static_cast<std::size_t>(--history.done)];
    return Apply(history, step.after, step.before, listing, info);
}

int Redo(UndoHistory& history, EditListing& listing, ProgramInfo& info) {
    if (!CanRedo(history)) return -1;
    // Uses the old `done` as the index, then counts that step as done.
    const UndoStep& step = history.steps[static_cast<std::size_t>(history.done++)];
    return Apply(history, step.before, step.after, listing, info);
}

void MarkSaved(UndoHistory& history, const EditListing& listing, const ProgramInfo& info) {
    history.saved = TakeSnapshot(listing, info);
}
