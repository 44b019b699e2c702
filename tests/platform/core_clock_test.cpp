// The millisecond clock: the virtual clock of the tests, and the wrap at 2^32.
#include <gtest/gtest.h>

#include "platform/clock.h"

namespace {
class ClockTest : public ::testing::Test {
protected:
    void TearDown() override { UseRealClock(); }
};

TEST_F(ClockTest, VirtualClockMovesOnlyWhenAdvanced) {
    UseVirtualClock(1000);
    EXPECT_TRUE(IsVirtualClock());
    EXPECT_EQ(NowMs(), 1000u);
    EXPECT_EQ(NowMs(), 1000u);
    AdvanceVirtualClock(250);
    EXPECT_EQ(NowMs(), 1250u);
    WaitMs(20);  // a busy wait on the virtual clock advances it at once
    EXPECT_EQ(NowMs(), 1270u);
    SetVirtualClock(5);
    EXPECT_EQ(NowMs(), 5u);
    UseRealClock();
    EXPECT_FALSE(IsVirtualClock());
}

TEST_F(ClockTest, CounterWrapsAtTwoToThe32) {
    UseVirtualClock(0xFFFFFFF0u);
    const DWORD start = NowMs();
    WaitMs(0x20);
    EXPECT_EQ(NowMs(), 0x10u);
    // Differences taken modulo 2^32 stay right across the wrap.
    EXPECT_EQ(static_cast<DWORD>(NowMs() - start), 0x20u);
    AdvanceVirtualClock(0xFFFFFFFFu);
    EXPECT_EQ(NowMs(), 0x0Fu);
}

TEST_F(ClockTest, RealWaitLastsAtLeastItsTime) {
    UseRealClock();
    const DWORD start = NowMs();
    WaitMs(3);
    EXPECT_GE(static_cast<DWORD>(NowMs() - start), 3u);
    WaitMs(0);  // returns at once
}
}  // namespace
