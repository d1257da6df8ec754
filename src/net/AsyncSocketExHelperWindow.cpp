/*
 * Receives the message loop's notifications for a thread's sockets and passes them to the socket
 * concerned. A socket gets a table slot from RegisterSocket, and that slot travels in the message
 * number or in wparam; finished host lookups are matched by handle instead. Slots are reused, so
 * UnregisterSocket purges queued messages before freeing one, and socket handles are compared on
 * arrival. Callbacks may destroy sockets or release the window itself, so Release postpones
 * deletion until a running dispatch has returned.
 */
#include "net/AsyncSocketExHelperWindow.h"

#include "net/AsyncSocketExLayer.h"

#include <algorithm>
#include <memory>

CAsyncSocketExHelperWindow::CAsyncSocketExHelperWindow(t_socketThreadContext* context)
    : m_loop(CMessageLoop::ForThread()), m_table(kInitialSize, nullptr), m_context(context)
{}

CAsyncSocketExHelperWindow::~CAsyncSocketExHelperWindow()
{
    // Each queued layer event owns the record its lparam points to, so the records are freed here
    // before the target goes away.
    for (const t_postedMessage& m :
         m_loop.TakeMessages(this, kLayerEventMessage, [](const t_postedMessage&) { return true; })) {
        delete reinterpret_cast<t_LayerNotifyMsg*>(m.lparam);
    }
    m_loop.UnregisterTarget(this);
}

bool CAsyncSocketExHelperWindow::RegisterSocket(CAsyncSocketEx* socket)
{
    if (socket->m_SocketData.nSocketIndex != -1) {
        return true;
    }
    int size = TableSize();
    // Grows while ten slots are still free: at 502 of 512 used, the table goes to 1024. The last
    // step, from 47616, is cut to 48125 so that the highest slot maps to message 0xBFFF. After
    // that the table can fill up, and registration fails.
    if (m_used >= size - 10 && size < kMaxSize) {
        m_table.resize(static_cast<std::size_t>(std::min(size + kGrowStep, kMaxSize)), nullptr);
        size = TableSize();
    }
    // Searches in a circle starting just past the slot handed out last, so that slot is tried
    // last.
    for (int probe = 0; probe < size; ++probe) {
        int slot = (m_nextFree + probe) % size;
        if (!m_table[static_cast<std::size_t>(slot)]) {
            m_table[static_cast<std::size_t>(slot)] = socket;
            socket->m_SocketData.nSocketIndex = slot;
            ++m_used;
            m_nextFree = (slot + 1) % size;
            return true;
        }
    }
    return false;
}

void CAsyncSocketExHelperWindow::UnregisterSocket(CAsyncSocketEx* socket)
{
    int slot = socket->m_SocketData.nSocketIndex;
    // Only the socket actually stored in the slot may clear it; with a stale index, just the index
    // is reset.
    if (slot < 0 || slot >= TableSize() || m_table[static_cast<std::size_t>(slot)] != socket) {
        socket->m_SocketData.nSocketIndex = -1;
        return;
    }
    m_loop.PurgeMessages(this, kFirstSocketMessage + static_cast<unsigned>(slot));
    // Layer events and callback notices carry the slot too; a later owner of the slot must not
    // get them.
    PurgeLayerMessages(socket);
    m_loop.TakeMessages(this, kLayerCallbacksMessage, [slot](const t_postedMessage& m) {
        return m.wparam == static_cast<std::uintptr_t>(slot);
    });
    // Cleared only after the purges: PurgeLayerMessages reads nSocketIndex and would do nothing
    // with -1.
    m_table[static_cast<std::size_t>(slot)] = nullptr;
    socket->m_SocketData.nSocketIndex = -1;
    --m_used;
}

void CAsyncSocketExHelperWindow::PurgeLayerMessages(CAsyncSocketEx* socket)
{
    int slot = socket->m_SocketData.nSocketIndex;
    if (slot < 0) {
        return;
    }
    for (const t_postedMessage& m :
         m_loop.TakeMessages(this, kLayerEventMessage, [slot](const t_postedMessage& m) {
             return m.wparam == static_cast<std::uintptr_t>(slot);
         })) {
        delete reinterpret_cast<t_LayerNotifyMsg*>(m.lparam);
    }
}

bool CAsyncSocketExHelperWindow::Post(unsigned msg, std::uintptr_t wparam, std::intptr_t lparam)
{
    return m_loop.PostMessage(this, msg, wparam, lparam);
}

void CAsyncSocketExHelperWindow::SetTimer(unsigned id, unsigned ms)
{
    m_loop.SetTimer(this, id, ms);
}

void CAsyncSocketExHelperWindow::KillTimer(unsigned id)
{
    m_loop.KillTimer(this, id);
}

CAsyncSocketEx* CAsyncSocketExHelperWindow::SocketAt(int slot) const
{
    if (slot < 0 || slot >= TableSize()) {
        return nullptr;
    }
    return m_table[static_cast<std::size_t>(slot)];
}

void CAsyncSocketExHelperWindow::Release()
{
    // Dropped first, so a timer tick during a postponed deletion no longer touches the context.
    m_context = nullptr;
    if (m_dispatchDepth > 0) {
        m_releasePending = true;
        return;
    }
    delete this;
}

