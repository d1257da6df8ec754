// Delivery of notifications to a socket: the filtering and state rules per event.

#include "net/AsyncSocketEx.h"
#include "net/AsyncSocketExHelperWindow.h"
#include "net/AsyncSocketExLayer.h"

#include <cstring>

namespace {

// A callback may close, re-create or delete the socket; later steps of the same event only run
// while the socket still sits in its slot with the same handle. The helper window outlives its
// own dispatch, so asking it is safe even when the socket is gone.
class Liveness
{
public:
    Liveness(CAsyncSocketExHelperWindow* helper, int slot, const CAsyncSocketEx* socket, SOCKET handle)
        : m_helper(helper), m_slot(slot), m_socket(socket), m_handle(handle)
    {}
    // The stored pointer may dangle after a callback, so it is only compared with the slot's
    // entry; the socket is read through that entry once the two match. The handle test then
    // catches a socket that kept its slot but now has another handle.
    bool Alive() const
    {
        const CAsyncSocketEx* s = m_helper ? m_helper->SocketAt(m_slot) : nullptr;
        return s == m_socket && s->GetSocketHandle() == m_handle;
    }

private:
    CAsyncSocketExHelperWindow* m_helper;
    int m_slot;
    const CAsyncSocketEx* m_socket;
    SOCKET m_handle;
};

} // namespace

// Handles a system event for a socket without layers. While the state is Connecting, error-free
// reads and writes are only noted in m_nPendingEvents and replayed after FD_CONNECT. The state is
// updated before a callback runs, because the callback may query it or destroy the socket.
void CAsyncSocketEx::DeliverSystemEvent(long lEvent, int nErrorCode, std::intptr_t lparam)
{
    CAsyncSocketExHelperWindow* helper = Helper();
    const int slot = m_SocketData.nSocketIndex;
    const Liveness live(helper, slot, this, m_SocketData.hSocket);

    switch (lEvent) {
    case FD_READ:
        if (m_nState == Connecting && !nErrorCode) {
            // Bits are merged, so several early reads lead to a single OnReceive after the
            // connect.
            m_nPendingEvents |= FD_READ;
            return;
        }
        if (m_nState == Attached) {
            m_nState = Connected;
        }
        // onCloseCalled is set once FD_CLOSE has started handing out leftover data. From then on
        // the repeated close drives the reads, and ordinary read events are dropped.
        if (m_nState != Connected || m_SocketData.onCloseCalled || !(m_lEvent & FD_READ)) {
            return;
        }
        if (nErrorCode) {
            m_nState = Aborted;
            OnReceive(nErrorCode);
            return;
        }
        {
            // An earlier callback may already have read the data this event announces, so with 0
            // bytes waiting OnReceive is skipped. A negative count is a failed query; its error,
            // if set, aborts the socket.
            long waiting = SockBytesWaiting(m_SocketData.hSocket);
            if (waiting < 0) {
                int error = WSAGetLastError();
                if (error) {
                    m_nState = Aborted;
                    OnReceive(error);
                }
            } else if (waiting > 0) {
                OnReceive(0);
            }
        }
        return;
    case FD_FORCED_READ:
        if (m_nState == Connecting && !nErrorCode) {
            m_nPendingEvents |= FD_FORCED_READ;
            return;
        }
        if (m_nState == Attached) {
            m_nState = Connected;
        }
        // No byte count is requested here, so OnReceive runs even with an empty system buffer. The
        // FD_READ mask bit governs forced reads too.
        if (m_nState == Connected && (m_lEvent & FD_READ)) {
            if (nErrorCode) {
                m_nState = Aborted;
            }
            OnReceive(nErrorCode);
        }
        return;
    case FD_WRITE:
        if (m_nState == Connecting && !nErrorCode) {
            m_nPendingEvents |= FD_WRITE;
            return;
        }
        if (m_nState == Attached && !nErrorCode) {
            m_nState = Connected;
        }
        if (m_nState == Connected && (m_lEvent & FD_WRITE)) {
            if (nErrorCode) {
                m_nState = Aborted;
            }
            OnSend(nErrorCode);
        }
        return;
    case FD_ACCEPT:
        if ((m_nState == Listening || m_nState == Attached) && (m_lEvent & FD_ACCEPT)) {
            OnAccept(nErrorCode);
        }
        return;
    case FD_CONNECT: {
        if (m_nState == Connecting) {
            // A failed attempt stays hidden from the owner while addresses remain: with 3 in
            // addrInfo, nextAddr 1 still allows a retry, nextAddr 3 does not. When TryNextAddress
            // succeeds, OnConnect waits for a later FD_CONNECT.
            if (nErrorCode && m_SocketData.nextAddr < m_SocketData.addrInfo.size()) {
                if (TryNextAddress()) {
                    return;
                }
            }
            m_nState = Connected;
        } else if (m_nState == Attached && !nErrorCode) {
            m_nState = Connected;
        }
        // TryNextAddress may have swapped the handle; what follows belongs to the current one.
        const Liveness now(helper, m_SocketData.nSocketIndex, this, m_SocketData.hSocket);
        if (m_lEvent & FD_CONNECT) {
            OnConnect(nErrorCode);
        }
        // OnConnect may have deleted the socket, so not even m_nPendingEvents may be read before
        // this check.
        if (!now.Alive()) {
            return;
        }
        if (!nErrorCode) {
            // With FD_READ and FD_WRITE pending the owner gets OnConnect, OnReceive, OnSend in
            // that order. The state is tested again before each replay, since the previous
            // callback may have changed it while keeping the handle.
            long pending = m_nPendingEvents;
            if ((pending & FD_READ) && m_nState == Connected) {
                OnReceive(0);
                if (!now.Alive()) {
                    return;
                }
            }
            if ((pending & FD_FORCED_READ) && m_nState == Connected) {
                OnReceive(0);
                if (!now.Alive()) {
                    return;
                }
            }
            if ((pending & FD_WRITE) && m_nState == Connected) {
                OnSend(0);
                if (!now.Alive()) {
                    return;
                }
            }
        }
        // Also reached after a failed connect, so its early events are not replayed for a later
        // attempt.
        m_nPendingEvents = 0;
        return;
    }
    case FD_CLOSE:
        if (m_nState != Connected && m_nState != Attached) {
            return;
        }
        if (!nErrorCode) {
            // A positive count means the close arrived ahead of data still unread. The reposted
            // close comes back to this test until the count is no longer positive, and then goes
            // on to OnClose.
            long waiting = SockBytesWaiting(m_SocketData.hSocket);
            if (waiting > 0) {
                // Let the owner drain first; the close comes back through the queue.
                helper->Post(CAsyncSocketExHelperWindow::kFirstSocketMessage + static_cast<unsigned>(slot),
                             static_cast<std::uintptr_t>(m_SocketData.hSocket), lparam);
                // Set before OnReceive, like the repost, because that callback may delete the
                // socket; nothing is touched after it.
                m_SocketData.onCloseCalled = true;
                OnReceive(WSAESHUTDOWN);
                return;
            }
        }
        m_nState = nErrorCode ? Aborted : Closed;
        OnClose(nErrorCode);
        return;
    default:
        return;
    }
}

