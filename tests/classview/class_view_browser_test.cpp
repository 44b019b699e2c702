// The class view as the pupils use it: the program's own windows on the virtual clock with
// the class view's server running (its plugin library, on a free loopback port), watched by
// a headless Chromium through its DevTools protocol (browser.py). The page must show what
// the instruments show, a sweep must arrive whole, a late browser must get the earlier
// samples, and nothing a browser sends may change anything.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/class_view.h"
#include "config/settings.h"
#include "instruments/class_feed_instruments.h"
#include "instruments/io_panel.h"
#include "instruments/recording_export.h"
#include "lang/run_dialog.h"
#include "lang/run_state.h"
#include "platform/file_find.h"
#include "platform/module.h"
#include "platform/text.h"
#include "tests/app/dialog_runner.h"
#include "tests/classview/browser_driver.h"
#include "tests/instruments/recorder_fixture.h"
#include "tests/support/test_directory.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

class ClassViewBrowserTest : public RecorderTest {
protected:
    void SetUp() override {
        RecorderTest::SetUp();
        if (std::system("command -v chromium >/dev/null 2>&1") != 0) GTEST_SKIP() << "chromium is missing";
        saved_ = fs::current_path();
        dir_ = fs::canonical(FreshTestDirectory("vexo-classview"));
        fs::current_path(dir_);
        SetDriveDirectory('c', dir_.string());
        std::ofstream(dir_ / "VEXO.INI") << "[Klassenansicht]\nPort=0\nAdresse=127.0.0.1\n";
        InitSettingsPaths((dir_ / "vexo").string());
        // The plugin library is found beside the executable.
        SetModuleFileNameOverride(std::string(VEXO_PLUGIN_FOLDER) + "/vexo");
        runner_.Create();
        SetApplicationActive(true);
        ProcessPendingMessages();
        ASSERT_EQ(StartClassView(nullptr, nullptr, ClassViewCall::CommandLine), 1);
        url_ = ClassViewAddress();
        ASSERT_EQ(url_.rfind("http://127.0.0.1:", 0), 0u) << url_;
        ASSERT_TRUE(browser_.Start(BROWSER_SCRIPT));
    }
    void TearDown() override {
        browser_.Stop();
        StopClassView();
        ClosePopupMenus();
        RecorderTest::TearDown();
        runner_.Destroy();
        SetModuleFileNameOverride("");
        SetDriveDirectory('c', "");
        if (!saved_.empty()) fs::current_path(saved_);
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    static std::string Quoted(const std::string& s) {
        std::string out = "\"";
        for (char c : s) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        return out + "\"";
    }
    void OpenPage(const std::string& url) {
        ASSERT_EQ(browser_.Ask(R"({"cmd": "open", "url": )" + Quoted(url) + "}"), R"({"ok": true})");
    }
    std::string Eval(const std::string& expr) {
        return JsonField(browser_.Ask(R"({"cmd": "eval", "expr": )" + Quoted(expr) + "}"), "value");
    }
    // Waits (at most 15 s of real time) until `expr` is true in the page.
    bool WaitFor(const std::string& expr) {
        const std::string a = browser_.Ask(R"({"cmd": "wait", "timeout": 15, "expr": )" + Quoted(expr) + "}");
        return a.find(R"("ok": true)") != std::string::npos;
    }
    std::string Http(const std::string& method, const std::string& url, const std::string& extra = "") {
        return browser_.Ask(R"({"cmd": "http", "method": )" + Quoted(method) + R"(, "url": )" + Quoted(url) + extra + "}");
    }
    std::string Text(const char* id) { return Eval(std::string("document.getElementById('") + id + "').textContent"); }
    std::string Shot(const char* name, int width = 1024, int height = 900) {
        const fs::path out = fs::path(VEXO_TEST_OUTPUT_DEFAULT) / name;
        fs::create_directories(out.parent_path());
        return browser_.Ask(R"({"cmd": "shot", "path": )" + Quoted(out.string()) + ", \"width\": " +
                            std::to_string(width) + ", \"height\": " + std::to_string(height) + "}");
    }
    std::string WsUrl() const { return "ws://" + url_.substr(7) + "/ws"; }

    // Saves the recorder's values through its own shortcut menu and file dialog.
    fs::path SaveValuesAsTheTeacherDoes(const std::string& name) {
        RightClickWindow(PlotWindow(), 30, 20);
        EXPECT_TRUE(ChoosePopupMenuItem(kCmdSaveValues));
        runner_.Post([name](HWND dlg, const std::string&) {
            SetDlgItemText(dlg, 16, name.c_str());
            SendMessage(dlg, WM_COMMAND, CommandWParam(IDOK, BN_CLICKED), 0);
        });
        ProcessPendingMessages();
        return dir_ / (name + ".CSV");
    }

    fs::path dir_;
    fs::path saved_;
    DialogRunner runner_;
    BrowserDriver browser_;
    std::string url_;
};

// The I/O panel's values reach the page as they change, as the panel shows them.
TEST_F(ClassViewBrowserTest, PageShowsTheIoPanelLive) {
    g_link.fixedAnalogA = 180;
    g_link.fixedAnalogB = 51;
    Open("TESTTREE", TEST_PROC);
    FeedInstrument(FeedSource::IoPanel, 1);  // as the main window does around the dialog
    RunMessagesFor(30);
    OpenPage(url_);
    ASSERT_TRUE(WaitFor("document.getElementById('io-a-c').textContent === '180 von 255'"));
    EXPECT_EQ(Text("io-a-v"), "3,53 V");
    EXPECT_EQ(Text("io-b-v"), "1,00 V");
    EXPECT_EQ(Eval("document.getElementById('io').hidden"), "false");
    EXPECT_EQ(Eval("document.getElementById('yt').hidden"), "true");
    EXPECT_EQ(Shot("classview/page-io.png").find("error"), std::string::npos);

    // Inputs, an output check box and an analog output change; the page follows.
    g_link.simulatedInputs = 0x5A;
    g_link.fixedAnalogA = 90;
    Click(103);
    SendMessage(dlg_, WM_HSCROLL, SB_THUMBPOSITION | (200 << 16), PtrLParam(GetDlgItem(dlg_, 800)));
    RunMessagesFor(30);
    ASSERT_EQ(g_link.outputState & 0xFF, 0x08);
    ASSERT_TRUE(WaitFor("document.getElementById('io-oa-c').textContent === '200 von 255'"));
    ASSERT_TRUE(WaitFor("document.getElementById('io-a-c').textContent === '90 von 255'"));
    // Leds stand from input 7 on the left to input 0 on the right.
    const std::string leds = "Array.from(document.querySelectorAll('#ID .led')).map(e => e.classList.contains('on') ? 1 : 0).join('')";
    EXPECT_EQ(Eval(std::string(leds).replace(leds.find("ID"), 2, "io-in")), "01011010");
    EXPECT_EQ(Eval(std::string(leds).replace(leds.find("ID"), 2, "io-out")), "00001000");
    // The volts of output A as the panel writes them, with a decimal comma.
    std::string shown = GetDlgItemString(dlg_, 900);
    std::replace(shown.begin(), shown.end(), '.', ',');
    EXPECT_EQ(Text("io-oa-v"), shown + " V");

    // The panel closes: the page hides it.
    FeedInstrument(FeedSource::IoPanel, 0);
    Close();
    EXPECT_TRUE(WaitFor("document.getElementById('io').hidden && !document.getElementById('idle').hidden"));
}

// A 5-second sweep arrives whole, checked against the recorder's own CSV file; a browser
// that comes mid-sweep gets the samples so far; the page's CSV is the same file.
TEST_F(ClassViewBrowserTest, SweepArrivesWholeAndALateBrowserGetsTheEarlierSamples) {
    g_timeRecorder.channelB = 1;
    Open("YTTREE", YT_PROC);
    FeedInstrument(FeedSource::TimeRecorder, 1);
    SelectTime(1);
    ASSERT_EQ(GetDlgItemString(dlg_, 500), "5 Sekunden");
    Click(103);
    RunMessagesFor(2000);
    ASSERT_TRUE(Checked(103));

    OpenPage(url_);  // mid-sweep
    ASSERT_TRUE(WaitFor("vexoState.rec[1].samples.length >= 3 * 1990"));
    EXPECT_EQ(Eval("vexoState.rec[1].samples[0] <= 1"), "true");
    EXPECT_EQ(Eval("vexoState.rec[1].scale.join(',')"), "5000,19,255,5000");  // A, B, running

    RunMessagesFor(3200);
    ASSERT_TRUE(Checked(102));  // the single sweep has ended
    const fs::path file = SaveValuesAsTheTeacherDoes("sweep");
    ASSERT_TRUE(fs::exists(file));
    const std::string csv = Read(file);
    const std::vector<std::string> rows = Split(csv, '\n');
    ASSERT_GT(rows.size(), 4000u);
    const std::size_t samples = rows.size() - 2;  // the header and the empty end
    ASSERT_TRUE(WaitFor("vexoState.rec[1].samples.length === 3 * " + std::to_string(samples)));
    const std::vector<std::string> got = Split(Eval("vexoState.rec[1].samples.join(',')"), ',');
    ASSERT_EQ(got.size(), 3 * samples);
    for (std::size_t i = 0; i < samples; ++i) {
        std::string row = rows[i + 1];
        std::replace(row.begin(), row.end(), ',', '.');
        double t = 0, va = 0, vb = 0;
        ASSERT_EQ(std::sscanf(row.c_str(), "%lf;%lf;%lf", &t, &va, &vb), 3) << row;
        const long ms = std::atol(got[3 * i].c_str());
        ASSERT_EQ(ms, static_cast<long>(t * 1000.0 + 0.5)) << "sample " << i;
        ASSERT_NEAR(std::atoi(got[3 * i + 1].c_str()) * 5.0 / 255.0, va, 0.0006) << "sample " << i;
        ASSERT_NEAR(std::atoi(got[3 * i + 2].c_str()) * 5.0 / 255.0, vb, 0.0006) << "sample " << i;
    }
    EXPECT_EQ(Shot("classview/page-time-recorder.png").find("error"), std::string::npos);
    EXPECT_EQ(Shot("classview/page-time-recorder-phone.png", 390, 844).find("error"), std::string::npos);

    // The page's CSV button fetches the same bytes as the teacher's file.
    const std::string fetched = Eval("fetch(document.getElementById('yt-csv').href).then(r => r.text())");
    EXPECT_EQ(fetched.size(), csv.size());
    EXPECT_EQ(fetched, csv);
}

// Nothing a browser sends changes an output or a setting; a wrong or missing token gets 404
// without a reason; every answer carries the strict policy; oversized requests and a client
// that sends too fast are cut off.
TEST_F(ClassViewBrowserTest, BrowsersCanOnlyWatch) {
    Open("TESTTREE", TEST_PROC);
    FeedInstrument(FeedSource::IoPanel, 1);
    RunMessagesFor(30);
    const std::uint16_t outputs = g_link.outputState;
    const std::uint16_t outA = g_link.analogOutA;
    const std::uint16_t outB = g_link.analogOutB;
    const std::string settings = Read(dir_ / "VEXO.INI");
    const std::string base = url_.substr(0, url_.find("/k/"));
    const std::string token = url_.substr(url_.find("/k/") + 3);

    const std::string page = Http("GET", url_);
    EXPECT_NE(page.find(R"("status": 200)"), std::string::npos);
    EXPECT_NE(page.find("default-src 'none'"), std::string::npos);
    std::string wrong = token;
    wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
    const std::vector<std::string> refused{"/k/" + wrong, "/k/" + wrong + "/ws", "/", "/k/", "/k/" + token.substr(1),
                                           "/k/" + token + "x", "/etc/passwd", "/k/" + token + "/../../etc/passwd",
                                           "/k/" + token + "/VEXO.INI"};
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        const std::string a = Http("GET", base + path);
        EXPECT_NE(a.find(R"("status": 404)"), std::string::npos) << a;
        EXPECT_NE(a.find("default-src 'none'"), std::string::npos);
        EXPECT_EQ(a.find("root:"), std::string::npos);
        EXPECT_EQ(a.find("Klassenansicht"), std::string::npos);
    }
    // Requests that would change something, with and without the token.
    for (const char* method : {"POST", "PUT", "DELETE", "PATCH"}) {
        for (const std::string& path : {std::string(), std::string("/ws"), std::string("/zeit.csv")}) {
            SCOPED_TRACE(std::string(method) + " " + path);
            const std::string a = Http(method, url_ + path, R"(, "body": "Ausgang=255&A-Ausgang=255")");
            EXPECT_NE(a.find(R"("status": 405)"), std::string::npos) << a;
        }
    }
    const std::string big = Http("GET", url_, R"(, "headers": {"X-Pad": ")" + std::string(6000, 'x') + "\"}");
    EXPECT_EQ(big.find(R"("status": 200)"), std::string::npos) << big.substr(0, 200);
    // The page's own script tries as well.
    OpenPage(url_);
    EXPECT_EQ(Eval("fetch(location.href, {method: 'POST', body: 'x'}).then(r => r.status)"), "405");
    // A WebSocket client that sends what would be commands, then floods.
    const std::string polite = browser_.Ask(R"({"cmd": "ws", "url": )" + Quoted(WsUrl()) +
                                            R"(, "send": ["{\"cmd\":\"Ausgang\",\"value\":255}"]})");
    EXPECT_NE(polite.find(R"("closed": false)"), std::string::npos) << polite;
    std::string flood = R"({"cmd": "ws", "url": )" + Quoted(WsUrl()) + R"(, "send": [)";
    for (int i = 0; i < 40; ++i) flood += std::string(i > 0 ? "," : "") + "\"x\"";
    const std::string flooded = browser_.Ask(flood + "]}");
    EXPECT_NE(flooded.find(R"("closed": true)"), std::string::npos) << flooded;
    const std::string huge = browser_.Ask(R"({"cmd": "ws", "url": )" + Quoted(WsUrl()) + R"(, "send": [")" +
                                          std::string(5000, 'y') + "\"]}");
    EXPECT_NE(huge.find(R"("closed": true)"), std::string::npos) << huge;

    RunMessagesFor(30);
    EXPECT_EQ(g_link.outputState, outputs);
    EXPECT_EQ(g_link.analogOutA, outA);
    EXPECT_EQ(g_link.analogOutB, outB);
    EXPECT_EQ(Read(dir_ / "VEXO.INI"), settings);
}

