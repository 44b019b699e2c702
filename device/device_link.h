#pragma once
// The device link: the one object that holds the connection to the interface and performs
// every exchange with it, over a serial port, the I/O card or the simulation.

#include <cstdint>
#include <functional>
#include <string>

#include "config/port_setup.h"
#include "config/settings_table.h"
#include "device/link_watch.h"
#include "device/serial_transport.h"
#include "platform/comm.h"
#include "platform/types.h"

// Connection codes: card -1, COM1..COM4 0..3 (the open port's index), simulation -10.
// VEXO.INI stores code + 1 under "Com".
constexpr std::int16_t kKindCard = -1;
constexpr std::int16_t kKindSimulation = -10;

struct DeviceLink {
    std::int16_t kind = kKindSimulation;  // connection code, see above
    std::uint16_t cardBase = kIniCardAddress.def;  // base port address of the card (0x300)
    int simulation = 0;                   // 1: all hardware access replaced by the simulation
    int probeEnabled = 1;                 // 1: the firmware probe runs
    int newProtocol = 0;                  // 1: the interface speaks the new command set
    int rearInputs = 0;                   // 1: measure on the rear inputs (2.5 V)
    int tenBit = 0;                       // 1: 10-bit measurement (new command set)
    std::uint16_t outputState = 0;        // last byte written to the digital outputs (low 8 bits)
    std::uint16_t analogOutA = 0;         // last value of analog output A, 0..255
    std::uint16_t analogOutB = 0;         // last value of analog output B, 0..255
    std::uint16_t simulatedInputs = 0;    // input byte the simulation returns (low 8 bits)
    int portIndex = 0;                    // last port opened, 0 (COM1) .. 3 (COM4)
    std::string devicePath;               // device or server of the last port opened (/dev/ttyUSB0, rfc2217://lab:4001)
    SerialSettings serial;                // settings of the open port
    // A port that fails for good (unplugged adapter) is closed and reopened by itself: 1 in
    // the main program, 0 where a failure ends the work (vexo-run).
    int reopenFailedPort = 0;
    int portLost = 0;                     // 1: the port failed and was closed; kind still names it
    // 1: a port served over the network whose connection is still being made in the
    // background; it is open, kind names it, and it takes no bytes yet.
    int portConnecting = 0;
    // How long an opening waits for the server of a network port, milliseconds. What takes
    // longer goes on in the background (portConnecting), so the window is not held.
    std::uint32_t connectWaitMs = 250;
    CommFaultInfo portFault;              // why the port failed last; fault None while it has not
    std::uint32_t lastReopenMs = 0;       // NowMs of the closing or of the last reopening attempt
    // Port index 0..3 whose failed opening put the simulation in its place; -1: none.
    int missingPort = -1;
    std::uint32_t repliesReceived = 0;    // replies that came since the port was opened
    std::uint32_t repliesMissing = 0;     // replies that did not come in time since then
    LinkWatch watch;                      // the exchanges since the port was opened, for LinkLost
    int probeReply = -1;                  // reply to the last probe sent, -1: none came
    std::uint32_t lastAskMs = 0;          // NowMs when WatchLink last asked a lost interface
    // Fixed simulated analog values instead of the sine and cosine (vexo-run --analog); -1: off.
    int fixedAnalogA = -1;
    int fixedAnalogB = -1;
};

extern DeviceLink g_link;

// Choosing the connection. The settings key "Com" holds the code + 1; a value that is not
// 0 to 4 stands for the simulation.
int KindOfComSetting(int com);
int ComSettingOfKind(int kind);

// The "Com" value written at exit: the connection in force, except while the simulation
// stands in for a port that could not be opened; then that port, so the next start tries it.
int StoredComSetting();

// What opening the card does to its outputs: start-up puts them to rest at once, the
// settings dialog leaves that to its OK button.
enum class CardOutputs { Reset, Leave };

// Opens the connection with code `kind`: a port index 0..3 (as OpenSerialPort, with `setup`),
// kKindCard, or, for any other code, the simulation; `setup` counts only for a port. An open
// serial port is closed first. Returns the kind in force afterwards (the simulation when a
// port or the card could not be opened).
int OpenConnection(int kind, CardOutputs card, const PortSetup& setup);

// Puts the link on the simulation (kind Simulation, simulation 1).
void SelectSimulation();

// The card's ports are open (1), or cannot be: then the reason has been shown, the
// simulation selected, and the result is 0.
int EnsureCardOrSimulation();

// "COM1".."COM4" for the port index 0..3.
std::string PortName(int index);

// Why a port could not be opened. Network: its server was not reached or refused the
// settings (portFault says why); BadAddress: the "Ports" entry is no valid server address.
enum class PortFailure { None, Missing, Busy, NoPermission, NotSerial, Network, BadAddress };

