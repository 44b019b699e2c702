#include "device/serial_transport.h"

#include "platform/clock.h"
#include "platform/comm.h"

int PortSendByte(int port, const SerialSettings& settings, int value) {
    const DWORD t0 = NowMs();
    const DWORD timeout = settings.sendTimeoutMs;
    for (;;) {
        // The previous byte must have left before the send queue is emptied: emptying the
        // driver's queue would otherwise throw that byte away.
        if (WaitTransmitReady(port, t0 + timeout + 1)) {
            // Flushing empties the receive queue here, before the byte goes out, rather than
            // when the reply is read: what waits now can only be left over from an earlier
            // command, while a reply that comes in before the host gets to read it (the host
            // may be held up for a few milliseconds by other programs) is kept.
            if (settings.flushQueues != 0) {
                FlushComm(port, kFlushSend);
                FlushComm(port, kFlushReceive);
            }
            if (TransmitCommChar(port, static_cast<BYTE>(value & 0xFF))) return 0;
        }
        if (static_cast<DWORD>(NowMs() - t0) > timeout) {
            GetCommError(port);
            return kSendTimeout;
        }
    }
}

int PortReceiveByte(int port, const SerialSettings& settings) {
    const DWORD t0 = NowMs();
    const DWORD timeout = settings.receiveTimeoutMs;
    for (;;) {
        BYTE byte = 0;
        if (ReadComm(port, &byte, 1) == 1) return byte;
        if (static_cast<DWORD>(NowMs() - t0) > timeout) {
            GetCommError(port);
            return -1;
        }
        // Sleep until a byte comes or the clock passes the time-out: the first reading of
        // NowMs that is greater than the time-out is t0 + timeout + 1.
        WaitCommReadable(port, t0 + timeout + 1);
    }
}
