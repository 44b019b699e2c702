#include "lang/interpreter.h"

#include <cstdio>
#include <cstring>

#include "device/device_link.h"
#include "ids/string_ids.h"
#include "lang/conditions.h"
#include "lang/write_output.h"
#include "lang/language.h"
#include "platform/clock.h"
#include "platform/hooks.h"
#include "platform/resource.h"
#include "platform/text.h"

namespace {

// Longest Warte the 16-bit millisecond count holds.
constexpr DWORD kMaxWaitMs = 65535;

int Mod256(long long v) { return static_cast<int>(((v % 256) + 256) % 256); }

// A-Ausgang, B-Ausgang, Zahl: the new value from the current one, or -1 for "no change".
int Arithmetic(int current, char op, std::string_view operand) {
    const int v = PatternOrValue(current, operand);
    if (v < 0) return -1;
    switch (op) {
    case '=': return Mod256(v);
    case '+': return Mod256(static_cast<long long>(current) + v);
    case '-': return Mod256(static_cast<long long>(current) - v);
    case '*': return Mod256(static_cast<long long>(current) * v);
    case '/':
        if (v == 0) return -1;  // division by 0 leaves the target unchanged
        return Mod256(current / v);
    default: return current;
    }
}

void ExecuteAusgang(const Statement& s) {
    const std::string_view word = StatementText(s.word);
    int mask = 0;
    if (StartsWithNoCase(word, LanguageText(kTextRandom))) {
        mask = 1 << (RandomValue() % 8);
    } else {
        int bit = -1;
        // A bit outside 0..7 (possible only in a file) selects no output.
        if (ReadDecimalInteger(word, bit) > 0 && bit >= 0 && bit <= 7) mask = 1 << bit;
    }
    int state = OutputState();
    switch (s.op) {
    case 'I': state |= mask; break;
    case 'O': state &= ~mask; break;
    case 'T': state ^= mask; break;
    default: break;
    }
    WriteOutputs(state);
}

void ExecuteAusgaenge(const Statement& s) {
    const int v = PatternOrValue(OutputState(), s.operand);
    if (v >= 0) WriteOutputs(v % 256);
}

void ExecuteArithmetic(const Statement& s) {
    int current = 0;
    if (s.kind == StatementKind::AAusgang) current = AnalogOutput(1) & 0xFF;
    else if (s.kind == StatementKind::BAusgang) current = AnalogOutput(2) & 0xFF;
    else current = g_number;
    const int r = Arithmetic(current, s.op, s.operand);
    if (r < 0) return;
    if (s.kind == StatementKind::AAusgang) WriteAnalogOutput(1, r);
    else if (s.kind == StatementKind::BAusgang) WriteAnalogOutput(2, r);
    else g_number = static_cast<std::uint8_t>(r);
}

// Wiederhole -> the body follows; Bis <condition> closes the innermost open loop.
int StepWiederhole(int line) {
    if (g_run.loopDepth >= kRunStackSize) {
        ShowRunMessage(LoadStringText(IDS_LOOP_TOO_DEEP));
        return g_run.lineCount;
    }
    g_run.loopReturn[g_run.loopDepth] = line + 1;
    g_run.loopDepth += 1;
    g_run.passCount[g_run.loopDepth] = 1;
    return line + 1;
}

int StepBis(int line, std::string_view condition) {
    if (g_run.loopDepth <= 0) {
        ShowRunMessage(LoadStringText(IDS_BIS_WITHOUT_LOOP));
        return g_run.lineCount;
    }
    if (EvaluateCondition(condition)) {
        g_run.loopDepth -= 1;
        return line + 1;
    }
    g_run.passCount[g_run.loopDepth] += 1;
    return g_run.loopReturn[g_run.loopDepth - 1];
}

// Scans forward from line + 1 for a statement beginning with `prefix` at `indent`.
int ScanForward(int line, std::string_view prefixA, std::string_view prefixB, int indent) {
    char buffer[kLineBufferSize];
    for (int k = line + 1; k < g_run.lineCount; ++k) {
        const int n = g_run.listing->LineText(k, buffer, sizeof buffer);
        const std::string_view text(buffer, static_cast<std::size_t>(n));
        const std::string_view statement = StatementText(text);
        const bool matches = statement.starts_with(prefixA) || (!prefixB.empty() && statement.starts_with(prefixB));
        if (matches && LineIndent(text) == indent) return k;
    }
    return -1;
}

// Wenn <condition> Dann: a true condition enters the then-part; a false one continues at
// the next Sonst or EndeWenn line with the Wenn's indentation.
int StepWenn(int line, std::string_view condition) {
    if (g_run.ifDepth >= kRunStackSize) {
        ShowRunMessage(LoadStringText(IDS_IF_TOO_DEEP));
        return g_run.lineCount;
    }
    const int c = EvaluateCondition(condition);
    const int t = LineIndent(std::string_view(g_run.lineBuffer));
    g_run.ifResult[g_run.ifDepth] = c;
    g_run.ifIndent[g_run.ifDepth] = t;
    g_run.ifDepth += 1;
    if (c) return line + 1;
    const int k = ScanForward(line, "End", "Son", t);
    if (k >= 0) return k;
    ShowRunMessage(LanguageText(kTextWennError));
    return g_run.lineCount;
}

// Sonst: entered from a false Wenn at the same indentation, the else-part follows; reached
// otherwise (end of a then-part), the run continues at the block's Ende line.
int StepSonst(int line) {
    if (g_run.ifDepth <= 0) {
        ShowRunMessage(LanguageText(kTextSonstError));
        return g_run.lineCount;
    }
    const int t = LineIndent(std::string_view(g_run.lineBuffer));
    const int top = g_run.ifDepth - 1;
    if (!g_run.ifResult[top] && t == g_run.ifIndent[top]) return line + 1;
    const int k = ScanForward(line, "Ende", "", g_run.ifIndent[top]);
    if (k >= 0) return k;
    ShowRunMessage(LanguageText(kTextSonstError));
    return g_run.lineCount;
}

int StepEndeWenn(int line) {
    g_run.ifDepth -= 1;
    if (g_run.ifDepth < 0) {
        ShowRunMessage(LanguageText(kTextWennError));
        g_run.ifDepth = 0;
    }
    return line + 1;
}

}  // namespace

