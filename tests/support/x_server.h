#pragma once
// A private X server for tests that use the program as a pupil would: Xvfb on a display
// number of this process's own (tests run side by side), optionally with openbox as window
// manager, and xdotool to type, click and find windows.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <regex>
#include <string>
#include <thread>

#include "tests/support/wait.h"

// In a child just forked for a server, window manager or program of a test: it ends when
// the test process ends, however that ends, and it does not hold the test's output open (a
// server left running would keep ctest waiting for the end of that output).
inline void DetachTestChild() {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        if (null > STDERR_FILENO) close(null);
    }
}

struct PrivateXServer {
    pid_t xvfb = -1;
    pid_t windowManager = -1;
    int display = -1;

    static bool OnPath(const char* tool) {
        const std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
        return std::system(cmd.c_str()) == 0;
    }

    std::string Name() const { return ":" + std::to_string(display); }

    // The process that holds display d, from the lock file the X server writes; -1 if none.
    static pid_t LockOwner(int d) {
        std::FILE* f = std::fopen(("/tmp/.X" + std::to_string(d) + "-lock").c_str(), "r");
        if (f == nullptr) return -1;
        int pid = -1;
        if (std::fscanf(f, "%d", &pid) != 1) pid = -1;
        std::fclose(f);
        return static_cast<pid_t>(pid);
    }

    // Starts Xvfb and waits until it answers; with `withWindowManager` also openbox, once it
    // has taken the screen. Returns false when no server could be started.
    bool Start(bool withWindowManager) {
        for (int attempt = 0; attempt < 5 && display < 0; ++attempt) {
            const int d = 2300 + (getpid() * 7 + attempt * 131) % 2000;
            const std::string name = ":" + std::to_string(d);
            xvfb = fork();
            if (xvfb == 0) {
                DetachTestChild();
                execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                       static_cast<char*>(nullptr));
                _exit(127);
            }
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(d);
            const std::string probe = "DISPLAY=" + name + " xdotool getmouselocation >/dev/null 2>&1";
            bool taken = false;  // another server has the display: the next one
            const bool answers = WaitUntil(
                [&] {
                    taken = taken || waitpid(xvfb, nullptr, WNOHANG) == xvfb;
                    // Another test's server may hold the display while ours is failing to
                    // start: the server is ours only when its lock file names our process.
                    return taken || (LockOwner(d) == xvfb && access(socket.c_str(), F_OK) == 0 &&
                                     std::system(probe.c_str()) == 0);
                },
                kEventDeadline, [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
            if (answers && !taken) {
                display = d;
            } else {
                if (taken) xvfb = -1;
                StopChild(xvfb);
            }
        }
        if (display < 0) return false;
        if (withWindowManager) {
            windowManager = fork();
            if (windowManager == 0) {
                DetachTestChild();
                setenv("DISPLAY", Name().c_str(), 1);
                execlp("openbox", "openbox", static_cast<char*>(nullptr));
                _exit(127);
            }
            // openbox sets _NET_SUPPORTING_WM_CHECK on the root window once it runs.
            const std::string probe = "DISPLAY=" + Name() + " xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window";
            if (!WaitUntil([&] { return std::system(probe.c_str()) == 0; }, kEventDeadline,
                           [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); })) {
                Stop();
                return false;
            }
        }
        return true;
    }

    // Between two looks at the screen.
    static void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

    static void StopChild(pid_t& pid) {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }

    void Stop() {
        StopChild(windowManager);
        StopChild(xvfb);
        display = -1;
    }

    // Runs xdotool with `args` on this display; returns its standard output.
    std::string Xdotool(const std::string& args, int* status = nullptr) const {
        const std::string cmd = "DISPLAY=" + Name() + " xdotool " + args + " 2>/dev/null";
        std::string out;
        FILE* p = popen(cmd.c_str(), "r");
        if (p == nullptr) return out;
        char buf[512];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        const int rc = pclose(p);
        if (status != nullptr) *status = rc;
        return out;
    }

    // For a failure's message: whether the window manager runs, the name of every window,
    // and the map and window-manager state of the windows whose name matches.
    std::string Describe(const std::string& nameRegex) const {
        std::string out = std::string("window manager ") + (kill(windowManager, 0) == 0 ? "runs" : "gone") +
                          "; windows:\n" + Xdotool("search --name . getwindowname %@");
        const std::string ids = Xdotool("search --name '" + nameRegex + "'");
        for (size_t at = 0, end; (end = ids.find('\n', at)) != std::string::npos; at = end + 1) {
            const std::string id = ids.substr(at, end - at);
            const std::string cmd = "DISPLAY=" + Name() + " sh -c 'xwininfo -id " + id + " | grep -i \"map state\"; xprop -id " +
                                    id + " WM_STATE _NET_WM_STATE _NET_WM_DESKTOP' 2>&1";
            out += id + ":\n";
            if (FILE* p = popen(cmd.c_str(), "r")) {
                char buf[512];
                for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
                pclose(p);
            }
        }
        return out;
    }
    // Whether a program of the test still runs, for a failure's message; one that ended is
    // reaped (pid becomes -1).
    static std::string ProcessState(pid_t& pid) {
        int status = 0;
        if (pid <= 0 || waitpid(pid, &status, WNOHANG) != pid) return "the program runs";
        pid = -1;
        return "the program ended with status " + std::to_string(status);
    }

