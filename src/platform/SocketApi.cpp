/*
 * Offers non-blocking sockets whose readiness arrives as posted messages, and resolves host names
 * on background threads. Each thread keeps a state per descriptor; connecting, listening,
 * selecting and transferring change it, and UpdateInterest turns it into the epoll events the
 * thread's message loop watches. When one fires, OnReady posts the notices, disarms them and
 * recomputes the interest. The state is per thread, so a socket has to be used on the thread that
 * selected it. A lookup runs on a detached thread, which posts a task back to finish the request
 * on the thread that asked.
 */
#include "platform/SocketApi.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace {

// What a selected descriptor may report next. Each notice disarms itself until the call that
// re-enables it (receive, send that would block, accept), as window-message socket events do.
struct NoticeState
{
    // Fresh means nothing is known about the socket yet, Done that its connect failed and nothing
    // is watched until a new one. The other phases decide which epoll events matter.
    enum Phase { Fresh, Connecting, Connected, Listening, Done };
    IMessageTarget* target = nullptr;
    unsigned msg = 0;
    long mask = 0;
    Phase phase = Fresh;
    bool readArmed = true;
    bool writeArmed = true;
    bool acceptArmed = true;
    // Not reset by receiving or selecting again, only by a new connect, so FD_CLOSE is posted once
    // per connection.
    bool closeSent = false;
};

// Connection phase survives a deselect: it is known before any select (connect, listen).
struct ThreadSockets
{
    std::map<SOCKET, NoticeState> states;
};

ThreadSockets& Sockets()
{
    thread_local ThreadSockets sockets;
    return sockets;
}

// Reading SO_ERROR also clears it, so ask once per event and keep the result.
int SocketError(SOCKET s)
{
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len) != 0) {
        return SocketErrorFromErrno(errno);
    }
    return SocketErrorFromErrno(err);
}

// Without a target or with the event outside the mask nothing is sent, yet the caller still
// advances the phase. A connect can thus complete unannounced.
void Post(SOCKET s, const NoticeState& st, long event, int error)
{
    if (st.target && (st.mask & event)) {
        CMessageLoop::ForThread().PostMessage(st.target, st.msg, static_cast<std::uintptr_t>(s),
                                              MakeSelectLParam(event, error));
    }
}

void OnReady(SOCKET s, std::uint32_t revents);

// Has to follow each change of phase, mask or armed flags; otherwise epoll keeps reporting a
// disarmed condition or misses a re-armed one.
void UpdateInterest(SOCKET s)
{
    auto it = Sockets().states.find(s);
    if (it == Sockets().states.end()) {
        return;
    }
    const NoticeState& st = it->second;
    std::uint32_t events = 0;
    if (st.target && st.mask) {
        switch (st.phase) {
        case NoticeState::Connecting:
            // A finished connect shows as writable; hang-ups and errors are reported without being
            // asked for.
            events = EPOLLOUT;
            break;
        case NoticeState::Connected:
            if (st.readArmed && (st.mask & FD_READ)) {
                events |= EPOLLIN;
            }
            if (st.writeArmed && (st.mask & FD_WRITE)) {
                events |= EPOLLOUT;
            }
            if (!st.closeSent && (st.mask & FD_CLOSE)) {
                events |= EPOLLRDHUP;
            }
            break;
        case NoticeState::Listening:
            if (st.acceptArmed && (st.mask & FD_ACCEPT)) {
                events = EPOLLIN;
            }
            break;
        case NoticeState::Fresh:
        case NoticeState::Done:
            break;
        }
    }
    // The lambda holds the descriptor, not the state, which may be erased before it runs; OnReady
    // looks it up again. Events of 0 take the descriptor out of epoll.
    CMessageLoop::ForThread().WatchDescriptor(s, events, [s](std::uint32_t revents) { OnReady(s, revents); });
}

