// quarrow-admin against the server stand-in, as a script would use it: every command, its exit
// code, its output forms, and exports that import back to the same server data.
#include "cli/AdminCliFixture.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST_F(AdminCli, StatusInWordsAndAsJson)
{
    // Without --sample it answers with the server and shows no byte counts of a time it did not wait.
    const CliResult quick = RunCli({"-q", "--port", std::to_string(m_standin.Port()), "--password-file",
                                    PasswordFile(), "--timeout", "30", "status"},
                                   {}, 5000);
    EXPECT_EQ(quick.exitCode, 0) << quick.err;
    EXPECT_NE(quick.out.find("状态: 在线\n会话: "), std::string::npos) << quick.out;
    EXPECT_EQ(quick.out.find("已接收"), std::string::npos) << quick.out;
    EXPECT_NE(Admin({"status", "--json"}).out.find("\"sampleSeconds\":0}"), std::string::npos);

    const CliResult text = Admin({"status", "--sample", "0.2"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("状态: 在线"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("已接收 "), std::string::npos);

    const CliResult json = Admin({"status", "--json", "--sample", "0"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_TRUE(
        std::regex_search(json.out, std::regex("^\\{\"state\":\"online\",\"stateWord\":1,\"locked\":false,"
                                               "\"sessions\":[0-9]+,\"bytesReceived\":[0-9]+")))
        << json.out;
}

TEST_F(AdminCli, StateChangesFollowTheServer)
{
    struct Step
    {
        std::vector<std::string> args;
        const char* shown;
    };
    const Step steps[] = {
        {{"lock"}, "已锁定"}, {{"unlock"}, "在线"},           {{"offline", "--after-transfers"}, ""},
        {{"online"}, "在线"}, {{"offline", "--now"}, "脱机"}, {{"lock"}, nullptr},
        {{"online"}, "在线"},
    };
    for (const Step& step : steps) {
        const CliResult result = Admin(step.args);
        if (step.shown == nullptr) {
            EXPECT_EQ(result.exitCode, 1) << step.args[0] << ": a server that is offline cannot be locked";
            continue;
        }
        EXPECT_EQ(result.exitCode, 0) << step.args[0] << ": " << result.err;
        EXPECT_NE(result.out.find(std::string("状态: ") + step.shown), std::string::npos) << result.out;
    }
}

// One line of `sessions --json`, every field of the documented schema in its order.
const std::regex kSessionLine("\\{\"id\":([0-9]+),\"account\":\".*\",\"address\":\"[0-9.]+\",\"port\":[0-9]+,"
                              "\"mode\":([0-9]+),\"file\":\".*\",\"logicalFile\":\".*\",\"offset\":([0-9]+),"
                              "\"size\":([0-9]+|null),\"progress\":\"(.*)\",\"speed\":([0-9]+|null),"
                              "\"speedText\":\".*\",\"timeLeft\":([0-9]+|null),\"timeLeftText\":\".*\"\\}");

// The digits of a progress text before its unit: the offset, whatever the thousands separator.
std::string ProgressDigits(const std::string& progress)
{
    std::string digits;
    for (const char c : progress.substr(0, progress.find(" 字节"))) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    return digits;
}

TEST_F(AdminCli, SessionsAsTableAndJsonLines)
{
    const std::string json = SessionsOnceTransferring();
    ASSERT_FALSE(json.empty());
    const CliResult table = Admin({"sessions"});
    EXPECT_EQ(table.exitCode, 0) << table.err;
    EXPECT_EQ(table.out.rfind("    ID  帐户", 0), 0u) << table.out;
    EXPECT_NE(table.out.find("剩余时间"), std::string::npos) << table.out;

    std::istringstream lines(json);
    int count = 0;
    int transfers = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        std::smatch fields;
        ASSERT_TRUE(std::regex_match(line, fields, kSessionLine)) << line;
        if (fields[2] != "0") {
            // The full list gave offset and size: the progress is there at once, the speed is
            // not measured yet and says so.
            ++transfers;
            EXPECT_EQ(ProgressDigits(fields[5]), fields[3].str()) << line;
            EXPECT_EQ(fields[6], "null") << line;
            EXPECT_EQ(fields[7], "null") << line;
        }
    }
    EXPECT_GT(count, 0);
    EXPECT_GT(transfers, 0) << json;
}

// A sample measures the speeds as the window's list does, and with them the time left.
TEST_F(AdminCli, SessionsSampledCarrySpeedAndTimeLeft)
{
    ASSERT_FALSE(SessionsOnceTransferring().empty());
    const auto start = std::chrono::steady_clock::now();
    const CliResult json = Admin({"sessions", "--json", "--sample", "1.5"});
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_EQ(json.exitCode, 0) << json.err;
    std::istringstream lines(json.out);
    int measured = 0;
    for (std::string line; std::getline(lines, line);) {
        std::smatch fields;
        ASSERT_TRUE(std::regex_match(line, fields, kSessionLine)) << line;
        if (fields[6] != "null" && fields[6] != "0" && fields[4] != "null") {
            ++measured;
            EXPECT_NE(fields[7], "null") << "known size and speed give the time left: " << line;
        }
    }
    EXPECT_GT(measured, 0) << json.out;
    const CliResult table = Admin({"sessions", "--sample", "1.2"});
    EXPECT_TRUE(std::regex_search(table.out, std::regex("/秒 +[0-9]+:[0-9]{2}:[0-9]{2}\r?\n"))) << table.out;
}

TEST_F(AdminCli, KickAndBanNameExistingSessionsOnly)
{
    const std::string id = SomeSessionId();
    ASSERT_FALSE(id.empty());
    const CliResult kicked = Admin({"kick", id});
    EXPECT_EQ(kicked.exitCode, 0) << kicked.err;
    EXPECT_EQ(Admin({"kick", id}).exitCode, 1) << "the session has left";
    EXPECT_EQ(Admin({"kick", "2147483647"}).exitCode, 1);
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"kick"}, {"kick", "x1"}, {"ban", "-3"}}) {
        const CliResult usage = Admin(bad);
        EXPECT_EQ(usage.exitCode, 2) << bad.back();
        EXPECT_FALSE(usage.err.empty());
    }

    const std::string banned = SomeSessionId();
    ASSERT_FALSE(banned.empty());
    const std::string listed = Admin({"sessions", "--json"}).out;
    std::smatch address;
    ASSERT_TRUE(std::regex_search(listed, address,
                                  std::regex("\\{\"id\":" + banned + ",[^}]*\"address\":\"([0-9.]+)\"")));
    EXPECT_EQ(Admin({"ban", banned}).exitCode, 0);
    EXPECT_NE(Admin({"settings", "get", "41"}).out.find(address[1].str()), std::string::npos)
        << "the address is on the server's blocked list";
}

