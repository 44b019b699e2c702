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

}  // namespace
