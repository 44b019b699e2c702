/*
 * Serves the pages and live messages of a WebSite over HTTP and WebSocket on one port, from a
 * thread of its own. StartWebServer starts that thread and waits until the port is open or has
 * failed; StopWebServer ends its event loop, waits and frees everything. Inside the thread an
 * Engine accepts connections, reads the request head, checks the token in the path and then either
 * answers once and closes or hands the socket to the WebSocket server, which turns it into a
 * watcher. A timer enforces the deadlines and sends the site's new messages to the watchers. The
 * client count and the port are atomics because other threads read them.
 */
#include "platform/web/web_server.h"

#include <sys/random.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <cstdio>
#include <future>
#include <map>
#include <memory>

namespace {

// Deadlines are checked in Engine::Tick, so a late connection can live up to about one tick longer
// than this.
constexpr qint64 kHeaderDeadlineMs = 5000;      // the request must be complete by then
constexpr qint64 kReplyDeadlineMs = 120000;     // a reply must be fetched by then
constexpr int kMaxPendingConnections = 150;     // plain requests at once, all clients together
constexpr qint64 kMaxQueuedBytes = 64LL << 20;  // a watcher further behind is cut off
// New connections of one address: a burst of this many, then this many a second.
constexpr double kConnectionBurst = 200.0;
// An emptied bucket has room for one more connection after 50 ms, since 50 * 20 / 1000 = 1.
constexpr double kConnectionsPerSecond = 20.0;
// Messages a watcher may send (the page sends none): a few, then one a second.
constexpr double kMessageBurst = 10.0;
constexpr double kMessagesPerSecond = 1.0;

// Each entry ends in CRLF, and ResponseBytes adds the blank line that ends the head. The page
// address contains the token, so no-referrer matters: it keeps browsers from passing that address
// on. "Connection: close" matches Answer, which closes after one reply.
const char* const kSecurityHeaders =
    "Content-Security-Policy: default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
    "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'\r\n"
    "X-Content-Type-Options: nosniff\r\n"
    "X-Frame-Options: DENY\r\n"
    "Referrer-Policy: no-referrer\r\n"
    "Cache-Control: no-store\r\n"
    "Connection: close\r\n";

// A bucket that fills at `rate` a second up to `burst`; each event takes one.
struct Bucket {
    double level = 0;
    // Time of the last Take on the engine's clock; Accept also reads 0 as "new bucket, not filled
    // yet".
    qint64 atMs = 0;
    // Refills for the time since the last call, then takes one if a whole one is there. With burst
    // 10 and rate 1, a minute of silence still gives only 10. A refused call keeps the fraction
    // gathered so far, so repeated refusals don't delay the refill. A new bucket starts empty, so
    // its owner sets level to the burst first.
    bool Take(qint64 nowMs, double burst, double rate) {
        level = std::min(burst, level + (nowMs - atMs) * rate / 1000.0);
        atMs = nowMs;
        if (level < 1.0) return false;
        level -= 1.0;
        return true;
    }
};

const char* StatusText(int status) {
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    }
    return "Error";
}

// Content-Length gives the size of the body even when withBody is false, so a HEAD reply carries
// the same head as the GET reply.
QByteArray ResponseBytes(const WebReply& r, bool withBody) {
    QByteArray out;
    out += "HTTP/1.1 " + QByteArray::number(r.status) + " " + StatusText(r.status) + "\r\n";
    if (!r.contentType.empty()) out += "Content-Type: " + QByteArray::fromStdString(r.contentType) + "\r\n";
    out += "Content-Length: " + QByteArray::number(static_cast<qint64>(r.body.size())) + "\r\n";
    if (r.status == 405) out += "Allow: GET, HEAD\r\n";
    if (!r.attachmentName.empty()) {
        out += "Content-Disposition: attachment; filename=\"" + QByteArray::fromStdString(r.attachmentName) + "\"\r\n";
    }
    out += kSecurityHeaders;
    out += "\r\n";
    if (withBody) out += QByteArray::fromStdString(r.body);
    return out;
}

WebReply Plain(int status, const char* text) {
    WebReply r;
    r.status = status;
    r.contentType = "text/plain; charset=utf-8";
    r.body = text;
    return r;
}

// Equal without leaking through the time where the texts first differ.
bool SameSecret(const QByteArray& a, const std::string& b) {
    if (static_cast<std::size_t>(a.size()) != b.size()) return false;
    unsigned diff = 0;
    // Collects the differing bits of all bytes instead of stopping at the first mismatch. Only a
    // different length ends the comparison early.
    for (std::size_t i = 0; i < b.size(); ++i) diff |= static_cast<unsigned char>(a[static_cast<qsizetype>(i)]) ^ static_cast<unsigned char>(b[i]);
    return diff == 0;
}

