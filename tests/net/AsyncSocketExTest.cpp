/*
 * Drives CAsyncSocketEx against loopback sockets and checks which callbacks arrive, in what order
 * and with which error; a few tests cover address text alone. RecordingSocket notes callbacks as
 * text with the error code last, such as "connect 0". A test causes or posts an event, then lets
 * RunUntil or RunFor process notices until the record shows the outcome. ResolverSeam replaces the
 * name lookup where its answer must be fixed. Tests on the ConnectedSocket fixture begin with an
 * established connection and an empty record, so their expected lists leave out the connect phase.
 */
#include "AsyncSocketTestSupport.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

// Takes at most n entries, so a record that is too short gives an unequal list in the comparison
// instead of a read past its end.
std::vector<std::string> Prefix(const std::vector<std::string>& v, std::size_t n)
{
    return std::vector<std::string>(v.begin(), v.begin() + static_cast<long>(std::min(n, v.size())));
}

TEST(AsyncSocketEx, ConnectsToLiteralAndExchangesBytes)
{
    LoopbackListener server;
    ASSERT_TRUE(server.ok);
    RecordingSocket s;
    ASSERT_TRUE(s.Create());
    EXPECT_EQ(s.GetState(), CAsyncSocketEx::Unconnected);
    // A non-blocking connect may finish at once or report that it would block, and both are fine.
    // The state is Connecting either way, until the connect callback has been delivered.
    bool res = s.Connect("127.0.0.1", server.port);
    EXPECT_TRUE(res || WSAGetLastError() == WSAEWOULDBLOCK);
    EXPECT_EQ(s.GetState(), CAsyncSocketEx::Connecting);
    ASSERT_TRUE(RunUntil([&] { return s.Has("send 0"); }));
    EXPECT_EQ(Prefix(s.calls, 2), (std::vector<std::string>{"connect 0", "send 0"}));
    EXPECT_EQ(s.GetState(), CAsyncSocketEx::Connected);

    // The connection was completed while it waited in the listener's queue, so the socket could
    // report success before the peer handle is taken here.
    int peer = server.Accept();
    ASSERT_EQ(::send(peer, "hello", 5, 0), 5);
    ASSERT_TRUE(RunUntil([&] { return s.Has("receive 0"); }));
    char buf[16];
    EXPECT_EQ(s.Receive(buf, sizeof buf), 5);
    EXPECT_EQ(std::string(buf, 5), "hello");
    // With the five bytes gone, a further read must report that it would block. A result of 0
    // would mean that the peer has closed.
    EXPECT_EQ(s.Receive(buf, sizeof buf), -1);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    EXPECT_EQ(s.Send("ping", 4), 4);
    EXPECT_EQ(::recv(peer, buf, sizeof buf, 0), 4);

    std::string addr;
    unsigned port = 0;
    ASSERT_TRUE(s.GetPeerName(addr, port));
    EXPECT_EQ(addr, "127.0.0.1");
    EXPECT_EQ(port, server.port);
}

TEST(AsyncSocketEx, EventsWhileConnectingComeAfterConnectInOrder)
{
    LoopbackListener server;
    RecordingSocket s;
    ASSERT_TRUE(s.Create());
    s.Connect("127.0.0.1", server.port);
    ASSERT_EQ(s.GetState(), CAsyncSocketEx::Connecting);
    // Both notices are posted while the connection result is still outstanding. They have to wait
    // for the connect callback and then follow in the order in which they were posted.
    ASSERT_TRUE(s.PostEvent(FD_READ));
    ASSERT_TRUE(s.PostEvent(FD_WRITE));
    ASSERT_TRUE(RunUntil([&] { return s.calls.size() >= 3; }));
    // The receive callback is expected here although the test sends no bytes, unlike for a plain
    // read notice on an established connection.
    EXPECT_EQ(Prefix(s.calls, 3), (std::vector<std::string>{"connect 0", "receive 0", "send 0"}));
}

