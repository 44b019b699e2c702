#include "files/print_program.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "config/dialog_services.h"
#include "config/settings.h"
#include "files/program_info.h"
#include "ids/string_ids.h"
#include "platform/gdi.h"
#include "platform/hooks.h"
#include "platform/input.h"
#include "platform/print.h"
#include "platform/resource.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {

// The description is printed on one line: its line breaks become blanks.
std::string OneLine(const char* text) {
    std::string line = text;
    for (char& c : line)
        if (c == '\r' || c == '\n') c = ' ';
    return line;
}

enum : UINT {
    kTextQuestionCaption = IDS_PRINT_QUESTION_CAPTION,
    kTextFailure = IDS_PRINT_FAILED,
    kTextName = IDS_PRINT_NAME,
    kTextClass = IDS_PRINT_CLASS,
    kTextDate = IDS_PRINT_DATE,
    kTextInfo = IDS_PRINT_INFO,
    kTextQuestion = IDS_PRINT_QUESTION,
    kTextNoPrinter = IDS_PRINT_NO_PRINTER,
    kTextNotReady = IDS_PRINT_NOT_READY,
    kTextNoFile = IDS_PRINT_NO_FILE,
    kTextToFile = IDS_PRINT_TO_FILE,  // how to print into a PDF file, with the settings file
};
constexpr int kTitleLimit = 29;

std::string Format(const std::string& format, const std::string& a, const std::string& b) {
    std::string out(format.size() + a.size() + b.size() + 1, '\0');
    const int n = std::snprintf(out.data(), out.size(), format.c_str(), a.c_str(), b.c_str());
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

// One text line of the page at x = 0.
void PrintLine(HDC dc, int y, const std::string& text) {
    TextOut(dc, 0, y, text.c_str(), static_cast<int>(text.size()));
}

// The four information lines: each label at x = 0 and each value where the widest label
// ends, so that the values stand in one column whatever the printer's font.
void PrintInformation(HDC dc, int y, int h, const ProgramInfo& info) {
    const std::string labels[] = {LoadStringText(kTextName), LoadStringText(kTextClass), LoadStringText(kTextDate),
                                  LoadStringText(kTextInfo)};
    const std::string values[] = {info.name, info.programClass, info.date, OneLine(info.info)};
    int column = 0;
    for (const std::string& label : labels) {
        SIZE size{};
        GetTextExtentPoint(dc, label.c_str(), static_cast<int>(label.size()), &size);
        column = std::max(column, static_cast<int>(size.cx));
    }
    for (int i = 0; i < 4; ++i) {
        TextOut(dc, 0, y, labels[i].c_str(), static_cast<int>(labels[i].size()));
        TextOut(dc, column, y, values[i].c_str(), static_cast<int>(values[i].size()));
        y += h;
    }
}


// "%5d %s" of a listing line with every tab shown as one blank.
std::string NumberedLine(int index, const ListingReader& listing) {
    char text[kLineBufferSize];
    listing.LineText(index, text, sizeof text);
    char numbered[kLineBufferSize + 16];
    std::snprintf(numbered, sizeof numbered, "%5d %s", index, text);
    std::string line = numbered;
    for (char& c : line)
        if (c == '\t') c = ' ';
    return line;
}

// The pages of one print job: title and information on the first page, then the listing
// with a new page whenever a line ends below three quarters of the page, and "EoF".
void PrintPages(HDC dc, const std::string& title, const ListingReader& listing) {
    const int pageLimit = GetDeviceCaps(dc, VERTRES) * 3 / 4;
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    const int h = tm.tmHeight;
    int y = 0;
    PrintLine(dc, y, title);
    y += 2 * h;
    PrintInformation(dc, y, h, g_programInfo);
    y += 5 * h;
    const int count = listing.LineCount();
    for (int i = 0; i < count; ++i) {
        PrintLine(dc, y, NumberedLine(i, listing));
        y += h;
        if (y > pageLimit) {
            EndPage(dc);
            y = 0;
        }
    }
    PrintLine(dc, y, "EoF");
    EndPage(dc);
    EndDoc(dc);
}

// "Vexo: Fehler beim Drucken!", why, and how to print into a PDF file instead. `device` and
// `port` are the default printer's (for a PDF file: the file in port).
void ShowPrintFailure(PrintFailure why, const std::string& device, const std::string& port) {
    std::string reason;
    switch (why) {
    case PrintFailure::FileNotWritable: reason = Format(LoadStringText(kTextNoFile), port, ""); break;
    case PrintFailure::NotReady: reason = Format(LoadStringText(kTextNotReady), device, ""); break;
    case PrintFailure::None:
    case PrintFailure::NoPrinter: reason = LoadStringText(kTextNoPrinter); break;
    }
    const std::string settings = g_settingsPath.empty() ? std::string(kIniFileName) : Utf8ToCp1252(g_settingsPath);
    const std::string text = LoadStringText(kTextFailure) + "\n\n" + reason + "\n\n" +
                             Format(LoadStringText(kTextToFile), settings, "");
    BwccMessageBox(GetActiveWindow(), text.c_str(), LoadStringText(IDS_CAPTION).c_str(), MB_OK | MB_ICONSTOP);
}

}  // namespace

void DefaultPrinter(std::string& device, std::string& driver, std::string& port) {
    const std::string entry = DefaultPrinter();
    device.clear();
    driver.clear();
    port.clear();
    const size_t first = entry.find(',');
    device = entry.substr(0, first);
    if (first == std::string::npos) return;
    const size_t second = entry.find(',', first + 1);
    driver = entry.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (second != std::string::npos) port = entry.substr(second + 1);
}

int PrintProgram(const char* title, const ListingReader& listing) {
    std::string device, driver, port;
    DefaultPrinter(device, driver, port);
    HWND active = GetActiveWindow();
    if (device.empty()) {
        // No default printer (or no print system): there is nothing to ask about.
        ShowPrintFailure(PrintFailure::NoPrinter, device, port);
        return 1;
    }
    const std::string question = Format(LoadStringText(kTextQuestion), device, port);
    if (BwccMessageBox(active, question.c_str(), LoadStringText(kTextQuestionCaption).c_str(),
                       MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
        return 0;
    }
    if (active != nullptr) UpdateWindow(active);

    HDC dc = CreatePrinterDC();
    const std::string docTitle = std::string(title != nullptr ? title : "").substr(0, kTitleLimit);
    DOCINFO doc;
    doc.lpszDocName = docTitle.c_str();
    if (dc == nullptr || StartDoc(dc, &doc) <= 0) {
        ShowPrintFailure(LastPrintFailure(), device, port);
        if (dc != nullptr) DeleteDC(dc);
        return 1;
    }
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    PrintPages(dc, docTitle, listing);
    SetCursor(previous != nullptr ? previous : LoadCursor(nullptr, IDC_ARROW));
    DeleteDC(dc);
    return 1;
}