struct Request {
    QByteArray method;
    QByteArray path;     // without the query
    bool upgrade = false;  // asks for a WebSocket
    QByteArray host;
    QByteArray origin;
};

// Parses the request line and the headers this server looks at; false when malformed.
bool ParseRequest(const QByteArray& head, Request& r) {
    const QList<QByteArray> lines = head.split('\n');
    if (lines.isEmpty()) return false;
    const QList<QByteArray> first = lines[0].trimmed().split(' ');
    if (first.size() != 3 || !first[2].startsWith("HTTP/1.")) return false;
    r.method = first[0];
    QByteArray target = first[1];
    const qsizetype q = target.indexOf('?');
    if (q >= 0) target.truncate(q);
    r.path = target;
    bool upgradeHeader = false;
    bool connectionUpgrade = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "upgrade") upgradeHeader = value.toLower() == "websocket";
        // Connection may be a list such as "keep-alive, Upgrade", hence the search within the
        // value, while Upgrade has to match as a whole.
        if (name == "connection") connectionUpgrade = value.toLower().contains("upgrade");
        if (name == "host") r.host = value;
        if (name == "origin") r.origin = value;
    }
    r.upgrade = upgradeHeader && connectionUpgrade;
    return true;
}

// Holds a plain pointer, so copies in the vector are cheap; the socket is freed by Drop or
// Shutdown, not by this struct.
struct Watcher {
    QWebSocket* socket = nullptr;
    Bucket sent;  // what it sends us
};

// Everything of one running server; created, used and destroyed on the server thread.
class Engine {
public:
    Engine(const WebServerOptions& options, WebSite* site, std::atomic<int>& clients, std::atomic<int>& port)
        : options_(options), site_(site), clientCount_(clients), port_(port),
          sockets_(QStringLiteral("Vexo"), QWebSocketServer::NonSecureMode) {
        prefix_ = "/k/" + options_.token;
        // Once Upgrade has removed a socket from pending_, Tick no longer watches it, so the
        // WebSocket server needs a time limit of its own for the handshake.
        sockets_.setHandshakeTimeout(static_cast<int>(kHeaderDeadlineMs));
        sockets_.setMaxPendingConnections(options_.maxClients);
        clock_.start();
    }

    bool Listen(std::string& error) {
        QHostAddress address(QHostAddress::Any);
        if (!options_.address.empty() && !address.setAddress(QString::fromStdString(options_.address))) {
            error = "Die Adresse \"" + options_.address + "\" ist keine gültige IP-Adresse.";
            return false;
        }
        if (!listener_.listen(address, static_cast<quint16>(options_.port))) {
            error = "Der Port " + std::to_string(options_.port) + " lässt sich nicht öffnen: " +
                    listener_.errorString().toStdString();
            return false;
        }
        // Read back from the listener because port 0 lets the system choose one.
        port_ = listener_.serverPort();
        // Connecting after listen() loses nothing: newConnection is delivered by the event loop,
        // which run() enters only after Listen has returned.
        QObject::connect(&listener_, &QTcpServer::newConnection, [this] { Accept(); });
        QObject::connect(&sockets_, &QWebSocketServer::newConnection, [this] { TakeWatchers(); });
        QObject::connect(&ticker_, &QTimer::timeout, [this] { Tick(); });
        ticker_.start(kWebTickMs);
        return true;
    }

    // Must run on the server thread after its event loop has ended. Signals are disconnected
    // before abort(), because the disconnected signal would otherwise call Drop or Forget and
    // erase from the container being walked.
    void Shutdown() {
        ticker_.stop();
        listener_.close();
        for (Watcher& w : watchers_) {
            w.socket->disconnect();
            w.socket->abort();
            delete w.socket;
        }
        watchers_.clear();
        for (auto& [socket, pending] : pending_) {
            socket->disconnect();
            socket->abort();
            delete socket;
        }
        pending_.clear();
        clientCount_ = 0;
    }

private:
    // State of a connection from Accept until it closes or becomes a WebSocket. The deadline first
    // limits the request and, once answered, the fetching of the reply. Both connection handles
    // are kept so that Upgrade can detach exactly these two handlers.
    struct Pending {
        qint64 deadlineMs = 0;
        bool answered = false;
        QMetaObject::Connection reading;
        QMetaObject::Connection closing;
    };