TEST(AsyncSocketEx, FailedConnectDeliversNoHeldBackEvents)
{
    RecordingSocket s;
    ASSERT_TRUE(s.Create());
    s.Connect("127.0.0.1", RefusingPort());
    ASSERT_TRUE(s.PostEvent(FD_READ));
    ASSERT_TRUE(s.PostEvent(FD_WRITE));
    ASSERT_TRUE(RunUntil([&] { return !s.calls.empty(); }));
    // Gives the held-back notices time to show up. Without this run the test could end before a
    // wrong callback is recorded.
    RunFor(50);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"connect " + std::to_string(WSAECONNREFUSED)}));
}

// Connects s to the listener and keeps the accepted end in peer as a plain system socket, through
// which the tests send, shut down or close.
class ConnectedSocket : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.ok);
        ASSERT_TRUE(s.Create());
        s.Connect("127.0.0.1", server.port);
        // On success the send callback follows the connect callback, so waiting for it keeps both
        // out of the record that is cleared below.
        ASSERT_TRUE(RunUntil([&] { return s.Has("send 0"); }));
        peer = server.Accept();
        s.calls.clear();
    }
    LoopbackListener server;
    RecordingSocket s;
    int peer = -1;
};

TEST_F(ConnectedSocket, ReadNoticeWithoutBytesGivesNoCallback)
{
    // A plain read notice is checked against the bytes waiting in the socket. There are none, so
    // no callback may follow.
    ASSERT_TRUE(s.PostEvent(FD_READ));
    RunFor(50);
    EXPECT_TRUE(s.calls.empty());
    // A forced read skips the byte count.
    ASSERT_TRUE(s.PostEvent(FD_FORCED_READ));
    ASSERT_TRUE(RunUntil([&] { return !s.calls.empty(); }));
    EXPECT_EQ(s.calls, (std::vector<std::string>{"receive 0"}));
}

TEST_F(ConnectedSocket, ReadNoticeRepeatsWhileBytesRemain)
{
    std::string got;
    // Reads one byte per callback. The notice has to repeat as long as bytes remain, so "abcd"
    // takes four callbacks.
    s.onReceive = [&](RecordingSocket& self, int) {
        char c;
        if (self.Receive(&c, 1) == 1) {
            got += c;
        }
    };
    ASSERT_EQ(::send(peer, "abcd", 4, 0), 4);
    ASSERT_TRUE(RunUntil([&] { return got.size() == 4; }));
    EXPECT_EQ(got, "abcd");
    // Runs on after the last byte to catch a fifth callback that would find nothing to read.
    RunFor(30);
    EXPECT_EQ(s.calls.size(), 4u);
}

TEST_F(ConnectedSocket, PeerCloseWithUnreadBytesDrainsBeforeClose)
{
    std::string got;
    // The first callback comes with error 0 and takes nothing, so all ten bytes are still waiting
    // when the peer's close is handled. From then on the callbacks carry WSAESHUTDOWN and take 4,
    // 4 and 2 bytes. The close callback may come only after these three.
    s.onReceive = [&](RecordingSocket& self, int e) {
        if (e == WSAESHUTDOWN) { // read only while draining, four bytes at a time
            char buf[4];
            int n = self.Receive(buf, sizeof buf);
            if (n > 0) {
                got.append(buf, static_cast<std::size_t>(n));
            }
        }
    };
    ASSERT_EQ(::send(peer, "0123456789", 10, 0), 10);
    ::shutdown(peer, SHUT_WR);
    ASSERT_TRUE(RunUntil([&] { return s.Has("close 0"); }));
    EXPECT_EQ(got, "0123456789");
    const std::string drain = "receive " + std::to_string(WSAESHUTDOWN);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"receive 0", drain, drain, drain, "close 0"}));
    EXPECT_EQ(s.GetState(), CAsyncSocketEx::Closed);
}

