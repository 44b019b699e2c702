#include "instruments/analog_meter_geometry.h"

#include <cmath>
#include <cstdint>

namespace {

// A tick point on radius r at angle phi from the vertical, on the left (side -1) or the
// right (side +1) half: x = cx ± trunc(√|r² - (r·cos φ)²|), y = trunc(R - r·cos φ) scaled.
void TickPoint(const MeterLayout& l, double r, double phi, int side, std::int16_t& x,
               std::int16_t& y) {
    const double rc = r * std::cos(phi);
    const int dx = static_cast<int>(std::trunc(std::sqrt(std::fabs(r * r - rc * rc))));
    x = static_cast<std::int16_t>(l.cx + side * dx);
    y = static_cast<std::int16_t>(
        MeterMulDiv(static_cast<int>(std::trunc(l.radius - rc)), l.pixelsV, l.pixelsH) + l.top);
}

void SetTick(const MeterLayout& l, MeterTick& t, bool major, double phi, int side, double r1,
             double r2) {
    TickPoint(l, r1, phi, side, t.x1, t.y1);
    TickPoint(l, major ? l.radius : r2, phi, side, t.x2, t.y2);
}

}  // namespace

int MeterMulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const std::int64_t p = static_cast<std::int64_t>(a) * b;
    const std::int64_t half = (c < 0 ? -static_cast<std::int64_t>(c) : c) / 2;
    const bool negative = (p < 0) != (c < 0);
    return static_cast<int>((negative ? p - half : p + half) / c);
}

int CountMeterLabels(std::string_view text) {
    if (text.size() > static_cast<size_t>(kMeterTextLimit)) text = text.substr(0, kMeterTextLimit);
    // Each step starts at a character and skips to just past the next ";" or to the end.
    int steps = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        ++steps;
        const size_t semi = text.find(';', pos);
        pos = semi == std::string_view::npos ? text.size() : semi + 1;
    }
    return steps - 1;
}

int MeterLabelStep(int tickCount, int labels) {
    if (labels > 1 && tickCount > labels) return (tickCount - 1) / (labels - 1);
    return 1;
}

std::string_view MeterCaption(std::string_view text) {
    if (text.size() > static_cast<size_t>(kMeterTextLimit)) text = text.substr(0, kMeterTextLimit);
    const size_t semi = text.find(';');
    return semi == std::string_view::npos ? text : text.substr(0, semi);
}

std::vector<MeterLabel> MeterLabels(std::string_view text, int tickCount, int labelStep) {
    if (text.size() > static_cast<size_t>(kMeterTextLimit)) text = text.substr(0, kMeterTextLimit);
    std::vector<MeterLabel> labels;
    size_t pos = text.find(';');
    if (pos == std::string_view::npos || labelStep < 1) return labels;
    ++pos;
    for (int tick = 0; tick < tickCount && pos <= text.size(); tick += labelStep) {
        if (pos == text.size()) break;  // the end of the text ends the walk
        const size_t semi = text.find(';', pos);
        const size_t end = semi == std::string_view::npos ? text.size() : semi;
        if (end > pos) labels.push_back({tick, text.substr(pos, end - pos)});
        pos = semi == std::string_view::npos ? text.size() : semi + 1;
    }
    return labels;
}

void ComputeMeterLayout(const MeterLayoutInput& in, MeterLayout& l, MeterTick* ticks) {
    l.width = in.width;
    l.height = in.height;
    l.pixelsV = in.pixelsV;
    l.pixelsH = in.pixelsH > 0 ? in.pixelsH : 1;
    l.cx = in.width / 2;
    l.top = (3 * in.charHeight) / 2;
    l.labelStep = MeterLabelStep(in.tickCount, in.labels);

    const double r1 = 0.9 * l.cx;  // inner end of every tick
    const double r2 = l.cx;        // outer end of the minor ticks
    l.radius = 1.1 * l.cx;         // outer end of the major ticks, needle length
    l.radiusSquared = l.radius * l.radius;

    const int n = in.tickCount;
    if (ticks != nullptr && n > 0) {
        const double dA = n >= 2 ? kMeterSpan / (n - 1) : 0.0;
        // Pairs from the middle outwards: (left, right) = (n/2 - 1 - p, n/2 + p) for an even
        // count, with the middle tick n/2 alone first for an odd count.
        double angle = 0.0;
        int left = 0;
        int right = 0;
        if (n % 2 == 1) {
            const int mid = n / 2;
            SetTick(l, ticks[mid], mid % l.labelStep == 0, 0.0, 1, r1, r2);
            left = mid - 1;
            right = mid + 1;
            angle = dA;
        } else {
            left = n / 2 - 1;
            right = n / 2;
            angle = dA / 2;
        }
        for (; left >= 0; --left, ++right, angle += dA) {
            SetTick(l, ticks[left], left % l.labelStep == 0, angle, -1, r1, r2);
            SetTick(l, ticks[right], right % l.labelStep == 0, angle, 1, r1, r2);
        }
    }

    l.pivotX = l.cx;
    l.pivotY = MeterMulDiv(static_cast<int>(std::trunc(l.radius)), l.pixelsV, l.pixelsH) + l.top;
    l.dividerY = l.cx / 2 + l.top + in.charHeight;
    l.captionX = in.width / 2;
    l.captionY = (in.width / 4 + l.dividerY) / 2;
    l.displayX = (in.width - 6 * in.charWidth) / 2;
    l.displayY = (in.height - l.dividerY - in.charHeight) / 2 + l.dividerY;
    l.displayCx = 6 * in.charWidth;
    l.displayCy = in.charHeight + 2;
}

double MeterNeedleAngle(int v, int minimum, int maximum) {
    double e = 0;
    if (maximum == minimum) {
        // No range to divide by: at the minimum the needle rests at the scale start,
        // any other value drives it to the stop on its side.
        e = v == minimum ? -kMeterSpan / 2 : (v < minimum ? -kMeterNeedleStop : kMeterNeedleStop);
    } else {
        e = (static_cast<double>(v - minimum) / static_cast<double>(maximum - minimum) - 0.5) *
            kMeterSpan;
    }
    if (e < -kMeterNeedleStop) e = -kMeterNeedleStop;
    if (e > kMeterNeedleStop) e = kMeterNeedleStop;
    return e;
}

MeterPoint MeterNeedleTip(const MeterLayout& l, int v, int minimum, int maximum) {
    const double e = MeterNeedleAngle(v, minimum, maximum);
    const double f = l.radius * std::cos(e);
    const int s = e < 0 ? -1 : 1;
    MeterPoint tip;
    tip.x = s * static_cast<int>(std::trunc(std::sqrt(std::fabs(l.radiusSquared - f * f)))) +
            l.width / 2;
    tip.y = MeterMulDiv(static_cast<int>(std::trunc(l.radius - f)), l.pixelsV, l.pixelsH) + l.top;
    return tip;
}
