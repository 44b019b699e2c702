#include "instruments/recording.h"

#include <cstdio>

void ClearRecording(Recording& r) {
    r.samples.clear();
    r.oldest = 0;
    r.dropped = 0;
}

void AddSample(Recording& r, DWORD ms, int a, int b) {
    const RecordedSample s{ms, static_cast<std::int16_t>(a), static_cast<std::int16_t>(b)};
    if (r.samples.size() < r.limit) {
        r.samples.push_back(s);
        return;
    }
    if (r.samples.empty()) return;  // a limit of 0 keeps nothing
    r.samples[r.oldest] = s;
    r.oldest = (r.oldest + 1) % r.samples.size();
    ++r.dropped;
}

std::size_t SampleCount(const Recording& r) { return r.samples.size(); }

const RecordedSample& SampleAt(const Recording& r, std::size_t i) {
    return r.samples[(r.oldest + i) % r.samples.size()];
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
        for (int bit = 7; bit >= 0; --bit) {
            out += ';';
            out += ((s.a >> bit) & 1) != 0 ? '1' : '0';
        }
        out += "\r\n";
    }
    return out;
}
