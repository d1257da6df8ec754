/*
 * Reduces a connection's progress and the server's state word to one ServerStatusKind, then
 * renders that kind as display words, script keywords, a window title and a short per-server text.
 * ServerStatusOf is the only place here that reads the state word; the other functions take the
 * finished kind. The glance functions also weigh the recorded trouble, which counts only while the
 * server is not connected.
 */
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
    // The order of the tests sets the priority. Without the active bit the other bits are ignored,
    // and a word with active, going offline and locked all set reads as GoingOffline, not Locked.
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
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new kind is left out.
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
    // The address decides whether a server is known: a name without an address still gives the
    // bare title.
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

std::string ServerGlanceName(const t_serverglance& server)
{
    if (!server.name.empty()) {
        return server.name;
    }
    if (server.address.empty()) {
        return Translate("ServerStatus", "新服务器");
    }
    return server.address + ":" + std::to_string(server.port);
}

std::string ServerGlanceText(const t_serverglance& server)
{
    // Connected means logged on, so Offline, Locked and GoingOffline count too and show their
    // sessions, even when there are 0. Trouble left over from earlier is then ignored. While
    // Connecting with PasswordRefused set, the refusal replaces the state word.
    const bool connected =
        server.kind != ServerStatusKind::Disconnected && server.kind != ServerStatusKind::Connecting;
    std::string text = ServerGlanceName(server) + " · ";
    if (!connected && server.trouble == ServerTrouble::ConnectionLost) {
        return text + Translate("ServerStatus", "连接已断开");
    }
    if (!connected && server.trouble == ServerTrouble::PasswordRefused) {
        return text + Translate("ServerStatus", "密码被拒绝");
    }
    text += ServerStatusWord(server.kind);
    if (connected) {
        text += FillText(Translate("ServerStatus", " · %1 个会话"), {std::to_string(server.sessions)});
    }
    return text;
}

ServerStatusKind ServerGlanceColourKind(const t_serverglance& server)
{
    // This must stay the same test as in ServerGlanceText, or the colour would stop agreeing with
    // the words: Connecting with trouble takes Offline's colour, while Online with trouble keeps
    // its own.
    const bool connected =
        server.kind != ServerStatusKind::Disconnected && server.kind != ServerStatusKind::Connecting;
    return !connected && server.trouble != ServerTrouble::None ? ServerStatusKind::Offline : server.kind;
}
