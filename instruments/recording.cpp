/*
 * Keeps timed samples in a vector that turns into a ring once its limit is reached, and turns them
 * into CSV text or a one-line reading. Reading goes through SampleAt, which hides where the ring
 * starts, so the search and both exports see the samples oldest first. The search relies on
 * AddSample refusing times that do not advance.
 */
#include "instruments/recording.h"

#include <cstdio>

void ClearRecording(Recording& r) {
    r.samples.clear();
    r.oldest = 0;
    r.dropped = 0;
    // The count goes on across clearings, so a change in it shows that serials taken earlier no
    // longer name the same samples.
    ++r.clears;
}

bool AddSample(Recording& r, DWORD ms, int a, int b) {
    const std::size_t n = SampleCount(r);
    // The signed difference lets the time pass the 32-bit wrap: after 0xFFFFFFF0, a time of 5 is
    // 21 ms later and is kept.
    if (n != 0 && static_cast<std::int32_t>(ms - SampleAt(r, n - 1).ms) <= 0) return false;
    const RecordedSample s{ms, static_cast<std::int16_t>(a), static_cast<std::int16_t>(b)};
    if (r.samples.size() < r.limit) {
        r.samples.push_back(s);
        return true;
    }
    if (r.samples.empty()) return false;  // a limit of 0 keeps nothing
    // The newest sample takes the oldest one's slot and the start moves on. With a limit of 3 and
    // times 1, 2, 3, adding 4 leaves 4, 2, 3 in memory and `oldest` = 1, read as 2, 3, 4.
    r.samples[r.oldest] = s;
    r.oldest = (r.oldest + 1) % r.samples.size();
    ++r.dropped;
    return true;
}

std::size_t SampleCount(const Recording& r) { return r.samples.size(); }

const RecordedSample& SampleAt(const Recording& r, std::size_t i) {
    // Needs i below SampleCount: an empty recording would divide by zero, and a larger i would
    // wrap round to an older sample.
    return r.samples[(r.oldest + i) % r.samples.size()];
}

std::size_t NearestSampleByTime(const Recording& r, DWORD ms) {
    const std::size_t n = SampleCount(r);
    if (n == 0) return 0;
    // The times grow from the oldest sample on: the first one not earlier than `ms`.
    std::size_t lo = 0;
    std::size_t hi = n;
    // Halves the range until `lo` is the first sample at or after `ms`, or n when all are earlier,
    // in which case the newest is nearest.
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (SampleAt(r, mid).ms < ms) lo = mid + 1;
        else hi = mid;
    }
    if (lo == n) return n - 1;
    if (lo == 0) return 0;
    const DWORD later = SampleAt(r, lo).ms - ms;
    const DWORD earlier = ms - SampleAt(r, lo - 1).ms;
    // Between samples at 100 and 110, a time of 105 is 5 away from both and picks the one at 100.
    return earlier <= later ? lo - 1 : lo;
}

namespace {

// A number with `decimals` places and a decimal comma, whatever the C locale says.
void AppendNumber(std::string& out, double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    for (char* p = buf; *p != '\0'; ++p) {
        if (*p == '.') *p = ',';
    }
    out += buf;
}

void AppendSeconds(std::string& out, DWORD ms) { AppendNumber(out, ms / 1000.0, 3); }

}  // namespace

std::string AnalogRecordingCsv(const Recording& r, const VoltScale& scale) {
    std::string out = "Zeit/s;A-Eingang/V;B-Eingang/V\r\n";
    // The 20 characters per sample only size the allocation in advance; longer lines still fit, as
    // the string grows.
    out.reserve(out.size() + SampleCount(r) * 20);
    for (std::size_t i = 0; i < SampleCount(r); ++i) {
        const RecordedSample& s = SampleAt(r, i);
        AppendSeconds(out, s.ms);
        out += ';';
        AppendNumber(out, CountsToVolts(s.a, scale), 3);
        out += ';';
        AppendNumber(out, CountsToVolts(s.b, scale), 3);
        out += "\r\n";
    }
    return out;
}

std::string InputRecordingCsv(const Recording& r) {
    std::string out = "Zeit/s;E7;E6;E5;E4;E3;E2;E1;E0\r\n";
    out.reserve(out.size() + SampleCount(r) * 24);
    for (std::size_t i = 0; i < SampleCount(r); ++i) {
        const RecordedSample& s = SampleAt(r, i);
        AppendSeconds(out, s.ms);
        // Counts down from bit 7 to match the header's order from E7 to E0.
        for (int bit = 7; bit >= 0; --bit) {
            out += ';';
            out += ((s.a >> bit) & 1) != 0 ? '1' : '0';
        }
        out += "\r\n";
    }
    return out;
}

std::string AnalogSampleText(const RecordedSample& s, const VoltScale& scale) {
    std::string out = "t = ";
    AppendSeconds(out, s.ms);
    out += " s  A = " + VoltText(CountsToVolts(s.a, scale)) + "  B = " + VoltText(CountsToVolts(s.b, scale));
    return out;
}

std::string InputSampleText(const RecordedSample& s) {
    std::string out = "t = ";
    AppendSeconds(out, s.ms);
    out += " s  E7-E0 = ";
    // An input byte of 45 (32 + 8 + 4 + 1) reads "00101101".
    for (int bit = 7; bit >= 0; --bit) out += ((s.a >> bit) & 1) != 0 ? '1' : '0';
    return out;
}
