#include "app/startup.h"

#include <cstdio>

#include "app/main_window.h"
#include "app/recovery.h"
#include "app/settings_dialog.h"
#include "config/settings.h"
#include "device/device_link.h"
#include "editor/editor_window.h"
#include "files/program_info.h"
#include "ids/string_ids.h"
#include "platform/instance.h"
#include "platform/module.h"
#include "platform/platform.h"
#include "platform/resource.h"
#include "platform/signals.h"
#include "platform/text.h"

HINSTANCE g_instance = nullptr;

namespace {
// Name of the single-instance lock and socket; one per user.
const char* const kInstanceName = "vexo";

// The words of a later start's request. ORDER: the first is always one of the two activation
// words; "pdf" and "open" are each followed by an absolute path.
const char* const kAskActivate = "activate";
const char* const kAskLeave = "leave";
const char* const kAskPdf = "pdf";
const char* const kAskOpen = "open";
const char* const kAskClassView = "klassenansicht";

// A later start asked this instance to come to the front.
void BringToFront() { ActivateWindowOrPopup(g_mainWindow); }

// Reads "Adr" and "Com" and opens the connection they name (a port as it is set up); the
// card's outputs go to rest.
void OpenConfiguredConnection() {
    SetCardBase(ReadSetting(kIniCardAddress));
    const int kind = KindOfComSetting(ReadSetting(kIniCom));
    OpenConnection(kind, CardOutputs::Reset, ReadPortSetup(kind));
}

void PrintError(const std::string& cp1252) {
    const std::string text = Cp1252ToUtf8("vexo: " + cp1252 + "\n");
    std::fwrite(text.data(), 1, text.size(), stderr);
}
}  // namespace

std::vector<std::string> InstanceRequestFor(const StartRequest& request, int showCmd) {
    // A start that asks to stay minimised and inactive does not bring the other forward.
    std::vector<std::string> words{showCmd != SW_SHOWMINNOACTIVE ? kAskActivate : kAskLeave};
    if (!request.pdfFile.empty()) words.insert(words.end(), {kAskPdf, request.pdfFile});
    if (!request.programFile.empty()) words.insert(words.end(), {kAskOpen, request.programFile});
    if (request.classView) words.emplace_back(kAskClassView);
    return words;
}

std::string TakeInstanceRequest(const std::vector<std::string>& request) {
    bool activate = false;
    std::string pdf;
    std::string program;
    for (std::size_t i = 0; i < request.size(); ++i) {
        const std::string& word = request[i];
        const bool hasPath = i + 1 < request.size() && !request[i + 1].empty() && request[i + 1][0] == '/';
        if (i == 0 && (word == kAskActivate || word == kAskLeave)) {
            activate = word == kAskActivate;
        } else if (word == kAskPdf && hasPath) {
            pdf = request[++i];
        } else if (word == kAskOpen && hasPath) {
            program = request[++i];
        } else if (word == kAskClassView) {
            // Its address goes to the standard output of the start that began it; a later
            // start could not print it, so the teacher starts it from the running program.
            return LoadStringText(IDS_INSTANCE_NO_CLASS_VIEW);
        } else {
            // Another version of the program may ask for what this one does not know.
            return LoadStringWith(IDS_INSTANCE_UNKNOWN_REQUEST, {SystemTextToCp1252(word)});
        }
    }
    if (!program.empty() && !CanOpenGivenProgram()) {
        return LoadStringWith(IDS_INSTANCE_CANNOT_OPEN, {SystemTextToCp1252(program)});
    }
    if (!pdf.empty()) SetPrintToFile(pdf);
    if (activate) BringToFront();
    if (!program.empty()) OpenGivenProgram(program);
    return {};
}

