// vexo-run: runs a program file without a window, on the simulation or on a serial device,
// step by step as the run dialog does, and prints the Write output.
//
// Exit codes: see ExitCode below; --help lists them.

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "device/connection.h"
#include "device/device_link.h"
#include "device/protocol.h"
#include "files/program_info.h"
#include "files/program_file.h"
#include "lang/write_output.h"
#include "lang/interpreter.h"
#include "platform/clock.h"
#include "platform/text.h"

namespace {

// What --trace writes for each step: nothing, a line for people, or CSV.
enum class Trace { None, Text, Csv };

enum ExitCode : int {
    kExitEnd = 0,       // the run reached its end
    kExitAborted = 1,   // stopped by the stop key
    kExitUsage = 2,     // usage error, or a program file that cannot be read
    kExitMessage = 3,   // ended through an interpreter message
    kExitMaxSteps = 4,  // stopped by --max-steps
    kExitDevice = 5,    // the device cannot be opened, does not answer, or was lost
};

struct Options {
    bool fast = false;
    bool virtualClock = false;
    std::string port;
    int inputs = 0;
    int analogA = -1;
    int analogB = -1;
    bool rearInputs = false;
    bool tenBit = false;
    bool noProbe = false;
    int receiveTimeoutMs = -1;  // -1: the default of the serial settings
    bool noFlush = false;
    WriteFormat format;
    std::set<long long> keySteps;
    bool state = false;
    long long maxSteps = -1;
    Trace trace = Trace::None;
    std::string file;
};

// Texts of the program are Windows-1252; the terminal reads UTF-8.
void PrintLine(std::FILE* stream, std::string_view cp1252) {
    const std::string text = Cp1252ToUtf8(cp1252);
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
}

int UsageError(const std::string& problem) {
    PrintLine(stderr, "vexo-run: " + problem);
    PrintLine(stderr, "Hilfe: vexo-run --help");
    return kExitUsage;
}

bool ParseNumber(const char* text, long long low, long long high, long long& value) {
    if (text == nullptr || *text == '\0') return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    value = v;
    return true;
}

// Options of the command line. ORDER: the order in which --help lists them.
enum class Opt {
    Help, Fast, VirtualClock, Port, Inputs, Analog, RearInputs, TenBit, NoProbe, ReceiveTimeout,
    NoFlush, WriteFormat, KeyAtStep, State, MaxSteps, Trace,
};

struct OptionRule {
    Opt opt;
    const char* name;   // "--fast"
    const char* value;  // placeholder of the value that follows, nullptr: none
    const char* help;   // one line of --help (Windows-1252)
};

const OptionRule kOptions[] = {
    {Opt::Help, "--help", nullptr, "diese Hilfe (auch -h)"},
    {Opt::Fast, "--fast", nullptr, "keine Pause (Befehlszeit) zwischen den Schritten"},
    {Opt::VirtualClock, "--virtual-clock", nullptr,
     "die Uhr beginnt bei 0 und l\xE4uft nur um Befehlszeit und Wartezeiten"},
    {Opt::Port, "--port", "GER\xC4T",
     "serielles Ger\xE4t oder Server (rfc2217://RECHNER:PORT, tcp://RECHNER:PORT) statt der Simulation (wie COM1 ge\xF6"
     "ffnet)"},
    {Opt::Inputs, "--inputs", "N", "simulierte Eing\xE4nge (0 bis 255)"},
    {Opt::Analog, "--analog", "A,B", "feste simulierte Analogwerte statt Sinus und Cosinus"},
    {Opt::RearInputs, "--rear-inputs", nullptr, "Messung an den hinteren Eing\xE4ngen"},
    {Opt::TenBit, "--ten-bit", nullptr, "10-Bit-Messung"},
    {Opt::NoProbe, "--no-probe", nullptr, "keine Abfrage des Befehlssatzes"},
    {Opt::ReceiveTimeout, "--receive-timeout", "MS",
     "Empfangs-Timeout je Byte am Ger\xE4t (Vorgabe 20, wie \"tempfangen\")"},
    {Opt::NoFlush, "--no-flush", nullptr, "Puffer vor jedem gesendeten Byte nicht leeren (wie \"Pufferleeren=0\")"},
    {Opt::WriteFormat, "--write-format", "XYZ",
     "Ausgabeformat f\xFCr Zahl, Eing\xE4nge, A/B-Eingang: je b oder d (Vorgabe bbd)"},
    {Opt::KeyAtStep, "--key-at-step", "N", "ein Tastendruck ab Schritt N (Schritt 1 f\xFChrt Zeile 0 aus); wiederholbar"},
    {Opt::State, "--state", nullptr, "nach dem Lauf: outputs=N analogA=N analogB=N number=N"},
    {Opt::MaxSteps, "--max-steps", "N", "nach N Schritten anhalten (Ende mit 4)"},
    {Opt::Trace, "--trace[=csv]", nullptr,
     "je ausgef\xFChrtem Schritt eine Zeile auf die Fehlerausgabe: Schritt, Uhr, Zeile, Zahl, Ausg\xE4nge; mit =csv als CSV"},
};

// Width of the option column of --help.
constexpr std::size_t kOptionColumn = 20;

std::string UsageText() {
    std::string text =
        "Aufruf: vexo-run [Optionen] DATEI.VXT\n"
        "F\xFChrt ein Vexo-Programm ohne Fenster aus und gibt die Schreibe-Ausgabe aus.\n"
        "\n";
    for (const OptionRule& rule : kOptions) {
        std::string left = rule.name;
        if (rule.value != nullptr) left += std::string(" ") + rule.value;
        if (left.size() < kOptionColumn) left.resize(kOptionColumn, ' ');
        text += "  " + left + " " + rule.help + "\n";
    }
    text +=
        "\n"
        "Ende mit 0: Programm bis zum Ende gelaufen; 1: abgebrochen; 2: Aufruf- oder Dateifehler;\n"
        "3: durch eine Meldung des Interpreters beendet; 4: --max-steps erreicht;\n"
        "5: das Ger\xE4t von --port l\xE4sst sich nicht \xF6" "ffnen, ist kein Interface, antwortet nicht\n"
        "   (auch: l\xE4nger als eine Sekunde w\xE4hrend des Laufs) oder ging verloren.";
    return text;
}

const OptionRule* FindOption(std::string_view arg) {
    if (arg == "-h") arg = "--help";
    // --trace takes its form after "=": --trace, --trace=text, --trace=csv.
    if (arg == "--trace" || arg.starts_with("--trace=")) arg = "--trace[=csv]";
    for (const OptionRule& rule : kOptions)
        if (arg == rule.name) return &rule;
    return nullptr;
}

// Applies one option with its value (nullptr when it takes none). Returns an empty text,
// or what is wrong with the value.
std::string ApplyOption(Opt opt, const char* value, Options& o) {
    long long n = 0;
    switch (opt) {
    case Opt::Help: break;
    case Opt::Fast: o.fast = true; break;
    case Opt::VirtualClock: o.virtualClock = true; break;
    case Opt::RearInputs: o.rearInputs = true; break;
    case Opt::TenBit: o.tenBit = true; break;
    case Opt::NoProbe: o.noProbe = true; break;
    case Opt::NoFlush: o.noFlush = true; break;
    case Opt::State: o.state = true; break;
    case Opt::ReceiveTimeout:
        if (!ParseNumber(value, 0, 65535, n)) return "--receive-timeout braucht eine Zahl von 0 bis 65535.";
        o.receiveTimeoutMs = static_cast<int>(n);
        break;
    case Opt::Port:
        if (value == nullptr || *value == '\0') return "--port braucht ein Ger\xE4t.";
        o.port = value;
        break;
    case Opt::Inputs:
        if (!ParseNumber(value, 0, 255, n)) return "--inputs braucht eine Zahl von 0 bis 255.";
        o.inputs = static_cast<int>(n);
        break;
    case Opt::Analog: {
        const std::string_view v = value != nullptr ? value : "";
        const std::size_t comma = v.find(',');
        long long a = 0, b = 0;
        if (comma == std::string_view::npos || !ParseNumber(std::string(v.substr(0, comma)).c_str(), 0, 1023, a) ||
            !ParseNumber(std::string(v.substr(comma + 1)).c_str(), 0, 1023, b))
            return "--analog braucht zwei Zahlen von 0 bis 1023, etwa --analog 128,64.";
        o.analogA = static_cast<int>(a);
        o.analogB = static_cast<int>(b);
        break;
    }
    case Opt::WriteFormat: {
        const std::string_view v = value != nullptr ? value : "";
        if (v.size() != 3 || v.find_first_not_of("bd") != std::string_view::npos)
            return "--write-format braucht drei Buchstaben b oder d, etwa bbd.";
        o.format = WriteFormat{v[0] == 'b', v[1] == 'b', v[2] == 'b'};
        break;
    }
    case Opt::KeyAtStep:
        if (!ParseNumber(value, 1, LLONG_MAX, n)) return "--key-at-step braucht eine Schrittnummer ab 1.";
        o.keySteps.insert(n);
        break;
    case Opt::MaxSteps:
        if (!ParseNumber(value, 0, LLONG_MAX, n)) return "--max-steps braucht eine Zahl ab 0.";
        o.maxSteps = n;
        break;
    case Opt::Trace: {
        const std::string_view v = value != nullptr ? value : "";
        if (v.empty() || v == "text") o.trace = Trace::Text;
        else if (v == "csv") o.trace = Trace::Csv;
        else return "--trace kennt nur --trace und --trace=csv.";
        break;
    }
    }
    return {};
}

// Parses the command line; returns -1 to go on, else the exit code.
int ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const OptionRule* rule = FindOption(arg);
        if (rule == nullptr) {
            if (arg.starts_with("-") && arg != "-") return UsageError("unbekannte Option " + std::string(arg) + ".");
            if (!o.file.empty()) return UsageError("nur eine Programmdatei angeben.");
            o.file = std::string(arg);
            continue;
        }
        if (rule->opt == Opt::Help) {
            PrintLine(stdout, UsageText());
            return kExitEnd;
        }
        const char* value = nullptr;
        if (rule->value != nullptr && i + 1 < argc) value = argv[++i];
        if (rule->opt == Opt::Trace) {
            const std::size_t eq = arg.find('=');
            value = eq == std::string_view::npos ? nullptr : argv[i] + eq + 1;
        }
        const std::string problem = ApplyOption(rule->opt, value, o);
        if (!problem.empty()) return UsageError(problem);
    }
    if (o.file.empty()) return UsageError("keine Programmdatei angegeben.");
    return -1;
}

