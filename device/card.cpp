/*
 * Talks to the card in a fixed order: the control word sets the direction of port A, port B
 * selects what it carries, then port A is read or written. Waits of 1 ms separate the steps. Each
 * transfer sets mode and selector anew, so it does not rely on what the previous one left.
 */
#include "device/card.h"

#include "platform/clock.h"
#include "platform/portio.h"

namespace {
constexpr WORD kPortA = 0;
constexpr WORD kPortB = 1;
constexpr WORD kControl = 3;

void Out(WORD base, WORD offset, BYTE value) { OutPortByte(static_cast<WORD>(base + offset), value); }
BYTE In(WORD base, WORD offset) { return InPortByte(static_cast<WORD>(base + offset)); }
}  // namespace

void CardWriteOutputs(WORD base, int value) {
    WaitMs(1);
    Out(base, kControl, kCardModeWrite);
    WaitMs(1);
    Out(base, kPortB, kCardSelectOutputs);
    WaitMs(1);
    // Only the low 8 bits go out: 257 is written as 1.
    Out(base, kPortA, static_cast<BYTE>(value & 0xFF));
}

int CardReadInputs(WORD base) {
    Out(base, kControl, kCardModeRead);
    WaitMs(1);
    Out(base, kPortB, kCardSelectInputs);
    WaitMs(1);
    return In(base, kPortA);
}

void CardReadAnalogPair(WORD base, int& a, int& b) {
    Out(base, kControl, kCardModeRead);
    WaitMs(1);
    Out(base, kPortB, kCardSelectAnalog);
    WaitMs(1);
    a = In(base, kPortA);
    WaitMs(1);
    b = In(base, kPortA);
    WaitMs(1);
    a = In(base, kPortA);  // measured last, replaces the first reading of A
}

void CardReset(WORD base) {
    CardWriteOutputs(base, 0);
    WaitMs(1);
    Out(base, kControl, kCardModeRead);
}
