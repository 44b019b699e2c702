#pragma once
// Opening and closing the connection: the serial settings of a port and the box that shows
// them. The operations themselves are declared with the device link (device_link.h).

#include <string>

#include "device/serial_transport.h"

// The five serial keys of section "Vexo" of the settings file at iniPath, with defaults.
SerialSettings ReadSerialSettings(const std::string& iniPath);

// The settings box shown when Ctrl is held while a port opens.
std::string SerialSettingsText(const SerialSettings& s);
