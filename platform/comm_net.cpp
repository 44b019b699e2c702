#include "platform/comm_net.h"

#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

// A name lookup on its own thread. The thread holds the record until it has finished, so
// a port closed meanwhile only drops its own hold.
struct NetLookup {
    std::mutex mutex;
    std::string key;     // "host port" it is for
    bool done = false;   // the lookup has finished
    int result = 0;      // getaddrinfo's result: 0 or an EAI_ code
    std::vector<std::vector<std::uint8_t>> addresses;  // sockaddr bytes, in the resolver's order
};

namespace {

constexpr std::int64_t kConnectNs = 1000000000;    // the connection to the server
constexpr std::int64_t kNegotiateNs = 1000000000;  // the server's answers to the options and settings

std::int64_t MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// --- Name lookup ------------------------------------------------------------------------

std::vector<std::vector<std::uint8_t>> AddressesOf(const addrinfo* list) {
    std::vector<std::vector<std::uint8_t>> out;
    for (const addrinfo* a = list; a != nullptr; a = a->ai_next) {
        if (a->ai_family != AF_INET && a->ai_family != AF_INET6) continue;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(a->ai_addr);
        out.emplace_back(bytes, bytes + a->ai_addrlen);
    }
    return out;
}

int Lookup(const CommAddress& address, int flags, addrinfo** list) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = flags | AI_NUMERICSERV;
    const std::string port = std::to_string(address.port);
    return getaddrinfo(address.host.c_str(), port.c_str(), &hints, list);
}

struct LookupJob {
    std::shared_ptr<NetLookup> lookup;
    CommAddress address;
};

void* RunLookup(void* arg) {
    std::unique_ptr<LookupJob> job(static_cast<LookupJob*>(arg));
    addrinfo* list = nullptr;
    const int result = Lookup(job->address, 0, &list);
    std::lock_guard<std::mutex> lock(job->lookup->mutex);
    job->lookup->result = result;
    if (result == 0) {
        job->lookup->addresses = AddressesOf(list);
        freeaddrinfo(list);
    }
    job->lookup->done = true;
    return nullptr;
}

// The lookup of the last name asked for. A port reopened while its previous lookup still
// runs (a slow name service) waits for that one instead of starting one more thread.
std::mutex g_lookupMutex;
std::weak_ptr<NetLookup> g_lastLookup;

std::shared_ptr<NetLookup> StartLookup(const CommAddress& address) {
    const std::string key = address.host + " " + std::to_string(address.port);
    std::lock_guard<std::mutex> guard(g_lookupMutex);
    if (std::shared_ptr<NetLookup> last = g_lastLookup.lock()) {
        std::lock_guard<std::mutex> lock(last->mutex);
        if (!last->done && last->key == key) return last;
    }
    auto lookup = std::make_shared<NetLookup>();
    lookup->key = key;
    auto* job = new LookupJob{lookup, address};
    // The thread takes no signals: they belong to the program's own threads.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const int started = pthread_create(&thread, &attr, RunLookup, job);
    pthread_attr_destroy(&attr);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (started != 0) {
        delete job;
        lookup->result = EAI_SYSTEM;
        lookup->done = true;
    }
    g_lastLookup = lookup;
    return lookup;
}

// --- Connection ---------------------------------------------------------------------------

void Fail(NetLink& l, CommFault fault) {
    if (l.step == NetLink::Step::Failed) return;
    l.step = NetLink::Step::Failed;
    l.fault = CommFaultInfo{};
    l.fault.fault = fault;
    if (l.fd >= 0) close(l.fd);
    l.fd = -1;
    l.outbox.clear();
    l.lookup.reset();
}

void FailSetting(NetLink& l, int setting, long asked, long reported) {
    Fail(l, CommFault::SettingRefused);
    l.fault.setting = setting;
    l.fault.asked = asked;
    l.fault.reported = reported;
}

CommFault FaultOfErrno(int error) {
    switch (error) {
    case ECONNREFUSED: return CommFault::Refused;
    case ETIMEDOUT: return CommFault::TimedOut;
    }
    return CommFault::Unreachable;
}

