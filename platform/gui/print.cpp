// Printing through Qt's print support: a printer context over the system's default printer
// or a PDF file, its print job and pages, and its device capabilities.
//
// A page opens with StartPage or, as after the old start-of-document escape, with the first
// drawing call after StartDoc or EndPage; EndDoc closes a page still open.

#include <sys/stat.h>

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/gdi.h"
#include "platform/gui/gdi_private.h"
#include "platform/print.h"

struct PrintJob {
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<QPainter> painter;
    bool started = false;   // StartDoc succeeded and neither EndDoc nor AbortDoc came yet
    bool pageOpen = false;  // a page is being drawn
    int pagesDone = 0;      // pages ended so far
};

namespace {
std::string g_printFile;  // empty: the printer
PrintFailure g_printFailure = PrintFailure::None;

// Records why a job could not start; returns the null context or error to hand back.
PrintFailure Failed(PrintFailure why) {
    g_printFailure = why;
    return why;
}

constexpr int kSpError = -1;  // the result of a print call that failed
constexpr int kPrintDpi = 300;

PrintJob* JobOf(HDC dc) {
    return (IsLiveDc(dc) && dc->kind == DcKind::Printer) ? dc->job : nullptr;
}

// Names must not carry the commas that separate the three parts.
std::string Part(const QString& s) {
    QString out = s;
    out.replace(QLatin1Char(','), QLatin1Char(' '));
    return Cp1252FromQString(out.trimmed());
}

bool OpenPage(PrintJob* job) {
    if (!job->started) return false;
    if (job->pageOpen) return true;
    if (job->pagesDone > 0 && !job->printer->newPage()) return false;
    job->pageOpen = true;
    return true;
}
}  // namespace

std::string DefaultPrinter() {
    if (!g_printFile.empty()) {
        return "PDF-Datei,PDF," + Cp1252FromQString(QString::fromLocal8Bit(g_printFile.c_str()));
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return {};
    const QString name = info.description().isEmpty() ? info.printerName() : info.description();
    return Part(name) + "," + Part(info.makeAndModel()) + "," + Part(info.printerName());
}

void SetPrintToFile(const std::string& pdfPath) { g_printFile = pdfPath; }

PrintFailure LastPrintFailure() { return g_printFailure; }

HDC CreatePrinterDC() {
    g_printFailure = PrintFailure::None;
    auto job = std::make_unique<PrintJob>();
    if (!g_printFile.empty()) {
        // Writing would wait on a FIFO or a device there; only a regular file is replaced.
        struct stat st {};
        if (stat(g_printFile.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return nullptr;
        job->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        job->printer->setOutputFormat(QPrinter::PdfFormat);
        job->printer->setOutputFileName(QString::fromLocal8Bit(g_printFile.c_str()));
        job->printer->setPageSize(QPageSize(QPageSize::A4));
    } else {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) {
            Failed(PrintFailure::NoPrinter);
            return nullptr;
        }
        job->printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    job->printer->setResolution(kPrintDpi);
    if (!job->printer->isValid()) {
        Failed(g_printFile.empty() ? PrintFailure::NotReady : PrintFailure::FileNotWritable);
        return nullptr;
    }
    HDC dc = NewDc(DcKind::Printer);
    dc->job = job.release();
    dc->defaultFont = DefaultPrinterFont(dc->job->printer->resolution());
    dc->st.font = dc->defaultFont;
    return dc;
}

void FreePrintJob(HDC dc) {
    PrintJob* job = dc->job;
    dc->job = nullptr;
    if (job == nullptr) return;
    // A job left running is finished, so that what was printed is not lost.
    if (job->started && job->painter->isActive()) job->painter->end();
    delete job;
}

int StartDoc(HDC dc, const DOCINFO* info) {
    PrintJob* job = JobOf(dc);
    if (job == nullptr || job->started) return kSpError;
    if (info != nullptr && info->lpszDocName != nullptr) {
        job->printer->setDocName(QStringFromCp1252(info->lpszDocName));
    }
    job->painter = std::make_unique<QPainter>();
    if (!job->painter->begin(job->printer.get())) {
        job->painter.reset();
        const bool toFile = job->printer->outputFormat() == QPrinter::PdfFormat;
        Failed(toFile ? PrintFailure::FileNotWritable : PrintFailure::NotReady);
        return kSpError;
    }
    job->started = true;
    job->pageOpen = false;
    job->pagesDone = 0;
    return 1;
}

int StartPage(HDC dc) {
    PrintJob* job = JobOf(dc);
    if (job == nullptr || !OpenPage(job)) return kSpError;
    return 1;
}

int EndPage(HDC dc) {
    PrintJob* job = JobOf(dc);
    if (job == nullptr || !OpenPage(job)) return kSpError;
    job->pageOpen = false;
    ++job->pagesDone;
    return 1;
}

int EndDoc(HDC dc) {
    PrintJob* job = JobOf(dc);
    if (job == nullptr || !job->started) return kSpError;
    if (job->pageOpen) {
        job->pageOpen = false;
        ++job->pagesDone;
    }
    job->started = false;
    return job->painter->end() ? 1 : kSpError;
}

int AbortDoc(HDC dc) {
    PrintJob* job = JobOf(dc);
    if (job == nullptr || !job->started) return kSpError;
    // A printer queue is asked to drop the job; a PDF file that was begun is removed, so an
    // aborted job leaves nothing printed behind.
    const bool toFile = job->printer->outputFormat() == QPrinter::PdfFormat && !job->printer->outputFileName().isEmpty();
    job->printer->abort();
    if (job->painter->isActive()) job->painter->end();
    if (toFile) QFile::remove(job->printer->outputFileName());
    job->started = false;
    job->pageOpen = false;
    return 1;
}

QPainter* PrinterPainter(HDC dc) {
    PrintJob* job = JobOf(dc);
    if (job == nullptr || !OpenPage(job)) return nullptr;
    job->painter->resetTransform();
    job->painter->setClipping(false);
    return job->painter.get();
}

QPaintDevice* MetricsDevice(HDC dc) {
    PrintJob* job = JobOf(dc);
    return job != nullptr ? job->printer.get() : nullptr;
}

int PrinterDeviceCaps(HDC dc, int index) {
    PrintJob* job = JobOf(dc);
    if (job == nullptr) return 0;
    const QPrinter& p = *job->printer;
    const QRect px = p.pageLayout().paintRectPixels(p.resolution());
    const QRectF mm = p.pageLayout().paintRect(QPageLayout::Millimeter);
    switch (index) {
    case HORZRES: return px.width();
    case VERTRES: return px.height();
    case HORZSIZE: return static_cast<int>(mm.width() + 0.5);
    case VERTSIZE: return static_cast<int>(mm.height() + 0.5);
    case BITSPIXEL: return 24;
    case LOGPIXELSX:
    case LOGPIXELSY: return p.resolution();
    }
    return 0;
}
