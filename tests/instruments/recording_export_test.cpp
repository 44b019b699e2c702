// Recordings that leave the program: the plot's shortcut menu (right click, menu key), the
// values of a known simulated signal saved as CSV and read back with Python's csv module,
// the picture saved as PNG compared with the plot's pixels, and replacing or failing files.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "device/simulation.h"
#include "instruments/elapsed_clock.h"
#include "instruments/recording_export.h"
#include "platform/clock.h"
#include "platform/file_find.h"
#include "tests/app/dialog_runner.h"
#include "tests/instruments/recorder_fixture.h"
#include "tests/support/test_directory.h"

namespace fs = std::filesystem;

namespace {

// Reads a CSV file with Python's csv module (";" between fields, decimal commas) and prints
// "crlf" when every line ends with CR LF, the header, and each row as numbers.
const char* const kReadCsv = R"(import csv, sys
raw = open(sys.argv[1], 'rb').read()
lines = raw.split(b'\n')[:-1]
print('crlf' if raw.endswith(b'\r\n') and all(l.endswith(b'\r') for l in lines) else 'lf')
rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8'), delimiter=';'))
print(';'.join(rows[0]))
for r in rows[1:]:
    print(' '.join(repr(float(f.replace(',', '.'))) for f in r))
)";

// Decodes an 8-bit RGB or RGBA PNG without libraries; prints "width height" and then the
// pixels of the rectangle (x, y, w, h) given as arguments, one row a line, as hex RRGGBB.
const char* const kReadPng = R"(import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n'
pos, idat = 8, b''
while pos < len(data):
    n, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if kind == b'IHDR':
        w, h, depth, ctype, _, _, inter = struct.unpack('>IIBBBBB', body)
        assert depth == 8 and ctype in (2, 6) and inter == 0
    if kind == b'IDAT':
        idat += body
    pos += 12 + n
bpp = 3 if ctype == 2 else 4
raw = zlib.decompress(idat)
stride = w * bpp
rows, prev, i = [], bytearray(stride), 0
for _ in range(h):
    f, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
    i += 1 + stride
    for x in range(stride):
        a = line[x - bpp] if x >= bpp else 0
        b = prev[x]
        c = prev[x - bpp] if x >= bpp else 0
        if f == 1: line[x] = (line[x] + a) & 255
        elif f == 2: line[x] = (line[x] + b) & 255
        elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line)
    prev = line
print(w, h)
x0, y0, rw, rh = map(int, sys.argv[2:6])
for y in range(y0, y0 + rh):
    print(''.join('%02x%02x%02x' % tuple(rows[y][x * bpp:x * bpp + 3]) for x in range(x0, x0 + rw)))
)";

class RecordingExportTest : public RecorderTest {
protected:
    void SetUp() override {
        RecorderTest::SetUp();
        if (std::system("python3 -c 'import csv, zlib' 2>/dev/null") != 0) GTEST_SKIP() << "python3 is missing";
        saved_ = fs::current_path();
        dir_ = fs::canonical(FreshTestDirectory("vexo-export"));
        fs::current_path(dir_);
        SetDriveDirectory('c', dir_.string());
        runner_.Create();
        // The program is the active application, as when the user works with it: the file
        // dialog's window taking the input is no switch to another application.
        SetApplicationActive(true);
        ProcessPendingMessages();
    }
    void TearDown() override {
        ClosePopupMenus();
        RecorderTest::TearDown();
        runner_.Destroy();
        SetDriveDirectory('c', "");
        if (!saved_.empty()) fs::current_path(saved_);
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // Chooses `id` from the plot's shortcut menu and types `name` into the file dialog.
    void SaveThroughMenu(UINT id, const std::string& name) {
        RightClickWindow(PlotWindow(), 30, 20);
        ASSERT_EQ(OpenPopupMenuItems(), (std::vector<std::string>{"Messwerte speichern ...", "Bild speichern ..."}));
        ASSERT_TRUE(ChoosePopupMenuItem(id));
        runner_.Post([name, id](HWND dlg, const std::string& templ) {
            EXPECT_EQ(templ, "SELECTOR");
            EXPECT_EQ(GetDlgItemString(dlg, 16), id == kCmdSaveValues ? "*.CSV" : "*.PNG");
            SetDlgItemText(dlg, 16, name.c_str());
            SendMessage(dlg, WM_COMMAND, CommandWParam(IDOK, BN_CLICKED), 0);
        });
        ProcessPendingMessages();
    }

    // Runs a Python script on `file` with `args`; its standard output, one string a line.
    std::vector<std::string> Python(const char* script, const fs::path& file, const std::string& args = "") {
        const fs::path py = dir_ / "read.py";
        const fs::path out = dir_ / "out.txt";
        std::ofstream(py) << script;
        const std::string cmd = "python3 '" + py.string() + "' '" + file.string() + "' " + args + " > '" + out.string() + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::vector<std::string> lines;
        std::ifstream in(out);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }

    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir_;
    fs::path saved_;
    DialogRunner runner_;
};

// One sweep of 1 second over the simulated sine and cosine: every row holds the time of a
// sample and the volts of A and B at that time.
TEST_F(RecordingExportTest, ValuesOfAKnownSignalReadBack) {
    g_timeRecorder.channelB = 1;
    Open("YTTREE", YT_PROC);
    SelectTime(0);
    Click(103);
    const DWORD start = g_elapsedClock.startMs;
    RunMessagesFor(1000);
    ASSERT_TRUE(Checked(102));
    SaveThroughMenu(kCmdSaveValues, "messung");
    const fs::path file = dir_ / "messung.CSV";
    ASSERT_TRUE(fs::exists(file));

    const std::vector<std::string> lines = Python(kReadCsv, file);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "crlf");
    EXPECT_EQ(lines[1], "Zeit/s;A-Eingang/V;B-Eingang/V");
    EXPECT_EQ(lines.size() - 2, 1000u);  // one sample a millisecond
    for (size_t i = 2; i < lines.size(); ++i) {
        double t = 0, va = 0, vb = 0;
        ASSERT_EQ(std::sscanf(lines[i].c_str(), "%lf %lf %lf", &t, &va, &vb), 3) << lines[i];
        const DWORD ms = static_cast<DWORD>(t * 1000.0 + 0.5);
        EXPECT_EQ(ms, i - 1);
        int a = 0, b = 0;
        SimulatedAnalogPair(start + ms, a, b);
        EXPECT_NEAR(va, a * 5.0 / 255.0, 0.0006) << "row " << i;
        EXPECT_NEAR(vb, b * 5.0 / 255.0, 0.0006) << "row " << i;
    }
}

