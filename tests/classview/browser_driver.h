#pragma once
// The test side of browser.py: starts it as a child process and sends it one JSON command a
// line, waiting for its one-line answer with a deadline. While it waits, the program's
// message loop runs only through `pump` (called whenever no answer is there yet), so that a
// test decides how far the program's clock moves meanwhile.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

class BrowserDriver {
public:
    ~BrowserDriver() { Stop(); }

    bool Start(const std::string& script) {
        int toChild[2];
        int fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            dup2(toChild[0], STDIN_FILENO);
            dup2(fromChild[1], STDOUT_FILENO);
            close(toChild[1]);
            close(fromChild[0]);
            execlp("python3", "python3", script.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        in_ = toChild[1];
        out_ = fromChild[0];
        return pid_ > 0;
    }

    // Sends one command and returns the answer line ("" after `timeoutMs` or a dead child).
    std::string Ask(const std::string& json, int timeoutMs = 60000, const std::function<void()>& pump = nullptr) {
        const std::string line = json + "\n";
        if (write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return "";
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const std::size_t nl = buf_.find('\n');
            if (nl != std::string::npos) {
                std::string answer = buf_.substr(0, nl);
                buf_.erase(0, nl + 1);
                return answer;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return "";
            pollfd p{out_, POLLIN, 0};
            const int slice = pump ? 0 : static_cast<int>(left.count());
            if (poll(&p, 1, slice) <= 0) {
                if (pump) pump();
                continue;
            }
            char chunk[65536];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0) return "";
            buf_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    void Stop() {
        if (pid_ <= 0) return;
        Ask(R"({"cmd": "quit"})", 20000);
        close(in_);
        close(out_);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (waitpid(pid_, nullptr, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
                break;
            }
            usleep(20000);
        }
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buf_;
};

// The text of a JSON string (with the escapes \" \\ \n \r \t; answers hold no others), or the raw value.
inline std::string JsonField(const std::string& answer, const std::string& name) {
    const std::string key = "\"" + name + "\": ";
    std::size_t at = answer.find(key);
    if (at == std::string::npos) return "";
    at += key.size();
    if (answer[at] != '"') {
        const std::size_t end = answer.find_first_of(",}", at);
        return answer.substr(at, end - at);
    }
    std::string out;
    for (std::size_t i = at + 1; i < answer.size() && answer[i] != '"'; ++i) {
        char c = answer[i];
        if (c == '\\' && i + 1 < answer.size()) {
            c = answer[++i];
            if (c == 'n') c = '\n';
            if (c == 'r') c = '\r';
            if (c == 't') c = '\t';
        }
        out += c;
    }
    return out;
}