void OnReady(SOCKET s, std::uint32_t revents)
{
    auto it = Sockets().states.find(s);
    if (it == Sockets().states.end()) {
        return;
    }
    // The reference stays valid throughout: Post only queues, so no handler can close the socket
    // in between.
    NoticeState& st = it->second;
    bool posted = false;
    switch (st.phase) {
    case NoticeState::Connecting: {
        int error = SocketError(s);
        // A wake that is not writable and has no stored error, such as a bare hang-up, is no
        // connection and is reported as refused.
        if (error == 0 && !(revents & EPOLLOUT)) {
            error = WSAECONNREFUSED;
        }
        Post(s, st, FD_CONNECT, error);
        posted = true;
        if (error != 0) {
            st.phase = NoticeState::Done;
            break;
        }
        st.phase = NoticeState::Connected;
        // A new connection can be written to at once, so FD_WRITE is queued right behind
        // FD_CONNECT without another wait. It stays disarmed until a send would block.
        if (st.writeArmed && (st.mask & FD_WRITE)) {
            st.writeArmed = false;
            Post(s, st, FD_WRITE, 0);
        }
        break;
    }
    case NoticeState::Connected:
        // One wake may bring several notices. Read is queued before close, so the receiver hears
        // of remaining data first.
        if ((revents & EPOLLIN) && st.readArmed && (st.mask & FD_READ)) {
            st.readArmed = false;
            Post(s, st, FD_READ, 0);
            posted = true;
        }
        if ((revents & EPOLLOUT) && st.writeArmed && (st.mask & FD_WRITE)) {
            st.writeArmed = false;
            Post(s, st, FD_WRITE, 0);
            posted = true;
        }
        if ((revents & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) && !st.closeSent && (st.mask & FD_CLOSE)) {
            int error = (revents & (EPOLLERR | EPOLLHUP)) ? SocketError(s) : 0;
            // A peer that ends its stream gives EPOLLRDHUP and a close with error 0. A full
            // hang-up without that flag and without a stored error counts as a reset.
            if (error == 0 && (revents & EPOLLHUP) && !(revents & EPOLLRDHUP)) {
                error = WSAECONNRESET;
            }
            st.closeSent = true;
            Post(s, st, FD_CLOSE, error);
            posted = true;
        }
        break;
    case NoticeState::Listening:
        if ((revents & EPOLLIN) && st.acceptArmed) {
            st.acceptArmed = false;
            Post(s, st, FD_ACCEPT, 0);
            posted = true;
        }
        break;
    default:
        break;
    }
    // Hang-ups and errors cannot be masked out in epoll, so a watch left in place would wake the
    // loop over and over.
    if (!posted) {
        // Only a hang-up nobody asked for: stop watching until something re-arms.
        CMessageLoop::ForThread().WatchDescriptor(s, 0, nullptr);
        return;
    }
    UpdateInterest(s);
}

NoticeState* StateOf(SOCKET s)
{
    auto it = Sockets().states.find(s);
    return it == Sockets().states.end() ? nullptr : &it->second;
}

// Reads errno, so it must still hold the value of the failed call. Callers that do other work in
// between save and restore it.
int Fail()
{
    return SetLastSocketErrorFromErrno(), SOCKET_ERROR;
}

std::mutex& ResolverMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The replacement resolver, empty unless one is set. Threads share it, so callers hold
// ResolverMutex.
ResolverFunction& Resolver()
{
    static ResolverFunction resolver;
    return resolver;
}

int SystemResolve(const std::string& host, unsigned port, int family, int socktype,
                  std::vector<t_resolvedAddress>& out)
{
    addrinfo hints{};
    hints.ai_family = family;
    hints.ai_socktype = socktype;
    addrinfo* res = nullptr;
    std::string service = std::to_string(port);
    int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &res);
    if (rc != 0) {
        return SocketErrorFromResolver(rc);
    }
    for (addrinfo* ai = res; ai; ai = ai->ai_next) {
        // Keeps the copy below within the bounds of a.addr.
        if (ai->ai_addrlen > sizeof(sockaddr_storage)) {
            continue;
        }
        t_resolvedAddress a;
        a.family = ai->ai_family;
        a.socktype = ai->ai_socktype;
        a.protocol = ai->ai_protocol;
        std::memcpy(&a.addr, ai->ai_addr, ai->ai_addrlen);
        a.addrlen = ai->ai_addrlen;
        out.push_back(a);
    }
    ::freeaddrinfo(res);
    // A successful answer without a usable address counts as no data, so 0 promises at least one
    // entry.
    return out.empty() ? WSANO_DATA : 0;
}

// Pending asynchronous lookups of this thread, by handle.
struct LookupRequest
{
    IMessageTarget* target;
    unsigned msg;
    // The caller's buffer, written when the lookup completes. It must stay valid until the
    // completion message or a cancel.
    char* buf;
    int buflen;
};

