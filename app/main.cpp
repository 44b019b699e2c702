// Entry of the main program.
//
//   vexo [PROGRAMM.VXT]           runs the program; the file opens in the program editor
//   vexo --screenshot NAME FILE   starts as usual, renders the main window ("main") or the
//                                 dialog with template NAME into FILE (PNG) and ends without
//                                 writing the settings file
//   vexo --pdf FILE               prints into the PDF file FILE instead of the printer
//                                 (overrides the key "Druckdatei" of VEXO.INI)
//   vexo --klassenansicht         starts the class view with the program and prints the
//                                 page's address as one line on standard output
//   vexo --help, vexo --version   answered before any window system is started
//
// When vexo runs already, a later start hands the program file and --pdf to it.

#include <cstdio>
#include <string>

#include "app/class_view.h"
#include "app/command_line.h"
#include "app/main_window.h"
#include "app/recovery.h"
#include "app/screenshot.h"
#include "app/startup.h"
#include "platform/platform.h"
#include "platform/text.h"

namespace {
void Print(std::FILE* stream, const std::string& cp1252) {
    const std::string text = Cp1252ToUtf8(cp1252);
    std::fwrite(text.data(), 1, text.size(), stream);
}

constexpr int kExitUsage = 2;
}  // namespace

int main(int argc, char** argv) {
    const CommandLine cl = ParseCommandLine(argc, argv);
    switch (cl.action) {
    case StartAction::Help: Print(stdout, UsageText()); return 0;
    case StartAction::Version: Print(stdout, VersionText()); return 0;
    case StartAction::UsageError:
        Print(stderr, "vexo: " + cl.problem + "\nHilfe: vexo --help\n");
        return kExitUsage;
    case StartAction::Run:
    case StartAction::Screenshot: break;
    }
    StartRequest request;
    request.programFile = AbsoluteCommandPath(cl.programFile);
    request.pdfFile = AbsoluteCommandPath(cl.pdfFile);
    request.classView = cl.classView;

    InitPlatform(argc, argv);
    if (cl.action == StartAction::Screenshot) {
        request.kind = SessionKind::Screenshot;
        if (StartUp(SW_SHOWNORMAL, InstanceCheck::Skip, request) == 0) return 0;
        const int rc = TakeScreenshot(cl.shotName, cl.shotFile);
        AbandonSession();
        return rc;
    }

    EndOnSignals();
    int exitCode = 0;
    if (StartUp(SW_SHOWNORMAL, InstanceCheck::Guard, request, &exitCode) == 0) return exitCode;
    if (cl.classView) StartClassView(g_mainWindow, g_mainMenu, ClassViewCall::CommandLine);
    OfferRecovery();
    if (!request.programFile.empty()) OpenGivenProgram(request.programFile);
    ReadyForGivenPrograms();
    RunMessageLoop();
    ShutDown();
    return 0;
}
