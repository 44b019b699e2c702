#pragma once
// A small web server for watching only: one page and its files below a secret path, and a
// WebSocket through which the watchers get what the site sends them. It runs in a thread of
// its own and guards itself: a wrong or missing secret gets 404 without a reason, only GET
// and HEAD are answered, every response carries a strict Content-Security-Policy, a request
// larger than a few kilobytes, a client that sends faster than a watcher would and a client
// that cannot keep up are cut off, and the number of watchers is capped. Nothing it serves
// comes from a file.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

struct WebReply {
    int status = 404;              // 200, 404, 503, ...
    std::string contentType;       // "text/html; charset=utf-8", ...
    std::string body;
    std::string attachmentName;    // non-empty: sent for download under this file name
};

// What the server serves; every call comes on the server's thread.
struct WebSite {
    virtual ~WebSite() = default;
    // A file below the secret path ("" for the page itself, "app.js", ...); `prefix` is the
    // secret path ("/k/TOKEN") for links inside the page.
    virtual WebReply Get(const std::string& name, const std::string& prefix) = 0;
    // The page that tells a browser that all places are taken.
    virtual WebReply Full() = 0;
    // Messages for a watcher that just connected, so that it starts with what the others
    // already have.
    virtual void Greet(std::vector<std::string>& messages) = 0;
    // Called every kWebTickMs: messages for every watcher (none when nothing changed).
    virtual void Tick(std::vector<std::string>& messages) = 0;
};

constexpr int kWebTickMs = 50;               // at most 20 batches a second
constexpr int kWebMaxClients = 60;           // WebSocket watchers at once
constexpr int kWebMaxRequestBytes = 4096;    // request line and headers
constexpr int kWebMaxMessageBytes = 1024;    // what a watcher may send in one message

struct WebServerOptions {
    std::string address;   // listening address; empty: every address of the machine
    int port = 0;          // 0: any free port
    std::string token;     // the secret path segment
    int maxClients = kWebMaxClients;
};

struct WebServer;

// Starts the server thread and waits until it listens. Returns null and sets `error` (a
// German sentence) when the address or port cannot be taken.
WebServer* StartWebServer(const WebServerOptions& options, WebSite* site, std::string& error);
// Ends the thread after closing every connection; the site is no longer called afterwards.
void StopWebServer(WebServer* server);
int WebServerPort(const WebServer* server);
int WebClientCount(const WebServer* server);

// The machine's IPv4 addresses that are not loopback, the first usable one first.
std::vector<std::string> MachineAddresses();

// A random secret of `bytes` bytes from the system's generator, as lower-case hex.
std::string RandomToken(int bytes);
