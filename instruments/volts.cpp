/*
 * Turns converter counts into volts by a plain ratio, on a scale chosen from bit depth and input
 * side, and formats volts as text.
 */
#include "instruments/volts.h"

#include <cstdio>

GaugeReadout g_gaugeReadout = GaugeReadout::Counts;

double FullScaleCounts(AnalogBits bits) { return bits == AnalogBits::Ten ? 1023.0 : 255.0; }

VoltScale InputVoltScale(AnalogBits bits, bool rearInputs) {
    return VoltScale{FullScaleCounts(bits), rearInputs ? kRearInputVolts : kFrontInputVolts};
}

VoltScale OutputVoltScale() { return VoltScale{255.0, kFrontInputVolts}; }

double CountsToVolts(int counts, const VoltScale& scale) {
    // Counts are not clamped; 128 on a 255-count, 5 V scale gives about 2.51.
    return counts * scale.fullScaleVolts / scale.fullScaleCounts;
}

std::string VoltText(double volts, int decimals) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*f V", decimals, volts);
    for (char* p = buf; *p != '\0'; ++p) {
        if (*p == '.') *p = ',';
    }
    return buf;
}