void ShowRunMessage(const std::string& text) {
    if (g_run.messages != nullptr) {
        g_run.messages->ShowMessage(text);
        return;
    }
    std::string caption = LoadStringText(IDS_CAPTION);
    if (caption.empty()) caption = "Vexo";
    MessageBox(GetFocus(), text.c_str(), caption.c_str(), MB_OK | MB_ICONINFORMATION);
}

std::string_view FetchLine(int index) {
    int n = 0;
    if (g_run.listing != nullptr) n = g_run.listing->LineText(index, g_run.lineBuffer, sizeof g_run.lineBuffer);
    else g_run.lineBuffer[0] = '\0';
    return std::string_view(g_run.lineBuffer, static_cast<std::size_t>(n));
}

void BeginRun(RunDialogLink* dialog, const ListingReader* listing, RunMessageSink* messages) {
    g_run.ifDepth = 0;
    g_run.loopDepth = 0;
    g_run.currentLine = 0;
    g_run.abortRequested = 0;
    g_run.listing = listing;
    g_run.messages = messages;
    FetchLine(0);
    g_run.dialog = dialog;
    TakeKeyPress();  // key presses made before the run do not count
    g_run.lineCount = listing != nullptr ? listing->LineCount() : 0;
}

void EndRun() {
    TakeKeyPress();
    g_run.dialog = nullptr;
    g_run.messages = nullptr;
    g_run.listing = nullptr;
}

int RunStep(int line) {
    ShowRunLine(g_run.dialog, line);
    const int next = StepLine(line);
    if (g_run.abortRequested) {
        TakeKeyPress();
        return -1;
    }
    g_run.currentLine = next;
    return next;
}

