#include "device/card.h"

#include <string>

#include "device/device_link.h"
#include "platform/clock.h"
#include "platform/hooks.h"
#include "platform/portio.h"
#include "platform/resource.h"

namespace {
constexpr WORD kPortA = 0;
constexpr WORD kPortB = 1;
constexpr WORD kControl = 3;
constexpr UINT kCaptionId = 1000;  // "Vexo"

void Out(WORD base, WORD offset, BYTE value) { OutPortByte(static_cast<WORD>(base + offset), value); }
BYTE In(WORD base, WORD offset) { return InPortByte(static_cast<WORD>(base + offset)); }
}  // namespace

int EnsureCardPorts() {
    if (IsPortIoOpen()) return 1;
    std::string reason;
    if (OpenPortIo(reason)) return 1;
    g_link.kind = kKindSimulation;
    g_link.simulation = 1;
    const std::string text = "Die Ports der I/O-Karte (/dev/port) k\xF6nnen nicht ge\xF6" "ffnet werden: " +
                             reason + ".\n\nSimulation aktiviert.";
    MessageBox(GetActiveWindow(), text.c_str(), LoadStringText(kCaptionId).c_str(), MB_OK | MB_ICONSTOP);
    FlushKeyboardMessages();
    return 0;
}

void CardWriteOutputs(WORD base, int value) {
    WaitMs(1);
    Out(base, kControl, kCardModeWrite);
    WaitMs(1);
    Out(base, kPortB, kCardSelectOutputs);
    WaitMs(1);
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
