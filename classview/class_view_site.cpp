/*
 * Turns feed events into JSON messages for the browsers and answers their page requests. Tick
 * takes what is waiting in the feed, and ApplyFeed puts it into the site's copy while writing the
 * matching items, so copy and messages advance together. Greet and the CSV downloads read only
 * that copy, which therefore has to hold whatever a browser joining late needs. Items gather in
 * one comma-separated string that Wrap closes into a message. The copy has no lock of its own, so
 * calls on one site must not overlap.
 */
#include "classview/class_view_site.h"

#include <cstdio>

#include "classview/page_assets.h"
#include "instruments/volts.h"

namespace {

void AppendInt(std::string& out, long long v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%lld", v);
    out += buf;
}

// An empty string means that no item precedes, so the comma is left out; a list must therefore
// start empty or with whole items.
void Separate(std::string& items) {
    if (!items.empty()) items += ',';
}

void AppendOpen(std::string& items, int source, bool open) {
    Separate(items);
    items += "[\"o\",";
    AppendInt(items, source);
    items += open ? ",1]" : ",0]";
}

// The values in counts, then the four analog ones in volts as the program writes them.
void AppendIo(std::string& items, const std::int32_t* v) {
    Separate(items);
    items += "[\"io\"";
    for (int i = 0; i < 8; ++i) {
        items += ',';
        AppendInt(items, v[i]);
    }
    // Elements 6 and 7 are the full scale in counts and millivolts: 255 and 5000 give a scale of
    // 255 counts to 5.0 volts. The two outputs, 4 and 5, use the output scale instead.
    const VoltScale in{static_cast<double>(v[6]), v[7] / 1000.0};
    const double volts[4] = {CountsToVolts(v[0], in), CountsToVolts(v[1], in), CountsToVolts(v[4], OutputVoltScale()),
                             CountsToVolts(v[5], OutputVoltScale())};
    for (const double x : volts) {
        items += ',';
        AppendJsonString(items, VoltText(x));
    }
    items += ']';
}

void AppendScale(std::string& items, int source, const std::int32_t* scale) {
    Separate(items);
    items += "[\"s\",";
    AppendInt(items, source);
    for (int i = 0; i < 4; ++i) {
        items += ',';
        AppendInt(items, scale[i]);
    }
    items += ']';
}

void AppendSimple(std::string& items, const char* kind, int source) {
    Separate(items);
    items += "[\"";
    items += kind;
    items += '"';
    // A negative source is left out: "c" with 1 gives ["c",1], "wc" with -1 gives ["wc"].
    if (source >= 0) {
        items += ',';
        AppendInt(items, source);
    }
    items += ']';
}

void AppendText(std::string& items, const char* kind, const std::string& text) {
    Separate(items);
    items += "[\"";
    items += kind;
    items += "\",";
    AppendJsonString(items, text);
    items += ']';
}

// Samples of one source in one item; `open` tells whether the item is still being filled.
struct SampleRun {
    // -1 while no item is open; otherwise the source whose sample array still lacks its closing
    // brackets.
    int source = -1;
    void Start(std::string& items, int s) {
        Separate(items);
        items += "[\"d\",";
        AppendInt(items, s);
        items += ",[";
        source = s;
    }
    void Add(std::string& items, const RecordedSample& x, bool first) {
        if (!first) items += ',';
        AppendInt(items, x.ms);
        items += ',';
        AppendInt(items, x.a);
        items += ',';
        AppendInt(items, x.b);
    }
    void End(std::string& items) {
        if (source >= 0) items += "]]";
        source = -1;
    }
};

// Sources 1 to 3 have a recording; scale, clear and sample events from others are dropped before
// they touch the copy.
bool IsRecorder(int source) { return source >= 1 && source <= 3; }

void Wrap(std::string& message, const std::string& items) {
    message = "{\"b\":[";
    message += items;
    message += "]}";
}

}  // namespace

