#include "AdminSocketTestPeer.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

namespace admintest {
namespace {

const Line kClosed{"与服务器的连接被关闭。", 1};

struct StreamCase
{
    const char* name;
    std::vector<Bytes> reads; // each delivered and read before the next one is sent
    std::vector<Message> messages;
    std::vector<Line> lines;
    bool stillConnected;
};

std::vector<StreamCase> streamCases()
{
    const Bytes big = Pattern(0xFFFFFF, 7);
    const Bytes status = Frame(2, 3, "hello");
    return {
        {"two messages in one read, in order",
         {Frame(2, 1, "first") + Frame(1, 7, "second")},
         {{2, 1, "first"}, {1, 7, "second"}},
         {},
         true},
        {"one message split over reads",
         {status.substr(0, 2), status.substr(2, 5), status.substr(7)},
         {{2, 3, "hello"}},
         {},
         true},
        {"empty payload and the highest command ID", {Frame(1, 31, "")}, {{1, 31, ""}}, {}, true},
        {"bit 7 of the header is ignored", {Bytes(1, '\x86') + Bytes(4, '\0')}, {{2, 1, ""}}, {}, true},
        {"largest payload", {Frame(2, 4, big)}, {{2, 4, big}}, {}, true},
        {"command type 0",
         {Frame(0, 8, "")},
         {},
         {{"协议错误: 未知命令类型 (0)，正在关闭连接。", 1}, kClosed},
         false},
        {"command type 3",
         {Frame(3, 1, "")},
         {},
         {{"协议错误: 未知命令类型 (3)，正在关闭连接。", 1}, kClosed},
         false},
        {"length one above the limit, refused from the header alone",
         {FrameHeader(2, 3, 0x1000000)},
         {},
         {{"协议错误: 数据长度无效 (16777216) [命令 (2:3)]", 1}, kClosed},
         false},
        {"largest 32-bit length",
         {FrameHeader(1, 30, 0xFFFFFFFF)},
         {},
         {{"协议错误: 数据长度无效 (4294967295) [命令 (1:30)]", 1}, kClosed},
         false},
        {"messages before a fault are handled, bytes after it are not",
         {Frame(2, 1, "a") + Frame(0, 1, "") + Frame(2, 1, "b")},
         {{2, 1, "a"}},
         {{"协议错误: 未知命令类型 (0)，正在关闭连接。", 1}, kClosed},
         false},
    };
}

TEST(AdminSocketStreamTest, MessagesAreCutFromTheStream)
{
    for (const auto& c : streamCases()) {
        SCOPED_TRACE(c.name);
        AdminSocketPeer peer;
        peer.LogOn();
        for (const auto& read : c.reads) {
            peer.ServerSend(read);
            peer.Pump();
        }
        ASSERT_EQ(peer.owner.messages.size(), c.messages.size());
        for (std::size_t i = 0; i < c.messages.size(); ++i) {
            EXPECT_EQ(peer.owner.messages[i].type, c.messages[i].type) << i;
            EXPECT_EQ(peer.owner.messages[i].id, c.messages[i].id) << i;
            EXPECT_TRUE(peer.owner.messages[i].payload == c.messages[i].payload)
                << "payload of message " << i;
        }
        EXPECT_EQ(peer.owner.lines, c.lines);
        EXPECT_EQ(peer.socket().IsConnected(), c.stillConnected);
        EXPECT_EQ(peer.owner.closedNotices, c.stillConnected ? 0 : 1);
    }
}

TEST(AdminSocketStreamTest, SplitMessageIsNotDeliveredBeforeItIsComplete)
{
    AdminSocketPeer peer;
    peer.LogOn();
    const Bytes message = Frame(2, 2, Pattern(10000));
    peer.ServerSend(message.substr(0, 9999));
    peer.Pump();
    EXPECT_TRUE(peer.owner.messages.empty());
    peer.ServerSend(message.substr(9999));
    peer.Pump();
    ASSERT_EQ(peer.owner.messages.size(), 1u);
    EXPECT_TRUE(peer.owner.messages[0].payload == Pattern(10000));
}

TEST(AdminSocketStreamTest, ManySmallMessagesArriveInOrder)
{
    AdminSocketPeer peer;
    peer.LogOn();
    Bytes stream;
    for (int i = 0; i < 5000; ++i) {
        stream += Frame(2, i % 32, std::to_string(i));
    }
    peer.ServerSend(stream);
    peer.Pump([&] { return peer.owner.messages.size() >= 5000; });
    ASSERT_EQ(peer.owner.messages.size(), 5000u);
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(peer.owner.messages[i], (Message{2, i % 32, std::to_string(i)})) << i;
    }
}

TEST(AdminSocketStreamTest, PartialSendsContinueFromTheFirstUnsentByte)
{
    AdminSocketPeer peer;
    peer.SetServerReceiveBuffer(4096);
    peer.LogOn();
    const int small = 4096;
    peer.socket().SetSockOpt(SO_SNDBUF, &small, sizeof small);
    peer.SetServerReading(false);

    const Bytes first = Pattern(3 << 20, 3);
    const Bytes second = Pattern(1000, 4);
    EXPECT_TRUE(peer.socket().SendCommand(9, first.data(), static_cast<std::uint32_t>(first.size())));
    EXPECT_TRUE(peer.socket().SendCommand(10, second.data(), static_cast<std::uint32_t>(second.size())));
    EXPECT_TRUE(peer.socket().SendCommand(8));
    peer.Pump();
    EXPECT_LT(peer.serverReceived().size(), first.size()) << "the send buffer never filled up";

    peer.SetServerReading(true);
    const Bytes expected = Frame(0, 9, first) + Frame(0, 10, second) + Frame(0, 8, "");
    peer.Pump([&] { return peer.serverReceived().size() >= expected.size(); }, 20000);
    peer.Pump();
    EXPECT_TRUE(peer.serverReceived() == expected)
        << "received " << peer.serverReceived().size() << " of " << expected.size() << " bytes";
    EXPECT_TRUE(peer.socket().IsConnected());
}

TEST(AdminSocketStreamTest, BytesAfterCloseAreIgnoredAndOneNoticeIsPosted)
{
    AdminSocketPeer peer;
    peer.LogOn();
    peer.ServerSend(Frame(0, 0, ""));
    peer.Pump();
    ASSERT_EQ(peer.owner.closedNotices, 1);
    const auto linesAtClose = peer.owner.lines;

    // Still readable at the system level: the object is dead, not the descriptor.
    peer.ServerSend(Greeting() + Frame(1, 0, "") + Frame(2, 1, "late"));
    peer.Pump();
    peer.socket().Close();
    peer.ServerClose();
    peer.Pump();
    EXPECT_EQ(peer.owner.lines, linesAtClose);
    EXPECT_TRUE(peer.owner.messages.empty());
    EXPECT_EQ(peer.owner.closedNotices, 1);
    EXPECT_EQ(peer.socket().GetAdminState(), CAdminSocket::NotConnected);
}

TEST(AdminSocketStreamTest, PeerCloseDeliversTheBytesItSentFirst)
{
    for (const std::size_t count : {3u, 20000u}) {
        SCOPED_TRACE(count);
        AdminSocketPeer peer;
        peer.LogOn();
        Bytes stream;
        for (std::size_t i = 0; i < count; ++i) {
            stream += Frame(2, 1, "line " + std::to_string(i));
        }
        peer.ServerSend(stream);
        peer.ServerClose();
        peer.Pump([&] { return peer.owner.closedNotices > 0; });
        peer.Pump();
        ASSERT_EQ(peer.owner.messages.size(), count);
        EXPECT_EQ(peer.owner.messages.back().payload, "line " + std::to_string(count - 1));
        EXPECT_EQ(peer.owner.lines, std::vector<Line>{kClosed});
        EXPECT_EQ(peer.owner.closedNotices, 1);
    }
}

struct ReceiveNoticeCase
{
    const char* name;
    int error;
    std::vector<Line> lines;
    std::size_t delivered;
};

TEST(AdminSocketStreamTest, ReceiveNoticesWithAnError)
{
    const ReceiveNoticeCase cases[] = {
        // The peer has closed but its last bytes still wait: they are read and handled.
        {"peer closed with bytes unread", WSAESHUTDOWN, {}, 2},
        {"connection reset", WSAECONNRESET, {{"OnReceive 方法失败，正在关闭连接", 1}, kClosed}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdminSocketPeer peer;
        peer.LogOn();
        const Bytes stream = Frame(2, 1, "last words") + Frame(1, 0, "bye");
        peer.ServerSend(stream);
        ASSERT_TRUE(peer.WaitUnread(stream.size()));
        peer.socket().NotifyReceive(c.error);
        EXPECT_EQ(peer.owner.messages.size(), c.delivered);
        EXPECT_EQ(peer.owner.lines, c.lines);
        EXPECT_EQ(peer.socket().IsConnected(), c.delivered != 0);
    }
}

TEST(AdminSocketStreamTest, CloseWithoutNoticeReportsButPostsNothing)
{
    AdminSocketPeer peer;
    peer.LogOn();
    peer.socket().CloseWithoutNotice();
    peer.Pump();
    EXPECT_EQ(peer.owner.lines, std::vector<Line>{kClosed});
    EXPECT_EQ(peer.owner.closedNotices, 0);
    EXPECT_TRUE(peer.socket().ClosedNoticeFlag());
}

TEST(AdminSocketStreamTest, HandlerThatClosesStopsTheParse)
{
    AdminSocketPeer peer;
    peer.LogOn();
    peer.owner.onMessage = [&](const Message&) { peer.socket().Close(); };
    peer.ServerSend(Frame(2, 1, "a") + Frame(2, 1, "b"));
    peer.Pump();
    EXPECT_EQ(peer.owner.messages.size(), 1u);
    EXPECT_EQ(peer.owner.lines, std::vector<Line>{kClosed});
    EXPECT_EQ(peer.owner.closedNotices, 1);
}

} // namespace
} // namespace admintest