TEST_F(AdminCli, LogLinesAsJson)
{
    const CliResult log = Admin({"log", "--json", "--seconds", "1"});
    EXPECT_EQ(log.exitCode, 0) << log.err;
    const std::regex schema("\\{\"time\":(\"[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\"|null),"
                            "\"session\":([0-9]+|null),\"type\":([0-9]+),\"typeName\":(\"[a-z]+\"|null),"
                            "\"text\":\"(.*)\"\\}");
    const std::map<std::string, std::string> names = {
        {"0", "\"information\""}, {"1", "\"error\""}, {"2", "\"command\""}, {"3", "\"reply\""}};
    std::istringstream lines(log.out);
    int sessionLines = 0;
    for (std::string line; std::getline(lines, line);) {
        std::smatch fields;
        ASSERT_TRUE(std::regex_match(line, fields, schema)) << line;
        EXPECT_EQ(fields[4], names.count(fields[3]) ? names.at(fields[3]) : "null") << line;
        if (fields[2] != "null") {
            // The session's own lines: its number as the text shows it, and the time it shows.
            ++sessionLines;
            char prefix[16];
            std::snprintf(prefix, sizeof prefix, "(%06d)", std::stoi(fields[2]));
            EXPECT_EQ(fields[5].str().rfind(prefix, 0), 0u) << line;
            EXPECT_NE(fields[1], "null") << line;
        }
    }
    EXPECT_GT(sessionLines, 0) << log.out;
}

