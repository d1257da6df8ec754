// quarrow-admin metrics against two stand-ins, read as an operations team reads it: through a real
// Prometheus scraping the endpoint, and checked by promtool.
#include "cli/CliRun.h"
#include "standin/StandinProcess.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <optional>
#include <regex>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A program run in the background, its standard error kept in a file; ended with SIGTERM.
class CBackground
{
public:
    // Has to be spelled out, since declaring the deleted copy constructor suppresses the implicit
    // default one.
    CBackground() = default;
    // Two objects holding one process id would both signal and reap it, so copying is ruled out.
    CBackground(const CBackground&) = delete;
    CBackground& operator=(const CBackground&) = delete;
    // Ends the program even when a failed ASSERT leaves the test early.
    ~CBackground() { Stop(); }

    // True means only that the fork worked. A program that cannot be executed shows up later as
    // exit status 127. argv[0] must be a path, because execv does not search PATH, and env is
    // added to the inherited environment. Stop a running program before starting another, as its
    // id is overwritten.
    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               const std::string& errFile)
    {
        m_errFile = errFile;
        m_pid = fork();
        if (m_pid == 0) {
            const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // Opened for reading and writing, so that one descriptor can serve as both standard
            // input and standard output.
            const int null = open("/dev/null", O_RDWR);
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            dup2(err, STDERR_FILENO);
            for (const std::string& entry : env) {
                // putenv keeps the pointer instead of copying the text. That works because the
                // child has its own copy of the caller's strings, which lasts until execv replaces
                // the process.
                putenv(const_cast<char*>(entry.c_str()));
            }
            std::vector<char*> args;
            for (const std::string& arg : argv) {
                args.push_back(const_cast<char*>(arg.c_str()));
            }
            // execv finds the end of the arguments by this null pointer.
            args.push_back(nullptr);
            execv(args[0], args.data());
            // Reached only when execv failed. _exit skips the exit handlers and the stdio buffers
            // inherited from the test process, which would otherwise run or be written twice.
            _exit(127);
        }
        return m_pid > 0;
    }

    // Waits for a line of standard error matching `pattern`; its first group.
    std::optional<std::string> AwaitError(const std::regex& pattern, std::chrono::milliseconds bound)
    {
        const auto end = Clock::now() + bound;
        while (Clock::now() < end) {
            std::smatch match;
            // The whole file is read again on each round, so a line written before the call, or
            // caught half written the last time, is still found.
            const std::string text = ReadTextFile(m_errFile);
            if (std::regex_search(text, match, pattern)) {
                // A pattern without a group yields the whole match.
                return match.size() > 1 ? match[1].str() : match[0].str();
            }
            std::this_thread::sleep_for(50ms);
        }
        return std::nullopt;
    }

    std::string ErrorOutput() const { return ReadTextFile(m_errFile); }
    pid_t Pid() const { return m_pid; }

    // The exit status (-1 when it had to be killed).
    int Stop()
    {
        // Covers a program never started, a failed fork and a second Stop, such as the
        // destructor's after an explicit one. It also keeps -1 away from kill, where it would
        // address every process the user may signal.
        if (m_pid <= 0) {
            return -1;
        }
        kill(m_pid, SIGTERM);
        int status = 0;
        // Up to 100 rounds of 50 ms give the program about five seconds to end by itself.
        for (int i = 0; i < 100; ++i) {
            // With WNOHANG the call returns 0 while the program still runs, and its id once it has
            // been reaped.
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                // After reaping, the system may give the id to another process, so it must not be
                // signalled again.
                m_pid = -1;
                // Death by a signal, SIGTERM included, also counts as -1; only a normal exit gives
                // a status.
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(50ms);
        }
        // SIGKILL cannot be caught or ignored, so the wait without WNOHANG that follows will end.
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return -1;
    }

private:
    pid_t m_pid = -1;
    std::string m_errFile;
};

