#pragma once
// Printing through Qt's print support: the system's default printer, or a PDF file.

#include <string>

#include "platform/types.h"

// The default printer as "name,driver,port" (empty when none).
std::string DefaultPrinter();
// Print to this PDF file instead of the printer (empty: the printer). Tests and machines
// without a printer use it.
void SetPrintToFile(const std::string& pdfPath);

struct DOCINFO {
    const char* lpszDocName = nullptr;
};
HDC CreatePrinterDC();  // null when no printer can start

// Why the last CreatePrinterDC or StartDoc failed.
enum class PrintFailure {
    None,
    NoPrinter,  // no default printer (no print system, or none set up)
    NotReady,   // the printer takes no job
    FileNotWritable,  // the PDF file cannot be written
};
PrintFailure LastPrintFailure();
int StartDoc(HDC dc, const DOCINFO* info);  // > 0 on success
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);
