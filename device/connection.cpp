#include "device/connection.h"

#include <cstdio>

#include "config/settings.h"
#include "device/device_link.h"
#include "platform/clock.h"
#include "platform/comm.h"
#include "platform/hooks.h"
#include "platform/portio.h"
#include "platform/profile.h"
#include "platform/resource.h"

namespace {

constexpr UINT kCaptionId = 1000;   // "Vexo"
constexpr UINT kOpenErrorId = 2204; // "RS232-Fehler an %s.\n\nSimulation aktiviert."

// "Com" values of the card and of the ports COM1..COM4.
constexpr int kComCard = 0;
constexpr int kComFirstPort = 1;

WORD ReadWord(const char* key, int def, const std::string& iniPath) {
    return static_cast<WORD>(GetPrivateProfileInt("Vexo", key, def, iniPath));
}

bool CtrlDown() { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }

bool IsPortIndex(int kind) { return kind >= 0 && kind < kCommPortCount; }

// A stop box about the connection; key presses made while it was up are dropped.
void ShowFailure(const std::string& text) {
    MessageBox(GetActiveWindow(), text.c_str(), LoadStringText(kCaptionId).c_str(), MB_OK | MB_ICONSTOP);
    FlushKeyboardMessages();
}

PortFailure FailureOf(int openResult) {
    switch (openResult) {
    case IE_OPEN: return PortFailure::Busy;
    case IE_ACCESS: return PortFailure::NoPermission;
    case IE_HARDWARE: return PortFailure::NotSerial;
    default: return PortFailure::Missing;
    }
}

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

int KindOfComSetting(int com) {
    if (com == kComCard) return kKindCard;
    if (com >= kComFirstPort && com < kComFirstPort + kCommPortCount) return com - kComFirstPort;
    return kKindSimulation;
}

int ComSettingOfKind(int kind) { return kind + 1; }

int StoredComSetting() {
    if (g_link.kind == kKindSimulation && IsPortIndex(g_link.missingPort)) {
        return ComSettingOfKind(g_link.missingPort);
    }
    return ComSettingOfKind(g_link.kind);
}

std::string PortName(int index) { return "COM" + std::to_string(index + 1); }

void SelectSimulation() {
    g_link.kind = kKindSimulation;
    g_link.simulation = 1;
}

int OpenConnection(int kind, CardOutputs card) {
    if (g_link.kind >= 0) CloseSerialPort();
    g_link.simulation = 0;
    g_link.missingPort = -1;  // a port that fails to open below sets it again
    if (IsPortIndex(kind)) {
        OpenSerialPort(kind);  // on failure it has shown its message and chosen the simulation
    } else if (kind == kKindCard) {
        g_link.kind = kKindCard;
        if (card == CardOutputs::Reset) ResetInterface();
    } else {
        SelectSimulation();
    }
    return g_link.kind;
}

int EnsureCardOrSimulation() {
    if (IsPortIoOpen()) return 1;
    std::string reason;
    if (OpenPortIo(reason)) return 1;
    SelectSimulation();
    ShowFailure("Die Ports der I/O-Karte (/dev/port) k\xF6nnen nicht ge\xF6" "ffnet werden: " + reason +
                ".\n\nSimulation aktiviert.");
    return 0;
}

int TryOpenSerialPort(int index, const std::string& devicePath, const SerialSettings& settings,
                      PortFailure& failure) {
    const int cid = OpenComm(index, devicePath, settings.receiveQueue, settings.sendQueue);
    if (cid < 0) {
        failure = FailureOf(cid);
        return -1;
    }
    failure = PortFailure::None;
    g_link.serial = settings;
    g_link.devicePath = devicePath;
    g_link.kind = static_cast<std::int16_t>(cid);
    g_link.portLost = 0;
    g_link.repliesReceived = 0;
    g_link.repliesMissing = 0;
    SetCommState(cid, CommLineSettings{});  // 19200 8N2, binary, RTS and DTR off; result ignored
    ResetInterface();
    g_link.portIndex = cid;
    return g_link.kind;
}

int SerialPortFailed() {
    if (g_link.kind < 0) return 0;
    return g_link.portLost != 0 || IsCommFailed(g_link.kind) ? 1 : 0;
}

void TendLostPort() {
    // The reopening's own reset and probe come back here; they must not start another.
    static bool reopening = false;
    if (g_link.reopenFailedPort == 0 || g_link.kind < 0 || reopening) return;
    const DWORD now = NowMs();
    if (g_link.portLost == 0) {
        if (!IsCommFailed(g_link.kind)) return;
        // A USB adapter plugged in again gets a new device name while the old one is held.
        CloseComm(g_link.kind);
        g_link.portLost = 1;
        g_link.lastReopenMs = now;
        return;
    }
    if (static_cast<DWORD>(now - g_link.lastReopenMs) < kReopenIntervalMs) return;
    g_link.lastReopenMs = now;
    reopening = true;
    const std::string devicePath = g_link.devicePath;
    const SerialSettings settings = g_link.serial;
    PortFailure failure = PortFailure::None;
    // On success the port is open again (portLost 0), reset and probed; else it stays lost.
    TryOpenSerialPort(g_link.kind, devicePath, settings, failure);
    reopening = false;
}

int OpenSerialPort(int index) {
    const bool showSettings = CtrlDown();  // the key as it is now, not since the last query
    const SerialSettings settings = ReadSerialSettings(g_settingsPath);
    g_link.serial = settings;
    if (showSettings) {
        const std::string text = SerialSettingsText(settings);
        MessageBox(GetActiveWindow(), text.c_str(), LoadStringText(kCaptionId).c_str(), MB_OK | MB_ICONINFORMATION);
    }
    PortFailure failure = PortFailure::None;
    if (TryOpenSerialPort(index, CommDevicePath(index, g_settingsPath), settings, failure) < 0) {
        SelectSimulation();
        g_link.missingPort = index;
        char text[128];
        std::snprintf(text, sizeof text, LoadStringText(kOpenErrorId).c_str(), PortName(index).c_str());
        ShowFailure(text);
        return -1;
    }
    return g_link.kind;
}

void CloseSerialPort() {
    if (g_link.kind >= 0 && g_link.portLost == 0) CloseComm(g_link.kind);
    g_link.portLost = 0;
    g_link.kind = kKindCard;
}