void CAsyncSocketExHelperWindow::OnMessage(unsigned msg, std::uintptr_t wparam, std::intptr_t lparam)
{
    ++m_dispatchDepth;
    Dispatch(msg, wparam, lparam);
    // Dispatches can nest when a callback runs the message loop, so only the outermost one
    // deletes. No member may be used afterwards.
    if (--m_dispatchDepth == 0 && m_releasePending) {
        delete this;
    }
}

void CAsyncSocketExHelperWindow::Dispatch(unsigned msg, std::uintptr_t wparam, std::intptr_t lparam)
{
    if (msg >= kFirstSocketMessage) {
        // WM_USER + 8, for example, is slot 5.
        unsigned slot = msg - kFirstSocketMessage;
        if (slot < static_cast<unsigned>(TableSize())) {
            OnSocketNotification(static_cast<int>(slot), static_cast<SOCKET>(wparam), lparam);
        }
        return;
    }
    switch (msg) {
    case kLayerEventMessage:
        OnLayerEvent(static_cast<int>(wparam), reinterpret_cast<t_LayerNotifyMsg*>(lparam));
        break;
    case kLookupDoneMessage:
        OnLookupDone(static_cast<AsyncLookupHandle>(wparam), lparam);
        break;
    case kLayerCallbacksMessage:
        OnLayerCallbacks(static_cast<int>(wparam));
        break;
    case WM_TIMER:
        if (wparam == kDeferredCloseTimer) {
            OnDeferredCloseTick();
        }
        break;
    default:
        break;
    }
}

void CAsyncSocketExHelperWindow::OnSocketNotification(int slot, SOCKET handle, std::intptr_t lparam)
{
    CAsyncSocketEx* s = SocketAt(slot);
    // The handle test drops notifications queued for an earlier handle of the same socket, which
    // can change while the slot stays.
    if (!s || handle == INVALID_SOCKET || handle != s->m_SocketData.hSocket) {
        return;
    }
    long event = SelectEvent(lparam);
    int error = SelectError(lparam);
    if (s->m_pFirstLayer) {
        s->DeliverSystemEventToLayers(event, error, lparam);
    } else {
        s->DeliverSystemEvent(event, error, lparam);
    }
}

void CAsyncSocketExHelperWindow::OnLayerEvent(int slot, t_LayerNotifyMsg* raw)
{
    // Takes ownership first, so the early return frees the record too.
    std::unique_ptr<t_LayerNotifyMsg> record(raw);
    CAsyncSocketEx* s = SocketAt(slot);
    if (!record || !s || record->hSocket == INVALID_SOCKET || s->m_SocketData.hSocket == INVALID_SOCKET ||
        record->hSocket != s->m_SocketData.hSocket) {
        return;
    }
    // Undoes the packing: 0x27460020 gives event 0x20 and error 10054.
    long event = record->lEvent & 0xFFFF;
    int error = static_cast<int>((record->lEvent >> 16) & 0xFFFF);
    if (record->pLayer) {
        record->pLayer->HandleEvent(event, error);
    } else {
        s->DeliverOwnEvent(event, error);
    }
}

void CAsyncSocketExHelperWindow::OnLookupDone(AsyncLookupHandle handle, std::intptr_t lparam)
{
    // The message carries a lookup handle, not a slot, hence the scan. Handle 0 means no lookup is
    // pending and must not match. The loop ends right after the callback, which may register
    // sockets and so reallocate the table.
    for (CAsyncSocketEx* s : m_table) {
        if (s && handle != 0 && s->m_hAsyncGetHostByNameHandle == handle) {
            s->OnLookupDone(lparam);
            return;
        }
    }
}

void CAsyncSocketExHelperWindow::OnLayerCallbacks(int slot)
{
    CAsyncSocketEx* s = SocketAt(slot);
    if (!s) {
        return;
    }
    std::list<t_layerCallback> callbacks;
    // Emptied before the call, so callbacks queued by the handler form a new batch, and the list
    // stays valid if the handler deletes the socket.
    callbacks.swap(s->m_pendingCallbacks);
    s->OnLayerCallbacks(callbacks);
}

void CAsyncSocketExHelperWindow::OnDeferredCloseTick()
{
    if (!m_context) {
        return;
    }
    auto& queue = m_context->deferredCloseQueue;
    if (queue.empty()) {
        KillTimer(kDeferredCloseTimer);
        return;
    }
    // One socket is served per tick. The queue holds plain pointers, so a socket must leave it
    // before being destroyed.
    CAsyncSocketEx* s = queue.front();
    queue.pop_front();
    if (queue.empty()) {
        KillTimer(kDeferredCloseTimer);
    }
    int slot = s->m_SocketData.nSocketIndex;
    if (slot >= 0) {
        // The close takes the normal notification path, where waiting bytes are counted again; if
        // a layered socket still has some, the close is deferred once more.
        Post(kFirstSocketMessage + static_cast<unsigned>(slot),
             static_cast<std::uintptr_t>(s->m_SocketData.hSocket), MakeSelectLParam(FD_CLOSE, 0));
    }
}
