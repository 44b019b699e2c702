#pragma once
// A port served over the network, for comm.cpp: the name lookup (on a short-lived thread),
// the non-blocking connection with its time-out, and with RFC 2217 the Telnet negotiation,
// the line settings and their confirmation by the server. Every step is taken by the calls
// below without waiting, except the Wait call, which sleeps on the socket.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/comm_address.h"
#include "platform/comm_line.h"
#include "platform/comm_telnet.h"

struct NetLookup;  // a name lookup running on its own thread

struct NetLink {
    enum class Step { Lookup, Connect, Negotiate, Open, Failed };

    CommAddress address;
    CommLineSettings line;            // the settings agreed with an RFC 2217 server
    Step step = Step::Lookup;
    CommFaultInfo fault;              // why it failed (step Failed)
    std::shared_ptr<NetLookup> lookup;
    std::vector<std::vector<std::uint8_t>> addresses;  // sockaddr bytes to try, in order
    std::size_t nextAddress = 0;      // the next of addresses to try
    int fd = -1;                      // the socket, non-blocking; -1 before connecting
    std::int64_t deadlineNs = 0;      // monotonic end of the connection or the negotiation
    telnet::Bytes outbox;             // bytes the socket has not taken yet, in order
    // RFC 2217.
    telnet::Decoder decoder;
    bool comPortAgreed = false;       // the server said DO COM-PORT-OPTION
    bool binaryOut = false;           // the server said DO BINARY: we send binary
    bool binaryIn = false;            // the server said WILL BINARY: it sends binary
    bool settingsSent = false;        // the line settings have gone to the server
    unsigned awaited = 0;             // bit n: the reply to request n has not come yet
    long asked[16] = {};              // the value of request n as sent (baud rate, or the code)
    bool quietAsked = false;          // the notification masks were set to 0 and the port purged
    std::uint8_t wontSent[32] = {};   // bit per option: WONT said, so each refusal is said once
    std::uint8_t dontSent[32] = {};   // bit per option: DONT said
};

// Starts connecting to address; the line settings go to an RFC 2217 server once the
// COM-PORT-OPTION is agreed.
std::unique_ptr<NetLink> StartNetLink(const CommAddress& address, const CommLineSettings& line);

// The same on a socket that is connected already (tests give one end of a socket pair).
std::unique_ptr<NetLink> AdoptNetLink(int fd, CommProtocol protocol, const CommLineSettings& line);

void CloseNetLink(NetLink& link);

// Takes every step that needs no waiting and returns where the connection stands.
CommLinkState AdvanceNetLink(NetLink& link);

// Received data bytes, decoded, appended to data (nothing before the link is Ready).
// Returns false when the link has failed.
bool ReadNetLink(NetLink& link, telnet::Bytes& data);

// Hands one data byte to the socket. Returns 1 when handed over, 0 when the link is not
// Ready or the socket has not taken the bytes before, -1 when the link has failed.
int WriteNetLink(NetLink& link, std::uint8_t byte);

// True when the link is Ready and every byte handed over has been taken by the socket.
bool NetLinkIdle(NetLink& link);

// Sends new line settings to an RFC 2217 server (their replies are checked as they come);
// before the settings were first sent it only records them. Nothing for raw TCP.
void SetNetLinkLine(NetLink& link, const CommLineSettings& line);

// What a wait is for.
enum class NetWant { Settled, Readable, Writable };

// Sleeps at most ns nanoseconds until what is wanted holds: the connection Ready or
// Failed; a byte from the server (Ready); room for a byte (Ready and idle). A link that
// fails meanwhile ends the wait. Returns true when the wanted condition holds.
bool WaitNetLink(NetLink& link, std::int64_t ns, NetWant want);

CommLinkState NetLinkState(const NetLink& link);