// Sixty browsers watch a running recorder at once and each gets its batches; the 61st is
// told that the class view is full.
TEST_F(ClassViewBrowserTest, SixtyWatchAndTheNextIsToldItIsFull) {
    Open("YTTREE", YT_PROC);
    FeedInstrument(FeedSource::TimeRecorder, 1);
    SelectTime(0);
    Click(106 + 1);  // continuous
    Click(103);
    const std::string answer =
        browser_.Ask(R"({"cmd": "load", "clients": 60, "seconds": 3, "url": )" + Quoted(WsUrl()) +
                         R"(, "probe": )" + Quoted(url_) + "}",
                     60000, [] { RunMessagesFor(20); });
    EXPECT_NE(answer.find(R"("connected": 60)"), std::string::npos) << answer;
    EXPECT_NE(answer.find(R"("probe_status": 503)"), std::string::npos) << answer;
    EXPECT_NE(answer.find(R"("probe_full": true)"), std::string::npos) << answer;
    const std::size_t counts = answer.find(R"("messages": [)");
    ASSERT_NE(counts, std::string::npos);
    const std::string list = answer.substr(counts + 13, answer.find(']', counts) - counts - 13);
    for (const std::string& n : Split(list, ',')) EXPECT_GE(std::atoi(n.c_str()), 10) << list;
}

