// Arbitrary bytes as one listing line: indentation, statement, condition and Write text
// recognition, and the operand rules.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "device/device_link.h"
#include "lang/conditions.h"
#include "lang/write_output.h"
#include "lang/interpreter.h"
#include "lang/language.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SelectSimulation();  // never the card's ports
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    (void)LineIndent(line);
    const std::string_view text = StatementText(line);
    Statement s;
    RecogniseStatement(text, s);
    Condition c;
    RecogniseCondition(text, c);
    if (!s.operand.empty() && (s.operand.data() < text.data() || s.operand.data() + s.operand.size() > text.data() + text.size()))
        __builtin_trap();  // fields point into the text
    (void)ApplyPattern(static_cast<int>(size & 0xFF), s.operand);
    (void)OperandName(c.operand);
    for (int n = 1; n < 4; ++n) (void)WordFrom(text, n);
    // The Write walk on the simulation's values.
    if (BuildWriteOutput(text).size() > kMaxOutputText) __builtin_trap();
    return 0;
}
