#pragma once
// The plug-in I/O card: an 8255-type chip at four ports from the base address.
// base + 0 port A (data), + 1 port B (selector), + 2 port C (not used), + 3 control.

#include "platform/types.h"

// Control words: mode 0 everywhere; 0x89 A and B output, C input (writing data);
// 0x99 A input, B output, C input (reading).
constexpr BYTE kCardModeWrite = 0x89;
constexpr BYTE kCardModeRead = 0x99;
// What port A carries, chosen on port B.
constexpr BYTE kCardSelectOutputs = 1;
constexpr BYTE kCardSelectAnalog = 2;
constexpr BYTE kCardSelectInputs = 3;

void CardWriteOutputs(WORD base, int value);
int CardReadInputs(WORD base);
void CardReadAnalogPair(WORD base, int& a, int& b);
// Outputs to 0, control register left in read mode.
void CardReset(WORD base);
