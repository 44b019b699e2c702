#pragma once
// Opening and closing the connection: the box that shows a port's serial settings and the
// texts of its failures. The operations themselves are declared with the device link
// (device_link.h); what a port is opened with comes from the caller (config/port_setup.h).

#include <string>

#include "device/serial_transport.h"
#include "platform/comm.h"

// The settings box shown when Ctrl is held while a port opens.
std::string SerialSettingsText(const SerialSettings& s);

// Why the port at path (a device or a server address) failed, as a German phrase in
// Windows-1252 for a message: "der Server nimmt keine Verbindung an".
std::string PortFaultText(const CommFaultInfo& fault, const std::string& path);

// What is wrong with a server address that is not valid, as a German phrase.
std::string BadAddressText();