// Why a serial device could not be opened (Missing, Busy, NoPermission, NotSerial), as a
// German phrase in Windows-1252: "von einem anderen Programm belegt."
std::string DeviceFailureText(PortFailure failure);

// Opens the device of `setup` as port `index` with its serial settings: line settings, then
// ResetInterface (probe, outputs to rest). Shows nothing and changes nothing on failure:
// the result is then -1 and `failure` says why. Else the new kind 0..3. A server on the
// network is waited for at most connectWaitMs; if it is not reached by then, the port is
// open with portConnecting set, and TendLostPort finishes the opening when it is.
int TryOpenSerialPort(int index, const PortSetup& setup, PortFailure& failure);

// 1 when the open serial port has failed for good (the device hung up, closed its end or
// reported an I/O error), or was closed after such a failure and is not back; else 0. A
// missing reply alone is no failure.
int SerialPortFailed();

// Milliseconds between two attempts to reopen a lost port.
constexpr std::uint32_t kReopenIntervalMs = 1000;

// Called before every exchange. A network port whose connection is being made is looked at
// without waiting: once it stands the interface is reset and probed; when it fails the
// port counts as lost. With reopenFailedPort set, a port that has failed is closed at once
// (so an adapter plugged in again gets its old device name) and is then opened again, at
// most once every kReopenIntervalMs, on the same device with the same settings (a server
// without waiting for it); a successful reopening resets the interface and probes it.
// Nothing is shown.
void TendLostPort();

// 1 while the link to the interface is lost: the serial port has failed (the device hung up
// or was pulled out), or every exchange for more than kLinkLostMs has failed. A single
// missing reply is no loss. It ends by itself with the next complete exchange (a reopened
// port probes at once). The card and the simulation are never lost.
int LinkLost();

// For a window that shows the link's state while no instrument may be exchanging (the main
// window, on a timer): a failed port is closed and reopened as before every exchange, and
// while the link is lost on a port that is still open the interface is asked once every
// kReopenIntervalMs whether it answers again. Returns LinkLost().
int WatchLink();

// Serial transport. OpenSerialPort opens port `index` on the device of `setup` with its
// serial settings, which it shows first in a box while Ctrl is held. Returns the new kind
// 0..3, or -1: then the simulation is in force and the failure has been shown.
int OpenSerialPort(int index, const PortSetup& setup);
void CloseSerialPort();         // closes the open port; kind = card
int SendByte(int value);        // 0 handed to the port, 102 on send time-out
int ReceiveByte();              // 0..255, -1 on receive time-out

// The setup of port index 0..3 as it stands now, asked for when a port is opened anew
// (normally ReadPortSetup of the settings file).
using PortSetupSource = std::function<PortSetup(int index)>;

// Interface commands.
int ReadInputs();                       // 0..255, -1 when a serial reply is missing
void WriteOutputs(int value);
void ReadAnalogPair(int& a, int& b);
void WriteAnalogOutput(int channel, int value);  // 1 = A, else B
int ResetInterface();                   // always 1
int ProbeFirmware();                    // 0 no or a wrong answer, 1 old set or no probe, 2 new set
// With a serial port in force whose interface does not answer an input query, the port is
// closed and opened again as OpenSerialPort does, with the setup that setupOf gives for it.
void EnsureConnection(const PortSetupSource& setupOf);

// The link's state as the rest of the program sets and reads it. Only the device writes
// g_link; these are the ways in.

// Everything back as it stands before the first opening (a fresh run without a port).
void ResetLink();
// The firmware probe runs (1) or is left out (0) at every opening.
void SetProbeEnabled(bool on);
bool ProbeEnabled();
// A port that fails for good is closed and reopened by itself (see reopenFailedPort).
void SetReopenFailedPort(bool on);
// The card's base port address.
void SetCardBase(int base);
// How the analog inputs are measured: on the rear inputs (2.5 V), with 10 bits.
void SetMeasurement(bool rearInputs, bool tenBit);
// How long an opening waits for the server of a network port, milliseconds.
void SetConnectWait(std::uint32_t ms);
// Fixed simulated analog values instead of the sine and cosine; -1 turns one off.
void SetFixedAnalog(int a, int b);
// The input byte the simulation returns (low 8 bits).
void SetSimulatedInputs(int inputs);
// In simulation: input `input` (0..7) of the simulated byte changes over, and the result is
// the new input byte. A real input cannot be changed: -1, and nothing changes.
int ToggleSimulatedInput(int input);

// The digital outputs as last written, 0..255.
int OutputState();
// Analog output `channel` (1 = A, else B) as last written, 0..255.
int AnalogOutput(int channel);
// Writes the remembered digital outputs again, so that the interface follows them after a
// reset or a reconnection.
void RewriteOutputs();