    void Accept() {
        // One newConnection signal can stand for several waiting connections, so the queue is
        // emptied.
        while (QTcpSocket* s = listener_.nextPendingConnection()) {
            const qint64 now = clock_.elapsed();
            // Keeps the map bounded; clearing it gives every address a full burst again.
            if (perAddress_.size() > 4096) perAddress_.clear();  // a school net has fewer
            Bucket& b = perAddress_[s->peerAddress().toString().toStdString()];
            if (b.atMs == 0) {
                b.level = kConnectionBurst;
                b.atMs = now;
            }
            // pending_ also holds answered sockets that are still sending, so slow readers count
            // towards the limit. When that limit is reached, Take isn't called and the address
            // loses nothing from its bucket.
            if (static_cast<int>(pending_.size()) >= kMaxPendingConnections ||
                !b.Take(now, kConnectionBurst, kConnectionsPerSecond)) {
                s->abort();
                s->deleteLater();
                continue;
            }
            Pending& p = pending_[s];
            p.deadlineMs = now + kHeaderDeadlineMs;
            p.reading = QObject::connect(s, &QTcpSocket::readyRead, [this, s] { Read(s); });
            p.closing = QObject::connect(s, &QTcpSocket::disconnected, [this, s] { Forget(s); });
        }
    }

    // Can be called twice for one socket: the second call finds no entry and returns. deleteLater
    // is needed because this often runs inside a signal of the very socket it removes.
    void Forget(QTcpSocket* s) {
        auto it = pending_.find(s);
        if (it == pending_.end()) return;
        QObject::disconnect(it->second.reading);
        QObject::disconnect(it->second.closing);
        pending_.erase(it);
        s->deleteLater();
    }

    // Sends the one reply of this connection. disconnectFromHost closes only after the queued
    // bytes are written, hence the new, longer deadline. It may also lead to Forget, which erases
    // the entry, so p must not be used after it; callers return at once.
    void Answer(QTcpSocket* s, const WebReply& reply, bool withBody) {
        Pending& p = pending_[s];
        p.answered = true;
        p.deadlineMs = clock_.elapsed() + kReplyDeadlineMs;
        QObject::disconnect(p.reading);
        s->write(ResponseBytes(reply, withBody));
        s->disconnectFromHost();
    }

    // The request is only looked at, not taken from the socket, so that a WebSocket
    // handshake can be handed on whole.
    void Read(QTcpSocket* s) {
        auto it = pending_.find(s);
        if (it == pending_.end() || it->second.answered) return;
        // Peeking returns everything from the start of the request each time, so a head arriving
        // in pieces needs no buffer here. The one extra byte tells a request at the limit from one
        // beyond it.
        const QByteArray seen = s->peek(kWebMaxRequestBytes + 1);
        const qsizetype end = seen.indexOf("\r\n\r\n");
        if (end < 0) {
            if (seen.size() > kWebMaxRequestBytes) Answer(s, Plain(431, "Anfrage zu groß"), true);
            return;
        }
        Request r;
        if (!ParseRequest(seen.left(end), r)) {
            Answer(s, Plain(400, "Ungültige Anfrage"), true);
            return;
        }
        // The secret first: without it nothing else is told, not even the allowed methods.
        const QByteArray head = QByteArray::fromStdString(prefix_);
        // What follows the token: for token "abc", "/k/abc/ws" gives "ws", while "/k/abc" and
        // "/k/abc/" both give an empty text, the main page. "\x01" marks a missing or wrong token,
        // since empty is already a valid result.
        QByteArray rest;
        if (r.path.startsWith("/k/")) {
            const qsizetype slash = r.path.indexOf('/', 3);
            const QByteArray secret = r.path.mid(3, slash < 0 ? -1 : slash - 3);
            if (SameSecret(secret, options_.token)) rest = slash < 0 ? QByteArray() : r.path.mid(slash + 1);
            else rest = "\x01";
        } else {
            rest = "\x01";
        }
        if (rest == "\x01") {
            Answer(s, Plain(404, "Nicht gefunden"), r.method != "HEAD");
            return;
        }
        if (r.method != "GET" && r.method != "HEAD") {
            Answer(s, Plain(405, "Nur zum Ansehen"), true);
            return;
        }
        if (r.upgrade) {
            Upgrade(s, r, rest);
            return;
        }
        WebReply reply = site_->Get(rest.toStdString(), prefix_);
        // Only the main page is replaced when all places are taken; other paths are still served,
        // so pages already open can load their files.
        if (reply.status == 200 && rest.isEmpty() && static_cast<int>(watchers_.size()) >= options_.maxClients) {
            reply = site_->Full();
        }
        Answer(s, reply, r.method != "HEAD");
    }

