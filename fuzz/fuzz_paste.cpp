// Arbitrary bytes as a listing, a selection and a clipboard text: the block rules copy, cut,
// paste and delete through the undo history, and taking every step back must give the
// listing, its current line and its selection exactly as they were.
//
// Input: the listing's lines up to a zero byte, then the first and last selected line (one
// byte each), then the clipboard text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/block_rules.h"
#include "editor/undo.h"
#include "tests/support/memory_block_host.h"

namespace {

using FuzzHost = MemoryBlockHost;

bool Same(const VectorEditListing& l, const ListingSnapshot& s) {
    return l.lines == s.lines && l.CurrentLine() == s.current && l.SelectedLines() == s.selected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t end = input.find('\0');
    if (end == std::string_view::npos || end + 3 > input.size()) return 0;
    std::vector<std::string> lines = SplitClipboardText(input.substr(0, end));
    for (std::string& line : lines)
        if (line.size() > static_cast<std::size_t>(kMaxLineLength)) line.resize(kMaxLineLength);
    VectorEditListing l(lines);
    const int n = l.LineCount();
    if (n > 0) {
        const int first = static_cast<unsigned char>(input[end + 1]) % n;
        const int last = static_cast<unsigned char>(input[end + 2]) % n;
        l.SelectLine(first);
        for (int i = first; i <= last; ++i) l.AddToSelection(i);
    }
    FuzzHost host;
    host.clipboard = std::string(input.substr(end + 3));

    ProgramInfo info;
    UndoHistory history;
    const ListingSnapshot start = TakeSnapshot(l, info);
    std::vector<ListingSnapshot> states;  // before each step
    auto step = [&](auto change) {
        const ListingSnapshot before = TakeSnapshot(l, info);
        BeginChange(history, l, info);
        change();
        if (EndChange(history, l, info) == 1) states.push_back(before);
        for (int i = 0; i < l.LineCount(); ++i)
            if (l.Line(i).size() > static_cast<std::size_t>(kMaxLineLength)) __builtin_trap();
    };
    step([&] { CopyBlock(l, host, kBlockCopy); });
    step([&] { PasteBlock(l, host); });
    step([&] { CutBlock(l, host); });
    step([&] { DeleteCurrentLine(l, host); });
    step([&] { PasteBlock(l, host); });
    for (std::size_t i = states.size(); i > 0; --i) {
        if (Undo(history, l, info) < 0 || !Same(l, states[i - 1])) __builtin_trap();
    }
    if (Undo(history, l, info) != -1 || l.lines != start.lines) __builtin_trap();
    return 0;
}
