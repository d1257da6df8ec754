#pragma once
// The address the metrics endpoint listens on: "ADDRESS:PORT", "[IPV6]:PORT" or "localhost:PORT".

#include <cstdint>
#include <optional>
#include <string>
#include <sys/socket.h>

struct t_listenaddress
{
    sockaddr_storage address{};
    socklen_t length = 0;
    bool loopback = false;
    std::string text; // as the endpoint's start line shows it, with the port it got
};

inline constexpr const char* kDefaultMetricsListen = "127.0.0.1:9851";

// nullopt with the reason in error for a malformed text or a name that does not resolve.
std::optional<t_listenaddress> ResolveListenAddress(const std::string& text, std::string& error);

// "ADDRESS:PORT" of a socket address ("[::1]:PORT" for IPv6).
std::string SocketAddressText(const sockaddr* address);
// The same with another port (the one the system chose for port 0).
std::string ListenAddressText(const t_listenaddress& listen, std::uint16_t port);
