/*
 * Turns the link's present settings into scales, read afresh at each call.
 */
#include "instruments/link_scale.h"

#include "device/device_link.h"

AnalogBits LinkAnalogBits() { return g_link.tenBit != 0 ? AnalogBits::Ten : AnalogBits::Eight; }

VoltScale LinkInputVoltScale() { return InputVoltScale(LinkAnalogBits(), g_link.rearInputs != 0); }
