#include "AsyncSocketTestSupport.h"
#include "net/AsyncSocketExLayer.h"

#include <gtest/gtest.h>

namespace {

// Transforms the byte stream with an XOR key and records which callbacks passed through it.
class XorLayer : public CAsyncSocketExLayer
{
public:
    explicit XorLayer(unsigned char key, std::vector<std::string>* trace, const char* name)
        : m_key(key), m_trace(trace), m_name(name)
    {}

    using CAsyncSocketExLayer::GetCriticalError;
    using CAsyncSocketExLayer::PostLayerEvent;

    int Send(const void* buf, int len, int flags) override
    {
        std::string data(static_cast<const char*>(buf), static_cast<std::size_t>(len));
        for (char& c : data) {
            c = static_cast<char>(c ^ m_key);
        }
        return CAsyncSocketExLayer::Send(data.data(), len, flags);
    }

protected:
    int Receive(void* buf, int len, int flags) override
    {
        int n = CAsyncSocketExLayer::Receive(buf, len, flags);
        for (int i = 0; i < n; ++i) {
            static_cast<char*>(buf)[i] = static_cast<char>(static_cast<char*>(buf)[i] ^ m_key);
        }
        return n;
    }
    void OnReceive(int e) override
    {
        m_trace->push_back(std::string(m_name) + " receive " + std::to_string(e));
        CAsyncSocketExLayer::OnReceive(e);
    }
    void OnSend(int e) override
    {
        m_trace->push_back(std::string(m_name) + " send " + std::to_string(e));
        CAsyncSocketExLayer::OnSend(e);
    }

private:
    unsigned char m_key;
    std::vector<std::string>* m_trace;
    const char* m_name;
};

class TracingSocket : public RecordingSocket
{
public:
    std::vector<std::string>* trace = nullptr;

protected:
    void OnReceive(int e) override
    {
        trace->push_back("owner receive " + std::to_string(e));
        RecordingSocket::OnReceive(e);
    }
};

class LayerChain : public ::testing::Test
{
protected:
    // Two layers: top XORs with 0x5A, bottom with 0x0F; the wire carries both.
    void Connect(long mask = FD_ALL_EVENTS)
    {
        ASSERT_TRUE(server.ok);
        s.trace = &trace;
        ASSERT_TRUE(s.AddLayer(&top));
        ASSERT_TRUE(s.AddLayer(&bottom));
        ASSERT_TRUE(s.Create(0, SOCK_STREAM, mask));
        s.Connect("127.0.0.1", server.port);
        ASSERT_TRUE(RunUntil([&] { return top.GetState() == CAsyncSocketEx::Connected; }));
        RunFor(20);
        peer = server.Accept();
        trace.clear();
        s.calls.clear();
    }

