#pragma once
// A block-rule host for tests and fuzzing: answers every question with Yes (or OK) and
// keeps the clipboard in memory.

#include <string>

#include "editor/block_rules.h"

struct MemoryBlockHost final : BlockHost {
    std::string clipboard;
    void SetModified(int) override {}
    int Message(const char*, UINT flags) override { return (flags & MB_YESNO) ? IDYES : IDOK; }
    int PutClipboardText(const std::string& text) override {
        clipboard = text;
        return 1;
    }
    int TakeClipboardText(std::string& text) override {
        text = clipboard;
        return text.empty() ? 0 : 1;
    }
};