// Hands system events to the bottom layer without consulting the owner's state or event mask. At
// least one layer must exist, as m_pLastLayer is used untested.
void CAsyncSocketEx::DeliverSystemEventToLayers(long lEvent, int nErrorCode, std::intptr_t)
{
    CAsyncSocketExLayer* bottom = m_pLastLayer;
    switch (lEvent) {
    case FD_READ: {
        if (m_SocketData.onCloseCalled) {
            return;
        }
        long waiting = SockBytesWaiting(m_SocketData.hSocket);
        if (waiting < 0) {
            nErrorCode = WSAGetLastError();
        }
        // Zero waiting bytes end the event only if there is no error to pass on, whether from the
        // event or from the failed count above.
        if (waiting <= 0 && !nErrorCode) {
            return;
        }
        bottom->HandleEvent(FD_READ, nErrorCode);
        return;
    }
    case FD_CLOSE:
        if (!nErrorCode && SockBytesWaiting(m_SocketData.hSocket) > 0) {
            // Queued before the layer runs, since handling the read may destroy the socket. The
            // close returns as a new FD_CLOSE and is tested again, so an error-free close reaches
            // the layer only when no bytes wait.
            ResendCloseNotify();
            bottom->HandleEvent(FD_READ, 0);
            return;
        }
        m_SocketData.onCloseCalled = true;
        bottom->HandleEvent(FD_CLOSE, nErrorCode);
        return;
    default:
        bottom->HandleEvent(lEvent, nErrorCode);
        return;
    }
}

