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
#include <regex>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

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
            for (int i = 0; i < 250; ++i) {
                if (waitpid(xvfb, nullptr, WNOHANG) == xvfb) break;  // display taken: next one
                if (access(socket.c_str(), F_OK) == 0) {
                    const std::string probe = "DISPLAY=" + name + " xdotool getmouselocation >/dev/null 2>&1";
                    if (std::system(probe.c_str()) == 0) {
                        display = d;
                        break;
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (display < 0) StopChild(xvfb);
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
            for (int i = 0; i < 250 && std::system(probe.c_str()) != 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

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

    // The first window whose name matches the regular expression, waiting up to `seconds`;
    // empty when none appeared.
    std::string WaitForWindow(const std::string& nameRegex, int seconds = 15) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            const std::string out = Xdotool("search --onlyvisible --name '" + nameRegex + "'");
            if (!out.empty()) return out.substr(0, out.find('\n'));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }

    // Waits until the active window (the one the window manager gave the keyboard) has a
    // name that matches; returns that name, empty when none came in time.
    std::string WaitForActiveWindow(const std::string& nameRegex, int seconds = 15) const {
        const std::regex re(nameRegex);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            std::string name = Xdotool("getactivewindow getwindowname");
            if (!name.empty() && name.back() == '\n') name.pop_back();
            if (!name.empty() && std::regex_search(name, re)) return name;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }

    // Visible windows of the window class (a menu opens one of its own).
    int CountWindows(const std::string& windowClass) const {
        const std::string out = Xdotool("search --onlyvisible --class '" + windowClass + "'");
        int n = 0;
        for (char c : out) n += c == '\n';
        return n;
    }

    // Waits until no visible window's name matches; true when it has gone.
    bool WaitForWindowGone(const std::string& nameRegex, int seconds = 15) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (Xdotool("search --onlyvisible --name '" + nameRegex + "'").empty()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
};