TEST_F(ConnectedSocket, PeerResetAbortsWithError)
{
    // Lingering switched on with a timeout of zero makes close send a reset instead of an orderly
    // end of the stream.
    linger hard{1, 0};
    ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    ::close(peer);
    // The handle has just been closed by hand, so the listener must not keep it in its list.
    server.accepted.clear();
    ASSERT_TRUE(RunUntil([&] { return s.Has("close " + std::to_string(WSAECONNRESET)); }));
    EXPECT_EQ(s.GetState(), CAsyncSocketEx::Aborted);
}

TEST_F(ConnectedSocket, StaleNoticeNeverReachesNewHandleInSameObject)
{
    // The forced read is still pending when the socket closes. The same object then gets a new
    // handle, and the old notice must not appear there as a receive callback.
    ASSERT_TRUE(s.PostEvent(FD_FORCED_READ));
    s.Close();
    EXPECT_EQ(s.GetState(), CAsyncSocketEx::NoSocket);
    ASSERT_TRUE(s.Create());
    s.Connect("127.0.0.1", server.port);
    ASSERT_TRUE(RunUntil([&] { return s.Has("send 0"); }));
    RunFor(30);
    EXPECT_EQ(s.calls, (std::vector<std::string>{"connect 0", "send 0"}));
}

TEST(AsyncSocketEx, StaleNoticeNeverReachesSocketReusingTheSlot)
{
    LoopbackListener server;
    auto first = std::make_unique<RecordingSocket>();
    ASSERT_TRUE(first->Create());
    first->Connect("127.0.0.1", server.port);
    ASSERT_TRUE(RunUntil([&] { return first->Has("send 0"); }));
    // The slot has to be noted before Close gives it up for reuse.
    const int slot = first->Slot();
    ASSERT_TRUE(first->PostEvent(FD_FORCED_READ));
    first->Close();

    // Walk the rotating search round until the slot comes up again.
    RecordingSocket keepAlive; // keeps the thread's table alive while sockets come and go
    ASSERT_TRUE(keepAlive.Create());
    RecordingSocket next;
    // Each turn gives up the current slot and takes another one. The limit keeps the loop finite
    // if the wanted slot does not come up, in which case the assertion below fails.
    for (int i = 0; i < CAsyncSocketExHelperWindow::kMaxSize && next.Slot() != slot; ++i) {
        next.Close();
        ASSERT_TRUE(next.Create());
    }
    ASSERT_EQ(next.Slot(), slot);
    next.Connect("127.0.0.1", server.port);
    ASSERT_TRUE(RunUntil([&] { return next.Has("send 0"); }));
    RunFor(30);
    EXPECT_EQ(next.calls, (std::vector<std::string>{"connect 0", "send 0"}));
    // The closed socket still has just its own connect and send from before; the pending notice
    // did not reach it either.
    EXPECT_TRUE(first->calls.size() == 2);
}

TEST_F(ConnectedSocket, NoticeCarryingAnotherHandleIsDropped)
{
    CAsyncSocketExHelperWindow* helper = s.HelperWindow();
    // The message names the right slot but carries a different handle, and the next one carries no
    // valid handle at all. A matching slot must not be enough for delivery. The notice is a forced
    // read because a plain one would be dropped anyway for lack of bytes.
    helper->Post(CAsyncSocketExHelperWindow::kFirstSocketMessage + static_cast<unsigned>(s.Slot()),
                 static_cast<std::uintptr_t>(s.GetSocketHandle() + 1000),
                 MakeSelectLParam(FD_FORCED_READ, 0));
    helper->Post(CAsyncSocketExHelperWindow::kFirstSocketMessage + static_cast<unsigned>(s.Slot()),
                 static_cast<std::uintptr_t>(INVALID_SOCKET), MakeSelectLParam(FD_FORCED_READ, 0));
    // And a lookup result nobody waits for.
    helper->Post(CAsyncSocketExHelperWindow::kLookupDoneMessage, 987654, 0);
    RunFor(30);
    EXPECT_TRUE(s.calls.empty());
}

