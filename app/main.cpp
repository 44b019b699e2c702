// Entry of the main program.
//
//   vexo                          runs the program
//   vexo --screenshot NAME FILE   starts as usual, renders the main window ("main") or the
//                                 dialog with template NAME into FILE (PNG) and ends without
//                                 writing the settings file
//   vexo --pdf FILE               prints into the PDF file FILE instead of the printer
//                                 (overrides the key "Druckdatei" of VEXO.INI)

#include <cstdio>
#include <cstring>
#include <string>

#include "app/recovery.h"
#include "app/startup.h"
#include "platform/platform.h"

namespace {
int Usage() {
    std::fprintf(stderr, "Aufruf: vexo [--pdf DATEI.pdf] [--screenshot NAME DATEI.png]\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    InitPlatform(argc, argv);

    std::string shotName;
    std::string shotFile;
    std::string pdfFile;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 2 < argc) {
            shotName = argv[i + 1];
            shotFile = argv[i + 2];
            i += 2;
        } else if (std::strcmp(argv[i], "--pdf") == 0 && i + 1 < argc && argv[i + 1][0] != '\0') {
            pdfFile = argv[++i];
        } else {
            return Usage();
        }
    }

    if (!shotName.empty()) {
        if (StartUp(SW_SHOWNORMAL, InstanceCheck::Skip) == 0) return 0;
        if (!pdfFile.empty()) SetPrintToFile(pdfFile);
        const int rc = TakeScreenshot(shotName, shotFile);
        AbandonSession();
        return rc;
    }

    EndOnSignals();
    if (StartUp(SW_SHOWNORMAL, InstanceCheck::Guard) == 0) return 0;
    if (!pdfFile.empty()) SetPrintToFile(pdfFile);
    OfferRecovery();
    RunMessageLoop();
    ShutDown();
    return 0;
}
