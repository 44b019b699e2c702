#pragma once
// What opening a serial port takes from the settings file, as plain values: the device or
// server of the port (section "Ports") and the serial settings (section "Vexo"). The program
// reads them at every opening (ReadPortSetup, config/settings.h) and hands them to the
// device, which reads no file itself.

#include <cstdint>
#include <string>

#include "config/settings_table.h"

// The serial settings a port runs with; without the settings file, the keys' defaults.
struct SerialSettings {
    std::uint16_t receiveQueue = kIniReceiveQueue.def;          // bytes
    std::uint16_t sendQueue = kIniSendQueue.def;                // bytes
    std::uint16_t sendTimeoutMs = kIniSendTimeout.def;          // milliseconds
    std::uint16_t receiveTimeoutMs = kIniReceiveTimeout.def;    // milliseconds
    int flushQueues = kIniFlushQueues.def;  // nonzero: empty both queues before each byte sent
};

// The port to open and how: the device or server address (/dev/ttyUSB0, rfc2217://lab:4001)
// and the serial settings.
struct PortSetup {
    std::string devicePath;
    SerialSettings serial;
};
