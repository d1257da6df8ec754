// Each fault switch, as the bytes on the wire show it and as the interface's connection reports it.

#include "platform/MessageLoop.h"
#include "session/AdminSocket.h"
#include "standin/StandinTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Owner of a real administration connection that records what it reports.
class RecordingOwner : public CAdminSocketOwner, public IMessageTarget
{
public:
    void ShowStatus(const std::string& text, int type) override { lines.push_back({text, type}); }
    // Copies exactly length bytes, so zero bytes inside a payload survive and the tests can parse
    // it after the callback has returned. The type is recorded as 1, the value a reply carries on
    // the wire.
    void ParseReply(int commandId, const unsigned char* payload, std::size_t length) override
    {
        replies.push_back({1, commandId, std::string(reinterpret_cast<const char*>(payload), length)});
    }
    void ParseStatus(int, const unsigned char*, std::size_t) override {}
    void OnAdminInterfaceConnected() override {}
    IMessageTarget* AdminSocketNoticeTarget() override { return this; }
    // Latches: once the closed notice has arrived, later messages cannot reset the flag, so a wait
    // that checks it afterwards still sees it.
    void OnMessage(unsigned msg, std::uintptr_t, std::intptr_t) override
    {
        closed = closed || msg == kAdminSocketClosedNotice;
    }

    // Text and type must both match exactly; order, repeats and extra lines do not matter.
    bool HasLine(const std::string& text, int type) const
    {
        for (const auto& line : lines) {
            if (line.first == text && line.second == type) {
                return true;
            }
        }
        return false;
    }
    std::string AllLines() const
    {
        std::string all;
        for (const auto& line : lines) {
            all += std::to_string(line.second) + ": " + line.first + "\n";
        }
        return all;
    }

    std::vector<std::pair<std::string, int>> lines;
    std::vector<RawMessage> replies;
    bool closed = false;
};

// Expected in addition to a fault's own line whenever the connection ends.
const char* kClosed = "与服务器的连接被关闭。";

} // namespace