// The window-less run dialog: Write output goes to standard output, unwrapped; key presses
// come from --key-at-step; the stop button is never held.
struct ConsoleRun final : RunDialogLink {
    bool flushEachLine = false;
    BYTE keys[256] = {};

    void SetItemText(int, const char*) override {}
    void SetItemInt(int, int) override {}
    bool HasResultList() override { return true; }
    void ClearResults() override { Print("\f"); }
    int ResultWidth() override { return kNoWrap; }
    std::vector<int> PrefixWidths(std::string_view text) override {
        std::vector<int> widths;
        for (std::size_t n = 1; n <= text.size(); ++n) widths.push_back(static_cast<int>(n));
        return widths;
    }
    void AddResultEntry(std::string_view text) override {
        // A line made from the readings of a device that was lost meanwhile is not printed.
        if (LinkLost() == 0) Print(text);
    }
    bool StopButtonHeld() override { return false; }
    void ReadKeyboard(BYTE out[256]) override { std::memcpy(out, keys, sizeof keys); }
    void WriteKeyboard(const BYTE in[256]) override { std::memcpy(keys, in, sizeof keys); }

    void Print(std::string_view text) {
        PrintLine(stdout, text);
        if (flushEachLine) std::fflush(stdout);
    }
};

struct ConsoleMessages final : RunMessageSink {
    long long lastMessageStep = -1;
    long long step = 0;
    void ShowMessage(const std::string& text) override {
        std::fflush(stdout);
        PrintLine(stderr, text);
        lastMessageStep = step;
    }
};