// Sends what the outbox holds, as far as the socket takes it.
void FlushOutbox(NetLink& l) {
    while (!l.outbox.empty() && l.fd >= 0) {
        const ssize_t n = send(l.fd, l.outbox.data(), l.outbox.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            l.outbox.erase(l.outbox.begin(), l.outbox.begin() + n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        Fail(l, CommFault::ServerClosed);
    }
}

void Queue(NetLink& l, const telnet::Bytes& bytes) {
    l.outbox.insert(l.outbox.end(), bytes.begin(), bytes.end());
    FlushOutbox(l);
}

// Asks for every option at once: we use the COM-PORT-OPTION, and both sides send binary
// without go-ahead. The server's DO and WILL for them are its answers; nothing more is said.
void OnConnected(NetLink& l) {
    const int one = 1;
    setsockopt(l.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);  // each request leaves at once
    if (l.address.protocol == CommProtocol::RawTcp) {
        l.step = NetLink::Step::Open;
        return;
    }
    l.step = NetLink::Step::Negotiate;
    l.deadlineNs = MonotonicNs() + kNegotiateNs;
    telnet::Bytes out;
    telnet::AppendOption(out, telnet::kWill, telnet::kOptComPort);
    telnet::AppendOption(out, telnet::kWill, telnet::kOptBinary);
    telnet::AppendOption(out, telnet::kDo, telnet::kOptBinary);
    telnet::AppendOption(out, telnet::kWill, telnet::kOptSuppressGoAhead);
    telnet::AppendOption(out, telnet::kDo, telnet::kOptSuppressGoAhead);
    Queue(l, out);
}

// Tries the addresses from nextAddress on, until one connects or is in progress.
void ConnectNext(NetLink& l) {
    int lastError = ECONNREFUSED;
    while (l.nextAddress < l.addresses.size()) {
        const std::vector<std::uint8_t>& a = l.addresses[l.nextAddress++];
        const auto* sa = reinterpret_cast<const sockaddr*>(a.data());
        const int fd = socket(sa->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        if (connect(fd, sa, static_cast<socklen_t>(a.size())) == 0) {
            l.fd = fd;
            OnConnected(l);
            return;
        }
        if (errno == EINPROGRESS) {
            l.fd = fd;
            return;
        }
        lastError = errno;
        close(fd);
    }
    Fail(l, FaultOfErrno(lastError));
}

void BeginConnect(NetLink& l, std::vector<std::vector<std::uint8_t>> addresses) {
    l.step = NetLink::Step::Connect;
    l.addresses = std::move(addresses);
    l.nextAddress = 0;
    l.deadlineNs = MonotonicNs() + kConnectNs;
    if (l.addresses.empty()) {
        Fail(l, CommFault::NameUnknown);
        return;
    }
    ConnectNext(l);
}

void AdvanceLookup(NetLink& l) {
    int result = 0;
    std::vector<std::vector<std::uint8_t>> addresses;
    {
        std::lock_guard<std::mutex> lock(l.lookup->mutex);
        if (!l.lookup->done) return;
        result = l.lookup->result;
        addresses = l.lookup->addresses;
    }
    l.lookup.reset();
    if (result == EAI_NONAME || result == EAI_NODATA || result == EAI_ADDRFAMILY) {
        Fail(l, CommFault::NameUnknown);
    } else if (result != 0) {
        Fail(l, CommFault::NameLookupFailed);
    } else {
        BeginConnect(l, std::move(addresses));
    }
}

void AdvanceConnect(NetLink& l) {
    pollfd p{l.fd, POLLOUT, 0};
    if (poll(&p, 1, 0) > 0) {
        int error = 0;
        socklen_t size = sizeof error;
        if (getsockopt(l.fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
        if (error == 0) {
            OnConnected(l);
            return;
        }
        close(l.fd);
        l.fd = -1;
        if (l.nextAddress < l.addresses.size()) {
            ConnectNext(l);
        } else {
            Fail(l, FaultOfErrno(error));
        }
        return;
    }
    if (MonotonicNs() >= l.deadlineNs) Fail(l, CommFault::TimedOut);
}

// --- RFC 2217 -------------------------------------------------------------------------------

bool HasBit(const std::uint8_t* set, std::uint8_t option) { return (set[option / 8] >> (option % 8)) & 1; }
void SetBit(std::uint8_t* set, std::uint8_t option) { set[option / 8] |= static_cast<std::uint8_t>(1 << (option % 8)); }

// Refuses an option the server offers or asks for, once: a server that repeats itself gets
// no second answer, so no negotiation loop can start.
void Refuse(NetLink& l, std::uint8_t verb, std::uint8_t option) {
    std::uint8_t* said = verb == telnet::kWont ? l.wontSent : l.dontSent;
    if (HasBit(said, option)) return;
    SetBit(said, option);
    telnet::Bytes out;
    telnet::AppendOption(out, verb, option);
    Queue(l, out);
}

void HandleOption(NetLink& l, std::uint8_t verb, std::uint8_t option) {
    // Ours: the options we take on our side. Theirs: the options we accept from the server.
    const bool ours = option == telnet::kOptComPort || option == telnet::kOptBinary ||
                      option == telnet::kOptSuppressGoAhead;
    const bool theirs = option == telnet::kOptBinary || option == telnet::kOptSuppressGoAhead;
    switch (verb) {
    case telnet::kDo:
        if (!ours) Refuse(l, telnet::kWont, option);
        if (option == telnet::kOptComPort) l.comPortAgreed = true;
        if (option == telnet::kOptBinary) l.binaryOut = true;
        break;
    case telnet::kDont:
        if (option == telnet::kOptComPort) Fail(l, CommFault::NoComPortOption);
        if (option == telnet::kOptBinary) Fail(l, CommFault::NoBinaryMode);
        break;
    case telnet::kWill:
        // Above all the server's echo is refused: it would send our bytes back as replies.
        if (!theirs) Refuse(l, telnet::kDont, option);
        if (option == telnet::kOptBinary) l.binaryIn = true;
        break;
    case telnet::kWont:
        if (option == telnet::kOptBinary) Fail(l, CommFault::NoBinaryMode);
        break;
    }
}

long ValueOf(const telnet::Bytes& value) {
    long v = 0;
    for (std::uint8_t b : value) v = v * 256 + b;
    return v;
}

// A reply of the server: the value now in force. Replies nobody waits for (SET-CONTROL, on
// a pseudo-terminal often missing; notifications) change nothing.
void HandleComPort(NetLink& l, std::uint8_t command, const telnet::Bytes& value) {
    if (command <= telnet::kServerReply || command > telnet::kServerReply + telnet::kPurgeData) return;
    const int request = command - telnet::kServerReply;
    if (!((l.awaited >> request) & 1)) return;
    l.awaited &= ~(1u << request);
    const long reported = ValueOf(value);
    if (reported != l.asked[request]) FailSetting(l, request, l.asked[request], reported);
}

// Whether the opening waits for the server's reply to a request.
enum class Reply { Awaited, Optional };

void Ask(NetLink& l, telnet::Bytes& out, std::uint8_t request, const telnet::Bytes& value, Reply reply) {
    telnet::AppendComPortRequest(out, request, value);
    if (reply == Reply::Optional) return;
    l.awaited |= 1u << request;
    l.asked[request] = ValueOf(value);
}

std::uint8_t ParityCode(int parity) {
    if (parity == 1) return telnet::kParityOdd;
    if (parity == 2) return telnet::kParityEven;
    return telnet::kParityNone;
}

// The line settings, as the serial port sets them, each confirmed by the server; the modem
// lines as well, though a pseudo-terminal behind the server may leave them unconfirmed. At
// the first sending the server is also told to keep its line and modem notifications and to
// empty its buffers, so that nothing from before the connection reaches the program.
void SendSettings(NetLink& l) {
    telnet::Bytes out;
    Ask(l, out, telnet::kSetBaudRate, telnet::BaudValue(static_cast<std::uint32_t>(l.line.baudRate)), Reply::Awaited);
    Ask(l, out, telnet::kSetDataSize, {static_cast<std::uint8_t>(l.line.dataBits)}, Reply::Awaited);
    Ask(l, out, telnet::kSetParity, {ParityCode(l.line.parity)}, Reply::Awaited);
    Ask(l, out, telnet::kSetStopSize, {l.line.stopBits == 2 ? telnet::kStopTwo : telnet::kStopOne}, Reply::Awaited);
    Ask(l, out, telnet::kSetControl, {telnet::kControlNoFlow}, Reply::Optional);
    Ask(l, out, telnet::kSetControl, {l.line.dtrOn != 0 ? telnet::kControlDtrOn : telnet::kControlDtrOff}, Reply::Optional);
    Ask(l, out, telnet::kSetControl, {l.line.rtsOn != 0 ? telnet::kControlRtsOn : telnet::kControlRtsOff}, Reply::Optional);
    if (!l.quietAsked) {
        Ask(l, out, telnet::kSetLineStateMask, {0}, Reply::Optional);
        Ask(l, out, telnet::kSetModemStateMask, {0}, Reply::Optional);
        Ask(l, out, telnet::kPurgeData, {telnet::kPurgeBoth}, Reply::Awaited);
        l.quietAsked = true;
    }
    l.settingsSent = true;
    Queue(l, out);
}

// Reads what the socket holds. Data bytes go to data while the link is open; before that
// they are left over from an earlier connection of the server's port and dropped.
void Pump(NetLink& l, telnet::Bytes* data) {
    std::uint8_t buf[512];
    while (l.fd >= 0) {
        const ssize_t n = recv(l.fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n == 0) {
            Fail(l, CommFault::ServerClosed);
            return;
        }
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) Fail(l, CommFault::ServerClosed);
            return;
        }
        const bool open = l.step == NetLink::Step::Open && data != nullptr;
        if (l.address.protocol == CommProtocol::RawTcp) {
            if (open) data->insert(data->end(), buf, buf + n);
            continue;
        }
        telnet::Bytes decoded;
        std::vector<telnet::Event> events;
        telnet::Decode(l.decoder, buf, static_cast<std::size_t>(n), decoded, events);
        if (open) data->insert(data->end(), decoded.begin(), decoded.end());
        for (const telnet::Event& e : events) {
            if (e.kind == telnet::Event::Kind::Option) HandleOption(l, e.verb, e.option);
            else HandleComPort(l, e.command, e.value);
            if (l.step == NetLink::Step::Failed) return;
        }
    }
}

void AdvanceNegotiation(NetLink& l) {
    FlushOutbox(l);
    Pump(l, nullptr);
    if (l.step != NetLink::Step::Negotiate) return;
    if (l.comPortAgreed && !l.settingsSent) SendSettings(l);
    if (l.comPortAgreed && l.binaryIn && l.binaryOut && l.settingsSent && l.awaited == 0) {
        l.step = NetLink::Step::Open;
        return;
    }
    if (MonotonicNs() < l.deadlineNs) return;
    if (!l.comPortAgreed) Fail(l, CommFault::NoComPortOption);
    else if (!l.binaryIn || !l.binaryOut) Fail(l, CommFault::NoBinaryMode);
    else Fail(l, CommFault::NoConfirmation);
}

timespec ToTimespec(std::int64_t ns) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ns / 1000000000);
    ts.tv_nsec = static_cast<long>(ns % 1000000000);
    return ts;
}

}  // namespace

