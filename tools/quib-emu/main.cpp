// quib-emu: the interface on a pseudo-terminal, for work without the hardware and for tests.
// Prints the device name (and links it where --link says), answers the old or the new
// command set, holds the inputs given on the command line or typed while it runs, and shows
// every output it is told to set.

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "tools/quib-emu/emu_core.h"

namespace {

std::atomic<bool> g_stop{false};

void OnSignal(int) { g_stop.store(true); }

void PrintUsage() {
    std::printf(
        "Aufruf: quib-emu [Optionen]\n"
        "  --old              alter Befehlssatz (Kennung 205) statt des neuen (Kennung 20)\n"
        "  --probe N          Antwort auf die Kennungsabfrage (0..255, -1: keine Antwort)\n"
        "  --inputs N         digitale Eingänge (dezimal, 0x.. hexadezimal oder 0b.. binär)\n"
        "  --analog A,B       analoge Eingänge A und B, 0..255 (vorn und hinten)\n"
        "  --analog10 A,B     analoge Eingänge A und B mit 10 Bit, 0..1023\n"
        "  --link PFAD        symbolischen Verweis PFAD auf das Gerät anlegen\n"
        "  --no-pace          Bytes ohne die Laufzeit von 19200 Baud 8N2 übertragen\n"
        "Während des Laufs: \"inputs N\", \"analog A,B\", \"analog10 A,B\" oder \"quit\" eingeben.\n");
}

// A number in decimal (a leading zero changes nothing), 0x hexadecimal or 0b binary, with
// an optional "-"; false when the text is not one, or a prefix has no digits after it.
bool ParseNumber(const char* text, long& value) {
    if (text == nullptr) return false;
    const bool negative = *text == '-';
    const char* digits = negative ? text + 1 : text;
    int base = 10;
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) base = 16;
    if (digits[0] == '0' && (digits[1] == 'b' || digits[1] == 'B')) base = 2;
    if (base != 10) digits += 2;
    // strtol would also take blanks and a second sign here.
    if (!std::isxdigit(static_cast<unsigned char>(digits[0]))) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(digits, &end, base);
    if (errno != 0 || end == digits || *end != '\0') return false;
    value = negative ? -v : v;
    return true;
}

bool ParsePair(const char* text, long& a, long& b) {
    if (text == nullptr) return false;
    const char* comma = std::strchr(text, ',');
    if (comma == nullptr) return false;
    const std::string first(text, comma);
    return ParseNumber(first.c_str(), a) && ParseNumber(comma + 1, b);
}

// 8-bit values spread over the 10-bit range, so that 255 reads as 1023.
int TenBitOf(long v8) { return static_cast<int>(v8 * 4 + v8 / 64); }

bool SetAnalog(EmuDevice& d, long a, long b, bool tenBit) {
    const long top = tenBit ? 1023 : 255;
    if (a < 0 || a > top || b < 0 || b > top) return false;
    const int va = tenBit ? static_cast<int>(a) : TenBitOf(a);
    const int vb = tenBit ? static_cast<int>(b) : TenBitOf(b);
    d.analogFront[0] = d.analogRear[0] = va;
    d.analogFront[1] = d.analogRear[1] = vb;
    return true;
}

std::string Bits(unsigned v) {
    std::string s;
    for (int i = 7; i >= 0; --i) s += (v >> i) & 1 ? '1' : '0';
    return s;
}

// Shows the outputs when they differ from what was shown last (the host repeats them often).
void ShowOutputs(const EmuDevice& d) {
    static int shown = -1;
    const int now = d.outputs | d.analogOut[0] << 8 | d.analogOut[1] << 16;
    if (now == shown) return;
    shown = now;
    std::printf("Ausgänge 7..0: %s  A-Ausgang: %3u  B-Ausgang: %3u\n", Bits(d.outputs).c_str(),
                d.analogOut[0], d.analogOut[1]);
    std::fflush(stdout);
}

// Lines typed while the emulator runs change its inputs.
void ReadCommands(EmuLine& line) {
    std::string text;
    while (!g_stop.load() && std::getline(std::cin, text)) {
        char word[16] = {};
        char arg[64] = {};
        if (std::sscanf(text.c_str(), "%15s %63s", word, arg) < 1) continue;
        const std::string w = word;
        long a = 0, b = 0;
        std::lock_guard<std::mutex> lock(line.mutex);
        if (w == "quit") {
            g_stop.store(true);
        } else if (w == "inputs" && ParseNumber(arg, a) && a >= 0 && a <= 255) {
            line.device.inputs = static_cast<std::uint8_t>(a);
            std::printf("Eingänge 7..0: %s\n", Bits(line.device.inputs).c_str());
        } else if ((w == "analog" || w == "analog10") && ParsePair(arg, a, b) &&
                   SetAnalog(line.device, a, b, w == "analog10")) {
            std::printf("A-Eingang: %ld  B-Eingang: %ld\n", a, b);
        } else {
            std::printf("Unbekannte Eingabe: %s\n", text.c_str());
        }
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    EmuLine line;
    std::string linkPath;
    bool probeGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long a = 0, b = 0;
        if (opt == "--old") {
            line.device.oldSet = true;
        } else if (opt == "--no-pace") {
            line.pace = false;
        } else if (opt == "--probe" && ParseNumber(value, a) && a >= -1 && a <= 255) {
            line.device.probeReply = static_cast<int>(a);
            probeGiven = true;
            ++i;
        } else if (opt == "--inputs" && ParseNumber(value, a) && a >= 0 && a <= 255) {
            line.device.inputs = static_cast<std::uint8_t>(a);
            ++i;
        } else if ((opt == "--analog" || opt == "--analog10") && ParsePair(value, a, b) &&
                   SetAnalog(line.device, a, b, opt == "--analog10")) {
            ++i;
        } else if (opt == "--link" && value != nullptr) {
            linkPath = value;
            ++i;
        } else if (opt == "--help" || opt == "-h") {
            PrintUsage();
            return 0;
        } else {
            std::fprintf(stderr, "quib-emu: falsche Option oder falscher Wert: %s\n", opt.c_str());
            PrintUsage();
            return 2;
        }
    }
    if (!probeGiven) line.device.probeReply = line.device.oldSet ? kEmuOldSetProbe : kEmuNewSetProbe;

    EmuPty pty;
    std::string error;
    if (!CreateEmuPty(pty, linkPath, error)) {
        std::fprintf(stderr, "quib-emu: %s\n", error.c_str());
        return 1;
    }
    line.masterFd = pty.masterFd;
    line.onOutputs = ShowOutputs;

    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);

    std::printf("quib-emu: Gerät %s\n", pty.slavePath.c_str());
    if (!linkPath.empty()) std::printf("quib-emu: Verweis %s -> %s\n", linkPath.c_str(), pty.slavePath.c_str());
    std::printf("quib-emu: %s Befehlssatz, Kennung %d, %s, Eingänge %s\n",
                line.device.oldSet ? "alter" : "neuer", line.device.probeReply,
                line.pace ? "Takt 19200 Baud 8N2" : "ohne Takt", Bits(line.device.inputs).c_str());
    std::fflush(stdout);

    std::thread commands(ReadCommands, std::ref(line));
    commands.detach();  // ends with the process; a blocked read of standard input cannot be woken
    const int result = RunEmuLine(line, g_stop);
    CloseEmuPty(pty);
    if (result != 0) {
        std::fprintf(stderr, "quib-emu: das Pseudo-Terminal ist ausgefallen\n");
        return 1;
    }
    return 0;
}