// How long the opening waits for a server on the network: its name lookup, the connection
// and the settings; without a window there is nothing else to do meanwhile.
constexpr std::uint32_t kServerWaitMs = 20000;

// Why the device at `path` cannot be opened, as a sentence (Windows-1252).
std::string OpenFailureText(const std::string& path, PortFailure failure) {
    const std::string device = "das Ger\xE4t " + Utf8ToCp1252(path);
    switch (failure) {
    case PortFailure::Network:
        return "keine Verbindung zu " + Utf8ToCp1252(path) + ": " + PortFaultText(g_link.portFault, path) + ".";
    case PortFailure::BadAddress: return Utf8ToCp1252(path) + ": " + BadAddressText() + ".";
    case PortFailure::Busy: return device + " wird schon von einem anderen Programm benutzt.";
    case PortFailure::NoPermission:
        return "keine Berechtigung, " + device + " zu \xF6" "ffnen (Mitglied der Gruppe dialout?).";
    case PortFailure::NotSerial: return device + " ist keine serielle Schnittstelle.";
    case PortFailure::Missing:
    case PortFailure::None: break;
    }
    return device + " ist nicht vorhanden.";
}

void DeviceError(const std::string& text) {
    std::fflush(stdout);
    PrintLine(stderr, "vexo-run: " + text);
}

