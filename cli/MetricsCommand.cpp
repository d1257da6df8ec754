// metrics: the servers' figures for Prometheus over HTTP, for as long as it runs.
#include "CliText.h"
#include "Commands.h"
#include "InputFiles.h"
#include "ListenAddress.h"
#include "MetricsConfig.h"
#include "MetricsEndpoint.h"
#include "MetricsText.h"
#include "PasswordInput.h"
#include "ServerMonitor.h"
#include "TerminalText.h"

#include <csignal>
#include <iostream>
#include <sys/epoll.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

struct t_metricsoptions
{
    std::string listen = kDefaultMetricsListen;
    std::string config;
    bool allowRemote = false;
};

// A repeated option replaces the earlier one. An option whose value is missing ends in the last
// branch and is reported as unknown.
t_metricsoptions ReadOptions(const t_args& args)
{
    t_metricsoptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--listen" && hasValue) {
            options.listen = args[++i];
        } else if (args[i] == "--config" && hasValue) {
            options.config = args[++i];
        } else if (args[i] == "--allow-remote") {
            options.allowRemote = true;
        } else {
            FailUsage(CliText("metrics: 未知参数 %1", {args[i]}));
        }
    }
    return options;
}

// What is needed to start one monitor. It is a short-lived carrier: RunMetrics moves the password
// out of it into the monitor.
struct t_watched
{
    std::string name;
    std::string address;
    int port = 0;
    CSecret password;
};

// The configuration file's servers with their passwords, read once at the start.
std::vector<t_watched> ReadConfiguredServers(const std::string& path)
{
    std::string reason;
    const std::optional<std::string> text = ReadInputFile(path, kMaxMetricsConfigBytes, reason);
    if (!text) {
        FailUsage(CliText("无法读取配置文件 %1: %2", {path, reason}));
    }
    auto parsed = ParseMetricsConfig(*text);
    if (const auto* failure = std::get_if<t_metricsconfigerror>(&parsed)) {
        FailUsage(path + (failure->line > 0 ? ":" + std::to_string(failure->line) : std::string()) + ": " +
                  failure->message);
    }
    std::vector<t_watched> watched;
    for (const t_metricsserver& server : std::get<std::vector<t_metricsserver>>(parsed)) {
        std::string error;
        std::optional<std::string> password = ReadMetricsPassword(server.password, error);
        // One password that cannot be read fails the whole command, before any monitor exists,
        // instead of leaving one server unwatched.
        if (!password) {
            FailOperation(CliText("服务器 %1: %2", {server.name, error}));
        }
        watched.push_back({server.name, server.address, server.port, CSecret::Take(*password)});
    }
    return watched;
}

// A watcher reconnects for days; a tunnel that ended would not come back with it.
[[noreturn]] void RefuseTunnel()
{
    FailUsage(CliText("metrics 不经 SSH 隧道连接: 请在服务器的机器上运行它"));
}

// Without a configuration file: the one server of the global options.
std::vector<t_watched> CommandLineServer(const t_globaloptions& options)
{
    std::string address = options.host;
    int port = static_cast<int>(options.port);
    std::optional<std::string> saved;
    std::string name = options.host;
    // A saved server replaces the host and port of the global options, and its saved name becomes
    // the name shown in messages.
    if (!options.server.empty()) {
        const t_serverlogin login = LookUpSavedServer(options.server);
        if (!login.ssh.empty()) {
            RefuseTunnel();
        }
        address = login.address;
        port = login.port;
        name = options.server;
        // An empty saved password counts as none, so ObtainPassword is given nullopt and not an
        // empty text.
        if (!login.password.empty()) {
            saved = login.password;
        }
    }
    std::string error;
    std::optional<std::string> password = ObtainPassword(options.passwordFile, error, saved);
    if (!password) {
        throw CliFailure{kExitConnection, error};
    }
    std::vector<t_watched> watched;
    watched.push_back({name, address, port, CSecret::Take(*password)});
    return watched;
}

// Renders the figures once a second for the endpoint, which serves the latest rendering.
class CPublisher final : public IMessageTarget
{
public:
    static constexpr unsigned kTimer = 1;
    static constexpr unsigned kPeriodMs = 1000;

    // The first rendering happens here, so once the endpoint starts it already has a page to
    // serve. After that the timer repeats it.
    CPublisher(std::vector<std::unique_ptr<CServerMonitor>>& monitors, CMetricsEndpoint& endpoint)
        : m_monitors(monitors), m_endpoint(endpoint), m_loop(CMessageLoop::ForThread())
    {
        Publish();
        m_loop.SetTimer(this, kTimer, kPeriodMs);
    }
    // The loop holds a pointer to this object; timer and registration are both removed so that no
    // message reaches it after its end.
    ~CPublisher()
    {
        m_loop.KillTimer(this, kTimer);
        m_loop.UnregisterTarget(this);
    }
    CPublisher(const CPublisher&) = delete;
    CPublisher& operator=(const CPublisher&) = delete;

    void OnMessage(unsigned msg, std::uintptr_t wparam, std::intptr_t) override
    {
        // The loop may pass on other messages; just this object's own timer causes a rendering.
        if (msg == WM_TIMER && wparam == kTimer) {
            Publish();
        }
    }

private:
    // Takes one snapshot per monitor, in the order of the vector, and hands the endpoint a single
    // finished text. A request is therefore answered from a rendering up to about a second old,
    // without asking the servers.
    void Publish()
    {
        std::vector<t_servermetrics> figures;
        figures.reserve(m_monitors.size());
        for (const auto& monitor : m_monitors) {
            figures.push_back(monitor->Snapshot());
        }
        m_endpoint.Publish(RenderMetrics(figures));
    }