std::map<AsyncLookupHandle, LookupRequest>& Lookups()
{
    thread_local std::map<AsyncLookupHandle, LookupRequest> lookups;
    return lookups;
}

// Starts at 1 because a handle of 0 means failure. Atomic, since threads with separate lookup maps
// draw from the same numbers.
std::atomic<AsyncLookupHandle> g_nextLookup{1};

// Runs as a task on the thread that asked, the one whose map holds the request and whose loop
// calls the target.
void CompleteLookup(AsyncLookupHandle handle, int error, const std::vector<in_addr>& addresses)
{
    auto it = Lookups().find(handle);
    if (it == Lookups().end()) {
        return; // cancelled
    }
    // Copied and erased before the target is called, so its handler may start or cancel lookups.
    LookupRequest req = it->second;
    Lookups().erase(it);
    if (error == 0) {
        std::uint32_t count = 0;
        // The buffer takes a 4-byte count, then 4 bytes per address. A buflen of 20 has room for
        // (20 - 4) / 4 = 4 addresses and further ones are dropped; below 8 not even one fits and
        // the lookup fails.
        std::size_t room = req.buflen >= 4 ? (static_cast<std::size_t>(req.buflen) - 4) / 4 : 0;
        if (room == 0) {
            error = WSAENOBUFS;
        } else {
            for (const in_addr& a : addresses) {
                if (count == room) {
                    break;
                }
                std::memcpy(req.buf + 4 + 4 * count, &a, 4);
                ++count;
            }
            std::memcpy(req.buf, &count, 4);
        }
    }
    req.target->OnMessage(req.msg, handle, MakeSelectLParam(0, error));
}

} // namespace

