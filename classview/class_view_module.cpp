// The class view's plugin library: the web server with the class view's site, started and
// stopped by the program through the table of class_view_plugin.h.

#include <qrencode.h>

#include <cstring>
#include <string>

#include "classview/class_view_plugin.h"
#include "classview/class_view_site.h"
#include "platform/web/web_server.h"

// The handle the program holds between start and stop. The web server is started with a pointer to
// `site`, so the struct stays at one heap address and has to outlast `web`.
struct ClassViewServer {
    ClassViewSite site;
    WebServer* web = nullptr;
    std::string address;  // what the page's address names: the listening or the first address
    std::vector<std::string> others;  // further addresses of the machine
    std::string token;
};

namespace {

constexpr int kTokenBytes = 16;  // 128 bits

// Cuts `text` to fit and ends it with a zero: with a size of 4, "Fehler" becomes "Feh". Without a
// buffer or room nothing is written.
void CopyOut(const std::string& text, char* out, int size) {
    if (out == nullptr || size <= 0) return;
    const std::size_t n = text.size() < static_cast<std::size_t>(size - 1) ? text.size() : static_cast<std::size_t>(size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

ClassViewServer* Start(const char* address, int port, ClassFeed* feed, char* error, int errorSize) {
    auto* s = new ClassViewServer;
    s->site.feed = feed;
    s->token = RandomToken(kTokenBytes);
    WebServerOptions options;
    options.address = address != nullptr ? address : "";
    options.port = port;
    options.token = s->token;
    std::string why;
    s->web = StartWebServer(options, &s->site, why);
    if (s->web == nullptr) {
        CopyOut(why, error, errorSize);
        delete s;
        return nullptr;
    }
    const std::vector<std::string> all = MachineAddresses();
    if (!options.address.empty() && options.address != "0.0.0.0") {
        s->address = options.address;
    } else if (!all.empty()) {
        s->address = all[0];
        s->others.assign(all.begin() + 1, all.end());
    } else {
        s->address = "127.0.0.1";  // a machine without a network: only its own browser
    }
    return s;
}

void Stop(ClassViewServer* s) {
    if (s == nullptr) return;
    StopWebServer(s->web);
    delete s;
}

int Clients(const ClassViewServer* s) { return s != nullptr ? WebClientCount(s->web) : 0; }

int Addresses(const ClassViewServer* s, char* out, int size) {
    if (s == nullptr) return 0;
    const std::string tail = ":" + std::to_string(WebServerPort(s->web)) + "/k/" + s->token;
    std::string text = "http://" + s->address + tail;
    for (const std::string& a : s->others) text += "\nhttp://" + a + tail;
    CopyOut(text, out, size);
    // A text that did not fit reports 0 although its cut start is in `out`: with a size of 60, 59
    // characters return 59 and 60 return 0.
    return static_cast<int>(text.size() < static_cast<std::size_t>(size) ? text.size() : 0);
}

int QrCode(const char* text, unsigned char* modules, int capacity) {
    // Version 0 lets the encoder choose the symbol size; the last argument keeps upper and lower
    // case apart.
    QRcode* code = QRcode_encodeString(text, 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (code == nullptr) return 0;
    const int w = code->width;
    int result = 0;
    if (w * w <= capacity) {
        // Only the lowest bit of a byte tells dark from light; the encoder keeps other facts about
        // the module in the higher ones.
        for (int i = 0; i < w * w; ++i) modules[i] = code->data[i] & 1;
        result = w;
    }
    QRcode_free(code);
    return result;
}

const ClassViewPlugin kPlugin = {kClassViewPluginVersion, Start, Stop, Clients, Addresses, QrCode};

}  // namespace

// C linkage keeps the name unmangled, so that it can be looked up as kClassViewPluginEntry.
extern "C" __attribute__((visibility("default"))) const ClassViewPlugin* VexoClassViewPlugin() { return &kPlugin; }
