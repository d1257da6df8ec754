/*
 * Drives non-blocking sockets through a Winsock-style interface, with events delivered as messages
 * by a helper window shared by the sockets of one thread. A socket first joins its thread's
 * context, then takes a slot in the helper, and that slot selects its message number. When layers
 * are attached, creating, connecting and transferring data go to the first layer instead of the
 * descriptor. Connecting by name may leave further resolved addresses behind, which TryNextAddress
 * works through. Error codes travel in the thread's socket error, which ErrorKeeper preserves
 * across clean-up.
 */
#include "net/AsyncSocketEx.h"

#include "net/AsyncSocketExHelperWindow.h"
#include "net/AsyncSocketExLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <pthread.h>

namespace {

// Guards the list of thread contexts and the instance counts inside them.
std::mutex g_registryLock;
// Linked list with one entry for each thread that currently has joined sockets.
t_socketThreadContext* g_registry = nullptr;

std::uintptr_t CurrentThreadId()
{
    return static_cast<std::uintptr_t>(pthread_self());
}

// Null and empty text both mean "no address", which Bind turns into the wildcard address.
std::optional<std::string> StoredAddress(const char* text)
{
    if (!text || !*text) {
        return std::nullopt;
    }
    return std::string(text);
}

// Keeps the thread's socket error across clean-up that may overwrite it.
class ErrorKeeper
{
public:
    ErrorKeeper() : m_error(WSAGetLastError()) {}
    // Runs at the end of the scope, so a Close() made in that scope cannot hide the error that led
    // to it.
    ~ErrorKeeper() { WSASetLastError(m_error); }
    ErrorKeeper(const ErrorKeeper&) = delete;
    ErrorKeeper& operator=(const ErrorKeeper&) = delete;

private:
    int m_error;
};

} // namespace

CAsyncSocketEx::CAsyncSocketEx() = default;

CAsyncSocketEx::~CAsyncSocketEx()
{
    // Closing comes first: it needs the helper to give up the slot, and FreeAsyncSocketExInstance
    // cuts that link.
    CAsyncSocketEx::Close();
    FreeAsyncSocketExInstance();
}

// Null until the socket has joined a thread context, and again after it has left.
CAsyncSocketExHelperWindow* CAsyncSocketEx::Helper() const
{
    return m_pLocalAsyncSocketExThreadData ? m_pLocalAsyncSocketExThreadData->m_pHelperWindow : nullptr;
}

// Joins the calling thread's context, creating it together with its helper for the first socket of
// the thread. Repeated calls do nothing, so a socket is counted once.
bool CAsyncSocketEx::InitAsyncSocketExInstance()
{
    if (m_pLocalAsyncSocketExThreadData) {
        return true;
    }
    std::lock_guard lock(g_registryLock);
    std::uintptr_t id = CurrentThreadId();
    for (t_socketThreadContext* c = g_registry; c; c = c->pNext) {
        if (c->nThreadId == id) {
            ++c->nInstanceCount;
            m_pLocalAsyncSocketExThreadData = c;
            return true;
        }
    }
    auto* c = new t_socketThreadContext;
    c->nInstanceCount = 1;
    c->nThreadId = id;
    c->m_pHelperWindow = new CAsyncSocketExHelperWindow(c);
    c->pNext = g_registry;
    g_registry = c;
    m_pLocalAsyncSocketExThreadData = c;
    return true;
}

void CAsyncSocketEx::FreeAsyncSocketExInstance()
{
    t_socketThreadContext* mine = m_pLocalAsyncSocketExThreadData;
    if (!mine) {
        return;
    }
    // Must precede the next line, since the queue is reached through the pointer that is cleared
    // there.
    RemoveFromDeferredClose();
    m_pLocalAsyncSocketExThreadData = nullptr;
    std::lock_guard lock(g_registryLock);
    // The context is looked up by the calling thread's id, so a socket has to be freed on the
    // thread where it joined.
    std::uintptr_t id = CurrentThreadId();
    // link is the pointer that leads to the entry, so unlinking works the same at the head and
    // further down.
    for (t_socketThreadContext** link = &g_registry; *link; link = &(*link)->pNext) {
        t_socketThreadContext* c = *link;
        if (c->nThreadId != id) {
            continue;
        }
        // The last socket of the thread takes the helper and the context with it.
        if (--c->nInstanceCount == 0) {
            *link = c->pNext;
            c->m_pHelperWindow->Release();
            delete c;
        }
        return;
    }
}