    void Upgrade(QTcpSocket* s, const Request& r, const QByteArray& rest) {
        if (rest != "ws" || r.method != "GET") {
            Answer(s, Plain(404, "Nicht gefunden"), true);
            return;
        }
        // Only the page itself may open the feed: a browser names the page's origin.
        if (!r.origin.isEmpty() && r.origin != "http://" + r.host) {
            Answer(s, Plain(404, "Nicht gefunden"), true);
            return;
        }
        if (static_cast<int>(watchers_.size()) >= options_.maxClients) {
            Answer(s, site_->Full(), true);
            return;
        }
        // Both handlers must be gone before the hand-over: Read would otherwise answer on a socket
        // the WebSocket server now uses, and Forget would delete it. The unread request is still
        // in the socket for the handshake.
        auto it = pending_.find(s);
        QObject::disconnect(it->second.reading);
        QObject::disconnect(it->second.closing);
        pending_.erase(it);
        sockets_.handleConnection(s);
    }

    void TakeWatchers() {
        while (QWebSocket* ws = sockets_.nextPendingConnection()) {
            // Checked again because several handshakes can be under way at once, each having
            // passed the check in Upgrade while a place was still free.
            if (static_cast<int>(watchers_.size()) >= options_.maxClients) {
                ws->close(QWebSocketProtocol::CloseCodeTooMuchData, QStringLiteral("voll"));
                ws->deleteLater();
                continue;
            }
            ws->setMaxAllowedIncomingFrameSize(kWebMaxMessageBytes);
            ws->setMaxAllowedIncomingMessageSize(kWebMaxMessageBytes);
            Watcher w;
            w.socket = ws;
            w.sent.level = kMessageBurst;
            w.sent.atMs = clock_.elapsed();
            watchers_.push_back(w);
            QObject::connect(ws, &QWebSocket::textMessageReceived, [this, ws](const QString&) { Heard(ws); });
            QObject::connect(ws, &QWebSocket::binaryMessageReceived, [this, ws](const QByteArray&) { Heard(ws); });
            QObject::connect(ws, &QWebSocket::disconnected, [this, ws] { Drop(ws); });
            std::vector<std::string> greeting;
            // The greeting goes to the new watcher alone. Tick runs on the same thread, so no tick
            // message can slip in before it.
            site_->Greet(greeting);
            for (const std::string& m : greeting) ws->sendTextMessage(QString::fromStdString(m));
        }
        clientCount_ = static_cast<int>(watchers_.size());
    }

    // The content of a message is ignored; only its arrival counts against the bucket.
    void Heard(QWebSocket* ws) {
        for (Watcher& w : watchers_) {
            if (w.socket == ws && !w.sent.Take(clock_.elapsed(), kMessageBurst, kMessagesPerSecond)) {
                ws->abort();
                // Has to leave the loop here: abort() can lead to Drop, which erases from
                // watchers_ and invalidates the iteration.
                return;
            }
        }
    }

    void Drop(QWebSocket* ws) {
        for (auto it = watchers_.begin(); it != watchers_.end(); ++it) {
            if (it->socket != ws) continue;
            watchers_.erase(it);
            // Deferred because this runs inside the socket's own disconnected signal.
            ws->deleteLater();
            break;
        }
        clientCount_ = static_cast<int>(watchers_.size());
    }

    void Tick() {
        const qint64 now = clock_.elapsed();
        for (auto it = pending_.begin(); it != pending_.end();) {
            QTcpSocket* s = it->first;
            // Step on before the entry may be erased; erasing from a map leaves iterators to other
            // entries valid.
            ++it;
            if (now > pending_[s].deadlineMs) {
                s->abort();  // its disconnected signal forgets it
                // Does nothing if the signal has already removed the entry. The socket itself
                // still exists then, as its deletion is only scheduled.
                Forget(s);
            }
        }
        messages_.clear();
        // Called on every tick, even with no watcher connected.
        site_->Tick(messages_);
        if (messages_.empty()) return;
        std::vector<QString> texts;
        texts.reserve(messages_.size());
        // Converted once here rather than once per watcher.
        for (const std::string& m : messages_) texts.push_back(QString::fromStdString(m));
        // Gathered first and aborted after the loop, since abort() can make Drop erase from
        // watchers_ while it is being walked.
        std::vector<QWebSocket*> behind;
        for (Watcher& w : watchers_) {
            for (const QString& t : texts) w.socket->sendTextMessage(t);
            if (w.socket->bytesToWrite() > kMaxQueuedBytes) behind.push_back(w.socket);
        }
        for (QWebSocket* ws : behind) ws->abort();
    }

