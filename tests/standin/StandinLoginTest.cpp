// Greeting and login as they appear on the wire.

#include "standin/StandinTestSupport.h"

#include <gtest/gtest.h>

namespace {

const std::string kGreeting("QSV\x00\x04\x20\x33\x09\x00\x00\x04\x00\x0B\x01\x00", 15);

struct Challenge
{
    // Kept whole because ChallengeAnswer takes the raw payload; the two parts serve the length and
    // uniqueness checks.
    std::string payload;
    std::string prefix;
    std::string suffix;
};

// Reads the greeting as well, so it has to be the first read on a connection. It returns a value
// and therefore cannot use ASSERT; with no message it records a failure and returns empty strings.
Challenge ReadChallenge(RawAdminClient& client)
{
    auto greeting = client.Read(15);
    EXPECT_EQ(greeting, kGreeting);
    auto message = client.ReadMessage();
    EXPECT_TRUE(message);
    if (!message) {
        return {};
    }
    EXPECT_EQ(message->type, 0);
    EXPECT_EQ(message->id, 0);
    const std::string& p = message->payload;
    const std::size_t prefixLength = BE16(p);
    // The second length sits right behind the prefix. With a prefix and suffix of 8 bytes each,
    // the prefix starts at 2, this length at 10 and the suffix at 12, 20 bytes in all.
    const std::size_t suffixLength = BE16(p.substr(2 + prefixLength));
    EXPECT_EQ(p.size(), 4 + prefixLength + suffixLength);
    return {p, p.substr(2, prefixLength), p.substr(4 + prefixLength, suffixLength)};
}

} // namespace

TEST(StandinLogin, WithoutPasswordLocalInterfaceIsLoggedOnWithoutChallenge)
{
    StandinProcess standin;
    ASSERT_TRUE(standin.Start(QuietArgs({"--no-state-file"}))) << standin.StartError();
    RawAdminClient client;
    ASSERT_TRUE(client.Connect(standin.Port()));
    EXPECT_EQ(client.Read(15), kGreeting);
    auto reply = client.ReadMessage();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->type, 1);
    EXPECT_EQ(reply->id, 0);
    EXPECT_EQ(reply->payload, "");
    // An empty answer is still an answer: a request that got none would not compare equal to the
    // empty string.
    EXPECT_EQ(client.Request(8), "");
}

TEST(StandinLogin, PasswordFromFileOrEnvironmentIsChecked)
{
    TempFolder folder;
    // Only the first line counts as the password, without its line break. The non-ASCII characters
    // check that file and environment yield the same bytes.
    WriteTextFile(folder.File("pw"), "s3cret-密码\nignored second line\n");
    struct Source
    {
        std::vector<std::string> args;
        std::vector<std::string> env;
    };
    const Source sources[] = {
        {QuietArgs({"--no-state-file", "--password-file", folder.File("pw")}), {}},
        {QuietArgs({"--no-state-file"}), {"QUARROW_STANDIN_PASSWORD=s3cret-密码"}},
    };
    for (const Source& source : sources) {
        StandinProcess standin;
        ASSERT_TRUE(standin.Start(source.args, source.env)) << standin.StartError();

        RawAdminClient right;
        ASSERT_TRUE(right.Connect(standin.Port()));
        Challenge first = ReadChallenge(right);
        EXPECT_GE(first.prefix.size(), 8u);
        EXPECT_GE(first.suffix.size(), 8u);
        // The answer is computed from this connection's own payload and sent as command 0, the ID
        // of the challenge.
        ASSERT_TRUE(right.SendCommand(0, ChallengeAnswer(first.payload, "s3cret-密码")));
        auto reply = right.ReadMessage();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->type, 1);
        EXPECT_EQ(reply->id, 0);
        EXPECT_TRUE(right.Request(2)) << "logged on and answering";

        // Every connection gets a challenge of its own.
        RawAdminClient other;
        ASSERT_TRUE(other.Connect(standin.Port()));
        Challenge second = ReadChallenge(other);
        // Compared while the first connection is still open and against the same process, so a
        // challenge fixed at startup would fail here.
        EXPECT_NE(first.prefix + first.suffix, second.prefix + second.suffix);
    }
}

TEST(StandinLogin, WrongPasswordGetsAnErrorLineAndTheConnectionCloses)
{
    StandinProcess standin;
    ASSERT_TRUE(standin.Start(QuietArgs({"--no-state-file"}), {"QUARROW_STANDIN_PASSWORD=right-one"}))
        << standin.StartError();
    // The trailing space shows that an attempt is not trimmed before the comparison. Each attempt
    // needs its own connection, as a wrong answer ends the one it came on.
    for (const std::string attempt : {"wrong-one", "", "right-one "}) {
        RawAdminClient client;
        ASSERT_TRUE(client.Connect(standin.Port()));
        ASSERT_TRUE(client.Read(15));
        auto challenge = client.ReadMessage();
        ASSERT_TRUE(challenge);
        ASSERT_TRUE(client.SendCommand(0, ChallengeAnswer(challenge->payload, attempt)));
        auto line = client.ReadMessage();
        ASSERT_TRUE(line);
        EXPECT_EQ(line->type, 2);
        EXPECT_EQ(line->id, 1);
        EXPECT_EQ(line->payload.substr(0, 1), "\x01") << "an error line";
        EXPECT_TRUE(client.WaitForClose());
    }
    EXPECT_NE(standin.ErrorOutput().find("wrong administration password"), std::string::npos);

    // A digest of the wrong length is no better.
    RawAdminClient shortDigest;
    ASSERT_TRUE(shortDigest.Connect(standin.Port()));
    ASSERT_TRUE(shortDigest.Read(15));
    ASSERT_TRUE(shortDigest.ReadMessage());
    ASSERT_TRUE(shortDigest.SendCommand(0, "0123456789abcde"));
    EXPECT_TRUE(shortDigest.WaitForClose());
}

