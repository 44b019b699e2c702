// The class view's copy of what the instruments show, without a server: the feed of a
// recorder from where it last stood, the items a browser gets, the greeting of a late
// browser and the CSV that the page offers.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "classview/class_view_site.h"
#include "device/device_link.h"
#include "instruments/class_feed_instruments.h"

namespace {

std::vector<FeedEvent> Take() {
    std::vector<FeedEvent> events;
    g_classFeed.Take(events);
    return events;
}

// The kinds of a list of events, e.g. "S C s s" for Scale, Cleared and two samples.
std::string Kinds(const std::vector<FeedEvent>& events) {
    std::string out;
    for (const FeedEvent& e : events) {
        if (!out.empty()) out += ' ';
        switch (e.what) {
        case FeedWhat::Scale: out += 'S'; break;
        case FeedWhat::Cleared: out += 'C'; break;
        case FeedWhat::Sample: out += std::to_string(e.v[0]); break;
        case FeedWhat::Opened: out += 'O'; break;
        default: out += '?';
        }
    }
    return out;
}

class FeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        Take();
        g_classFeedOn = true;
        RestartInstrumentFeed();
        Take();
    }
    void TearDown() override {
        g_classFeedOn = false;
        Take();
    }
    RecorderFeedView view_{5000, kFeedChannelA, 255, 5000};
};

// Each call sends only the new samples; a clearing starts over; samples the ring gave up
// before they could be sent are skipped rather than sent twice; the view goes out on change.
TEST_F(FeedTest, RecorderSendsFromWhereItStood) {
    Recording r;
    r.limit = 4;
    AddSample(r, 1, 10, 20);
    AddSample(r, 2, 11, 21);
    FeedRecording(FeedSource::TimeRecorder, r, view_);
    EXPECT_EQ(Kinds(Take()), "S C 1 2");
    AddSample(r, 3, 12, 22);
    FeedRecording(FeedSource::TimeRecorder, r, view_);
    EXPECT_EQ(Kinds(Take()), "3");
    FeedRecording(FeedSource::TimeRecorder, r, view_);
    EXPECT_EQ(Kinds(Take()), "");

    // The ring of 4 overflows by three samples between two calls.
    for (DWORD ms = 4; ms <= 9; ++ms) AddSample(r, ms, 0, 0);
    FeedRecording(FeedSource::TimeRecorder, r, view_);
    EXPECT_EQ(Kinds(Take()), "6 7 8 9");

    // A new sweep with as many samples as the old one had is still a new sweep.
    ClearRecording(r);
    for (DWORD ms = 0; ms < 4; ++ms) AddSample(r, ms, 0, 0);
    view_.flags |= kFeedLogScale;
    FeedRecording(FeedSource::TimeRecorder, r, view_);
    EXPECT_EQ(Kinds(Take()), "S C 0 1 2 3");
}

// Nothing is queued while the class view is off; when it starts, the open instruments are
// announced and a recorder sends everything it keeps.
TEST_F(FeedTest, OffQueuesNothingAndAStartResends) {
    Recording r;
    AddSample(r, 1, 1, 1);
    FeedInstrument(FeedSource::XyRecorder, 1);
    FeedRecording(FeedSource::XyRecorder, r, view_);
    Take();
    g_classFeedOn = false;
    AddSample(r, 2, 2, 2);
    FeedRecording(FeedSource::XyRecorder, r, view_);
    FeedIoPanel(1, 2, 3);
    EXPECT_TRUE(Take().empty());
    g_classFeedOn = true;
    RestartInstrumentFeed();
    FeedRecording(FeedSource::XyRecorder, r, view_);
    EXPECT_EQ(Kinds(Take()), "O S C 1 2");
    FeedInstrument(FeedSource::XyRecorder, 0);
}

// The I/O panel's readings go out only as values: a missing reading (-1) and every reading
// while the link is lost are left out, and the next good one goes out as usual.
TEST_F(FeedTest, IoPanelFeedsNoMissingReadings) {
    FeedIoPanel(1, 2, 3);
    EXPECT_EQ(Take().size(), 1u);
    for (const auto& [a, b, inputs] : {std::tuple{-1, 2, 3}, std::tuple{1, -1, 3}, std::tuple{1, 2, -1}}) {
        FeedIoPanel(a, b, inputs);
        EXPECT_TRUE(Take().empty()) << a << " " << b << " " << inputs;
    }
    const DeviceLink saved = g_link;
    g_link.kind = 0;
    g_link.portLost = 1;  // the adapter was pulled out
    ASSERT_NE(LinkLost(), 0);
    FeedIoPanel(4, 5, 6);
    EXPECT_TRUE(Take().empty());
    g_link = saved;
    FeedIoPanel(4, 5, 6);
    const std::vector<FeedEvent> events = Take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].what, FeedWhat::IoValues);
    EXPECT_EQ(events[0].v[0], 4);
}