struct HttpAnswer
{
    // Stays 0 unless a status line was received, which lets callers poll a server that is not up
    // yet.
    int status = 0;
    std::string body;
};

// One GET on 127.0.0.1; status 0 when there is no answer within the bound.
HttpAnswer HttpGet(int port, const std::string& path, std::chrono::milliseconds bound = 5000ms)
{
    HttpAnswer answer;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Splits the milliseconds into seconds and microseconds: 1500 becomes 1 s and 500 * 1000 =
    // 500000 us.
    timeval timeout{static_cast<time_t>(bound.count() / 1000),
                    static_cast<suseconds_t>(bound.count() % 1000 * 1000)};
    // The limit applies to each recv by itself, not to the reply as a whole.
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return answer;
    }
    // Speaking HTTP/1.0 without keep-alive makes the server close after its reply, and that close
    // is what ends the read loop below.
    const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    // MSG_NOSIGNAL turns a connection closed by the peer into an error return; otherwise SIGPIPE
    // would kill the test process.
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
        close(fd);
        return answer;
    }
    std::string reply;
    char buffer[4096];
    // A close (0) and a timeout or error (-1) both end the loop, and whatever arrived by then is
    // still parsed.
    for (ssize_t n; (n = recv(fd, buffer, sizeof(buffer), 0)) > 0;) {
        reply.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    std::smatch match;
    if (std::regex_search(reply, match, std::regex("^HTTP/1\\.[01] ([0-9]{3})"))) {
        answer.status = std::stoi(match[1]);
    }
    if (const auto split = reply.find("\r\n\r\n"); split != std::string::npos) {
        answer.body = reply.substr(split + 4);
    }
    return answer;
}

// A sample's value in the exposition text; nullopt when it is not there.
std::optional<std::string> SampleOf(const std::string& text, const std::string& series)
{
    // The space after the series keeps a longer name from matching. Labels must be given in the
    // order and with the escapes of the exposition text.
    const std::string head = series + " ";
    for (std::size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
        // Only a match at the start of a line is a sample: "quarrow_up " also occurs within "#
        // TYPE quarrow_up gauge" and is passed over there.
        if (at == 0 || text[at - 1] == '\n') {
            const std::size_t from = at + head.size();
            // Without a final newline, find gives npos and the huge count makes substr stop at the
            // end of the text.
            return text.substr(from, text.find('\n', from) - from);
        }
    }
    return std::nullopt;
}

