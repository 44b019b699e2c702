#pragma once
// What a serial port is set to and where its connection stands: the line settings, the
// state of a port served over the network, and why a port failed.

// The line settings of a port (the fields the program sets; everything else is off).
struct CommLineSettings {
    int baudRate = 19200;
    int dataBits = 8;
    int parity = 0;    // 0 none
    int stopBits = 2;  // code 2: two stop bits
    int binary = 1;
    int rtsOn = 0;  // 0: RTS held off
    int dtrOn = 0;  // 0: DTR held off
};

// Where the connection of an open port stands. A device is Ready until it hangs up, then
// Failed. A network port is Connecting while its name is looked up, the connection made
// (at most a second) and, with RFC 2217, the Telnet options and the line settings agreed
// with the server (at most a second); then Ready, or Failed with the reason in GetCommFault.
// While Connecting the port takes and gives no bytes.
enum class CommLinkState { Ready, Connecting, Failed };

// Why a port failed.
enum class CommFault {
    None,
    HungUp,            // the device hung up, closed its end or reported an I/O error
    NameUnknown,       // the server's name does not resolve
    NameLookupFailed,  // the name service could not be asked (no answer, no network)
    Refused,           // nothing listens at the server's port
    Unreachable,       // no route to the server, or another error while connecting
    TimedOut,          // the server did not accept the connection within a second
    ServerClosed,      // the server ended the connection (or reset it)
    NoComPortOption,   // RFC 2217: the server refuses or ignores the COM-PORT-OPTION
    NoBinaryMode,      // RFC 2217: the server refuses or ignores binary mode
    NoConfirmation,    // RFC 2217: the server did not confirm a line setting within a second
    SettingRefused,    // RFC 2217: the server reports another value than the one asked for
};

struct CommFaultInfo {
    CommFault fault = CommFault::None;
    int setting = 0;     // SettingRefused: the request, 1 baud rate, 2 data bits, 3 parity, 4 stop bits, 12 purge
    long asked = 0;      // SettingRefused: the value asked for, as the request codes it
    long reported = 0;   // SettingRefused: the value the server reported
};
