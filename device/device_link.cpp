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
    if (UseSerial()) return ProtocolReadInputs(SerialTransport(), SerialSet());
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
    const int result = ClassifyProbeReply(ProbeReply(SerialTransport()));
    if (result == 2) g_link.newProtocol = 1;
    return result;
}

void EnsureConnection() {
    if (g_link.kind < 0) return;
    if (ReadInputs() >= 0) return;
    CloseSerialPort();
    OpenSerialPort(g_link.portIndex);
}
