#include "device/connection.h"

#include <cstdio>
#include <iterator>

#include "device/device_link.h"
#include "ids/string_ids.h"
#include "platform/clock.h"
#include "platform/comm.h"
#include "platform/hooks.h"
#include "platform/portio.h"
#include "platform/resource.h"
#include "platform/text.h"

namespace {

constexpr UINT kOpenErrorId = IDS_PORT_ERROR;              // "RS232-Fehler an %s.\n\nSimulation aktiviert."
constexpr UINT kDeviceOpenErrorId = IDS_PORT_DEVICE_ERROR;  // "RS232-Fehler an %s.\n\n%s: %s\n\nSimulation aktiviert."
constexpr UINT kNetOpenErrorId = IDS_PORT_NET_ERROR;        // "RS232-Fehler an %s (%s):\n%s.\n\nSimulation aktiviert."
constexpr UINT kBadAddressId = IDS_PORT_BAD_ADDRESS;        // what a server address looks like

// Reasons a network port fails, by CommFault. ORDER COMM FAULTS (platform/comm.h)
constexpr UINT kFaultTextIds[] = {
    0,     // None
    3202,  // HungUp
    3203,  // NameUnknown: with the host name
    3204,  // NameLookupFailed: with the host name
    3205,  // Refused
    3206,  // Unreachable
    3207,  // TimedOut
    3208,  // ServerClosed
    3209,  // NoComPortOption
    3210,  // NoBinaryMode
    3211,  // NoConfirmation
    3212,  // SettingRefused: with the setting, the value reported and the value asked for
};
static_assert(std::size(kFaultTextIds) == static_cast<std::size_t>(CommFault::SettingRefused) + 1,
              "one text per CommFault");
// Names of the settings a server may refuse, by request number 1..4; 3217 for the purge.
constexpr UINT kSettingNameIds[] = {0, 3213, 3214, 3215, 3216};
constexpr UINT kPurgeNameId = IDS_PORT_PURGE;
constexpr UINT kParityNameIds[] = {0, 3218, 3219, 3220};  // by code: 1 none, 2 odd, 3 even

// "Com" values of the card and of the ports COM1..COM4.
constexpr int kComCard = 0;
constexpr int kComFirstPort = 1;

bool CtrlDown() { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }

bool IsPortIndex(int kind) { return kind >= 0 && kind < kCommPortCount; }

// A stop box about the connection; key presses made while it was up are dropped.
void ShowFailure(const std::string& text) {
    MessageBox(GetActiveWindow(), text.c_str(), LoadStringText(IDS_CAPTION).c_str(), MB_OK | MB_ICONSTOP);
    FlushKeyboardMessages();
}

PortFailure FailureOf(int openResult) {
    switch (openResult) {
    case IE_OPEN: return PortFailure::Busy;
    case IE_ACCESS: return PortFailure::NoPermission;
    case IE_HARDWARE: return PortFailure::NotSerial;
    case IE_BADADDRESS: return PortFailure::BadAddress;
    default: return PortFailure::Missing;
    }
}

std::string Format(UINT id, const std::string& a, const std::string& b = {}, const std::string& c = {}) {
    char text[512];
    std::snprintf(text, sizeof text, LoadStringText(id).c_str(), a.c_str(), b.c_str(), c.c_str());
    return text;
}

// A value of a setting as the server reported it: parity by name, the others as numbers.
std::string SettingValueText(int setting, long value) {
    if (setting == 3 && value >= 1 && value <= 3) return LoadStringText(kParityNameIds[value]);
    return std::to_string(value);
}

// Set while a reopening runs: its own reset and probe come back to TendLostPort.
bool g_reopening = false;

// Opens the port and, once its connection stands, resets and probes the interface. A
// server is waited for at most waitMs.
int OpenPortOn(int index, const std::string& devicePath, const SerialSettings& settings, PortFailure& failure,
               DWORD waitMs) {
    const int cid = OpenComm(index, devicePath, settings.receiveQueue, settings.sendQueue);
    if (cid < 0) {
        failure = FailureOf(cid);
        return -1;
    }
    SetCommState(cid, CommLineSettings{});  // 19200 8N2, binary, RTS and DTR off; result ignored
    const CommLinkState state = IsCommNetworkPath(devicePath) ? WaitCommLink(cid, waitMs) : CommLinkState::Ready;
    if (state == CommLinkState::Failed) {
        g_link.portFault = GetCommFault(cid);
        CloseComm(cid);
        failure = PortFailure::Network;
        return -1;
    }
    failure = PortFailure::None;
    g_link.serial = settings;
    g_link.devicePath = devicePath;
    g_link.kind = static_cast<std::int16_t>(cid);
    g_link.portLost = 0;
    g_link.portFault = CommFaultInfo{};
    g_link.repliesReceived = 0;
    g_link.repliesMissing = 0;
    g_link.watch = LinkWatch{};
    g_link.portIndex = cid;
    g_link.portConnecting = state == CommLinkState::Connecting ? 1 : 0;
    g_link.lastReopenMs = NowMs();
    if (g_link.portConnecting == 0) ResetInterface();
    return g_link.kind;
}

// A network port whose connection is being made: reset and probed once it stands, lost
// when it fails.
void TendConnectingPort() {
    switch (GetCommLinkState(g_link.kind)) {
    case CommLinkState::Connecting: return;
    case CommLinkState::Ready:
        g_link.portConnecting = 0;
        g_reopening = true;
        ResetInterface();
        g_reopening = false;
        return;
    case CommLinkState::Failed:
        g_link.portFault = GetCommFault(g_link.kind);
        CloseComm(g_link.kind);
        g_link.portConnecting = 0;
        g_link.portLost = 1;
        return;
    }
}

}  // namespace