    // The first window whose name matches the regular expression, waiting up to `seconds`;
    // empty when none appeared.
    std::string WaitForWindow(const std::string& nameRegex, int seconds = 20) const {
        std::string out;
        WaitUntil([&] { return !(out = Xdotool("search --onlyvisible --name '" + nameRegex + "'")).empty(); },
                  std::chrono::seconds(seconds), Pause);
        return out.substr(0, out.find('\n'));
    }

    // Waits until the active window (the one the window manager gave the keyboard) has a
    // name that matches; returns that name, empty when none came in time.
    std::string WaitForActiveWindow(const std::string& nameRegex, int seconds = 20) const {
        const std::regex re(nameRegex);
        std::string name;
        const bool active = WaitUntil(
            [&] {
                name = Xdotool("getactivewindow getwindowname");
                if (!name.empty() && name.back() == '\n') name.pop_back();
                return !name.empty() && std::regex_search(name, re);
            },
            std::chrono::seconds(seconds), Pause);
        return active ? name : std::string();
    }

    // Waits until no visible window's name matches; true when it has gone (a deadline of 0
    // looks once).
    bool WaitForWindowGone(const std::string& nameRegex, int seconds = 20) const {
        return WaitUntil([&] { return Xdotool("search --onlyvisible --name '" + nameRegex + "'").empty(); },
                         std::chrono::seconds(seconds), Pause);
    }

    // Waits until the server, the window manager and `program` (a process of the test) have
    // all taken what was sent to them: every thread of each asleep, several looks in a row.
    // A key typed, a click or a window opened has then been handled, and the next key goes to
    // the window that has the keyboard now. False when they were still busy at the deadline.
    bool WaitUntilIdle(pid_t program, std::chrono::milliseconds deadline = kEventDeadline) const {
        int quiet = 0;
        return WaitUntil(
            [&] {
                quiet = AllAsleep({xvfb, windowManager, program}) ? quiet + 1 : 0;
                return quiet >= 5;
            },
            deadline, [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); });
    }

    // True when no thread of the processes (those > 0) runs or waits to run.
    static bool AllAsleep(std::initializer_list<pid_t> pids) {
        for (pid_t pid : pids) {
            if (pid <= 0) continue;
            std::error_code ec;
            for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
                std::ifstream in(task.path() / "stat");
                std::string line;
                std::getline(in, line);
                // "tid (name) S ...": the state follows the name's closing parenthesis.
                const size_t close = line.rfind(')');
                if (close == std::string::npos || close + 2 >= line.size()) continue;
                const char state = line[close + 2];
                if (state == 'R' || state == 'D') return false;
            }
        }
        return true;
    }

    // Types keys (xdotool key syntax) into the window that has the keyboard, once what came
    // before has been handled, and waits until `program` has taken them. False when xdotool
    // failed or the program stayed busy.
    bool Keys(const std::string& keys, pid_t program) const {
        if (!WaitUntilIdle(program)) return false;
        int status = 0;
        Xdotool("key --delay 60 " + keys, &status);
        return status == 0 && WaitUntilIdle(program);
    }

    // Types text into the window that has the keyboard and waits until `program` took it.
    bool Type(const std::string& text, pid_t program) const {
        if (!WaitUntilIdle(program)) return false;
        int status = 0;
        Xdotool("type --delay 40 '" + text + "'", &status);
        return status == 0 && WaitUntilIdle(program);
    }

    // Presses `keys` and waits until one more window of `windowClass` is on the screen (the
    // popup of a menu); keys typed before the popup holds the keyboard would reach the window
    // below. True when it opened.
    bool OpensAPopup(const std::string& keys, pid_t program, const std::string& windowClass) const {
        const int before = CountWindows(windowClass);
        Keys(keys, program);
        return WaitUntil([&] { return CountWindows(windowClass) > before; }) && WaitUntilIdle(program);
    }

    // Visible windows of the window class (a menu opens one of its own).
    int CountWindows(const std::string& windowClass) const {
        const std::string out = Xdotool("search --onlyvisible --class '" + windowClass + "'");
        int n = 0;
        for (char c : out) n += c == '\n';
        return n;
    }
};