int StartUp(int showCmd, InstanceCheck check, const StartRequest& request, int* exitCode) {
    if (exitCode != nullptr) *exitCode = 0;
    g_instance = GetInstance();
    SetProbeEnabled(true);
    // An adapter pulled out and plugged back while an instrument is open is taken up again.
    SetReopenFailedPort(true);
    const std::string exePath = GetModuleFileName();
    InitSettingsPaths(exePath);
    // Before the first window, font or socket exists: a scale other than 100 % makes the
    // application anew.
    ApplyZoomSetting();
    g_mainMenu = LoadMenu(g_instance, "MENU_1");
    g_editorMenu = LoadMenu(g_instance, "NCMENU");

    if (check == InstanceCheck::Guard) {
        std::string answer;
        const InstanceClaim claim =
            ClaimInstance(kInstanceName, InstanceRequestFor(request, showCmd), TakeInstanceRequest, answer);
        if (claim == InstanceClaim::HandedOver || claim == InstanceClaim::Refused || claim == InstanceClaim::NoAnswer) {
            DestroyMenu(g_mainMenu);
            DestroyMenu(g_editorMenu);
            g_mainMenu = g_editorMenu = nullptr;
            if (claim == InstanceClaim::Refused) PrintError(answer);
            if (claim == InstanceClaim::NoAnswer) PrintError(LoadStringText(IDS_INSTANCE_NO_ANSWER));
            if (exitCode != nullptr) *exitCode = claim == InstanceClaim::HandedOver ? 0 : 1;
            return 0;
        }
    }

    if (request.kind == SessionKind::Session) BeginSettingsFromPreset(exePath);
    SetPrintToFile(ReadSetting(kIniPrintFile));
    LoadDisplaySettings();
    // The command line wins over the key.
    if (!request.pdfFile.empty()) SetPrintToFile(request.pdfFile);
    RegisterMainClasses(g_instance);  // "Vexo" and "AnalogMeter"; a failure is ignored
    ResetProgramInfo();
    OpenConfiguredConnection();
    // The platform redraws what a closed dialog uncovered, so dialogs need no saved bits.
    g_mainWindow = CreateMainWindow(g_instance, SW_SHOWMAXIMIZED);
    // The editor is made hidden when it is first needed ("Programm ...", a program file to
    // open, a program to recover), which keeps the start-up short and small; nothing of it
    // shows before then. A screenshot session makes it at once, as its pictures show it.
    if (request.kind == SessionKind::Screenshot) EnsureEditor();
    return 1;
}

namespace {
// Runs from the message loop, never inside the signal handler. A modal dialog's loop ends on
// the quit message too and passes it on, so every open dialog closes on the way out.
// A changed program is then kept for the next start by the shutdown.
bool g_endedBySignal = false;
void EndSessionOnSignal(int) {
    g_endedBySignal = true;
    PostQuitMessage(0);
}
}  // namespace

void EndOnSignals() { WatchEndSignals(EndSessionOnSignal); }

int RunMessageLoop() {
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        if (g_editorDialog != nullptr && IsDialogMessage(g_editorDialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return GetQuitCode();
}

void ShutDown() {
    if (g_endedBySignal) KeepChangedProgram();
    WriteSetting(kIniCardAddress, g_link.cardBase);
    // The kind is written before the port is closed: closing sets it to the card. A port
    // that could not be opened stays configured, so the next start tries it again.
    WriteSetting(kIniCom, StoredComSetting());
    AbandonSession();
    ReleaseInstance();
}

void AbandonSession() {
    CloseSerialPort();
    if (g_editorDialog != nullptr) DestroyWindow(g_editorDialog);
    g_editorDialog = nullptr;
    if (g_mainWindow != nullptr && IsWindow(g_mainWindow)) {
        SetMenu(g_mainWindow, nullptr);
        DestroyWindow(g_mainWindow);
    }
    g_mainWindow = nullptr;
    if (g_mainMenu != nullptr) DestroyMenu(g_mainMenu);
    if (g_editorMenu != nullptr) DestroyMenu(g_editorMenu);
    g_mainMenu = g_editorMenu = nullptr;
}
