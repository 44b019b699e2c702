// The command sequences over a scripted transport: the bytes sent, the waits between them,
// and how replies (and missing replies) become values.

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "device/protocol.h"

namespace {

// What the sequence did, as text: "s48" sent 48, "r" received, "w1" waited 1 ms.
std::string g_trace;
std::deque<int> g_replies;  // next replies; -1 a missing one

// Each entry ends in a space, so the expected traces must end in one too. The result is a constant
// 0, so no case here covers a failing send.
int ScriptSend(int v) {
    g_trace += "s" + std::to_string(v) + " ";
    return 0;
}
// The attempt is traced before the queue is looked at, so a read without a reply still shows as
// "r". An exhausted queue gives -1 just like a scripted -1, which lets an empty list stand for a
// device that never answers.
int ScriptReceive() {
    g_trace += "r ";
    if (g_replies.empty()) return -1;
    const int r = g_replies.front();
    g_replies.pop_front();
    return r;
}
// Only records the wait; no time passes, so the cases do not depend on the clock.
void ScriptWait(WORD ms) { g_trace += "w" + std::to_string(ms) + " "; }

const ByteTransport kScript{ScriptSend, ScriptReceive, ScriptWait};

// One call and its outcome: a and b are the expected values, -1 where a reply they need is
// missing.
struct AnalogCase {
    const char* what;
    CommandSet set;
    AnalogSource source;
    AnalogWidth width;
    std::deque<int> replies;
    const char* trace;
    int a, b;
};

// In the old set B is the second reply and A the third, so 5, 6, 7 gives A 7 and B 6. In 10-bit
// mode the high byte comes first: 2, 1 gives 2 * 256 + 1 = 513.
TEST(Protocol, AnalogPairSequences) {
    const AnalogCase cases[] = {
        {"old set: third reply replaces the first", CommandSet::Old, AnalogSource::Front,
         AnalogWidth::Bits8, {5, 6, 7}, "s176 w1 s210 w1 r s210 w1 r s210 w1 r ", 7, 6},
        {"old set ignores rear and 10-bit", CommandSet::Old, AnalogSource::Rear, AnalogWidth::Bits10,
         {5, 6, 7}, "s176 w1 s210 w1 r s210 w1 r s210 w1 r ", 7, 6},
        {"old set, last reply missing", CommandSet::Old, AnalogSource::Front, AnalogWidth::Bits8,
         {5, 6, -1}, "s176 w1 s210 w1 r s210 w1 r s210 w1 r ", -1, 6},
        {"new set front 8-bit", CommandSet::New, AnalogSource::Front, AnalogWidth::Bits8, {200, 3},
         "s48 r s49 r ", 200, 3},
        {"new set rear 8-bit", CommandSet::New, AnalogSource::Rear, AnalogWidth::Bits8, {0, 255},
         "s50 r s51 r ", 0, 255},
        {"new set front 10-bit", CommandSet::New, AnalogSource::Front, AnalogWidth::Bits10,
         {2, 1, 0, 0}, "s56 r s1 r s57 r s1 r ", 513, 0},
        {"new set rear 10-bit", CommandSet::New, AnalogSource::Rear, AnalogWidth::Bits10,
         {3, 255, 0, 17}, "s58 r s1 r s59 r s1 r ", 1023, 17},
        // A value that lost either byte is no value, not high * 256 - 1 or -256 + low.
        {"10-bit, high byte of A and low byte of B missing", CommandSet::New, AnalogSource::Front,
         AnalogWidth::Bits10, {-1, 17, 3, -1}, "s56 r s1 r s57 r s1 r ", -1, -1},
        {"10-bit, low byte of A missing", CommandSet::New, AnalogSource::Front, AnalogWidth::Bits10,
         {3, -1, 1, 2}, "s56 r s1 r s57 r s1 r ", -1, 258},
        {"10-bit, nothing answers", CommandSet::New, AnalogSource::Rear, AnalogWidth::Bits10, {},
         "s58 r s1 r s59 r s1 r ", -1, -1},
    };
    for (const AnalogCase& c : cases) {
        g_trace.clear();
        g_replies = c.replies;
        // 1234 is above the 10-bit maximum of 1023 and is no expected result, so a value left
        // unwritten fails the comparison.
        int a = 1234, b = 1234;
        ProtocolReadAnalogPair(kScript, c.set, c.source, c.width, a, b);
        EXPECT_EQ(g_trace, c.trace) << c.what;
        EXPECT_EQ(a, c.a) << c.what;
        EXPECT_EQ(b, c.b) << c.what;
    }
}

// Both sides of each range edge: 10 to 40 gives 2, 200 to 209 gives 1, and a missing reply counts
// as 0 like the values outside.
TEST(Protocol, ProbeReplyRanges) {
    const std::pair<int, int> cases[] = {{-1, 0}, {0, 0},   {9, 0},   {10, 2},  {40, 2}, {41, 0},
                                         {199, 0}, {200, 1}, {209, 1}, {210, 0}, {255, 0}};
    for (auto [reply, result] : cases) EXPECT_EQ(ClassifyProbeReply(reply), result) << reply;
}

}  // namespace
