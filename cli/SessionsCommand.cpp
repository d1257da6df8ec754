// sessions, kick and ban: the connection list as the interface keeps it.
#include "CliText.h"
#include "Commands.h"
#include "SessionsFormat.h"
#include "TerminalText.h"
#include "views/UsersListCtrl.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <iostream>
#include <unistd.h>

namespace {

constexpr AdminMessageId kUserControlCommand = AdminMessageId::UserControl;

std::atomic<bool> g_interrupted{false};

void OnInterrupt(int)
{
    g_interrupted = true;
}

// Applies every queued connection event to the list.
void ApplyEvents(CAdminClient& client, CUsersListCtrl& users)
{
    for (const t_servermessage& message : client.TakeAll()) {
        if (message.kind == AdminMessageType::Status && message.id == IdOf(kUserControlCommand)) {
            users.ParseUserControl(message.payload.data(), message.payload.size());
        }
    }
}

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
    std::cout << (json ? SessionsJsonLines(users) : SessionsTable(users, StdoutIsTerminal()));
    std::cout.flush();
}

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
    for (const std::string& arg : args) {
        if (arg == "--json") {
            json = true;
        } else if (arg == "--watch") {
            watch = true;
        } else {
            FailUsage(CliText("sessions: 未知参数 %1", {arg}));
        }
    }
    CUsersListCtrl users;
    FetchList(context, users);
    if (!watch) {
        PrintList(users, json);
        return kExitOk;
    }
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    CAdminClient& client = context.Client();
    client.StartKeepAlive();
    const bool terminal = StdoutIsTerminal();
    while (!g_interrupted && !client.IsClosed()) {
        ApplyEvents(client, users);
        if (terminal && !json) {
            std::cout << "\x1b[H\x1b[2J";
        }
        PrintList(users, json);
        if (!terminal || json) {
            std::cout << "\n";
        }
        client.RunFor(1000, [] { return g_interrupted.load(); });
        users.OnSpeedTimer();
    }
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
    std::vector<int> rows;
    for (const std::int32_t id : ids) {
        const int row = users.RowOf(id);
        if (row < 0) {
            FailOperation(CliText("%1: 没有 ID 为 %2 的会话", {command, std::to_string(id)}));
        }
        rows.push_back(row);
    }
    const auto payloads = command == "kick" ? users.KickPayloads(rows) : users.BanPayloads(rows);
    for (const t_usercontrolcommand& payload : payloads) {
        context.Send(kUserControlCommand, std::vector<std::uint8_t>(payload.begin(), payload.end()));
    }
    // Done once every named session has left the list.
    CAdminClient& client = context.Client();
    const auto allGone = [&] {
        ApplyEvents(client, users);
        return std::all_of(ids.begin(), ids.end(), [&](std::int32_t id) { return users.RowOf(id) < 0; });
    };
    client.RunFor(context.Options().timeoutMs, allGone);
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