void AppendJsonString(std::string& out, const std::string& text) {
    out += '"';
    for (const char ch : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass for a control
        // character; as unsigned it is copied unchanged.
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

// Samples that follow each other from one source share an item: (0, 5, 6) and (10, 7, 8) from
// source 1 become ["d",1,[0,5,6,10,7,8]]. An event of another kind or source in between starts a
// new one.
void ApplyFeed(ClassViewCopy& copy, const std::vector<FeedEvent>& events, std::string& items) {
    SampleRun run;
    bool first = true;
    for (const FeedEvent& e : events) {
        const int source = static_cast<int>(e.source);
        // Has to come before the switch: whatever is appended next would otherwise land inside the
        // open sample array. With no run open it does nothing.
        if (e.what != FeedWhat::Sample || run.source != source) run.End(items);
        switch (e.what) {
        case FeedWhat::Opened:
        case FeedWhat::Closed: {
            const bool open = e.what == FeedWhat::Opened;
            if (e.source == FeedSource::IoPanel) {
                copy.ioOpen = open;
                // Values from before the closing must not greet a browser once the panel opens
                // again; they count only after the next IoValues.
                if (!open) copy.ioValid = false;
            } else if (e.source == FeedSource::Run) {
                copy.runOpen = open;
                if (open) {
                    copy.runLine.clear();
                    copy.writes.clear();
                }
            } else {
                copy.recorders[source].open = open;
                // Cleared on opening, not on closing, so a closed recorder's last sweep can still
                // be downloaded as CSV.
                if (open) ClearRecording(copy.recorders[source].recording);
            }
            AppendOpen(items, source, open);
            break;
        }
        case FeedWhat::IoValues:
            for (int i = 0; i < 8; ++i) copy.io[i] = e.v[i];
            copy.ioValid = true;
            AppendIo(items, e.v);
            break;
        case FeedWhat::Scale:
            if (!IsRecorder(source)) break;
            for (int i = 0; i < 4; ++i) copy.recorders[source].scale[i] = e.v[i];
            AppendScale(items, source, e.v);
            break;
        case FeedWhat::Cleared:
            if (!IsRecorder(source)) break;
            ClearRecording(copy.recorders[source].recording);
            AppendSimple(items, "c", source);
            break;
        case FeedWhat::Sample: {
            if (!IsRecorder(source)) break;
            AddSample(copy.recorders[source].recording, static_cast<DWORD>(e.v[0]), e.v[1], e.v[2]);
            if (run.source != source) {
                run.Start(items, source);
                first = true;
            }
            run.Add(items, RecordedSample{static_cast<DWORD>(e.v[0]), static_cast<std::int16_t>(e.v[1]),
                                          static_cast<std::int16_t>(e.v[2])},
                    first);
            first = false;
            break;
        }
        case FeedWhat::Line:
            copy.runLine = e.text;
            AppendText(items, "l", e.text);
            break;
        case FeedWhat::Written:
            copy.writes.push_back(e.text);
            // The new line is already in, so the 501st pushes out the oldest.
            if (copy.writes.size() > kKeptWrites) copy.writes.pop_front();
            AppendText(items, "w", e.text);
            break;
        case FeedWhat::WritesCleared:
            copy.writes.clear();
            AppendSimple(items, "wc", -1);
            break;
        }
    }
    run.End(items);
}

void GreetingMessages(const ClassViewCopy& copy, std::vector<std::string>& messages) {
    // The reset stands once, at the head of the first message. The 0, 1 to 3 and 4 below must
    // match the source numbers ApplyFeed sends for panel, recorders and run.
    std::string items = "[\"reset\"]";
    if (copy.ioOpen) {
        AppendOpen(items, 0, true);
        if (copy.ioValid) AppendIo(items, copy.io);
    }
    std::string message;
    for (int source = 1; source <= 3; ++source) {
        const RecorderCopy& r = copy.recorders[source];
        if (!r.open) continue;
        AppendOpen(items, source, true);
        AppendScale(items, source, r.scale);
        const std::size_t n = SampleCount(r.recording);
        // 45000 samples go out as 20000, 20000 and 5000, each message with a complete sample item
        // of its own. The first also carries whatever was gathered before it; an empty recording
        // adds only its open and scale items.
        for (std::size_t start = 0; start < n; start += kGreetingChunk) {
            SampleRun run;
            run.Start(items, source);
            for (std::size_t i = start; i < n && i < start + kGreetingChunk; ++i) {
                run.Add(items, SampleAt(r.recording, i), i == start);
            }
            run.End(items);
            Wrap(message, items);
            messages.push_back(message);
            items.clear();
        }
    }
    if (copy.runOpen) {
        AppendOpen(items, 4, true);
        AppendText(items, "l", copy.runLine);
        for (const std::string& w : copy.writes) AppendText(items, "w", w);
    }
    // `items` is empty only when the last chunk has just gone out and no run is open; then there
    // is nothing to add.
    if (!items.empty() || messages.empty()) {
        Wrap(message, items);
        messages.push_back(message);
    }
}

std::string RecorderCsv(const ClassViewCopy& copy, FeedSource source) {
    const RecorderCopy& r = copy.recorders[static_cast<int>(source)];
    if (source == FeedSource::InputLogger) return InputRecordingCsv(r.recording);
    const VoltScale scale{static_cast<double>(r.scale[2]), r.scale[3] / 1000.0};
    return AnalogRecordingCsv(r.recording, scale);
}

namespace {

WebReply Asset(const char* type, const char* data, std::size_t size) {
    WebReply r;
    r.status = 200;
    r.contentType = type;
    r.body.assign(data, size);
    return r;
}

// The page with the secret path put in where it names its script and style.
WebReply Page(const std::string& prefix) {
    WebReply r = Asset("text/html; charset=utf-8", kPageHtml, kPageHtmlSize);
    const std::string mark = "@PREFIX@";
    // The search resumes behind the inserted prefix, so inserted text is not searched again.
    for (std::size_t at = r.body.find(mark); at != std::string::npos; at = r.body.find(mark, at + prefix.size())) {
        r.body.replace(at, mark.size(), prefix);
    }
    return r;
}

struct CsvFile {
    const char* name;
    FeedSource source;
    const char* download;
};
// The recordings the page offers. ORDER FEED SOURCES
const CsvFile kCsvFiles[] = {
    {"zeit.csv", FeedSource::TimeRecorder, "Zeit-Schreiber.csv"},
    {"xy.csv", FeedSource::XyRecorder, "Koordinatenschreiber.csv"},
    {"eingaenge.csv", FeedSource::InputLogger, "Eingangs-Schreiber.csv"},
};

}  // namespace

WebReply ClassViewSite::Get(const std::string& name, const std::string& prefix) {
    if (name.empty()) return Page(prefix);
    if (name == "app.js") return Asset("text/javascript; charset=utf-8", kPageScript, kPageScriptSize);
    if (name == "app.css") return Asset("text/css; charset=utf-8", kPageStyle, kPageStyleSize);
    for (const CsvFile& f : kCsvFiles) {
        if (name != f.name) continue;
        WebReply r;
        r.status = 200;
        r.contentType = "text/csv; charset=windows-1252";
        // Built anew from the copy at each request, so a download during a sweep holds the samples
        // up to the last Tick.
        r.body = RecorderCsv(copy, f.source);
        r.attachmentName = f.download;
        return r;
    }
    WebReply missing;
    missing.status = 404;
    missing.contentType = "text/plain; charset=utf-8";
    missing.body = "Nicht gefunden";
    return missing;
}

WebReply ClassViewSite::Full() {
    WebReply r = Asset("text/html; charset=utf-8", kFullPageHtml, kFullPageHtmlSize);
    // Replaces the 200 that Asset set; the browser still gets a page to show.
    r.status = 503;
    return r;
}

void ClassViewSite::Greet(std::vector<std::string>& messages) { GreetingMessages(copy, messages); }

void ClassViewSite::Tick(std::vector<std::string>& messages) {
    const std::size_t lost = feed->Take(taken);
    if (taken.empty() && lost == 0) return;
    std::string items;
    // Goes ahead of the events, since it warns that what follows may have gaps; it is sent even
    // when no event came with it.
    if (lost != 0) AppendSimple(items, "lost", -1);
    ApplyFeed(copy, taken, items);
    // Events can yield no item, such as a sample from a source that is no recorder; then no
    // message is sent.
    if (items.empty()) return;
    std::string message;
    Wrap(message, items);
    messages.push_back(std::move(message));
}
