// Printing into a PDF file: the job's pages, the page size the program lays out against, and
// the text that lands on each page (read back with pdftotext and pdftoppm).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/gdi.h"
#include "platform/print.h"
#include "platform/window.h"
#include "tests/support/window_test_support.h"

namespace {
namespace fs = std::filesystem;

void EnsurePlatform() {
    InitTestPlatform("gui_print_test");
}

struct PdfFile {
    fs::path path;
    explicit PdfFile(const char* name) {
        EnsurePlatform();
        path = fs::temp_directory_path() / (std::string(name) + "_" + std::to_string(::getpid()) + ".pdf");
        fs::remove(path);
        SetPrintToFile(path.string());
    }
    ~PdfFile() {
        SetPrintToFile("");
        fs::remove(path);
    }
};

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

// The text of each page (pdftotext separates pages with form feeds).
std::vector<std::string> PageTexts(const fs::path& pdf) {
    const std::string all = Shell("pdftotext -layout '" + pdf.string() + "' -");
    std::vector<std::string> pages;
    std::string page;
    for (char c : all) {
        if (c == '\f') {
            pages.push_back(page);
            page.clear();
        } else {
            page += c;
        }
    }
    return pages;
}

TEST(Print, PagesCarryTheirLinesAndUmlauts) {
    PdfFile pdf("vexo_print_pages");
    EXPECT_EQ(DefaultPrinter().rfind("PDF-Datei,PDF,", 0), 0u) << DefaultPrinter();
    HDC dc = CreatePrinterDC();
    ASSERT_NE(dc, nullptr);
    DOCINFO info;
    info.lpszDocName = "Vexo - TEST.VXT";
    ASSERT_GT(StartDoc(dc, &info), 0);
    EXPECT_LT(StartDoc(dc, &info), 0) << "one job at a time";

    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    const int h = tm.tmHeight;
    const int limit = GetDeviceCaps(dc, VERTRES) * 3 / 4;
    // Drawing right after StartDoc lands on the first page, as after the start escape.
    TextOut(dc, 0, 0, "Vexo - TEST.VXT", 15);
    TextOut(dc, 0, 2 * h, "Beschreibung: Gr\xFC\xDF" "e", 19);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(StartPage(dc), 0);
    TextOut(dc, 0, 0, "    5 Ausgang 3 = I", 19);
    EXPECT_GT(EndPage(dc), 0);
    TextOut(dc, 0, limit, "EoF", 3);  // a page opened by drawing alone
    EXPECT_GT(EndDoc(dc), 0);
    EXPECT_LT(EndDoc(dc), 0);
    EXPECT_TRUE(DeleteDC(dc));

    const auto pages = PageTexts(pdf.path);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_NE(pages[0].find("Vexo - TEST.VXT"), std::string::npos);
    EXPECT_NE(pages[0].find("Beschreibung: Grüße"), std::string::npos) << pages[0];
    EXPECT_EQ(pages[1].find("Beschreibung"), std::string::npos);
    EXPECT_NE(pages[1].find("5 Ausgang 3 = I"), std::string::npos);
    EXPECT_NE(pages[2].find("EoF"), std::string::npos);
    EXPECT_EQ(Shell("pdfinfo '" + pdf.path.string() + "' | grep Title").find("Vexo - TEST.VXT") != std::string::npos,
              true);
}

TEST(Print, DeviceCapsDescribeAnA4PageAtPrinterResolution) {
    PdfFile pdf("vexo_print_caps");
    HDC dc = CreatePrinterDC();
    ASSERT_NE(dc, nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    EXPECT_EQ(dpi, 300);
    EXPECT_GT(GetDeviceCaps(dc, VERTRES), GetDeviceCaps(dc, HORZRES));
    // The printable area of A4 (210 x 297 mm) less the margins.
    EXPECT_GT(GetDeviceCaps(dc, HORZSIZE), 150);
    EXPECT_LE(GetDeviceCaps(dc, HORZSIZE), 210);
    EXPECT_GT(GetDeviceCaps(dc, VERTSIZE), 230);
    EXPECT_LE(GetDeviceCaps(dc, VERTSIZE), 297);
    EXPECT_NEAR(GetDeviceCaps(dc, VERTRES), GetDeviceCaps(dc, VERTSIZE) * dpi / 25.4, 3.0);
    // The printer's default font is a 10-point font at the printer's resolution.
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, MulDiv(10, dpi, 72));
    DeleteDC(dc);
    EXPECT_FALSE(fs::exists(pdf.path)) << "no job, no file";
}

// Where the ink of the first page lies, from a 30 dpi rendering: the title at y = 0 sits at
// the top of the printable area, and a line at the page limit three quarters down.
TEST(Print, TextLandsWhereThePageLayoutPutsIt) {
    PdfFile pdf("vexo_print_place");
    HDC dc = CreatePrinterDC();
    ASSERT_NE(dc, nullptr);
    ASSERT_GT(StartDoc(dc, nullptr), 0);
    const int limit = GetDeviceCaps(dc, VERTRES) * 3 / 4;
    TextOut(dc, 0, 0, "OBEN", 4);
    TextOut(dc, 0, limit, "UNTEN", 5);
    EndPage(dc);
    EndDoc(dc);
    DeleteDC(dc);
    const std::string pgm = (pdf.path.parent_path() / ("vexo_print_place_" + std::to_string(::getpid()))).string();
    Shell("pdftoppm -r 30 -gray -singlefile '" + pdf.path.string() + "' '" + pgm + "'");
    std::ifstream in(pgm + ".pgm", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::string magic;
    int w = 0, hgt = 0, maxv = 0;
    in >> magic >> w >> hgt >> maxv;
    in.get();
    std::vector<unsigned char> px(static_cast<size_t>(w) * hgt);
    in.read(reinterpret_cast<char*>(px.data()), static_cast<std::streamsize>(px.size()));
    fs::remove(pgm + ".pgm");
    std::vector<int> inkRows;
    for (int y = 0; y < hgt; ++y) {
        for (int x = 0; x < w; ++x) {
            if (px[static_cast<size_t>(y) * w + x] < 128) {
                inkRows.push_back(y);
                break;
            }
        }
    }
    ASSERT_FALSE(inkRows.empty());
    EXPECT_LT(inkRows.front(), hgt / 10) << "the first line at the top";
    EXPECT_GT(inkRows.back(), hgt * 6 / 10);
    EXPECT_LT(inkRows.back(), hgt * 9 / 10);
}

TEST(Print, AbortAndMisuse) {
    PdfFile pdf("vexo_print_abort");
    HDC dc = CreatePrinterDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_LT(StartPage(dc), 0) << "no job yet";
    EXPECT_LT(EndDoc(dc), 0);
    EXPECT_LT(AbortDoc(dc), 0);
    ASSERT_GT(StartDoc(dc, nullptr), 0);
    TextOut(dc, 0, 0, "weg", 3);
    EXPECT_GT(AbortDoc(dc), 0);
    EXPECT_LT(EndPage(dc), 0) << "the job is over";
    DeleteDC(dc);
    EXPECT_FALSE(fs::exists(pdf.path) && !PageTexts(pdf.path).empty() &&
                 PageTexts(pdf.path)[0].find("weg") != std::string::npos)
        << "an aborted job leaves no printed page";

    // A context deleted in the middle of a job finishes it rather than losing the pages.
    HDC dc2 = CreatePrinterDC();
    ASSERT_GT(StartDoc(dc2, nullptr), 0);
    TextOut(dc2, 0, 0, "Rest", 4);
    DeleteDC(dc2);
    const auto pages = PageTexts(pdf.path);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("Rest"), std::string::npos);

    EXPECT_LT(StartDoc(nullptr, nullptr), 0);
}
}  // namespace

namespace {
// Without a PDF file the job goes to the system's default printer; a machine without one
// gets no printer context, and the program reports that the job cannot start.
TEST(Print, DefaultPrinterOrNone) {
    EnsurePlatform();
    SetPrintToFile("");
    const std::string printer = DefaultPrinter();
    HDC dc = CreatePrinterDC();
    if (printer.empty()) {
        EXPECT_EQ(dc, nullptr);
    } else {
        EXPECT_EQ(std::count(printer.begin(), printer.end(), ','), 2) << printer;
        ASSERT_NE(dc, nullptr);
        EXPECT_GT(GetDeviceCaps(dc, VERTRES), 0);
        DeleteDC(dc);
    }
}
}  // namespace
