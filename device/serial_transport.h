#pragma once
// The serial transport: the two byte primitives on an open port, each with its per-byte
// time-out, and the settings they run with.

#include <cstdint>

#include "config/settings_table.h"

// Read from the settings file each time a port is opened; without it, the keys' defaults.
struct SerialSettings {
    std::uint16_t receiveQueue = kIniReceiveQueue.def;          // bytes
    std::uint16_t sendQueue = kIniSendQueue.def;                // bytes
    std::uint16_t sendTimeoutMs = kIniSendTimeout.def;          // milliseconds
    std::uint16_t receiveTimeoutMs = kIniReceiveTimeout.def;    // milliseconds
    int flushQueues = kIniFlushQueues.def;  // nonzero: empty the queue before each byte
};

// Result of PortSendByte when the port did not take the byte in time.
constexpr int kSendTimeout = 102;

// Hands the low 8 bits of value to port (index 0..3); 0 when handed over, kSendTimeout when
// the port refused it for longer than the send time-out.
int PortSendByte(int port, const SerialSettings& settings, int value);

// The next byte from port, 0..255, or -1 when none came within the receive time-out.
int PortReceiveByte(int port, const SerialSettings& settings);