TEST(StandinFaults, EachFaultIsVisibleOnTheWire)
{
    struct Case
    {
        const char* fault;
        // Whether the process gets a password. Without one a local client is logged on straight
        // after the greeting, so a challenge appears only when this is true.
        bool password;
        // Runs on a fresh connection from which nothing has been read yet, so each check consumes
        // the greeting itself or through LogOn.
        std::function<void(RawAdminClient&)> check;
    };
    auto loggedOn = [](RawAdminClient& c) { ASSERT_TRUE(c.LogOn("")); };
    const Case cases[] = {
        {"protocol-id", false, [](RawAdminClient& c) { EXPECT_EQ(c.Read(3), "QSX"); }},
        {"server-version", false,
         [](RawAdminClient& c) {
             auto greeting = c.Read(15);
             ASSERT_TRUE(greeting);
             EXPECT_EQ(greeting->substr(5, 4), std::string("\x00\x34\x09\x00", 4));
             EXPECT_EQ(greeting->substr(11, 4), std::string("\x00\x0B\x01\x00", 4));
             auto reply = c.ReadMessage();
             ASSERT_TRUE(reply);
             EXPECT_EQ(reply->type, 1) << "still logs on";
         }},
        {"protocol-version", false,
         [](RawAdminClient& c) {
             auto greeting = c.Read(15);
             ASSERT_TRUE(greeting);
             EXPECT_EQ(greeting->substr(11, 4), std::string("\x00\x0C\x01\x00", 4));
         }},
        {"bad-challenge", true,
         [](RawAdminClient& c) {
             ASSERT_TRUE(c.Read(15));
             auto challenge = c.ReadMessage();
             ASSERT_TRUE(challenge);
             EXPECT_EQ(challenge->type, 0);
             // A well-formed payload holds two 2-byte lengths, a prefix and a suffix. With 8 bytes
             // each that is 20 bytes, and 8 + 4 stays below it; here the announced prefix alone
             // runs past the end.
             EXPECT_GT(BE16(challenge->payload) + 4u, challenge->payload.size());
         }},
        {"drop-mid-message", false,
         [&](RawAdminClient& c) {
             loggedOn(c);
             auto header = c.Read(5);
             ASSERT_TRUE(header);
             // A message header is one byte for type and ID, then a little-endian 32-bit length at
             // offset 1.
             const std::uint32_t length = LE32(*header, 1);
             EXPECT_FALSE(c.Read(length, 1000)) << "fewer bytes than announced";
             EXPECT_TRUE(c.WaitForClose());
         }},
        {"huge-length", false,
         [&](RawAdminClient& c) {
             loggedOn(c);
             auto header = c.Read(5);
             ASSERT_TRUE(header);
             // The same number as the 16777216 in the line the interface connection shows for this
             // fault.
             EXPECT_EQ(LE32(*header, 1), 0x01000000u);
         }},
        {"stall", false,
         [](RawAdminClient& c) {
             EXPECT_FALSE(c.Read(1, 1000));
             // A closed connection would make the read above fail too, so this second check is
             // what tells silence from a close.
             EXPECT_FALSE(c.WaitForClose(200)) << "open, only silent";
         }},
        {"garbage-after-logon", false,
         [&](RawAdminClient& c) {
             loggedOn(c);
             auto first = c.Read(1);
             ASSERT_TRUE(first);
             // The low two bits of the first byte are the message type. Types 0, 1 and 2 are the
             // ones used for challenges, replies and lines, so 3 is unknown to the receiver.
             EXPECT_EQ(static_cast<unsigned char>((*first)[0]) & 3, 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // A new process for each case, because the fault is chosen on its command line.
        StandinProcess standin;
        std::vector<std::string> env;
        if (c.password) {
            env.push_back("QUARROW_STANDIN_PASSWORD=pw");
        }
        ASSERT_TRUE(standin.Start(QuietArgs({"--no-state-file", "--fault", c.fault}), env))
            << standin.StartError();
        RawAdminClient client;
        ASSERT_TRUE(client.Connect(standin.Port()));
        // A failed ASSERT inside a check returns from that lambda only, so the disconnect and the
        // exit check below still run.
        c.check(client);
        client.Disconnect();
        ExpectCleanExit(standin);
    }
}

TEST(StandinFaults, TheInterfaceConnectionReportsEachFault)
{
    struct Case
    {
        const char* fault; // null: no fault
        const char* line;
        int type;
        // Selects the branch below: a row that stays open must log on and fetch settings, a row
        // that closes must report the close.
        bool closes;
    };
    // The texts repeat the values on the wire: 0x51 0x53 0x58 are the letters QSX from the
    // protocol-id case. A different server version only warns and the connection stays usable,
    // while a different protocol version ends it.
    const Case cases[] = {
        {nullptr, "已连接，正在等待验证", 0, false},
        {"protocol-id",
         "协议错误: 未知协议标识符 (0x51 0x53 0x58)。通常情况下是由于连接到不正确的端口所导致的。", 1, true},
        {"server-version", "协议警告: 服务器版本不匹配: 服务器版本为 0.9.52.0，管理界面版本为 0.9.51.32", 1,
         false},
        {"protocol-version",
         "协议错误: 协议版本不匹配: 服务器协议版本为 0.1.12.0，管理界面协议版本为 0.1.11.0", 1, true},
        {"bad-challenge", "无效的验证数据", 1, true},
        {"huge-length", "协议错误: 数据长度无效 (16777216) [命令 (2:1)]", 1, true},
        {"garbage-after-logon", "协议错误: 未知命令类型 (3)，正在关闭连接。", 1, true},
        {"drop-mid-message", kClosed, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault ? c.fault : "none");
        std::vector<std::string> args = QuietArgs({"--no-state-file"});
        if (c.fault) {
            args.insert(args.end(), {"--fault", c.fault});
        }
        StandinProcess standin;
        // A password is set for all rows, so each one that gets that far passes through the
        // challenge. Its non-ASCII letter makes the logon depend on both ends using the same
        // bytes.
        ASSERT_TRUE(standin.Start(args, {"QUARROW_STANDIN_PASSWORD=pässword"})) << standin.StartError();

        // Declared outside the block so that it outlives the socket, which was given a reference
        // to it.
        RecordingOwner owner;
        {
            CAdminSocket socket(owner);
            socket.SetPassword(CSecret("pässword"));
            ASSERT_TRUE(socket.Create());
            socket.Connect("127.0.0.1", static_cast<unsigned>(standin.Port()));
            auto& loop = CMessageLoop::ForThread();
            // Ends at the first reply or at the close, whichever comes first. The result is not
            // looked at, because a timeout shows up in the checks that follow.
            loop.RunUntil([&] { return owner.closed || !owner.replies.empty(); }, 5000);
            if (!c.closes) {
                EXPECT_TRUE(socket.IsConnected()) << owner.AllLines();
                ASSERT_FALSE(owner.replies.empty());
                EXPECT_EQ(owner.replies.front().id, 0) << "logged on";
                // A logged-on connection can fetch the settings.
                ASSERT_TRUE(socket.SendCommand(5));
                loop.RunUntil([&] { return owner.replies.size() >= 2; }, 5000);
                // Fatal on purpose: replies[1] is read below. Reply 0 is the logon, reply 1 the
                // settings.
                ASSERT_EQ(owner.replies.size(), 2u);
                CServerSettings settings;
                EXPECT_TRUE(ParseSettings(owner.replies[1].payload, settings));
            } else {
                // Faults that strike after the logon can end the first wait with the logon reply,
                // so the close has to be waited for separately.
                loop.RunUntil([&] { return owner.closed; }, 5000);
                EXPECT_TRUE(owner.closed);
                EXPECT_TRUE(owner.HasLine(kClosed, 1)) << owner.AllLines();
            }
            // For drop-mid-message this is the closed line itself, as the cut connection is all
            // there is to report.
            EXPECT_TRUE(owner.HasLine(c.line, c.type)) << owner.AllLines();
            socket.CloseWithoutNotice();
        }
        // The loop belongs to the thread and outlives this owner, so the owner has to be taken out
        // before it goes out of scope.
        CMessageLoop::ForThread().UnregisterTarget(&owner);
        ExpectCleanExit(standin);
    }
}

TEST(StandinFaults, TheInterfaceConnectionReportsAWrongPassword)
{
    StandinProcess standin;
    ASSERT_TRUE(standin.Start(QuietArgs({"--no-state-file"}), {"QUARROW_STANDIN_PASSWORD=right"}))
        << standin.StartError();
    RecordingOwner owner;
    {
        CAdminSocket socket(owner);
        socket.SetPassword(CSecret("wrong"));
        ASSERT_TRUE(socket.Create());
        socket.Connect("127.0.0.1", static_cast<unsigned>(standin.Port()));
        CMessageLoop::ForThread().RunUntil([&] { return owner.closed; }, 5000);
        EXPECT_TRUE(owner.closed);
        // A refused password is answered with a message of type 2, not with a reply, so nothing
        // may reach ParseReply.
        EXPECT_TRUE(owner.replies.empty()) << "never logged on";
        EXPECT_TRUE(owner.HasLine(kClosed, 1)) << owner.AllLines();
        socket.CloseWithoutNotice();
    }
    CMessageLoop::ForThread().UnregisterTarget(&owner);
}
