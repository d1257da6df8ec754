#pragma once
// Event-driven non-blocking TCP socket. All callbacks run on the thread that created the socket,
// from its message loop (CMessageLoop), never from inside an operation of the same socket.
// Failures return false / -1 with the reason in WSAGetLastError().
// Layers are not owned; a layer that is destroyed first takes itself out of its owner's chain.

#include "platform/SocketApi.h"
#include "platform/SocketErrors.h"

#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <vector>

class CAsyncSocketEx;
class CAsyncSocketExLayer;
class CAsyncSocketExHelperWindow;

// Framework event beside the system's six: a read delivered without asking how many bytes wait.
constexpr long FD_FORCED_READ = 0x8000;

// A callback raised by a layer, delivered to the owner's OnLayerCallbacks.
struct t_layerCallback
{
    CAsyncSocketExLayer* pLayer = nullptr;
    int nType = 0; // 0: state change (nParam1 new state, nParam2 old state)
    int nParam1 = 0;
    int nParam2 = 0;
    std::optional<std::string> str;
};

// Carried by a layer-event message; freed by the receiver.
struct t_LayerNotifyMsg
{
    SOCKET hSocket = INVALID_SOCKET;
    CAsyncSocketExLayer* pLayer = nullptr; // null: for the socket itself
    long lEvent = 0;                       // event | error << 16
};

struct t_socketThreadContext
{
    CAsyncSocketExHelperWindow* m_pHelperWindow = nullptr; // owned
    int nInstanceCount = 0;
    std::uintptr_t nThreadId = 0;
    std::list<CAsyncSocketEx*> deferredCloseQueue;
    t_socketThreadContext* pNext = nullptr;
};

class CAsyncSocketEx
{
public:
    enum State : int {
        NoSocket = 0,
        Unconnected = 1,
        Connecting = 2,
        Listening = 3,
        Connected = 4,
        Closed = 5,
        Aborted = 6,
        Attached = 7,
    };

    CAsyncSocketEx();
    CAsyncSocketEx(const CAsyncSocketEx&) = delete;
    CAsyncSocketEx& operator=(const CAsyncSocketEx&) = delete;
    virtual ~CAsyncSocketEx();

    virtual bool Accept(CAsyncSocketEx& rConnectedSocket, sockaddr* lpSockAddr = nullptr,
                        socklen_t* lpSockAddrLen = nullptr);
    virtual void Close();
    virtual bool Connect(const sockaddr* lpSockAddr, socklen_t nSockAddrLen);
    virtual bool Connect(const char* lpszHostAddress, unsigned nHostPort);
    virtual int Receive(void* lpBuf, int nBufLen, int nFlags = 0);
    virtual int Send(const void* lpBuf, int nBufLen, int nFlags = 0);

    // Defaults: port 0, stream, all six events, no bind address, IPv4, no address reuse.
    bool Create(unsigned nSocketPort = 0, int nSocketType = SOCK_STREAM, long lEvent = FD_ALL_EVENTS,
                const char* lpszSocketAddress = nullptr, int nFamily = AF_INET, bool reusable = false);
    bool Attach(SOCKET hSocket, long lEvent = FD_ALL_EVENTS);
    SOCKET Detach();
    bool Bind(unsigned nSocketPort, const char* lpszSocketAddress);
    bool Bind(const sockaddr* lpSockAddr, socklen_t nSockAddrLen);
    bool Listen(int nConnectionBacklog = 5);
    bool AsyncSelect(long lEvent = FD_ALL_EVENTS);
    bool ShutDown(int nHow = SD_SEND);

