// status, online, offline, lock and unlock.
#include "CliText.h"
#include "Commands.h"
#include "TextForm.h"
#include "platform/NumberFormat.h"
#include "views/ServerStatus.h"
#include "views/UsersListCtrl.h"

#include <iostream>

namespace {
namespace serverstate {

constexpr std::uint16_t kActive = ServerStateBit::Active;
constexpr std::uint16_t kOfflineNow = ServerStateBit::OfflineNow;
constexpr std::uint16_t kOfflineAfterUsers = ServerStateBit::OfflineAfterUsers;
constexpr std::uint16_t kOfflineAfterTransfers = ServerStateBit::OfflineAfterTransfers;
constexpr std::uint16_t kLocked = ServerStateBit::Locked;

// Online in the sense of the lock command: active and not going offline, locked or not.
bool IsOnline(std::uint16_t word)
{
    const ServerStatusKind kind = ServerStatusOf(true, true, word);
    return kind == ServerStatusKind::Online || kind == ServerStatusKind::Locked;
}

std::string Describe(std::uint16_t word)
{
    return ServerStatusWord(ServerStatusOf(true, true, word));
}

std::string Keyword(std::uint16_t word)
{
    return ServerStatusKeyword(ServerStatusOf(true, true, word));
}

} // namespace serverstate

constexpr AdminMessageId kStateCommand = AdminMessageId::ServerState;
constexpr AdminMessageId kUserControlCommand = AdminMessageId::UserControl;

// The word travels high byte first: the bytes 01 02 give 0x0102, or 258. Bytes after the second
// are ignored. The size check has to come first, as both bytes are then read without a further
// test.
std::uint16_t ReadStateWord(const t_servermessage& reply)
{
    if (reply.payload.size() < 2) {
        FailOperation(CliText("协议错误: 数据长度异常"));
    }
    return static_cast<std::uint16_t>(reply.payload[0] << 8 | reply.payload[1]);
}

// The same message id reads and sets the state: without a payload it asks for the word, with two
// bytes, as in RunStateChange, it requests a new one.
std::uint16_t FetchState(CCliContext& context)
{
    context.Send(kStateCommand);
    return ReadStateWord(context.AwaitReply(kStateCommand));
}

} // namespace

// Asks for the state word and then the user list, one reply at a time, and afterwards applies
// whatever other messages the client hands over. Arguments are checked in full before the first
// request is sent.
int RunStatus(CCliContext& context, const t_args& args)
{
    bool json = false;
    // No sampling unless asked for: status answers as soon as the server has.
    int sampleMs = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--json") {
            json = true;
        } else if (args[i] == "--sample" && i + 1 < args.size()) {
            // The increment takes the value along with the option. When --sample is the last
            // argument there is no value to take, and the final branch reports it as unknown.
            const std::optional<int> ms = SecondsToMs(args[++i]);
            if (!ms) {
                FailUsage(CliText("--sample 需要秒数"));
            }
            sampleMs = *ms;
        } else {
            FailUsage(CliText("status: 未知参数 %1", {args[i]}));
        }
    }
    const std::uint16_t word = FetchState(context);
    context.Send(kUserControlCommand, {static_cast<std::uint8_t>(UserControlOp::FullList)});
    const t_servermessage list = context.AwaitReply(kUserControlCommand);
    CUsersListCtrl users;
    // The full list fills the rows first; the user messages handled further down are applied to
    // the same object, so the row count printed at the end includes them.
    if (!users.ParseUserControl(list.payload.data(), list.payload.size())) {
        FailOperation(CliText("协议错误: 无效的数据"));
    }
    // The server reports transferred bytes as they pass; the counts cover the sampling time.
    std::int64_t received = 0;
    std::int64_t sent = 0;
    if (sampleMs > 0) {
        context.Client().RunFor(sampleMs);
    }
    // Taken even without sampling, so user messages that are already waiting still reach the row
    // count.
    for (const t_servermessage& message : context.Client().TakeAll()) {
        if (message.kind == AdminMessageType::Status && message.id == IdOf(AdminMessageId::TransferCount) &&
            message.payload.size() == 5) {
            // One direction byte is followed by a signed 32-bit count, low byte first, unlike the
            // state word: 00 04 00 00 is 1024. The bytes are widened to unsigned before shifting
            // so that the top one cannot shift into a sign bit, and the sums are 64-bit so that
            // many counts can add up.
            const std::int64_t count =
                static_cast<std::int32_t>(static_cast<std::uint32_t>(message.payload[1]) |
                                          static_cast<std::uint32_t>(message.payload[2]) << 8 |
                                          static_cast<std::uint32_t>(message.payload[3]) << 16 |
                                          static_cast<std::uint32_t>(message.payload[4]) << 24);
            (message.payload[0] == kTransferReceivedByServer ? received : sent) += count;
        } else if (message.kind == AdminMessageType::Status && message.id == IdOf(kUserControlCommand)) {
            users.ParseUserControl(message.payload.data(), message.payload.size());
        }
    }
    if (json) {
        // JSON carries the byte counts whether or not sampling took place, and sampleSeconds tells
        // the two cases apart: 0 without sampling, 1.5 for 1500 ms.
        std::cout << "{\"state\":" << JsonString(serverstate::Keyword(word)) << ",\"stateWord\":" << word
                  << ",\"locked\":" << ((word & serverstate::kLocked) ? "true" : "false")
                  << ",\"sessions\":" << users.RowCount() << ",\"bytesReceived\":" << received
                  << ",\"bytesSent\":" << sent << ",\"sampleSeconds\":" << sampleMs / 1000.0 << "}\n";
    } else {
        std::cout << CliText("状态: %1", {serverstate::Describe(word)}) << "\n"
                  << CliText("会话: %1", {std::to_string(users.RowCount())}) << "\n";
        if (sampleMs > 0) {
            std::cout << CliText("已接收 %1 字节", {FormatNumberGrouped(received)}) << "\n"
                      << CliText("已发送 %1 字节", {FormatNumberGrouped(sent)}) << "\n";
        }
    }
    return kExitOk;
}

