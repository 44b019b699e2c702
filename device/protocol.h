#pragma once
// The interface's serial command sets as plain functions over a byte transport: bytes in,
// values out. The device link runs them over its serial port; tests run them over any
// transport they like.

#include "platform/types.h"

// One-byte primitives the command sequences use.
struct ByteTransport {
    int (*send)(int value);  // 0 handed over, 102 on time-out
    int (*receive)();        // 0..255, -1 when no byte came in time
    void (*wait)(WORD ms);   // busy wait
};

// Command bytes. ORDER and values are fixed by the interface's firmware.
enum : int {
    kCmdProbe = 1,          // both sets: reply tells the set; new set: also "low byte, please"
    kCmdNewOutputs = 16,    // then the output byte
    kCmdNewInputs = 32,     // reply: input byte
    kCmdNewAnalogFront8 = 48,  // A; +1 for B
    kCmdNewAnalogRear8 = 50,
    kCmdNewAnalogFront10 = 56,  // high byte of A, then kCmdProbe for the low byte; +1 for B
    kCmdNewAnalogRear10 = 58,
    kCmdNewAnalogOutBase = 63,  // + channel: 64 A, 65 B; then the value
    kCmdOldOutputs = 81,    // then the output byte
    kCmdOldAnalogStart = 176,
    kCmdOldAnalogNext = 210,  // reply: the next analog value, A and B in turn
    kCmdOldInputs = 211,    // reply: input byte
};

// Probe reply ranges.
constexpr int kNewSetLow = 10, kNewSetHigh = 40;
constexpr int kOldSetLow = 200, kOldSetHigh = 209;

enum class CommandSet { Old, New };
enum class AnalogSource { Front, Rear };
enum class AnalogWidth { Bits8, Bits10 };

// 2 for a reply of the new set, 1 for the old set, 0 for no reply or any other value.
int ClassifyProbeReply(int reply);

// Sends the probe and returns the reply (-1 when none).
int ProbeReply(const ByteTransport& t);

int ProtocolReadInputs(const ByteTransport& t, CommandSet set);
void ProtocolWriteOutputs(const ByteTransport& t, CommandSet set, int value);
// Old set: source and width play no part. 10-bit values are high * 256 + low; a value that
// lost either of its bytes is -1.
void ProtocolReadAnalogPair(const ByteTransport& t, CommandSet set, AnalogSource source,
                            AnalogWidth width, int& a, int& b);
// New set only: 63 + channel, then the value.
void ProtocolWriteAnalogOutput(const ByteTransport& t, int channel, int value);
