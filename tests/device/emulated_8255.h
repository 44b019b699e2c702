#pragma once
// An emulated I/O card for the tests: an 8255-type chip at four ports from a base address,
// wired as the card wires it. Port B selects what port A carries: 1 the digital outputs,
// 2 the analog inputs (one value per read, in the order given), 3 the digital inputs.
// Every access is logged with the clock reading at which it happened.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/portio.h"

struct PortAccess {
    char op = 'o';          // 'o' out, 'i' in
    WORD port = 0;
    int value = 0;
    DWORD atMs = 0;         // NowMs at the access
    bool operator==(const PortAccess& o) const { return op == o.op && port == o.port && value == o.value; }
};

struct Emulated8255 {
    WORD base = 0x300;
    bool openFails = false;       // the ports cannot be opened
    std::string openReason = "Zugriff verweigert";
    BYTE control = 0;             // last control word
    BYTE selector = 0;            // port B
    BYTE outputs = 0;             // the card's digital outputs
    BYTE inputs = 0;              // the card's digital inputs
    std::deque<int> analogReads;  // values the next analog reads of port A return
    std::vector<PortAccess> log;

    // Installs this card as the port backend / removes it again.
    void Install();
    void Remove();

private:
    PortIoBackend backend_;
    BYTE In(WORD port);
    void Out(WORD port, BYTE value);
};
