/*
 * Drives the socket layer over real loopback connections and checks the notices it sends through
 * the thread's message loop. The SocketNotices fixture builds a connected client and server pair,
 * and a Notices target on either side records events in arrival order. A test then causes traffic,
 * runs the loop with Pump until the expected notice is there, and often runs it a little longer to
 * show that no extra one follows. The remaining tests cover a refused connect, error codes and
 * their wording, background name lookups and the strict IPv4 parser.
 */
#include "platform/SocketApi.h"

#include <arpa/inet.h>
#include <cerrno>
#include <gtest/gtest.h>
#include <netdb.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Records the event and error unpacked from lparam, in the order of delivery. The message number
// and wparam are ignored, so a test that must tell two sockets apart needs a target for either
// one.
struct Notices : IMessageTarget
{
    std::vector<std::pair<long, int>> got;
    void OnMessage(unsigned, std::uintptr_t, std::intptr_t lparam) override
    {
        got.emplace_back(SelectEvent(lparam), SelectError(lparam));
    }
    bool Has(long event) const
    {
        for (const auto& g : got) {
            if (g.first == event) {
                return true;
            }
        }
        return false;
    }
    int Count(long event) const
    {
        int n = 0;
        for (const auto& g : got) {
            n += g.first == event;
        }
        return n;
    }
};

// Runs this thread's loop until done() holds or the time is up. The result tells which, so waits
// for something expected are asserted. With a condition that stays false it becomes a fixed wait:
// Pump([] { return false; }, 30) gives an unwanted notice 30 ms to show up.
bool Pump(const std::function<bool()>& done, int ms = 2000)
{
    return CMessageLoop::ForThread().RunUntil(done, ms);
}

// Port 0 asks the system to choose a free port at bind time, which SockGetSockName then reads
// back. Address and port are stored in network byte order.
sockaddr_in Loopback(unsigned port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    return a;
}

