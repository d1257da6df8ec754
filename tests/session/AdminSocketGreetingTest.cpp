/*
 * Feeds an admin connection its server greeting and checks what the owner is told and which state
 * the socket ends in. AdminSocketPeer plays the server and its owner records lines, notices and
 * calls. A greeting passes in order through identifier, server version and protocol version: a
 * different server version only brings a warning, while the other faults close the connection. The
 * last tests cover a refused connect and the recognition of the local address.
 */
#include "AdminSocketTestPeer.h"

#include <gtest/gtest.h>

namespace admintest {
namespace {

const Line kConnected{"已连接，正在等待验证", 0};
const Line kClosed{"与服务器的连接被关闭。", 1};

struct GreetingCase
{
    const char* name;
    Bytes greeting;
    std::vector<Line> lines; // after the connected line
    CAdminSocket::AdminState state;
};

std::vector<GreetingCase> greetingCases()
{
    return {
        {"valid", Greeting(), {}, CAdminSocket::AwaitingLogin},
        {"other server version warns once and goes on",
         Greeting(0x01020304),
         {{"协议警告: 服务器版本不匹配: 服务器版本为 1.2.3.4，管理界面版本为 0.9.51.32", 1}},
         CAdminSocket::AwaitingLogin},
        {"wrong identifier",
         "GET / HTTP/1.0\r\n",
         {{"协议错误: 未知协议标识符 (0x47 0x45 0x54)。通常情况下是由于连接到不正确的端口所导致的。", 1},
          kClosed},
         CAdminSocket::NotConnected},
        {"identifier bytes above 0x7f",
         "\xff\x80Q" + Greeting().substr(3),
         {{"协议错误: 未知协议标识符 (0xff 0x80 0x51)。通常情况下是由于连接到不正确的端口所导致的。", 1},
          kClosed},
         CAdminSocket::NotConnected},
        {"server version length",
         Greeting(0x00093320, 0x00010B00, 5),
         {{"协议错误: 无效的服务器版本长度 (5)。", 1}, kClosed},
         CAdminSocket::NotConnected},
        {"protocol version length",
         Greeting(0x00093320, 0x00010B00, 4, 0x0103),
         {{"协议错误: 无效的协议版本长度 (259)。", 1}, kClosed},
         CAdminSocket::NotConnected},
        {"newer protocol",
         Greeting(0x00093320, 0x00010C00),
         {{"协议错误: 协议版本不匹配: 服务器协议版本为 0.1.12.0，管理界面协议版本为 0.1.11.0", 1}, kClosed},
         CAdminSocket::NotConnected},
        {"warning, then the protocol fault",
         Greeting(0x00093321, 0x00000000),
         {{"协议警告: 服务器版本不匹配: 服务器版本为 0.9.51.33，管理界面版本为 0.9.51.32", 1},
          {"协议错误: 协议版本不匹配: 服务器协议版本为 0.0.0.0，管理界面协议版本为 0.1.11.0", 1},
          kClosed},
         CAdminSocket::NotConnected},
    };
}

TEST(AdminSocketGreetingTest, WholeAndByteByByte)
{
    // The same bytes must give the same lines and state however they are split over reads, so a
    // greeting that is still incomplete must be kept and not judged too early.
    for (const bool byteByByte : {false, true}) {
        for (const auto& c : greetingCases()) {
            SCOPED_TRACE(std::string(c.name) + (byteByByte ? ", one byte at a time" : ", in one piece"));
            AdminSocketPeer peer;
            peer.Connect();
            if (byteByByte) {
                peer.SendByteByByte(c.greeting);
            } else {
                peer.ServerSend(c.greeting);
                peer.Pump();
            }
            std::vector<Line> expected{kConnected};
            expected.insert(expected.end(), c.lines.begin(), c.lines.end());
            EXPECT_EQ(peer.owner.lines, expected);
            EXPECT_EQ(peer.socket().GetAdminState(), c.state);
            // A fault must produce exactly one closed notice; a connection that goes on produces
            // none.
            EXPECT_EQ(peer.owner.closedNotices, c.state == CAdminSocket::NotConnected ? 1 : 0);
            EXPECT_EQ(peer.owner.connectedCalls, 1);
        }
    }
}

TEST(AdminSocketGreetingTest, WrongIdentifierIsReportedAtTheThirdByte)
{
    AdminSocketPeer peer;
    peer.Connect();
    // Two bytes are not enough to judge the identifier, so nothing is reported yet. The third
    // completes it and gives three lines in all: connected, error, closed.
    peer.SendByteByByte("GE");
    EXPECT_EQ(peer.owner.lines, std::vector<Line>{kConnected});
    EXPECT_EQ(peer.socket().GetAdminState(), CAdminSocket::AwaitingHandshake);
    peer.SendByteByByte("T");
    ASSERT_EQ(peer.owner.lines.size(), 3u);
    EXPECT_EQ(peer.owner.lines[1].text.rfind("协议错误: 未知协议标识符 (0x47 0x45 0x54)", 0), 0u);
    EXPECT_EQ(peer.owner.closedNotices, 1);
}

TEST(AdminSocketGreetingTest, VersionWarningThenLogin)
{
    AdminSocketPeer peer("127.0.0.1", "pw");
    peer.Connect();
    peer.SendByteByByte(Greeting(0x00090000));
    peer.ServerSend(Challenge("pre", "suf"));
    // The answer is 21 bytes: a 5-byte frame header and a 16-byte MD5 digest. The digest covers
    // prefix, password and suffix joined together, here pre, pw and suf. A version warning must
    // not keep the login from completing.
    peer.Pump([&] { return peer.serverReceived().size() >= 21; });
    EXPECT_EQ(peer.serverReceived(), FrameHeader(0, 0, 16) + Md5Of("prepwsuf"));
    EXPECT_TRUE(peer.socket().IsConnected());
    const std::vector<Line> expected{
        kConnected, {"协议警告: 服务器版本不匹配: 服务器版本为 0.9.0.0，管理界面版本为 0.9.51.32", 1}};
    EXPECT_EQ(peer.owner.lines, expected);
}

TEST(AdminSocketGreetingTest, RefusedConnectIsReportedOnce)
{
    // Declared outside the inner block so that it outlives the socket, which is given a reference
    // to it.
    RecordingOwner owner;
    const unsigned port = UnusedLoopbackPort();
    {
        CAdminSocket socket(owner);
        ASSERT_TRUE(socket.Create());
        const bool immediate = socket.Connect("127.0.0.1", port);
        // The refusal is expected later, through the loop; the call itself just says that the
        // connect is under way.
        ASSERT_FALSE(immediate);
        ASSERT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
        CMessageLoop::ForThread().RunUntil([&] { return owner.closedNotices > 0; }, 5000);
        EXPECT_EQ(
            owner.lines,
            (std::vector<Line>{
                {"错误，无法连接到服务器: 服务器拒绝了连接，该端口上没有服务在监听 (WSAECONNREFUSED)", 1}}));
        EXPECT_EQ(owner.connectedCalls, 0);
        // Runs the loop a little longer so that a second closed notice would be counted.
        CMessageLoop::ForThread().ProcessEvents(20);
        EXPECT_EQ(owner.closedNotices, 1);
    }
    CMessageLoop::ForThread().UnregisterTarget(&owner);
}

struct LocalCase
{
    const char* address;
    bool local;
};

TEST(AdminSocketGreetingTest, IsLocalOnlyForTheLoopbackAddressItself)
{
    for (const LocalCase c : {LocalCase{"127.0.0.1", true}, LocalCase{"127.0.0.2", false}}) {
        AdminSocketPeer peer(c.address);
        EXPECT_FALSE(peer.socket().IsLocal()) << "before connecting";
        peer.Connect();
        EXPECT_EQ(peer.socket().IsLocal(), c.local) << c.address;
    }
}

} // namespace
} // namespace admintest
