/*
 * Turns Telnet commands, data and COM-PORT-OPTION requests into bytes, and takes a received stream
 * apart again. The append functions add to the end of a buffer the caller owns. Decode runs a
 * state machine whose whole state sits in the Decoder, so one Decoder must serve one connection
 * from its start and get the bytes in order. Data and events go to separate vectors, so their
 * order relative to each other is not kept.
 */
#include "platform/comm_telnet.h"

namespace telnet {

void AppendData(Bytes& out, const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(data[i]);
        if (data[i] == kIac) out.push_back(kIac);
    }
}

void AppendOption(Bytes& out, std::uint8_t verb, std::uint8_t option) {
    out.insert(out.end(), {kIac, verb, option});
}

// Only the value is escaped, because the server finds the end by looking for an undoubled 0xFF.
// Data size 8 travels as FF FA 2C 02 08 FF F0.
void AppendComPortRequest(Bytes& out, std::uint8_t command, const Bytes& value) {
    out.insert(out.end(), {kIac, kSb, kOptComPort, command});
    AppendData(out, value.data(), value.size());
    out.insert(out.end(), {kIac, kSe});
}

// Each cast keeps the low 8 bits of the shifted number: 9600 is 0x2580 and gives 00 00 25 80.
Bytes BaudValue(std::uint32_t baud) {
    return {static_cast<std::uint8_t>(baud >> 24), static_cast<std::uint8_t>(baud >> 16),
            static_cast<std::uint8_t>(baud >> 8), static_cast<std::uint8_t>(baud)};
}

namespace {

// A finished subnegotiation: only the COM-PORT-OPTION's are of interest.
void EndSubnegotiation(Decoder& d, std::vector<Event>& events) {
    // Two bytes are the least that hold an option and a command; the value after them may be
    // empty.
    if (d.sub.size() >= 2 && d.sub[0] == kOptComPort) {
        Event e;
        e.kind = Event::Kind::ComPort;
        e.command = d.sub[1];
        e.value.assign(d.sub.begin() + 2, d.sub.end());
        events.push_back(std::move(e));
    }
    d.sub.clear();
}

void KeepSubByte(Decoder& d, std::uint8_t byte) {
    // Bytes past the limit vanish without an error, so an overlong subnegotiation still yields an
    // event, its value cut to 62 bytes.
    if (d.sub.size() < kMaxSubnegotiation) d.sub.push_back(byte);
}

}  // namespace

void Decode(Decoder& d, const std::uint8_t* in, std::size_t size, Bytes& data, std::vector<Event>& events) {
    using State = Decoder::State;
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = in[i];
        switch (d.state) {
        case State::Data:
            if (b == kIac) d.state = State::Command;
            else data.push_back(b);
            break;
        case State::Command:
            if (b == kIac) {
                data.push_back(kIac);  // a doubled 0xFF is one data byte
                d.state = State::Data;
            } else if (b >= kWill && b <= kDont) {
                // The range test relies on the four verbs being consecutive, 251 to 254.
                d.verb = b;
                d.state = State::Verb;
            } else if (b == kSb) {
                d.sub.clear();
                d.state = State::Sub;
            } else {
                d.state = State::Data;  // NOP, go-ahead, data mark and the like
            }
            break;
        case State::Verb:
            events.push_back(Event{Event::Kind::Option, d.verb, b, 0, {}});
            d.state = State::Data;
            break;
        case State::Sub:
            if (b == kIac) d.state = State::SubCommand;
            else KeepSubByte(d, b);
            break;
        case State::SubCommand:
            if (b == kIac) {
                KeepSubByte(d, kIac);
                d.state = State::Sub;
            } else {
                // IAC SE ends it; any other command ends a broken one the same way.
                EndSubnegotiation(d, events);
                d.state = b == kSe ? State::Data : State::Command;
                // The loop's ++i undoes this step. In IAC SB 44 101 IAC WILL 0 the WILL ends the
                // subnegotiation, then is seen again in Command and starts an option.
                if (b != kSe) --i;  // the command byte is read again as a command
            }
            break;
        }
    }
}

}  // namespace telnet
