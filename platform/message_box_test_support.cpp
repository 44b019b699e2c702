// The message box observer of the tests: it takes its place before main() in every test that
// uses the log or the answer.

#include "platform/message_box_test_support.h"

#include "platform/hooks.h"
#include "platform/types.h"

int g_defaultMessageBoxAnswer = IDOK;

std::vector<std::string>& MessageBoxLog() {
    static std::vector<std::string> log;
    return log;
}

namespace {
class TestMessageBoxes final : public MessageBoxObserver {
public:
    void Opened(const std::string& text) override { MessageBoxLog().push_back(text); }
    int UnattendedAnswer() override { return g_defaultMessageBoxAnswer; }
};

TestMessageBoxes g_testMessageBoxes;
[[maybe_unused]] const bool g_observing = (SetMessageBoxObserver(&g_testMessageBoxes), true);
}  // namespace
