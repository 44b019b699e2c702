#pragma once
// Serial ports COM1 to COM4 over POSIX termios, with the calls the device link needs:
// open with queue sizes, line settings, transmit one byte ahead of the queue, read, flush,
// clear the error state, close. A port is named by its index (COM1 = 0 .. COM4 = 3), the
// same number the device link keeps as its connection kind.
//
// Which device a name stands for comes from the section "Ports" of the settings file
// (`COM1=/dev/ttyUSB0`); without an entry COM1 to COM4 are /dev/ttyS0 to /dev/ttyS3.
//
// An entry may also name a serial server on the network: `rfc2217://HOST:PORT` (Telnet with
// the COM-PORT-OPTION, so that the line settings reach the server's serial port) or
// `tcp://HOST:PORT` and `socket://HOST:PORT` (the bytes as they are). Such a port is a byte
// port like a device: the same calls, the same queues, flushing and time-outs. Its name is
// resolved and its connection made without any call blocking for it; until the server is
// reached (or has failed) the port is open but Connecting (GetCommLinkState).

#include <cstdint>
#include <string>

#include "platform/comm_address.h"
#include "platform/comm_line.h"
#include "platform/types.h"

constexpr int kCommPortCount = 4;

// Results of OpenComm below 0.
enum : int {
    IE_BADID = -1,    // not a port index 0..3, or no device for it
    IE_OPEN = -2,     // already open, here or in another program
    IE_NOPEN = -3,    // the device cannot be opened (missing, or another reason)
    IE_ACCESS = -6,   // no permission to open the device
    IE_HARDWARE = -10, // the device is not a serial line
    IE_BADADDRESS = -11 // a network address that is not SCHEME://HOST:PORT (see ParseCommAddress)
};

// Error bits returned by GetCommError.
enum : UINT {
    CE_RXOVER = 0x0001,  // bytes dropped because the receive queue was full
    CE_TXFULL = 0x0100,  // a byte could not be handed over
    CE_IOE = 0x0400,     // the device reported an I/O error or hung up
};

// Which queue FlushComm empties.
enum : int { kFlushSend = 0, kFlushReceive = 1 };


// Opens the device at path as the port with index 0..3 (COM1..COM4) with a receive queue
// of inQueue bytes (at least 1) and a send queue of outQueue bytes. Returns the port index
// 0..3 or an IE_ code. Asks the driver for low latency; a refusal is ignored.
int OpenComm(int index, const std::string& devicePath, WORD inQueue, WORD outQueue);
int CloseComm(int cid);

// Applies the line settings; modem-line requests that the device refuses (a pseudo-terminal)
// are ignored. Returns 0, or a negative value when the line could not be configured.
int SetCommState(int cid, const CommLineSettings& settings);

// Hands one byte to the port ahead of its send queue. Refuses (returns FALSE) while the
// previous such byte has not left the port yet, or when the device does not take it.
BOOL TransmitCommChar(int cid, BYTE value);

// Waits, without spinning, until the previous byte handed to TransmitCommChar has left or
// NowMs reaches untilMs (modulo 2^32). Returns TRUE when the port is free to transmit.
BOOL WaitTransmitReady(int cid, DWORD untilMs);

// Reads up to `size` bytes that are waiting; never blocks. Returns the count (0 when none);
// a negative count when the device failed or hung up (GetCommError then reports CE_IOE).
int ReadComm(int cid, BYTE* buf, int size);

// Sleeps until a byte can be read, the device hangs up, or NowMs reaches untilMs.
// Returns TRUE when a byte may be waiting. After a hang-up it sleeps to untilMs, so a
// caller that retries on FALSE does not spin.
BOOL WaitCommReadable(int cid, DWORD untilMs);

// Empties the send or the receive queue. The byte handed over by TransmitCommChar is
// spared: flushing the send queue never discards it (and nothing else is ever queued).
int FlushComm(int cid, int queue);

// Returns the error bits collected since the last call and clears them.
UINT GetCommError(int cid);

// TRUE while the port index is open.
BOOL IsCommOpen(int cid);

// TRUE when the open port has failed for good: the device hung up, closed its end or
// reported an I/O error (also found while nothing is exchanged). Only closing and opening
// it again can help.
BOOL IsCommFailed(int cid);

// --- The connection of a port ---------------------------------------------------------

// Advances the connection as far as it can go without waiting, and returns its state.
// A port that is not open is Failed.
CommLinkState GetCommLinkState(int cid);

// Sleeps until the connection of the port is Ready or Failed, at most waitMs milliseconds
// of real time; returns the state then.
CommLinkState WaitCommLink(int cid, DWORD waitMs);

// The reason the open port failed; fault None while it has not.
CommFaultInfo GetCommFault(int cid);
