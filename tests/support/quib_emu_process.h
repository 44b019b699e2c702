#pragma once
// quib-emu as its users run it: a process of its own with options, its pseudo-terminal
// linked at a path that the program opens as its port. The test may hold its standard input
// (to tell it new values) and its standard output (what it shows); the rest goes to
// /dev/null. It ends with the test process, however that ends.
// The test target defines QUIB_EMU_PATH, the emulator's executable.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/wait.h"

class QuibEmuProcess {
public:
    // Which of its standard streams the test holds.
    enum Streams : unsigned { kNoStreams = 0, kInput = 1, kOutput = 2 };

    QuibEmuProcess() = default;
    QuibEmuProcess(const QuibEmuProcess&) = delete;
    QuibEmuProcess& operator=(const QuibEmuProcess&) = delete;
    ~QuibEmuProcess() { Stop(); }

    // Starts quib-emu with `args`; with a `link`, also "--link <link>", and waits until the
    // link is there. False when it could not be started or made no link before the deadline.
    bool Start(std::vector<std::string> args, const std::string& link = "", unsigned streams = kNoStreams) {
        Stop();
        status_ = -1;
        if (!link.empty()) {
            args.push_back("--link");
            args.push_back(link);
        }
        int in[2] = {-1, -1}, out[2] = {-1, -1};
        if ((streams & kInput) != 0 && pipe(in) != 0) return false;
        if ((streams & kOutput) != 0 && pipe(out) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int null = open("/dev/null", O_RDWR);
            dup2(in[0] >= 0 ? in[0] : null, STDIN_FILENO);
            dup2(out[1] >= 0 ? out[1] : null, STDOUT_FILENO);
            for (int fd : {in[0], in[1], out[0], out[1], null})
                if (fd > STDERR_FILENO) close(fd);
            std::vector<char*> argv{const_cast<char*>("quib-emu")};
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(QUIB_EMU_PATH, argv.data());
            _exit(127);
        }
        if (in[0] >= 0) close(in[0]);
        if (out[1] >= 0) close(out[1]);
        input_ = in[1];
        output_ = out[0];
        if (output_ >= 0) fcntl(output_, F_SETFL, O_NONBLOCK);
        if (pid_ < 0) return false;
        if (link.empty()) return true;
        return WaitUntil([&] { return access(link.c_str(), F_OK) == 0 || Ended(); }) && !Ended();
    }

    // Stops it as Ctrl+C does (it closes its device and removes its link) and waits for it.
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
        for (int* fd : {&input_, &output_}) {
            if (*fd >= 0) close(*fd);
            *fd = -1;
        }
        printed_.clear();
    }

    // Its exit status once it has ended; -1 when it still runs at the deadline (it is then
    // stopped) or ended by a signal.
    int WaitForExit(std::chrono::milliseconds deadline = kEventDeadline) {
        const bool ended = WaitUntil([&] { return Ended(); }, deadline);
        const int status = status_;
        Stop();
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Writes a line to its standard input (kInput), as typed at its prompt.
    bool Tell(const std::string& line) {
        const std::string text = line + "\n";
        return input_ >= 0 && write(input_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }

    // Everything it printed so far (kOutput), once that holds `text` or the deadline has
    // passed.
    std::string OutputWith(const std::string& text, std::chrono::milliseconds deadline = kEventDeadline) {
        WaitUntil(
            [&] {
                char buf[512];
                for (ssize_t n; output_ >= 0 && (n = read(output_, buf, sizeof buf)) > 0;) printed_.append(buf, n);
                return printed_.find(text) != std::string::npos;
            },
            deadline);
        return printed_;
    }

private:
    // True once the process has ended (its status kept).
    bool Ended() {
        if (pid_ <= 0) return true;
        if (waitpid(pid_, &status_, WNOHANG) != pid_) return false;
        pid_ = 0;
        return true;
    }

    pid_t pid_ = -1;  // 0 once it ended and was waited for
    int status_ = 0;
    int input_ = -1;
    int output_ = -1;
    std::string printed_;
};
