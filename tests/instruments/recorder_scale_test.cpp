// The recorders' arithmetic without a screen: sweep positions, the ramp, both voltage scales,
// the grid rows and columns, the XY pixel mapping and the logger's lanes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "instruments/elapsed_clock.h"
#include "instruments/recorder_scale.h"
#include "platform/clock.h"

namespace {

constexpr RECT Plot(int right, int bottom) { return RECT{0, 0, right, bottom}; }

TEST(SweepX, FollowsTheElapsedTime) {
    struct Case {
        DWORD elapsed;
        int width;
        DWORD duration;
        int expected;
    };
    const Case cases[] = {
        {0, 454, 1000, 0},
        {999, 454, 1000, 453},   // the last tick before the end stays inside
        {1000, 454, 1000, 454},  // reaches the width: the sweep ends here
        {5000, 454, 10000, 227},
        {600000, 454, 600000, 454},
        // The product is taken in 32 bits: 10 000 000 × 454 wraps past 2^32.
        {10000000, 454, 600000, static_cast<int>(static_cast<std::uint32_t>(10000000u * 454u) / 600000u)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SweepX(c.elapsed, c.width, c.duration), c.expected) << c.elapsed << " of " << c.duration;
    }
}

TEST(RampValue, RisesOverTheSweepAndWrapsPastItsEnd) {
    struct Case {
        DWORD elapsed, duration;
        int expected;
    };
    const Case cases[] = {
        {0, 10000, 0},      {39, 10000, 0},      {40, 10000, 1},  // one step every 10000/255 ms
        {5000, 10000, 127}, {9999, 10000, 254},  {10000, 10000, 255},
        // A last tick after the duration: the low eight bits fall back to a small number.
        {10040, 10000, 0},  {10100, 10000, 1},   {600000, 600000, 255},
    };
    for (const Case& c : cases) EXPECT_EQ(RampValue(c.elapsed, c.duration), c.expected) << c.elapsed;
}

TEST(VoltageScales, ZeroAndFullScaleOnBothScales) {
    const RECT plot = Plot(454, 231);
    // Linear: 0 counts two pixels above the bottom edge, full scale on the top edge.
    EXPECT_EQ(LinearY(0, plot, AnalogBits::Eight), 229);
    EXPECT_EQ(LinearY(255, plot, AnalogBits::Eight), 0);
    EXPECT_EQ(LinearY(1023, plot, AnalogBits::Ten), 0);
    EXPECT_EQ(LinearY(255, plot, AnalogBits::Ten), 171);  // a quarter of the 10-bit range
    // Logarithmic: 0 counts and anything below 0.01 V on the last row, 5 V on the top.
    EXPECT_EQ(LogY(0, plot, AnalogBits::Eight), 230);
    EXPECT_EQ(LogY(0, plot, AnalogBits::Ten), 230);
    EXPECT_EQ(LogY(255, plot, AnalogBits::Eight), 0);  // 4.98 V
    EXPECT_EQ(LogY(1023, plot, AnalogBits::Ten), 0);
    EXPECT_EQ(LogY(256, plot, AnalogBits::Eight), 0);  // 5.00 V exactly
    // 1 V (51.2 counts is not whole; 205 of 10 bits is 1.001 V) lies at 1 - log(100)/log(500).
    EXPECT_EQ(LogY(205, plot, AnalogBits::Ten), 60);
    // A very tall plot: 4.98 V no longer reaches the top edge.
    EXPECT_GT(LogY(255, Plot(100, 2000), AnalogBits::Eight), 0);
}

TEST(GridRows, TwentyTwoLogarithmicRowsAndTenLinear) {
    const RECT plot = Plot(454, 231);
    const std::vector<int> log = GridRowsLog(plot);
    ASSERT_EQ(log.size(), 22u);
    // 0.02 V lies just above the bottom, 5 V on the top edge; rows rise strictly.
    EXPECT_EQ(log.front(), 206);
    EXPECT_EQ(log.back(), 0);
    for (size_t i = 1; i < log.size(); ++i) EXPECT_LT(log[i], log[i - 1]) << i;
    // The decade lines 0.1 V and 1 V.
    EXPECT_EQ(log[8], 146);
    EXPECT_EQ(log[17], 60);

    EXPECT_EQ(GridRowsLinear(plot), (std::vector<int>{0, 23, 46, 69, 92, 116, 139, 162, 185, 208}));
    EXPECT_EQ(GridColumns(plot), (std::vector<int>{0, 45, 91, 136, 182, 227, 273, 318, 364, 409}));
    // A width of ten pixels: every pixel column but the last.
    EXPECT_EQ(GridColumns(Plot(10, 10)), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(XyMapping, EdgesOfTheSheet) {
    const RECT plot = Plot(300, 300);
    struct Case {
        int counts;
        AnalogBits bits;
        int x, y;
    };
    const Case cases[] = {
        {0, AnalogBits::Eight, 0, 300},      // B = 0 one row below the last visible row
        {255, AnalogBits::Eight, 298, 1},    // full scale: right - 2 and row 1
        {1023, AnalogBits::Ten, 298, 1},
        {128, AnalogBits::Eight, 149, 149},  // the middle
        {255, AnalogBits::Ten, 74, 225},     // 8-bit values on the 10-bit scale
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XyPixelX(c.counts, plot, c.bits), c.x) << c.counts;
        EXPECT_EQ(XyPixelY(c.counts, plot, c.bits), c.y) << c.counts;
    }
    EXPECT_DOUBLE_EQ(CountsToVolts(255, XyVoltScale(AnalogBits::Eight)), 5.0);
    EXPECT_DOUBLE_EQ(CountsToVolts(1023, XyVoltScale(AnalogBits::Ten)), 5.0);
    EXPECT_NEAR(CountsToVolts(128, XyVoltScale(AnalogBits::Eight)), 2.51, 0.005);
}

TEST(Lanes, HeightNotAMultipleOfEight) {
    const RECT plot = Plot(384, 102);  // 102 = 8 × 12 + 6: six rows stay below the last lane
    EXPECT_EQ(LaneHeight(plot), 12);
    EXPECT_EQ(LaneBase(plot, 0), 12);
    EXPECT_EQ(LaneBase(plot, 7), 96);
    EXPECT_EQ(LaneBase(plot, 0) - kLogicHigh, 5);
}

TEST(ElapsedClock, CountsFromTheLastRestartAcrossTheWrap) {
    UseVirtualClock(0xFFFFFF00u);
    RestartElapsedClock();
    AdvanceVirtualClock(0x180);
    EXPECT_EQ(ElapsedMs(), 0x180u);
    RestartElapsedClock();
    EXPECT_EQ(ElapsedMs(), 0u);
    // A tick that stands for an earlier millisecond: never before the restart.
    AdvanceVirtualClock(10);
    EXPECT_EQ(ElapsedMsBefore(3), 7u);
    EXPECT_EQ(ElapsedMsBefore(10), 0u);
    EXPECT_EQ(ElapsedMsBefore(12), 0u);
    UseRealClock();
}

// A recorder's samples keep their order: a tick that stands for an earlier millisecond than
// the sample before is timed just after it, but never later than now.
TEST(ElapsedClock, SamplesNeverStepBack) {
    UseVirtualClock(5000);
    RestartElapsedClock();
    struct Step {
        DWORD advanceMs;
        DWORD lagMs;
        DWORD sampleMs;
    };
    const Step steps[] = {
        {10, 0, 10},  // a regular tick
        {2, 5, 11},   // made up for 7 ms, after a slower exchange at 10: just after that one
        {0, 0, 12},   // at now
        {0, 0, 12},   // once more in the same millisecond: now, not ahead of it
        {5, 3, 14},   // its own earlier time, after the one before
    };
    for (const Step& s : steps) {
        AdvanceVirtualClock(s.advanceMs);
        EXPECT_EQ(SampleElapsedMs(s.lagMs), s.sampleMs) << "at " << ElapsedMs() << " with lag " << s.lagMs;
    }
    // After a restart the first sample may stand for the restart itself.
    RestartElapsedClock();
    AdvanceVirtualClock(4);
    EXPECT_EQ(SampleElapsedMs(9), 0u);
    UseRealClock();
}

// Where a control goes in a dialog that grew by (dw, dh): a plot at (30, 6)-(333, 160).
TEST(RecorderScale, ControlsKeepTheirPlaceBelowOrBesideThePlot) {
    const RECT plot{30, 6, 333, 160};
    struct Case {
        const char* what;
        RECT control;
        RECT placed;  // for dw 100, dh 50
    };
    const Case cases[] = {
        {"the plot", plot, {30, 6, 433, 210}},
        {"its frame", {28, 4, 335, 162}, {28, 4, 435, 212}},
        {"label at the top left", {1, 6, 27, 14}, {1, 6, 27, 14}},
        {"zero below the left end", {14, 163, 26, 171}, {14, 213, 26, 221}},
        {"end of the time axis", {235, 163, 335, 171}, {335, 213, 435, 221}},
        {"a group below", {6, 183, 122, 234}, {6, 233, 122, 284}},
        {"line across the dialog", {0, 169, 344, 170}, {0, 219, 444, 220}},
        {"close button at the bottom right", {296, 180, 338, 206}, {396, 230, 438, 256}},
        {"a control beside the plot", {340, 20, 380, 30}, {440, 20, 480, 30}},
    };
    for (const Case& c : cases) {
        const RECT r = PlacedControl(c.control, plot, 100, 50);
        EXPECT_EQ(r.left, c.placed.left) << c.what;
        EXPECT_EQ(r.top, c.placed.top) << c.what;
        EXPECT_EQ(r.right, c.placed.right) << c.what;
        EXPECT_EQ(r.bottom, c.placed.bottom) << c.what;
        const RECT same = PlacedControl(c.control, plot, 0, 0);
        EXPECT_EQ(same.left, c.control.left) << c.what;
        EXPECT_EQ(same.bottom, c.control.bottom) << c.what;
    }
}

// The scale texts name their grid lines: seconds of the sweep, volts, decades.
TEST(RecorderScale, ScaleTexts) {
    EXPECT_EQ(DecimalText(0.25), "0,25");
    EXPECT_EQ(DecimalText(4.0), "4");
    EXPECT_EQ(DecimalText(0.5), "0,5");
    EXPECT_EQ(DecimalText(360.0), "360");
    const RECT plot{0, 0, 455, 250};
    const std::vector<ScaleLabel> times = TimeLabels(plot, 20000);
    ASSERT_EQ(times.size(), 9u);
    EXPECT_EQ(times[0].at, GridColumns(plot)[1]);
    EXPECT_EQ(times[0].text, "2 s");
    EXPECT_EQ(TimeLabels(plot, 1000)[4].text, "0,5 s");
    const std::vector<ScaleLabel> volts = LinearVoltLabels(plot, 2.5);
    ASSERT_EQ(volts.size(), 9u);
    EXPECT_EQ(volts[0].at, GridRowsLinear(plot)[1]);
    EXPECT_EQ(volts[0].text, "2,25 V");
    EXPECT_EQ(volts[8].text, "0,25 V");
    const std::vector<ScaleLabel> decades = LogVoltLabels(plot);
    ASSERT_EQ(decades.size(), 3u);
    // 1 V and 0,1 V lie on rows of the logarithmic grid; 0,01 V on the bottom line.
    const std::vector<int> rows = GridRowsLog(plot);
    EXPECT_NE(std::find(rows.begin(), rows.end(), decades[0].at), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), decades[1].at), rows.end());
    EXPECT_EQ(decades[0].text, "1 V");
    EXPECT_EQ(decades[2].at, plot.bottom - 1);
    EXPECT_EQ(XyColumnLabels(plot)[4].text, "2,5 V");
    // A column's time is where SweepX puts it.
    for (DWORD ms : {0u, 1234u, 9999u}) {
        const int x = SweepX(ms, plot.right, 10000);
        EXPECT_EQ(SweepX(ColumnMs(x, plot.right, 10000), plot.right, 10000), x) << ms;
    }
}

}  // namespace
