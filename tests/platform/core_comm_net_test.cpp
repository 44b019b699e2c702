// Ports served over the network: server addresses, the Telnet codec, and the port itself
// against a scripted server on the other end of a socket pair (RFC 2217 negotiation, line
// settings and their refusal, escaping, flushing), and connections that fail.

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/comm.h"
#include "platform/comm_telnet.h"
#include "platform/comm_test_support.h"
#include "tests/support/ser2net.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace telnet;

// Rows marked false fill the protocol, host and port columns with placeholders. The accepted rows
// show that the scheme may be in either letter case, that the host keeps its own case, that one
// closing slash is dropped and that an IPv6 host comes back without its brackets.
TEST(CommAddress, ParsesServerAddresses) {
    struct Case {
        const char* text;
        bool valid;
        CommProtocol protocol;
        const char* host;
        int port;
    };
    // The port is required and must lie in 1 to 65535, so 65535 passes while 0, 65536 and "40x"
    // fail. A bare "::1:4001" is refused because its colons cannot be told from the one before the
    // port, and "[lab]" because brackets are for IPv6 literals.
    const Case cases[] = {
        {"rfc2217://lab-pc:4001", true, CommProtocol::Rfc2217, "lab-pc", 4001},
        {"RFC2217://Lab-PC.schule.local:4001/", true, CommProtocol::Rfc2217, "Lab-PC.schule.local", 4001},
        {"tcp://10.0.0.5:4002", true, CommProtocol::RawTcp, "10.0.0.5", 4002},
        {"socket://[::1]:65535", true, CommProtocol::RawTcp, "::1", 65535},
        {"tcp://10.0.0.5", false, {}, "", 0},
        {"tcp://10.0.0.5:0", false, {}, "", 0},
        {"tcp://10.0.0.5:65536", false, {}, "", 0},
        {"tcp://10.0.0.5:40x", false, {}, "", 0},
        {"tcp://:4001", false, {}, "", 0},
        {"tcp://::1:4001", false, {}, "", 0},
        {"tcp://[lab]:4001", false, {}, "", 0},
        {"tcp://lab pc:4001", false, {}, "", 0},
        {"rfc2217://lab:4001?timeout=2", false, {}, "", 0},
        {"/dev/ttyUSB0", false, {}, "", 0},
        {"telnet://lab:23", false, {}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CommAddress a;
        EXPECT_EQ(ParseCommAddress(c.text, a), c.valid);
        // What the parser leaves in the address after a failure is not part of the contract tested
        // here.
        if (!c.valid) continue;
        EXPECT_EQ(a.protocol, c.protocol);
        EXPECT_EQ(a.host, c.host);
        EXPECT_EQ(a.port, c.port);
    }
    EXPECT_TRUE(IsCommNetworkPath("Socket://x"));
    EXPECT_FALSE(IsCommNetworkPath("/tmp/tcp://x"));
    // A malformed address fails in the call itself and leaves the port closed. An address that
    // parses but cannot be reached opens first and fails later, see ConnectionsThatFail.
    EXPECT_EQ(OpenComm(0, "tcp://lab", 1, 1), IE_BADADDRESS);
    EXPECT_FALSE(IsCommOpen(0));
}

TEST(TelnetCodec, EscapesAndRequests) {
    Bytes out;
    const std::uint8_t data[] = {1, 0xFF, 13, 0};
    AppendData(out, data, sizeof data);
    EXPECT_EQ(out, (Bytes{1, 0xFF, 0xFF, 13, 0})) << "only 0xFF is doubled; CR stays alone in binary mode";
    out.clear();
    // The rate travels as four bytes, highest first: 19200 is 0x4B00, hence 0, 0, 0x4B, 0.
    AppendComPortRequest(out, kSetBaudRate, BaudValue(19200));
    EXPECT_EQ(out, (Bytes{kIac, kSb, 44, 1, 0, 0, 0x4B, 0, kIac, kSe}));
    out.clear();
    // 0xFF00 puts a 0xFF byte inside the value. Left single, it would be read as the start of a
    // Telnet command in the middle of the request.
    AppendComPortRequest(out, kSetBaudRate, BaudValue(0xFF00));
    EXPECT_EQ(out, (Bytes{kIac, kSb, 44, 1, 0, 0, 0xFF, 0xFF, 0, kIac, kSe})) << "values are escaped too";
}

// The server's bytes, fed in every split: the result does not depend on where reads end.
TEST(TelnetCodec, DecodesAcrossReads) {
    // Traced through: 7 is data, the doubled kIac gives one 0xFF, kWill 1 is an option event, and
    // 13, 0 are data again. The block for option 44 gives command 101 with value 0, 0, 0xFF, 0.
    // The NOP and the block for option 24 vanish, 9 is data and kDo 44 is the last event.
    const Bytes stream{7, kIac, kIac, kIac, kWill, 1, 13, 0, kIac, kSb, 44, 101, 0, 0, kIac, kIac, 0, kIac, kSe,
                       kIac, 241 /* NOP */, kIac, kSb, 24, 1, kIac, kSe, 9, kIac, kDo, 44};
    // Both ends are included, so an empty first read and an empty second read are tried too. The
    // decoder must keep a half-read command between the two calls, and both calls append to the
    // same data and events.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        Decoder d;
        Bytes data;
        std::vector<Event> events;
        Decode(d, stream.data(), cut, data, events);
        Decode(d, stream.data() + cut, stream.size() - cut, data, events);
        EXPECT_EQ(data, (Bytes{7, 0xFF, 13, 0, 9}));
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(events[0].kind, Event::Kind::Option);
        EXPECT_EQ(events[0].verb, kWill);
        EXPECT_EQ(events[0].option, 1);
        EXPECT_EQ(events[1].kind, Event::Kind::ComPort);
        EXPECT_EQ(events[1].command, 101);
        EXPECT_EQ(events[1].value, (Bytes{0, 0, 0xFF, 0}));
        EXPECT_EQ(events[2].verb, kDo);
        EXPECT_EQ(events[2].option, 44);
    }
}

