#pragma once
// Shared pieces of the socket tests: a socket that records its callbacks, and a plain blocking
// loopback peer.

#include "net/AsyncSocketEx.h"
#include "net/AsyncSocketExHelperWindow.h"
#include "platform/MessageLoop.h"

#include <arpa/inet.h>
#include <functional>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

class RecordingSocket : public CAsyncSocketEx
{
public:
    std::vector<std::string> calls;
    std::function<void(RecordingSocket&, int)> onReceive; // replaces the default (record only)
    std::vector<t_layerCallback> layerCallbacks;

    using CAsyncSocketEx::m_pLocalAsyncSocketExThreadData;
    using CAsyncSocketEx::m_SocketData;

    int Slot() const { return m_SocketData.nSocketIndex; }
    CAsyncSocketExHelperWindow* HelperWindow() const
    {
        return m_pLocalAsyncSocketExThreadData->m_pHelperWindow;
    }
    bool Has(const std::string& call) const
    {
        for (const std::string& c : calls) {
            if (c == call) {
                return true;
            }
        }
        return false;
    }

protected:
    void OnConnect(int e) override { calls.push_back("connect " + std::to_string(e)); }
    void OnReceive(int e) override
    {
        calls.push_back("receive " + std::to_string(e));
        if (onReceive) {
            onReceive(*this, e);
        }
    }
    void OnSend(int e) override { calls.push_back("send " + std::to_string(e)); }
    void OnClose(int e) override { calls.push_back("close " + std::to_string(e)); }
    void OnAccept(int e) override { calls.push_back("accept " + std::to_string(e)); }
    int OnLayerCallbacks(std::list<t_layerCallback>& callbacks) override
    {
        for (t_layerCallback& cb : callbacks) {
            layerCallbacks.push_back(cb);
        }
        return 0;
    }
};

// A listening POSIX socket on 127.0.0.1 (or ::1) with a port chosen by the system.
class LoopbackListener
{
public:
    explicit LoopbackListener(int family = AF_INET)
    {
        fd = ::socket(family, SOCK_STREAM, 0);
        sockaddr_storage ss{};
        socklen_t len;
        if (family == AF_INET6) {
            auto* a = reinterpret_cast<sockaddr_in6*>(&ss);
            a->sin6_family = AF_INET6;
            a->sin6_addr = in6addr_loopback;
            len = sizeof *a;
        } else {
            auto* a = reinterpret_cast<sockaddr_in*>(&ss);
            a->sin_family = AF_INET;
            a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            len = sizeof *a;
        }
        ok = ::bind(fd, reinterpret_cast<sockaddr*>(&ss), len) == 0 && ::listen(fd, 16) == 0;
        len = sizeof ss;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len);
        port = family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port)
                                  : ntohs(reinterpret_cast<sockaddr_in*>(&ss)->sin_port);
    }
    ~LoopbackListener()
    {
        for (int c : accepted) {
            ::close(c);
        }
        ::close(fd);
    }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // Blocking accept of the next connection.
    int Accept()
    {
        int c = ::accept(fd, nullptr, nullptr);
        if (c >= 0) {
            accepted.push_back(c);
        }
        return c;
    }

    int fd = -1;
    unsigned port = 0;
    bool ok = false;
    std::vector<int> accepted;
};

// A port on 127.0.0.1 where nothing listens.
inline unsigned RefusingPort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

inline t_resolvedAddress LoopbackAddress(int family, unsigned port)
{
    t_resolvedAddress r;
    r.family = family;
    r.socktype = SOCK_STREAM;
    if (family == AF_INET6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&r.addr);
        a->sin6_family = AF_INET6;
        a->sin6_addr = in6addr_loopback;
        a->sin6_port = htons(static_cast<std::uint16_t>(port));
        r.addrlen = sizeof *a;
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&r.addr);
        a->sin_family = AF_INET;
        a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a->sin_port = htons(static_cast<std::uint16_t>(port));
        r.addrlen = sizeof *a;
    }
    return r;
}

inline bool RunUntil(const std::function<bool()>& done, int ms = 3000)
{
    return CMessageLoop::ForThread().RunUntil(done, ms);
}

// Lets queued work settle for a short while (for checks that something does NOT happen).
inline void RunFor(int ms)
{
    CMessageLoop::ForThread().RunUntil([] { return false; }, ms);
}

// Restores the system resolver when a test ends.
struct ResolverSeam
{
    explicit ResolverSeam(ResolverFunction f) { SetResolverForTesting(std::move(f)); }
    ~ResolverSeam() { SetResolverForTesting(nullptr); }
    ResolverSeam(const ResolverSeam&) = delete;
    ResolverSeam& operator=(const ResolverSeam&) = delete;
};
