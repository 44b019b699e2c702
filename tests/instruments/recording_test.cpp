// What the recorders keep of a sheet: the bounded store and the CSV text.

#include <gtest/gtest.h>

#include <string>

#include "instruments/recording.h"

namespace {

TEST(Recording, KeepsTheLastSamplesBeyondItsLimit) {
    Recording r;
    r.limit = 3;
    // With a limit of 3, the samples for i = 0 and 1 drop out and times 20, 30 and 40 stay, so
    // index 0 is the oldest one kept.
    for (int i = 0; i < 5; ++i) AddSample(r, static_cast<DWORD>(i * 10), i, -i);
    ASSERT_EQ(SampleCount(r), 3u);
    EXPECT_EQ(r.dropped, 2u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(SampleAt(r, i).ms, (i + 2) * 10) << i;
        EXPECT_EQ(SampleAt(r, i).a, static_cast<int>(i + 2));
    }
    ClearRecording(r);
    EXPECT_EQ(SampleCount(r), 0u);
    EXPECT_EQ(r.dropped, 0u);
    // Adding after the clear checks that index 0 is the new sample, with no offset left from the
    // dropped ones.
    AddSample(r, 7, 1, 2);
    EXPECT_EQ(SampleAt(r, 0).ms, 7u);
}

TEST(Recording, AnalogCsvWithDecimalCommasAndCrLf) {
    Recording r;
    AddSample(r, 0, 0, 255);
    // 128 * 5 / 255 = 2.5098 is rounded to 2,510, not cut to 2,509.
    AddSample(r, 1234, 128, 51);
    EXPECT_EQ(AnalogRecordingCsv(r, VoltScale{255.0, 5.0}),
              "Zeit/s;A-Eingang/V;B-Eingang/V\r\n"
              "0,000;0,000;5,000\r\n"
              "1,234;2,510;1,000\r\n");
    // Rear inputs with 10 bits: 1023 counts are 2.5 V.
    Recording rear;
    // 512 * 2.5 / 1023 = 1.2512 gives 1,251.
    AddSample(rear, 600000, 1023, 512);
    EXPECT_EQ(AnalogRecordingCsv(rear, VoltScale{1023.0, 2.5}),
              "Zeit/s;A-Eingang/V;B-Eingang/V\r\n600,000;2,500;1,251\r\n");
}

TEST(Recording, InputCsvHasOneColumnPerInputSevenFirst) {
    Recording r;
    // 0x81 sets bits 7 and 0, the outermost columns; 0x3C below sets bits 5 to 2.
    AddSample(r, 5, 0x81, 0);
    AddSample(r, 1005, 0x3C, 0);
    EXPECT_EQ(InputRecordingCsv(r),
              "Zeit/s;E7;E6;E5;E4;E3;E2;E1;E0\r\n"
              "0,005;1;0;0;0;0;0;0;1\r\n"
              "1,005;0;0;1;1;1;1;0;0\r\n");
}

// A sample that would repeat a time already kept (or go back in time) is not kept.
TEST(Recording, KeepsNoTwoSamplesOfOneTime) {
    Recording r;
    EXPECT_TRUE(AddSample(r, 3, 1, 1));
    EXPECT_FALSE(AddSample(r, 3, 2, 2));
    EXPECT_FALSE(AddSample(r, 2, 2, 2));
    EXPECT_TRUE(AddSample(r, 4, 2, 2));
    ASSERT_EQ(SampleCount(r), 2u);
    EXPECT_EQ(SampleAt(r, 0).a, 1);
    EXPECT_EQ(SampleAt(r, 1).ms, 4u);
}

// The cursor reads the kept sample nearest in time (the earlier of two as near), also when
// the recording runs as a ring, and says its time and volts with decimal commas.
TEST(Recording, CursorReadsTheNearestKeptSample) {
    Recording r;
    r.limit = 3;
    AddSample(r, 500, 0, 0);  // given up for the newer ones
    AddSample(r, 1000, 51, 255);
    AddSample(r, 3215, 123, 50);
    AddSample(r, 3300, 255, 0);
    ASSERT_EQ(r.dropped, 1u);
    const VoltScale scale{255.0, 5.0};
    struct Case {
        DWORD ms;
        const char* text;
    };
    const Case cases[] = {
        {0, "t = 1,000 s  A = 1,00 V  B = 5,00 V"},
        {2107, "t = 1,000 s  A = 1,00 V  B = 5,00 V"},  // 1107 and 1108 ms away
        {2108, "t = 3,215 s  A = 2,41 V  B = 0,98 V"},  // as near: the earlier
        {3215, "t = 3,215 s  A = 2,41 V  B = 0,98 V"},
        {3258, "t = 3,300 s  A = 5,00 V  B = 0,00 V"},
        {600000, "t = 3,300 s  A = 5,00 V  B = 0,00 V"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnalogSampleText(SampleAt(r, NearestSampleByTime(r, c.ms)), scale), c.text) << c.ms;
    }
    // Rear inputs with 10 bits: 1023 counts are 2,5 V.
    Recording rear;
    AddSample(rear, 42, 1023, 512);
    EXPECT_EQ(AnalogSampleText(SampleAt(rear, 0), VoltScale{1023.0, 2.5}), "t = 0,042 s  A = 2,50 V  B = 1,25 V");
    // The logger's eight inputs, input 7 first.
    Recording inputs;
    AddSample(inputs, 3215, 0x2D, 0);
    EXPECT_EQ(InputSampleText(SampleAt(inputs, NearestSampleByTime(inputs, 9))), "t = 3,215 s  E7-E0 = 00101101");
}

}  // namespace
