#pragma once
// The recorders' arithmetic without a screen: where a sample lands on the plot, the ramp on
// the analog outputs, the XY sheet's pixel mapping, the logger's lanes and the rows and
// columns of the grid. Every position is computed from the plot rectangle (left and top 0).

#include <cstdint>
#include <string>
#include <vector>

#include "instruments/volts.h"
#include "platform/types.h"

double CountsPerVolt(AnalogBits bits);    // 51.2 or 204.8 (logarithmic plot)

// Horizontal position of a sample `elapsedMs` into a sweep of `durationMs` on a plot
// `width` pixels wide: (elapsed × width) div duration in unsigned 32-bit arithmetic, the
// product wrapping, kept as a signed 16-bit position. durationMs must not be 0.
std::int16_t SweepX(DWORD elapsedMs, int width, DWORD durationMs);

// The ramp value: the low eight bits of trunc(255 × elapsed / duration). Output A gets it,
// output B 255 minus it.
int RampValue(DWORD elapsedMs, DWORD durationMs);

// Time recorder rows. Linear: 0 counts two pixels above the bottom edge, full scale on the
// top edge. Logarithmic: 0.01 V (and less) on the last row (bottom - 1), 5 V on the top edge.
int LinearY(int counts, const RECT& plot, AnalogBits bits);
int LogY(int counts, const RECT& plot, AnalogBits bits);

// The grid. Columns: every tenth of the width from the left edge while left of the right
// edge. Linear rows: every tenth of the height from the top. Logarithmic rows: 0.02 to 0.1,
// 0.2 to 1 and 2 to 5 volts, 22 rows.
std::vector<int> GridColumns(const RECT& plot);
std::vector<int> GridRowsLinear(const RECT& plot);
std::vector<int> GridRowsLog(const RECT& plot);

// XY recorder: input A across, input B up. A = 0 at pixel 0, full scale at right - 2;
// B full scale on row 1, B = 0 on row `bottom` (one below the last visible row).
int XyPixelX(int counts, const RECT& plot, AnalogBits bits);
int XyPixelY(int counts, const RECT& plot, AnalogBits bits);
// The volts the XY recorder shows: 5 V at full scale, also on the rear inputs.
VoltScale XyVoltScale(AnalogBits bits);

// Input logger: lane height = bottom div 8; input bit i has its base row at lane × (i + 1)
// (bit 0 on top); high is drawn 7 pixels above the base row.
constexpr int kLogicHigh = 7;
int LaneHeight(const RECT& plot);
int LaneBase(const RECT& plot, int bit);

// Scale texts inside the plot: the grid line a text names (its column or row) and the text.
struct ScaleLabel {
    int at = 0;
    std::string text;
};

// A number with at most two decimals, a decimal comma and no trailing zeros ("0,25", "4").
std::string DecimalText(double v);
// The time recorder's columns after the first, in seconds of the sweep ("1 s", "0,5 s").
std::vector<ScaleLabel> TimeLabels(const RECT& plot, DWORD durationMs);
// The linear rows below the top one, in volts of the full scale ("4,5 V" ... "0,5 V").
std::vector<ScaleLabel> LinearVoltLabels(const RECT& plot, double fullScaleVolts);
// The decades of the logarithmic scale: the rows of 0,1 V and 1 V, and 0,01 V on the bottom
// line.
std::vector<ScaleLabel> LogVoltLabels(const RECT& plot);
// The XY recorder's columns after the first, in volts of input A ("0,5 V" ... "4,5 V").
std::vector<ScaleLabel> XyColumnLabels(const RECT& plot);

// Recorders that grow with their window: where a control goes when the dialog's client area
// has grown by (dw, dh) pixels from its size at opening. `control` and `plot` are their
// rectangles at opening, in the dialog's client coordinates. The plot and the frames around
// it grow; what lies beside the plot on the right, or reaches its right end from below (the
// end of the time axis, the close button), moves right; what lies below it moves down; the
// rest keeps its place.
RECT PlacedControl(const RECT& control, const RECT& plot, int dw, int dh);
// Time at column x of a sweep of `durationMs` on a plot `width` pixels wide: the first
// millisecond that SweepX puts there.
DWORD ColumnMs(int x, int width, DWORD durationMs);
