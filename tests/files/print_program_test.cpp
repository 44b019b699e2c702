// Printing a program into a PDF file, read back page by page with pdftotext: the question,
// the first page's title and information, the numbered lines, the page break at three
// quarters of the page and the closing "EoF".

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "files/print_program.h"
#include "files/program_info.h"
#include "platform/platform.h"
#include "tests/support/test_directory.h"
#include "tests/support/window_test_support.h"

namespace {
namespace fs = std::filesystem;

std::string Shell(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

// A line as pdftotext gives it, with runs of blanks as one blank and none at either end:
// the printer font is proportional, so the exact run lengths are not kept.
std::string Collapsed(const std::string& line) {
    std::string out;
    for (char c : line) {
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The text lines of each page, collapsed; pdftotext ends every page with a form feed.
std::vector<std::vector<std::string>> Pages(const fs::path& pdf) {
    const std::string all = Shell("pdftotext -layout '" + pdf.string() + "' -");
    std::vector<std::vector<std::string>> pages(1);
    std::string line;
    for (char c : all) {
        if (c == '\f') {
            if (!Collapsed(line).empty()) pages.back().push_back(Collapsed(line));
            line.clear();
            pages.emplace_back();
        } else if (c == '\n') {
            if (!Collapsed(line).empty()) pages.back().push_back(Collapsed(line));
            line.clear();
        } else {
            line += c;
        }
    }
    if (pages.back().empty()) pages.pop_back();
    return pages;
}

class PrintProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitTestPlatform("print_program_test"); }
    void SetUp() override {
        dir_ = FreshTestDirectory("vexo-print");
        pdf_ = dir_ / "Ausdruck.pdf";
        SetPrintToFile(pdf_.string());
        RecordMessageBoxes(boxes_);
        ResetProgramInfo();
        CopyLimited(g_programInfo.name, "Ampel", sizeof g_programInfo.name);
        CopyLimited(g_programInfo.programClass, "Steuern", sizeof g_programInfo.programClass);
        CopyLimited(g_programInfo.date, "24.12.2026", sizeof g_programInfo.date);
        CopyLimited(g_programInfo.info, "Rot, Gelb\nund Gr\xFCn", sizeof g_programInfo.info);
    }
    void TearDown() override {
        SetPrintToFile("");
        Hooks().messageBox = nullptr;
        fs::remove_all(dir_);
    }

    // Listing lines a first page holds: title (two lines), four information lines and an
    // empty line come first; a page ends once a line ends below three quarters of it.
    static int LinesOnFirstPage() {
        HDC dc = CreatePrinterDC();
        EXPECT_NE(dc, nullptr);
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        const int limit = GetDeviceCaps(dc, VERTRES) * 3 / 4;
        DeleteDC(dc);
        const int h = tm.tmHeight;
        int y = 7 * h, n = 0;
        while (true) {
            y += h;
            ++n;
            if (y > limit) return n;
        }
    }

    static VectorListing Program(int statements) {
        VectorListing l;
        l.lines.push_back("PROGRAMM");
        l.lines.push_back("\t Wiederhole");
        for (int i = 0; i < statements; ++i) l.lines.push_back("\t\t Ausgang " + std::to_string(i % 8) + " = I");
        l.lines.push_back("\t Bis Tastendruck");
        l.lines.push_back("ENDE.");
        return l;
    }

    fs::path dir_, pdf_;
    std::vector<std::string> boxes_;
};

// The values of the four information lines begin in one column of the page.
TEST_F(PrintProgramTest, InformationValuesStandInOneColumn) {
    EXPECT_EQ(PrintProgram("Vexo - AMPEL.VXT", Program(1)), 1);
    const std::string all = Shell("pdftotext -layout '" + pdf_.string() + "' -");
    std::vector<size_t> columns;
    for (const char* value : {"Ampel", "Steuern", "24.12.2026", "Rot, Gelb"}) {
        const size_t at = all.find(value);
        ASSERT_NE(at, std::string::npos) << value;
        const size_t lineStart = all.rfind('\n', at);
        columns.push_back(at - (lineStart == std::string::npos ? 0 : lineStart + 1));
    }
    EXPECT_EQ(columns, std::vector<size_t>(4, columns[0]));
    EXPECT_GT(columns[0], std::string("Name:").size());
}

TEST_F(PrintProgramTest, SixtyLinesGiveTitleInformationNumberedLinesAPageBreakAndEoF) {
    const VectorListing listing = Program(56);
    ASSERT_EQ(listing.LineCount(), 60);
    EXPECT_EQ(PrintProgram("Vexo - AMPEL.VXT", listing), 1);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "PDF-Datei an " + pdf_.string());

    const auto pages = Pages(pdf_);
    ASSERT_EQ(pages.size(), 2u);
    const auto& first = pages[0];
    ASSERT_GE(first.size(), 6u);
    EXPECT_EQ(first[0], "Vexo - AMPEL.VXT");
    EXPECT_EQ(first[1], "Name: Ampel");
    EXPECT_EQ(first[2], "Typ: Steuern");
    EXPECT_EQ(first[3], "Datum: 24.12.2026");
    EXPECT_EQ(first[4], "Beschreibung: Rot, Gelb und Gr\xC3\xBCn");
    EXPECT_EQ(first[5], "0 PROGRAMM");
    EXPECT_EQ(first[6], "1 Wiederhole") << "tabs print as blanks";
    EXPECT_EQ(first[7], "2 Ausgang 0 = I");

    const int n = LinesOnFirstPage();
    ASSERT_LT(n, 60);
    EXPECT_EQ(first.size(), static_cast<size_t>(5 + n));
    EXPECT_EQ(first.back().rfind(std::to_string(n - 1) + " Ausgang", 0), 0u) << first.back();
    // The second page starts at its top with the next listing line, without a title.
    const auto& second = pages[1];
    EXPECT_EQ(second.front().rfind(std::to_string(n) + " Ausgang", 0), 0u) << second.front();
    EXPECT_EQ(second[second.size() - 2], "59 ENDE.");
    EXPECT_EQ(second.back(), "EoF");
}

TEST_F(PrintProgramTest, AListingEndingAtThePageLimitLeavesEoFAloneOnTheLastPage) {
    const int n = LinesOnFirstPage();
    const VectorListing listing = Program(n - 4);
    ASSERT_EQ(listing.LineCount(), n);
    EXPECT_EQ(PrintProgram("Vexo - AMPEL.VXT", listing), 1);
    const auto pages = Pages(pdf_);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].back(), std::to_string(n - 1) + " ENDE.");
    ASSERT_EQ(pages[1].size(), 1u);
    EXPECT_EQ(pages[1][0], "EoF");
}