    bool GetPeerName(std::string& rPeerAddress, unsigned& rPeerPort);
    bool GetPeerName(sockaddr* lpSockAddr, socklen_t* lpSockAddrLen);
    bool GetSockName(std::string& rSocketAddress, unsigned& rSocketPort);
    bool GetSockName(sockaddr* lpSockAddr, socklen_t* lpSockAddrLen);
    bool GetSockOpt(int nOptionName, void* lpOptionValue, socklen_t* lpOptionLen, int nLevel = SOL_SOCKET);
    bool SetSockOpt(int nOptionName, const void* lpOptionValue, socklen_t nOptionLen,
                    int nLevel = SOL_SOCKET);
    bool IOCtl(unsigned long lCommand, unsigned long* lpArgument);

    SOCKET GetSocketHandle() const { return m_SocketData.hSocket; }
    int GetState() const { return m_nState; }
    void SetState(int nState) { m_nState = nState; }
    int GetFamily() const { return m_SocketData.nFamily; }
    bool SetFamily(int nFamily);
    long GetEventMask() const { return m_lEvent; }

    // Posts a notification of this event (error 0) to the socket itself.
    bool PostEvent(long nEvent);

    // Layers are not owned. The first becomes top and bottom; later ones go below the bottom.
    bool AddLayer(CAsyncSocketExLayer* pLayer);
    void RemoveAllLayers();
    bool IsLayered() const { return m_pFirstLayer != nullptr; }

    // Text form of an address: IPv4 dotted quad; IPv6 as eight groups of four hex digits.
    static bool AddressToText(const sockaddr* addr, socklen_t len, std::string& text, unsigned& port);

protected:
    friend class CAsyncSocketExHelperWindow;
    friend class CAsyncSocketExLayer;

    virtual void OnAccept(int nErrorCode);
    virtual void OnClose(int nErrorCode);
    virtual void OnConnect(int nErrorCode);
    virtual void OnReceive(int nErrorCode);
    virtual void OnSend(int nErrorCode);
    virtual int OnLayerCallbacks(std::list<t_layerCallback>& callbacks);

    struct t_AsyncSocketExData
    {
        SOCKET hSocket = INVALID_SOCKET;
        int nSocketIndex = -1;
        int nFamily = AF_UNSPEC;
        std::vector<t_resolvedAddress> addrInfo;
        std::size_t nextAddr = 0; // index into addrInfo; == size() when none remains
        bool onCloseCalled = false;
    } m_SocketData;

    long m_lEvent = 0;
    std::vector<char> m_pAsyncGetHostByNameBuffer; // empty when no lookup is pending
    AsyncLookupHandle m_hAsyncGetHostByNameHandle = 0;
    unsigned m_nAsyncGetHostByNamePort = 0;
    t_socketThreadContext* m_pLocalAsyncSocketExThreadData = nullptr;
    long m_nPendingEvents = 0;
    int m_nState = NoSocket;
    CAsyncSocketExLayer* m_pFirstLayer = nullptr;
    CAsyncSocketExLayer* m_pLastLayer = nullptr;
    unsigned m_nSocketPort = 0;
    std::optional<std::string> m_lpszSocketAddress;
    std::list<t_layerCallback> m_pendingCallbacks;

    bool InitAsyncSocketExInstance(); // AcquireThreadContext
    void FreeAsyncSocketExInstance(); // ReleaseThreadContext
    bool RegisterWithHelper();
    void UnregisterFromHelper();
    void AddCallbackNotification(const t_layerCallback& callback); // QueueLayerCallback
    void ResendCloseNotify();                                      // QueueDeferredClose
    bool TryNextAddress();
    bool SelectForSystem(long lEvent);
    bool BindToStored(SOCKET hSocket);
    void CloseHandleOnly();
    void RemoveFromDeferredClose();

    // Event delivery from the helper window (AsyncSocketExEvents.cpp).
    void DeliverSystemEvent(long lEvent, int nErrorCode, std::intptr_t lparam);
    void DeliverSystemEventToLayers(long lEvent, int nErrorCode, std::intptr_t lparam);
    void DeliverOwnEvent(long lEvent, int nErrorCode);
    void OnLookupDone(std::intptr_t lparam);
    CAsyncSocketExHelperWindow* Helper() const;
};