void CAsyncSocketEx::RemoveFromDeferredClose()
{
    t_socketThreadContext* c = m_pLocalAsyncSocketExThreadData;
    if (!c) {
        return;
    }
    auto& queue = c->deferredCloseQueue;
    auto it = std::find(queue.begin(), queue.end(), this);
    if (it == queue.end()) {
        return;
    }
    queue.erase(it);
    // One timer serves the whole queue, so it stops only when no socket is waiting any more.
    if (queue.empty() && c->m_pHelperWindow) {
        c->m_pHelperWindow->KillTimer(CAsyncSocketExHelperWindow::kDeferredCloseTimer);
    }
}

// Gets a slot in the helper, which SelectForSystem and PostEvent depend on. Having no helper and
// getting no slot are both reported as WSAEMFILE.
bool CAsyncSocketEx::RegisterWithHelper()
{
    CAsyncSocketExHelperWindow* helper = Helper();
    if (!helper || !helper->RegisterSocket(this)) {
        WSASetLastError(WSAEMFILE);
        return false;
    }
    m_nState = Attached;
    return true;
}

void CAsyncSocketEx::UnregisterFromHelper()
{
    CAsyncSocketExHelperWindow* helper = Helper();
    if (!helper) {
        return;
    }
    helper->UnregisterSocket(this);
    m_nState = NoSocket;
}

// Asks for the events in lEvent under this socket's own message number: slot 3 gives
// kFirstSocketMessage + 3. A negative slot means the socket is not registered.
bool CAsyncSocketEx::SelectForSystem(long lEvent)
{
    CAsyncSocketExHelperWindow* helper = Helper();
    int slot = m_SocketData.nSocketIndex;
    if (!helper || slot < 0 || m_SocketData.hSocket == INVALID_SOCKET) {
        WSASetLastError(WSAENOTSOCK);
        return false;
    }
    return SockAsyncSelect(m_SocketData.hSocket, helper,
                           CAsyncSocketExHelperWindow::kFirstSocketMessage + static_cast<unsigned>(slot),
                           lEvent) == 0;
}

// Gives up the descriptor and its slot but keeps the family, the remaining addresses and the
// stored bind address, so that another connection attempt can go on from them. Close() clears
// those as well.
void CAsyncSocketEx::CloseHandleOnly()
{
    if (m_SocketData.hSocket == INVALID_SOCKET) {
        return;
    }
    ErrorKeeper keep;
    SockClose(m_SocketData.hSocket);
    UnregisterFromHelper();
    m_SocketData.hSocket = INVALID_SOCKET;
}