FeedEvent Event(FeedSource s, FeedWhat w, std::initializer_list<std::int32_t> v = {}, std::string text = "") {
    FeedEvent e;
    e.source = s;
    e.what = w;
    int i = 0;
    for (std::int32_t x : v) e.v[i++] = x;
    e.text = std::move(text);
    return e;
}

// The items of one batch: samples of one source in one item, texts escaped.
TEST(ClassViewSite, BatchItems) {
    ClassViewCopy copy;
    std::string items;
    ApplyFeed(copy,
              {Event(FeedSource::TimeRecorder, FeedWhat::Opened),
               Event(FeedSource::TimeRecorder, FeedWhat::Scale, {5000, 3, 1023, 2500}),
               Event(FeedSource::TimeRecorder, FeedWhat::Sample, {0, 1, 2}),
               Event(FeedSource::TimeRecorder, FeedWhat::Sample, {1, 3, 4}),
               Event(FeedSource::IoPanel, FeedWhat::IoValues, {1, 2, 3, 4, 5, 6, 255, 5000}),
               Event(FeedSource::TimeRecorder, FeedWhat::Sample, {2, 5, 6}),
               Event(FeedSource::Run, FeedWhat::Opened),
               Event(FeedSource::Run, FeedWhat::Written, {}, "A-Eingang = \"5\"\t\\ \x01 \xc3\xa4")},
              items);
    EXPECT_EQ(items,
              R"(["o",1,1],["s",1,5000,3,1023,2500],["d",1,[0,1,2,1,3,4]],["io",1,2,3,4,5,6,255,5000,"0,02 V","0,04 V","0,10 V","0,12 V"],)"
              R"(["d",1,[2,5,6]],["o",4,1],["w","A-Eingang = \"5\"\t\\ \u0001 )"
              "\xc3\xa4\"]");
    EXPECT_EQ(SampleCount(copy.recorders[1].recording), 3u);
}

// A late browser gets the whole sweep in chunks, after a reset, and what the run shows.
TEST(ClassViewSite, GreetingHoldsTheWholeSweep) {
    ClassViewCopy copy;
    std::vector<FeedEvent> events{Event(FeedSource::TimeRecorder, FeedWhat::Opened),
                                  Event(FeedSource::Run, FeedWhat::Opened),
                                  Event(FeedSource::Run, FeedWhat::Line, {}, "    3  Warte 2 Sekunden")};
    const std::size_t n = 2 * kGreetingChunk + 5;
    for (std::size_t i = 0; i < n; ++i) {
        events.push_back(Event(FeedSource::TimeRecorder, FeedWhat::Sample, {static_cast<std::int32_t>(i), 7, 8}));
    }
    std::string items;
    ApplyFeed(copy, events, items);
    std::vector<std::string> messages;
    GreetingMessages(copy, messages);
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].rfind(R"({"b":[["reset"],["o",1,1],["s",1,)", 0), 0u) << messages[0].substr(0, 80);
    std::size_t triples = 0;
    for (const std::string& m : messages) {
        for (std::size_t at = m.find(",7,8"); at != std::string::npos; at = m.find(",7,8", at + 1)) ++triples;
    }
    EXPECT_EQ(triples, n);
    EXPECT_NE(messages[3].find(R"(["l","    3  Warte 2 Sekunden"])"), std::string::npos);
}

// The page's CSV is the program's own export of the copy, with the recorder's volts.
TEST(ClassViewSite, CsvAsTheProgramWritesIt) {
    ClassViewCopy copy;
    std::string items;
    ApplyFeed(copy,
              {Event(FeedSource::TimeRecorder, FeedWhat::Scale, {1000, 3, 1023, 2500}),
               Event(FeedSource::TimeRecorder, FeedWhat::Sample, {5, 1023, 512}),
               Event(FeedSource::InputLogger, FeedWhat::Sample, {7, 0x81, 0})},
              items);
    EXPECT_EQ(RecorderCsv(copy, FeedSource::TimeRecorder), "Zeit/s;A-Eingang/V;B-Eingang/V\r\n0,005;2,500;1,251\r\n");
    EXPECT_EQ(RecorderCsv(copy, FeedSource::InputLogger), "Zeit/s;E7;E6;E5;E4;E3;E2;E1;E0\r\n0,007;1;0;0;0;0;0;0;1\r\n");
    ClassViewSite site;
    const WebReply r = site.Get("zeit.csv", "/k/t");
    EXPECT_EQ(r.attachmentName, "Zeit-Schreiber.csv");
    EXPECT_EQ(site.Get("nichts", "/k/t").status, 404);
    const WebReply page = site.Get("", "/k/abc");
    EXPECT_NE(page.body.find(R"(src="/k/abc/app.js")"), std::string::npos);
    EXPECT_EQ(page.body.find("@PREFIX@"), std::string::npos);
}

}  // namespace
