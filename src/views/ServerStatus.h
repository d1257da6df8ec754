#pragma once
// The server's state in words, for the status bar's state pane, the window title and the shell
// tool: one reading of the state word for all of them.

#include <cstdint>
#include <string>
#include <string_view>

enum class ServerStatusKind { Disconnected, Connecting, Online, Locked, GoingOffline, Offline };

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
