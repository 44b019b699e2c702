#include "tests/device/emulated_8255.h"

#include "platform/clock.h"

namespace {
constexpr BYTE kPortAInput = 0x10;  // control word bit: port A is an input
}

void Emulated8255::Install() {
    backend_.open = [this](std::string& reason) {
        if (!openFails) return TRUE;
        reason = openReason;
        return FALSE;
    };
    backend_.in = [this](WORD port) { return In(port); };
    backend_.out = [this](WORD port, BYTE value) { Out(port, value); };
    SetPortIoBackend(&backend_);
}

void Emulated8255::Remove() { SetPortIoBackend(nullptr); }

BYTE Emulated8255::In(WORD port) {
    BYTE value = 0xFF;  // nothing drives the bus
    if (port == base && (control & kPortAInput)) {
        if (selector == 3) value = inputs;
        if (selector == 2 && !analogReads.empty()) {
            value = static_cast<BYTE>(analogReads.front());
            analogReads.pop_front();
        }
    }
    log.push_back({'i', port, value, NowMs()});
    return value;
}

void Emulated8255::Out(WORD port, BYTE value) {
    log.push_back({'o', port, value, NowMs()});
    if (port == base + 3) control = value;
    if (port == base + 1) selector = value;
    // Port A drives the output latch only while it is an output and the latch is selected.
    if (port == base && !(control & kPortAInput) && selector == 1) outputs = value;
}
