#pragma once
// The serial side of the device link: opening and closing the port, and the two byte
// primitives with their per-byte time-outs. The declarations of OpenSerialPort,
// CloseSerialPort, SendByte and ReceiveByte are in device_link.h.

#include <string>

#include "device/device_link.h"
#include "device/protocol.h"

// The five serial keys of section "Vexo" of the settings file at iniPath, with defaults.
SerialSettings ReadSerialSettings(const std::string& iniPath);

// The settings box shown when Ctrl is held while a port opens.
std::string SerialSettingsText(const SerialSettings& s);

// SendByte, ReceiveByte and WaitMs as a transport for the command sequences.
const ByteTransport& SerialTransport();