SOCKET SockSocket(int family, int type, int protocol)
{
    SOCKET s = ::socket(family, type | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
    if (s < 0) {
        SetLastSocketErrorFromErrno();
        return INVALID_SOCKET;
    }
    // The system reuses descriptor numbers. A record left by a socket closed elsewhere would give
    // this one a wrong phase.
    Sockets().states.erase(s);
    return s;
}

int SockClose(SOCKET s)
{
    // Unwatched while still open, since epoll cannot remove a closed descriptor and the number may
    // be reused at once. Notices already queued are not removed here.
    CMessageLoop::ForThread().UnwatchDescriptor(s);
    Sockets().states.erase(s);
    if (::close(s) != 0) {
        return Fail();
    }
    return 0;
}

int SockBind(SOCKET s, const sockaddr* addr, socklen_t len)
{
    return ::bind(s, addr, len) == 0 ? 0 : Fail();
}

// May come before or after SockAsyncSelect: without a target the interest stays empty and only the
// phase is recorded.
int SockListen(SOCKET s, int backlog)
{
    if (::listen(s, backlog) != 0) {
        return Fail();
    }
    NoticeState& st = Sockets().states[s];
    st.phase = NoticeState::Listening;
    st.acceptArmed = true;
    UpdateInterest(s);
    return 0;
}

int SockConnect(SOCKET s, const sockaddr* addr, socklen_t len)
{
    int rc = ::connect(s, addr, len);
    // Saved because UpdateInterest makes system calls that may change errno.
    int savedErrno = errno;
    if (rc == 0 || savedErrno == EINPROGRESS) {
        // Completion (also an immediate one) is reported by the connect notice.
        NoticeState& st = Sockets().states[s];
        st.phase = NoticeState::Connecting;
        st.readArmed = st.writeArmed = true;
        st.closeSent = false;
        UpdateInterest(s);
    }
    // A connect still in progress also returns SOCKET_ERROR, with the last error set from
    // EINPROGRESS; the connect notice then brings the result.
    if (rc == 0) {
        return 0;
    }
    errno = savedErrno;
    return Fail();
}

SOCKET SockAccept(SOCKET s, sockaddr* addr, socklen_t* len)
{
    SOCKET n = ::accept4(s, addr, len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    int savedErrno = errno;
    // Re-armed even when the accept failed. If more connections wait, epoll reports them again and
    // another FD_ACCEPT follows.
    if (NoticeState* st = StateOf(s)) {
        st->acceptArmed = true;
        UpdateInterest(s);
    }
    if (n < 0) {
        errno = savedErrno;
        SetLastSocketErrorFromErrno();
        return INVALID_SOCKET;
    }
    Sockets().states.erase(n);
    // An accepted socket starts as Connected, so it gets no connect notice and a later select need
    // not probe it.
    Sockets().states[n].phase = NoticeState::Connected;
    return n;
}

int SockRecv(SOCKET s, void* buf, int len, int flags)
{
    ssize_t n = ::recv(s, buf, static_cast<std::size_t>(len < 0 ? 0 : len), flags);
    int savedErrno = errno;
    // Any receive re-arms the notice, even a failed or partial one. With 100 bytes waiting and 40
    // read, the remaining 60 bring another FD_READ.
    if (NoticeState* st = StateOf(s); st && !st->readArmed) {
        st->readArmed = true;
        UpdateInterest(s);
    }
    if (n < 0) {
        errno = savedErrno;
        return Fail();
    }
    return static_cast<int>(n);
}

int SockSend(SOCKET s, const void* buf, int len, int flags)
{
    // MSG_NOSIGNAL makes a send to a closed connection fail with EPIPE instead of raising SIGPIPE.
    ssize_t n = ::send(s, buf, static_cast<std::size_t>(len < 0 ? 0 : len), flags | MSG_NOSIGNAL);
    if (n < 0) {
        int savedErrno = errno;
        // Only a send that would block re-arms FD_WRITE. After a partial send the caller has to go
        // on sending until it gets this error, or no notice comes.
        if (savedErrno == EAGAIN || savedErrno == EWOULDBLOCK) {
            if (NoticeState* st = StateOf(s); st && !st->writeArmed) {
                st->writeArmed = true;
                UpdateInterest(s);
            }
        }
        errno = savedErrno;
        return Fail();
    }
    return static_cast<int>(n);
}

int SockShutdown(SOCKET s, int how)
{
    // Any value other than SD_RECEIVE and SD_SEND shuts down both directions.
    int h = how == SD_RECEIVE ? SHUT_RD : how == SD_SEND ? SHUT_WR : SHUT_RDWR;
    return ::shutdown(s, h) == 0 ? 0 : Fail();
}

int SockGetPeerName(SOCKET s, sockaddr* addr, socklen_t* len)
{
    return ::getpeername(s, addr, len) == 0 ? 0 : Fail();
}

int SockGetSockName(SOCKET s, sockaddr* addr, socklen_t* len)
{
    return ::getsockname(s, addr, len) == 0 ? 0 : Fail();
}

int SockGetSockOpt(SOCKET s, int level, int name, void* value, socklen_t* len)
{
    return ::getsockopt(s, level, name, value, len) == 0 ? 0 : Fail();
}

int SockSetSockOpt(SOCKET s, int level, int name, const void* value, socklen_t len)
{
    return ::setsockopt(s, level, name, value, len) == 0 ? 0 : Fail();
}

int SockIoctl(SOCKET s, unsigned long cmd, unsigned long* arg)
{
    if (!arg) {
        WSASetLastError(WSAEFAULT);
        return SOCKET_ERROR;
    }
    // Linux requests such as FIONBIO and FIONREAD work on an int, while unsigned long has eight
    // bytes on 64-bit systems, so the value passes through a local int.
    int value = static_cast<int>(*arg);
    if (::ioctl(s, cmd, &value) != 0) {
        return Fail();
    }
    *arg = static_cast<unsigned long>(value);
    return 0;
}

long SockBytesWaiting(SOCKET s)
{
    int value = 0;
    if (::ioctl(s, FIONREAD, &value) != 0) {
        SetLastSocketErrorFromErrno();
        return -1;
    }
    return value;
}

// A mask of 0 or a null target ends the notices but keeps the phase, so a later select continues
// where the connection stands.
int SockAsyncSelect(SOCKET s, IMessageTarget* target, unsigned msg, long mask)
{
    int type = 0;
    socklen_t tlen = sizeof type;
    // The type itself is not used; the query rejects anything that is not an open socket before a
    // record is created for it.
    if (::getsockopt(s, SOL_SOCKET, SO_TYPE, &type, &tlen) != 0) {
        return Fail();
    }
    NoticeState& st = Sockets().states[s];
    if (st.phase == NoticeState::Fresh) {
        // A descriptor from elsewhere (attached): find out what it is.
        int listening = 0;
        socklen_t llen = sizeof listening;
        sockaddr_storage peer{};
        socklen_t plen = sizeof peer;
        // A listening socket says so itself, and one with a peer is connected. If neither holds it
        // stays Fresh, and nothing is watched until a connect or listen.
        if (::getsockopt(s, SOL_SOCKET, SO_ACCEPTCONN, &listening, &llen) == 0 && listening) {
            st.phase = NoticeState::Listening;
        } else if (::getpeername(s, reinterpret_cast<sockaddr*>(&peer), &plen) == 0) {
            st.phase = NoticeState::Connected;
        }
    }
    st.target = target;
    st.msg = msg;
    st.mask = mask;
    // Selecting again reports conditions that hold already, as a fresh select does.
    st.readArmed = st.writeArmed = st.acceptArmed = true;
    UpdateInterest(s);
    return 0;
}

int ResolveAddresses(const char* host, unsigned port, int family, int socktype,
                     std::vector<t_resolvedAddress>& out)
{
    out.clear();
    if (!host) {
        return WSAEINVAL;
    }
    // Copied under the lock but called outside it, so a slow resolver does not hold up lookups on
    // other threads.
    ResolverFunction seam;
    {
        std::lock_guard lock(ResolverMutex());
        seam = Resolver();
    }
    if (seam) {
        return seam(host, port, family, socktype, out);
    }
    return SystemResolve(host, port, family, socktype, out);
}

void SetResolverForTesting(ResolverFunction resolver)
{
    std::lock_guard lock(ResolverMutex());
    Resolver() = std::move(resolver);
}

// Accepts just the full form of four decimal parts, so 10.1 fails. On failure out is untouched; it
// may be null when only the check matters.
bool ParseIPv4Literal(const char* text, in_addr* out)
{
    if (!text) {
        return false;
    }
    in_addr a{};
    if (::inet_pton(AF_INET, text, &a) != 1) {
        return false;
    }
    if (out) {
        *out = a;
    }
    return true;
}

AsyncLookupHandle SockAsyncGetHostByName(IMessageTarget* target, unsigned msg, const char* name, char* buf,
                                         int buflen)
{
    if (!target || !name || !buf || buflen <= 0) {
        WSASetLastError(WSAEINVAL);
        return 0;
    }
    AsyncLookupHandle handle = g_nextLookup.fetch_add(1);
    // Entered before the thread starts. Completion runs from this thread's own loop, so it cannot
    // overtake the return of the handle.
    Lookups()[handle] = LookupRequest{target, msg, buf, buflen};
    // Fetched here because ForThread on the new thread would give that thread's own loop. If this
    // loop ends first, the post fails and the result is dropped.
    CMessagePoster poster = CMessageLoop::ForThread().Poster();
    // A copy, since the caller's text may be gone by the time the thread reads it.
    std::string host = name;
    try {
        std::thread([poster, host, handle] {
            std::vector<t_resolvedAddress> found;
            int error = ResolveAddresses(host.c_str(), 0, AF_INET, SOCK_STREAM, found);
            std::vector<in_addr> addresses;
            for (const t_resolvedAddress& a : found) {
                if (a.family == AF_INET) {
                    addresses.push_back(reinterpret_cast<const sockaddr_in*>(&a.addr)->sin_addr);
                }
            }
            // Covers a resolver that succeeds but returns no IPv4 address.
            if (error == 0 && addresses.empty()) {
                error = WSANO_DATA;
            }
            poster.PostTask([handle, error, addresses] { CompleteLookup(handle, error, addresses); });
        }).detach();
    } catch (const std::system_error&) {
        Lookups().erase(handle);
        WSASetLastError(WSAENOBUFS);
        return 0;
    }
    return handle;
}

// The resolving thread is not stopped; its completion later finds no request and leaves the buffer
// alone. Call this on the thread that started the lookup, as the map is per thread.
int SockCancelAsyncRequest(AsyncLookupHandle handle)
{
    if (Lookups().erase(handle) == 0) {
        WSASetLastError(WSAEINVAL);
        return SOCKET_ERROR;
    }
    return 0;
}

// Reads the layout CompleteLookup writes; 8 bytes are the count plus one address. Copying by
// memcpy allows an unaligned buffer. Here out must not be null.
bool HostEntryFirstAddress(const char* buf, int buflen, in_addr* out)
{
    if (!buf || buflen < 8) {
        return false;
    }
    std::uint32_t count;
    std::memcpy(&count, buf, 4);
    if (count == 0) {
        return false;
    }
    std::memcpy(out, buf + 4, 4);
    return true;
}
