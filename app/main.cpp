// Entry of the main program.
//
//   vexo                          runs the program
//   vexo --screenshot NAME FILE   starts as usual, renders the main window ("main") or the
//                                 dialog with template NAME into FILE (PNG) and ends without
//                                 writing the settings file

#include <cstdio>
#include <cstring>
#include <string>

#include "app/startup.h"
#include "platform/platform.h"

namespace {
int Usage() {
    std::fprintf(stderr, "Aufruf: vexo [--screenshot NAME DATEI.png]\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    InitPlatform(argc, argv);

    std::string shotName;
    std::string shotFile;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 2 < argc) {
            shotName = argv[i + 1];
            shotFile = argv[i + 2];
            i += 2;
        } else {
            return Usage();
        }
    }

    if (!shotName.empty()) {
        if (StartUp(SW_SHOWNORMAL, InstanceCheck::Skip) == 0) return 0;
        const int rc = TakeScreenshot(shotName, shotFile);
        AbandonSession();
        return rc;
    }

    if (StartUp(SW_SHOWNORMAL, InstanceCheck::Guard) == 0) return 0;
    RunMessageLoop();
    ShutDown();
    return 0;
}
