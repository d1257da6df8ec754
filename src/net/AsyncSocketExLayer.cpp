/*
 * Relays socket operations and events along a doubly linked chain of layers that share one owner
 * socket and its handle. Calls such as Connect or Send travel down until the layer with no lower
 * neighbour makes the system call, while accept, close, read and write events climb until the top
 * layer calls the owner. Connect results climb through the owner's message queue instead. Each
 * layer keeps its own state, pending event bits and critical error, and HandleEvent uses these to
 * decide whether an event is delivered, held back or dropped. A layer has to be attached to an
 * owner before it can do real work.
 */
#include "net/AsyncSocketExLayer.h"

#include "net/AsyncSocketExHelperWindow.h"

#include <cstring>

namespace {

// Saves the thread's socket error on construction and puts it back on destruction. Create it
// before the cleanup or notification calls that might overwrite the error, so that the caller
// still reads the cause of the original failure.
class ErrorKeeper
{
public:
    ErrorKeeper() : m_error(WSAGetLastError()) {}
    ~ErrorKeeper() { WSASetLastError(m_error); }
    ErrorKeeper(const ErrorKeeper&) = delete;
    ErrorKeeper& operator=(const ErrorKeeper&) = delete;

private:
    int m_error;
};

std::optional<std::string> StoredAddress(const char* text)
{
    // Null and empty text both become nullopt, so the deferred Bind in MakeSocketForAddress
    // receives a null address in either case.
    if (!text || !*text) {
        return std::nullopt;
    }
    return std::string(text);
}

} // namespace

CAsyncSocketExLayer::CAsyncSocketExLayer() = default;

CAsyncSocketExLayer::~CAsyncSocketExLayer()
{
    // A layer that was never attached has no chain to repair.
    if (!m_pOwnerSocket) {
        return;
    }
    // A chain must never point at a destroyed layer.
    for (CAsyncSocketExLayer* l = m_pOwnerSocket->m_pFirstLayer; l; l = l->m_pNextLayer) {
        if (l == this) {
            // The whole chain is taken apart, not just this link. The loop must stop here because
            // the links it was following have just been removed.
            m_pOwnerSocket->RemoveAllLayers();
            break;
        }
    }
}

// Without an owner this yields INVALID_SOCKET, so a system call made with it fails with an error
// and callers need no null check of their own.
SOCKET CAsyncSocketExLayer::OwnerHandle() const
{
    return m_pOwnerSocket ? m_pOwnerSocket->m_SocketData.hSocket : INVALID_SOCKET;
}

void CAsyncSocketExLayer::CallOwner(long lEvent, int nErrorCode)
{
    // The mask filters only what the owner hears. The system socket is watched for all events, so
    // layers still see those the owner did not ask for.
    if (!m_pOwnerSocket || !(m_pOwnerSocket->m_lEvent & lEvent)) {
        return;
    }
    // FD_CONNECT has no case because OnConnect sends it through the queue and never through this
    // function.
    switch (lEvent) {
    case FD_ACCEPT:
        m_pOwnerSocket->OnAccept(nErrorCode);
        break;
    case FD_CLOSE:
        m_pOwnerSocket->OnClose(nErrorCode);
        break;
    case FD_READ:
        m_pOwnerSocket->OnReceive(nErrorCode);
        break;
    case FD_WRITE:
        m_pOwnerSocket->OnSend(nErrorCode);
        break;
    default:
        break;
    }
}

void CAsyncSocketExLayer::OnAccept(int nErrorCode)
{
    if (m_pPrevLayer) {
        m_pPrevLayer->OnAccept(nErrorCode);
    } else {
        CallOwner(FD_ACCEPT, nErrorCode);
    }
}

void CAsyncSocketExLayer::OnClose(int nErrorCode)
{
    if (m_pPrevLayer) {
        m_pPrevLayer->OnClose(nErrorCode);
    } else {
        CallOwner(FD_CLOSE, nErrorCode);
    }
}

