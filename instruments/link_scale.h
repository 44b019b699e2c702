#pragma once
// The scale of the analog inputs as the device link measures them now: 8 or 10 bits, on the
// front inputs (5 V) or the rear ones (2.5 V), as the settings dialog chose.

#include "instruments/volts.h"

// 10 bits while the link measures with 10, else 8.
AnalogBits LinkAnalogBits();

// InputVoltScale of the link's measurement.
VoltScale LinkInputVoltScale();
