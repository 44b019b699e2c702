#pragma once
// The items of a list box and of a combo box's list: Windows-1252 text with its item data,
// found by prefix or whole text (a-z folded), sorted the same way, and copied into the
// caller's buffer with a closing zero.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "platform/types.h"

// Order of sorted lists: by byte, with a-z and A-Z folded.
inline int CompareNoCase(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(AsciiLower(a[i]));
        const auto cb = static_cast<unsigned char>(AsciiLower(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

struct ListItem {
    std::string text;       // Windows-1252, tabs included
    LPARAM data = 0;        // item data (LB_SETITEMDATA, CB_SETITEMDATA)
    bool selected = false;  // list boxes with multiple or extended selection only
};

struct ItemList {
    std::vector<ListItem> items;  // in the order shown

    int Count() const { return static_cast<int>(items.size()); }
    bool Valid(int i) const { return i >= 0 && i < Count(); }
    ListItem& Item(int i) { return items[static_cast<size_t>(i)]; }
    const ListItem& Item(int i) const { return items[static_cast<size_t>(i)]; }

    // Index of the first item after `start` (wrapping round; -1 or a bad start: from the
    // first) whose text matches, -1 when none does.
    int Find(int start, std::string_view text, TextMatch match) const {
        const int n = Count();
        if (start < -1 || start >= n) start = -1;
        for (int k = 1; k <= n; ++k) {
            const int i = (start + k) % n;
            const std::string& t = Item(i).text;
            if (match == TextMatch::Whole ? EqualsNoCase(t, text) : StartsWithNoCase(t, text)) return i;
        }
        return -1;
    }

    // Where a sorted list takes `text`: after every item that sorts before it or equal.
    int SortedPosition(const std::string& text) const {
        const auto it = std::upper_bound(items.begin(), items.end(), text, [](const std::string& t, const ListItem& item) {
            return CompareNoCase(t, item.text) < 0;
        });
        return static_cast<int>(it - items.begin());
    }

    // LB_GETTEXT / CB_GETLBTEXT: item i's text with a closing zero into the buffer in lParam
    // (sized from the matching ..._GETTEXTLEN); returns its length.
    LRESULT CopyText(int i, LPARAM lParam) const {
        const std::string& text = Item(i).text;
        if (char* buf = LParamPtr<char>(lParam)) {
            std::copy(text.begin(), text.end(), buf);
            buf[text.size()] = '\0';
        }
        return static_cast<LRESULT>(text.size());
    }

    // The answers that list boxes and combo boxes give alike, with -1 (LB_ERR, CB_ERR) for an
    // index without an item or a text not found and 0 (LB_OKAY, CB_OKAY) for done.
    static constexpr LRESULT kNoItem = -1;
    LRESULT ItemTextReply(int i, LPARAM buffer) const { return Valid(i) ? CopyText(i, buffer) : kNoItem; }
    LRESULT ItemLengthReply(int i) const {
        return Valid(i) ? static_cast<LRESULT>(Item(i).text.size()) : kNoItem;
    }
    LRESULT ItemDataReply(int i) const { return Valid(i) ? Item(i).data : kNoItem; }
    LRESULT SetItemDataReply(int i, LPARAM data) {
        if (!Valid(i)) return kNoItem;
        Item(i).data = data;
        return 0;
    }
    LRESULT FindReply(int start, std::string_view text, TextMatch match) const {
        const int found = Find(start, text, match);
        return found < 0 ? kNoItem : found;
    }
};
static_assert(ItemList::kNoItem == LB_ERR && ItemList::kNoItem == CB_ERR && LB_OKAY == 0 && CB_OKAY == 0,
              "list boxes and combo boxes answer alike");
