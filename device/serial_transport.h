#pragma once
// The serial transport: the two byte primitives on an open port, each with its per-byte
// time-out, with the serial settings the port was opened with.

#include "config/port_setup.h"  // SerialSettings

// Result of PortSendByte when the port did not take the byte in time.
constexpr int kSendTimeout = 102;

// Hands the low 8 bits of value to port (index 0..3); 0 when handed over, kSendTimeout when
// the port refused it for longer than the send time-out.
int PortSendByte(int port, const SerialSettings& settings, int value);

// The next byte from port, 0..255, or -1 when none came within the receive time-out.
int PortReceiveByte(int port, const SerialSettings& settings);