// The picture is the plot area as shown: the plot's pixels exactly, with the scale texts.
TEST_F(RecordingExportTest, PictureEqualsThePlotPixels) {
    g_link.fixedAnalogA = 180;
    Open("YTTREE", YT_PROC);
    Click(103);
    RunMessagesFor(3000);
    ASSERT_TRUE(Checked(103));
    SendDlgItemMessage(dlg_, 102, BM_CLICK, 0, 0);  // stopped: the plot stays as it is
    const RECT plot = PlotRect();
    std::vector<COLORREF> shown;
    for (int y = 0; y < plot.bottom; ++y) {
        for (int x = 0; x < plot.right; ++x) shown.push_back(Pixel(x, y));
    }
    SaveThroughMenu(kCmdSavePicture, "kurve.png");
    const fs::path file = dir_ / "kurve.png";  // the typed extension, the pattern's in another case
    ASSERT_TRUE(fs::exists(file));

    const int labels[] = {250, 500};
    const RECT area = PlotPictureArea(dlg_, 101, labels, 2);
    for (int id : {101, 250, 500}) {
        RECT r{};
        GetWindowRect(GetDlgItem(dlg_, id), &r);
        POINT tl{r.left, r.top};
        ScreenToClient(dlg_, &tl);
        EXPECT_GE(tl.x, area.left) << id;
        EXPECT_GE(tl.y, area.top) << id;
        EXPECT_LE(tl.x + (r.right - r.left), area.right) << id;
        EXPECT_LE(tl.y + (r.bottom - r.top), area.bottom) << id;
    }
    RECT pr{};
    GetWindowRect(PlotWindow(), &pr);
    POINT at{pr.left, pr.top};
    ScreenToClient(dlg_, &at);
    const std::string args = std::to_string(at.x - area.left) + " " + std::to_string(at.y - area.top) + " " +
                             std::to_string(plot.right) + " " + std::to_string(plot.bottom);
    const std::vector<std::string> lines = Python(kReadPng, file, args);
    ASSERT_EQ(lines.size(), static_cast<size_t>(plot.bottom) + 1);
    EXPECT_EQ(lines[0], std::to_string(area.right - area.left) + " " + std::to_string(area.bottom - area.top));
    int differ = 0;
    for (int y = 0; y < plot.bottom; ++y) {
        const std::string& row = lines[static_cast<size_t>(y) + 1];
        ASSERT_EQ(row.size(), static_cast<size_t>(plot.right) * 6);
        for (int x = 0; x < plot.right; ++x) {
            const COLORREF c = shown[static_cast<size_t>(y * plot.right + x)];
            char hex[8];
            std::snprintf(hex, sizeof hex, "%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
            if (row.compare(static_cast<size_t>(x) * 6, 6, hex) != 0) ++differ;
        }
    }
    EXPECT_EQ(differ, 0);
}

// The menu key opens the menu too; while it is open the recorder goes on recording, and a
// right click beside the plot opens nothing.
TEST_F(RecordingExportTest, MenuKeyAndTheRunGoesOn) {
    Open("YTTREE", YT_PROC);
    SelectTime(0);
    Click(103);
    RightClickWindow(GetDlgItem(dlg_, 103), 2, 2);
    EXPECT_TRUE(OpenPopupMenuItems().empty());
    TypeKey(GetDlgItem(dlg_, 514), VK_APPS);
    EXPECT_EQ(OpenPopupMenuItems().size(), 2u);
    RunMessagesFor(1000);
    EXPECT_TRUE(Checked(102));  // the sweep ended as usual
    EXPECT_EQ(OpenPopupMenuItems().size(), 2u);
    const RECT r = PlotRect();
    EXPECT_FALSE(ColumnsOf(r.bottom / 2, kRed).empty() && RowsOf(r.right - 1, kRed).empty());
}

// An existing file is replaced only when the question is answered with OK; a file that
// cannot be written is reported and nothing else changes.
TEST_F(RecordingExportTest, ReplacingAndFailing) {
    g_link.simulatedInputs = 0x05;
    Open("DATATREE", DATA_PROC);
    Click(103);
    RunMessagesFor(200);
    std::ofstream(dir_ / "alt.CSV") << "alt";
    Hooks().messageBox = [this](HWND, const std::string& text, const std::string&, UINT) {
        boxes_.push_back(text);
        return IDCANCEL;
    };
    SaveThroughMenu(kCmdSaveValues, "alt");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find("alt.CSV\nexistiert bereits"), std::string::npos) << boxes_[0];
    EXPECT_EQ(Read(dir_ / "alt.CSV"), "alt");

    EXPECT_TRUE(Checked(103));  // the dialogs did not stop the run
    // Answered with OK; the values of the sweep are still there after the dialogs.
    RecordMessageBoxes(boxes_);
    SaveThroughMenu(kCmdSaveValues, "alt");
    const std::string csv = Read(dir_ / "alt.CSV");
    EXPECT_EQ(csv.substr(0, 42), "Zeit/s;E7;E6;E5;E4;E3;E2;E1;E0\r\n0,001;0;0;");
    EXPECT_NE(csv.find("0,200;0;0;0;0;0;1;0;1\r\n"), std::string::npos);

    fs::create_directory(dir_ / "ordner.CSV");
    boxes_.clear();
    Hooks().messageBox = [this](HWND, const std::string& text, const std::string&, UINT) {
        boxes_.push_back(text);
        return IDOK;
    };
    SaveThroughMenu(kCmdSaveValues, "ordner.CSV");
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_NE(boxes_[1].find("ordner.CSV"), std::string::npos) << boxes_[1];
    EXPECT_NE(boxes_[1].find("nicht schreiben"), std::string::npos) << boxes_[1];
    EXPECT_TRUE(fs::is_directory(dir_ / "ordner.CSV"));
}

