// Arbitrary bytes as what a pupil types into the command and condition dialogs or an edited
// line brings into them: the value checks, reading the fields of a line and building the
// statement or condition.
//
// Input: one byte choosing the command and condition type, then the text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/dialog_checks.h"
#include "platform/resource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int commandType = data[0] % 12;
    const int conditionType = data[0] % 8;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::string value(text);
    if (CheckCommandValue(value) && value.size() > text.size() + 8) __builtin_trap();
    value.assign(text);
    (void)CheckConditionValue(value);
    (void)CheckWriteText(text);
    double seconds = 0;
    (void)ReadSeconds(text, seconds);
    int count = 0;
    (void)ReadCount(text, count);
    (void)NthWordOnly(text, 1 + data[0] % 5);
    (void)PreselectedCondition(text);

    // An edited line, then the dialog confirmed with the fields it gave.
    const std::string commandList = LoadStringText(static_cast<UINT>(commandType));
    CommandFields command;
    ReadEditedCommand(commandType, text, command);
    std::string statement;
    // A statement is held to its limit; the Schreibe suffix (",B" or ",D") stands beyond it.
    if (BuildCommand(commandType, commandList, command, statement) == 1 && statement.size() > kMaxStatementChars + 2) {
        __builtin_trap();
    }

    ConditionFields condition;
    ReadEditedCondition(conditionType, text, condition);
    std::string built;
    (void)BuildCondition(conditionType, "Zahl ... ", condition, built);

    // The fields as typed straight into the dialog.
    CommandFields typed;
    typed.number = typed.state = typed.op = typed.value = std::string(text);
    typed.suffix = static_cast<WriteSuffix>(data[0] % 3);
    if (BuildCommand(commandType, commandList, typed, statement) == 1 && statement.size() > kMaxStatementChars + 2) {
        __builtin_trap();
    }
    ConditionFields typedCondition;
    typedCondition.op = typedCondition.number = typedCondition.state = typedCondition.value = std::string(text);
    (void)BuildCondition(conditionType, "Zahl ... ", typedCondition, built);
    return 0;
}