std::string DeviceFailureText(PortFailure failure) {
    switch (failure) {
    case PortFailure::Busy: return LoadStringText(3102);
    case PortFailure::NoPermission: return LoadStringText(3103);
    case PortFailure::NotSerial: return LoadStringText(3104);
    default: return LoadStringText(3101);
    }
}

std::string PortFaultText(const CommFaultInfo& fault, const std::string& path) {
    const int index = static_cast<int>(fault.fault);
    if (index <= 0 || index >= static_cast<int>(std::size(kFaultTextIds))) return {};
    CommAddress address;
    ParseCommAddress(path, address);
    switch (fault.fault) {
    case CommFault::NameUnknown:
    case CommFault::NameLookupFailed: return Format(kFaultTextIds[index], address.host);
    case CommFault::SettingRefused: {
        const bool known = fault.setting >= 1 && fault.setting < static_cast<int>(std::size(kSettingNameIds));
        const std::string name = LoadStringText(known ? kSettingNameIds[fault.setting] : kPurgeNameId);
        return Format(kFaultTextIds[index], name, SettingValueText(fault.setting, fault.reported),
                      SettingValueText(fault.setting, fault.asked));
    }
    default: return LoadStringText(kFaultTextIds[index]);
    }
}

std::string BadAddressText() { return LoadStringText(kBadAddressId); }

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

int OpenConnection(int kind, CardOutputs card, const PortSetup& setup) {
    if (g_link.kind >= 0) CloseSerialPort();
    g_link.simulation = 0;
    g_link.missingPort = -1;  // a port that fails to open below sets it again
    if (IsPortIndex(kind)) {
        OpenSerialPort(kind, setup);  // on failure it has shown its message and chosen the simulation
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
    ShowFailure(LoadStringWith(IDS_CARD_NOT_OPENED, {reason}));
    return 0;
}

int TryOpenSerialPort(int index, const PortSetup& setup, PortFailure& failure) {
    return OpenPortOn(index, setup.devicePath, setup.serial, failure, g_link.connectWaitMs);
}

int SerialPortFailed() {
    if (g_link.kind < 0) return 0;
    return g_link.portLost != 0 || g_link.portConnecting != 0 || IsCommFailed(g_link.kind) ? 1 : 0;
}

void TendLostPort() {
    // The reopening's own reset and probe come back here; they must not start another.
    if (g_link.kind < 0 || g_reopening) return;
    if (g_link.portConnecting != 0) {
        TendConnectingPort();
        return;
    }
    if (g_link.reopenFailedPort == 0) return;
    const DWORD now = NowMs();
    if (g_link.portLost == 0) {
        if (!IsCommFailed(g_link.kind)) return;
        g_link.portFault = GetCommFault(g_link.kind);
        // A USB adapter plugged in again gets a new device name while the old one is held.
        CloseComm(g_link.kind);
        g_link.portLost = 1;
        g_link.lastReopenMs = now;
        return;
    }
    if (static_cast<DWORD>(now - g_link.lastReopenMs) < kReopenIntervalMs) return;
    g_link.lastReopenMs = now;
    g_reopening = true;
    const std::string devicePath = g_link.devicePath;
    const SerialSettings settings = g_link.serial;
    PortFailure failure = PortFailure::None;
    // On success the port is open again (portLost 0), reset and probed, or, on the network,
    // connecting in the background; else it stays lost.
    OpenPortOn(g_link.kind, devicePath, settings, failure, 0);
    g_reopening = false;
}

int OpenSerialPort(int index, const PortSetup& setup) {
    const bool showSettings = CtrlDown();  // the key as it is now, not since the last query
    const SerialSettings& settings = setup.serial;
    g_link.serial = settings;
    if (showSettings) {
        const std::string text = SerialSettingsText(settings);
        MessageBox(GetActiveWindow(), text.c_str(), LoadStringText(IDS_CAPTION).c_str(), MB_OK | MB_ICONINFORMATION);
    }
    PortFailure failure = PortFailure::None;
    const std::string& path = setup.devicePath;
    if (TryOpenSerialPort(index, setup, failure) < 0) {
        SelectSimulation();
        g_link.missingPort = index;
        // A device or a server names itself and why it was not reached.
        std::string text = Format(kOpenErrorId, PortName(index));
        if (!path.empty() && !IsCommNetworkPath(path)) {
            text = Format(kDeviceOpenErrorId, PortName(index), Utf8ToCp1252(path), DeviceFailureText(failure));
        } else if (failure == PortFailure::Network) {
            text = Format(kNetOpenErrorId, PortName(index), path, PortFaultText(g_link.portFault, path));
        } else if (failure == PortFailure::BadAddress) {
            text = Format(kNetOpenErrorId, PortName(index), path, BadAddressText());
        }
        ShowFailure(text);
        return -1;
    }
    return g_link.kind;
}

void CloseSerialPort() {
    if (g_link.kind >= 0 && g_link.portLost == 0) CloseComm(g_link.kind);
    g_link.portLost = 0;
    g_link.portConnecting = 0;
    g_link.kind = kKindCard;
}