// A running program: the page shows the running line and the Schreibe output.
struct CountingRun final : RunEditorLink {
    VectorListing listing{{"PROGRAMM", "\t Wiederhole ", "\t\t Zahl + 1", "\t\t Schreibe 'Durchlauf ' Zahl",
                           "\t Bis Durchl\xE4ufe = 3", "\t Warte 5 Sekunden", "ENDE."}};
    const ListingReader& Listing() override { return listing; }
    void SelectOnly(int) override {}
    void ShowRunControls(RunControls) override {}
    unsigned CommandTimeMs() override { return 100; }
};

TEST_F(ClassViewBrowserTest, PageShowsTheRunningLineAndTheWrittenLines) {
    CountingRun program;
    OpenPage(url_);
    dlg_ = OpenShownDialog("DIALOG_NCRUN", RUN_PROC, RunDialogParam(&program));
    ASSERT_NE(dlg_, nullptr);
    RunMessagesFor(1500);
    ASSERT_TRUE(WaitFor("!document.getElementById('run').hidden && vexoState.run.writes.length === 3"));
    std::vector<std::string> shown;
    HWND list = GetDlgItem(dlg_, kRunResultList);
    for (LRESULT i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
        char text[300] = "";
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), PtrLParam(text));
        shown.push_back(text);
    }
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(Eval("vexoState.run.writes.join('|')"), shown[0] + "|" + shown[1] + "|" + shown[2]);
    // The wait's countdown stands in the line, as in the dialog.
    const std::string line = Cp1252ToUtf8(GetDlgItemString(dlg_, kRunLineItem));
    ASSERT_EQ(line.rfind("Warte noch", 0), 0u) << line;
    EXPECT_TRUE(WaitFor("document.getElementById('run-line').textContent === " + Quoted(line).replace(0, 1, "'").replace(line.size() + 1, 1, "'")));
    EXPECT_EQ(Text("run-line"), line);
    EXPECT_EQ(Shot("classview/page-run.png").find("error"), std::string::npos);
    SendMessage(dlg_, WM_COMMAND, CommandWParam(2, BN_CLICKED), 0);
    ProcessPendingMessages();
    if (IsWindow(dlg_)) DestroyWindow(dlg_);
    dlg_ = nullptr;
    EXPECT_TRUE(WaitFor("document.getElementById('run').hidden"));
}