void ShowRunLine(RunDialogLink* dialog, int line) {
    if (dialog == nullptr || g_run.listing == nullptr) return;
    char text[kLineBufferSize];
    const int n = g_run.listing->LineText(line, text, sizeof text);
    const std::string_view statement = StatementText(std::string_view(text, static_cast<std::size_t>(n)));
    // "%5d  %s", written out by hand: this runs at every step.
    char shown[kLineBufferSize + 16];
    char digits[12];
    int d = 0;
    unsigned magnitude = line < 0 ? 0u - static_cast<unsigned>(line) : static_cast<unsigned>(line);
    do {
        digits[d++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (line < 0) digits[d++] = '-';
    std::size_t pos = 0;
    for (int pad = d; pad < 5; ++pad) shown[pos++] = ' ';
    while (d > 0) shown[pos++] = digits[--d];
    shown[pos++] = ' ';
    shown[pos++] = ' ';
    std::memcpy(shown + pos, statement.data(), statement.size());
    shown[pos + statement.size()] = '\0';
    dialog->SetItemText(kRunLineItem, shown);
    dialog->SetItemInt(kRunDepthItem, g_run.loopDepth);
    dialog->SetItemInt(kRunPassItem, g_run.passCount[g_run.loopDepth]);
}

int StepLine(int line) {
    if (CheckAbort()) return line;
    const std::string_view statement = StatementText(FetchLine(line));
    Statement s;
    RecogniseStatement(statement, s);
    switch (s.kind) {
    case StatementKind::Ignored:
    case StatementKind::Comment: return line + 1;
    case StatementKind::Ausgang: ExecuteAusgang(s); return line + 1;
    case StatementKind::Ausgaenge: ExecuteAusgaenge(s); return line + 1;
    case StatementKind::AAusgang:
    case StatementKind::BAusgang:
    case StatementKind::Zahl: ExecuteArithmetic(s); return line + 1;
    case StatementKind::Warte: WaitSeconds(s.seconds); return line + 1;
    case StatementKind::UhrStart: UpdateClock(ClockMode::Start); return line + 1;
    case StatementKind::UhrStop: UpdateClock(ClockMode::Stop); return line + 1;
    case StatementKind::NeuesBlatt:
        if (g_run.dialog != nullptr && g_run.dialog->HasResultList()) g_run.dialog->ClearResults();
        return line + 1;
    case StatementKind::Schreibe: WriteResult(s.rest); return line + 1;
    case StatementKind::Wiederhole: return StepWiederhole(line);
    case StatementKind::Bis: return StepBis(line, s.rest);
    case StatementKind::Wenn: return StepWenn(line, s.rest);
    case StatementKind::Sonst: return StepSonst(line);
    case StatementKind::EndeWenn: return StepEndeWenn(line);
    }
    return line + 1;
}

int CheckAbort() {
    g_run.abortRequested = (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
    if (g_run.dialog != nullptr && g_run.dialog->StopButtonHeld()) g_run.abortRequested = 1;
    return g_run.abortRequested;
}

// Warte: busy-waits s seconds on the millisecond clock, showing the remaining time in
// quarter seconds in the line display, and stops at once on an abort.
void WaitSeconds(double seconds) {
    // Outside 0..65.535 s the wait does not fit the 16-bit count: it is limited to the range.
    const double exact = seconds * 1000.0;
    const DWORD ms = !(exact > 0.0) ? 0 : exact >= kMaxWaitMs ? kMaxWaitMs : static_cast<DWORD>(exact);
    const DWORD start = NowMs();
    DWORD next = ms / 250 * 250;
    DWORD elapsed = 0;
    do {
        elapsed = NowMs() - start;
        if (ms - elapsed < next) {
            char text[48];
            std::snprintf(text, sizeof text, "Warte noch %s Sekunden", FormatFixed(next / 1000.0, 5, 2).c_str());
            if (g_run.dialog != nullptr) g_run.dialog->SetItemText(kRunLineItem, text);
            next -= 250;
        }
        if (CheckAbort()) return;
        // Each round lasts until the clock's next millisecond, sleeping rather than spinning a
        // core; on the virtual clock, where nothing moves by itself, it passes one millisecond.
        if (ms > elapsed) WaitNextMs();
    } while (ms > elapsed);
}
