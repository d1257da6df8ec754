#pragma once
// Non-blocking TCP sockets with event notices posted to the owning thread's message loop, and an
// asynchronous host lookup. Every call that can fail returns SOCKET_ERROR / INVALID_SOCKET /
// false and leaves the reason in WSAGetLastError().
//
// Notices (SockAsyncSelect) are posted as (target, msg, wparam = socket, lparam = event |
// error << 16) with these rules:
//   FD_CONNECT  once when a non-blocking connect ends, with its error (0 on success);
//   FD_WRITE    after a successful connect or accept, and after a send that failed with
//               WSAEWOULDBLOCK, once sending is possible again;
//   FD_READ     when bytes wait; again after each SockRecv that leaves bytes behind;
//   FD_CLOSE    once when the peer ends the connection (bytes may still wait), or with an
//               error when the connection breaks;
//   FD_ACCEPT   when a connection waits on a listening socket; again after each SockAccept.
// Notices only come for events in the selected mask.

#include "platform/MessageLoop.h"
#include "platform/SocketErrors.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <vector>

using SOCKET = int;
constexpr SOCKET INVALID_SOCKET = -1;
constexpr int SOCKET_ERROR = -1;

constexpr long FD_READ = 0x01;
constexpr long FD_WRITE = 0x02;
constexpr long FD_OOB = 0x04;
constexpr long FD_ACCEPT = 0x08;
constexpr long FD_CONNECT = 0x10;
constexpr long FD_CLOSE = 0x20;
constexpr long FD_ALL_EVENTS = 0x3F;

constexpr int SD_RECEIVE = 0;
constexpr int SD_SEND = 1;
constexpr int SD_BOTH = 2;

// lparam of a socket notice.
constexpr std::intptr_t MakeSelectLParam(long event, int error)
{
    return static_cast<std::intptr_t>((event & 0xFFFF) | (static_cast<long>(error & 0xFFFF) << 16));
}
constexpr long SelectEvent(std::intptr_t lparam)
{
    return static_cast<long>(lparam & 0xFFFF);
}
constexpr int SelectError(std::intptr_t lparam)
{
    return static_cast<int>((lparam >> 16) & 0xFFFF);
}

// --- the socket calls (the handle is the descriptor; sockets are created non-blocking) ---
SOCKET SockSocket(int family, int type, int protocol);
// Stops notices, drops the descriptor's notice state, closes it.
int SockClose(SOCKET s);
int SockBind(SOCKET s, const sockaddr* addr, socklen_t len);
int SockListen(SOCKET s, int backlog);
// SOCKET_ERROR with WSAEWOULDBLOCK while the connect is in progress (FD_CONNECT follows).
int SockConnect(SOCKET s, const sockaddr* addr, socklen_t len);
SOCKET SockAccept(SOCKET s, sockaddr* addr, socklen_t* len);
int SockRecv(SOCKET s, void* buf, int len, int flags);
int SockSend(SOCKET s, const void* buf, int len, int flags);
int SockShutdown(SOCKET s, int how);
int SockGetPeerName(SOCKET s, sockaddr* addr, socklen_t* len);
int SockGetSockName(SOCKET s, sockaddr* addr, socklen_t* len);
int SockGetSockOpt(SOCKET s, int level, int name, void* value, socklen_t* len);
int SockSetSockOpt(SOCKET s, int level, int name, const void* value, socklen_t len);
// FIONREAD and FIONBIO as the system knows them.
int SockIoctl(SOCKET s, unsigned long cmd, unsigned long* arg);
// Bytes waiting to be read, or -1 (with the last error set).
long SockBytesWaiting(SOCKET s);

// Selects the notices for this socket on the calling thread's loop; mask 0 stops them.
int SockAsyncSelect(SOCKET s, IMessageTarget* target, unsigned msg, long mask);

// --- name resolution ---
struct t_resolvedAddress
{
    int family = 0;
    int socktype = 0;
    int protocol = 0;
    sockaddr_storage addr{};
    socklen_t addrlen = 0;
};

// getaddrinfo for host and decimal port with the family (AF_UNSPEC/AF_INET/AF_INET6) and type.
// Returns 0 or the socket error (WSAHOST_NOT_FOUND ...).
int ResolveAddresses(const char* host, unsigned port, int family, int socktype,
                     std::vector<t_resolvedAddress>& out);

// Test seam replacing the system resolver for ResolveAddresses and the asynchronous lookup
// (called from worker threads too). Pass nullptr to restore the system resolver.
using ResolverFunction = std::function<int(const std::string& host, unsigned port, int family, int socktype,
                                           std::vector<t_resolvedAddress>& out)>;
void SetResolverForTesting(ResolverFunction resolver);

// True for a dotted-quad IPv4 literal ("127.0.0.1"); stores the address in network order.
bool ParseIPv4Literal(const char* text, in_addr* out);

// Asynchronous IPv4 host lookup. The result is written into buf (see HostEntryFirstAddress) on
// the calling thread just before (target, msg, wparam = handle, lparam = error << 16) is
// delivered. Returns a non-zero handle, or 0 with the last error set.
using AsyncLookupHandle = std::uintptr_t;
AsyncLookupHandle SockAsyncGetHostByName(IMessageTarget* target, unsigned msg, const char* name, char* buf,
                                         int buflen);
// Cancels a pending lookup: no message is delivered and the buffer is not touched afterwards.
int SockCancelAsyncRequest(AsyncLookupHandle handle);
// The first IPv4 address stored in a lookup buffer.
bool HostEntryFirstAddress(const char* buf, int buflen, in_addr* out);
