// Global atoms and global memory blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/memory.h"

namespace {
// Exercises Windows-style global atoms and global memory blocks through their public calls. Atoms
// are reference counted, so one lives until it has been deleted as often as it was added. Blocks
// go from allocation through nested locks to the free, after which the handle is dead. Totals are
// compared with a count taken at the start of the test, so entries held elsewhere do not matter.
TEST(Atoms, SameNameWithoutCaseGivesTheSameAtomAndCountsReferences) {
    const int before = GlobalAtomCount();
    const ATOM a = GlobalAddAtom("PROGMAN");
    ASSERT_NE(a, 0);
    EXPECT_GE(a, 0xC000);
    EXPECT_EQ(GlobalAddAtom("progman"), a);
    const ATOM b = GlobalAddAtom("Vexo");
    EXPECT_NE(b, a);
    EXPECT_EQ(GlobalAtomCount(), before + 2);

    char buf[16];
    EXPECT_EQ(GlobalGetAtomName(a, buf, sizeof buf), 7u);
    EXPECT_STREQ(buf, "PROGMAN");  // the spelling of the first add
    // Four bytes hold three characters and the terminator, so the name is cut to "PRO" and the
    // result counts only the characters copied.
    char small[4];
    EXPECT_EQ(GlobalGetAtomName(a, small, sizeof small), 3u);
    EXPECT_STREQ(small, "PRO");

    EXPECT_EQ(GlobalDeleteAtom(a), 0);  // one reference left
    EXPECT_EQ(GlobalGetAtomName(a, buf, sizeof buf), 7u);
    EXPECT_EQ(GlobalDeleteAtom(a), 0);
    EXPECT_EQ(GlobalGetAtomName(a, buf, sizeof buf), 0u);
    EXPECT_EQ(GlobalDeleteAtom(a), a);  // no longer held: failure
    EXPECT_EQ(GlobalDeleteAtom(b), 0);
    EXPECT_EQ(GlobalAtomCount(), before);
}

TEST(Atoms, InvalidNamesAndAtoms) {
    EXPECT_EQ(GlobalAddAtom(nullptr), 0);
    EXPECT_EQ(GlobalAddAtom(""), 0);
    EXPECT_EQ(GlobalAddAtom(std::string(256, 'x').c_str()), 0);
    char buf[8] = "x";
    EXPECT_EQ(GlobalGetAtomName(0x1234, buf, sizeof buf), 0u);
    EXPECT_EQ(GlobalDeleteAtom(0x1234), 0x1234);  // not a string atom we hold
}

TEST(Atoms, FreedSlotsAreReused) {
    const ATOM a = GlobalAddAtom("eins");
    ASSERT_EQ(GlobalDeleteAtom(a), 0);
    const ATOM b = GlobalAddAtom("zwei");
    // The value of a freed atom is handed out again, so an atom kept past its last delete may name
    // another string.
    EXPECT_EQ(b, a);
    char buf[8];
    GlobalGetAtomName(b, buf, sizeof buf);
    EXPECT_STREQ(buf, "zwei");
    GlobalDeleteAtom(b);
}

TEST(Blocks, AllocateLockWriteAndFree) {
    const int before = GlobalBlockCount();
    const HGLOBAL h = GlobalAlloc(GHND | GMEM_DDESHARE, 64);
    ASSERT_NE(h, 0);
    EXPECT_EQ(GlobalSize(h), 64u);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(p[i], 0) << i;
    // The text has 19 characters; the 20th byte copied is its terminator, which the string
    // comparison further down relies on.
    std::memcpy(p, "[CreateGroup(Vexo)]", 20);
    EXPECT_EQ(GlobalLock(h), p);  // the same bytes at every lock
    EXPECT_EQ(GlobalUnlock(h), TRUE);   // still locked once
    EXPECT_EQ(GlobalUnlock(h), FALSE);  // now unlocked
    EXPECT_EQ(GlobalUnlock(h), FALSE);
    EXPECT_STREQ(static_cast<char*>(GlobalLock(h)), "[CreateGroup(Vexo)]");
    GlobalUnlock(h);

    const HGLOBAL other = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(other, 0);
    EXPECT_NE(other, h);
    EXPECT_NE(GlobalLock(other), nullptr);
    EXPECT_EQ(GlobalSize(other), 0u);
    EXPECT_EQ(GlobalBlockCount(), before + 2);

    EXPECT_EQ(GlobalFree(h), 0);
    EXPECT_EQ(GlobalFree(h), h);  // already freed
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalSize(h), 0u);
    // This block is still locked from the check above, and the free succeeds all the same.
    EXPECT_EQ(GlobalFree(other), 0);
    EXPECT_EQ(GlobalBlockCount(), before);
}

TEST(Blocks, HugeRequestFailsInsteadOfAborting) {
    EXPECT_EQ(GlobalAlloc(GHND, 0xFFFFFFFFu), 0);
    EXPECT_EQ(GlobalLock(0), nullptr);
}
}  // namespace
