#pragma once
// Geometry of the "AnalogMeter" gauge: tick marks, needle pivot and tip, caption and
// display positions, computed from the client size and the font alone. Screen-free, so
// tests can check every pixel position without a window.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Quarter circle in radians, and the needle's stop at 0.6 of it (about ±54°).
constexpr double kMeterSpan = 1.57079632677;
constexpr double kMeterNeedleStop = 0.942477796062;

// The caption text is cut to this many characters before it is read.
constexpr int kMeterTextLimit = 128;

// One tick mark: inner end (x1, y1) on the inner radius, outer end (x2, y2).
struct MeterTick {
    std::int16_t x1 = 0, y1 = 0;
    std::int16_t x2 = 0, y2 = 0;
};

// What the layout needs to know about the window.
struct MeterLayoutInput {
    int width = 0;       // client width, pixels
    int height = 0;      // client height, pixels
    int charHeight = 0;  // tmHeight of the gauge's font, pixels
    int charWidth = 0;   // tmAveCharWidth of the gauge's font, pixels
    int tickCount = 0;   // number of tick marks, 0..32767
    int labels = 0;      // label fields of the window text (CountMeterLabels)
    int pixelsV = 1;     // screen pixels per 100 mm, vertical
    int pixelsH = 1;     // screen pixels per 100 mm, horizontal
};

// Result of a layout; every vertical distance is already scaled by pixelsV / pixelsH.
struct MeterLayout {
    int width = 0, height = 0;  // client size the layout was made for
    int cx = 0;                 // horizontal centre, width / 2
    int top = 0;                // vertical offset of the scale, 3 * charHeight / 2
    int dividerY = 0;           // top edge of the grey display panel
    int labelStep = 1;          // every labelStep-th tick is a major (long, labelled) tick
    double radius = 0;          // needle length and outer radius of major ticks, 1.1 * cx
    double radiusSquared = 0;   // radius * radius
    int pivotX = 0, pivotY = 0; // needle pivot (below dividerY)
    int captionX = 0;           // top centre of the caption
    int captionY = 0;
    int displayX = 0, displayY = 0;   // numeric display child, top left
    int displayCx = 0, displayCy = 0; // and its size
    int pixelsV = 1, pixelsH = 1;     // the scaling the layout used
};

// Windows' MulDiv: a * b / c rounded to the nearest integer (halves away from zero);
// -1 when c is 0.
int MeterMulDiv(int a, int b, int c);

// Number of tick labels in a window text: the fields after the first ";".
// "A-Eingang;0;1;2;3;4;5" has 6; a text without ";" has 0 (an empty text -1).
int CountMeterLabels(std::string_view text);

// Every labelStep-th tick is major: (tickCount - 1) / (labels - 1) when there are at least
// two labels and more ticks than labels, otherwise 1.
int MeterLabelStep(int tickCount, int labels);

// The caption: the text before the first ";", or the whole text.
std::string_view MeterCaption(std::string_view text);

// A label with the tick it stands at.
struct MeterLabel {
    int tick = 0;
    std::string_view text;  // never empty
};
// The non-empty labels of a text, field k (k = 1, 2, ...) at tick (k - 1) * labelStep, as
// long as the tick index stays below tickCount.
std::vector<MeterLabel> MeterLabels(std::string_view text, int tickCount, int labelStep);

// Computes the layout; when `ticks` is not null it receives in.tickCount tick marks.
// The ticks are computed in symmetric pairs from the middle outwards with an accumulated
// angle, so the pixel positions match the gauge's drawing exactly.
void ComputeMeterLayout(const MeterLayoutInput& in, MeterLayout& out, MeterTick* ticks);

// The needle tip for value v in minimum..maximum. Values beyond the range move the needle
// up to ±54°, further ones stop there. With maximum equal to minimum the needle stands at
// the scale start for v == minimum and at the stops for values below or above.
struct MeterPoint {
    int x = 0, y = 0;
};
MeterPoint MeterNeedleTip(const MeterLayout& layout, int v, int minimum, int maximum);

// The needle angle in radians from the vertical (negative to the left), clamped; exposed
// for tests.
double MeterNeedleAngle(int v, int minimum, int maximum);
