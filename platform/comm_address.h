#pragma once
// The address of a serial server on the network, as a "Ports" entry of the settings file
// names it instead of a device: rfc2217://HOST:PORT, tcp://HOST:PORT or socket://HOST:PORT.

#include <cstdint>
#include <string>

#include "platform/types.h"

enum class CommProtocol {
    Rfc2217,  // rfc2217://: Telnet in binary mode with the COM-PORT-OPTION
    RawTcp,   // tcp:// or socket://: the bytes as they are
};

struct CommAddress {
    CommProtocol protocol = CommProtocol::RawTcp;
    std::string host;        // a name, an IPv4 address, or an IPv6 address (without brackets)
    std::uint16_t port = 0;  // 1..65535
};

// TRUE when path is written as a network address: it begins with "rfc2217://", "tcp://" or
// "socket://" (in any case), whether or not the rest is valid.
BOOL IsCommNetworkPath(const std::string& path);

// Parses SCHEME://HOST:PORT, HOST a name or an IPv4 address or [IPv6], PORT 1..65535, an
// optional "/" at the end. False when the text is not such an address.
bool ParseCommAddress(const std::string& text, CommAddress& address);
