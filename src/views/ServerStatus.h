#pragma once
// The server's state in words, for the status bar's state pane, the window title and the shell
// tool: one reading of the state word for all of them.

#include <cstdint>
#include <string>
#include <string_view>

enum class ServerStatusKind { Disconnected, Connecting, Online, Locked, GoingOffline, Offline };

// What went wrong with a connection since its last login, for a mark beside its server.
enum class ServerTrouble { None, ConnectionLost, PasswordRefused };

// One server of several in a window, as its tab and the tray's menu show it.
struct t_serverglance
{
    std::string name; // of the saved server; may be empty
    std::string address;
    int port = 0;
    ServerStatusKind kind = ServerStatusKind::Disconnected;
    int sessions = 0;
    ServerTrouble trouble = ServerTrouble::None;
};

// hasConnection: a connection attempt exists; loggedOn: the server confirmed the login;
// stateWord: bit 0 online, bits 1-3 going offline, bit 4 locked.
ServerStatusKind ServerStatusOf(bool hasConnection, bool loggedOn, std::uint16_t stateWord);

// "未连接", "正在连接", "在线", "已锁定", "正在脱机", "脱机".
std::string ServerStatusWord(ServerStatusKind kind);
// "disconnected", "connecting", "online", "locked", "going-offline", "offline", for scripts.
std::string ServerStatusKeyword(ServerStatusKind kind);

// "Quarrow server - NAME (ADDRESS:PORT) - STATE", or without a name "Quarrow server - ADDRESS:PORT -
// STATE"; just "Quarrow server" before any server is known.
std::string ServerWindowTitle(std::string_view name, std::string_view address, int port,
                              ServerStatusKind kind);

// "NAME" or "ADDRESS:PORT" ("新服务器" before any server is chosen).
std::string ServerGlanceName(const t_serverglance& server);
// "NAME · STATE · N 个会话" while connected, "NAME · STATE" otherwise; a lost connection or a
// refused password takes the state's place until the next login ("连接已断开", "密码被拒绝").
std::string ServerGlanceText(const t_serverglance& server);
// The state whose colour the text takes: trouble reads as offline.
ServerStatusKind ServerGlanceColourKind(const t_serverglance& server);