TEST_F(AdminCli, SettingsAreCheckedAsTheSettingsPagesCheckThem)
{
    const CliResult refused = Admin({"settings", "set", "Number of Threads=100"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("请输入一个在 1 - 50 之间的线程数!"), std::string::npos) << refused.err;

    EXPECT_EQ(Admin({"settings", "set", "2=7", "timeout=321"}).exitCode, 0);
    EXPECT_EQ(Admin({"settings", "get", "2", "Timeout"}).out, "2 Number of Threads = 7\n4 Timeout = 321\n");
    EXPECT_EQ(Admin({"settings", "set", "Serverports=21 abc"}).exitCode, 1);
    EXPECT_EQ(Admin({"settings", "set", "Admin Password=x"}).exitCode, 2) << "no secrets on the command line";
    EXPECT_EQ(Admin({"settings", "set", "No Such Setting=1"}).exitCode, 2);
    EXPECT_EQ(Admin({"settings", "set", "Timeout=ten"}).exitCode, 2);
}

TEST_F(AdminCli, ExportImportExportGivesTheSameFiles)
{
    // Values a text form could easily lose: line breaks of every kind, quotes, a lone CR.
    ASSERT_EQ(Admin({"settings", "set", "Custom PASV IP server=http://a\"b\\c\r\nd\re\tf"}).exitCode, 0);
    for (const char* kind : {"settings", "accounts"}) {
        const std::string first = File(std::string(kind) + "1");
        const std::string second = File(std::string(kind) + "2");
        ASSERT_EQ(Admin({kind, "export", first}).exitCode, 0) << kind;
        ASSERT_EQ(Admin({kind, "import", first}).exitCode, 0) << kind;
        ASSERT_EQ(Admin({kind, "export", second}).exitCode, 0) << kind;
        EXPECT_EQ(ReadTextFile(first), ReadTextFile(second)) << kind;
        EXPECT_FALSE(ReadTextFile(first).empty());
    }
    WriteTextFile(File("broken"), "# Quarrow server settings\n[settings]\n2 \"Number of Threads\" = lots\n");
    const CliResult broken = Admin({"settings", "import", File("broken")});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.err.find("第 3 行"), std::string::npos) << broken.err;
}

