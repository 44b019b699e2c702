#pragma once
// What the window tests and benchmarks share: the platform started under the program's
// name, the folder that screenshots go to, message boxes answered and recorded, and a
// modeless dialog opened as the user sees it.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/hooks.h"
#include "platform/test_support.h"
#include "platform/window.h"

// Starts the platform with `name` as the program name. Qt keeps argc and argv, so they
// live as long as the process; the platform itself starts only once.
inline void InitTestPlatform(const char* name) {
    static std::string arg0;
    static char* argv[] = {nullptr, nullptr};
    static int argc = 1;
    if (argv[0] == nullptr) {
        arg0 = name;
        argv[0] = arg0.data();
    }
    InitPlatform(argc, argv);
}

// Where a test writes a screenshot called `fileName`: the folder named by VEXO_TEST_OUTPUT,
// else the build's test-output folder (or the system's temporary folder outside the build).
// The folder is created when it is missing.
inline std::string TestOutputPath(const char* fileName) {
    const char* env = std::getenv("VEXO_TEST_OUTPUT");
    std::error_code ec;
#ifdef VEXO_TEST_OUTPUT_DEFAULT
    const std::filesystem::path fallback(VEXO_TEST_OUTPUT_DEFAULT);
#else
    const std::filesystem::path fallback = std::filesystem::temp_directory_path(ec);
#endif
    const std::filesystem::path dir = env != nullptr && *env != '\0' ? std::filesystem::path(env) : fallback;
    std::filesystem::create_directories(dir, ec);
    return (dir / fileName).string();
}

// Answers every message box with OK and keeps its text in `boxes` (emptied first), in the
// order they were shown. `boxes` must outlive the hook.
inline void RecordMessageBoxes(std::vector<std::string>& boxes) {
    boxes.clear();
    Hooks().messageBox = [&boxes](HWND, const std::string& text, const std::string&, UINT) {
        boxes.push_back(text);
        return IDOK;
    };
}

// A modeless dialog from the program's templates on the record `param`, shown and with its
// first messages handled.
inline HWND OpenShownDialog(const char* templateName, DLGPROC proc, LPARAM param = 0) {
    HWND dlg = CreateDialogParam(GetInstance(), templateName, nullptr, proc, param);
    if (dlg == nullptr) return nullptr;
    ShowWindow(dlg, SW_SHOW);
    ProcessPendingMessages();
    return dlg;
}
