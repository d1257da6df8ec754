// The log tools' logic: which session a server line names, the filter, find with wrap-around,
// the history's limits, and saved files that other programs read back.
#include "views/LogExport.h"
#include "views/LogHistory.h"
#include "views/TrafficHistory.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Shared by the session and filter tests: session 42, account Anna, address 198.51.100.2.
const char* const kServerLine = "(000042) 12/20/26 09:23:26 - Anna (198.51.100.2)> 226 Transfer OK";

// An ID alone is enough to name a session, and account and address then stay empty. The line of
// session 9 has a second bracket and arrow inside its message, so the parser has to stop at the
// first arrow. Without a number in the leading brackets nothing is taken from the line, even if
// the rest looks right.
TEST(LogSession, ServerLinesNameTheirSession)
{
    const struct
    {
        const char* text;
        std::optional<std::int32_t> id;
        const char* account;
        const char* address;
    } cases[] = {
        {kServerLine, 42, "Anna", "198.51.100.2"},
        {"(000008) 12/20/26 09:23:26 - (not logged in) (203.0.113.4)> Connected", 8, "(not logged in)",
         "203.0.113.4"},
        {"(000009) 12/20/26 09:23:26 - 张 三 (10.0.0.1)> a (b)> c", 9, "张 三", "10.0.0.1"},
        {"(12) no date or arrow", 12, "", ""},
        {"已连接，正在等待验证", std::nullopt, "", ""},
        {"(abc) - x (1.2.3.4)> y", std::nullopt, "", ""},
        {"(", std::nullopt, "", ""},
    };
    for (const auto& c : cases) {
        const t_logsession session = ParseLogSession(c.text);
        EXPECT_EQ(session.id, c.id) << c.text;
        EXPECT_EQ(session.account, c.account) << c.text;
        EXPECT_EQ(session.address, c.address) << c.text;
    }
}

TEST(LogFilter, EachFieldNarrowsTheLines)
{
    const t_logentry server{1, 0, kServerLine};
    const t_logentry error{2, 1, "错误，无法连接到服务器"};
    const t_logentry green{3, 3, "(000007) 12/20/26 09:23:27 - bob (192.0.2.7)> 230 Logged on"};
    struct Case
    {
        t_logfilter filter;
        bool server, error, green;
    };
    // The elements are value-initialized, so the expectations start as false and each case sets
    // only the lines that should pass.
    std::vector<Case> cases(7);
    cases[0] = {{}, true, true, true};
    // Turning off one kind hides only the line of kind 1, the error.
    cases[1].filter.kinds[static_cast<int>(LogKind::Error)] = false;
    cases[1].server = cases[1].green = true;
    cases[2].filter.sessionId = 42;
    cases[2].server = true;
    // The case differs from the line's "Anna" on purpose, as it does for the text "logged ON"
    // below.
    cases[3].filter.account = "ANNA";
    cases[3].server = true;
    cases[4].filter.address = "192.0.2.7";
    cases[4].green = true;
    cases[5].filter.text = "logged ON";
    cases[5].green = true;
    cases[6].filter.text = "无法";
    cases[6].error = true;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].filter.Matches(server), cases[i].server) << i;
        EXPECT_EQ(cases[i].filter.Matches(error), cases[i].error) << i;
        EXPECT_EQ(cases[i].filter.Matches(green), cases[i].green) << i;
        // Only the default filter counts as empty. Switching off a single kind is already enough
        // to make it non-empty.
        EXPECT_EQ(cases[i].filter.IsEmpty(), i == 0) << i;
    }
}

TEST(LogHistory, SearchWrapsAroundInBothDirections)
{
    CLogHistory history;
    for (int i = 1; i <= 10; ++i) {
        history.Add(i % 3 == 0 ? "match " + std::to_string(i) : "other", 0);
    }
    const t_logfilter all;
    EXPECT_EQ(history.Search("MATCH", 0, true, all), 3u);
    EXPECT_EQ(history.Search("match", 3, true, all), 6u);
    EXPECT_EQ(history.Search("match", 9, true, all), 3u) << "wraps to the start";
    // Starting from 0 going backwards begins at the newest line.
    EXPECT_EQ(history.Search("match", 0, false, all), 9u);
    // The start line itself is not looked at first: from 3 backwards there is no earlier match, so
    // the search goes on from the end and finds 9.
    EXPECT_EQ(history.Search("match", 3, false, all), 9u) << "wraps to the end";
    EXPECT_EQ(history.Search("nowhere", 0, true, all), std::nullopt);
    t_logfilter errors;
    for (bool& kind : errors.kinds) {
        kind = false;
    }
    errors.kinds[static_cast<int>(LogKind::Error)] = true;
    EXPECT_EQ(history.Search("match", 0, true, errors), std::nullopt) << "the filter applies to finding";
}

