// Counts as volts: the scales of the inputs and outputs and the text a reader sees.

#include <gtest/gtest.h>

#include "instruments/volts.h"

namespace {

TEST(Volts, CountsTimesFullScaleOverTheLargestCount) {
    struct Case {
        int counts;
        VoltScale scale;
        double volts;
    };
    // The bits choose the largest count (255 or 1023) and the flag chooses 2.5 V instead of 5 V as
    // full scale, so 512 on a ten-bit rear input is 512 * 2.5 / 1023, about 1.251 V. The -1 row
    // holds that counts below zero are not clamped.
    const Case cases[] = {
        {255, InputVoltScale(AnalogBits::Eight, false), 5.0},
        {1023, InputVoltScale(AnalogBits::Ten, false), 5.0},
        {255, InputVoltScale(AnalogBits::Eight, true), 2.5},
        {1023, InputVoltScale(AnalogBits::Ten, true), 2.5},
        {0, InputVoltScale(AnalogBits::Ten, true), 0.0},
        {128, OutputVoltScale(), 128 * 5.0 / 255.0},
        {512, InputVoltScale(AnalogBits::Ten, true), 512 * 2.5 / 1023.0},
        {-1, InputVoltScale(AnalogBits::Eight, false), -5.0 / 255.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(CountsToVolts(c.counts, c.scale), c.volts) << c.counts << " of " << c.scale.fullScaleCounts;
    }
}

TEST(Volts, TextHasADecimalCommaAndTheUnit) {
    EXPECT_EQ(VoltText(CountsToVolts(128, OutputVoltScale())), "2,51 V");
    EXPECT_EQ(VoltText(5.0), "5,00 V");
    EXPECT_EQ(VoltText(0.0), "0,00 V");
    // Digits are rounded, not cut: 2.4149 with three decimals gives 2,415. Without the second
    // argument there are two.
    EXPECT_EQ(VoltText(2.4149, 3), "2,415 V");
    EXPECT_EQ(VoltText(-0.0196), "-0,02 V");
}

}  // namespace
