#include "device/serial_transport.h"

#include <cstdio>
#include <cstring>

#include "config/settings.h"
#include "platform/clock.h"
#include "platform/comm.h"
#include "platform/hooks.h"
#include "platform/profile.h"
#include "platform/resource.h"

namespace {

constexpr int kSendTimeout = 102;   // SendByte: the port did not take the byte in time
constexpr UINT kCaptionId = 1000;   // "Vexo"
constexpr UINT kOpenErrorId = 2204; // "RS232-Fehler an %s.\n\nSimulation aktiviert."

WORD ReadWord(const char* key, int def, const std::string& iniPath) {
    return static_cast<WORD>(GetPrivateProfileInt("Vexo", key, def, iniPath));
}

bool CtrlDown() { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }

}  // namespace

SerialSettings ReadSerialSettings(const std::string& iniPath) {
    SerialSettings s;
    s.receiveQueue = ReadWord("empfangspuffer", 1, iniPath);
    s.sendQueue = ReadWord("sendepuffer", 1, iniPath);
    s.sendTimeoutMs = ReadWord("tsenden", 20, iniPath);
    s.receiveTimeoutMs = ReadWord("tempfangen", 20, iniPath);
    s.flushQueues = GetPrivateProfileInt("Vexo", "Pufferleeren", 1, iniPath);  // nonzero: on
    return s;
}

std::string SerialSettingsText(const SerialSettings& s) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "Empfangspuffer=%d\nSendepuffer=%d\nTimeOut Senden=%d\nTimeOut Empfang=%d\nLeeren=%d",
                  s.receiveQueue, s.sendQueue, s.sendTimeoutMs, s.receiveTimeoutMs, s.flushQueues);
    return text;
}

int OpenSerialPort(const char* portName) {
    const bool showSettings = CtrlDown();  // the key as it is now, not since the last query
    g_link.serial = ReadSerialSettings(g_settingsPath);
    const std::string caption = LoadStringText(kCaptionId);
    if (showSettings) {
        const std::string text = SerialSettingsText(g_link.serial);
        MessageBox(GetActiveWindow(), text.c_str(), caption.c_str(), MB_OK | MB_ICONINFORMATION);
    }

    const std::string device = CommDevicePath(portName, g_settingsPath);
    const int cid = OpenComm(portName, device, g_link.serial.receiveQueue, g_link.serial.sendQueue);
    g_link.kind = static_cast<std::int16_t>(cid);
    if (cid < 0) {
        g_link.kind = kKindSimulation;
        g_link.simulation = 1;
        char text[128];
        std::snprintf(text, sizeof text, LoadStringText(kOpenErrorId).c_str(), portName);
        MessageBox(GetActiveWindow(), text, caption.c_str(), MB_OK | MB_ICONSTOP);
        FlushKeyboardMessages();
        return -1;
    }

    SetCommState(cid, CommLineSettings{});  // 19200 8N2, binary, RTS and DTR off; result ignored
    ResetInterface();
    std::snprintf(g_link.portName, sizeof g_link.portName, "%s", portName);
    return g_link.kind;
}

void CloseSerialPort() {
    if (g_link.kind >= 0) CloseComm(g_link.kind);
    g_link.kind = kKindCard;
}

int SendByte(int value) {
    const int cid = g_link.kind;
    if (cid < 0) return 0;
    const DWORD t0 = NowMs();
    const DWORD timeout = g_link.serial.sendTimeoutMs;
    for (;;) {
        // The previous byte must have left before the send queue is emptied: emptying the
        // driver's queue would otherwise throw that byte away.
        if (WaitTransmitReady(cid, t0 + timeout + 1)) {
            if (g_link.serial.flushQueues != 0) FlushComm(cid, kFlushSend);
            if (TransmitCommChar(cid, static_cast<BYTE>(value & 0xFF))) return 0;
        }
        if (static_cast<DWORD>(NowMs() - t0) > timeout) {
            GetCommError(cid);
            return kSendTimeout;
        }
    }
}

int ReceiveByte() {
    const int cid = g_link.kind;
    if (cid < 0) return 0;
    if (g_link.serial.flushQueues != 0) FlushComm(cid, kFlushReceive);
    const DWORD t0 = NowMs();
    const DWORD timeout = g_link.serial.receiveTimeoutMs;
    for (;;) {
        BYTE byte = 0;
        if (ReadComm(cid, &byte, 1) == 1) return byte;
        if (static_cast<DWORD>(NowMs() - t0) > timeout) {
            GetCommError(cid);
            return -1;
        }
        // Sleep until a byte comes or the clock passes the time-out: the first reading of
        // NowMs that is greater than the time-out is t0 + timeout + 1.
        WaitCommReadable(cid, t0 + timeout + 1);
    }
}

const ByteTransport& SerialTransport() {
    static const ByteTransport transport{SendByte, ReceiveByte, WaitMs};
    return transport;
}
