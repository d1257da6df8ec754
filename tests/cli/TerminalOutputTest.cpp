// Server text on a terminal: account names, file names and log lines chosen by FTP clients can
// carry escape sequences. On a pseudo-terminal every command that prints server text shows them
// as visible escapes; into a pipe the bytes stay as the server sent them.
#include "TextForm.h"
#include "cli/CliRun.h"
#include "standin/StandinProcess.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <regex>
#include <unistd.h>

namespace {

// Sets the window title, clears the screen, turns text red, clears again through the C1 control
// CSI (U+009B), and shows what follows right to left (U+202E).
const std::string kHostile = "evil\x1b]0;pwned\x07\x1b[2J\x1b[31m\xc2\x9b"
                             "2J\u202etxt.exe";
const std::string kHostileShown = "evil\\x1b]0;pwned\\x07\\x1b[2J\\x1b[31m\\u009b2J\\u202etxt.exe";

class TerminalOutput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteTextFile(File("password"), "admin-secret\n");
        ASSERT_TRUE(m_standin.Start({"--password-file", File("password"), "--no-state-file", "--seed", "3",
                                     "--sessions-per-second", "20", "--session-seconds", "1",
                                     "--max-sessions", "6", "--log-lines-per-second", "20"}))
            << m_standin.StartError();
        // One group and one user, both named to attack the terminal, the user's home folder too.
        WriteTextFile(File("accounts"), "# Quarrow server accounts\n[group " + QuoteText(kHostile) +
                                            "]\n[user " + QuoteText(kHostile) +
                                            "]\ngroup = " + QuoteText(kHostile) + "\naccessEnabled = 1\n" +
                                            "folder = " + QuoteText("/srv/" + kHostile) +
                                            " 1 1 1 1 1 1 1 1 1 0\n");
        const CliResult imported = Run(false, {"accounts", "import", "--yes", File("accounts")});
        ASSERT_EQ(imported.exitCode, 0) << imported.err;
    }

    std::string File(const std::string& name) const { return m_folder.File(name); }

    std::vector<std::string> Args(std::vector<std::string> args) const
    {
        std::vector<std::string> all = {
            "-q",        "--port", std::to_string(m_standin.Port()), "--password-file", File("password"),
            "--timeout", "5"};
        all.insert(all.end(), args.begin(), args.end());
        return all;
    }

    CliResult Run(bool terminal, std::vector<std::string> args, const std::vector<std::string>& env = {})
    {
        return terminal ? RunCliOnTerminal(Args(std::move(args)), env) : RunCli(Args(std::move(args)), env);
    }

    // Waits until a session of the hostile user is in the list.
    bool HostileSessionListed()
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (Run(false, {"sessions", "--json"}).out.find("\"account\":\"evil\\u001b") !=
                std::string::npos) {
                return true;
            }
            usleep(50000);
        }
        return false;
    }

    TempFolder m_folder;
    StandinProcess m_standin;
};

// No byte of the hostile sequences reaches the terminal raw: no ESC but the log's own colours,
// no BEL, no C1 control; the name is there in its visible form.
void ExpectShownSafely(const std::string& shown, const std::string& what)
{
    const std::string withoutColours = std::regex_replace(shown, std::regex("\x1b\\[(0|3[124])m"), "");
    EXPECT_EQ(withoutColours.find('\x1b'), std::string::npos) << what << ": " << shown;
    EXPECT_EQ(shown.find('\x07'), std::string::npos) << what;
    EXPECT_EQ(shown.find("\xc2\x9b"), std::string::npos) << what;
    EXPECT_EQ(shown.find("\u202e"), std::string::npos) << what;
    EXPECT_NE(shown.find(kHostileShown), std::string::npos) << what << ": " << shown;
}