TEST(AsyncSocketEx, HostNameLookupConnectsAsynchronously)
{
    LoopbackListener server;
    // Answers in place of the system lookup: one name leads to the listener's port on loopback,
    // any other fails with WSAHOST_NOT_FOUND.
    ResolverSeam seam(
        [&](const std::string& host, unsigned port, int family, int, std::vector<t_resolvedAddress>& out) {
            if (host != "admin.example") {
                return WSAHOST_NOT_FOUND;
            }
            out.push_back(LoopbackAddress(AF_INET, port));
            // Create was called without a family and made an IPv4 socket, so the lookup must ask
            // for IPv4 addresses.
            EXPECT_EQ(family, AF_INET);
            return 0;
        });
    RecordingSocket s;
    ASSERT_TRUE(s.Create());
    EXPECT_FALSE(s.Connect("admin.example", server.port));
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    EXPECT_EQ(s.GetState(), CAsyncSocketEx::Connecting);
    ASSERT_TRUE(RunUntil([&] { return !s.calls.empty(); }));
    EXPECT_EQ(s.calls.front(), "connect 0");
    EXPECT_EQ(s.GetState(), CAsyncSocketEx::Connected);

    RecordingSocket missing;
    ASSERT_TRUE(missing.Create());
    // An unknown name looks just like a known one at first: Connect reports that it would block,
    // and the lookup error arrives later through the connect callback.
    EXPECT_FALSE(missing.Connect("nowhere.example", server.port));
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    ASSERT_TRUE(RunUntil([&] { return !missing.calls.empty(); }));
    EXPECT_EQ(missing.calls, (std::vector<std::string>{"connect " + std::to_string(WSAHOST_NOT_FOUND)}));
}

TEST(AsyncSocketEx, ClosingDuringLookupCancelsIt)
{
    LoopbackListener server;
    RecordingSocket s;
    ASSERT_TRUE(s.Create());
    EXPECT_FALSE(s.Connect("localhost", server.port));
    // Closes before the loop has run, so the lookup result has not been handled yet. The run below
    // leaves the lookup time to finish, and its result must not cause a callback.
    s.Close();
    RunFor(200);
    EXPECT_TRUE(s.calls.empty());
}

struct AddressWalkCase
{
    const char* name;
    std::vector<int> families; // per resolved address; a port of 0 below means refused
    // Read with the same index as families, so both must have the same length. False gives that
    // address a port that refuses connections.
    std::vector<bool> listening;
    std::string expected;
};

class AddressWalk : public ::testing::TestWithParam<AddressWalkCase>
{
};

TEST_P(AddressWalk, TriesResolvedAddressesInOrder)
{
    const AddressWalkCase& c = GetParam();
    LoopbackListener server;
    unsigned refused = RefusingPort();
    // Returns one loopback address per entry and ignores the requested port 21, because the port
    // given to each address decides whether it accepts.
    ResolverSeam seam([&](const std::string&, unsigned, int, int, std::vector<t_resolvedAddress>& out) {
        for (std::size_t i = 0; i < c.families.size(); ++i) {
            out.push_back(LoopbackAddress(c.families[i], c.listening[i] ? server.port : refused));
        }
        return 0;
    });
    RecordingSocket s;
    // Without a fixed family there is no system socket yet, as the next check shows. The family is
    // settled once an address from the lookup is tried.
    ASSERT_TRUE(s.Create(0, SOCK_STREAM, FD_ALL_EVENTS, nullptr, AF_UNSPEC));
    EXPECT_EQ(s.GetSocketHandle(), INVALID_SOCKET);
    s.Connect("several.example", 21);
    ASSERT_TRUE(RunUntil([&] { return !s.calls.empty(); }));
    // Runs on after the first callback, so that a second connect callback would be counted below.
    RunFor(30);
    EXPECT_EQ(s.calls.front(), c.expected);
    // Refused addresses along the way must stay silent. There is a single connect callback, either
    // for the address that worked or with the error once the list is used up.
    EXPECT_EQ(std::count_if(s.calls.begin(), s.calls.end(),
                            [](const std::string& x) { return x.rfind("connect", 0) == 0; }),
              1);
    if (c.expected == "connect 0") {
        std::string addr;
        unsigned port = 0;
        ASSERT_TRUE(s.GetPeerName(addr, port));
        EXPECT_EQ(port, server.port);
        // The successful cases end on an IPv4 address, even the one that begins with IPv6, so the
        // family must be that of the connected address and not of the first one tried.
        EXPECT_EQ(s.GetFamily(), AF_INET);
    }
}

