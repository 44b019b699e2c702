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
            if (settings.flushQueues != 0) FlushComm(port, kFlushSend);
            if (TransmitCommChar(port, static_cast<BYTE>(value & 0xFF))) return 0;
        }
        if (static_cast<DWORD>(NowMs() - t0) > timeout) {
            GetCommError(port);
            return kSendTimeout;
        }
    }
}

int PortReceiveByte(int port, const SerialSettings& settings) {
    if (settings.flushQueues != 0) FlushComm(port, kFlushReceive);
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
