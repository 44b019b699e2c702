// The rule of the lost link over sequences of exchanges: when it says lost, and when not.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/link_watch.h"

namespace {

struct Step {
    DWORD ms;       // NowMs at the end of the exchange
    char result;    // 'c' complete, 'f' failed
    int lostAfter;  // what the rule says afterwards
};

struct WatchCase {
    const char* what;
    std::vector<Step> steps;
};

TEST(LinkWatch, ExchangeSequences) {
    const WatchCase cases[] = {
        {"answers all along", {{0, 'c', 0}, {10, 'c', 0}, {5000, 'c', 0}}},
        {"a single missing reply, however long after the last answer",
         {{0, 'c', 0}, {9000, 'f', 0}, {9010, 'c', 0}}},
        {"failures for exactly a second are not yet a loss", {{0, 'f', 0}, {500, 'f', 0}, {1000, 'f', 0}}},
        {"failures for more than a second lose the link", {{0, 'f', 0}, {500, 'f', 0}, {1001, 'f', 1}}},
        {"two failures far apart, nothing in between", {{100, 'c', 0}, {200, 'f', 0}, {5200, 'f', 1}}},
        {"one complete exchange in the second keeps it",
         {{0, 'f', 0}, {600, 'c', 0}, {700, 'f', 0}, {1500, 'f', 0}, {1701, 'f', 1}}},
        {"a complete exchange ends the loss at once", {{0, 'f', 0}, {1200, 'f', 1}, {1300, 'f', 1}, {1310, 'c', 0}}},
        {"after the loss a new second is needed", {{0, 'f', 0}, {1200, 'f', 1}, {1300, 'c', 0}, {2000, 'f', 0}}},
        {"the counter wrapping at 2^32", {{0xFFFFFE00u, 'f', 0}, {0x00000100u, 'f', 0}, {0x000002F0u, 'f', 1}}},
    };
    for (const WatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        LinkWatch watch;
        for (const Step& s : c.steps) {
            NoteExchange(watch, s.ms, s.result == 'c' ? Exchange::Complete : Exchange::Failed);
            EXPECT_EQ(watch.lost, s.lostAfter) << "after the exchange at " << s.ms;
        }
    }
}

}  // namespace