void CAsyncSocketExLayer::OnConnect(int nErrorCode)
{
    // Queued rather than called directly, unlike the other upward calls. On the top layer the
    // upper neighbour is null, and the record then addresses the owner. A nonzero error also marks
    // this layer Aborted before the event is posted.
    PostLayerEvent(FD_CONNECT, nErrorCode, true);
}

void CAsyncSocketExLayer::OnReceive(int nErrorCode)
{
    if (m_pPrevLayer) {
        m_pPrevLayer->OnReceive(nErrorCode);
    } else {
        CallOwner(FD_READ, nErrorCode);
    }
}

void CAsyncSocketExLayer::OnSend(int nErrorCode)
{
    if (m_pPrevLayer) {
        m_pPrevLayer->OnSend(nErrorCode);
    } else {
        CallOwner(FD_WRITE, nErrorCode);
    }
}

// Passes down to the bottom layer, which accepts the connection and places the new handle in
// rConnectedSocket. That socket becomes Connected only after it has registered for events.
bool CAsyncSocketExLayer::Accept(CAsyncSocketEx& rConnectedSocket, sockaddr* lpSockAddr,
                                 socklen_t* lpSockAddrLen)
{
    if (m_pNextLayer) {
        return m_pNextLayer->Accept(rConnectedSocket, lpSockAddr, lpSockAddrLen);
    }
    SOCKET h = SockAccept(OwnerHandle(), lpSockAddr, lpSockAddrLen);
    if (h == INVALID_SOCKET) {
        return false;
    }
    rConnectedSocket.InitAsyncSocketExInstance();
    rConnectedSocket.m_SocketData.hSocket = h;
    if (!rConnectedSocket.RegisterWithHelper()) {
        // Closing the handle may change the socket error, so the registration error is kept for
        // the caller. The handle is then reset so that rConnectedSocket does not hold a closed
        // one.
        ErrorKeeper keep;
        SockClose(h);
        rConnectedSocket.m_SocketData.hSocket = INVALID_SOCKET;
        return false;
    }
    rConnectedSocket.m_SocketData.nFamily = m_nFamily;
    rConnectedSocket.m_nState = CAsyncSocketEx::Connected;
    return true;
}

// Resets this layer before passing down. Forgetting the remaining addresses stops a late connect
// failure from starting another attempt. The system handle itself is not closed here.
void CAsyncSocketExLayer::Close()
{
    m_addrInfo.clear();
    m_nextAddr = 0;
    m_nPendingEvents = 0;
    ChangeState(NoSocket);
    if (m_pNextLayer) {
        m_pNextLayer->Close();
    }
}

bool CAsyncSocketExLayer::Connect(const sockaddr* lpSockAddr, socklen_t nSockAddrLen)
{
    bool res;
    if (m_pNextLayer) {
        res = m_pNextLayer->Connect(lpSockAddr, nSockAddrLen);
    } else {
        res = SockConnect(OwnerHandle(), lpSockAddr, nSockAddrLen) == 0;
    }
    // On a non-blocking socket WSAEWOULDBLOCK means that the attempt is under way. The function
    // still returns false in that case, so the caller must read the socket error to tell it from a
    // real failure.
    if (res || WSAGetLastError() == WSAEWOULDBLOCK) {
        ErrorKeeper keep;
        ChangeState(Connecting);
    }
    return res;
}

