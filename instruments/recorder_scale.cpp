#include "instruments/recorder_scale.h"

#include <cmath>

namespace {

// The logarithmic scale always spans 0.01 V (bottom) to 5.0 V (top).
constexpr double kLogLowVolts = 0.01;
constexpr double kLogHighVolts = 5.0;

// Row of a voltage on the logarithmic scale of a plot H pixels high (before the clamp).
int LogRow(double volts, int h) {
    return static_cast<int>(h - h * std::log10(volts / kLogLowVolts) / std::log10(kLogHighVolts / kLogLowVolts));
}

}  // namespace

double CountsPerVolt(AnalogBits bits) { return bits == AnalogBits::Ten ? 204.8 : 51.2; }

std::int16_t SweepX(DWORD elapsedMs, int width, DWORD durationMs) {
    const std::uint32_t product = static_cast<std::uint32_t>(elapsedMs) * static_cast<std::uint32_t>(width);
    return static_cast<std::int16_t>(product / static_cast<std::uint32_t>(durationMs));
}

int RampValue(DWORD elapsedMs, DWORD durationMs) {
    const double v = 255.0 * static_cast<double>(elapsedMs) / static_cast<double>(durationMs);
    return static_cast<int>(static_cast<std::int64_t>(v) & 0xFF);
}

int LinearY(int counts, const RECT& plot, AnalogBits bits) {
    const int h = plot.bottom - plot.top;
    return static_cast<int>((plot.bottom - 2) - counts / FullScaleCounts(bits) * (h - 2));
}

int LogY(int counts, const RECT& plot, AnalogBits bits) {
    const int h = plot.bottom - plot.top + 1;
    double volts = counts / CountsPerVolt(bits);
    if (volts < kLogLowVolts) volts = kLogLowVolts;
    const int y = LogRow(volts, h);
    return y < plot.bottom - 1 ? y : plot.bottom - 1;
}

std::vector<int> GridColumns(const RECT& plot) {
    std::vector<int> xs;
    const double step = (plot.right - plot.left + 1) / 10.0;
    for (double x = plot.left; x < plot.right; x += step) xs.push_back(static_cast<int>(x));
    return xs;
}

std::vector<int> GridRowsLinear(const RECT& plot) {
    std::vector<int> ys;
    const double step = (plot.bottom - plot.top + 1) / 10.0;
    for (double y = plot.top; y < plot.bottom; y += step) ys.push_back(static_cast<int>(y));
    return ys;
}

// For each decade from 0.01 V on, the values 2, 3, ... 10 times the decade's unit, built by
// adding the unit, up to 5 V and a 1 % margin.
std::vector<int> GridRowsLog(const RECT& plot) {
    std::vector<int> ys;
    const int h = plot.bottom - plot.top + 1;
    for (double c = std::log10(kLogLowVolts); std::log10(kLogHighVolts) > c; c += 1.0) {
        const double unit = std::pow(10.0, c);
        double s = unit;
        for (int i = 1; i <= 9; ++i) {
            s += unit;
            if (s <= kLogHighVolts + kLogLowVolts * kLogHighVolts) ys.push_back(LogRow(s, h));
        }
    }
    return ys;
}

int XyPixelX(int counts, const RECT& plot, AnalogBits bits) {
    return static_cast<int>(counts / FullScaleCounts(bits) * (plot.right - 2));
}

int XyPixelY(int counts, const RECT& plot, AnalogBits bits) {
    return static_cast<int>(plot.bottom - counts / FullScaleCounts(bits) * (plot.bottom - 1));
}

VoltScale XyVoltScale(AnalogBits bits) { return InputVoltScale(bits, false); }

int LaneHeight(const RECT& plot) { return plot.bottom / 8; }
int LaneBase(const RECT& plot, int bit) { return LaneHeight(plot) * (bit + 1); }