// --- The link -------------------------------------------------------------------------------

std::unique_ptr<NetLink> StartNetLink(const CommAddress& address, const CommLineSettings& line) {
    auto link = std::make_unique<NetLink>();
    link->address = address;
    link->line = line;
    // An address written as numbers needs no name service and is taken at once.
    addrinfo* list = nullptr;
    if (Lookup(address, AI_NUMERICHOST, &list) == 0) {
        std::vector<std::vector<std::uint8_t>> addresses = AddressesOf(list);
        freeaddrinfo(list);
        BeginConnect(*link, std::move(addresses));
        return link;
    }
    link->step = NetLink::Step::Lookup;
    link->lookup = StartLookup(address);
    AdvanceLookup(*link);
    return link;
}

std::unique_ptr<NetLink> AdoptNetLink(int fd, CommProtocol protocol, const CommLineSettings& line) {
    auto link = std::make_unique<NetLink>();
    link->address.protocol = protocol;
    link->line = line;
    link->fd = fd;
    OnConnected(*link);
    return link;
}

void CloseNetLink(NetLink& link) {
    FlushOutbox(link);
    if (link.fd >= 0) close(link.fd);
    link.fd = -1;
    link.lookup.reset();
    link.step = NetLink::Step::Failed;
}

CommLinkState NetLinkState(const NetLink& link) {
    switch (link.step) {
    case NetLink::Step::Open: return CommLinkState::Ready;
    case NetLink::Step::Failed: return CommLinkState::Failed;
    default: return CommLinkState::Connecting;
    }
}

