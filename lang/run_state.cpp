#include "lang/run_state.h"

#include <cstring>

#include "device/device_link.h"
#include "lang/language.h"
#include "platform/clock.h"

RunState g_run;
std::uint8_t g_number = 0;
ProgramClock g_programClock;
std::uint32_t g_randomState = 1;

namespace {

// Keys whose table entries TakeKeyPress leaves alone: mouse buttons and the shift and lock keys.
constexpr bool IsIgnoredKey(int vk) {
    return vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_SHIFT || vk == VK_CAPITAL || vk == 0x90 ||
           vk == 0x91;
}

}  // namespace

void ResetProgramState() {
    g_number = 0;
    g_programClock = ProgramClock{};
    // The fixed seed makes the random sequence repeat after each reset.
    g_randomState = 1;
}

bool TakeKeyPress() {
    if (g_run.dialog == nullptr) return false;
    BYTE keys[256];
    g_run.dialog->ReadKeyboard(keys);
    // Most calls find the table empty; that is checked a word at a time.
    std::uint64_t any = 0;
    for (int i = 0; i < 256; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, keys + i, sizeof word);
        any |= word;
    }
    if (any == 0) return false;
    bool pressed = false;
    for (int vk = 0; vk < 256; ++vk) {
        if (keys[vk] == 0 || IsIgnoredKey(vk)) continue;
        pressed = true;
        // Clearing the entry keeps the next call from reporting this press again.
        keys[vk] = 0;
    }
    g_run.dialog->WriteKeyboard(keys);
    return pressed;
}

DWORD UpdateClock(ClockMode mode) {
    const DWORD now = NowMs();
    ProgramClock& c = g_programClock;
    if (mode == ClockMode::Start) {
        c.clockRunning = true;
        c.startMs = now;
    }
    if (c.clockRunning) {
        c.clockMs = now - c.startMs;
        c.clockSeconds = c.clockMs / 1000.0;
    }
    if (mode == ClockMode::Stop) c.clockRunning = false;
    return c.clockMs;
}

int OperandValue(std::string_view text) {
    while (!text.empty() && text[0] == ' ') text.remove_prefix(1);
    int a = 0;
    int b = 0;
    switch (OperandName(text)) {
    case ValueName::Zahl: return g_number;
    case ValueName::AEingang: ReadAnalogPair(a, b); return a;
    case ValueName::BEingang: ReadAnalogPair(a, b); return b;
    case ValueName::Zufallswert: return RandomValue() % 256;
    case ValueName::Eingaenge: return ReadInputs();
    case ValueName::None: break;
    }
    int v = -1;
    // Read like the C library's integer conversion: blanks before the number are skipped.
    while (!text.empty() && (text[0] == ' ' || text[0] == '\t')) text.remove_prefix(1);
    // -1 means neither name nor number; a literal "-1" looks the same to callers.
    if (ReadDecimalInteger(text, v) == 0) return -1;
    return v;
}

int PatternOrValue(int base, std::string_view operand) {
    // Base 5 with "OIX" clears bit 2, sets bit 1 and keeps bit 0, giving 3.
    const int v = ApplyPattern(base, operand);
    return v != -1 ? v : OperandValue(operand);
}

int RandomValue() {
    // Wraps modulo 2^32. From seed 1 the state becomes 22695478, whose upper bits give 346, so
    // Zufallswert yields 90.
    g_randomState = g_randomState * 22695477u + 1u;
    return static_cast<int>((g_randomState >> 16) & 0x7FFF);
}

int ReadInputA() {
    int a = 0, b = 0;
    ReadAnalogPair(a, b);
    return a;
}

int ReadInputB() {
    int a = 0, b = 0;
    ReadAnalogPair(a, b);
    return b;
}
