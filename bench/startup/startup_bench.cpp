// Start-up to the first window: from exec to the X map event of the main window, on a private
// Xvfb with openbox, for vexo and for a minimal Qt Widgets program, interleaved; and the resident memory of
// each once its window is up. Prints the medians and their ratios beside the goals.
//
//   startup_bench [RUNS]      (20 runs of each by default)

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kTimeGoal = 1.2;
constexpr double kMemoryGoal = 1.15;
// After the map the program settles for this long before its memory is read.
constexpr auto kSettle = std::chrono::milliseconds(700);

pid_t g_xvfb = -1;
pid_t g_windowManager = -1;

void StopChild(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Starts Xvfb on a free display; returns its name, empty on failure.
std::string StartXvfb() {
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int d = 4400 + (getpid() * 7 + attempt * 131) % 1000;
        const std::string name = ":" + std::to_string(d);
        g_xvfb = fork();
        if (g_xvfb == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(d);
        for (int i = 0; i < 250; ++i) {
            if (waitpid(g_xvfb, nullptr, WNOHANG) == g_xvfb) break;
            if (access(socket.c_str(), F_OK) == 0) {
                xcb_connection_t* c = xcb_connect(name.c_str(), nullptr);
                const bool ok = xcb_connection_has_error(c) == 0;
                xcb_disconnect(c);
                if (ok) return name;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        StopChild(g_xvfb);
        g_xvfb = -1;
    }
    return {};
}

long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

struct Sample {
    double ms = -1;   // exec to the main window's map
    long rssKb = -1;  // resident memory after it settled
};

// Runs one program until its main window is mapped, then reads its memory and ends it.
Sample RunOnce(const std::string& display, const std::string& exe, const std::string& scratch) {
    Sample s;
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(c) != 0) return s;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("XDG_RUNTIME_DIR", scratch.c_str(), 1);
        setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
        execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto deadline = start + std::chrono::seconds(10);
    while (Clock::now() < deadline && s.ms < 0) {
        xcb_generic_event_t* e = xcb_poll_for_event(c);
        if (e == nullptr) {
            if (xcb_connection_has_error(c) != 0) break;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(e);
            const auto at = Clock::now();
            // The first ordinary window on the screen: the program's main window, or the
            // window manager's frame around it (tooltips and menus are override-redirect).
            if (map->override_redirect == 0) s.ms = std::chrono::duration<double, std::milli>(at - start).count();
        }
        free(e);
    }
    if (s.ms >= 0) {
        std::this_thread::sleep_for(kSettle);
        s.rssKb = ResidentKb(pid);
    }
    StopChild(pid);
    xcb_disconnect(c);
    return s;
}

double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const std::string display = StartXvfb();
    if (display.empty()) {
        std::fprintf(stderr, "startup_bench: Xvfb did not start\n");
        return 1;
    }
    // openbox maximises both windows as a desktop does, when it is there.
    g_windowManager = fork();
    if (g_windowManager == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        setenv("DISPLAY", display.c_str(), 1);
        execlp("openbox", "openbox", static_cast<char*>(nullptr));
        _exit(127);
    }
    const std::string probe = "DISPLAY=" + display + " xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window";
    for (int i = 0; i < 250 && std::system(probe.c_str()) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    char scratchTemplate[] = "/tmp/vexo-startup-bench-XXXXXX";
    const std::string scratch = mkdtemp(scratchTemplate);
    chmod(scratch.c_str(), 0700);
    // vexo runs from a copy in the scratch folder, so that nothing lands beside the build.
    const std::string vexo = scratch + "/vexo";
    {
        std::ifstream in(VEXO_EXECUTABLE, std::ios::binary);
        std::ofstream out(vexo, std::ios::binary);
        out << in.rdbuf();
    }
    chmod(vexo.c_str(), 0755);

    // One run of each first, so that both find the libraries and fonts in the page cache.
    RunOnce(display, vexo, scratch);
    RunOnce(display, REFERENCE_EXECUTABLE, scratch);
    std::vector<double> vexoMs, refMs, vexoKb, refKb;
    for (int i = 0; i < runs; ++i) {
        const Sample v = RunOnce(display, vexo, scratch);
        const Sample r = RunOnce(display, REFERENCE_EXECUTABLE, scratch);
        if (v.ms >= 0) vexoMs.push_back(v.ms);
        if (r.ms >= 0) refMs.push_back(r.ms);
        if (v.rssKb > 0) vexoKb.push_back(static_cast<double>(v.rssKb));
        if (r.rssKb > 0) refKb.push_back(static_cast<double>(r.rssKb));
    }
    StopChild(g_windowManager);
    StopChild(g_xvfb);
    std::string cleanup = "rm -rf '" + scratch + "'";
    if (std::system(cleanup.c_str()) != 0) std::fprintf(stderr, "startup_bench: %s left behind\n", scratch.c_str());

    const double vm = Median(vexoMs), rm = Median(refMs), vk = Median(vexoKb), rk = Median(refKb);
    std::printf("runs: %zu of vexo, %zu of the reference (of %d each)\n", vexoMs.size(), refMs.size(), runs);
    std::printf("start-up to the main window's map:  vexo %.1f ms, reference %.1f ms, ratio %.2fx (goal <= %.2fx)\n",
                vm, rm, vm / rm, kTimeGoal);
    std::printf("resident memory after start-up:     vexo %.0f kB, reference %.0f kB, ratio %.2fx (goal <= %.2fx)\n",
                vk, rk, vk / rk, kMemoryGoal);
    return vexoMs.empty() || refMs.empty() ? 1 : 0;
}
