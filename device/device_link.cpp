#include "device/device_link.h"

#include "device/card.h"
#include "device/protocol.h"
#include "device/simulation.h"
#include "platform/clock.h"
#include "platform/comm.h"

DeviceLink g_link;

namespace {

CommandSet SerialSet() { return g_link.newProtocol != 0 ? CommandSet::New : CommandSet::Old; }

// The card realisation, which gives way to the simulation when that is on, or when the
// card's ports cannot be opened.
bool UseSimulation() { return g_link.simulation != 0 || EnsureCardOrSimulation() == 0; }

// SendByte, ReceiveByte and WaitMs as a transport for the command sequences.
const ByteTransport& SerialTransport() {
    static const ByteTransport transport{SendByte, ReceiveByte, WaitMs};
    return transport;
}

// The serial realisation is in force; a lost port is tended first.
bool UseSerial() {
    if (g_link.kind < 0) return false;
    TendLostPort();
    return true;
}

// Every exchange with the serial interface feeds the rule of the lost link.
void Noted(bool complete) {
    NoteExchange(g_link.watch, NowMs(), complete ? Exchange::Complete : Exchange::Failed);
}

// With reopening on, a port that has failed answers at once: nothing can come from a
// device that is gone, and waiting for its time-outs would hold the window.
bool PortGone() { return g_link.reopenFailedPort != 0 && SerialPortFailed() != 0; }

}  // namespace

int SendByte(int value) {
    if (g_link.kind < 0) return 0;
    if (PortGone()) return kSendTimeout;
    return PortSendByte(g_link.kind, g_link.serial, value);
}

int ReceiveByte() {
    if (g_link.kind < 0) return 0;
    const int byte = PortGone() ? -1 : PortReceiveByte(g_link.kind, g_link.serial);
    if (byte >= 0) ++g_link.repliesReceived;
    else ++g_link.repliesMissing;
    return byte;
}

int ReadInputs() {
    if (UseSerial()) {
        const int inputs = ProtocolReadInputs(SerialTransport(), SerialSet());
        Noted(inputs >= 0);
        return inputs;
    }
    if (UseSimulation()) return g_link.simulatedInputs & 0xFF;
    return CardReadInputs(g_link.cardBase);
}

void WriteOutputs(int value) {
    g_link.outputState = static_cast<std::uint16_t>(value);
    if (UseSerial()) {
        ProtocolWriteOutputs(SerialTransport(), SerialSet(), value);
        return;
    }
    if (UseSimulation()) return;
    CardWriteOutputs(g_link.cardBase, value);
}

void ReadAnalogPair(int& a, int& b) {
    if (UseSerial()) {
        ProtocolReadAnalogPair(SerialTransport(), SerialSet(),
                               g_link.rearInputs != 0 ? AnalogSource::Rear : AnalogSource::Front,
                               g_link.tenBit != 0 ? AnalogWidth::Bits10 : AnalogWidth::Bits8, a, b);
        Noted(a >= 0 && b >= 0);
        return;
    }
    if (UseSimulation()) {
        SimulatedAnalogPair(NowMs(), a, b);
        if (g_link.fixedAnalogA >= 0) a = g_link.fixedAnalogA;
        if (g_link.fixedAnalogB >= 0) b = g_link.fixedAnalogB;
        return;
    }
    CardReadAnalogPair(g_link.cardBase, a, b);
}

void WriteAnalogOutput(int channel, int value) {
    if (UseSerial() && g_link.newProtocol != 0) {
        ProtocolWriteAnalogOutput(SerialTransport(), channel, value);
    }
    if (channel == 1) {
        g_link.analogOutA = static_cast<std::uint16_t>(value);
    } else {
        g_link.analogOutB = static_cast<std::uint16_t>(value);
    }
}

int ResetInterface() {
    if (g_link.kind < 0) {
        // The remembered outputs stay, so the next polling caller writes them back.
        if (!UseSimulation()) CardReset(g_link.cardBase);
        return 1;
    }
    FlushComm(g_link.kind, kFlushSend);
    FlushComm(g_link.kind, kFlushReceive);
    ProbeFirmware();
    WriteOutputs(0);
    WriteAnalogOutput(1, 0);
    WriteAnalogOutput(2, 0);
    return 1;
}

int ProbeFirmware() {
    g_link.newProtocol = 0;
    if (g_link.probeEnabled == 0 || !UseSerial()) return 1;
    g_link.probeReply = ProbeReply(SerialTransport());
    Noted(g_link.probeReply >= 0);  // a wrong answer is still an answer of the line
    const int result = ClassifyProbeReply(g_link.probeReply);
    if (result == 2) g_link.newProtocol = 1;
    return result;
}

int LinkLost() {
    if (g_link.kind < 0) return 0;
    return SerialPortFailed() != 0 || g_link.watch.lost != 0 ? 1 : 0;
}

int WatchLink() {
    if (g_link.kind < 0) return 0;
    TendLostPort();
    if (LinkLost() != 0 && SerialPortFailed() == 0) {
        const DWORD now = NowMs();
        if (static_cast<DWORD>(now - g_link.lastAskMs) >= kReopenIntervalMs) {
            g_link.lastAskMs = now;
            ReadInputs();
        }
    }
    return LinkLost();
}

void EnsureConnection(const PortSetupSource& setupOf) {
    if (g_link.kind < 0) return;
    if (ReadInputs() >= 0) return;
    CloseSerialPort();
    OpenSerialPort(g_link.portIndex, setupOf(g_link.portIndex));
}

void ResetLink() { g_link = DeviceLink{}; }

void SetProbeEnabled(bool on) { g_link.probeEnabled = on ? 1 : 0; }

bool ProbeEnabled() { return g_link.probeEnabled != 0; }

void SetReopenFailedPort(bool on) { g_link.reopenFailedPort = on ? 1 : 0; }

void SetCardBase(int base) { g_link.cardBase = static_cast<std::uint16_t>(base); }

void SetMeasurement(bool rearInputs, bool tenBit) {
    g_link.rearInputs = rearInputs ? 1 : 0;
    g_link.tenBit = tenBit ? 1 : 0;
}

void SetConnectWait(std::uint32_t ms) { g_link.connectWaitMs = ms; }

void SetFixedAnalog(int a, int b) {
    g_link.fixedAnalogA = a;
    g_link.fixedAnalogB = b;
}

void SetSimulatedInputs(int inputs) { g_link.simulatedInputs = static_cast<std::uint16_t>(inputs); }

int ToggleSimulatedInput(int input) {
    if (g_link.simulation == 0) return -1;
    g_link.simulatedInputs ^= static_cast<std::uint16_t>(1 << input);
    return g_link.simulatedInputs & 0xFF;
}

int OutputState() { return g_link.outputState & 0xFF; }

int AnalogOutput(int channel) { return channel == 1 ? g_link.analogOutA : g_link.analogOutB; }

void RewriteOutputs() { WriteOutputs(g_link.outputState); }
