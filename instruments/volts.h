#pragma once
// Counts of the analog inputs and outputs as volts: one rule for every display, the CSV
// export and the class view. A value in counts is counts × full-scale volts / the largest
// count (255, or 1023 with 10-bit measurement).

#include <string>

// Scale of the analog inputs: 8-bit (0..255) or 10-bit (0..1023) measurement.
enum class AnalogBits { Eight, Ten };

double FullScaleCounts(AnalogBits bits);  // 255.0 or 1023.0

// Full scale of the front analog inputs and of the rear ones.
constexpr double kFrontInputVolts = 5.0;
constexpr double kRearInputVolts = 2.5;

// How the counts become volts: full scale in counts (255 or 1023) is `fullScaleVolts`.
struct VoltScale {
    double fullScaleCounts = 255.0;
    double fullScaleVolts = kFrontInputVolts;
};

// The inputs as the measurement in force reads them: 5 V on the front inputs, 2.5 V on the
// rear ones, at 255 or 1023 counts.
VoltScale InputVoltScale(AnalogBits bits, bool rearInputs);
// The analog outputs: 0 to 255 counts for 0 to 5 V.
VoltScale OutputVoltScale();

double CountsToVolts(int counts, const VoltScale& scale);

// Volts for a reader: `decimals` places, a decimal comma and " V" ("2,41 V").
std::string VoltText(double volts, int decimals = 2);

// What the gauges' digital fields show: the counts (the default) or volts. Setting
// "Anzeige" of VEXO.INI: 0 counts, 1 volts.
enum class GaugeReadout { Counts = 0, Volts = 1 };
extern GaugeReadout g_gaugeReadout;
