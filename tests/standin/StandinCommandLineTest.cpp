// The stand-in's command line: help, refused options, an unusable port or state file.

#include "standin/StandinTestSupport.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

TEST(StandinCommandLine, HelpNamesEveryOptionAndFault)
{
    RunResult run = RunStandinToEnd({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* word : {"--address",
                             "--port",
                             "--password-file",
                             "QUARROW_STANDIN_PASSWORD",
                             "--state-file",
                             "--no-state-file",
                             "--sessions-per-second",
                             "--session-seconds",
                             "--max-sessions",
                             "--log-lines-per-second",
                             "--progress-interval-ms",
                             "--load",
                             "--idle-sessions",
                             "--print-backlog",
                             "--generated-users",
                             "--long-log-line",
                             "--seed",
                             "--fault",
                             "protocol-id",
                             "server-version",
                             "protocol-version",
                             "bad-challenge",
                             "drop-mid-message",
                             "huge-length",
                             "stall",
                             "garbage-after-logon"}) {
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
    }
}

TEST(StandinCommandLine, BadOptionsAreClearErrors)
{
    struct Case
    {
        std::vector<std::string> args;
        // Only a part of the error text, so the wording around it may change.
        const char* message;
    };
    // Covers both ways to give a value, "--port 65536" and "--port=abc". 65536 is one above the
    // highest TCP port. The last two rows hold options that are valid alone but not together.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--port"}, "option --port needs a value"},
        {{"--port", "65536"}, "invalid value '65536' for --port"},
        {{"--port=abc"}, "invalid value 'abc' for --port"},
        {{"--address", "localhost"}, "invalid value 'localhost' for --address"},
        {{"--sessions-per-second", "-1"}, "invalid value '-1' for --sessions-per-second"},
        {{"--progress-interval-ms", "5"}, "invalid value '5' for --progress-interval-ms"},
        {{"--fault", "explode"}, "invalid value 'explode' for --fault"},
        {{"--fault", "bad-challenge", "--no-state-file"}, "needs a password"},
        {{"--state-file", "x", "--no-state-file"}, "exclude each other"},
    };
    for (const Case& c : cases) {
        RunResult run = RunStandinToEnd(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args[0];
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Errors belong on the error stream alone; standard output stays empty.
        EXPECT_EQ(run.out, "") << c.args[0];
    }
}

TEST(StandinCommandLine, PortInUseIsAnError)
{
    int holder = socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and the system picks a free one when the socket is bound.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(holder, 1), 0);
    socklen_t length = sizeof addr;
    // Reads back the port the system chose; until then addr still holds 0.
    getsockname(holder, reinterpret_cast<sockaddr*>(&addr), &length);
    const std::string port = std::to_string(ntohs(addr.sin_port));

    RunResult run = RunStandinToEnd({"--port", port, "--no-state-file"});
    close(holder);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cannot listen on 127.0.0.1:" + port + ": the port is in use"), std::string::npos)
        << run.err;
}

TEST(StandinCommandLine, DamagedStateFileAndMissingPasswordFileAreErrors)
{
    TempFolder folder;
    // The first line is the one a good state file begins with, so the refusal must come from what
    // follows it.
    WriteTextFile(folder.File("state"), "quarrow-server-standin state 1\nsettings 99\nshort");
    RunResult damaged = RunStandinToEnd({"--port", "0", "--state-file", folder.File("state")});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_NE(damaged.err.find("is damaged"), std::string::npos) << damaged.err;
    // The damaged file is left for the user to look at.
    EXPECT_EQ(ReadTextFile(folder.File("state")), "quarrow-server-standin state 1\nsettings 99\nshort");

    RunResult noPassword =
        RunStandinToEnd({"--port", "0", "--no-state-file", "--password-file", folder.File("missing")});
    EXPECT_EQ(noPassword.exitCode, 1);
    EXPECT_NE(noPassword.err.find("cannot read the password file"), std::string::npos) << noPassword.err;
}

TEST(StandinCommandLine, StartsOnAFreePortAndStopsCleanlyOnSigterm)
{
    StandinProcess standin;
    ASSERT_TRUE(standin.Start(QuietArgs({"--no-state-file"}))) << standin.StartError();
    EXPECT_GT(standin.Port(), 0);
    // Stop hands back the exit code, so 0 shows an orderly end and not a death by the signal.
    EXPECT_EQ(standin.Stop(), 0);
}

TEST(StandinCommandLine, RestartsOnTheSamePortWhileOldConnectionsLinger)
{
    StandinProcess first;
    ASSERT_TRUE(first.Start(QuietArgs({"--no-state-file"}))) << first.StartError();
    // Kept as text, because it goes back in as an option value after the first process has gone.
    const std::string port = std::to_string(first.Port());
    RawAdminClient client;
    ASSERT_TRUE(client.Connect(first.Port()));
    ASSERT_TRUE(client.LogOn(""));
    // The stand-in closes first, so its side of the connection is left waiting in TIME_WAIT.
    ASSERT_EQ(first.Stop(), 0);
    EXPECT_TRUE(client.WaitForClose());

    StandinProcess second;
    ASSERT_TRUE(second.Start(QuietArgs({"--no-state-file", "--port", port}))) << second.StartError();
    EXPECT_EQ(std::to_string(second.Port()), port);
    RawAdminClient again;
    ASSERT_TRUE(again.Connect(second.Port()));
    // A full logon shows that the new process serves the port and does not just hold it.
    EXPECT_TRUE(again.LogOn(""));
}
