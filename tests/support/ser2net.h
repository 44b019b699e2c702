#pragma once
// ser2net, the serial server, started by a test with a configuration of its own: one
// connection on a free loopback port that serves a device (quib-emu's pseudo-terminal) in
// RFC 2217 or raw mode, without its character-delay batching and without lock files.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/wait.h"

struct Ser2net {
    enum class Mode { Rfc2217, Raw };

    std::filesystem::path dir;  // where its configuration lies
    Mode mode = Mode::Rfc2217;
    std::uint16_t port = 0;     // loopback port it listens on
    pid_t pid = -1;

    // A loopback port nothing uses now: bound once and released (never listened on).
    static std::uint16_t FreePort() {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t size = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
        close(fd);
        return ntohs(a.sin_port);
    }

    // "rfc2217://127.0.0.1:PORT" or "tcp://127.0.0.1:PORT".
    std::string Url() const {
        return std::string(mode == Mode::Rfc2217 ? "rfc2217" : "tcp") + "://127.0.0.1:" + std::to_string(port);
    }

    // Writes the configuration for device with the line it opens it with (ser2net's form,
    // "9600e71") and starts ser2net; true once it listens.
    bool Start(const std::filesystem::path& where, const std::string& device, Mode how, const std::string& line) {
        dir = where;
        mode = how;
        if (port == 0) port = FreePort();
        std::ofstream(dir / "ser2net.yaml")
            << "connection: &quib\n"
            << "  accepter: " << (mode == Mode::Rfc2217 ? "telnet(rfc2217),tcp," : "tcp,") << "127.0.0.1," << port << "\n"
            << "  connector: serialdev," << device << "," << line << ",local\n"
            << "  options:\n"
            << "    chardelay: false\n";
        return Restart();
    }

    // Starts it again with the same configuration and port.
    bool Restart() {
        pid = fork();
        if (pid == 0) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen((dir / "ser2net.log").c_str(), "w", stderr);
            const std::string config = (dir / "ser2net.yaml").string();
            // -n: in the foreground; -u: no UUCP lock files; -P: its pid file in our directory.
            // Debian installs it in /usr/sbin, which an ordinary user's PATH may lack.
            const char* program = access("/usr/sbin/ser2net", X_OK) == 0 ? "/usr/sbin/ser2net" : "ser2net";
            execlp(program, "ser2net", "-n", "-u", "-c", config.c_str(), "-P", (dir / "ser2net.pid").c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        bool ended = false;
        const bool listening = WaitUntil(
            [&] {
                ended = ended || waitpid(pid, nullptr, WNOHANG) == pid;
                return ended || Listening();
            },
            kEventDeadline, [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); });
        if (ended) pid = -1;
        return listening && !ended;
    }

    // Stops it as its service would be stopped; its connections end.
    void Stop() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }

    // True when the kernel shows a listening socket on 127.0.0.1:port.
    bool Listening() const {
        std::ifstream in("/proc/net/tcp");
        char wanted[32];
        std::snprintf(wanted, sizeof wanted, "0100007F:%04X", port);
        for (std::string line; std::getline(in, line);) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            fields >> slot >> local >> remote >> state;
            if (local == wanted && state == "0A") return true;
        }
        return false;
    }

    std::string Log() const {
        std::ifstream in(dir / "ser2net.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};
