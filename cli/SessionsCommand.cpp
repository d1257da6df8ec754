// sessions, kick and ban: the connection list as the interface keeps it.
#include "CliText.h"
#include "Commands.h"
#include "SessionsFormat.h"
#include "TerminalText.h"
#include "views/UsersListCtrl.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <unistd.h>

namespace {

constexpr AdminMessageId kUserControlCommand = AdminMessageId::UserControl;

// Set by the signal handler and polled by the loops, which then end in the normal way.
std::atomic<bool> g_interrupted{false};

void OnInterrupt(int)
{
    g_interrupted = true;
}

// Applies every queued connection event to the list.
void ApplyEvents(CAdminClient& client, CUsersListCtrl& users)
{
    // TakeAll empties the queue; messages that are not user control status are dropped here.
    for (const t_servermessage& message : client.TakeAll()) {
        if (message.kind == AdminMessageType::Status && message.id == IdOf(kUserControlCommand)) {
            users.ParseUserControl(message.payload.data(), message.payload.size());
        }
    }
}

// Asks for the full list and waits for the reply, so the rows are there before anything is printed
// or looked up.
void FetchList(CCliContext& context, CUsersListCtrl& users)
{
    context.Send(kUserControlCommand, {static_cast<std::uint8_t>(UserControlOp::FullList)});
    const t_servermessage list = context.AwaitReply(kUserControlCommand);
    if (!users.ParseUserControl(list.payload.data(), list.payload.size())) {
        FailOperation(CliText("协议错误: 无效的数据"));
    }
}

void PrintList(const CUsersListCtrl& users, bool json)
{
    if (json) {
        WriteSessionsJsonLines(users, std::cout);
    } else {
        std::cout << SessionsTable(users, StdoutIsTerminal());
    }
    std::cout.flush();
}

// Runs the connection for `ms`, applying the server's events and moving the speed windows on
// once a second, as the window's list does; stops early when interrupted or closed.
void FollowFor(CAdminClient& client, CUsersListCtrl& users, int ms)
{
    using std::chrono::milliseconds;
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + milliseconds(ms);
    const milliseconds interval(CUsersListCtrl::kSpeedTimerIntervalMs);
    auto nextTick = start + interval;
    // With ms at 0 the first pass reaches the end test and leaves without waiting.
    while (!g_interrupted && !client.IsClosed()) {
        const auto now = std::chrono::steady_clock::now();
        // The tick comes before the end test, so a tick due exactly at the end still counts: a run
        // as long as one interval moves the windows once.
        if (now >= nextTick) {
            users.OnSpeedTimer();
            // Stepping from the planned time, not from now, keeps late wake-ups from adding up.
            nextTick += interval;
        }
        if (now >= end) {
            break;
        }
        // Rounded up, because a remainder of 0.4 ms would become a wait of 0 and the loop would
        // spin until the time came.
        const auto wait = std::chrono::ceil<milliseconds>(std::min(end, nextTick) - now);
        // The wait ends early on an interrupt; the loop condition then sees the same flag.
        client.RunFor(static_cast<int>(wait.count()), [] { return g_interrupted.load(); });
        ApplyEvents(client, users);
    }
}

// Turns the arguments into session IDs and stops with a usage error at the first bad one, or when
// there are none.
std::vector<std::int32_t> ReadIds(const std::string& command, const t_args& args)
{
    std::vector<std::int32_t> ids;
    for (const std::string& arg : args) {
        std::size_t used = 0;
        long long id = -1;
        try {
            id = std::stoll(arg, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // The whole argument must be a number from 0 to INT32_MAX. "12x" fails because only 2 of
        // its 3 characters were used, and an empty argument fails because id is still -1.
        if (used != arg.size() || id < 0 || id > INT32_MAX) {
            FailUsage(CliText("%1: 无效的会话 ID %2", {command, arg}));
        }
        ids.push_back(static_cast<std::int32_t>(id));
    }
    if (ids.empty()) {
        FailUsage(CliText("%1: 需要至少一个会话 ID", {command}));
    }
    return ids;
}

} // namespace

int RunSessions(CCliContext& context, const t_args& args)
{
    bool json = false;
    bool watch = false;
    int sampleMs = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--json") {
            json = true;
        } else if (args[i] == "--watch") {
            watch = true;
        } else if (args[i] == "--sample" && i + 1 < args.size()) {
            // Takes the following argument as the value and skips it. A --sample at the very end
            // has none and is reported as an unknown argument.
            const std::optional<int> ms = SecondsToMs(args[++i]);
            if (!ms) {
                FailUsage(CliText("sessions: --sample 需要秒数"));
            }
            sampleMs = *ms;
        } else {
            FailUsage(CliText("sessions: 未知参数 %1", {args[i]}));
        }
    }
    CUsersListCtrl users;
    FetchList(context, users);
    if (watch || sampleMs > 0) {
        // Only the modes that run for a while catch the signals; a plain listing keeps the default
        // handling.
        std::signal(SIGINT, OnInterrupt);
        std::signal(SIGTERM, OnInterrupt);
    }
    CAdminClient& client = context.Client();
    if (!watch) {
        // The full list carries offsets and sizes but no speed: that takes progress entries some
        // time apart, so only a sample asked for waits for them.
        FollowFor(client, users, sampleMs);
        PrintList(users, json);
        return kExitOk;
    }
    // Watching has no set end, so the connection is kept alive in the meantime.
    client.StartKeepAlive();
    // Redrawn in place only where the terminal understands it; elsewhere (a pipe, TERM=dumb)
    // successive snapshots, each ended by an empty line.
    const bool redraw = !json && TerminalCanRedraw();
    while (!g_interrupted && !client.IsClosed()) {
        ApplyEvents(client, users);
        if (redraw) {
            // Moves the cursor to the top left and clears the screen.
            std::cout << "\x1b[H\x1b[2J";
        }
        PrintList(users, json);
        if (!redraw) {
            std::cout << "\n";
            std::cout.flush();
        }
        // One speed interval passes between two prints, so each shows freshly moved speed windows.
        FollowFor(client, users, CUsersListCtrl::kSpeedTimerIntervalMs);
    }
    // An interrupt is the normal way to end a watch and returns success; a connection that closed
    // by itself is a failure.
    if (client.IsClosed() && !g_interrupted) {
        throw CliFailure{kExitConnection, CliText("错误: 丢失与服务器的连接...")};
    }
    return kExitOk;
}

