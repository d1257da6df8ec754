/*
 * Turns the text of a --listen option into a socket address and back into text.
 * ResolveListenAddress splits host from port, lets getaddrinfo resolve the host, and notes whether
 * the result is a loopback address. The text functions do the reverse, putting IPv6 addresses in
 * brackets so that the port's colon stands apart.
 */
#include "ListenAddress.h"

#include "CliText.h"

#include <arpa/inet.h>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>

namespace {

// Judges the resolved address, not the name typed. Families other than IPv4 and IPv6 count as not
// loopback.
bool IsLoopback(const sockaddr* address)
{
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    }
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        return IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr) ||
               (IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr) && v6->sin6_addr.s6_addr[12] == 127);
    }
    return false;
}

} // namespace

std::string SocketAddressText(const sockaddr* address)
{
    char host[INET6_ADDRSTRLEN] = {};
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        inet_ntop(AF_INET6, &v6->sin6_addr, host, sizeof(host));
        return "[" + std::string(host) + "]:" + std::to_string(ntohs(v6->sin6_port));
    }
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
    inet_ntop(AF_INET, &v4->sin_addr, host, sizeof(host));
    return std::string(host) + ":" + std::to_string(ntohs(v4->sin_port));
}

std::string ListenAddressText(const t_listenaddress& listen, std::uint16_t port)
{
    // Works on a copy, so the caller's address keeps the port it was resolved with.
    sockaddr_storage bound = listen.address;
    if (bound.ss_family == AF_INET6) {
        reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port = htons(port);
    } else {
        reinterpret_cast<sockaddr_in*>(&bound)->sin_port = htons(port);
    }
    return SocketAddressText(reinterpret_cast<const sockaddr*>(&bound));
}

std::optional<t_listenaddress> ResolveListenAddress(const std::string& text, std::string& error)
{
    std::string host;
    std::string port;
    if (!text.empty() && text[0] == '[') {
        const auto close = text.find(']');
        // For "[::1]:9851" the bracket closes at index 4 and the colon must be at 5; the host is
        // then the 3 characters from 1 and the port starts at 6.
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') {
            error = CliText("--listen 应为 地址:端口 或 [IPv6 地址]:端口: %1", {text});
            return std::nullopt;
        }
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        const auto colon = text.rfind(':');
        // First and last colon must be the same one. Without brackets, "::1:80" could be read as
        // an address alone or as an address with a port, so it is refused.
        if (colon == std::string::npos || text.find(':') != colon) {
            error = CliText("--listen 应为 地址:端口 或 [IPv6 地址]:端口: %1", {text});
            return std::nullopt;
        }
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    // Five digits at most keep stoi below from overflowing: 99999 still converts and then fails
    // the range check.
    const bool digits =
        !port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos;
    if (host.empty() || !digits || std::stoi(port) > 65535) {
        error = CliText("--listen 需要地址和 0 - 65535 之间的端口: %1", {text});
        return std::nullopt;
    }
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    // The port is already a number, so no service name is looked up.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (const int failure = getaddrinfo(host.c_str(), port.c_str(), &hints, &found); failure != 0) {
        error = CliText("--listen: 无法解析 %1: %2", {host, gai_strerror(failure)});
        return std::nullopt;
    }
    t_listenaddress listen;
    // The first result is taken and copied out, because freeaddrinfo releases the list it lies in.
    std::memcpy(&listen.address, found->ai_addr, found->ai_addrlen);
    listen.length = found->ai_addrlen;
    listen.loopback = IsLoopback(found->ai_addr);
    listen.text = SocketAddressText(found->ai_addr);
    freeaddrinfo(found);
    return listen;
}