// Two texts that each fit their length but together make the settings block longer than one
// message: refused before anything is sent (here already by the import's reader), with one line
// naming the limit, and the server keeps its settings.
TEST_F(AdminCli, SettingsLongerThanOneMessageAreRefusedBeforeSending)
{
    const std::string exported = File("settings");
    ASSERT_EQ(Admin({"settings", "export", exported}).exitCode, 0);
    const std::string huge(8700000, 'a');
    std::string text = ReadTextFile(exported);
    text = std::regex_replace(text, std::regex("(\n59 [^=]*= )\"[^\"\n]*\""), "$1\"" + huge + "\"");
    text = std::regex_replace(text, std::regex("(\n60 [^=]*= )\"[^\"\n]*\""), "$1\"" + huge + "\"");
    ASSERT_GT(text.size(), 17000000u);
    WriteTextFile(File("huge"), text);
    const CliResult refused = Admin({"settings", "import", File("huge")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("16777215"), std::string::npos) << refused.err;
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
    ASSERT_EQ(Admin({"settings", "export", File("after")}).exitCode, 0);
    EXPECT_EQ(ReadTextFile(File("after")), ReadTextFile(exported));
}

// A FIFO once held an import for ever; a device or a folder is no import file either. Each is
// refused at once with the reason after the message, as is a file that cannot be written. The C
// locale makes the system's reasons, and so the tool's messages, English.
TEST_F(AdminCli, FilesThatCannotBeReadOrWrittenSayWhy)
{
    const std::string fifo = File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = File("huge");
    WriteTextFile(huge, "");
    ASSERT_EQ(truncate(huge.c_str(), (off_t{256} << 20) + 1), 0);
    const std::string missing = File("missing/out");
    const struct
    {
        std::vector<std::string> args;
        int exitCode;
        std::string says;
    } cases[] = {
        {{"settings", "import", fifo},
         1,
         "Cannot read " + fifo + ": is a named pipe (FIFO), not a regular file"},
        {{"accounts", "import", fifo},
         1,
         "Cannot read " + fifo + ": is a named pipe (FIFO), not a regular file"},
        {{"settings", "import", m_folder.Path()},
         1,
         "Cannot read " + m_folder.Path() + ": " + std::strerror(EISDIR)},
        {{"accounts", "import", "/dev/zero"}, 1, "Cannot read /dev/zero: is a device, not a regular file"},
        {{"settings", "import", huge},
         1,
         "Cannot read " + huge + ": the file is too large (at most 268435456 bytes)"},
        {{"settings", "import", missing}, 1, "Cannot read " + missing + ": " + std::strerror(ENOENT)},
        {{"users", "passwd", "x", "--password-file", fifo},
         2,
         "Cannot read the password file " + fifo + ": is a named pipe (FIFO), not a regular file"},
        {{"settings", "export", missing}, 1, "Cannot write " + missing + ": " + std::strerror(ENOENT)},
        {{"accounts", "export", missing}, 1, "Cannot write " + missing + ": " + std::strerror(ENOENT)},
    };
    for (const auto& c : cases) {
        std::vector<std::string> all = {"-q", "--port", std::to_string(m_standin.Port()), "--password-file",
                                        PasswordFile()};
        all.insert(all.end(), c.args.begin(), c.args.end());
        const CliResult result = RunCli(all, {"LC_ALL=C.UTF-8"}, 5000);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args[0] << " " << c.args[1] << ": " << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    }
    const CliResult device = RunCli({"--password-file", "/dev/zero", "status"}, {"LC_ALL=C.UTF-8"}, 5000);
    EXPECT_EQ(device.exitCode, 3);
    EXPECT_NE(device.err.find("Cannot read the password file /dev/zero: is a device, not a regular file"),
              std::string::npos)
        << device.err;
}

// --json where a command prints data, refused where it would be silently ignored.
TEST_F(AdminCli, JsonWhereThereIsDataAndRefusedElsewhere)
{
    ASSERT_EQ(Admin({"groups", "add", "运维"}).exitCode, 0);
    ASSERT_EQ(Admin({"users", "add", "张三", "--group", "运维", "--home", "/srv/zs"}).exitCode, 0);
    const CliResult user = Admin({"users", "show", "张三", "--json"});
    EXPECT_EQ(user.exitCode, 0) << user.err;
    EXPECT_TRUE(
        std::regex_match(user.out, std::regex("\\{\"name\":\"张三\",\"group\":\"运维\",\"password\":\"\",.*"
                                              "\"folders\":\\[\\{\"path\":\"/srv/zs\",\"read\":1,.*"
                                              "\"home\":1,.*\\}\\]\\}\n")))
        << user.out;
    const CliResult group = Admin({"groups", "show", "运维", "--json"});
    EXPECT_TRUE(std::regex_match(group.out, std::regex("\\{\"name\":\"运维\",\"description\":\"\",.*\\}\n")))
        << group.out;
    for (const std::vector<std::string>& args : {std::vector<std::string>{"status", "--json"},
                                                 {"sessions", "--json"},
                                                 {"settings", "get", "2", "--json"},
                                                 {"users", "list", "--json"},
                                                 {"groups", "list", "--json"},
                                                 {"log", "--json", "--seconds", "0.3"}}) {
        const CliResult result = Admin(args);
        EXPECT_EQ(result.exitCode, 0) << args[0] << ": " << result.err;
        std::istringstream lines(result.out);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_TRUE(line.front() == '{' && line.back() == '}') << args[0] << ": " << line;
        }
    }
    for (const std::vector<std::string>& args : {std::vector<std::string>{"users", "add", "李四", "--json"},
                                                 {"users", "remove", "张三", "--json"},
                                                 {"users", "disable", "张三", "--json"},
                                                 {"groups", "remove", "运维", "--delete-users", "--json"},
                                                 {"accounts", "export", "--json"},
                                                 {"accounts", "import", "--json"},
                                                 {"settings", "set", "2=7", "--json"},
                                                 {"settings", "export", "-", "--json"},
                                                 {"lock", "--json"},
                                                 {"kick", "1", "--json"},
                                                 {"gencert", "--json"}}) {
        const CliResult result = Admin(args);
        EXPECT_EQ(result.exitCode, 2) << args[0] << " " << args[1];
        EXPECT_NE(result.err.find("--json 在这里没有意义"), std::string::npos) << result.err;
    }
    EXPECT_EQ(Admin({"users", "show", "张三"}).exitCode, 0) << "nothing was changed";
    EXPECT_EQ(Admin({"settings", "get", "2"}).out.find("= 7"), std::string::npos);
}

