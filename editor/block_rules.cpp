#include "editor/block_rules.h"

#include <algorithm>

#include "ids/string_ids.h"
#include "platform/resource.h"
#include "platform/text.h"

namespace {

// String-table entries of the block messages and the question before deleting Sonst.
enum : UINT {
    kLoopNotEmpty = IDS_LOOP_NOT_EMPTY,
    kAskDeleteSonst = IDS_ASK_DELETE_SONST,
    kIfNotEmpty = IDS_IF_NOT_EMPTY,
};

// The keyword tests compare this many leading characters of the keyword's string-table
// text, a-z and A-Z alike.
struct BlockTest {
    UINT keyword;
    int length;
};
constexpr BlockTest kIsWiederhole{IDS_WIEDERHOLE, 3};
constexpr BlockTest kIsBis{IDS_BIS, 3};
constexpr BlockTest kIsWenn{IDS_WENN, 2};
constexpr BlockTest kIsSonst{IDS_SONST, 3};
constexpr BlockTest kIsEnde{IDS_ENDE, 3};

int Test(const EditListing& listing, int index, const BlockTest& test) {
    if (index < 0 || index >= listing.LineCount()) return 0;
    const std::string line = listing.Line(index);
    const std::string_view text = StripIndent(line);
    const std::string keyword = LoadStringText(test.keyword);
    if (static_cast<int>(keyword.size()) < test.length || static_cast<int>(text.size()) < test.length) return 0;
    return StartsWithNoCase(text.substr(0, static_cast<std::size_t>(test.length)),
                            std::string_view(keyword).substr(0, static_cast<std::size_t>(test.length)))
               ? 1
               : 0;
}

// Case-sensitive test of a listing line (after its indentation) against a keyword entry.
bool Begins(const EditListing& listing, int index, UINT keyword, int n) {
    if (index < 0 || index >= listing.LineCount()) return false;
    const std::string line = listing.Line(index);
    return StartsWithPrefix(StripIndent(line), LoadStringText(keyword), n);
}

void DeletePair(EditListing& listing, BlockHost& host, int first) {
    listing.DeleteLine(first + 1);
    listing.DeleteLine(first);
    SelectAfterDelete(listing, first);
    host.SetModified(1);
}

void ShowStop(BlockHost& host, UINT entry) {
    host.Message(LoadStringText(entry).c_str(), MB_OK | MB_ICONSTOP);
}

}  // namespace

std::string_view StripIndent(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    return line.substr(i);
}

int CountTabs(std::string_view line) { return static_cast<int>(std::count(line.begin(), line.end(), '\t')); }

bool StartsWithPrefix(std::string_view text, std::string_view keyword, int n) {
    if (n <= 0 || static_cast<int>(keyword.size()) < n || static_cast<int>(text.size()) < n) return false;
    return text.substr(0, static_cast<std::size_t>(n)) == keyword.substr(0, static_cast<std::size_t>(n));
}

int LineDepth(const EditListing& listing, int index) {
    if (index < 0 || index >= listing.LineCount()) return 0;
    return CountTabs(listing.Line(index));
}

int IsWiederholeLine(const EditListing& listing, int index) { return Test(listing, index, kIsWiederhole); }
int IsBisLine(const EditListing& listing, int index) { return Test(listing, index, kIsBis); }
int IsWennLine(const EditListing& listing, int index) { return Test(listing, index, kIsWenn); }
int IsSonstLine(const EditListing& listing, int index) { return Test(listing, index, kIsSonst); }
int IsEndeLine(const EditListing& listing, int index) { return Test(listing, index, kIsEnde); }

// A line right after a "Wiederhole", "Wenn" or "Sonst" line goes one level deeper; after
// any other line it takes that line's depth.
void FillEmptyProgram(EditListing& listing) {
    listing.Clear();
    listing.AppendLine(LoadStringText(IDS_PROGRAMM));
    listing.AppendLine(LoadStringText(IDS_PROGRAMM_ENDE));
    listing.SelectLine(1);
}

int NewLineDepth(const EditListing& listing, int pos) {
    if (pos <= 0) return 0;
    const int before = pos - 1;
    int depth = LineDepth(listing, before);
    if (Begins(listing, before, IDS_WIEDERHOLE, 3)) ++depth;
    if (Begins(listing, before, IDS_WENN, 2)) ++depth;
    if (Begins(listing, before, IDS_SONST, 3)) ++depth;
    return depth;
}