class SocketNotices : public ::testing::Test
{
protected:
    // Leaves a test with a connected client, the accepted server end, and the first FD_CONNECT,
    // FD_WRITE and FD_ACCEPT already recorded. Tests that count notices start from there, not from
    // zero.
    void SetUp() override
    {
        listener = SockSocket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = Loopback(0);
        ASSERT_EQ(SockBind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ASSERT_EQ(SockListen(listener, 8), 0);
        socklen_t len = sizeof a;
        SockGetSockName(listener, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        ASSERT_EQ(SockAsyncSelect(listener, &serverNotices, 1, FD_ACCEPT), 0);

        client = SockSocket(AF_INET, SOCK_STREAM, 0);
        // Notices are requested before connecting, so that the outcome of the connect is itself
        // recorded. The connect may then still be in progress when the call returns, which is why
        // WSAEWOULDBLOCK is accepted below.
        ASSERT_EQ(SockAsyncSelect(client, &clientNotices, 2, FD_ALL_EVENTS), 0);
        sockaddr_in to = Loopback(port);
        int rc = SockConnect(client, reinterpret_cast<sockaddr*>(&to), sizeof to);
        ASSERT_TRUE(rc == 0 || WSAGetLastError() == WSAEWOULDBLOCK);
        ASSERT_TRUE(Pump([&] { return clientNotices.Has(FD_WRITE) && serverNotices.Has(FD_ACCEPT); }));
        server = SockAccept(listener, nullptr, nullptr);
        ASSERT_NE(server, INVALID_SOCKET);
    }
    void TearDown() override
    {
        // TearDown also runs after a fatal failure in SetUp, so some sockets may never have been
        // opened; their INVALID_SOCKET start value keeps them from being closed here.
        for (SOCKET s : {client, server, listener}) {
            if (s != INVALID_SOCKET) {
                SockClose(s);
            }
        }
        // The targets are members of the fixture and die with it, while the loop belongs to the
        // thread and goes on to serve later tests. It must forget both before they are destroyed.
        CMessageLoop::ForThread().UnregisterTarget(&clientNotices);
        CMessageLoop::ForThread().UnregisterTarget(&serverNotices);
    }
    Notices clientNotices, serverNotices;
    SOCKET listener = INVALID_SOCKET, client = INVALID_SOCKET, server = INVALID_SOCKET;
    unsigned port = 0;
};

// Success is told as FD_CONNECT first and FD_WRITE second, both with error 0. A socket that simply
// stays writable must not repeat FD_WRITE, hence the extra 30 ms before counting.
TEST_F(SocketNotices, ConnectThenWriteOnce)
{
    ASSERT_GE(clientNotices.got.size(), 2u);
    EXPECT_EQ(clientNotices.got[0], (std::pair<long, int>{FD_CONNECT, 0}));
    EXPECT_EQ(clientNotices.got[1], (std::pair<long, int>{FD_WRITE, 0}));
    Pump([] { return false; }, 30);
    EXPECT_EQ(clientNotices.Count(FD_WRITE), 1);
}

TEST_F(SocketNotices, ReadRepeatsOnlyAfterReceiveLeavesBytes)
{
    ASSERT_EQ(::send(server, "abc", 3, 0), 3);
    ASSERT_TRUE(Pump([&] { return clientNotices.Has(FD_READ); }));
    Pump([] { return false; }, 30);
    EXPECT_EQ(clientNotices.Count(FD_READ), 1); // no receive yet: no repeat
    char c;
    // Taking one of the three bytes leaves two, so the receive brings a second FD_READ. Reading
    // those two empties the socket and the count stays at 2.
    ASSERT_EQ(SockRecv(client, &c, 1, 0), 1);
    ASSERT_TRUE(Pump([&] { return clientNotices.Count(FD_READ) == 2; }));
    char rest[2];
    ASSERT_EQ(SockRecv(client, rest, 2, 0), 2);
    Pump([] { return false; }, 30);
    EXPECT_EQ(clientNotices.Count(FD_READ), 2); // drained: no further notice
    // On an open but empty connection a receive fails with WSAEWOULDBLOCK; a result of 0 would
    // mean that the peer had ended the stream.
    EXPECT_EQ(SockRecv(client, rest, 2, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
}

// The server ends its sending side after ten bytes and the client reads none of them. FD_CLOSE
// must still arrive, exactly once, and the ten bytes must remain readable afterwards.
TEST_F(SocketNotices, CloseComesOnceWhileBytesStillWait)
{
    ASSERT_EQ(::send(server, "0123456789", 10, 0), 10);
    ::shutdown(server, SHUT_WR);
    ASSERT_TRUE(Pump([&] { return clientNotices.Has(FD_CLOSE); }));
    Pump([] { return false; }, 30);
    EXPECT_EQ(clientNotices.Count(FD_CLOSE), 1);
    EXPECT_EQ(SockBytesWaiting(client), 10);
}

TEST_F(SocketNotices, WriteNoticeAfterSendWouldBlock)
{
    // A small send buffer and 64 KiB chunks make the connection fill up quickly, as the server
    // reads nothing during the loop below.
    int small = 4096;
    SockSetSockOpt(client, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    std::vector<char> chunk(65536, 'x');
    // Counted before filling, because SetUp has already recorded an FD_WRITE; the test waits for
    // one more than this.
    int before = clientNotices.Count(FD_WRITE);
    while (SockSend(client, chunk.data(), static_cast<int>(chunk.size()), 0) > 0) {
    }
    ASSERT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    std::vector<char> sink(1 << 20);
    // The condition also does the draining: whenever the loop evaluates it, it empties the server
    // side, and the room gained lets the client become writable again. MSG_DONTWAIT is needed
    // because this same thread runs the loop, and a blocking receive would stop it.
    ASSERT_TRUE(Pump([&] {
        while (::recv(server, sink.data(), sink.size(), MSG_DONTWAIT) > 0) {
        }
        return clientNotices.Count(FD_WRITE) > before;
    }));
}

// SetUp's accept took the first connection, so a further client must raise the count from 1 to 2.
// The system completes that connection from the listen queue, before SockAccept is called.
TEST_F(SocketNotices, AcceptRepeatsAfterEachAccept)
{
    SOCKET second = SockSocket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to = Loopback(port);
    SockConnect(second, reinterpret_cast<sockaddr*>(&to), sizeof to);
    ASSERT_TRUE(Pump([&] { return serverNotices.Count(FD_ACCEPT) == 2; }));
    SOCKET n = SockAccept(listener, nullptr, nullptr);
    EXPECT_NE(n, INVALID_SOCKET);
    SockClose(n);
    SockClose(second);
}

TEST_F(SocketNotices, ResetGivesCloseWithError)
{
    // Lingering switched on with a time of zero makes close send a reset instead of an orderly
    // end.
    linger hard{1, 0};
    ::setsockopt(server, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    SockClose(server);
    // Already closed here, so TearDown must not close the same descriptor number again.
    server = INVALID_SOCKET;
    ASSERT_TRUE(Pump([&] { return clientNotices.Has(FD_CLOSE); }));
    for (const auto& g : clientNotices.got) {
        if (g.first == FD_CLOSE) {
            EXPECT_EQ(g.second, WSAECONNRESET);
        }
    }
}

TEST(SocketConnect, RefusedConnectReportsError)
{
    // Finds a port with no listener: bind to port 0, read the number back into a, and close. The
    // connect below reuses a.
    SOCKET probe = SockSocket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(0);
    SockBind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    SockGetSockName(probe, reinterpret_cast<sockaddr*>(&a), &len);
    SockClose(probe);

    Notices n;
    SOCKET s = SockSocket(AF_INET, SOCK_STREAM, 0);
    SockAsyncSelect(s, &n, 1, FD_ALL_EVENTS);
    SockConnect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ASSERT_TRUE(Pump([&] { return !n.got.empty(); }));
    Pump([] { return false; }, 30);
    // Compares the whole list, so a stray FD_WRITE or FD_CLOSE after the failed connect would fail
    // the test too.
    EXPECT_EQ(n.got, (std::vector<std::pair<long, int>>{{FD_CONNECT, WSAECONNREFUSED}}));
    SockClose(s);
    CMessageLoop::ForThread().UnwatchDescriptor(s);
}

struct ErrnoCase
{
    int errnoValue;
    int expected;
};

class ErrnoMapping : public ::testing::TestWithParam<ErrnoCase>
{
};

TEST_P(ErrnoMapping, MapsToSocketCode)
{
    EXPECT_EQ(SocketErrorFromErrno(GetParam().errnoValue), GetParam().expected);
}

// The mapping is not one to one: EAGAIN and EINPROGRESS both become WSAEWOULDBLOCK, and EPIPE is
// reported as a reset like ECONNRESET. Zero stays zero, so success passes through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrnoMapping,
    ::testing::Values(ErrnoCase{0, 0}, ErrnoCase{EAGAIN, WSAEWOULDBLOCK},
                      ErrnoCase{EINPROGRESS, WSAEWOULDBLOCK}, ErrnoCase{ECONNREFUSED, WSAECONNREFUSED},
                      ErrnoCase{ECONNRESET, WSAECONNRESET}, ErrnoCase{EPIPE, WSAECONNRESET},
                      ErrnoCase{ETIMEDOUT, WSAETIMEDOUT}, ErrnoCase{EHOSTUNREACH, WSAEHOSTUNREACH},
                      ErrnoCase{ENETUNREACH, WSAENETUNREACH}, ErrnoCase{EBADF, WSAENOTSOCK},
                      ErrnoCase{EALREADY, WSAEALREADY}, ErrnoCase{EINVAL, WSAEINVAL}));

// A failed connection says why in the log: a refused port and an unknown host are told apart.
TEST(SocketErrors, ReasonsInWordsWithTheCodesName)
{
    EXPECT_EQ(SocketErrorReason(WSAECONNREFUSED),
              "服务器拒绝了连接，该端口上没有服务在监听 (WSAECONNREFUSED)");
    EXPECT_EQ(SocketErrorReason(WSAHOST_NOT_FOUND), "找不到该服务器地址 (WSAHOST_NOT_FOUND)");
    EXPECT_EQ(SocketErrorReason(WSAECONNRESET), "连接被对方重置 (WSAECONNRESET)");
    // A code without a sentence of its own gives just its name, without brackets.
    EXPECT_EQ(SocketErrorReason(WSAEINVAL), "WSAEINVAL");
}

TEST(SocketErrors, ResolverCodesAndLastErrorPerThread)
{
    EXPECT_EQ(SocketErrorFromResolver(EAI_NONAME), WSAHOST_NOT_FOUND);
    EXPECT_EQ(SocketErrorFromResolver(EAI_AGAIN), WSATRY_AGAIN);
    EXPECT_EQ(SocketErrorName(WSAECONNREFUSED), "WSAECONNREFUSED");
    EXPECT_EQ(SocketErrorName(12345), "12345");
    WSASetLastError(WSAEINVAL);
    // Starts at -1 so that the 0 expected below must have come from the new thread, whose last
    // error is separate from the WSAEINVAL set here.
    int other = -1;
    std::thread([&] { other = WSAGetLastError(); }).join();
    EXPECT_EQ(other, 0);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
}

struct LookupTarget : IMessageTarget
{
    std::vector<std::pair<std::uintptr_t, int>> got;
    void OnMessage(unsigned, std::uintptr_t wparam, std::intptr_t lparam) override
    {
        got.emplace_back(wparam, SelectError(lparam));
    }
};

TEST(AsyncLookup, ResultArrivesOnOwningThreadAndCancelSilences)
{
    SetResolverForTesting(
        [](const std::string& host, unsigned, int, int, std::vector<t_resolvedAddress>& out) {
            if (host != "known.example") {
                return WSAHOST_NOT_FOUND;
            }
            t_resolvedAddress r;
            r.family = AF_INET;
            auto* a = reinterpret_cast<sockaddr_in*>(&r.addr);
            a->sin_family = AF_INET;
            ::inet_pton(AF_INET, "10.1.2.3", &a->sin_addr);
            r.addrlen = sizeof *a;
            out.push_back(r);
            return 0;
        });
    LookupTarget t;
    char buf[1024];
    AsyncLookupHandle ok = SockAsyncGetHostByName(&t, 5, "known.example", buf, sizeof buf);
    AsyncLookupHandle bad = SockAsyncGetHostByName(&t, 5, "unknown.example", buf + 512, 512);
    char spare[64];
    // The three requests share one target and message number, so the handle delivered in wparam is
    // what tells their results apart.
    AsyncLookupHandle cancelled = SockAsyncGetHostByName(&t, 5, "known.example", spare, sizeof spare);
    ASSERT_NE(ok, 0u);
    ASSERT_NE(bad, 0u);
    // Cancelled before this test runs the loop, so its result must not be delivered. The second
    // cancel fails because the handle no longer names a pending request.
    EXPECT_EQ(SockCancelAsyncRequest(cancelled), 0);
    EXPECT_EQ(SockCancelAsyncRequest(cancelled), SOCKET_ERROR);
    ASSERT_TRUE(Pump([&] { return t.got.size() == 2; }));
    // Two results are due; this extra time would let a third, from the cancelled request, show up
    // before the size is checked again.
    Pump([] { return false; }, 50);
    SetResolverForTesting(nullptr);
    ASSERT_EQ(t.got.size(), 2u);
    // The lookups may finish in either order, so results are matched by handle and not by
    // position.
    for (const auto& [handle, error] : t.got) {
        if (handle == ok) {
            EXPECT_EQ(error, 0);
            in_addr first{};
            ASSERT_TRUE(HostEntryFirstAddress(buf, sizeof buf, &first));
            char text[INET_ADDRSTRLEN];
            EXPECT_STREQ(::inet_ntop(AF_INET, &first, text, sizeof text), "10.1.2.3");
        } else {
            EXPECT_EQ(handle, bad);
            EXPECT_EQ(error, WSAHOST_NOT_FOUND);
        }
    }
}

TEST(Ipv4Literal, AcceptsOnlyDottedQuads)
{
    in_addr a{};
    EXPECT_TRUE(ParseIPv4Literal("127.0.0.1", &a));
    EXPECT_FALSE(ParseIPv4Literal("localhost", &a));
    EXPECT_FALSE(ParseIPv4Literal("::1", &a));
    EXPECT_FALSE(ParseIPv4Literal("1.2.3", &a));
    EXPECT_FALSE(ParseIPv4Literal(nullptr, &a));
}

} // namespace