// Ipv6RefusedThenIpv4 changes family between attempts, so a socket made for the first address
// could not be used for the second.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddressWalk,
    ::testing::Values(
        AddressWalkCase{"SecondAfterRefusedFirst", {AF_INET, AF_INET}, {false, true}, "connect 0"},
        AddressWalkCase{"Ipv6RefusedThenIpv4", {AF_INET6, AF_INET}, {false, true}, "connect 0"},
        AddressWalkCase{
            "ThirdAfterTwoRefused", {AF_INET, AF_INET, AF_INET}, {false, false, true}, "connect 0"},
        AddressWalkCase{
            "AllRefused", {AF_INET, AF_INET}, {false, false}, "connect " + std::to_string(WSAECONNREFUSED)}),
    [](const auto& info) { return std::string(info.param.name); });

struct CreateTwiceCase
{
    const char* name;
    int family;
    // True for the unspecified family: its first Create leaves no system socket that a second call
    // could collide with.
    bool secondSucceeds;
};

class CreateTwice : public ::testing::TestWithParam<CreateTwiceCase>
{
};

TEST_P(CreateTwice, FailsOnlyWhenASystemSocketExists)
{
    RecordingSocket s;
    ASSERT_TRUE(s.Create(0, SOCK_STREAM, FD_ALL_EVENTS, nullptr, GetParam().family));
    // Cleared so that the code checked below must come from the second Create.
    WSASetLastError(0);
    EXPECT_EQ(s.Create(0, SOCK_STREAM, FD_ALL_EVENTS, nullptr, GetParam().family), GetParam().secondSucceeds);
    if (!GetParam().secondSucceeds) {
        EXPECT_EQ(WSAGetLastError(), WSAEALREADY);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CreateTwice,
                         ::testing::Values(CreateTwiceCase{"Ipv4", AF_INET, false},
                                           CreateTwiceCase{"Ipv6", AF_INET6, false},
                                           CreateTwiceCase{"Unspecified", AF_UNSPEC, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AsyncSocketEx, CloseThenCreateAgain)
{
    RecordingSocket s;
    ASSERT_TRUE(s.Create());
    s.Close();
    // Handle, state and family all return to their initial values, which leaves the object ready
    // for another Create.
    EXPECT_EQ(s.GetState(), CAsyncSocketEx::NoSocket);
    EXPECT_EQ(s.GetSocketHandle(), INVALID_SOCKET);
    EXPECT_EQ(s.GetFamily(), AF_UNSPEC);
    ASSERT_TRUE(s.Create());
    EXPECT_EQ(s.GetState(), CAsyncSocketEx::Unconnected);
}

TEST(AsyncSocketEx, BindRejectsBadAddressAndKeepsNothing)
{
    RecordingSocket s;
    EXPECT_FALSE(s.Create(0, SOCK_STREAM, FD_ALL_EVENTS, "not an address", AF_INET));
    EXPECT_NE(WSAGetLastError(), 0);
    EXPECT_EQ(s.GetSocketHandle(), INVALID_SOCKET);
    EXPECT_EQ(s.GetState(), CAsyncSocketEx::NoSocket);
    // Works on the same object only if the failed attempt gave up its socket; a leftover one would
    // make this call fail with WSAEALREADY.
    EXPECT_TRUE(s.Create(0, SOCK_STREAM, FD_ALL_EVENTS, "127.0.0.1", AF_INET));
    std::string addr;
    unsigned port = 1;
    ASSERT_TRUE(s.GetSockName(addr, port));
    EXPECT_EQ(addr, "127.0.0.1");
    // Create was given port 0, which leaves the choice to the system, so the bound socket must
    // report a real port.
    EXPECT_NE(port, 0u);
}

struct AddressTextCase
{
    const char* name;
    int family;
    const char* literal;
    unsigned port;
    const char* text;
};

class AddressText : public ::testing::TestWithParam<AddressTextCase>
{
};

// IPv6 text is expected as eight groups of four digits without shortening: "::1" becomes seven
// groups of 0000 and then 0001, and in "fe80::ab:c0de" the group ab becomes 00ab.
TEST_P(AddressText, WritesFullGroups)
{
    const AddressTextCase& c = GetParam();
    sockaddr_storage ss{};
    socklen_t len;
    if (c.family == AF_INET6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&ss);
        a->sin6_family = AF_INET6;
        ASSERT_EQ(::inet_pton(AF_INET6, c.literal, &a->sin6_addr), 1);
        // The address structure holds the port in network byte order, so AddressToText has to
        // convert it back to give the number in the case.
        a->sin6_port = htons(static_cast<std::uint16_t>(c.port));
        len = sizeof *a;
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&ss);
        a->sin_family = AF_INET;
        ASSERT_EQ(::inet_pton(AF_INET, c.literal, &a->sin_addr), 1);
        a->sin_port = htons(static_cast<std::uint16_t>(c.port));
        len = sizeof *a;
    }
    std::string text;
    unsigned port = 0;
    ASSERT_TRUE(CAsyncSocketEx::AddressToText(reinterpret_cast<sockaddr*>(&ss), len, text, port));
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(port, c.port);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddressText,
    ::testing::Values(AddressTextCase{"Loopback4", AF_INET, "127.0.0.1", 14147, "127.0.0.1"},
                      AddressTextCase{"High4", AF_INET, "255.10.0.254", 1, "255.10.0.254"},
                      AddressTextCase{"Loopback6", AF_INET6, "::1", 21,
                                      "0000:0000:0000:0000:0000:0000:0000:0001"},
                      AddressTextCase{"Mixed6", AF_INET6, "fe80::ab:c0de", 65535,
                                      "fe80:0000:0000:0000:0000:0000:00ab:c0de"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AsyncSocketEx, OtherFamilyLeavesOutputsAlone)
{
    sockaddr_storage ss{};
    ss.ss_family = AF_UNIX;
    // The outputs start with recognisable values, so a call that cleared them before checking the
    // family would be noticed.
    std::string text = "keep";
    unsigned port = 7;
    EXPECT_FALSE(CAsyncSocketEx::AddressToText(reinterpret_cast<sockaddr*>(&ss), sizeof ss, text, port));
    EXPECT_EQ(text, "keep");
    EXPECT_EQ(port, 7u);
}

TEST(AsyncSocketEx, PeerNameOfIpv6Peer)
{
    LoopbackListener server(AF_INET6);
    if (!server.ok) {
        GTEST_SKIP() << "no IPv6 loopback";
    }
    RecordingSocket s;
    ASSERT_TRUE(s.Create(0, SOCK_STREAM, FD_ALL_EVENTS, nullptr, AF_INET6));
    s.Connect("::1", server.port);
    ASSERT_TRUE(RunUntil([&] { return !s.calls.empty(); }));
    ASSERT_EQ(s.calls.front(), "connect 0");
    std::string addr;
    unsigned port = 0;
    ASSERT_TRUE(s.GetPeerName(addr, port));
    // The peer address comes in the same full form as from AddressToText, not as the "::1" used
    // for connecting.
    EXPECT_EQ(addr, "0000:0000:0000:0000:0000:0000:0000:0001");
    EXPECT_EQ(port, server.port);
}

TEST(AsyncSocketEx, ListenAcceptsConnectedSocket)
{
    RecordingSocket listener;
    ASSERT_TRUE(listener.Create(0, SOCK_STREAM, FD_ALL_EVENTS, "127.0.0.1"));
    ASSERT_TRUE(listener.Listen());
    EXPECT_EQ(listener.GetState(), CAsyncSocketEx::Listening);
    std::string addr;
    unsigned port = 0;
    // No port was given to Create, so the one chosen by the system must be read back before the
    // client can connect to it.
    ASSERT_TRUE(listener.GetSockName(addr, port));

    RecordingSocket client;
    ASSERT_TRUE(client.Create());
    client.Connect("127.0.0.1", port);
    ASSERT_TRUE(RunUntil([&] { return listener.Has("accept 0"); }));
    // Gets no Create of its own, because Accept hands it the handle of the incoming connection.
    RecordingSocket accepted;
    ASSERT_TRUE(listener.Accept(accepted));
    EXPECT_EQ(accepted.GetState(), CAsyncSocketEx::Connected);
    EXPECT_EQ(accepted.GetFamily(), AF_INET);
    ASSERT_TRUE(accepted.AsyncSelect());
    ASSERT_TRUE(RunUntil([&] { return client.Has("send 0"); }));
    EXPECT_EQ(client.Send("xyz", 3), 3);
    ASSERT_TRUE(RunUntil([&] { return accepted.Has("receive 0"); }));
    char buf[8];
    EXPECT_EQ(accepted.Receive(buf, sizeof buf), 3);
    // The three bytes have been read, so nothing is left to drain and the close arrives with error
    // 0.
    client.Close();
    ASSERT_TRUE(RunUntil([&] { return accepted.Has("close 0"); }));
}

TEST(AsyncSocketEx, MaskWithoutReadSuppressesReceive)
{
    LoopbackListener server;
    RecordingSocket s;
    // Leaves FD_READ out of the mask. Neither the byte sent below nor the forced read may then
    // lead to a receive callback, while connect and write stay in because the test waits for the
    // send callback.
    ASSERT_TRUE(s.Create(0, SOCK_STREAM, FD_CONNECT | FD_WRITE | FD_CLOSE));
    s.Connect("127.0.0.1", server.port);
    ASSERT_TRUE(RunUntil([&] { return s.Has("send 0"); }));
    int peer = server.Accept();
    ::send(peer, "x", 1, 0);
    ASSERT_TRUE(s.PostEvent(FD_FORCED_READ));
    RunFor(50);
    EXPECT_FALSE(s.Has("receive 0"));
}

} // namespace

namespace {

TEST_F(ConnectedSocket, LargeTransferThenPeerCloseEndsWithClose)
{
    std::size_t total = 0;
    // Takes at most 4096 bytes per callback, so the 240 KB need at least 60 of them and depend on
    // the notice repeating. The error is ignored, so bytes handed over while draining after the
    // peer's close are counted too.
    s.onReceive = [&](RecordingSocket& self, int) {
        char buf[4096];
        int n = self.Receive(buf, sizeof buf);
        if (n > 0) {
            total += static_cast<std::size_t>(n);
        }
    };
    // Sends from a second thread, because a send waiting for buffer space would keep this one from
    // running the loop that empties the buffers.
    std::thread writer([&] {
        std::vector<char> data(240 * 1024, 'q');
        std::size_t sent = 0;
        while (sent < data.size()) {
            ssize_t n = ::send(peer, data.data() + sent, data.size() - sent, 0);
            if (n <= 0) {
                break;
            }
            // One send may take fewer bytes than offered, so the next one continues after those
            // already accepted.
            sent += static_cast<std::size_t>(n);
        }
        ::close(peer);
    });
    // The result is stored and checked after the join. Leaving the function here through a failed
    // assertion would destroy a running thread object, which ends the program.
    bool closed = RunUntil([&] { return s.Has("close 0"); }, 5000);
    writer.join();
    // After the join the writer has closed the peer, so its handle is removed from the listener's
    // list.
    server.accepted.clear();
    EXPECT_TRUE(closed);
    EXPECT_EQ(total, 240u * 1024);
    EXPECT_EQ(s.GetState(), CAsyncSocketEx::Closed);
}

} // namespace