TEST(LogHistory, KeepsWithinItsLimitsOldestFirst)
{
    // The byte limit is far out of reach here, so only the count of 100 drops lines.
    CLogHistory byLines(100, 1u << 30);
    for (int i = 0; i < 250; ++i) {
        byLines.Add("line " + std::to_string(i), 0);
    }
    EXPECT_EQ(byLines.Count(), 100u);
    EXPECT_EQ(byLines.Entries().front().text, "line 150");
    EXPECT_EQ(byLines.Find(150), nullptr);
    ASSERT_NE(byLines.Find(151), nullptr);
    EXPECT_EQ(byLines.Find(151)->text, "line 150");

    // Four lines of the protocol's largest size cannot grow the history past its byte limit.
    CLogHistory byBytes(1000, 20u << 20);
    for (int i = 0; i < 4; ++i) {
        byBytes.Add(std::string(16777215, 'x'), 0);
        EXPECT_LE(byBytes.Bytes(), 20u << 20);
    }
    // Two such lines need about 33.5 million bytes and the limit is 20971520, so each new line
    // pushes out the one before it.
    EXPECT_EQ(byBytes.Count(), 1u);
}

// Converts the text with the external unrtf program and returns its HTML. Any failure gives an
// empty string, which the caller checks for.
std::string RunUnrtf(const std::string& rtf)
{
    char name[] = "/tmp/logexport-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) {
        return {};
    }
    // mkstemp() creates the file and opens it. Only the unique name is needed, as the stream below
    // opens the file again.
    close(fd);
    // The temporary stream is closed at the end of this statement, so the whole text is on disk
    // before unrtf reads it.
    std::ofstream(name, std::ios::binary) << rtf;
    std::string out;
    if (FILE* pipe = popen(("unrtf --html '" + std::string(name) + "' 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            out.append(buffer, n);
        }
        pclose(pipe);
    }
    std::filesystem::remove(name);
    return out;
}

TEST(LogExport, RichTextKeepsChineseForOtherReaders)
{
    // Braces and the backslash are RTF's own syntax and must be escaped to come back as text.
    const t_logentry info{1, 0, "已连接 {ok} \\ done"};
    const t_logentry error{2, 1, "错误: 😀"};
    const std::string rtf = LogAsRichText({&info, &error});
    // With a signed char, bytes from 0x80 up would be negative and pass the check.
    for (unsigned char c : rtf) {
        ASSERT_LT(c, 0x80) << "every character above ASCII is an escape";
    }
    const std::string html = RunUnrtf(rtf);
    ASSERT_FALSE(html.empty()) << "unrtf is installed by the dependency script";
    // 已 U+5DF2, 连 U+8FDE, 错 U+9519; the red of error lines.
    EXPECT_NE(html.find("&#24050;&#36830;"), std::string::npos) << html;
    EXPECT_NE(html.find("{ok} \\ done"), std::string::npos) << html;
    EXPECT_NE(html.find("&#38169;"), std::string::npos) << html;
    EXPECT_NE(html.find("#ff0000"), std::string::npos) << html;

    EXPECT_EQ(LogAsPlainText({&info, &error}), "已连接 {ok} \\ done\n错误: 😀\n");
}

TEST(TrafficHistory, SumsEachSecondAndKeepsTheLastMinutes)
{
    CTrafficHistory traffic(3);
    traffic.Add(0, 100);
    traffic.Add(0, 50);
    traffic.Add(1, 7);
    // Tick() closes the current second. The four seconds are 150 received with 7 sent, nothing,
    // 400 sent, and 1 received. With room for three the first one drops out, so index 0 is the
    // empty second.
    traffic.Tick();
    traffic.Tick();
    traffic.Add(1, 400);
    traffic.Tick();
    traffic.Add(0, 1);
    traffic.Tick();
    ASSERT_EQ(traffic.History().size(), 3u);
    EXPECT_EQ(traffic.History()[0].received, 0);
    EXPECT_EQ(traffic.History()[1].sent, 400);
    EXPECT_EQ(traffic.History()[2].received, 1);
    EXPECT_EQ(traffic.Peak(), 400);
}

} // namespace