    // Held by reference: the vector and the endpoint must outlive the publisher. RunMetrics
    // declares them first, so they are destroyed after it.
    std::vector<std::unique_ptr<CServerMonitor>>& m_monitors;
    CMetricsEndpoint& m_endpoint;
    CMessageLoop& m_loop;
};

// SIGINT and SIGTERM end the loop through a descriptor, outside any signal handler. Blocked
// before the endpoint's thread starts, so that thread never takes them.
class CStopSignals
{
public:
    // The signals are blocked before the descriptor is made, because a signal that is not blocked
    // takes its default action instead of waiting to be read. The earlier mask is kept for the
    // destructor.
    CStopSignals()
    {
        sigemptyset(&m_signals);
        sigaddset(&m_signals, SIGINT);
        sigaddset(&m_signals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &m_signals, &m_previous);
        // Non-blocking, because the watcher reads until nothing is left and the last read must
        // return at once.
        m_fd = signalfd(-1, &m_signals, SFD_CLOEXEC | SFD_NONBLOCK);
        if (m_fd < 0) {
            // Without the descriptor the signals keep their default: they end the program.
            pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
        } else {
            CMessageLoop& loop = CMessageLoop::ForThread();
            loop.WatchDescriptor(m_fd, EPOLLIN, [&loop, fd = m_fd](std::uint32_t) {
                // Taken, so that it is not delivered again once unblocked.
                signalfd_siginfo info{};
                // Reads until a read comes back short, so several signals that are waiting are all
                // taken in one go.
                while (read(fd, &info, sizeof(info)) == static_cast<ssize_t>(sizeof(info))) {
                }
                loop.Quit();
            });
        }
    }
    ~CStopSignals()
    {
        // The watch is removed while the number is still valid; once closed, the same number could
        // be given to another file.
        if (m_fd >= 0) {
            CMessageLoop::ForThread().UnwatchDescriptor(m_fd);
            close(m_fd);
        }
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    CStopSignals(const CStopSignals&) = delete;
    CStopSignals& operator=(const CStopSignals&) = delete;

private:
    sigset_t m_signals{};
    // The mask as it was before the constructor. Restoring it, instead of merely unblocking the
    // two signals, keeps them blocked if the caller had them so.
    sigset_t m_previous{};
    int m_fd = -1;
};

} // namespace

// Everything that can be refused is checked first: options, address, tunnel, passwords. Then the
// signals are blocked, the monitors made, the first page rendered, the endpoint opened and the
// monitors started, after which the message loop runs until a stop signal.
int RunMetrics(const t_globaloptions& global, const t_args& args)
{
    const t_metricsoptions options = ReadOptions(args);
    std::string error;
    std::optional<t_listenaddress> listen = ResolveListenAddress(options.listen, error);
    if (!listen) {
        FailUsage(error);
    }
    // The endpoint has no login of its own and names the servers it watches: only on request
    // does it leave this machine.
    if (!listen->loopback && !options.allowRemote) {
        FailUsage(CliText(
            "metrics: %1 不是本机回环地址; 端点没有身份验证，若确实要让其他机器读取，请加 --allow-remote",
            {listen->text}));
    }
    if (!listen->loopback) {
        std::cerr << "quarrow-admin metrics: "
                  << CliText("警告: 端点在 %1 上对网络开放且没有身份验证; 请用防火墙限制可以读取它的机器",
                             {listen->text})
                  << "\n";
    }
    // Refused before any password is asked for or read.
    if (!global.ssh.empty()) {
        RefuseTunnel();
    }
    std::vector<t_watched> watched =
        options.config.empty() ? CommandLineServer(global) : ReadConfiguredServers(options.config);

    // Declared before the monitors, the endpoint and the publisher, so it is destroyed after them:
    // the signals stay blocked until all of those are gone.
    const CStopSignals stop;
    const bool quiet = global.quiet;
    // Error lines go out even with --quiet. The flag is captured by value, so copies of this
    // function do not depend on a local variable.
    auto lines = [quiet](const std::string& server, const std::string& text, int type) {
        if (!quiet || type == LogLineType::Error) {
            std::cerr << "[" << ForStderr(server) << "] " << ForStderr(text) << "\n";
        }
    };
    std::vector<std::unique_ptr<CServerMonitor>> monitors;
    for (t_watched& server : watched) {
        // The password is moved, not copied; the entry in watched must not be used for it
        // afterwards.
        monitors.push_back(std::make_unique<CServerMonitor>(server.name, server.address, server.port,
                                                            std::move(server.password), lines));
    }
    CMetricsEndpoint endpoint;
    // Declared last, so its timer is gone before the endpoint and the monitors it refers to.
    const CPublisher publisher(monitors, endpoint);
    if (!endpoint.Start(*listen, error)) {
        FailOperation("metrics: " + error);
    }
    std::cerr << "quarrow-admin metrics: http://" << ListenAddressText(*listen, endpoint.Port())
              << "/metrics (" << CliText("%1 个服务器", {std::to_string(monitors.size())}) << ")"
              << std::endl;
    // Started after the endpoint is up, so a port that is already taken ends the command before
    // any monitor has been started.
    for (const auto& monitor : monitors) {
        monitor->Start();
    }
    // Returns when the watcher of CStopSignals calls Quit. If there is no signal descriptor, a
    // signal ends the program here instead.
    CMessageLoop::ForThread().Run();
    return kExitOk;
}