    std::vector<std::string> trace;
    LoopbackListener server;
    XorLayer top{0x5A, &trace, "top"};
    XorLayer bottom{0x0F, &trace, "bottom"};
    TracingSocket s;
    int peer = -1;
};

TEST_F(LayerChain, BytesPassThroughBothTransforms)
{
    Connect();
    ASSERT_EQ(s.Send("abc", 3), 3);
    char wire[8];
    ASSERT_EQ(::recv(peer, wire, sizeof wire, 0), 3);
    EXPECT_EQ(wire[0], static_cast<char>('a' ^ 0x5A ^ 0x0F));

    const char coded[] = {static_cast<char>('h' ^ 0x55), static_cast<char>('i' ^ 0x55)};
    ASSERT_EQ(::send(peer, coded, 2, 0), 2);
    ASSERT_TRUE(RunUntil([&] { return s.Has("receive 0"); }));
    char buf[8];
    ASSERT_EQ(s.Receive(buf, sizeof buf), 2);
    EXPECT_EQ(std::string(buf, 2), "hi");
    EXPECT_EQ(trace, (std::vector<std::string>{"bottom receive 0", "top receive 0", "owner receive 0"}));
}

TEST_F(LayerChain, ReadReachesOwnerOnlyWithMaskBit)
{
    Connect(FD_CONNECT | FD_WRITE | FD_CLOSE);
    ASSERT_EQ(::send(peer, "x", 1, 0), 1);
    ASSERT_TRUE(RunUntil([&] { return trace.size() >= 2; }));
    RunFor(30);
    EXPECT_EQ(trace, (std::vector<std::string>{"bottom receive 0", "top receive 0"}));
}

TEST_F(LayerChain, SelfRaisedEventsMerge)
{
    Connect();
    ASSERT_TRUE(top.PostLayerEvent(FD_WRITE, 0));
    ASSERT_TRUE(top.PostLayerEvent(FD_WRITE, 0));
    RunFor(50);
    EXPECT_EQ(trace, (std::vector<std::string>{"top send 0"}));
    // Once handled, the next raise is delivered again.
    ASSERT_TRUE(top.PostLayerEvent(FD_WRITE, 0));
    RunFor(30);
    EXPECT_EQ(trace.size(), 2u);
}

TEST_F(LayerChain, StaleLayerEventDroppedAfterCloseAndReopen)
{
    Connect();
    ASSERT_TRUE(top.PostLayerEvent(FD_FORCED_READ, 0));
    s.Close();
    EXPECT_EQ(top.GetState(), CAsyncSocketEx::NoSocket);
    ASSERT_TRUE(s.AddLayer(&top));
    ASSERT_TRUE(s.AddLayer(&bottom));
    ASSERT_TRUE(s.Create());
    s.Connect("127.0.0.1", server.port);
    ASSERT_TRUE(RunUntil([&] { return top.GetState() == CAsyncSocketEx::Connected; }));
    RunFor(30);
    for (const std::string& t : trace) {
        EXPECT_EQ(t.find("receive"), std::string::npos) << t;
    }
}

TEST_F(LayerChain, ErrorEventBecomesCriticalAndRefusesSend)
{
    Connect();
    ASSERT_TRUE(bottom.PostLayerEvent(FD_READ, WSAECONNRESET));
    ASSERT_TRUE(RunUntil([&] { return bottom.GetCriticalError() != 0; }));
    EXPECT_EQ(bottom.GetCriticalError(), WSAECONNRESET);
    EXPECT_EQ(bottom.GetState(), CAsyncSocketEx::Aborted);
    EXPECT_EQ(bottom.Send("x", 1, 0), -1);
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
    // Later events are ignored by that layer.
    trace.clear();
    ASSERT_EQ(::send(peer, "y", 1, 0), 1);
    RunFor(50);
    EXPECT_TRUE(trace.empty());
}

TEST(LayerChainStates, ConnectReportsStateChanges)
{
    LoopbackListener server;
    std::vector<std::string> trace;
    XorLayer layer(0x01, &trace, "only");
    RecordingSocket s;
    ASSERT_TRUE(s.AddLayer(&layer));
    ASSERT_TRUE(s.Create());
    s.Connect("127.0.0.1", server.port);
    ASSERT_TRUE(RunUntil([&] { return s.Has("connect 0"); }));
    RunFor(20);
    std::vector<std::pair<int, int>> changes;
    for (const t_layerCallback& cb : s.layerCallbacks) {
        if (cb.nType == 0 && cb.pLayer == &layer) {
            changes.emplace_back(cb.nParam2, cb.nParam1);
        }
    }
    EXPECT_EQ(changes,
              (std::vector<std::pair<int, int>>{{CAsyncSocketEx::NoSocket, CAsyncSocketEx::Unconnected},
                                                {CAsyncSocketEx::Unconnected, CAsyncSocketEx::Connecting},
                                                {CAsyncSocketEx::Connecting, CAsyncSocketEx::Connected}}));
    EXPECT_EQ(s.GetState(), CAsyncSocketEx::Connected);
}

TEST(LayerChainStates, RefusedConnectAbortsLayer)
{
    std::vector<std::string> trace;
    XorLayer layer(0x01, &trace, "only");
    RecordingSocket s;
    ASSERT_TRUE(s.AddLayer(&layer));
    ASSERT_TRUE(s.Create());
    s.Connect("127.0.0.1", RefusingPort());
    ASSERT_TRUE(RunUntil([&] { return !s.calls.empty(); }));
    EXPECT_EQ(s.calls, (std::vector<std::string>{"connect " + std::to_string(WSAECONNREFUSED)}));
    EXPECT_EQ(layer.GetState(), CAsyncSocketEx::Aborted);
    EXPECT_EQ(layer.Send("x", 1, 0), -1);
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
}

TEST(LayerChainStates, SendBeforeConnectIsRefused)
{
    std::vector<std::string> trace;
    XorLayer layer(0x01, &trace, "only");
    RecordingSocket s;
    EXPECT_EQ(layer.Send("x", 1, 0), -1);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    ASSERT_TRUE(s.AddLayer(&layer));
    ASSERT_TRUE(s.Create());
    EXPECT_EQ(s.Send("x", 1), -1);
    EXPECT_EQ(WSAGetLastError(), WSAENOTCONN);
}

TEST(LayerChainStates, PeerCloseWithUnreadBytesDrainsThroughLayer)
{
    LoopbackListener server;
    std::vector<std::string> trace;
    XorLayer layer(0x00, &trace, "only");
    RecordingSocket s;
    std::string got;
    s.onReceive = [&](RecordingSocket& self, int) {
        char buf[3];
        int n = self.Receive(buf, sizeof buf);
        if (n > 0) {
            got.append(buf, static_cast<std::size_t>(n));
        }
    };
    ASSERT_TRUE(s.AddLayer(&layer));
    ASSERT_TRUE(s.Create());
    s.Connect("127.0.0.1", server.port);
    ASSERT_TRUE(RunUntil([&] { return s.Has("connect 0"); }));
    int peer = server.Accept();
    ASSERT_EQ(::send(peer, "0123456789", 10, 0), 10);
    ::shutdown(peer, SHUT_WR);
    ASSERT_TRUE(RunUntil([&] { return s.Has("close 0"); }));
    EXPECT_EQ(got, "0123456789");
    EXPECT_EQ(layer.GetState(), CAsyncSocketEx::Closed);
}

TEST(LayerChainStates, DestroyedLayerLeavesTheChain)
{
    RecordingSocket s;
    {
        std::vector<std::string> trace;
        XorLayer layer(0x01, &trace, "only");
        ASSERT_TRUE(s.AddLayer(&layer));
        ASSERT_TRUE(s.IsLayered());
    }
    EXPECT_FALSE(s.IsLayered());
    EXPECT_TRUE(s.Create());
}

TEST(LayerChainStates, FailedSystemSocketDetachesTheLayers)
{
    std::vector<std::string> trace;
    XorLayer layer(0x01, &trace, "only");
    RecordingSocket s;
    ASSERT_TRUE(s.AddLayer(&layer));
    constexpr int kNoSuchFamily = 4242;
    EXPECT_FALSE(s.Create(0, SOCK_STREAM, FD_ALL_EVENTS, nullptr, kNoSuchFamily));
    EXPECT_EQ(WSAGetLastError(), WSAEAFNOSUPPORT) << "the owner's close keeps the reason";
    EXPECT_FALSE(s.IsLayered());
    EXPECT_EQ(layer.GetState(), CAsyncSocketEx::NoSocket);
    EXPECT_TRUE(s.Create()) << "the socket can be made anew";
}

} // namespace