TEST_F(AdminCli, UsersAndGroupsEdits)
{
    WriteTextFile(File("userpw"), "hunter22\n");
    EXPECT_EQ(Admin({"groups", "add", "运维"}).exitCode, 0);
    EXPECT_EQ(Admin({"users", "add", "张三", "--group", "运维", "--password-file", File("userpw"), "--home",
                     "/srv/zs"})
                  .exitCode,
              0);
    const CliResult shown = Admin({"users", "show", "张三"});
    EXPECT_NE(shown.out.find("group = \"运维\""), std::string::npos) << shown.out;
    // The server keeps the MD5 of the password in hexadecimal.
    EXPECT_NE(shown.out.find("password = \"cb95015a436fe976eb38e45455372032\""), std::string::npos)
        << shown.out;
    EXPECT_EQ(Admin({"users", "add", "张三"}).exitCode, 1) << "the name is taken";
    EXPECT_EQ(Admin({"users", "add", "李四", "--group", "没有"}).exitCode, 1) << "no such group";
    EXPECT_EQ(Admin({"users", "disable", "张三"}).exitCode, 0);
    EXPECT_NE(Admin({"users", "show", "张三"}).out.find("accessEnabled = 0"), std::string::npos);
    EXPECT_EQ(Admin({"groups", "remove", "运维"}).exitCode, 1) << "a group in use stays";
    EXPECT_EQ(Admin({"groups", "remove", "运维", "--move-users-to", ""}).exitCode, 0);
    EXPECT_NE(Admin({"users", "show", "张三"}).out.find("group = \"\""), std::string::npos);
    EXPECT_EQ(Admin({"users", "remove", "张三"}).exitCode, 0);
    EXPECT_EQ(Admin({"users", "show", "张三"}).exitCode, 1);
    const CliResult listed = Admin({"users", "list", "--json"});
    EXPECT_EQ(listed.out.find("张三"), std::string::npos);
}

