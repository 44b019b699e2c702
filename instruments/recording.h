#pragma once
// What a recorder's current sheet shows, kept as numbers so that it can leave the program:
// the samples drawn since the sheet was last cleared, each with its time from the recorder's
// clock and the values in counts, and their text as a CSV file for a German spreadsheet.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "instruments/volts.h"
#include "platform/types.h"

// One drawn sample. The analog recorders keep inputs A and B; the input logger keeps the
// input byte in `a`.
struct RecordedSample {
    DWORD ms = 0;        // milliseconds since the sweep (or the sheet) began
    std::int16_t a = 0;  // counts of input A, or the input byte
    std::int16_t b = 0;  // counts of input B
};

// At most this many samples are kept (8 MB); beyond it each new sample replaces the oldest,
// so the file holds the last million samples of the sheet.
constexpr std::size_t kRecordingLimit = 1000000;

struct Recording {
    std::vector<RecordedSample> samples;  // grows up to the limit, then used as a ring
    std::size_t oldest = 0;               // index of the oldest sample once the ring is full
    std::size_t dropped = 0;              // samples given up for newer ones since the clearing
    std::size_t limit = kRecordingLimit;  // the bound (smaller in tests)
    std::uint32_t clears = 0;             // how often it was cleared (a new sweep or sheet)
};

void ClearRecording(Recording& r);
// Keeps a sample. Times only grow: a sample whose time is not later than the newest kept one
// (it would repeat a time already stored) is not kept, and the result is false.
bool AddSample(Recording& r, DWORD ms, int a, int b);
std::size_t SampleCount(const Recording& r);
// The i-th kept sample, oldest first.
const RecordedSample& SampleAt(const Recording& r, std::size_t i);
// The number of samples kept before the i-th since the clearing, those given up included: it
// names a sample for as long as the recording is not cleared.
inline std::size_t SampleSerial(const Recording& r, std::size_t i) { return r.dropped + i; }
// The index of the kept sample whose time is nearest to `ms` (the earlier of two as near);
// 0 for an empty recording.
std::size_t NearestSampleByTime(const Recording& r, DWORD ms);

// The CSV text: a header line naming the columns with their units, then one line per
// sample; fields separated by ";", decimal commas, lines ended by CR LF. Times in seconds
// with three decimals, volts with three.
//   analog:  "Zeit/s;A-Eingang/V;B-Eingang/V"
//   inputs:  "Zeit/s;E7;E6;E5;E4;E3;E2;E1;E0", each input 0 or 1
std::string AnalogRecordingCsv(const Recording& r, const VoltScale& scale);
std::string InputRecordingCsv(const Recording& r);

// What the cursor reads of a sample: its time and values, with decimal commas.
//   analog:  "t = 3,215 s  A = 2,41 V  B = 0,98 V"
//   inputs:  "t = 3,215 s  E7-E0 = 00101101"
std::string AnalogSampleText(const RecordedSample& s, const VoltScale& scale);
std::string InputSampleText(const RecordedSample& s);