// The server's end of a socket pair; the port's end is opened as COM1.
class ScriptedServer : public ::testing::Test {
protected:
    // The port takes over fds[0]; the fixture keeps fds[1] and closes just that one itself.
    void Open(CommProtocol protocol) {
        int fds[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
        server_ = fds[1];
        ASSERT_EQ(OpenCommOnSocket(0, fds[0], protocol, 64, 1), 0);
    }
    // Rfc2217Refusals also calls this between its cases. Whoever closes server_ early must set it
    // to -1, or the descriptor is closed a second time here, when its number may already belong to
    // something else.
    void TearDown() override {
        CloseComm(0);
        if (server_ >= 0) close(server_);
    }
    // What the port has sent, once nothing more comes for 20 ms.
    Bytes Received() {
        Bytes out;
        for (;;) {
            GetCommLinkState(0);  // the port answers what it has read meanwhile
            pollfd p{server_, POLLIN, 0};
            // Zero means 20 ms of silence and a negative result an error; either way, what has
            // been gathered so far is the answer.
            if (poll(&p, 1, 20) <= 0) return out;
            std::uint8_t buf[256];
            const ssize_t n = read(server_, buf, sizeof buf);
            if (n <= 0) return out;
            out.insert(out.end(), buf, buf + n);
        }
    }
    void Send(const Bytes& bytes) { ASSERT_EQ(write(server_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
    // A server's answer has the same framing as the request, with the command number raised by
    // kServerReply.
    Bytes Reply(std::uint8_t request, const Bytes& value) {
        Bytes out;
        AppendComPortRequest(out, static_cast<std::uint8_t>(request + kServerReply), value);
        return out;
    }
    // The server agrees to every option and offers its echo.
    void Agree() {
        // Binary mode needs both kDo and kWill, since Telnet agrees each direction separately. The
        // echo offer is there to be turned down.
        Send({kIac, kDo, kOptComPort, kIac, kDo, kOptBinary, kIac, kWill, kOptBinary, kIac, kWill, kOptEcho});
    }
    // Everything a server confirms on a pseudo-terminal: not the modem lines.
    Bytes Confirmations(std::uint32_t baud = 19200) {
        // The default rate is the one the port asks for on opening. Any other value turns the same
        // script into a refusal, as Rfc2217Refusals does with 9600.
        Bytes out;
        for (const Bytes& b : {Reply(kSetBaudRate, BaudValue(baud)), Reply(kSetDataSize, {8}),
                               Reply(kSetParity, {kParityNone}), Reply(kSetStopSize, {kStopTwo}),
                               Reply(kPurgeData, {kPurgeBoth})})
            out.insert(out.end(), b.begin(), b.end());
        return out;
    }
    // Searching for a run of bytes keeps the tests free of the order in which the port sends its
    // requests.
    static bool Contains(const Bytes& hay, const Bytes& needle) {
        return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
    }
    Bytes ReadPort() {
        Bytes out;
        // At most 100 rounds of 10 ms, about a second. An empty round before the first byte is
        // waited out; after it, an empty round ends the read.
        for (int i = 0; i < 100; ++i) {
            WaitCommReadable(0, NowMs() + 10);
            std::uint8_t buf[64];
            const int n = ReadComm(0, buf, sizeof buf);
            if (n > 0) out.insert(out.end(), buf, buf + n);
            else if (!out.empty()) return out;
        }
        return out;
    }
    int server_ = -1;
};

// The whole opening as a server sees it, then data both ways.
TEST_F(ScriptedServer, Rfc2217OpeningAndData) {
    Open(CommProtocol::Rfc2217);
    // The exact comparison also shows that no line setting is requested before the server has
    // agreed to option 44.
    EXPECT_EQ(Received(), (Bytes{kIac, kWill, 44, kIac, kWill, 0, kIac, kDo, 0, kIac, kWill, 3, kIac, kDo, 3}));
    EXPECT_EQ(GetCommLinkState(0), CommLinkState::Connecting);
    EXPECT_FALSE(TransmitCommChar(0, 1)) << "no data before the line is agreed";

    Agree();
    const Bytes asked = Received();
    EXPECT_TRUE(Contains(asked, {kIac, kDont, kOptEcho})) << "the server's echo would come back as replies";
    // In order: 19200 baud, 8 data bits, no parity, two stop bits, DTR off, RTS off, and a purge
    // of both buffers.
    for (const Bytes& request : {Bytes{kIac, kSb, 44, 1, 0, 0, 0x4B, 0, kIac, kSe}, Bytes{kIac, kSb, 44, 2, 8, kIac, kSe},
                                 Bytes{kIac, kSb, 44, 3, 1, kIac, kSe}, Bytes{kIac, kSb, 44, 4, 2, kIac, kSe},
                                 Bytes{kIac, kSb, 44, 5, 9, kIac, kSe}, Bytes{kIac, kSb, 44, 5, 12, kIac, kSe},
                                 Bytes{kIac, kSb, 44, 12, 3, kIac, kSe}}) {
        EXPECT_TRUE(Contains(asked, request)) << int(request[3]) << " " << int(request[4]);
    }
    // Agreed options alone do not open the line; the settings must be confirmed as well.
    EXPECT_EQ(GetCommLinkState(0), CommLinkState::Connecting);

    Send(Confirmations());  // DTR and RTS stay unconfirmed, as on a pseudo-terminal
    EXPECT_EQ(WaitCommLink(0, 1000), CommLinkState::Ready);
    EXPECT_EQ(GetCommFault(0).fault, CommFault::None);

    EXPECT_TRUE(TransmitCommChar(0, 0xFF));
    EXPECT_TRUE(WaitTransmitReady(0, NowMs() + 100));
    EXPECT_TRUE(TransmitCommChar(0, 13));
    EXPECT_EQ(Received(), (Bytes{0xFF, 0xFF, 13}));
    // The block with command 107 is a modem state notice in the middle of the data. It must be
    // taken out without disturbing the bytes around it, and the 0 after 13 must stay.
    Send({20, kIac, kIac, 13, 0, kIac, kSb, 44, 107, 0x30, kIac, kSe, 5});
    EXPECT_EQ(ReadPort(), (Bytes{20, 0xFF, 13, 0, 5}));

    // Emptying the receive queue drops what has come, and asks the server for nothing.
    Send({1, 2, 3});
    // The flush has to find the bytes already received. Without this wait they could arrive after
    // it and be read as new data.
    for (int i = 0; i < 50 && !WaitCommReadable(0, NowMs() + 10); ++i) {
    }
    EXPECT_EQ(FlushComm(0, kFlushReceive), 0);
    EXPECT_TRUE(Received().empty()) << "no PURGE-DATA after the opening";
    std::uint8_t b = 0;
    // Zero means open but empty; a failed port gives -1.
    EXPECT_EQ(ReadComm(0, &b, 1), 0);

    // Settings changed later are confirmed as they come; a refusal fails the port.
    CommLineSettings slow;
    // 9600 is 0x2580, so the request below carries 0x25, 0x80. The other fields keep their
    // defaults.
    slow.baudRate = 9600;
    EXPECT_EQ(SetCommState(0, slow), 0);
    EXPECT_TRUE(Contains(Received(), {kIac, kSb, 44, 1, 0, 0, 0x25, 0x80, kIac, kSe}));
    // The server reports the old rate in answer to the request for 9600. SetCommState has already
    // returned 0, so the refusal can show up only in later calls.
    Send(Reply(kSetBaudRate, BaudValue(19200)));
    std::uint8_t b2 = 0;
    // Reading lets the port take in the reply; the loop ends at the first -1 or after about a
    // second.
    for (int i = 0; i < 100 && ReadComm(0, &b2, 1) >= 0; ++i) WaitCommReadable(0, NowMs() + 10);
    EXPECT_TRUE(IsCommFailed(0));
    EXPECT_EQ(GetCommFault(0).fault, CommFault::SettingRefused);
}

// A server that refuses what the port needs fails it with the reason; nothing hangs.
TEST_F(ScriptedServer, Rfc2217Refusals) {
    struct Case {
        const char* what;
        Bytes script;
        CommFault fault;
    };
    const Case cases[] = {
        {"no COM-PORT-OPTION", {kIac, kDont, kOptComPort}, CommFault::NoComPortOption},
        {"no binary mode", {kIac, kDo, kOptComPort, kIac, kWont, kOptBinary}, CommFault::NoBinaryMode},
        {"another baud rate", {}, CommFault::SettingRefused},
        {"silent server", {kIac, kDo, kOptComPort, kIac, kDo, kOptBinary, kIac, kWill, kOptBinary},
         CommFault::NoConfirmation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(CommProtocol::Rfc2217);
        Received();
        // This case has an empty script because it must first agree to the options and let the
        // port ask for its settings; only then does a wrong rate count as an answer.
        if (c.fault == CommFault::SettingRefused) {
            Agree();
            Received();
            Send(Confirmations(9600));
        } else {
            Send(c.script);
        }
        // The silent server sends nothing more after the options, so the port's own time limit
        // must run out within these two seconds.
        EXPECT_EQ(WaitCommLink(0, 2000), CommLinkState::Failed);
        const CommFaultInfo info = GetCommFault(0);
        EXPECT_EQ(info.fault, c.fault);
        if (c.fault == CommFault::SettingRefused) {
            EXPECT_EQ(info.setting, kSetBaudRate);
            EXPECT_EQ(info.asked, 19200);
            EXPECT_EQ(info.reported, 9600);
        }
        EXPECT_TRUE(IsCommFailed(0));
        std::uint8_t b = 0;
        EXPECT_EQ(ReadComm(0, &b, 1), -1);
        // Port 0 must be closed before the next case can open it again.
        TearDown();
        server_ = -1;
    }
}

// Without Telnet there is nothing to negotiate, so the port is ready at once. 0xFF is not doubled
// in either direction, and bytes that look like an option command arrive as data.
TEST_F(ScriptedServer, RawBytesAsTheyAreAndAServerThatEnds) {
    Open(CommProtocol::RawTcp);
    EXPECT_EQ(GetCommLinkState(0), CommLinkState::Ready);
    EXPECT_TRUE(TransmitCommChar(0, 0xFF));
    EXPECT_EQ(Received(), (Bytes{0xFF}));
    Send({0xFF, kWill, 1});
    EXPECT_EQ(ReadPort(), (Bytes{0xFF, kWill, 1}));
    close(server_);
    server_ = -1;
    std::uint8_t b = 0;
    for (int i = 0; i < 100 && ReadComm(0, &b, 1) >= 0; ++i) WaitCommReadable(0, NowMs() + 10);
    EXPECT_TRUE(IsCommFailed(0));
    EXPECT_EQ(GetCommFault(0).fault, CommFault::ServerClosed);
    EXPECT_TRUE(GetCommError(0) & CE_IOE);
}

TEST(NetworkPort, ConnectionsThatFail) {
    // A free loopback port (bound once, never listened on) refuses the connection.
    const std::string refused = "rfc2217://127.0.0.1:" + std::to_string(Ser2net::FreePort());
    // Names under .invalid are reserved and never resolve, so the second case fails at the look-up
    // and the first at the connection.
    const std::pair<std::string, CommFault> cases[] = {
        {refused, CommFault::Refused},
        {"tcp://quib-labor.invalid:4001", CommFault::NameUnknown},
    };
    for (const auto& [address, fault] : cases) {
        SCOPED_TRACE(address);
        ASSERT_EQ(OpenComm(1, address, 1, 1), 1) << "the port opens at once; its connection follows";
        EXPECT_FALSE(TransmitCommChar(1, 1));
        EXPECT_EQ(WaitCommLink(1, 5000), CommLinkState::Failed);
        EXPECT_EQ(GetCommFault(1).fault, fault);
        EXPECT_TRUE(IsCommFailed(1));
        // A failed port still counts as open until it is closed, and the second case needs port 1
        // again.
        EXPECT_EQ(CloseComm(1), 0);
    }
}

}  // namespace