CommLinkState AdvanceNetLink(NetLink& l) {
    switch (l.step) {
    case NetLink::Step::Lookup: AdvanceLookup(l); break;
    case NetLink::Step::Connect: AdvanceConnect(l); break;
    case NetLink::Step::Negotiate: AdvanceNegotiation(l); break;
    case NetLink::Step::Open: FlushOutbox(l); break;
    case NetLink::Step::Failed: break;
    }
    return NetLinkState(l);
}

bool ReadNetLink(NetLink& l, telnet::Bytes& data) {
    if (l.step != NetLink::Step::Open) return AdvanceNetLink(l) != CommLinkState::Failed;
    FlushOutbox(l);
    Pump(l, &data);
    return l.step != NetLink::Step::Failed;
}

int WriteNetLink(NetLink& l, std::uint8_t byte) {
    if (l.step == NetLink::Step::Failed) return -1;
    if (l.step != NetLink::Step::Open) return 0;
    FlushOutbox(l);
    if (!l.outbox.empty()) return l.step == NetLink::Step::Failed ? -1 : 0;
    if (l.address.protocol == CommProtocol::RawTcp) l.outbox.push_back(byte);
    else telnet::AppendData(l.outbox, &byte, 1);
    FlushOutbox(l);
    return l.step == NetLink::Step::Failed ? -1 : 1;
}

