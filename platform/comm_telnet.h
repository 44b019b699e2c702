#pragma once
// The Telnet layer of a serial port served over the network with the COM-PORT-OPTION
// (RFC 2217): the command and option values, the encoding of data and of the option's
// requests, and a decoder that splits what the server sends into data bytes, option
// negotiation and the server's replies. Pure functions over bytes; no socket here.

#include <cstdint>
#include <vector>

namespace telnet {

using Bytes = std::vector<std::uint8_t>;

// Telnet commands.
constexpr std::uint8_t kSe = 240;    // end of a subnegotiation
constexpr std::uint8_t kSb = 250;    // start of a subnegotiation
constexpr std::uint8_t kWill = 251;
constexpr std::uint8_t kWont = 252;
constexpr std::uint8_t kDo = 253;
constexpr std::uint8_t kDont = 254;
constexpr std::uint8_t kIac = 255;   // "interpret as command"; doubled in data

// Options.
constexpr std::uint8_t kOptBinary = 0;
constexpr std::uint8_t kOptEcho = 1;
constexpr std::uint8_t kOptSuppressGoAhead = 3;
constexpr std::uint8_t kOptComPort = 44;

// Requests of the COM-PORT-OPTION, client to server; the server answers each with the
// same number plus kServerReply and the value in force.
enum ComPortCommand : std::uint8_t {
    kSetBaudRate = 1,      // 4 bytes, most significant first
    kSetDataSize = 2,      // 1 byte: 5..8
    kSetParity = 3,        // 1 byte: kParity...
    kSetStopSize = 4,      // 1 byte: kStop...
    kSetControl = 5,       // 1 byte: kControl...
    kSetLineStateMask = 10,
    kSetModemStateMask = 11,
    kPurgeData = 12,       // 1 byte: kPurge...
};
constexpr std::uint8_t kServerReply = 100;

// Values of the requests above.
constexpr std::uint8_t kParityNone = 1, kParityOdd = 2, kParityEven = 3;
constexpr std::uint8_t kStopOne = 1, kStopTwo = 2;
constexpr std::uint8_t kControlNoFlow = 1;
constexpr std::uint8_t kControlDtrOn = 8, kControlDtrOff = 9;
constexpr std::uint8_t kControlRtsOn = 11, kControlRtsOff = 12;
constexpr std::uint8_t kPurgeBoth = 3;

// Appends data bytes to out as they travel: every 0xFF doubled.
void AppendData(Bytes& out, const std::uint8_t* data, std::size_t size);
// Appends IAC verb option (verb: kWill, kWont, kDo, kDont).
void AppendOption(Bytes& out, std::uint8_t verb, std::uint8_t option);
// Appends IAC SB COM-PORT-OPTION command value IAC SE, the value bytes escaped.
void AppendComPortRequest(Bytes& out, std::uint8_t command, const Bytes& value);
// The 4-byte value of SET-BAUDRATE.
Bytes BaudValue(std::uint32_t baud);

// Something the server said besides data.
struct Event {
    enum class Kind { Option, ComPort } kind = Kind::Option;
    std::uint8_t verb = 0;     // Option: kWill, kWont, kDo or kDont
    std::uint8_t option = 0;   // Option: the option it is about
    std::uint8_t command = 0;  // ComPort: the server's command (a reply is request + 100)
    Bytes value;               // ComPort: its value bytes, unescaped
};

// The decoder's place in the byte stream; a sequence may be split across reads.
struct Decoder {
    enum class State { Data, Command, Verb, Sub, SubCommand } state = State::Data;
    std::uint8_t verb = 0;  // the verb whose option byte comes next
    Bytes sub;              // the subnegotiation read so far, option byte first
};

// Longest subnegotiation kept; the rest of a longer one (a long signature) is dropped.
constexpr std::size_t kMaxSubnegotiation = 64;

// Decodes size bytes from the server: data bytes are appended to data, each option
// negotiation and each complete COM-PORT-OPTION subnegotiation to events. Other commands
// (NOP, go-ahead, data mark) and subnegotiations of other options are dropped.
void Decode(Decoder& decoder, const std::uint8_t* in, std::size_t size, Bytes& data, std::vector<Event>& events);

}  // namespace telnet