// Creates, registers, binds and starts connecting a socket for one resolved address, using the
// port and local address that Create stored. Returns true when the connect succeeded or is in
// progress. On failure the handle is given up and the family returns to AF_UNSPEC, so the caller
// can try the next address.
bool CAsyncSocketExLayer::MakeSocketForAddress(const t_resolvedAddress& a)
{
    CAsyncSocketEx* owner = m_pOwnerSocket;
    SOCKET h = SockSocket(a.family, a.socktype ? a.socktype : SOCK_STREAM, a.protocol);
    if (h == INVALID_SOCKET) {
        return false;
    }
    owner->m_SocketData.hSocket = h;
    owner->m_SocketData.nFamily = a.family;
    m_nFamily = a.family;
    // The owner's state is saved and written back after registration, so that replacing the socket
    // is not visible as a state change of the owner.
    int state = owner->m_nState;
    bool ok = owner->RegisterWithHelper();
    owner->m_nState = state;
    if (ok) {
        // The old slot's callback notice was purged with it.
        if (!owner->m_pendingCallbacks.empty() && owner->Helper()) {
            // Callbacks already waiting in the owner need a new message under the present socket
            // index, or nothing would prompt their delivery.
            owner->Helper()->Post(CAsyncSocketExHelperWindow::kLayerCallbacksMessage,
                                  static_cast<std::uintptr_t>(owner->m_SocketData.nSocketIndex), 0);
        }
        ok = owner->SelectForSystem(FD_ALL_EVENTS) &&
             owner->Bind(m_nSocketPort, m_lpszSocketAddress ? m_lpszSocketAddress->c_str() : nullptr);
    }
    if (ok) {
        int rc = SockConnect(h, reinterpret_cast<const sockaddr*>(&a.addr), a.addrlen);
        if (rc == 0 || WSAGetLastError() == WSAEWOULDBLOCK) {
            return true;
        }
    }
    // Taken before the cleanup so that the error of the failed step survives. When the last
    // candidate fails, this is the error the caller of Connect sees.
    ErrorKeeper keep;
    owner->CloseHandleOnly();
    owner->m_nState = state;
    owner->m_SocketData.nFamily = AF_UNSPEC;
    m_nFamily = AF_UNSPEC;
    return false;
}

// The bottom layer chooses by family. AF_INET uses the existing socket and one address; AF_INET6
// tries each resolved address on the existing socket; AF_UNSPEC makes a new socket for each
// candidate. On the last two paths an attempt in progress counts as success and returns true.
bool CAsyncSocketExLayer::Connect(const char* lpszHostAddress, unsigned nHostPort)
{
    bool res = false;
    if (m_pNextLayer) {
        res = m_pNextLayer->Connect(lpszHostAddress, nHostPort);
    } else if (!lpszHostAddress || !m_pOwnerSocket) {
        WSASetLastError(WSAEINVAL);
    } else if (m_nFamily == AF_INET) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(nHostPort));
        // A numeric address needs no lookup. Otherwise the first IPv4 result is used and the rest
        // are not kept for a retry.
        if (!ParseIPv4Literal(lpszHostAddress, &addr.sin_addr)) {
            std::vector<t_resolvedAddress> found;
            if (ResolveAddresses(lpszHostAddress, nHostPort, AF_INET, SOCK_STREAM, found) != 0 ||
                found.empty()) {
                WSASetLastError(WSAEINVAL);
                return false;
            }
            addr.sin_addr = reinterpret_cast<const sockaddr_in*>(&found.front().addr)->sin_addr;
        }
        res = SockConnect(OwnerHandle(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    } else if (m_nFamily == AF_UNSPEC || m_nFamily == AF_INET6) {
        // Addresses left from an earlier connect must go before the lookup, since a failing lookup
        // returns early.
        m_addrInfo.clear();
        m_nextAddr = 0;
        std::vector<t_resolvedAddress> results;
        int error = ResolveAddresses(lpszHostAddress, nHostPort, m_nFamily, SOCK_STREAM, results);
        if (error != 0) {
            WSASetLastError(error);
            return false;
        }
        bool underWay = false;
        std::size_t i = 0;
        for (; i < results.size(); ++i) {
            const t_resolvedAddress& a = results[i];
            // This test holds for the next candidate too, because a failed MakeSocketForAddress
            // sets the family back to AF_UNSPEC.
            if (m_nFamily == AF_UNSPEC) {
                if (MakeSocketForAddress(a)) {
                    underWay = true;
                    break;
                }
                continue;
            }
            if (OwnerHandle() == INVALID_SOCKET) {
                continue;
            }
            int rc = SockConnect(OwnerHandle(), reinterpret_cast<const sockaddr*>(&a.addr), a.addrlen);
            if (rc == 0 || WSAGetLastError() == WSAEWOULDBLOCK) {
                underWay = true;
                break;
            }
        }
        if (!underWay) {
            return false;
        }
        m_nFamily = results[i].family;
        m_pOwnerSocket->m_SocketData.nFamily = m_nFamily;
        // Keeps the list only when untried addresses remain. With three results and the first
        // under way, i is 0 and m_nextAddr becomes 1, leaving entries 1 and 2 for TryNextAddress.
        // If the third is under way, 2 + 1 equals the size and nothing is stored.
        if (i + 1 < results.size()) {
            m_addrInfo = std::move(results);
            m_nextAddr = i + 1;
        }
        res = true;
    } else {
        WSASetLastError(WSAEAFNOSUPPORT);
    }
    if (res || WSAGetLastError() == WSAEWOULDBLOCK) {
        ErrorKeeper keep;
        ChangeState(Connecting);
    }
    return res;
}

