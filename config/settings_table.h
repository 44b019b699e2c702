#pragma once
// Every section and key of VEXO.INI with the value it reads as when the file lacks it. The
// readers and writers of the file name their keys only through these entries (config/settings.h
// reads and writes them), so that each key is spelled and given its default in this one place.

#include <cstddef>
#include <iterator>

#include "platform/comm.h"

// An integer key; `def` is what a missing key or a file without it reads as.
struct IntSetting {
    const char* section;
    const char* key;
    int def;
};

// A text key in Windows-1252; `def` is what a missing key reads as.
struct TextSetting {
    const char* section;
    const char* key;
    const char* def;
};

// The file's name, beside the program or in the user's folder, and the preset that an
// administrator gives every user of the machine.
inline constexpr char kIniFileName[] = "VEXO.INI";
inline constexpr char kIniSystemPreset[] = "/etc/vexo/VEXO.INI";

inline constexpr char kIniVexo[] = "Vexo";
inline constexpr char kIniPorts[] = "Ports";
inline constexpr char kIniClassView[] = "Klassenansicht";

// [Vexo]: the connection, written by the shutdown for the next start. "Com" is 0 for the
// card, 1..4 for COM1..COM4 and any other value for the simulation; "Adr" is the card's
// base port address (0x300).
inline constexpr IntSetting kIniCom{kIniVexo, "Com", -10};
inline constexpr IntSetting kIniCardAddress{kIniVexo, "Adr", 768};
// Nonzero: the main window checks the connection when it opens.
inline constexpr IntSetting kIniCheckConnection{kIniVexo, "init", 1};

// [Vexo]: the serial settings, read each time a port opens. Queues in bytes, time-outs in
// milliseconds per byte; "Pufferleeren" nonzero empties both queues before each byte sent.
inline constexpr IntSetting kIniReceiveQueue{kIniVexo, "empfangspuffer", 1};
inline constexpr IntSetting kIniSendQueue{kIniVexo, "sendepuffer", 1};
inline constexpr IntSetting kIniSendTimeout{kIniVexo, "tsenden", 20};
inline constexpr IntSetting kIniReceiveTimeout{kIniVexo, "tempfangen", 20};
inline constexpr IntSetting kIniFlushQueues{kIniVexo, "Pufferleeren", 1};

// [Vexo]: the display and printing. "Anzeige": the gauges' digital fields show counts (0) or
// volts (1); "Zoom": the program's scale in percent (100, 125, 150, 200, or 0 for the
// screen's); "Druckdatei": a PDF file that printing goes to instead of the printer.
inline constexpr IntSetting kIniReadout{kIniVexo, "Anzeige", 0};
inline constexpr IntSetting kIniZoom{kIniVexo, "Zoom", 100};
inline constexpr TextSetting kIniPrintFile{kIniVexo, "Druckdatei", ""};

// [Ports]: the device or server address of COM1..COM4, by port index.
inline constexpr TextSetting kIniPortDevice[] = {
    {kIniPorts, "COM1", "/dev/ttyS0"},
    {kIniPorts, "COM2", "/dev/ttyS1"},
    {kIniPorts, "COM3", "/dev/ttyS2"},
    {kIniPorts, "COM4", "/dev/ttyS3"},
};
static_assert(std::size(kIniPortDevice) == static_cast<std::size_t>(kCommPortCount));

// [Klassenansicht]: the class view's TCP port (0: a free one) and the address it listens on
// (empty: every address of the machine).
inline constexpr IntSetting kIniClassViewPort{kIniClassView, "Port", 8470};
inline constexpr TextSetting kIniClassViewAddress{kIniClassView, "Adresse", ""};