TEST_F(PrintProgramTest, CancellingTheQuestionStartsNoJob) {
    Hooks().messageBox = [this](HWND, const std::string& text, const std::string& caption, UINT flags) {
        boxes_.push_back(caption + "|" + text);
        EXPECT_EQ(flags, static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION));
        return IDCANCEL;
    };
    EXPECT_EQ(PrintProgram("Vexo", Program(1)), 0);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "Vexo: Drucken auf|PDF-Datei an " + pdf_.string());
    EXPECT_FALSE(fs::exists(pdf_));
}

// The failure keeps its first line, says why and how to print into a PDF file instead.
const std::string kToFile =
    "In eine PDF-Datei drucken: in VEXO.INI im Abschnitt [Vexo] die Zeile\n"
    "Druckdatei=/pfad/ausdruck.pdf eintragen, oder vexo mit --pdf DATEI.pdf starten.";

TEST_F(PrintProgramTest, AJobThatCannotStartIsReported) {
    const std::string file = (dir_ / "fehlt" / "x.pdf").string();
    SetPrintToFile(file);
    EXPECT_EQ(PrintProgram("Vexo", Program(1)), 1);
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[1], "Vexo: Fehler beim Drucken!\n\nDie Datei " + file + " l\xE4sst sich nicht schreiben.\n\n" + kToFile);
    EXPECT_FALSE(fs::exists(dir_ / "fehlt"));
}

TEST_F(PrintProgramTest, WithoutAPrinterTheFailureIsShownAtOnce) {
    SetPrintToFile("");
    if (!DefaultPrinter().empty()) GTEST_SKIP() << "this machine has a default printer";
    EXPECT_EQ(PrintProgram("Vexo", Program(1)), 1);
    EXPECT_EQ(boxes_, std::vector<std::string>{"Vexo: Fehler beim Drucken!\n\nEs ist kein Drucker eingerichtet.\n\n" + kToFile});
}

TEST(DefaultPrinter, SplitsDeviceDriverAndPort) {
    InitTestPlatform("print_program_test");
    SetPrintToFile("/tmp/a,b.pdf");
    std::string device, driver, port;
    DefaultPrinter(device, driver, port);
    SetPrintToFile("");
    EXPECT_EQ(device, "PDF-Datei");
    EXPECT_EQ(driver, "PDF");
    EXPECT_EQ(port, "/tmp/a,b.pdf") << "the port keeps its own commas";
}

}  // namespace