// The XY sheet and the input logger's lanes, with the samples the recorders keep.
TEST_F(ClassViewBrowserTest, PageShowsTheSheetAndTheLanes) {
    Open("XYTREE", XY_PROC);
    FeedInstrument(FeedSource::XyRecorder, 1);
    Click(115);  // pen down
    RunMessagesFor(20000);
    OpenPage(url_);
    ASSERT_TRUE(WaitFor("vexoState.rec[2].samples.length > 30"));
    // The page's CSV holds a row for every point the page draws.
    EXPECT_EQ(Eval("fetch(document.getElementById('xy-csv').href).then(r => r.text()).then(t => t.split('\\r\\n').length - 2)"),
              Eval("vexoState.rec[2].samples.length / 3"));
    EXPECT_EQ(Shot("classview/page-xy.png").find("error"), std::string::npos);
    FeedInstrument(FeedSource::XyRecorder, 0);
    Close();

    Open("DATATREE", DATA_PROC);
    FeedInstrument(FeedSource::InputLogger, 1);
    SelectTime(0);
    Click(103);
    for (DWORD t = 0; t < 900; t += 50) {
        g_link.simulatedInputs = static_cast<std::uint16_t>((t / 100) & 0xFF);
        RunMessagesFor(50);
    }
    ASSERT_TRUE(WaitFor("!document.getElementById('log').hidden && vexoState.rec[3].samples.length >= 3 * 890"));
    EXPECT_EQ(Eval("vexoState.rec[3].samples[3 * 850 + 1]"), "8");
    EXPECT_EQ(Shot("classview/page-input-logger.png").find("error"), std::string::npos);
    EXPECT_TRUE(WaitFor("document.getElementById('xy').hidden"));
}

}  // namespace
