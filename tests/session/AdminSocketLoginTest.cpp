/*
 * Checks the login step that follows a valid greeting. A scripted server sends a challenge or a
 * faulty frame, and the tests compare the bytes it gets back, the lines shown to the owner, the
 * messages handed on and the final state. A good challenge is answered with an MD5 digest over
 * prefix, password and suffix, whereas a fault gives an error line and closes the connection
 * without an answer. Further tests send several frames in one piece and look at the state from
 * inside the owner's handler.
 */
#include "AdminSocketTestPeer.h"

#include <gtest/gtest.h>

namespace admintest {
namespace {

const Line kConnected{"已连接，正在等待验证", 0};
const Line kClosed{"与服务器的连接被关闭。", 1};
const Line kInvalidChallenge{"无效的验证数据", 1};

struct LoginCase
{
    const char* name;
    std::string password;
    Bytes message;                 // sent after a valid greeting
    Bytes response;                // what the server must receive (empty: nothing)
    std::vector<Line> lines;       // after the connected line
    std::vector<Message> messages; // handed to the owner
    bool loggedOn;
};

// The expected answer frame: a header of type 0, ID 0 and length 16, then the digest.
Bytes loginResponse(const Bytes& digestInput)
{
    return FrameHeader(0, 0, 16) + Md5Of(digestInput);
}

std::vector<LoginCase> loginCases()
{
    // Two 2-byte length fields take at least 4 bytes, so a payload of 3 can't hold a challenge.
    Bytes threeBytePayload = Frame(0, 0, Bytes("\0\0\0", 3));
    // The prefix length of 5 uses up all that follows it, 2 + 5 = 7 bytes, and leaves no room for
    // the suffix length. The literal is split because \x05abc would be read as one long hex
    // escape, and its length is given because it contains NUL bytes.
    Bytes prefixTooLong = Frame(0, 0,
                                Bytes("\0\x05"
                                      "abc\0\0",
                                      7));
    // After the one-byte prefix the suffix claims 3 bytes, but just b and c are left.
    Bytes suffixTooLong = Frame(0, 0,
                                Bytes("\0\x01"
                                      "a\0\x03"
                                      "bc",
                                      7));
    // A reply of type 1 with ID 0 logs the session on even if no challenge came before it, and it
    // is handed to the owner. The length case sends a header alone: 0x1000000 is 16777216, and it
    // must be refused from the header, without waiting for a payload.
    return {
        {"empty prefix and suffix", "secret", Challenge("", ""), loginResponse("secret"), {}, {}, true},
        {"empty password", "", Challenge("prefix", "suffix"), loginResponse("prefixsuffix"), {}, {}, true},
        {"all three parts, bytes after the suffix ignored",
         "pass",
         Challenge("\x01\x02", "\xfe\xff", "tail"),
         loginResponse("\x01\x02pass\xfe\xff"),
         {},
         {},
         true},
        {"password sent as UTF-8", "密码", Challenge("a", "b"), loginResponse("a密码b"), {}, {}, true},
        {"long challenge parts",
         "p",
         Challenge(Pattern(3000, 1), Pattern(5000, 2)),
         loginResponse(Pattern(3000, 1) + "p" + Pattern(5000, 2)),
         {},
         {},
         true},
        {"payload of 3 bytes", "p", threeBytePayload, "", {kInvalidChallenge, kClosed}, {}, false},
        {"prefix longer than the payload", "p", prefixTooLong, "", {kInvalidChallenge, kClosed}, {}, false},
        {"suffix longer than the payload", "p", suffixTooLong, "", {kInvalidChallenge, kClosed}, {}, false},
        {"password not convertible",
         "\xff\xfe",
         Challenge("a", "b"),
         "",
         {{"无法将密码转换为 UTF-8 格式", 1}, kClosed},
         {},
         false},
        {"logged-on reply without a challenge", "p", Frame(1, 0, "\x01"), "", {}, {{1, 0, "\x01"}}, true},
        {"command type 3",
         "p",
         Frame(3, 0, ""),
         "",
         {{"协议错误: 未知命令类型 (3)，正在关闭连接。", 1}, kClosed},
         {},
         false},
        {"status message before login",
         "p",
         Frame(2, 0, ""),
         "",
         {{"协议错误: 未知命令 ID (0)，正在关闭连接。", 1}, kClosed},
         {},
         false},
        {"command with another ID",
         "p",
         Frame(0, 5, "abcd"),
         "",
         {{"协议错误: 未知命令 ID (5)，正在关闭连接。", 1}, kClosed},
         {},
         false},
        {"reply with another ID",
         "p",
         Frame(1, 31, ""),
         "",
         {{"协议错误: 未知命令 ID (31)，正在关闭连接。", 1}, kClosed},
         {},
         false},
        {"length above the limit",
         "p",
         FrameHeader(0, 0, 0x1000000),
         "",
         {{"协议错误: 数据长度无效 (16777216) [命令 (0:0)]", 1}, kClosed},
         {},
         false},
    };
}

TEST(AdminSocketLoginTest, ChallengesAndFaults)
{
    for (const auto& c : loginCases()) {
        SCOPED_TRACE(c.name);
        AdminSocketPeer peer("127.0.0.1", c.password);
        peer.Connect();
        // Greeting and message go out together, so the socket must carry on with the bytes left
        // over after the greeting.
        peer.ServerSend(Greeting() + c.message);
        peer.Pump();
        if (!c.response.empty()) {
            peer.Pump([&] { return peer.serverReceived().size() >= c.response.size(); });
        }
        // Runs once more after the expected answer is complete, so that surplus bytes or lines can
        // show up in the exact comparisons below.
        peer.Pump();
        EXPECT_EQ(peer.serverReceived(), c.response);
        std::vector<Line> expected{kConnected};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(peer.owner.lines, expected);
        EXPECT_EQ(peer.owner.messages, c.messages);
        EXPECT_EQ(peer.socket().IsConnected(), c.loggedOn);
        EXPECT_EQ(peer.owner.closedNotices, c.loggedOn ? 0 : 1);
    }
}

// The four parts arrive together, so handling must not stop once the challenge is answered. The
// reply and the log message behind it must reach the owner in the order sent.
TEST(AdminSocketLoginTest, MessagesAfterTheChallengeInTheSameReadAreHandled)
{
    AdminSocketPeer peer("127.0.0.1", "pw");
    peer.Connect();
    peer.ServerSend(Greeting() + Challenge("x", "y") + Frame(1, 0, "") + Frame(2, 1, "log"));
    peer.Pump([&] { return peer.owner.messages.size() >= 2 && peer.serverReceived().size() >= 21; });
    const std::vector<Message> expected{{1, 0, ""}, {2, 1, "log"}};
    EXPECT_EQ(peer.owner.messages, expected);
    EXPECT_EQ(peer.serverReceived(), loginResponse("xpwy"));
}

TEST(AdminSocketLoginTest, ReplyHandlerSeesTheSessionLoggedOn)
{
    AdminSocketPeer peer;
    peer.Connect();
    // Starts as false, so the test also fails if the handler is never called. The value is taken
    // inside the handler, which shows that the state changes before the owner hears of the reply.
    bool connectedInHandler = false;
    peer.owner.onMessage = [&](const Message&) { connectedInHandler = peer.socket().IsConnected(); };
    peer.ServerSend(Greeting() + Frame(1, 0, ""));
    peer.Pump();
    EXPECT_TRUE(connectedInHandler);
}

} // namespace
} // namespace admintest
