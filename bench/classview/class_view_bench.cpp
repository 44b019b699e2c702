// What the class view costs the experiment: the time recorder sampling on the simulation in
// continuous sweeps on the real message loop, first without the class view, then with it
// running and 0, 10 and 40 browsers' WebSockets connected (held by browser.py, a separate
// process, whose own CPU is not counted). Prints per phase the recorder's samples a second
// and vexo's CPU (both threads) in percent of one core, beside the goal: the rate as without
// the class view, and at most 15 % of a core more with 40 browsers.
//
//   QT_QPA_PLATFORM=offscreen build/bench/classview/class_view_bench [seconds per phase]

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/recorder_samples.h"
#include "app/class_view.h"
#include "config/settings.h"
#include "device/device_link.h"
#include "instruments/class_feed_instruments.h"
#include "instruments/time_recorder.h"
#include "platform/module.h"
#include "platform/platform.h"
#include "platform/test_support.h"
#include "tests/classview/browser_driver.h"
#include "tests/support/window_test_support.h"

namespace {

struct Figures {
    double rate = 0;  // samples a second
    double cpu = 0;   // percent of one core
};

// Runs `phase` (which runs the message loop itself) and measures it.
template <typename Phase>
Figures Measure(Phase phase) {
    g_samples = 0;
    const std::int64_t wall0 = Ns(CLOCK_MONOTONIC);
    const std::int64_t cpu0 = Ns(CLOCK_PROCESS_CPUTIME_ID);
    phase();
    const double wall = static_cast<double>(Ns(CLOCK_MONOTONIC) - wall0) / 1e9;
    const double cpu = static_cast<double>(Ns(CLOCK_PROCESS_CPUTIME_ID) - cpu0) / 1e9;
    return Figures{static_cast<double>(g_samples) / wall, 100.0 * cpu / wall};
}

void Print(const char* what, const Figures& f, const Figures& base) {
    std::printf("%-28s %10.0f %12.1f %14.1f\n", what, f.rate, f.cpu, f.cpu - base.cpu);
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 5;
    InitTestPlatform("class_view_bench");
    UseRealClock();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vexo-classview-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "VEXO.INI") << "[Klassenansicht]\nPort=0\nAdresse=127.0.0.1\n";
    InitSettingsPaths((dir / "vexo").string());
    SetModuleFileNameOverride(std::string(VEXO_PLUGIN_FOLDER) + "/vexo");

    ResetLink();
    SelectSimulation();
    g_timeRecorder = TimeRecorderSettings{};
    g_timeRecorder.channelB = 1;
    g_timeRecorder.continuous = 1;
    g_timeRecorder.single = 0;
    HWND dlg = CreateDialog(GetInstance(), "YTTREE", nullptr, COUNTING_YT_PROC);
    ShowWindow(dlg, SW_SHOW);
    ProcessPendingMessages();
    FeedInstrument(FeedSource::TimeRecorder, 1);
    SendDlgItemMessage(dlg, IDC_RECORDER_START, BM_CLICK, 0, 0);
    RunMessagesFor(1000);  // settle

    std::printf("%d s per phase; time recorder on the simulation, both channels, continuous sweeps\n", seconds);
    std::printf("%-28s %10s %12s %14s\n", "phase", "samples/s", "CPU % core", "CPU % more");
    const Figures off = Measure([&] { RunMessagesFor(static_cast<DWORD>(seconds) * 1000); });
    Print("class view off", off, off);

    if (StartClassView(nullptr, nullptr, ClassViewCall::Menu) != 1) {
        std::fprintf(stderr, "the class view did not start\n");
        return 1;
    }
    const Figures none = Measure([&] { RunMessagesFor(static_cast<DWORD>(seconds) * 1000); });
    Print("class view on, 0 browsers", none, off);

    BrowserDriver load;
    if (!load.Start(BROWSER_SCRIPT)) return 1;
    const std::string ws = "ws://" + ClassViewAddress().substr(7) + "/ws";
    Figures with[2];
    const int counts[2] = {10, 40};
    for (int i = 0; i < 2; ++i) {
        with[i] = Measure([&] {
            const std::string answer =
                load.Ask("{\"cmd\": \"load\", \"clients\": " + std::to_string(counts[i]) + ", \"seconds\": " +
                             std::to_string(seconds) + ", \"url\": \"" + ws + "\"}",
                         (seconds + 60) * 1000, [] { RunMessagesFor(20); });
            if (answer.find("\"connected\": " + std::to_string(counts[i])) == std::string::npos) {
                std::fprintf(stderr, "not every browser connected: %s\n", answer.substr(0, 200).c_str());
            }
        });
        const std::string what = "class view on, " + std::to_string(counts[i]) + " browsers";
        Print(what.c_str(), with[i], off);
    }
    load.Stop();
    StopClassView();
    DestroyWindow(dlg);
    std::filesystem::remove_all(dir);

    std::printf("goal: samples/s with 40 browsers as without the class view (%.0f; measured %.0f, %.1f %%)\n",
                off.rate, with[1].rate, 100.0 * with[1].rate / off.rate);
    std::printf("goal: at most 15 %% of a core more with 40 browsers (measured %.1f %%)\n", with[1].cpu - off.cpu);
    return 0;
}