// The port failed during the run: a device hung up, or a server ended the connection.
std::string LostText(const std::string& path) {
    CommFaultInfo fault = GetCommFault(g_link.kind);
    if (fault.fault == CommFault::None) fault = g_link.portFault;
    if (IsCommNetworkPath(path)) {
        return "die Verbindung zu " + Utf8ToCp1252(path) + " ist unterbrochen (" + PortFaultText(fault, path) +
               "); der Lauf wird abgebrochen.";
    }
    return "die Verbindung zum Ger\xE4t " + Utf8ToCp1252(path) +
           " ist unterbrochen (aufgelegt oder E/A-Fehler); der Lauf wird abgebrochen.";
}

// Opens the link: the simulation, or the device of --port as COM1. Returns -1 to go on,
// else the exit code.
int OpenDevice(const Options& o) {
    ResetLink();
    SetProbeEnabled(!o.noProbe);
    SetMeasurement(o.rearInputs, o.tenBit);
    SetSimulatedInputs(o.inputs);
    SetFixedAnalog(o.analogA, o.analogB);
    SetConnectWait(kServerWaitMs);
    if (o.port.empty()) {
        SelectSimulation();
        return -1;
    }
    // The serial settings' defaults, not those of a settings file, with the options' changes.
    PortSetup setup{o.port, SerialSettings{}};
    if (o.receiveTimeoutMs >= 0) setup.serial.receiveTimeoutMs = static_cast<std::uint16_t>(o.receiveTimeoutMs);
    if (o.noFlush) setup.serial.flushQueues = 0;
    PortFailure failure = PortFailure::None;
    if (TryOpenSerialPort(0, setup, failure) < 0) {
        DeviceError(OpenFailureText(o.port, failure));
        return kExitDevice;
    }
    if (g_link.portConnecting != 0) {
        DeviceError("der Server " + Utf8ToCp1252(o.port) + " meldet sich nicht.");
        return kExitDevice;
    }
    if (SerialPortFailed()) {
        DeviceError(IsCommNetworkPath(o.port) ? LostText(o.port)
                                              : "die Verbindung zum Ger\xE4t " + Utf8ToCp1252(o.port) + " ist unterbrochen.");
        return kExitDevice;
    }
    // As the main window's check before every instrument: a probe that finds no interface of
    // either command set (no reply, or a reply of something else) ends here.
    if (ProbeEnabled() && ClassifyProbeReply(g_link.probeReply) == 0) {
        if (g_link.probeReply < 0) {
            DeviceError("das Interface an " + Utf8ToCp1252(o.port) + " antwortet nicht.");
        } else {
            DeviceError("an " + Utf8ToCp1252(o.port) + " antwortet kein Interface (Antwort " +
                        std::to_string(g_link.probeReply) + " auf die Abfrage des Befehlssatzes).");
        }
        return kExitDevice;
    }
    return -1;
}

// The output byte as eight binary digits, output 7 first.
std::string Bits(int byte) {
    std::string bits(8, '0');
    for (int k = 0; k < 8; ++k)
        if ((byte >> k) & 1) bits[static_cast<std::size_t>(7 - k)] = '1';
    return bits;
}

// A field of a CSV line: in double quotes, a double quote doubled.
std::string CsvField(std::string_view text) {
    std::string field = "\"";
    for (char c : text) {
        if (c == '"') field += '"';
        field += c;
    }
    return field + "\"";
}

constexpr char kCsvHeader[] = "step,clock_ms,line,text,number,outputs,analog_a,analog_b";