// Handles events whose record names no layer, such as those from PostEvent. Unlike
// DeliverSystemEvent it counts no waiting bytes and tries no further address; the system buffer
// need not match what Receive returns through layers.
void CAsyncSocketEx::DeliverOwnEvent(long lEvent, int nErrorCode)
{
    const Liveness live(Helper(), m_SocketData.nSocketIndex, this, m_SocketData.hSocket);
    switch (lEvent) {
    case FD_READ:
    case FD_FORCED_READ:
    case FD_WRITE: {
        if (m_nState == Connecting && !nErrorCode) {
            // Keeps the original event bit, so a plain and a forced read that are both pending
            // give two OnReceive calls.
            m_nPendingEvents |= lEvent;
            return;
        }
        if (m_nState == Attached && !nErrorCode) {
            m_nState = Connected;
        }
        long bit = lEvent == FD_WRITE ? FD_WRITE : FD_READ;
        if (m_nState == Connected && (m_lEvent & bit)) {
            if (nErrorCode) {
                m_nState = Aborted;
            }
            if (bit == FD_WRITE) {
                OnSend(nErrorCode);
            } else {
                OnReceive(nErrorCode);
            }
        }
        return;
    }
    case FD_ACCEPT:
        if ((m_nState == Listening || m_nState == Attached) && (m_lEvent & FD_ACCEPT)) {
            OnAccept(nErrorCode);
        }
        return;
    case FD_CONNECT: {
        if (m_nState == Connecting || (m_nState == Attached && !nErrorCode)) {
            m_nState = Connected;
        }
        if (m_lEvent & FD_CONNECT) {
            OnConnect(nErrorCode);
            if (!live.Alive()) {
                return;
            }
        }
        if (!nErrorCode) {
            // The mask and the state are read afresh for each replay, so a callback that changes
            // either can stop the remaining ones.
            long pending = m_nPendingEvents;
            if ((pending & FD_READ) && m_nState == Connected && (m_lEvent & FD_READ)) {
                OnReceive(0);
                if (!live.Alive()) {
                    return;
                }
            }
            if ((pending & FD_FORCED_READ) && m_nState == Connected && (m_lEvent & FD_READ)) {
                OnReceive(0);
                if (!live.Alive()) {
                    return;
                }
            }
            if ((pending & FD_WRITE) && m_nState == Connected && (m_lEvent & FD_WRITE)) {
                OnSend(0);
                if (!live.Alive()) {
                    return;
                }
            }
        }
        m_nPendingEvents = 0;
        return;
    }
    case FD_CLOSE:
        // Leaving Connected or Attached makes a second FD_CLOSE fail this test, so OnClose is not
        // repeated.
        if ((m_nState == Connected || m_nState == Attached) && (m_lEvent & FD_CLOSE)) {
            m_nState = nErrorCode ? Aborted : Closed;
            OnClose(nErrorCode);
        }
        return;
    default:
        return;
    }
}

// Completes a connect by host name: takes the address from the lookup buffer, clears the lookup
// fields, then connects by address. Errors are reported through OnConnect as the last step, since
// that callback may delete the socket.
void CAsyncSocketEx::OnLookupDone(std::intptr_t lparam)
{
    int error = SelectError(lparam);
    if (error) {
        // The lookup is over either way; a later Close has nothing left to cancel.
        m_hAsyncGetHostByNameHandle = 0;
        m_pAsyncGetHostByNameBuffer.clear();
        OnConnect(error);
        return;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(m_nAsyncGetHostByNamePort));
    bool found = HostEntryFirstAddress(m_pAsyncGetHostByNameBuffer.data(),
                                       static_cast<int>(m_pAsyncGetHostByNameBuffer.size()), &addr.sin_addr);
    // The address is already in addr, so the lookup can be marked finished before Connect or a
    // callback runs.
    m_pAsyncGetHostByNameBuffer.clear();
    m_hAsyncGetHostByNameHandle = 0;
    if (!found) {
        OnConnect(WSANO_DATA);
        return;
    }
    bool res = Connect(reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    // WSAEWOULDBLOCK is the normal result of a non-blocking connect, whose outcome follows as
    // FD_CONNECT. Other failures are reported at once.
    if (!res && WSAGetLastError() != WSAEWOULDBLOCK) {
        OnConnect(WSAGetLastError());
    }
}