std::string UrlEncode(const std::string& text)
{
    std::string out;
    // Read as unsigned, since a UTF-8 byte above 127 could be negative as char, which isalnum does
    // not allow.
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '_') {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two hex digits and the terminating null: a { becomes %7B.
            char hex[4];
            std::snprintf(hex, sizeof(hex), "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

class MetricsEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteTextFile(m_folder.File("alpha-password"), "alpha-secret\n");
        std::filesystem::create_directory(m_folder.File("credentials"));
        WriteTextFile(m_folder.File("credentials/beta"), "beta-secret\n");
        // Sessions that log on at once and stay, so that each stand-in holds a known number.
        const std::vector<std::string> quiet = {
            "--no-state-file", "--sessions-per-second",  "1000", "--session-seconds", "3600",
            "--idle-sessions", "--log-lines-per-second", "20"};
        // The limits differ, 5 and 3, so figures swapped between the servers would be noticed.
        std::vector<std::string> alpha = {"--password-file", m_folder.File("alpha-password"),
                                          "--max-sessions", "5"};
        std::vector<std::string> beta = {"--max-sessions", "3"};
        alpha.insert(alpha.end(), quiet.begin(), quiet.end());
        beta.insert(beta.end(), quiet.begin(), quiet.end());
        ASSERT_TRUE(m_alpha.Start(alpha)) << m_alpha.StartError();
        ASSERT_TRUE(m_beta.Start(beta, {"QUARROW_STANDIN_PASSWORD=beta-secret"})) << m_beta.StartError();
        // The quotes in the second name force the label escaping to be right all the way through.
        // The first section has no address and so relies on the default.
        WriteTextFile(m_folder.File("metrics.conf"), "# two servers\n"
                                                     "[alpha]\n"
                                                     "port = " +
                                                         std::to_string(m_alpha.Port()) +
                                                         "\n"
                                                         "password-file = " +
                                                         m_folder.File("alpha-password") +
                                                         "\n"
                                                         "\n"
                                                         "[beta \"b\"]\n"
                                                         "address = 127.0.0.1\n"
                                                         "port = " +
                                                         std::to_string(m_beta.Port()) +
                                                         "\n"
                                                         "password-credential = beta\n");
    }

    // Starts the metrics on a port of the system's choice; its port, 0 when it did not start.
    int StartMetrics()
    {
        if (!m_metrics.Start({QUARROW_ADMIN_PATH, "metrics", "--config", m_folder.File("metrics.conf"),
                              "--listen", "127.0.0.1:0"},
                             {"CREDENTIALS_DIRECTORY=" + m_folder.File("credentials")},
                             m_folder.File("metrics.err"))) {
            return 0;
        }
        // The program reports its address on standard error once it listens, and that is the only
        // way to learn a port chosen by the system.
        const auto port = m_metrics.AwaitError(std::regex("http://127\\.0\\.0\\.1:([0-9]+)/metrics"), 10s);
        return port ? std::stoi(*port) : 0;
    }

    // Scrapes until `done` holds for the body; the last body.
    std::string ScrapeUntil(int port, const std::function<bool(const std::string&)>& done,
                            std::chrono::milliseconds bound = 15s)
    {
        const auto end = Clock::now() + bound;
        std::string body;
        while (Clock::now() < end) {
            // A failed request gives an empty body, which simply counts as not done yet.
            body = HttpGet(port, "/metrics").body;
            if (done(body)) {
                break;
            }
            std::this_thread::sleep_for(100ms);
        }
        // Running out of time is not reported here, so callers must check the returned body
        // themselves.
        return body;
    }

    // The session count the stand-in reports to another front end.
    int SessionsOf(const StandinProcess& standin, const std::string& passwordFile)
    {
        const CliResult status = RunCli({"-q", "--port", std::to_string(standin.Port()), "--password-file",
                                         passwordFile, "status", "--json"});
        std::smatch match;
        // -1 stands for output without a count, which no real number of sessions can equal.
        return std::regex_search(status.out, match, std::regex("\"sessions\":([0-9]+)")) ? std::stoi(match[1])
                                                                                         : -1;
    }

    TempFolder m_folder;
    StandinProcess m_alpha;
    StandinProcess m_beta;
    CBackground m_metrics;
};

TEST_F(MetricsEndToEnd, PrometheusReadsTheSessionsAndStateOfEachServer)
{
    if (access("/usr/bin/prometheus", X_OK) != 0 || access("/usr/bin/promtool", X_OK) != 0) {
        GTEST_SKIP() << "prometheus is not installed (Debian's prometheus package; scripts/install-deps.sh "
                        "installs it)";
    }
    const int port = StartMetrics();
    ASSERT_GT(port, 0) << m_metrics.ErrorOutput();
    // Needed by the command line calls below; the metrics program reads the same password from the
    // credentials directory.
    WriteTextFile(m_folder.File("beta-password"), "beta-secret\n");
    // Locking just one server makes the two states differ, so the state labels can be told apart.
    const CliResult locked = RunCli({"-q", "--port", std::to_string(m_beta.Port()), "--password-file",
                                     m_folder.File("beta-password"), "lock"});
    ASSERT_EQ(locked.exitCode, 0) << locked.err;
    // Waits for one body in which all the figures hold together, as sessions log on gradually and
    // the lock takes a moment to show.
    const std::string body = ScrapeUntil(port, [](const std::string& text) {
        return SampleOf(text, "quarrow_sessions{server=\"alpha\"}") == "5" &&
               SampleOf(text, "quarrow_logged_on_sessions{server=\"alpha\"}") == "5" &&
               SampleOf(text, "quarrow_sessions{server=\"beta \\\"b\\\"\"}") == "3" &&
               SampleOf(text, "quarrow_state{server=\"beta \\\"b\\\"\",state=\"locked\"}") == "1";
    });
    EXPECT_EQ(SampleOf(body, "quarrow_up{server=\"alpha\"}"), "1") << body;
    EXPECT_EQ(SampleOf(body, "quarrow_up{server=\"beta \\\"b\\\"\"}"), "1") << body;
    EXPECT_EQ(SampleOf(body, "quarrow_logged_on_sessions{server=\"alpha\"}"), "5") << body;
    EXPECT_EQ(SessionsOf(m_alpha, m_folder.File("alpha-password")), 5);
    EXPECT_EQ(SessionsOf(m_beta, m_folder.File("beta-password")), 3);

    // promtool reads the exposition as Prometheus does, and lints its names.
    WriteTextFile(m_folder.File("scrape.txt"), body);
    // The redirections need a shell, hence std::system; 2>&1 comes last so that promtool's
    // complaints land in the file as well.
    const std::string check = "promtool check metrics < '" + m_folder.File("scrape.txt") + "' > '" +
                              m_folder.File("promtool.out") + "' 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0) << ReadTextFile(m_folder.File("promtool.out")) << body;

    const int prometheusPort = FreeLoopbackPort();
    WriteTextFile(m_folder.File("prometheus.yml"), "global:\n"
                                                   "  scrape_interval: 1s\n"
                                                   "scrape_configs:\n"
                                                   "  - job_name: quarrow\n"
                                                   "    static_configs:\n"
                                                   "      - targets: ['127.0.0.1:" +
                                                       std::to_string(port) + "']\n");
    // Local to the test, so it is stopped before the fixture takes the endpoint and the folder
    // away.
    CBackground prometheus;
    ASSERT_TRUE(prometheus.Start({"/usr/bin/prometheus", "--config.file=" + m_folder.File("prometheus.yml"),
                                  "--storage.tsdb.path=" + m_folder.File("tsdb"),
                                  "--web.listen-address=127.0.0.1:" + std::to_string(prometheusPort)},
                                 {}, m_folder.File("prometheus.err")));
    // Prometheus's own view: what it scraped, by its query API.
    auto query = [&](const std::string& expression) {
        return HttpGet(prometheusPort, "/api/v1/query?query=" + UrlEncode(expression)).body;
    };
    auto valueOf = [](const std::string& json, const std::string& server) -> std::optional<std::string> {
        std::smatch match;
        // Prometheus answers with a [time, "value"] pair after each label set. [^}]* keeps the
        // match inside one label set, so a server cannot pick up its neighbour's value. The name
        // goes in as a regex: beta \\"b\\" there matches the JSON text beta \"b\".
        const std::regex sample("\"server\":\"" + server + "\"[^}]*\\},\"value\":\\[[0-9.]+,\"([0-9]+)\"\\]");
        if (std::regex_search(json, match, sample)) {
            return match[1].str();
        }
        return std::nullopt;
    };
    std::string sessions;
    // Covers Prometheus starting up and its first scrape; until then the queries give no value and
    // the loop goes on.
    const auto end = Clock::now() + 30s;
    while (Clock::now() < end) {
        sessions = query("quarrow_sessions");
        if (valueOf(sessions, "alpha") && valueOf(sessions, "beta \\\\\"b\\\\\"")) {
            break;
        }
        std::this_thread::sleep_for(250ms);
    }
    EXPECT_EQ(valueOf(sessions, "alpha"), "5") << sessions << prometheus.ErrorOutput();
    EXPECT_EQ(valueOf(sessions, "beta \\\\\"b\\\\\""), "3") << sessions;
    // Choosing one state leaves a single sample per server; without it, valueOf would take
    // whichever state came first. The unlocked server must report 0, not be absent.
    const std::string lockedState = query("quarrow_state{state=\"locked\"}");
    EXPECT_EQ(valueOf(lockedState, "alpha"), "0") << lockedState;
    EXPECT_EQ(valueOf(lockedState, "beta \\\\\"b\\\\\""), "1") << lockedState;
    const std::string online = query("quarrow_state{state=\"online\"}");
    EXPECT_EQ(valueOf(online, "alpha"), "1") << online;
    // Prometheus records this series itself, as 1 when its last scrape of a target succeeded.
    const std::string targets = query("up");
    EXPECT_NE(targets.find("\"value\":["), std::string::npos);
    EXPECT_NE(targets.find(",\"1\"]"), std::string::npos)
        << "Prometheus could not scrape the endpoint: " << targets;
}

TEST_F(MetricsEndToEnd, AStoppedServerIsDownWhileTheOtherStaysCurrentAndScrapesNeverWait)
{
    const int port = StartMetrics();
    ASSERT_GT(port, 0) << m_metrics.ErrorOutput();
    // Only the waiting matters here: both servers must have been read once before one is made to
    // hang.
    ScrapeUntil(port, [](const std::string& text) {
        return SampleOf(text, "quarrow_up{server=\"alpha\"}") == "1" &&
               SampleOf(text, "quarrow_up{server=\"beta \\\"b\\\"\"}") == "1";
    });
    // A server that hangs (stopped, its connection open): the scrape answers from what is known.
    kill(m_beta.Pid(), SIGSTOP);
    const auto before = Clock::now();
    const HttpAnswer hung = HttpGet(port, "/metrics");
    // Well under HttpGet's five second limit, so an endpoint that waited for the hung server would
    // fail here.
    EXPECT_LT(Clock::now() - before, 2s);
    EXPECT_EQ(hung.status, 200);
    EXPECT_EQ(SampleOf(hung.body, "quarrow_sessions{server=\"beta \\\"b\\\"\"}"), "3") << hung.body;
    // A stopped process does not act on SIGTERM until it is continued, so this has to precede
    // ending it.
    kill(m_beta.Pid(), SIGCONT);

    // One that ends: down, its last figures kept, the other unaffected; it is retried.
    m_beta.Stop();
    // The reconnect count can lag behind the loss of the connection, so both are awaited. The
    // optional is tested before it is read, as the series might be absent.
    const std::string body = ScrapeUntil(port, [](const std::string& text) {
        const auto reconnects = SampleOf(text, "quarrow_reconnects_total{server=\"beta \\\"b\\\"\"}");
        return SampleOf(text, "quarrow_up{server=\"beta \\\"b\\\"\"}") == "0" && reconnects &&
               *reconnects != "0";
    });
    EXPECT_EQ(SampleOf(body, "quarrow_up{server=\"beta \\\"b\\\"\"}"), "0") << body;
    EXPECT_EQ(SampleOf(body, "quarrow_up{server=\"alpha\"}"), "1") << body;
    EXPECT_EQ(SampleOf(body, "quarrow_reconnects_total{server=\"alpha\"}"), "0") << body;
    EXPECT_NE(SampleOf(body, "quarrow_reconnects_total{server=\"beta \\\"b\\\"\"}"), "0") << body;
    EXPECT_NE(SampleOf(body, "quarrow_log_lines_total{server=\"alpha\",type=\"command\"}"), "0") << body;

    EXPECT_EQ(HttpGet(port, "/other").status, 404);
    // Stopped explicitly to see the exit status: 0 needs a normal exit after SIGTERM, while dying
    // of the signal or being killed would give -1.
    EXPECT_EQ(m_metrics.Stop(), 0) << "SIGTERM ends the metrics normally: " << m_metrics.ErrorOutput();
}

} // namespace
