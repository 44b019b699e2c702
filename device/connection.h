#pragma once
// Opening and closing the connection: the serial settings of a port and the box that shows
// them. The operations themselves are declared with the device link (device_link.h).

#include <string>

#include "device/serial_transport.h"
#include "platform/comm.h"

// The five serial keys of the settings file at iniPath, each its default when missing.
SerialSettings ReadSerialSettings(const std::string& iniPath);

// The settings box shown when Ctrl is held while a port opens.
std::string SerialSettingsText(const SerialSettings& s);

// Why the port at path (a device or a server address) failed, as a German phrase in
// Windows-1252 for a message: "der Server nimmt keine Verbindung an".
std::string PortFaultText(const CommFaultInfo& fault, const std::string& path);

// What is wrong with a server address that is not valid, as a German phrase.
std::string BadAddressText();
