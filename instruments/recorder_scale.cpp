/*
 * Turns samples, times and voltages into pixel positions, and back for the time axis, without
 * touching a window. The grid functions produce the lines, and the label functions reuse the same
 * lines so that texts and grid agree. LogRow is shared by samples, grid rows and labels of the
 * logarithmic plot, each passing the height plus one. PlacedControl is separate arithmetic for
 * growing dialogs.
 */
#include "instruments/recorder_scale.h"

#include <cmath>
#include <cstdio>

namespace {

// The logarithmic scale always spans 0.01 V (bottom) to 5.0 V (top).
constexpr double kLogLowVolts = 0.01;
constexpr double kLogHighVolts = 5.0;

// Row of a voltage on the logarithmic scale of a plot H pixels high (before the clamp).
int LogRow(double volts, int h) {
    // The fraction of the 0.01 to 5 V span, in logarithms, is taken off the height. For h = 300, 5
    // V gives row 0, 0.1 V gives 300 - 300 * 1 / 2.699 = 188, and 0.01 V gives 300.
    return static_cast<int>(h - h * std::log10(volts / kLogLowVolts) / std::log10(kLogHighVolts / kLogLowVolts));
}

void OffsetRectBy(RECT& r, int dx, int dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

}  // namespace

// Both factors put 5 V at the full count range: 204.8 * 5 = 1024 and 51.2 * 5 = 256.
double CountsPerVolt(AnalogBits bits) { return bits == AnalogBits::Ten ? 204.8 : 51.2; }

std::int16_t SweepX(DWORD elapsedMs, int width, DWORD durationMs) {
    // On a plot 400 wide the product wraps once the elapsed time passes 10,737,418 ms, just under
    // three hours.
    const std::uint32_t product = static_cast<std::uint32_t>(elapsedMs) * static_cast<std::uint32_t>(width);
    return static_cast<std::int16_t>(product / static_cast<std::uint32_t>(durationMs));
}

int RampValue(DWORD elapsedMs, DWORD durationMs) {
    const double v = 255.0 * static_cast<double>(elapsedMs) / static_cast<double>(durationMs);
    // 2500 of 10000 ms gives 63.75 and so 63. Past the end the mask makes the ramp start over:
    // 10040 ms gives 256, which becomes 0.
    return static_cast<int>(static_cast<std::int64_t>(v) & 0xFF);
}

int LinearY(int counts, const RECT& plot, AnalogBits bits) {
    const int h = plot.bottom - plot.top;
    // On a plot from 0 to 300, 0 counts land on row 298 and full scale on 298 - 298 = 0.
    return static_cast<int>((plot.bottom - 2) - counts / FullScaleCounts(bits) * (h - 2));
}

int LogY(int counts, const RECT& plot, AnalogBits bits) {
    const int h = plot.bottom - plot.top + 1;
    double volts = counts / CountsPerVolt(bits);
    // Raising small values to the scale's low end also keeps 0 counts away from the logarithm,
    // which has no finite value there.
    if (volts < kLogLowVolts) volts = kLogLowVolts;
    const int y = LogRow(volts, h);
    // The low end comes out at row h, which is below the plot, so it is held on the last row: for
    // a bottom of 300, 301 becomes 299.
    return y < plot.bottom - 1 ? y : plot.bottom - 1;
}

std::vector<int> GridColumns(const RECT& plot) {
    std::vector<int> xs;
    // The extra pixel puts the tenth step beyond the right edge, so rounding cannot add an
    // eleventh column. A width of 400 gives steps of 40.1 and columns 0, 40, 80 up to 360. An
    // empty plot gives none.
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
    // The decades start at 0.01, 0.1 and 1 V and give 9 + 9 + 4 = 22 rows.
    for (double c = std::log10(kLogLowVolts); std::log10(kLogHighVolts) > c; c += 1.0) {
        const double unit = std::pow(10.0, c);
        double s = unit;
        for (int i = 1; i <= 9; ++i) {
            // Adding before the test skips the decade's own start: 0.1 V and 1 V come as the last
            // step of the decade below. The margin in the test lets 5 V through despite rounding
            // in the sums.
            s += unit;
            if (s <= kLogHighVolts + kLogLowVolts * kLogHighVolts) ys.push_back(LogRow(s, h));
        }
    }
    return ys;
}

int XyPixelX(int counts, const RECT& plot, AnalogBits bits) {
    // For a right edge of 400, full scale lands on 398, just left of the border line at 399.
    return static_cast<int>(counts / FullScaleCounts(bits) * (plot.right - 2));
}

int XyPixelY(int counts, const RECT& plot, AnalogBits bits) {
    return static_cast<int>(plot.bottom - counts / FullScaleCounts(bits) * (plot.bottom - 1));
}

VoltScale XyVoltScale(AnalogBits bits) { return InputVoltScale(bits, false); }

// Integer division: a bottom of 300 gives lanes of 37 and bases from 37 to 296, with the remaining
// 4 rows left over at the bottom.
int LaneHeight(const RECT& plot) { return plot.bottom / 8; }
int LaneBase(const RECT& plot, int bit) { return LaneHeight(plot) * (bit + 1); }

std::string DecimalText(double v) {
    char buf[32];
    // Two decimals are always printed, so trimming zeros stops at the point at the latest: "10.00"
    // becomes "10." and then "10".
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string text = buf;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    // A small negative value such as -0.001 prints as "-0.00" and would otherwise keep its sign.
    if (text == "-0") text = "0";
    for (char& c : text) {
        if (c == '.') c = ',';
    }
    return text;
}

std::vector<ScaleLabel> TimeLabels(const RECT& plot, DWORD durationMs) {
    std::vector<ScaleLabel> labels;
    const std::vector<int> columns = GridColumns(plot);
    // Column 0 lies on the plot's left edge and gets no text. Column k stands for k tenths of the
    // sweep, so k = 3 of 10000 ms reads "3 s".
    for (std::size_t k = 1; k < columns.size(); ++k) {
        const double seconds = static_cast<double>(durationMs) * static_cast<double>(k) / 10.0 / 1000.0;
        labels.push_back(ScaleLabel{columns[k], DecimalText(seconds) + " s"});
    }
    return labels;
}

std::vector<ScaleLabel> LinearVoltLabels(const RECT& plot, double fullScaleVolts) {
    std::vector<ScaleLabel> labels;
    const std::vector<int> rows = GridRowsLinear(plot);
    for (std::size_t j = 1; j < rows.size() && j < 10; ++j) {
        // Rows count downwards while volts count upwards, hence 10 - j: with 5 V full scale, row 1
        // reads "4,5 V".
        labels.push_back(ScaleLabel{rows[j], DecimalText(fullScaleVolts * static_cast<double>(10 - j) / 10.0) + " V"});
    }
    return labels;
}

std::vector<ScaleLabel> LogVoltLabels(const RECT& plot) {
    const int h = plot.bottom - plot.top + 1;
    // The lowest label takes the last row directly, because LogRow would put 0.01 V below the
    // plot. LogY holds its samples on that same row.
    return {ScaleLabel{LogRow(1.0, h), "1 V"}, ScaleLabel{LogRow(0.1, h), "0,1 V"},
            ScaleLabel{plot.bottom - 1, "0,01 V"}};
}

std::vector<ScaleLabel> XyColumnLabels(const RECT& plot) {
    std::vector<ScaleLabel> labels;
    const std::vector<int> columns = GridColumns(plot);
    for (std::size_t k = 1; k < columns.size() && k < 10; ++k) {
        labels.push_back(ScaleLabel{columns[k], DecimalText(5.0 * static_cast<double>(k) / 10.0) + " V"});
    }
    return labels;
}

namespace {
constexpr int kEdgeSlack = 6;  // pixels by which an edge may miss the plot's and still count as its
}  // namespace

RECT PlacedControl(const RECT& control, const RECT& plot, int dw, int dh) {
    RECT r = control;
    // Width and height are decided separately. The test for spanning the plot must precede the one
    // for reaching its right end, or a frame would move instead of growing. With a plot from 10 to
    // 410 and dw = 50, a button from 340 to 410 moves to 390 to 460.
    if (control.left >= plot.right - kEdgeSlack) {
        OffsetRectBy(r, dw, 0);
    } else if (control.left <= plot.left + kEdgeSlack && control.right >= plot.right - kEdgeSlack) {
        r.right += dw;
    } else if (control.right >= plot.right - kEdgeSlack) {
        OffsetRectBy(r, dw, 0);
    }
    if (control.top >= plot.bottom - kEdgeSlack) {
        OffsetRectBy(r, 0, dh);
    } else if (control.top <= plot.top + kEdgeSlack && control.bottom >= plot.bottom - kEdgeSlack) {
        r.bottom += dh;
    }
    return r;
}

DWORD ColumnMs(int x, int width, DWORD durationMs) {
    if (width <= 0 || x <= 0) return 0;
    // The first millisecond whose position is x.
    const std::uint64_t w = static_cast<std::uint64_t>(width);
    // Rounds up, as the inverse of SweepX rounding down. For x = 1, width 300 and 10000 ms the
    // result is 34: 34 * 300 / 10000 gives 1, while 33 ms still gives 0. The 64-bit product does
    // not wrap as the one in SweepX does.
    return static_cast<DWORD>((static_cast<std::uint64_t>(x) * durationMs + w - 1) / w);
}
