#include "device/protocol.h"

int ClassifyProbeReply(int reply) {
    if (reply >= kNewSetLow && reply <= kNewSetHigh) return 2;
    if (reply >= kOldSetLow && reply <= kOldSetHigh) return 1;
    return 0;
}

int ProbeReply(const ByteTransport& t) {
    t.send(kCmdProbe);
    return t.receive();
}

int ProtocolReadInputs(const ByteTransport& t, CommandSet set) {
    t.send(set == CommandSet::New ? kCmdNewInputs : kCmdOldInputs);
    return t.receive();
}

void ProtocolWriteOutputs(const ByteTransport& t, CommandSet set, int value) {
    t.send(set == CommandSet::New ? kCmdNewOutputs : kCmdOldOutputs);
    t.send(value & 0xFF);
}

namespace {

// Old set: one start command, then each "next" returns A and B in turn. The third reply
// is A again, measured last, and replaces the first.
void OldReadAnalogPair(const ByteTransport& t, int& a, int& b) {
    t.send(kCmdOldAnalogStart);
    t.wait(1);
    t.send(kCmdOldAnalogNext);
    t.wait(1);
    a = t.receive();
    t.send(kCmdOldAnalogNext);
    t.wait(1);
    b = t.receive();
    t.send(kCmdOldAnalogNext);
    t.wait(1);
    a = t.receive();
}

// New set, 10 bits: the request gives the high byte, the probe byte then the low byte. A
// value that lost either byte is no value: -1, as a missing 8-bit reply.
int NewReadAnalog10(const ByteTransport& t, int request) {
    t.send(request);
    const int high = t.receive();
    t.send(kCmdProbe);
    const int low = t.receive();
    if (high < 0 || low < 0) return -1;
    return high * 256 + low;
}

}  // namespace

void ProtocolReadAnalogPair(const ByteTransport& t, CommandSet set, AnalogSource source,
                            AnalogWidth width, int& a, int& b) {
    if (set == CommandSet::Old) {
        OldReadAnalogPair(t, a, b);
        return;
    }
    const bool rear = source == AnalogSource::Rear;
    if (width == AnalogWidth::Bits10) {
        const int request = rear ? kCmdNewAnalogRear10 : kCmdNewAnalogFront10;
        a = NewReadAnalog10(t, request);
        b = NewReadAnalog10(t, request + 1);
        return;
    }
    const int request = rear ? kCmdNewAnalogRear8 : kCmdNewAnalogFront8;
    t.send(request);
    a = t.receive();
    t.send(request + 1);
    b = t.receive();
}

void ProtocolWriteAnalogOutput(const ByteTransport& t, int channel, int value) {
    t.send(kCmdNewAnalogOutBase + channel);
    t.send(value & 0xFF);
}
