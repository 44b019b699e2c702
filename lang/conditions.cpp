#include "lang/conditions.h"

#include "device/device_link.h"
#include "lang/language.h"
#include "lang/run_state.h"

namespace {

// "=" equal, "<" current below v, ">" current above v; any other operator is false.
int Compare(char op, int current, int v) {
    switch (op) {
    case '=': return current == v;
    case '<': return current < v;
    case '>': return current > v;
    default: return 0;
    }
}

// A negative operand is invalid: the condition is false.
int Compared(char op, int current, int v) { return v >= 0 && Compare(op, current, v); }

}  // namespace

int EvaluateCondition(std::string_view text) {
    Condition c;
    RecogniseCondition(text, c);
    switch (c.kind) {
    case ConditionKind::None: return 0;
    case ConditionKind::Tastendruck: return TakeKeyPress() ? 1 : 0;
    case ConditionKind::Eingang: {
        const int i = ReadInputs();
        const int n = c.bit - '0';
        // A bit number outside the input word counts as a clear bit.
        const int set = (n >= 0 && n < 16) ? (i >> n) & 1 : 0;
        return c.state == 'I' ? set : !set;
    }
    case ConditionKind::Zahl: return Compared(c.op, g_number, PatternOrValue(g_number, c.operand));
    case ConditionKind::AEingang:
    case ConditionKind::BEingang: {
        // The input is read twice: once as the base of a pattern, once as the current value.
        const bool a = c.kind == ConditionKind::AEingang;
        const int base = a ? ReadInputA() : ReadInputB();
        const int v = PatternOrValue(base, c.operand);
        const int current = a ? ReadInputA() : ReadInputB();
        return Compared(c.op, current, v);
    }
    case ConditionKind::Eingaenge: {
        const int inputs = ReadInputs();  // one reading serves as base and as current value
        return Compared(c.op, inputs, PatternOrValue(inputs, c.operand));
    }
    case ConditionKind::Zeit:
        UpdateClock(ClockMode::Refresh);
        if (c.op == '=') return g_programClock.clockSeconds == c.seconds;
        if (c.op == '<') return g_programClock.clockSeconds < c.seconds;
        if (c.op == '>') return g_programClock.clockSeconds > c.seconds;
        return 0;
    case ConditionKind::Durchlaeufe:
        return c.op == '=' && g_run.passCount[g_run.loopDepth] >= c.count;
    }
    return 0;
}