TEST(StandinLogin, CommandsBeforeLogOnOrOfAnotherTypeCloseTheConnection)
{
    StandinProcess standin;
    ASSERT_TRUE(standin.Start(QuietArgs({"--no-state-file"}), {"QUARROW_STANDIN_PASSWORD=pw"}))
        << standin.StartError();
    RawAdminClient early;
    ASSERT_TRUE(early.Connect(standin.Port()));
    ASSERT_TRUE(early.Read(15));
    ASSERT_TRUE(early.ReadMessage());
    // A settings request in the place where the answer to the challenge is due.
    ASSERT_TRUE(early.SendCommand(5));
    EXPECT_TRUE(early.WaitForClose());

    RawAdminClient wrongType;
    ASSERT_TRUE(wrongType.Connect(standin.Port()));
    ASSERT_TRUE(wrongType.LogOn("pw"));
    // The first byte is the ID shifted left by two plus the type: 0x09 is 2 * 4 + 1. The length is
    // zero, so the message is complete and only its type can be the reason for the close.
    ASSERT_TRUE(wrongType.SendRaw(std::string("\x09\x00\x00\x00\x00", 5))); // a reply, ID 2
    EXPECT_TRUE(wrongType.WaitForClose());

    RawAdminClient tooLong;
    ASSERT_TRUE(tooLong.Connect(standin.Port()));
    ASSERT_TRUE(tooLong.LogOn("pw"));
    // 0x14 is 5 * 4 + 0, command 5, and the length bytes 00 00 00 01 make 16777216. No payload
    // follows, so the close has to come from the header alone.
    ASSERT_TRUE(tooLong.SendRaw(std::string("\x14\x00\x00\x00\x01", 5))); // 16 MiB settings block
    EXPECT_TRUE(tooLong.WaitForClose());
}

TEST(StandinLogin, WithoutPasswordOtherAddressesAreRefused)
{
    StandinProcess standin;
    ASSERT_TRUE(standin.Start(QuietArgs({"--no-state-file"}))) << standin.StartError();
    RawAdminClient remote;
    ASSERT_TRUE(remote.Connect(standin.Port(), "127.0.0.1", "127.0.0.2"));
    EXPECT_TRUE(remote.WaitForClose());
    EXPECT_NE(standin.ErrorOutput().find("refused 127.0.0.2"), std::string::npos) << standin.ErrorOutput();
}

TEST(StandinLogin, NewPasswordFromTheSettingsTakesEffectAndIsWrittenBack)
{
    TempFolder folder;
    WriteTextFile(folder.File("pw"), "first-password\n");
    StandinProcess standin;
    ASSERT_TRUE(standin.Start(
        QuietArgs({"--state-file", folder.File("state"), "--password-file", folder.File("pw")})))
        << standin.StartError();
    RawAdminClient admin;
    ASSERT_TRUE(admin.Connect(standin.Port()));
    ASSERT_TRUE(admin.LogOn("first-password"));
    CServerSettings settings;
    auto block = admin.Request(5);
    ASSERT_TRUE(block && ParseSettings(*block, settings));
    settings.SetSettingText(Setting::AdminPassword, "second-password");
    // The settings go back as one whole block, which is why they are fetched first. A single zero
    // byte is the answer for accepted settings.
    ASSERT_EQ(admin.Request(5, BuildSettings(settings)), std::string(1, '\0'));

    // The change is tested on new connections, since the password matters only while logging on;
    // admin stays logged on meanwhile.
    RawAdminClient old;
    ASSERT_TRUE(old.Connect(standin.Port()));
    EXPECT_FALSE(old.LogOn("first-password"));
    RawAdminClient renewed;
    ASSERT_TRUE(renewed.Connect(standin.Port()));
    EXPECT_TRUE(renewed.LogOn("second-password"));
    // The password file is rewritten, line break included, while the state file must not contain
    // the new password.
    EXPECT_EQ(ReadTextFile(folder.File("pw")), "second-password\n");
    EXPECT_EQ(ReadTextFile(folder.File("state")).find("second-password"), std::string::npos);
    // Fetched again, the settings do not show it.
    ASSERT_TRUE(block = renewed.Request(5));
    ASSERT_TRUE(ParseSettings(*block, settings));
    EXPECT_EQ(settings.GetSettingText(Setting::AdminPassword), "");

    // An empty password removes it: a local interface logs on without a challenge.
    settings.SetSettingText(Setting::AdminPassword, "");
    ASSERT_EQ(renewed.Request(5, BuildSettings(settings)), std::string(1, '\0'));
    RawAdminClient open;
    ASSERT_TRUE(open.Connect(standin.Port()));
    ASSERT_TRUE(open.Read(15));
    auto reply = open.ReadMessage();
    ASSERT_TRUE(reply);
    // Type 1 directly after the greeting is the logon reply; with a password still set, a
    // challenge of type 0 would come here.
    EXPECT_EQ(reply->type, 1);
}