// Replaces the failed socket with one for the next stored address that can start connecting.
// HandleEvent calls it on the bottom layer when a connect fails. The owner's state is held steady
// while handles change, then set to Connecting if an attempt starts. False means that the
// addresses are used up and the failure should be reported.
bool CAsyncSocketExLayer::TryNextAddress()
{
    CAsyncSocketEx* owner = m_pOwnerSocket;
    if (!owner) {
        return false;
    }
    int state = owner->m_nState;
    owner->CloseHandleOnly();
    owner->m_nState = state;
    bool underWay = false;
    std::size_t i = m_nextAddr;
    for (; i < m_addrInfo.size(); ++i) {
        if (MakeSocketForAddress(m_addrInfo[i])) {
            underWay = true;
            break;
        }
    }
    if (underWay) {
        ChangeState(Connecting);
        owner->m_nState = CAsyncSocketEx::Connecting;
        m_nextAddr = i + 1;
    }
    // Starting the last address also empties the list, so its failure ends the retries. Entry 2 of
    // three gives m_nextAddr 3, which equals the size.
    if (!underWay || m_nextAddr >= m_addrInfo.size()) {
        m_addrInfo.clear();
        m_nextAddr = 0;
    }
    return underWay;
}

// With a concrete family the bottom layer creates, registers and binds the socket now. With
// AF_UNSPEC it only stores the settings, because the right family is unknown until a host name has
// been resolved; MakeSocketForAddress later does the work.
bool CAsyncSocketExLayer::Create(unsigned nSocketPort, int nSocketType, long lEvent,
                                 const char* lpszSocketAddress, int nFamily, bool reusable)
{
    m_nFamily = nFamily;
    bool res;
    if (m_pNextLayer) {
        res = m_pNextLayer->Create(nSocketPort, nSocketType, lEvent, lpszSocketAddress, nFamily, false);
    } else if (!m_pOwnerSocket) {
        WSASetLastError(WSAENOTSOCK);
        res = false;
    } else if (nFamily == AF_UNSPEC) {
        m_lEvent = lEvent;
        m_nSocketPort = nSocketPort;
        m_lpszSocketAddress = StoredAddress(lpszSocketAddress);
        m_pOwnerSocket->m_lEvent = lEvent;
        res = true;
    } else {
        CAsyncSocketEx* owner = m_pOwnerSocket;
        SOCKET h = SockSocket(nFamily, nSocketType, 0);
        if (h == INVALID_SOCKET) {
            // Like every other failure here, detach the layers through the owner's close.
            ErrorKeeper keep;
            owner->Close();
            return false;
        }
        owner->m_SocketData.hSocket = h;
        owner->m_lEvent = lEvent;
        // Asks the system for every event whatever lEvent holds, since the layers depend on events
        // the owner may have masked out. lEvent only limits what CallOwner passes on.
        res = owner->RegisterWithHelper() && owner->SelectForSystem(FD_ALL_EVENTS);
        if (res && reusable && nSocketPort != 0) {
            int one = 1;
            // Must come before Bind, because address reuse is considered at bind time. The result
            // is not checked; a real conflict shows up as a failing Bind.
            SockSetSockOpt(h, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        }
        res = res && owner->Bind(nSocketPort, lpszSocketAddress);
        if (!res) {
            // The owner's close may disturb the socket error, so it is saved first. The function
            // then returns at once and leaves this layer's state to that close.
            ErrorKeeper keep;
            owner->Close();
            return false;
        }
    }
    if (res) {
        ChangeState(Unconnected);
    }
    return res;
}

bool CAsyncSocketExLayer::GetPeerName(std::string& rPeerAddress, unsigned& rPeerPort)
{
    if (m_pNextLayer) {
        return m_pNextLayer->GetPeerName(rPeerAddress, rPeerPort);
    }
    // sockaddr_storage is large enough for an IPv4 or IPv6 address, so the family need not be
    // known in advance.
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (!GetPeerName(reinterpret_cast<sockaddr*>(&addr), &len)) {
        return false;
    }
    return CAsyncSocketEx::AddressToText(reinterpret_cast<const sockaddr*>(&addr), len, rPeerAddress,
                                         rPeerPort);
}

bool CAsyncSocketExLayer::GetPeerName(sockaddr* lpSockAddr, socklen_t* lpSockAddrLen)
{
    if (m_pNextLayer) {
        return m_pNextLayer->GetPeerName(lpSockAddr, lpSockAddrLen);
    }
    return SockGetPeerName(OwnerHandle(), lpSockAddr, lpSockAddrLen) == 0;
}

bool CAsyncSocketExLayer::GetSockName(std::string& rSocketAddress, unsigned& rSocketPort)
{
    if (m_pNextLayer) {
        return m_pNextLayer->GetSockName(rSocketAddress, rSocketPort);
    }
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (!GetSockName(reinterpret_cast<sockaddr*>(&addr), &len)) {
        return false;
    }
    return CAsyncSocketEx::AddressToText(reinterpret_cast<const sockaddr*>(&addr), len, rSocketAddress,
                                         rSocketPort);
}

bool CAsyncSocketExLayer::GetSockName(sockaddr* lpSockAddr, socklen_t* lpSockAddrLen)
{
    if (m_pNextLayer) {
        return m_pNextLayer->GetSockName(lpSockAddr, lpSockAddrLen);
    }
    return SockGetSockName(OwnerHandle(), lpSockAddr, lpSockAddrLen) == 0;
}

bool CAsyncSocketExLayer::Listen(int nConnectionBacklog)
{
    bool res;
    if (m_pNextLayer) {
        res = m_pNextLayer->Listen(nConnectionBacklog);
    } else {
        res = SockListen(OwnerHandle(), nConnectionBacklog) == 0;
    }
    if (res) {
        ChangeState(Listening);
    }
    return res;
}

namespace {

// Send/Receive/ShutDown refuse on a layer that cannot carry data.
bool RefuseTraffic(int criticalError, int state)
{
    // The critical error comes first so the caller sees the original cause rather than a general
    // state error. Closed and Attached are not refused, so data that arrived before a close can
    // still be read.
    if (criticalError) {
        WSASetLastError(criticalError);
        return true;
    }
    if (state == CAsyncSocketEx::NoSocket) {
        WSASetLastError(WSAENOTSOCK);
        return true;
    }
    if (state == CAsyncSocketEx::Unconnected || state == CAsyncSocketEx::Connecting ||
        state == CAsyncSocketEx::Listening) {
        WSASetLastError(WSAENOTCONN);
        return true;
    }
    return false;
}

} // namespace

int CAsyncSocketExLayer::Receive(void* lpBuf, int nBufLen, int nFlags)
{
    // Each layer checks only itself and then passes down, so a lower layer may still refuse after
    // this one agrees.
    if (RefuseTraffic(m_nCriticalError, m_nLayerState)) {
        return SOCKET_ERROR;
    }
    if (m_pNextLayer) {
        return m_pNextLayer->Receive(lpBuf, nBufLen, nFlags);
    }
    return SockRecv(OwnerHandle(), lpBuf, nBufLen, nFlags);
}

int CAsyncSocketExLayer::Send(const void* lpBuf, int nBufLen, int nFlags)
{
    if (RefuseTraffic(m_nCriticalError, m_nLayerState)) {
        return SOCKET_ERROR;
    }
    if (m_pNextLayer) {
        return m_pNextLayer->Send(lpBuf, nBufLen, nFlags);
    }
    return SockSend(OwnerHandle(), lpBuf, nBufLen, nFlags);
}

bool CAsyncSocketExLayer::ShutDown(int nHow)
{
    // The whole chain is checked up front because the system call below is made directly on the
    // handle, without calling ShutDown on the lower layers.
    for (CAsyncSocketExLayer* l = this; l; l = l->m_pNextLayer) {
        if (RefuseTraffic(l->m_nCriticalError, l->m_nLayerState)) {
            return false;
        }
    }
    return SockShutdown(OwnerHandle(), nHow) == 0;
}

// The owner is set before ChangeState, which needs it to queue the state callback. The layer
// adopts the owner's current state, so it can join a socket that is already in use.
void CAsyncSocketExLayer::AttachToChain(CAsyncSocketExLayer* pPrevLayer, CAsyncSocketEx* pOwnerSocket)
{
    m_pNextLayer = nullptr;
    m_pPrevLayer = pPrevLayer;
    m_pOwnerSocket = pOwnerSocket;
    ChangeState(pOwnerSocket ? pOwnerSocket->GetState() : NoSocket);
}

// Appends pLayer at the system end, whichever layer the call starts from. Adding C to A over B
// makes B the upper neighbour of C, and C becomes the layer that makes the system calls.
CAsyncSocketExLayer* CAsyncSocketExLayer::AddLayer(CAsyncSocketExLayer* pLayer, CAsyncSocketEx* pOwnerSocket)
{
    CAsyncSocketExLayer* bottom = this;
    while (bottom->m_pNextLayer) {
        bottom = bottom->m_pNextLayer;
    }
    pLayer->AttachToChain(bottom, pOwnerSocket);
    bottom->m_pNextLayer = pLayer;
    return pLayer;
}

void CAsyncSocketExLayer::ChangeState(int nNewState)
{
    int old = m_nLayerState;
    m_nLayerState = nNewState;
    // Setting the same state again raises no callback. Otherwise type 0 carries the new state
    // first and the old one second.
    if (old != nNewState) {
        RaiseCallback(0, nNewState, old);
    }
}

int CAsyncSocketExLayer::RaiseCallback(int nType, int nParam1, int nParam2, std::optional<std::string> str)
{
    if (!m_pOwnerSocket) {
        return 0;
    }
    ErrorKeeper keep;
    m_pOwnerSocket->AddCallbackNotification(t_layerCallback{this, nType, nParam1, nParam2, std::move(str)});
    return 0;
}

// Updates this layer's state at once and queues the event for later delivery. It fails with
// WSAENOTSOCK when there is no owner, handle or helper to carry it.
bool CAsyncSocketExLayer::PostLayerEvent(long lEvent, int nErrorCode, bool bPassUp)
{
    CAsyncSocketEx* owner = m_pOwnerSocket;
    CAsyncSocketExHelperWindow* helper = owner ? owner->Helper() : nullptr;
    if (!owner || owner->m_SocketData.hSocket == INVALID_SOCKET || !helper) {
        WSASetLastError(WSAENOTSOCK);
        return false;
    }
    if (!bPassUp) {
        // The event is already queued for this layer, so a second record would only repeat it.
        // HandleEvent clears the bit on delivery.
        if (m_nPendingEvents & lEvent) {
            return true;
        }
        m_nPendingEvents |= lEvent;
    }
    // The state changes before delivery, so a Send made in between is already refused with the
    // critical error.
    if (lEvent & FD_CONNECT) {
        if (nErrorCode) {
            ChangeState(Aborted);
            m_nCriticalError = nErrorCode;
        }
    } else if (lEvent & FD_CLOSE) {
        if (nErrorCode) {
            ChangeState(Aborted);
            m_nCriticalError = nErrorCode;
        } else {
            ChangeState(Closed);
        }
    }
    // The error is packed above the lowest sixteen bits: error 5 contributes 5 << 16, which is
    // 327680. Only the low sixteen bits of the code are carried.
    long word = (lEvent % 65535) | (static_cast<long>(nErrorCode & 0xFFFF) << 16);
    auto* record = new t_LayerNotifyMsg{owner->m_SocketData.hSocket, bPassUp ? m_pPrevLayer : this, word};
    if (!helper->Post(CAsyncSocketExHelperWindow::kLayerEventMessage,
                      static_cast<std::uintptr_t>(owner->m_SocketData.nSocketIndex),
                      reinterpret_cast<std::intptr_t>(record))) {
        // A record that was not queued has no receiver, so it is freed here. After a successful
        // post it must not be touched again.
        delete record;
        return false;
    }
    return true;
}

void CAsyncSocketExLayer::HandleEvent(long lEvent, int nErrorCode)
{
    // A critical error is final: once it is set, later events are dropped. An event that carries
    // an error sets it below, and only a successful move to another address clears it.
    if (m_nCriticalError) {
        return;
    }
    m_nCriticalError = nErrorCode;
    switch (lEvent) {
    case FD_READ:
    case FD_FORCED_READ:
    case FD_WRITE:
        // Data readiness can be reported before the connect event. The bit is kept and the
        // FD_CONNECT case replays it once the layer is Connected.
        if (m_nLayerState == Connecting && !nErrorCode) {
            m_nPendingEvents |= lEvent;
            return;
        }
        if (m_nLayerState == Attached) {
            ChangeState(Connected);
        }
        // Cleared before the handler runs, so that the handler can post the same event again
        // without it being merged into this one.
        m_nPendingEvents &= ~lEvent;
        if (m_nLayerState != Connected && !nErrorCode) {
            return;
        }
        if (nErrorCode) {
            ChangeState(Aborted);
        }
        if (lEvent == FD_WRITE) {
            OnSend(nErrorCode);
        } else {
            OnReceive(nErrorCode);
        }
        return;
    case FD_ACCEPT:
        if (m_nLayerState == Listening) {
            if (nErrorCode) {
                ChangeState(Aborted);
            }
            m_nPendingEvents &= ~FD_ACCEPT;
            OnAccept(nErrorCode);
        }
        return;
    case FD_CONNECT: {
        if (m_nLayerState != Connecting && m_nLayerState != Attached) {
            return;
        }
        if (!nErrorCode) {
            ChangeState(Connected);
        } else {
            // Only the bottom layer owns the address list. When another attempt starts, the
            // failure is swallowed and the error cleared, or the outcome of the new attempt would
            // be dropped.
            if (!m_pNextLayer && m_nextAddr < m_addrInfo.size() && TryNextAddress()) {
                m_nCriticalError = 0;
                return;
            }
            ChangeState(Aborted);
        }
        m_nPendingEvents &= ~FD_CONNECT;
        OnConnect(nErrorCode);
        if (!nErrorCode) {
            // Works on a copy because the handlers may change the pending bits. The state is
            // tested again before each call, since a handler may have closed the layer in the
            // meantime.
            long pending = m_nPendingEvents;
            if ((pending & FD_READ) && m_nLayerState == Connected) {
                OnReceive(0);
            }
            if ((pending & FD_FORCED_READ) && m_nLayerState == Connected) {
                OnReceive(0);
            }
            if ((pending & FD_WRITE) && m_nLayerState == Connected) {
                OnSend(0);
            }
        }
        m_nPendingEvents = 0;
        return;
    }
    case FD_CLOSE:
        // Other states ignore the event, so a layer that is already Closed or Aborted does not
        // report a second close.
        if (m_nLayerState == Connected || m_nLayerState == Attached) {
            ChangeState(nErrorCode ? Aborted : Closed);
            m_nPendingEvents &= ~FD_CLOSE;
            OnClose(nErrorCode);
        }
        return;
    default:
        return;
    }
}