    WebServerOptions options_;
    WebSite* site_;
    std::atomic<int>& clientCount_;
    std::atomic<int>& port_;
    std::string prefix_;
    QTcpServer listener_;
    QWebSocketServer sockets_;
    QTimer ticker_;
    QElapsedTimer clock_;
    std::map<QTcpSocket*, Pending> pending_;
    std::map<std::string, Bucket> perAddress_;
    std::vector<Watcher> watchers_;
    std::vector<std::string> messages_;
};

// Runs one Engine and reports the outcome of its start through a promise: an empty text for
// success, otherwise the error message. Started may be called only once, because a promise gives
// out a single future.
class ServerThread final : public QThread {
public:
    ServerThread(const WebServerOptions& o, WebSite* s, std::atomic<int>& clients, std::atomic<int>& port)
        : options_(o), site_(s), clients_(clients), port_(port) {}
    std::future<std::string> Started() { return started_.get_future(); }

protected:
    void run() override {
        // Created here and not in the constructor, so that its Qt objects belong to this thread
        // and their signals are handled by its event loop.
        Engine engine(options_, site_, clients_, port_);
        std::string error;
        if (!engine.Listen(error)) {
            started_.set_value(error);
            return;
        }
        started_.set_value(std::string());
        exec();
        engine.Shutdown();
    }

private:
    WebServerOptions options_;
    WebSite* site_;
    std::atomic<int>& clients_;
    std::atomic<int>& port_;
    std::promise<std::string> started_;
};

}  // namespace

struct WebServer {
    std::atomic<int> clients{0};
    std::atomic<int> port{0};
    // Declared last and so destroyed first, because the thread holds references to the two atomics
    // above.
    std::unique_ptr<ServerThread> thread;
};

// Blocks until the port is open or has failed. On success the caller owns the result and must give
// it to StopWebServer; on failure error holds the message and null is returned. The site is used
// from the server thread and must stay alive until StopWebServer has returned.
WebServer* StartWebServer(const WebServerOptions& options, WebSite* site, std::string& error) {
    auto server = std::make_unique<WebServer>();
    server->thread = std::make_unique<ServerThread>(options, site, server->clients, server->port);
    std::future<std::string> started = server->thread->Started();
    server->thread->start();
    error = started.get();
    if (!error.empty()) {
        // The thread reports the error shortly before run() ends, and a QThread must not be
        // destroyed while it is still running.
        server->thread->wait();
        return nullptr;
    }
    return server.release();
}

// Accepts null. Must not be called from the server thread, such as from within a WebSite method,
// because a thread can't wait for its own end.
void StopWebServer(WebServer* server) {
    if (server == nullptr) return;
    server->thread->quit();
    server->thread->wait();
    delete server;
}

int WebServerPort(const WebServer* server) { return server != nullptr ? server->port.load() : 0; }
int WebClientCount(const WebServer* server) { return server != nullptr ? server->clients.load() : 0; }

// Lists the IPv4 addresses of interfaces that are up and running, without loopback; the result is
// empty when there is no such interface.
std::vector<std::string> MachineAddresses() {
    std::vector<std::string> out;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        const auto flags = i.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack)) {
            continue;
        }
        for (const QNetworkAddressEntry& e : i.addressEntries()) {
            const QHostAddress a = e.ip();
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) out.push_back(a.toString().toStdString());
        }
    }
    return out;
}

// Returns two hex digits per random byte, so 16 bytes give 32 characters.
std::string RandomToken(int bytes) {
    std::vector<unsigned char> raw(static_cast<std::size_t>(bytes));
    std::size_t got = 0;
    while (got < raw.size()) {
        // getrandom may deliver fewer bytes than asked for or be interrupted by a signal, so the
        // loop goes on from what it already has.
        const ssize_t n = getrandom(raw.data() + got, raw.size() - got, 0);
        if (n > 0) got += static_cast<std::size_t>(n);
    }
    std::string hex;
    char two[3];
    for (unsigned char c : raw) {
        // The padding keeps the length fixed: byte 10 becomes "0a", not "a". The third char of the
        // buffer holds the terminating zero.
        std::snprintf(two, sizeof two, "%02x", c);
        hex += two;
    }
    return hex;
}
