#pragma once
// When the link to the interface counts as lost: every exchange for more than a second has
// failed. An exchange is one request with its replies (the inputs, the analog pair, the
// probe); it is complete when every value it asks for came, and failed when one is missing
// (a 10-bit value that lost its low byte is a failed exchange, not a value). A single
// complete exchange ends the lost state. The rule is fed with the time of every exchange
// and knows nothing of ports, so that every transport and every caller shares it.

#include "platform/types.h"

// Failed exchanges lasting longer than this, with none complete between, lose the link.
constexpr DWORD kLinkLostMs = 1000;

enum class Exchange { Complete, Failed };

struct LinkWatch {
    int failing = 0;           // 1: every exchange since failingSinceMs has failed
    DWORD failingSinceMs = 0;  // NowMs at the first of those failed exchanges
    int lost = 0;              // 1: they have gone on for more than kLinkLostMs
};

// Takes one exchange that ended at nowMs (NowMs; differences wrap at 2^32).
void NoteExchange(LinkWatch& watch, DWORD nowMs, Exchange result);