// One line of the trace for the step that executed `line`, with the state it left behind:
// the program clock, the number, the output byte and the analog outputs.
void TraceStep(Trace trace, long long step, int line, const ListingReader& listing) {
    char text[kLineBufferSize];
    listing.LineText(line, text, sizeof text);
    const DWORD clockMs = UpdateClock(ClockMode::Refresh);
    const int outputs = OutputState();
    char state[160];
    if (trace == Trace::Csv) {
        std::snprintf(state, sizeof state, ",%d,%d,%d,%d", g_number, outputs, AnalogOutput(1), AnalogOutput(2));
        PrintLine(stderr, std::to_string(step) + "," + std::to_string(clockMs) + "," + std::to_string(line) + "," +
                              CsvField(text) + state);
        return;
    }
    // Tabs show the depth; in a line for people each stands as two blanks.
    std::string shown;
    for (const char* p = text; *p != '\0'; ++p) shown += *p == '\t' ? std::string("  ") : std::string(1, *p);
    std::snprintf(state, sizeof state, "  | Zahl=%d Ausg\xE4nge=%s A-Ausgang=%d B-Ausgang=%d", g_number,
                  Bits(outputs).c_str(), AnalogOutput(1), AnalogOutput(2));
    char head[80];
    std::snprintf(head, sizeof head, "Schritt %lld  Uhr %lu.%03lu s  Zeile %d: ", step,
                  static_cast<unsigned long>(clockMs / 1000), static_cast<unsigned long>(clockMs % 1000), line);
    PrintLine(stderr, head + shown + state);
}

// The pause between two steps: the program's command time.
void Pause(const Options& o) {
    const DWORD delay = g_programInfo.delayMs;
    if (o.fast || delay == 0) return;
    if (IsVirtualClock()) AdvanceVirtualClock(delay);
    else std::this_thread::sleep_for(std::chrono::milliseconds(delay));
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    const int parsed = ParseOptions(argc, argv, o);
    if (parsed >= 0) return parsed;

    if (o.virtualClock) UseVirtualClock(0);
    ResetProgramInfo();
    ResetProgramState();
    g_writeFormat = o.format;

    VectorListing listing;
    if (LoadProgram(o.file, listing, nullptr) == 0) {
        PrintLine(stderr, "vexo-run: die Datei " + Utf8ToCp1252(o.file) + " kann nicht gelesen werden.");
        return kExitUsage;
    }

    const int opened = OpenDevice(o);
    if (opened >= 0) return opened;

    ConsoleRun view;
    view.flushEachLine = !o.fast;
    ConsoleMessages messages;
    BeginRun(&view, &listing, &messages);
    int code = kExitEnd;
    int line = 0;
    if (o.trace == Trace::Csv) PrintLine(stderr, kCsvHeader);
    for (long long step = 1;; ++step) {
        if (o.maxSteps >= 0 && step > o.maxSteps) {
            code = kExitMaxSteps;
            break;
        }
        if (o.keySteps.count(step) != 0) view.keys[VK_SPACE] |= 1;  // pressed and released
        messages.step = step;
        const int executed = line;
        line = RunStep(line);
        if (o.trace != Trace::None && line >= 0) TraceStep(o.trace, step, executed, listing);
        if (line < 0) {
            code = kExitAborted;
            break;
        }
        if (SerialPortFailed()) {
            DeviceError(LostText(o.port));
            code = kExitDevice;
            break;
        }
        if (LinkLost() != 0) {
            DeviceError("das Interface an " + Utf8ToCp1252(o.port) +
                        " antwortet seit mehr als einer Sekunde nicht mehr; der Lauf wird abgebrochen.");
            code = kExitDevice;
            break;
        }
        if (line >= g_run.lineCount) {
            code = messages.lastMessageStep == step ? kExitMessage : kExitEnd;
            break;
        }
        Pause(o);
    }
    EndRun();
    std::fflush(stdout);
    // Without the probe a device that never answers shows only here: every reply missed.
    if (code != kExitDevice && !o.port.empty() && g_link.repliesReceived == 0 && g_link.repliesMissing > 0) {
        DeviceError("das Ger\xE4t " + Utf8ToCp1252(o.port) + " hat auf keine Anfrage geantwortet.");
        code = kExitDevice;
    }

    if (o.state) {
        std::printf("outputs=%d analogA=%d analogB=%d number=%d\n", OutputState(), AnalogOutput(1), AnalogOutput(2),
                    g_number);
    }
    if (!o.port.empty()) CloseSerialPort();
    return code;
}