int RunUserControl(CCliContext& context, const std::string& command, const t_args& args)
{
    RefuseJson(command, args);
    const std::vector<std::int32_t> ids = ReadIds(command, args);
    CUsersListCtrl users;
    FetchList(context, users);
    // All IDs are looked up before anything is sent, so one unknown ID means that no session is
    // touched.
    std::vector<int> rows;
    for (const std::int32_t id : ids) {
        const int row = users.RowOf(id);
        if (row < 0) {
            FailOperation(CliText("%1: 没有 ID 为 %2 的会话", {command, std::to_string(id)}));
        }
        rows.push_back(row);
    }
    // Any command other than "kick" takes the ban path.
    const auto payloads = command == "kick" ? users.KickPayloads(rows) : users.BanPayloads(rows);
    for (const t_usercontrolcommand& payload : payloads) {
        context.Send(kUserControlCommand, std::vector<std::uint8_t>(payload.begin(), payload.end()));
    }
    // Done once every named session has left the list.
    CAdminClient& client = context.Client();
    // Applies the queued events first, so that the lookup sees the current list. RunFor uses this
    // as its condition to stop.
    const auto allGone = [&] {
        ApplyEvents(client, users);
        return std::all_of(ids.begin(), ids.end(), [&](std::int32_t id) { return users.RowOf(id) < 0; });
    };
    client.RunFor(context.Options().timeoutMs, allGone);
    // RunFor may also end by timeout or a closed connection, so the condition is tested once more,
    // which also takes in events still queued.
    if (!allGone()) {
        FailOperation(CliText("%1: 服务器没有断开所有指定的会话", {command}));
    }
    for (const std::int32_t id : ids) {
        std::cout << (command == "kick" ? CliText("已断开会话 %1", {std::to_string(id)})
                                        : CliText("已禁止会话的地址并断开 %1", {std::to_string(id)}))
                  << "\n";
    }
    return kExitOk;
}