// Opens the socket in one of three ways: through the first layer, at once for a known family, or
// deferred for AF_UNSPEC. It refuses to run while a descriptor is open.
bool CAsyncSocketEx::Create(unsigned nSocketPort, int nSocketType, long lEvent, const char* lpszSocketAddress,
                            int nFamily, bool reusable)
{
    if (m_SocketData.hSocket != INVALID_SOCKET) {
        WSASetLastError(WSAEALREADY);
        return false;
    }
    if (!InitAsyncSocketExInstance()) {
        WSASetLastError(WSANOTINITIALISED);
        return false;
    }
    m_SocketData.nFamily = nFamily;
    if (m_pFirstLayer) {
        bool res =
            m_pFirstLayer->Create(nSocketPort, nSocketType, lEvent, lpszSocketAddress, nFamily, reusable);
        if (res) {
            m_nState = Unconnected;
        }
        return res;
    }
    // The family is known only after the host name is resolved. Event mask, port and address are
    // kept here, and Connect uses them for the descriptor it creates.
    if (nFamily == AF_UNSPEC) {
        m_nState = Unconnected;
        m_lEvent = lEvent;
        m_nSocketPort = nSocketPort;
        m_lpszSocketAddress = StoredAddress(lpszSocketAddress);
        return true;
    }
    SOCKET h = SockSocket(nFamily, nSocketType, 0);
    if (h == INVALID_SOCKET) {
        return false;
    }
    m_SocketData.hSocket = h;
    if (!RegisterWithHelper()) {
        // Close() makes further socket calls, so the error of the failed step is saved first. It
        // also resets the family, leaving the object ready for another Create.
        ErrorKeeper keep;
        Close();
        return false;
    }
    if (!AsyncSelect(lEvent)) {
        ErrorKeeper keep;
        Close();
        return false;
    }
    // The option has an effect only if set before binding. With port 0 the system picks a free
    // port, so it is not needed.
    if (reusable && nSocketPort != 0) {
        int one = 1;
        SockSetSockOpt(h, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    }
    if (!Bind(nSocketPort, lpszSocketAddress)) {
        ErrorKeeper keep;
        Close();
        return false;
    }
    // Replaces the Attached state set by RegisterWithHelper.
    m_nState = Unconnected;
    return true;
}

bool CAsyncSocketEx::Attach(SOCKET hSocket, long lEvent)
{
    // Descriptor 0 is a valid socket here, unlike the handle value 0 elsewhere.
    if (hSocket == INVALID_SOCKET || hSocket < 0) {
        WSASetLastError(WSAENOTSOCK);
        return false;
    }
    if (!InitAsyncSocketExInstance()) {
        WSASetLastError(WSANOTINITIALISED);
        return false;
    }
    m_SocketData.hSocket = hSocket;
    sockaddr_storage local{};
    // The family comes from the descriptor itself; if the query fails, the previous value stays.
    socklen_t len = sizeof local;
    if (SockGetSockName(hSocket, reinterpret_cast<sockaddr*>(&local), &len) == 0) {
        m_SocketData.nFamily = local.ss_family;
    }
    if (!RegisterWithHelper()) {
        // The descriptor is forgotten but not closed, so after this failure it still belongs to
        // the caller.
        m_SocketData.hSocket = INVALID_SOCKET;
        return false;
    }
    // With layers the system has to report every event to the chain; the mask the owner asked for
    // is only remembered.
    if (m_pFirstLayer) {
        m_lEvent = lEvent;
        return SelectForSystem(FD_ALL_EVENTS);
    }
    return AsyncSelect(lEvent);
}

// Releases the descriptor without closing it; from here on the caller owns it. INVALID_SOCKET is
// returned when there was none.
SOCKET CAsyncSocketEx::Detach()
{
    SOCKET h = m_SocketData.hSocket;
    if (h != INVALID_SOCKET) {
        // Notifications are switched off while the descriptor is still known, before its slot is
        // given up.
        SockAsyncSelect(h, nullptr, 0, 0);
    }
    UnregisterFromHelper();
    m_SocketData.hSocket = INVALID_SOCKET;
    m_SocketData.nFamily = AF_UNSPEC;
    return h;
}

bool CAsyncSocketEx::Bind(unsigned nSocketPort, const char* lpszSocketAddress)
{
    // Stored before anything can fail or return, because BindToStored repeats this binding on
    // descriptors made later.
    m_nSocketPort = nSocketPort;
    m_lpszSocketAddress = StoredAddress(lpszSocketAddress);
    int family = m_SocketData.nFamily;
    // There is nothing to bind yet, which counts as success; Connect binds once it has a
    // descriptor.
    if (family == AF_UNSPEC) {
        return true;
    }
    if (m_lpszSocketAddress) {
        if (family != AF_INET && family != AF_INET6) {
            WSASetLastError(WSAEAFNOSUPPORT);
            return false;
        }
        std::vector<t_resolvedAddress> results;
        int error = ResolveAddresses(m_lpszSocketAddress->c_str(), nSocketPort, family, SOCK_STREAM, results);
        if (error != 0) {
            WSASetLastError(error);
            return false;
        }
        // The first address that can be bound wins. If none can, the error of the last attempt
        // remains.
        for (const t_resolvedAddress& a : results) {
            if (Bind(reinterpret_cast<const sockaddr*>(&a.addr), a.addrlen)) {
                return true;
            }
        }
        return false;
    }
    if (family == AF_INET6) {
        // Without an address the socket is bound to all interfaces, in the form its family
        // requires.
        sockaddr_in6 any{};
        any.sin6_family = AF_INET6;
        any.sin6_addr = in6addr_any;
        any.sin6_port = htons(static_cast<std::uint16_t>(nSocketPort));
        return Bind(reinterpret_cast<const sockaddr*>(&any), sizeof any);
    }
    if (family == AF_INET) {
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_addr.s_addr = htonl(INADDR_ANY);
        any.sin_port = htons(static_cast<std::uint16_t>(nSocketPort));
        return Bind(reinterpret_cast<const sockaddr*>(&any), sizeof any);
    }
    WSASetLastError(WSAEAFNOSUPPORT);
    return false;
}

bool CAsyncSocketEx::Bind(const sockaddr* lpSockAddr, socklen_t nSockAddrLen)
{
    return SockBind(m_SocketData.hSocket, lpSockAddr, nSockAddrLen) == 0;
}

bool CAsyncSocketEx::BindToStored(SOCKET)
{
    // A copy, because Bind assigns to the very member the passed pointer would otherwise point
    // into.
    std::optional<std::string> address = m_lpszSocketAddress;
    return Bind(m_nSocketPort, address ? address->c_str() : nullptr);
}

bool CAsyncSocketEx::Listen(int nConnectionBacklog)
{
    if (m_pFirstLayer) {
        return m_pFirstLayer->Listen(nConnectionBacklog);
    }
    if (SockListen(m_SocketData.hSocket, nConnectionBacklog) != 0) {
        return false;
    }
    m_nState = Listening;
    return true;
}

// The mask is always remembered, even when nothing can be selected yet. With layers the system
// selection stays at FD_ALL_EVENTS, and a socket still waiting for its family has the mask applied
// by Connect.
bool CAsyncSocketEx::AsyncSelect(long lEvent)
{
    m_lEvent = lEvent;
    if (m_pFirstLayer) {
        return true;
    }
    if (m_SocketData.hSocket == INVALID_SOCKET && m_SocketData.nFamily == AF_UNSPEC) {
        return true;
    }
    return SelectForSystem(lEvent);
}

bool CAsyncSocketEx::ShutDown(int nHow)
{
    if (m_pFirstLayer) {
        return m_pFirstLayer->ShutDown(SD_SEND);
    }
    return SockShutdown(m_SocketData.hSocket, nHow) == 0;
}

// Takes the next waiting connection into rConnectedSocket, which joins the calling thread's
// context and receives a slot of its own there.
bool CAsyncSocketEx::Accept(CAsyncSocketEx& rConnectedSocket, sockaddr* lpSockAddr, socklen_t* lpSockAddrLen)
{
    if (m_pFirstLayer) {
        return m_pFirstLayer->Accept(rConnectedSocket, lpSockAddr, lpSockAddrLen);
    }
    SOCKET h = SockAccept(m_SocketData.hSocket, lpSockAddr, lpSockAddrLen);
    if (h == INVALID_SOCKET) {
        return false;
    }
    rConnectedSocket.InitAsyncSocketExInstance();
    rConnectedSocket.m_SocketData.hSocket = h;
    if (!rConnectedSocket.RegisterWithHelper()) {
        // The caller gets no descriptor on failure, so the accepted one is closed here, with the
        // registration error kept.
        ErrorKeeper keep;
        SockClose(h);
        rConnectedSocket.m_SocketData.hSocket = INVALID_SOCKET;
        return false;
    }
    rConnectedSocket.m_SocketData.nFamily = m_SocketData.nFamily;
    // Set after RegisterWithHelper, which would otherwise leave the state at Attached.
    rConnectedSocket.m_nState = Connected;
    return true;
}

// Returns the object to its unopened condition so that Create can be used again. Layers are closed
// while they are still linked, then the descriptor goes, and the chain is dropped after both.
void CAsyncSocketEx::Close()
{
    m_nPendingEvents = 0;
    if (m_pFirstLayer) {
        m_pFirstLayer->Close();
    }
    // Off the deferred-close queue, or a late tick would close whatever this object opens next.
    RemoveFromDeferredClose();
    if (m_SocketData.hSocket != INVALID_SOCKET) {
        // Queued layer events carry the slot; drop them while the slot is still known.
        if (CAsyncSocketExHelperWindow* helper = Helper()) {
            helper->PurgeLayerMessages(this);
        }
        CloseHandleOnly();
    }
    // Forgetting the untried addresses keeps TryNextAddress from reviving a closed connection.
    m_SocketData.addrInfo.clear();
    m_SocketData.nextAddr = 0;
    m_SocketData.nFamily = AF_UNSPEC;
    m_lpszSocketAddress.reset();
    m_nSocketPort = 0;
    RemoveAllLayers();
    m_pAsyncGetHostByNameBuffer.clear();
    if (m_hAsyncGetHostByNameHandle) {
        SockCancelAsyncRequest(m_hAsyncGetHostByNameHandle);
        m_hAsyncGetHostByNameHandle = 0;
    }
    m_SocketData.onCloseCalled = false;
}

bool CAsyncSocketEx::Connect(const sockaddr* lpSockAddr, socklen_t nSockAddrLen)
{
    bool res;
    if (m_pFirstLayer) {
        res = m_pFirstLayer->Connect(lpSockAddr, nSockAddrLen);
    } else {
        res = SockConnect(m_SocketData.hSocket, lpSockAddr, nSockAddrLen) == 0;
    }
    // WSAEWOULDBLOCK means the attempt is under way. The result is then false although the state
    // is Connecting, so a caller has to check the error before treating false as failure.
    if (res || WSAGetLastError() == WSAEWOULDBLOCK) {
        m_nState = Connecting;
    }
    return res;
}

// Connects by name. Layers take over the whole task if present; an AF_INET socket uses a literal
// address or a lookup in the background; AF_INET6 and AF_UNSPEC resolve at once and try the
// results in order.
bool CAsyncSocketEx::Connect(const char* lpszHostAddress, unsigned nHostPort)
{
    if (!lpszHostAddress) {
        WSASetLastError(WSAEINVAL);
        return false;
    }
    if (m_pFirstLayer) {
        bool res = m_pFirstLayer->Connect(lpszHostAddress, nHostPort);
        if (res || WSAGetLastError() == WSAEWOULDBLOCK) {
            m_nState = Connecting;
        }
        return res;
    }
    if (m_SocketData.nFamily == AF_INET) {
        in_addr literal{};
        if (ParseIPv4Literal(lpszHostAddress, &literal)) {
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_addr = literal;
            addr.sin_port = htons(static_cast<std::uint16_t>(nHostPort));
            return Connect(reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
        }
        CAsyncSocketExHelperWindow* helper = Helper();
        if (!helper) {
            WSASetLastError(WSAENOTSOCK);
            return false;
        }
        // There is one handle and one result buffer per socket, so an earlier lookup is cancelled
        // before the buffer is used again.
        if (m_hAsyncGetHostByNameHandle) {
            SockCancelAsyncRequest(m_hAsyncGetHostByNameHandle);
            m_hAsyncGetHostByNameHandle = 0;
        }
        m_pAsyncGetHostByNameBuffer.assign(1024, 0);
        m_nAsyncGetHostByNamePort = nHostPort;
        m_hAsyncGetHostByNameHandle = SockAsyncGetHostByName(
            helper, CAsyncSocketExHelperWindow::kLookupDoneMessage, lpszHostAddress,
            m_pAsyncGetHostByNameBuffer.data(), static_cast<int>(m_pAsyncGetHostByNameBuffer.size()));
        // The lookup reports back with kLookupDoneMessage. Until then the call looks like any
        // pending connection: false with WSAEWOULDBLOCK.
        if (m_hAsyncGetHostByNameHandle) {
            WSASetLastError(WSAEWOULDBLOCK);
            m_nState = Connecting;
        }
        return false;
    }
    if (m_SocketData.nFamily != AF_UNSPEC && m_SocketData.nFamily != AF_INET6) {
        WSASetLastError(WSAEAFNOSUPPORT);
        return false;
    }
    if (!Helper()) {
        WSASetLastError(WSAENOTSOCK);
        return false;
    }
    // Addresses left from an earlier attempt must not mix with the new results.
    m_SocketData.addrInfo.clear();
    m_SocketData.nextAddr = 0;
    std::vector<t_resolvedAddress> results;
    int error = ResolveAddresses(lpszHostAddress, nHostPort, m_SocketData.nFamily, SOCK_STREAM, results);
    if (error != 0) {
        WSASetLastError(error);
        return false;
    }
    bool immediate = false;
    std::size_t i = 0;
    bool underWay = false;
    for (; i < results.size(); ++i) {
        const t_resolvedAddress& a = results[i];
        // Tells a descriptor made for this address from one that Create supplied. The former is
        // discarded on failure, with the family set back to AF_UNSPEC so the next address can make
        // its own; the latter is kept and tried with each result.
        bool madeHere = false;
        if (m_SocketData.nFamily == AF_UNSPEC) {
            SOCKET h = SockSocket(a.family, a.socktype ? a.socktype : SOCK_STREAM, a.protocol);
            if (h == INVALID_SOCKET) {
                continue;
            }
            m_SocketData.hSocket = h;
            m_SocketData.nFamily = a.family;
            madeHere = true;
            // Events are selected before connecting, so the outcome of the attempt is already
            // covered. Selection needs the slot, hence the order of the two calls.
            if (!RegisterWithHelper() || !AsyncSelect(m_lEvent)) {
                m_SocketData.nFamily = AF_UNSPEC;
                CloseHandleOnly();
                continue;
            }
        } else if (m_SocketData.hSocket == INVALID_SOCKET) {
            continue;
        }
        // Only a new descriptor needs this, as Create has already bound its own. The family is set
        // above because Bind chooses the kind of address by it.
        if (madeHere && !BindToStored(m_SocketData.hSocket)) {
            m_SocketData.nFamily = AF_UNSPEC;
            CloseHandleOnly();
            continue;
        }
        int rc = SockConnect(m_SocketData.hSocket, reinterpret_cast<const sockaddr*>(&a.addr), a.addrlen);
        if (rc == 0 || WSAGetLastError() == WSAEWOULDBLOCK) {
            immediate = rc == 0;
            underWay = true;
            break;
        }
        if (madeHere) {
            m_SocketData.nFamily = AF_UNSPEC;
            CloseHandleOnly();
        }
    }
    // With three results and the second under way, i is 1 and nextAddr becomes 2, the place where
    // TryNextAddress starts. If the last one is under way, nothing is kept.
    if (underWay && i + 1 < results.size()) {
        m_SocketData.addrInfo = std::move(results);
        m_SocketData.nextAddr = i + 1;
    }
    if (!underWay) {
        return false;
    }
    m_nState = Connecting;
    if (!immediate) {
        WSASetLastError(WSAEWOULDBLOCK);
    }
    // True only for a connection completed at once; a pending one returns false with
    // WSAEWOULDBLOCK set above.
    return immediate && m_SocketData.hSocket != INVALID_SOCKET;
}

// Gives up the current descriptor and starts connecting to the next stored address that accepts an
// attempt. False means that none was left or none could be started.
bool CAsyncSocketEx::TryNextAddress()
{
    CloseHandleOnly();
    auto& list = m_SocketData.addrInfo;
    bool underWay = false;
    std::size_t i = m_SocketData.nextAddr;
    for (; i < list.size(); ++i) {
        const t_resolvedAddress& a = list[i];
        SOCKET h = SockSocket(a.family, a.socktype ? a.socktype : SOCK_STREAM, a.protocol);
        if (h == INVALID_SOCKET) {
            continue;
        }
        m_SocketData.hSocket = h;
        m_SocketData.nFamily = a.family;
        // The slot comes first because selection depends on it, and binding repeats the port and
        // address stored by Bind or Create. With layers all events are selected, as in Attach.
        bool ok = RegisterWithHelper() &&
                  (m_pFirstLayer ? SelectForSystem(FD_ALL_EVENTS) : AsyncSelect(m_lEvent)) && BindToStored(h);
        if (ok) {
            int rc = SockConnect(h, reinterpret_cast<const sockaddr*>(&a.addr), a.addrlen);
            if (rc == 0 || WSAGetLastError() == WSAEWOULDBLOCK) {
                underWay = true;
                break;
            }
        }
        CloseHandleOnly();
    }
    if (underWay) {
        m_nState = Connecting;
        m_SocketData.nextAddr = i + 1;
    }
    // A list of three with the last address under way has nextAddr 3, so it is cleared now and a
    // later call finds nothing more to try.
    if (!underWay || m_SocketData.nextAddr >= list.size()) {
        list.clear();
        m_SocketData.nextAddr = 0;
    }
    return underWay;
}

int CAsyncSocketEx::Receive(void* lpBuf, int nBufLen, int nFlags)
{
    if (m_pFirstLayer) {
        return m_pFirstLayer->Receive(lpBuf, nBufLen, nFlags);
    }
    return SockRecv(m_SocketData.hSocket, lpBuf, nBufLen, nFlags);
}

int CAsyncSocketEx::Send(const void* lpBuf, int nBufLen, int nFlags)
{
    if (m_pFirstLayer) {
        return m_pFirstLayer->Send(lpBuf, nBufLen, nFlags);
    }
    return SockSend(m_SocketData.hSocket, lpBuf, nBufLen, nFlags);
}

// Writes the address as numbers, without a name lookup. The length is checked against the family's
// structure before it is read, and on failure text and port stay as they were.
bool CAsyncSocketEx::AddressToText(const sockaddr* addr, socklen_t len, std::string& text, unsigned& port)
{
    if (!addr) {
        return false;
    }
    if (addr->sa_family == AF_INET && len >= static_cast<socklen_t>(sizeof(sockaddr_in))) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(addr);
        // The bytes are stored in network order, so printing them in sequence is right on any
        // machine.
        const auto* b = reinterpret_cast<const unsigned char*>(&in->sin_addr);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
        text = buf;
        port = ntohs(in->sin_port);
        return true;
    }
    if (addr->sa_family == AF_INET6 && len >= static_cast<socklen_t>(sizeof(sockaddr_in6))) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(addr);
        const unsigned char* b = in6->sin6_addr.s6_addr;
        // Eight groups of four digits, seven colons and the NUL make 40. Groups are not shortened:
        // ::1 comes out as seven groups of 0000 followed by 0001.
        char buf[40];
        std::snprintf(
            buf, sizeof buf, "%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x", b[0],
            b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
        text = buf;
        port = ntohs(in6->sin6_port);
        return true;
    }
    WSASetLastError(WSAEAFNOSUPPORT);
    return false;
}

bool CAsyncSocketEx::GetPeerName(std::string& rPeerAddress, unsigned& rPeerPort)
{
    if (m_pFirstLayer) {
        return m_pFirstLayer->GetPeerName(rPeerAddress, rPeerPort);
    }
    // sockaddr_storage is large enough for either family, so the length need not be known
    // beforehand.
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (!GetPeerName(reinterpret_cast<sockaddr*>(&addr), &len)) {
        return false;
    }
    return AddressToText(reinterpret_cast<const sockaddr*>(&addr), len, rPeerAddress, rPeerPort);
}

bool CAsyncSocketEx::GetPeerName(sockaddr* lpSockAddr, socklen_t* lpSockAddrLen)
{
    if (m_pFirstLayer) {
        return m_pFirstLayer->GetPeerName(lpSockAddr, lpSockAddrLen);
    }
    return SockGetPeerName(m_SocketData.hSocket, lpSockAddr, lpSockAddrLen) == 0;
}

bool CAsyncSocketEx::GetSockName(std::string& rSocketAddress, unsigned& rSocketPort)
{
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    // The local name is read from the descriptor even when layers are attached, whereas
    // GetPeerName asks the first layer.
    if (!GetSockName(reinterpret_cast<sockaddr*>(&addr), &len)) {
        return false;
    }
    return AddressToText(reinterpret_cast<const sockaddr*>(&addr), len, rSocketAddress, rSocketPort);
}

bool CAsyncSocketEx::GetSockName(sockaddr* lpSockAddr, socklen_t* lpSockAddrLen)
{
    return SockGetSockName(m_SocketData.hSocket, lpSockAddr, lpSockAddrLen) == 0;
}

bool CAsyncSocketEx::GetSockOpt(int nOptionName, void* lpOptionValue, socklen_t* lpOptionLen, int nLevel)
{
    return SockGetSockOpt(m_SocketData.hSocket, nLevel, nOptionName, lpOptionValue, lpOptionLen) == 0;
}

bool CAsyncSocketEx::SetSockOpt(int nOptionName, const void* lpOptionValue, socklen_t nOptionLen, int nLevel)
{
    return SockSetSockOpt(m_SocketData.hSocket, nLevel, nOptionName, lpOptionValue, nOptionLen) == 0;
}

bool CAsyncSocketEx::IOCtl(unsigned long lCommand, unsigned long* lpArgument)
{
    return SockIoctl(m_SocketData.hSocket, lCommand, lpArgument) == 0;
}

// The family can be chosen only while it is still AF_UNSPEC; it is refused afterwards, since a
// descriptor may already depend on it.
bool CAsyncSocketEx::SetFamily(int nFamily)
{
    if (m_SocketData.nFamily != AF_UNSPEC) {
        return false;
    }
    m_SocketData.nFamily = nFamily;
    return true;
}

// Queues an event for this socket as if it had just occurred; it is handled when the helper
// delivers the message, not during this call.
bool CAsyncSocketEx::PostEvent(long nEvent)
{
    CAsyncSocketExHelperWindow* helper = Helper();
    int slot = m_SocketData.nSocketIndex;
    if (m_SocketData.hSocket == INVALID_SOCKET || !helper || slot < 0) {
        WSASetLastError(WSAENOTSOCK);
        return false;
    }
    long word = nEvent % 65535;
    if (m_pFirstLayer) {
        // A successful Post passes the record on with the message, and it must not be touched here
        // afterwards. If posting fails, it is still ours to delete.
        auto* record = new t_LayerNotifyMsg{m_SocketData.hSocket, nullptr, word};
        if (!helper->Post(CAsyncSocketExHelperWindow::kLayerEventMessage, static_cast<std::uintptr_t>(slot),
                          reinterpret_cast<std::intptr_t>(record))) {
            delete record;
            return false;
        }
        return true;
    }
    // The same message number as in SelectForSystem, so the event takes the same route as one from
    // the system.
    return helper->Post(CAsyncSocketExHelperWindow::kFirstSocketMessage + static_cast<unsigned>(slot),
                        static_cast<std::uintptr_t>(m_SocketData.hSocket), word);
}

bool CAsyncSocketEx::AddLayer(CAsyncSocketExLayer* pLayer)
{
    if (!pLayer) {
        return false;
    }
    if (!m_pFirstLayer) {
        m_pFirstLayer = m_pLastLayer = pLayer;
        pLayer->AttachToChain(nullptr, this);
        // With its first layer an open socket switches from the owner's mask to all events,
        // because the layers need to see them. m_lEvent keeps the owner's choice.
        if (m_SocketData.hSocket != INVALID_SOCKET) {
            SelectForSystem(FD_ALL_EVENTS);
        }
        return true;
    }
    // New layers go to the far end of the chain, and the call returns the layer that is now last.
    m_pLastLayer = m_pLastLayer->AddLayer(pLayer, this);
    return true;
}

void CAsyncSocketEx::RemoveAllLayers()
{
    // The layers outlive the chain (their creator owns them); they must not keep pointing here.
    for (CAsyncSocketExLayer* l = m_pFirstLayer; l; l = l->m_pNextLayer) {
        l->m_pOwnerSocket = nullptr;
    }
    // Waiting callbacks came from the layers being dropped, so they are discarded along with the
    // messages still queued for them.
    m_pendingCallbacks.clear();
    m_pFirstLayer = nullptr;
    m_pLastLayer = nullptr;
    if (CAsyncSocketExHelperWindow* helper = Helper()) {
        helper->PurgeLayerMessages(this);
    }
}

void CAsyncSocketEx::AddCallbackNotification(const t_layerCallback& callback)
{
    m_pendingCallbacks.push_back(callback);
    CAsyncSocketExHelperWindow* helper = Helper();
    // Only the first entry posts a message, and later ones join the list it announces. Without a
    // slot the entry waits in the list and no message is sent.
    if (m_pendingCallbacks.size() == 1 && m_SocketData.nSocketIndex != -1 && helper) {
        helper->Post(CAsyncSocketExHelperWindow::kLayerCallbacksMessage,
                     static_cast<std::uintptr_t>(m_SocketData.nSocketIndex), 0);
    }
}

// Puts the socket in its thread's queue for a later close notification. A socket already waiting
// is not added again, so RemoveFromDeferredClose has just one entry to erase.
void CAsyncSocketEx::ResendCloseNotify()
{
    t_socketThreadContext* c = m_pLocalAsyncSocketExThreadData;
    if (!c) {
        return;
    }
    auto& queue = c->deferredCloseQueue;
    if (std::find(queue.begin(), queue.end(), this) != queue.end()) {
        return;
    }
    queue.push_back(this);
    // The first entry starts the timer that all waiting sockets share.
    if (queue.size() == 1 && c->m_pHelperWindow) {
        c->m_pHelperWindow->SetTimer(CAsyncSocketExHelperWindow::kDeferredCloseTimer,
                                     CAsyncSocketExHelperWindow::kDeferredCloseMs);
    }
}

// The default handlers ignore their events.
void CAsyncSocketEx::OnAccept(int) {}
void CAsyncSocketEx::OnClose(int) {}
void CAsyncSocketEx::OnConnect(int) {}
void CAsyncSocketEx::OnReceive(int) {}
void CAsyncSocketEx::OnSend(int) {}

// By default the callbacks are not acted upon; only their text is released.
int CAsyncSocketEx::OnLayerCallbacks(std::list<t_layerCallback>& callbacks)
{
    for (t_layerCallback& cb : callbacks) {
        cb.str.reset();
    }
    return 0;
}
