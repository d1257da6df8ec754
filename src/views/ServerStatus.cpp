#include "views/ServerStatus.h"

#include "platform/Translate.h"
#include "protocol/AdminProtocol.h"

namespace {

constexpr std::uint16_t kActive = ServerStateBit::Active;
constexpr std::uint16_t kGoingOffline = ServerStateBit::GoingOffline;
constexpr std::uint16_t kLocked = ServerStateBit::Locked;

} // namespace

ServerStatusKind ServerStatusOf(bool hasConnection, bool loggedOn, std::uint16_t stateWord)
{
    if (!hasConnection) {
        return ServerStatusKind::Disconnected;
    }
    if (!loggedOn) {
        return ServerStatusKind::Connecting;
    }
    if (!(stateWord & kActive)) {
        return ServerStatusKind::Offline;
    }
    if (stateWord & kGoingOffline) {
        return ServerStatusKind::GoingOffline;
    }
    return (stateWord & kLocked) ? ServerStatusKind::Locked : ServerStatusKind::Online;
}

std::string ServerStatusWord(ServerStatusKind kind)
{
    switch (kind) {
    case ServerStatusKind::Disconnected:
        return Translate("ServerStatus", "未连接");
    case ServerStatusKind::Connecting:
        return Translate("ServerStatus", "正在连接");
    case ServerStatusKind::Online:
        return Translate("ServerStatus", "在线");
    case ServerStatusKind::Locked:
        return Translate("ServerStatus", "已锁定");
    case ServerStatusKind::GoingOffline:
        return Translate("ServerStatus", "正在脱机");
    case ServerStatusKind::Offline:
        return Translate("ServerStatus", "脱机");
    }
    return {};
}

std::string ServerStatusKeyword(ServerStatusKind kind)
{
    switch (kind) {
    case ServerStatusKind::Disconnected:
        return "disconnected";
    case ServerStatusKind::Connecting:
        return "connecting";
    case ServerStatusKind::Online:
        return "online";
    case ServerStatusKind::Locked:
        return "locked";
    case ServerStatusKind::GoingOffline:
        return "going-offline";
    case ServerStatusKind::Offline:
        return "offline";
    }
    return {};
}

std::string ServerWindowTitle(std::string_view name, std::string_view address, int port,
                              ServerStatusKind kind)
{
    std::string title = "Quarrow server";
    if (address.empty()) {
        return title;
    }
    const std::string where = std::string(address) + ":" + std::to_string(port);
    title += " - ";
    title += name.empty() ? where : std::string(name) + " (" + where + ")";
    title += " - ";
    title += ServerStatusWord(kind);
    return title;
}