// A section of an export, from its header to the next one.
std::string Section(const std::string& text, const std::string& header)
{
    const std::size_t start = text.find(header);
    if (start == std::string::npos) {
        return {};
    }
    const std::size_t end = text.find("\n[", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Groups whose names differ only in letter case are two groups: removing one reaches only its
// own users, and a user's group is its exact name first.
TEST_F(AdminCli, GroupsInOtherLetterCaseKeepTheirOwnUsers)
{
    ASSERT_EQ(Admin({"groups", "add", "Группа"}).exitCode, 0);
    EXPECT_EQ(Admin({"groups", "add", "группа"}).exitCode, 1) << "taken in other letter case";
    ASSERT_EQ(Admin({"users", "add", "a", "--group", "Группа", "--home", "/srv/a"}).exitCode, 0);
    const std::string exported = File("accounts");
    ASSERT_EQ(Admin({"accounts", "export", exported}).exitCode, 0);
    std::string text = ReadTextFile(exported);
    const std::string group = Section(text, "[group \"Группа\"]");
    const std::string user = Section(text, "[user \"a\"]");
    ASSERT_FALSE(group.empty() || user.empty()) << text;
    text += "\n" + Replaced(group, "Группа", "группа");
    text += "\n" + Replaced(Replaced(user, "\"a\"", "\"b\""), "Группа", "группа");
    text += "\n" + Replaced(Replaced(user, "\"a\"", "\"c\""), "Группа", "группа");
    WriteTextFile(exported, text);
    ASSERT_EQ(Admin({"accounts", "import", exported}).exitCode, 0);

    EXPECT_EQ(Admin({"groups", "remove", "группа", "--delete-users"}).exitCode, 0);
    const CliResult listed = Admin({"users", "list"});
    EXPECT_NE(listed.out.find("a\tГруппа\n"), std::string::npos) << listed.out;
    EXPECT_EQ(listed.out.find("b\t"), std::string::npos) << listed.out;
    EXPECT_EQ(listed.out.find("c\t"), std::string::npos) << listed.out;
    EXPECT_EQ(Admin({"groups", "list"}).out.find("группа"), std::string::npos);
}

TEST_F(AdminCli, ConnectionAndUsageFailures)
{
    WriteTextFile(File("wrong"), "not-the-password\n");
    const std::string port = std::to_string(m_standin.Port());
    const CliResult wrong = RunCli({"--port", port, "--password-file", File("wrong"), "status"});
    EXPECT_EQ(wrong.exitCode, 3);
    EXPECT_FALSE(wrong.err.empty());

    const CliResult nopassword = RunCli({"--port", port, "status"});
    EXPECT_EQ(nopassword.exitCode, 3) << "no file, no variable and no terminal";
    EXPECT_NE(nopassword.err.find("QUARROW_ADMIN_PASSWORD"), std::string::npos) << nopassword.err;

    const CliResult fromEnv =
        RunCli({"-q", "--port", port, "status", "--sample", "0"}, {"QUARROW_ADMIN_PASSWORD=admin-secret"});
    EXPECT_EQ(fromEnv.exitCode, 0) << fromEnv.err;

    m_standin.Stop();
    const CliResult refused = RunCli({"--port", port, "--password-file", PasswordFile(), "status"});
    EXPECT_EQ(refused.exitCode, 3);

    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--port", "abc", "status"},
                                                {"nosuchcommand"},
                                                {"--bogus"},
                                                {},
                                                {"--password", "x", "status"},
                                                {"--timeout", "1e300", "status"},
                                                {"--timeout", "nan", "status"},
                                                {"--timeout", "-1", "status"},
                                                {"status", "--sample", "inf"},
                                                {"log", "--seconds", "99999999999"}}) {
        const CliResult usage = RunCli(bad);
        EXPECT_EQ(usage.exitCode, 2) << (bad.empty() ? "(nothing)" : bad[0]);
    }
    for (const std::vector<std::string>& help :
         {std::vector<std::string>{"--help"}, {"users", "--help"}, {"--version"}}) {
        const CliResult shown = RunCli(help);
        EXPECT_EQ(shown.exitCode, 0);
        EXPECT_FALSE(shown.out.empty());
    }
}

TEST(AdminCliProgram, GeneratesACertificateWithoutAServer)
{
    TempFolder folder;
    const CliResult made = RunCli({"gencert", "--file", folder.File("server.pem"), "--common-name",
                                   "ftp.example.org", "--country", "CN"});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    const std::string pem = ReadTextFile(folder.File("server.pem"));
    EXPECT_NE(pem.find("-----BEGIN RSA PRIVATE KEY-----"), std::string::npos);
    EXPECT_NE(pem.find("-----BEGIN CERTIFICATE-----"), std::string::npos);
    EXPECT_EQ(RunCli({"gencert", "--file", folder.File("x.pem"), "--bits", "123"}).exitCode, 2);
    EXPECT_EQ(made.out.find("0600"), std::string::npos); // a new file: nothing was tightened

    // Over a file others could read: the key file ends private, and the tool says so.
    ASSERT_EQ(::chmod(folder.File("server.pem").c_str(), 0644), 0);
    const CliResult again = RunCli({"gencert", "--file", folder.File("server.pem"), "--bits", "1024"});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.out.find("现已改为只有所有者可读写 (0600)"), std::string::npos) << again.out;
    struct stat st
    {
    };
    ASSERT_EQ(::stat(folder.File("server.pem").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(AdminCliProgram, LinksNoQt)
{
    FILE* pipe = popen(("readelf -d '" + std::string(QUARROW_ADMIN_PATH) + "'").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string needed;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
        if (std::strstr(buffer, "(NEEDED)") != nullptr) {
            needed += buffer;
        }
    }
    ASSERT_EQ(pclose(pipe), 0);
    EXPECT_NE(needed.find("libc.so"), std::string::npos) << needed;
    EXPECT_EQ(needed.find("libQt"), std::string::npos) << needed;
}

} // namespace