// Removing stops at the first character that is no tab: a line from another program with
// fewer leading tabs than the block's first line keeps its text.
void ShiftIndent(std::string& text, int delta) {
    if (delta > 0) {
        text.insert(0, static_cast<std::size_t>(delta), '\t');
        return;
    }
    std::size_t n = 0;
    while (n < text.size() && static_cast<int>(n) < -delta && text[n] == '\t') ++n;
    text.erase(0, n);
}

std::string ClipboardTextOf(const EditListing& listing, const std::vector<int>& lines) {
    std::string text;
    for (int index : lines) {
        text += listing.Line(index);
        text += "\r\n";
    }
    return text;
}

std::vector<std::string> SplitClipboardText(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last) end = text.size();
        std::size_t stop = end;
        if (!last && stop > start && text[stop - 1] == '\r') --stop;
        lines.emplace_back(text.substr(start, stop - start));
        start = last ? text.size() : end + 1;
    }
    return lines;
}

/* A whole block: adjacent lines between "PROGRAMM" and "ENDE." that start and end at one
   depth d, go nowhere below it, and hold at depth d as many "Wenn" as "End" lines and as
   many "Wiederhole" as "Bis" lines; a single line must be a plain statement. */
int CopyBlock(EditListing& listing, BlockHost& host, int mode) {
    const std::vector<int> sel = listing.SelectedLines();
    if (sel.empty()) return 0;
    const int first = sel.front();
    const int last = sel.back();
    if (first == 0 || last == listing.LineCount() - 1) return 0;
    if (sel.size() == 1) {
        if (IsWiederholeLine(listing, first) || IsBisLine(listing, first) || IsWennLine(listing, first) ||
            IsSonstLine(listing, first) || IsEndeLine(listing, first))
            return 0;
    } else if (last - first + 1 != static_cast<int>(sel.size())) {
        return 0;
    }
    const int d = LineDepth(listing, first);
    if (LineDepth(listing, last) != d || IsBisLine(listing, first)) return 0;
    int wenn = 0, ende = 0, wiederhole = 0, bis = 0;
    for (int i : sel) {
        const int depth = LineDepth(listing, i);
        if (depth < d) return 0;
        if (depth != d) continue;
        wenn += IsWennLine(listing, i);
        ende += IsEndeLine(listing, i);
        wiederhole += IsWiederholeLine(listing, i);
        bis += IsBisLine(listing, i);
    }
    if (wenn != ende || wiederhole != bis) return 0;
    if (mode == kBlockTest) return 1;

    PutLinesOnClipboard(listing, host, sel);
    if (mode & kBlockDelete) {
        listing.DeleteLines(first, last - first + 1);  // the block's lines are adjacent
        listing.ClearSelection();
        listing.SelectLine(first);
        host.SetModified(1);
    }
    return 1;
}

int CutBlock(EditListing& listing, BlockHost& host) { return CopyBlock(listing, host, kBlockCut); }

void PutLinesOnClipboard(const EditListing& listing, BlockHost& host, const std::vector<int>& lines) {
    host.PutClipboardText(ClipboardTextOf(listing, lines));
}

/* Pasted lines keep their relative indentation; the first lands at the depth of the line
   before which it goes, one deeper before a "Bis", "Sonst" or "EndeWenn" line, so that
   text pasted there goes inside the structure. */
void PasteBlock(EditListing& listing, BlockHost& host) {
    int cur = listing.CurrentLine();
    if (cur < 0) return;
    listing.SelectLine(cur);
    if (cur == 0) cur = 1;
    std::string text;
    if (!host.TakeClipboardText(text)) return;
    std::vector<std::string> lines = SplitClipboardText(text);
    if (lines.empty()) return;

    const int s = CountTabs(lines.front());
    int t = LineDepth(listing, cur) + IsBisLine(listing, cur) + IsSonstLine(listing, cur);
    if (IsEndeLine(listing, cur) && cur != listing.LineCount() - 1) ++t;
    for (std::string& line : lines) ShiftIndent(line, t - s);
    // A line longer than a listing line is cut; the listing never holds more.
    const int count = static_cast<int>(lines.size());
    listing.InsertLines(cur, std::move(lines));
    cur += count;
    listing.ClearSelection();
    listing.SelectLine(std::min(cur, listing.LineCount() - 1));
    host.SetModified(1);
}