// The XY recorder keeps the points of its trace since the sheet was taken.
TEST_F(RecordingExportTest, XyValuesSinceTheSheet) {
    g_link.fixedAnalogA = 0;
    g_link.fixedAnalogB = 0;
    Open("XYTREE", XY_PROC);
    for (int v : {51, 102, 153}) {
        g_link.fixedAnalogA = v;
        g_link.fixedAnalogB = 255 - v;
        RunMessagesFor(10);
    }
    SaveThroughMenu(kCmdSaveValues, "xy");
    const std::vector<std::string> lines = Python(kReadCsv, dir_ / "xy.CSV");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], "Zeit/s;A-Eingang/V;B-Eingang/V");
    double t = 0, va = 0, vb = 0;
    ASSERT_EQ(std::sscanf(lines[2].c_str(), "%lf %lf %lf", &t, &va, &vb), 3);
    EXPECT_DOUBLE_EQ(va, 0.0);
    ASSERT_EQ(std::sscanf(lines[5].c_str(), "%lf %lf %lf", &t, &va, &vb), 3);
    EXPECT_DOUBLE_EQ(va, 3.0);
    EXPECT_DOUBLE_EQ(vb, 2.0);
    EXPECT_NEAR(t, 0.021, 0.0015);
    // A new sheet starts the recording afresh.
    Click(104);
    SaveThroughMenu(kCmdSaveValues, "leer");
    EXPECT_EQ(Read(dir_ / "leer.CSV"), "Zeit/s;A-Eingang/V;B-Eingang/V\r\n");
}

// On the real clock the message loop wakes up late now and then (here: the test holds it
// for a few milliseconds); the ticks it missed follow at once, each with its own time. No two
// rows of the export have the same time, and every time is a later one than the row before.
TEST_F(RecordingExportTest, LateWakeUpsRepeatNoTime) {
    UseRealClock();
    g_link.simulatedInputs = 0x05;
    Open("DATATREE", DATA_PROC);
    Click(103);
    for (int i = 0; i < 8; ++i) {
        RunMessagesFor(20);
        WaitMs(6);
    }
    RunMessagesFor(20);
    Click(102);
    SaveThroughMenu(kCmdSaveValues, "spaet");
    const std::vector<std::string> lines = Python(kReadCsv, dir_ / "spaet.CSV");
    ASSERT_GE(lines.size(), 2u + 50u);
    EXPECT_EQ(lines[1], "Zeit/s;E7;E6;E5;E4;E3;E2;E1;E0");
    long before = -1;
    for (size_t i = 2; i < lines.size(); ++i) {
        double t = 0;
        ASSERT_EQ(std::sscanf(lines[i].c_str(), "%lf", &t), 1) << lines[i];
        const long ms = static_cast<long>(t * 1000.0 + 0.5);
        EXPECT_GT(ms, before) << "row " << i;
        before = ms;
    }
}

}  // namespace