bool NetLinkIdle(NetLink& l) {
    if (l.step != NetLink::Step::Open) return false;
    FlushOutbox(l);
    return l.step == NetLink::Step::Open && l.outbox.empty();
}

void SetNetLinkLine(NetLink& l, const CommLineSettings& line) {
    if (l.address.protocol != CommProtocol::Rfc2217) return;
    const bool same = line.baudRate == l.line.baudRate && line.dataBits == l.line.dataBits &&
                      line.parity == l.line.parity && line.stopBits == l.line.stopBits &&
                      line.rtsOn == l.line.rtsOn && line.dtrOn == l.line.dtrOn;
    l.line = line;
    if (l.settingsSent && !same && l.step != NetLink::Step::Failed) SendSettings(l);
}

bool WaitNetLink(NetLink& l, std::int64_t ns, NetWant want) {
    const std::int64_t end = MonotonicNs() + (ns > 0 ? ns : 0);
    for (;;) {
        const CommLinkState state = AdvanceNetLink(l);
        if (state == CommLinkState::Failed) return false;
        if (want == NetWant::Settled && state == CommLinkState::Ready) return true;
        if (want == NetWant::Writable && NetLinkIdle(l)) return true;
        const std::int64_t now = MonotonicNs();
        std::int64_t left = end - now;
        if (left <= 0) return false;
        // A step with a time-out of its own is looked at again when that runs out.
        if (l.step == NetLink::Step::Connect || l.step == NetLink::Step::Negotiate) {
            left = std::min(left, std::max<std::int64_t>(l.deadlineNs - now, 0) + 1000000);
        }
        if (l.step == NetLink::Step::Lookup) {
            // The lookup thread sets no descriptor; it is looked at every millisecond.
            timespec ts = ToTimespec(std::min<std::int64_t>(left, 1000000));
            nanosleep(&ts, nullptr);
            continue;
        }
        short events = POLLOUT;  // connecting: the socket turns writable when it is done
        if (l.step != NetLink::Step::Connect) {
            events = want == NetWant::Writable ? POLLOUT : POLLIN;
            if (l.step == NetLink::Step::Negotiate) events = POLLIN;
            if (!l.outbox.empty()) events |= POLLOUT;
        }
        pollfd p{l.fd, events, 0};
        timespec ts = ToTimespec(left);
        const int r = ppoll(&p, 1, &ts, nullptr);
        if (r < 0 && errno != EINTR) return false;
        if (r > 0 && l.step == NetLink::Step::Open && want == NetWant::Readable &&
            (p.revents & (POLLIN | POLLHUP | POLLERR))) {
            return true;
        }
    }
}
