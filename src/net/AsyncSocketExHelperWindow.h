#pragma once
// The per-thread notification target of the socket framework: a table of the thread's sockets,
// indexed by the slot encoded in each notification's message number.

#include "net/AsyncSocketEx.h"
#include "platform/MessageLoop.h"

#include <vector>

class CAsyncSocketExHelperWindow final : public IMessageTarget
{
public:
    static constexpr unsigned kLayerEventMessage = WM_USER;         // wparam slot, lparam t_LayerNotifyMsg*
    static constexpr unsigned kLookupDoneMessage = WM_USER + 1;     // wparam lookup handle
    static constexpr unsigned kLayerCallbacksMessage = WM_USER + 2; // wparam slot
    static constexpr unsigned kFirstSocketMessage = WM_USER + 3;    // + slot
    static constexpr int kInitialSize = 512;
    static constexpr int kGrowStep = 512;
    static constexpr int kMaxSize = 0xBFFF - kFirstSocketMessage + 1; // 48125
    static constexpr unsigned kDeferredCloseTimer = 1;
    static constexpr unsigned kDeferredCloseMs = 10;

    explicit CAsyncSocketExHelperWindow(t_socketThreadContext* context);
    CAsyncSocketExHelperWindow(const CAsyncSocketExHelperWindow&) = delete;
    CAsyncSocketExHelperWindow& operator=(const CAsyncSocketExHelperWindow&) = delete;
    // Destroys the window, at once or, while it is dispatching (a callback destroyed the last
    // socket of the thread), when that dispatch returns. Use instead of delete.
    void Release();

    bool RegisterSocket(CAsyncSocketEx* socket);
    void UnregisterSocket(CAsyncSocketEx* socket);
    // Removes the socket's queued layer events (and frees their records).
    void PurgeLayerMessages(CAsyncSocketEx* socket);

    bool Post(unsigned msg, std::uintptr_t wparam, std::intptr_t lparam);
    void SetTimer(unsigned id, unsigned ms);
    void KillTimer(unsigned id);
    CMessageLoop& Loop() const { return m_loop; }

    int TableSize() const { return static_cast<int>(m_table.size()); }
    int UsedCount() const { return m_used; }
    CAsyncSocketEx* SocketAt(int slot) const;

    void OnMessage(unsigned msg, std::uintptr_t wparam, std::intptr_t lparam) override;

private:
    ~CAsyncSocketExHelperWindow();
    void Dispatch(unsigned msg, std::uintptr_t wparam, std::intptr_t lparam);
    void OnSocketNotification(int slot, SOCKET handle, std::intptr_t lparam);
    void OnLayerEvent(int slot, t_LayerNotifyMsg* record);
    void OnLookupDone(AsyncLookupHandle handle, std::intptr_t lparam);
    void OnLayerCallbacks(int slot);
    void OnDeferredCloseTick();

    CMessageLoop& m_loop;
    std::vector<CAsyncSocketEx*> m_table;
    int m_nextFree = 0;
    int m_used = 0;
    t_socketThreadContext* m_context;
    int m_dispatchDepth = 0;
    bool m_releasePending = false;
};