int CanDeleteLine(const EditListing& listing) {
    if (listing.SelectedLines().size() != 1) return 0;
    const int cur = listing.CurrentLine();
    if (cur < 0) return 0;
    if (Begins(listing, cur, IDS_PROGRAMM_ENDE, 3)) return 0;
    if (Begins(listing, cur, IDS_SONST, 4)) return 1;
    if (Begins(listing, cur, IDS_BIS, 3)) return Begins(listing, cur - 1, IDS_WIEDERHOLE, 4) ? 1 : 0;
    if (Begins(listing, cur, IDS_WIEDERHOLE, 4)) return Begins(listing, cur + 1, IDS_BIS, 3) ? 1 : 0;
    if (Begins(listing, cur, IDS_ENDE, 4)) return Begins(listing, cur - 1, IDS_WENN, 2) ? 1 : 0;
    if (Begins(listing, cur, IDS_WENN, 2)) return Begins(listing, cur + 1, IDS_ENDE, 4) ? 1 : 0;
    return 1;
}

/* A loop goes only when it is empty, a decision only once its "Sonst" line is gone and its
   branch is empty; "Sonst" itself goes after a question, joining its branch to Dann. */
void DeleteCurrentLine(EditListing& listing, BlockHost& host) {
    const int cur = listing.CurrentLine();
    if (cur <= 0) return;
    if (Begins(listing, cur, IDS_PROGRAMM_ENDE, 3)) return;
    if (Begins(listing, cur, IDS_SONST, 3)) {
        if (host.Message(LoadStringText(kAskDeleteSonst).c_str(), MB_YESNO | MB_ICONSTOP) != IDYES) return;
    } else if (Begins(listing, cur, IDS_BIS, 3)) {
        if (Begins(listing, cur - 1, IDS_WIEDERHOLE, 3)) DeletePair(listing, host, cur - 1);
        else ShowStop(host, kLoopNotEmpty);
        return;
    } else if (Begins(listing, cur, IDS_WIEDERHOLE, 3)) {
        if (Begins(listing, cur + 1, IDS_BIS, 3)) DeletePair(listing, host, cur);
        else ShowStop(host, kLoopNotEmpty);
        return;
    } else if (Begins(listing, cur, IDS_ENDE, 3)) {
        if (Begins(listing, cur - 1, IDS_WENN, 2)) DeletePair(listing, host, cur - 1);
        else ShowStop(host, kIfNotEmpty);
        return;
    } else if (Begins(listing, cur, IDS_WENN, 2)) {
        if (Begins(listing, cur + 1, IDS_ENDE, 3)) DeletePair(listing, host, cur);
        else ShowStop(host, kIfNotEmpty);
        return;
    }
    listing.DeleteLine(cur);
    SelectAfterDelete(listing, cur);
    host.SetModified(1);
}

void SelectAfterDelete(EditListing& listing, int index) {
    const int last = listing.LineCount() - 1;
    if (index > last) index = last;
    listing.ClearSelection();
    listing.SelectLine(index);
}

void MarkLoop(EditListing& listing, int index) {
    const int d = LineDepth(listing, index);
    for (int i = index; i < listing.LineCount(); ++i) {
        listing.AddToSelection(i);
        if (IsBisLine(listing, i) && LineDepth(listing, i) == d) break;
    }
}

void MarkIfFromEnd(EditListing& listing, int index) {
    const int d = LineDepth(listing, index);
    for (int i = index; i >= 1; --i) {
        listing.AddToSelection(i);
        if (IsWennLine(listing, i) && LineDepth(listing, i) == d) break;
    }
}

void MarkIfFromSonst(EditListing& listing, int index) {
    const int d = LineDepth(listing, index);
    for (int i = index - 1; i >= 1; --i) {
        listing.AddToSelection(i);
        if (IsWennLine(listing, i) && LineDepth(listing, i) == d) break;
    }
    for (int i = index + 1; i < listing.LineCount(); ++i) {
        listing.AddToSelection(i);
        if (IsEndeLine(listing, i) && LineDepth(listing, i) == d) break;
    }
}