TEST_F(TerminalOutput, EveryCommandShowsControlCharactersAsEscapes)
{
    ASSERT_TRUE(HostileSessionListed());
    const std::vector<std::vector<std::string>> commands = {
        {"users", "list"}, {"groups", "list"}, {"sessions"}, {"log", "--seconds", "1.5"}};
    for (const auto& command : commands) {
        const CliResult result = Run(true, command);
        EXPECT_EQ(result.exitCode, 0) << command[0] << ": " << result.out;
        ExpectShownSafely(result.out, command[0]);
    }
    // A message naming a record, from a file this time.
    WriteTextFile(File("twice"), "# Quarrow server accounts\n[group " + QuoteText(kHostile) + "]\n[group " +
                                     QuoteText(kHostile) + "]\n");
    const CliResult refused = Run(true, {"accounts", "import", File("twice")});
    EXPECT_EQ(refused.exitCode, 1);
    ExpectShownSafely(refused.out, "accounts import");
}

TEST_F(TerminalOutput, PipesGetTheServersBytes)
{
    const CliResult users = Run(false, {"users", "list"});
    EXPECT_EQ(users.out, kHostile + "\t" + kHostile + "\n");
    const CliResult groups = Run(false, {"groups", "list"});
    EXPECT_EQ(groups.out, kHostile + "\n");
}

// The log's colours appear on a terminal that takes them, and nowhere else.
TEST_F(TerminalOutput, ColourOnlyOnATerminalThatWantsIt)
{
    // Blue and green: the hostile name itself carries red.
    const std::regex colour("\x1b\\[3[24]m");
    const struct
    {
        std::vector<std::string> env;
        std::vector<std::string> args;
        bool coloured;
    } cases[] = {
        {{"TERM=xterm", "NO_COLOR="}, {"log", "--seconds", "1"}, true},
        {{"TERM=xterm", "NO_COLOR=1"}, {"log", "--seconds", "1"}, false},
        {{"TERM=dumb", "NO_COLOR="}, {"log", "--seconds", "1"}, false},
        {{"TERM=xterm", "NO_COLOR="}, {"--no-color", "log", "--seconds", "1"}, false},
        {{"TERM=xterm", "NO_COLOR="}, {"log", "--seconds", "1", "--no-color"}, false},
    };
    for (const auto& c : cases) {
        const CliResult result = Run(true, c.args, c.env);
        EXPECT_EQ(result.exitCode, 0) << result.out;
        EXPECT_EQ(std::regex_search(result.out, colour), c.coloured)
            << c.env[0] << " " << c.env[1] << " " << c.args[0] << ": " << result.out;
        EXPECT_NE(result.out.find("(000"), std::string::npos) << "log lines came";
    }
    const CliResult piped = Run(false, {"log", "--seconds", "1"}, {"TERM=xterm", "NO_COLOR="});
    EXPECT_FALSE(std::regex_search(piped.out, colour)) << piped.out;
}

// sessions --watch redraws in place on a terminal that can, and elsewhere (TERM=dumb) prints
// one plain snapshot after another.
TEST_F(TerminalOutput, WatchRedrawsOnlyWhereTheTerminalCan)
{
    for (const bool dumb : {false, true}) {
        const CliResult watched =
            RunCliOnTerminal(Args({"sessions", "--watch"}), {dumb ? "TERM=dumb" : "TERM=xterm"}, 2500);
        const std::string what = dumb ? "TERM=dumb" : "TERM=xterm";
        EXPECT_EQ(watched.out.find("\x1b[2J") != std::string::npos, !dumb) << what << ": " << watched.out;
        if (dumb) {
            EXPECT_EQ(watched.out.find('\x1b'), std::string::npos) << watched.out;
        }
        std::size_t snapshots = 0;
        for (std::size_t pos = watched.out.find("    ID  "); pos != std::string::npos;
             pos = watched.out.find("    ID  ", pos + 1)) {
            ++snapshots;
        }
        EXPECT_GE(snapshots, 2u) << what << ": " << watched.out;
    }
}

// log --follow into a pipe writes each line as it comes, not once a second.
TEST_F(TerminalOutput, FollowedLogIntoAPipeComesLineByLine)
{
    const std::vector<std::string> chunks = RunCliIntoPipe(Args({"log", "--follow"}), 2500);
    std::size_t lines = 0;
    for (const std::string& chunk : chunks) {
        lines += static_cast<std::size_t>(std::count(chunk.begin(), chunk.end(), '\n'));
    }
    EXPECT_GT(lines, 20u);
    EXPECT_GE(chunks.size(), 10u) << lines << " lines in " << chunks.size() << " writes";
}

} // namespace
