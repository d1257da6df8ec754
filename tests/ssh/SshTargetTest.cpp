// What reaches ssh's command line from the administrator's text.
#include "ssh/SshTarget.h"

#include "ssh/SshCommand.h"
#include "ssh/UnencryptedNotice.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// A port of 0 in the result means that the text named none. An IPv6 address needs brackets before
// a port can follow: "[2001:db8::1]:2222" splits into host and port, whereas in "root@2001:db8::1"
// every colon belongs to the host.
TEST(SshTarget, ReadsUserHostAndPort)
{
    struct Case
    {
        const char* text;
        const char* user;
        const char* host;
        unsigned port;
    };
    const Case cases[] = {
        {"example.org", "", "example.org", 0},
        {"admin@example.org", "admin", "example.org", 0},
        {"admin@example.org:2222", "admin", "example.org", 2222},
        {"10.0.0.5:22", "", "10.0.0.5", 22},
        {"[2001:db8::1]:2222", "", "2001:db8::1", 2222},
        {"root@2001:db8::1", "root", "2001:db8::1", 0},
        {"服务器.例子", "", "服务器.例子", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto target = ParseSshTarget(c.text);
        ASSERT_TRUE(target);
        EXPECT_EQ(target->user, c.user);
        EXPECT_EQ(target->host, c.host);
        EXPECT_EQ(target->port, c.port);
    }
}

// A leading dash is refused in the user part as well as in the host, and brackets are refused
// around anything but an IPv6 address, as "[host]:22" shows. Ports must lie from 1 to 65535 with
// nothing after the digits.
TEST(SshTarget, RefusesTextThatIsNoTargetOrWouldReadAsAnOption)
{
    for (const char* text : {"", "-oProxyCommand=touch /tmp/x", "host -p 1", "-l@host", "@host", "user@",
                             "host:", "host:0", "host:65536", "host:22x", "[::1", "[::1]x", "[host]:22",
                             "ho st", "host\n", ".host", "user name@host", "a@b@host"}) {
        SCOPED_TRACE(text);
        // Declared inside the loop so that each refusal has to supply its own reason.
        std::string why;
        EXPECT_FALSE(ParseSshTarget(text, &why));
        EXPECT_FALSE(why.empty());
    }
}

TEST(SshTarget, WritesBackWhatItRead)
{
    for (const char* text : {"example.org", "u@h:2", "[2001:db8::1]:2222", "2001:db8::1"}) {
        EXPECT_EQ(SshTargetText(*ParseSshTarget(text)), text);
    }
}

TEST(SshCommand, ForwardsOneLoopbackPortAndEndsTheOptionsBeforeTheHost)
{
    t_sshtunnel settings;
    settings.target = *ParseSshTarget("admin@example.org:2222");
    settings.identityFile = "/keys/id%1";
    settings.adminHost = "::1";
    settings.adminPort = 14147;
    settings.batchMode = true;
    const std::vector<std::string> args = SshTunnelArguments(settings, 40001);
    // Looks for the strings next to each other and in this order, so an option counts only when
    // its own value directly follows it.
    auto has = [&](const std::vector<std::string>& run) {
        return std::search(args.begin(), args.end(), run.begin(), run.end()) != args.end();
    };
    // The IPv6 address gains brackets here because colons also separate the fields of -L.
    EXPECT_TRUE(has({"-L", "127.0.0.1:40001:[::1]:14147"}));
    EXPECT_TRUE(has({"-o", "ExitOnForwardFailure=yes"}));
    EXPECT_TRUE(has({"-o", "StrictHostKeyChecking=ask"}));
    EXPECT_TRUE(has({"-o", "BatchMode=yes"}));
    EXPECT_TRUE(has({"-i", "/keys/id%%1"})) << "ssh would expand %1";
    EXPECT_TRUE(has({"-l", "admin"}));
    EXPECT_TRUE(has({"-p", "2222"}));
    EXPECT_TRUE(has({"-N"}));
    ASSERT_GE(args.size(), 2u);
    // After "--" ssh reads no more options, so the host has to be the very last argument.
    EXPECT_EQ(args[args.size() - 2], "--");
    EXPECT_EQ(args.back(), "example.org");

    settings.batchMode = false;
    const std::vector<std::string> asking = SshTunnelArguments(settings, 40001);
    EXPECT_EQ(std::find(asking.begin(), asking.end(), "BatchMode=yes"), asking.end());
}

TEST(UnencryptedNotice, OnlyThisMachineIsLoopback)
{
    for (const char* host : {"127.0.0.1", "127.1.2.3", "localhost", "::1"}) {
        EXPECT_TRUE(IsLoopbackHost(host)) << host;
    }
    for (const char* host : {"128.0.0.1", "10.0.0.1", "example.org", "::2", "localhost.example.org", ""}) {
        EXPECT_FALSE(IsLoopbackHost(host)) << host;
    }
}

} // namespace
