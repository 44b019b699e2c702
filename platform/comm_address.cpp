#include "platform/comm_address.h"

#include <arpa/inet.h>
#include <strings.h>

#include <cctype>
#include <cstring>

namespace {

struct Scheme {
    const char* prefix;
    CommProtocol protocol;
};
const Scheme kSchemes[] = {
    {"rfc2217://", CommProtocol::Rfc2217},
    {"tcp://", CommProtocol::RawTcp},
    {"socket://", CommProtocol::RawTcp},
};

const Scheme* SchemeOf(const std::string& text) {
    for (const Scheme& s : kSchemes) {
        const std::size_t n = std::strlen(s.prefix);
        if (text.size() >= n && strncasecmp(text.c_str(), s.prefix, n) == 0) return &s;
    }
    return nullptr;
}

bool IsHostName(const std::string& host) {
    if (host.empty() || host.size() > 253) return false;
    for (unsigned char c : host)
        if (!std::isalnum(c) && c != '-' && c != '.' && c != '_') return false;
    return host.front() != '-' && host.front() != '.';
}

bool ParsePort(const std::string& text, std::uint16_t& port) {
    // Five digits keep value at 99999 or less, so the sum cannot overflow before the range check.
    if (text.empty() || text.size() > 5) return false;
    long value = 0;
    for (unsigned char c : text) {
        if (!std::isdigit(c)) return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

}  // namespace

BOOL IsCommNetworkPath(const std::string& path) { return SchemeOf(path) != nullptr ? TRUE : FALSE; }

bool ParseCommAddress(const std::string& text, CommAddress& address) {
    const Scheme* scheme = SchemeOf(text);
    if (scheme == nullptr) return false;
    std::string rest = text.substr(std::strlen(scheme->prefix));
    // Drops one slash only; a second one stays in the port text and fails ParsePort.
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    std::string host;
    std::string port;
    if (!rest.empty() && rest.front() == '[') {
        const std::size_t close = rest.find(']');
        // For "[::1]:23", close is 4, the host is the 3 characters from 1, and the port starts at
        // 6.
        if (close == std::string::npos || close + 1 >= rest.size() || rest[close + 1] != ':') return false;
        host = rest.substr(1, close - 1);
        port = rest.substr(close + 2);
        in6_addr a6{};
        if (inet_pton(AF_INET6, host.c_str(), &a6) != 1) return false;
    } else {
        // An IPv6 address without brackets keeps colons in its host part, which IsHostName
        // refuses.
        const std::size_t colon = rest.rfind(':');
        if (colon == std::string::npos) return false;
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        if (!IsHostName(host)) return false;
    }
    CommAddress parsed;
    parsed.protocol = scheme->protocol;
    parsed.host = host;
    if (!ParsePort(port, parsed.port)) return false;
    address = parsed;
    return true;
}
