#include "device/simulation.h"

#include <cmath>

namespace {
// The constant is 6.283 and not 2 pi: the curves must match the recorded ones exactly.
constexpr double kTwoPi = 6.283;
constexpr double kFrequencyA = 0.025;  // Hz
constexpr double kFrequencyB = 0.025 + 0.001;
}  // namespace

void SimulatedAnalogPair(DWORD nowMs, int& a, int& b) {
    const double t = static_cast<double>(nowMs) / 1000.0;
    // Conversion to int truncates toward zero.
    a = static_cast<int>(127.0 * std::sin(kTwoPi * kFrequencyA * t) + 127.0);
    b = static_cast<int>(127.0 * std::cos(kTwoPi * kFrequencyB * t) + 127.0);
}