// Serves four commands in the same way: fetch the current word, derive the wanted one from it,
// send that, and judge success by the word the server answers with, not by the one requested.
int RunStateChange(CCliContext& context, const std::string& command, const t_args& args)
{
    RefuseJson(command, args);
    using namespace serverstate;
    // A plain offline acts like --now. When several of the options are given, the last one wins.
    std::uint16_t offlineBit = kOfflineNow;
    for (const std::string& arg : args) {
        if (command == "offline" && arg == "--now") {
            offlineBit = kOfflineNow;
        } else if (command == "offline" && arg == "--when-idle") {
            offlineBit = kOfflineAfterUsers;
        } else if (command == "offline" && arg == "--after-transfers") {
            offlineBit = kOfflineAfterTransfers;
        } else {
            FailUsage(CliText("%1: 未知参数 %2", {command, arg}));
        }
    }
    const std::uint16_t word = FetchState(context);
    std::uint16_t wanted = word;
    if (command == "online") {
        // Keeps the lock bit and drops the rest, so a pending offline request is cancelled as the
        // server is made active.
        wanted = static_cast<std::uint16_t>((word & kLocked) | kActive);
    } else if (command == "offline") {
        // A server that is not active has nothing to take offline: the state is shown and the
        // command succeeds without sending anything, so it can be repeated.
        if (!(word & kActive)) {
            std::cout << CliText("状态: %1", {Describe(word)}) << "\n";
            return kExitOk;
        }
        // The mask removes any offline bit set earlier, so a new request replaces a pending one
        // instead of being combined with it. The active bit stays set in the request.
        wanted = static_cast<std::uint16_t>((word & (kActive | kLocked)) | offlineBit);
    } else if (command == "lock") {
        // A server that is already locked passes this test, so locking twice is no error; one that
        // is on its way offline does not.
        if (!IsOnline(word)) {
            FailOperation(CliText("服务器不在线，无法锁定"));
        }
        wanted = static_cast<std::uint16_t>(word | kLocked);
    } else {
        // Every command name other than the three above ends here and is treated as unlock, which
        // does not depend on the server being online.
        wanted = static_cast<std::uint16_t>(word & ~kLocked);
    }
    // High byte first, the order ReadStateWord expects: 0x0102 goes out as 01 02.
    context.Send(kStateCommand, {static_cast<std::uint8_t>(wanted >> 8), static_cast<std::uint8_t>(wanted)});
    const std::uint16_t now = ReadStateWord(context.AwaitReply(kStateCommand));
    // Printed before the check, so the actual state is shown even when the command then fails.
    std::cout << CliText("状态: %1", {Describe(now)}) << "\n";
    // Going offline counts as done in two forms: an offline bit is still pending, or the active
    // bit has already gone because the server finished before it answered.
    const bool done =
        command == "online" ? (now & kActive) != 0
        : command == "offline"
            ? (now & (kOfflineNow | kOfflineAfterUsers | kOfflineAfterTransfers)) != 0 || !(now & kActive)
        : command == "lock" ? (now & kLocked) != 0
                            : (now & kLocked) == 0;
    if (!done) {
        FailOperation(CliText("服务器没有接受状态的改变 (状态字 %1)", {std::to_string(now)}));
    }
    return kExitOk;
}
