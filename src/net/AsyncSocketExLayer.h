#pragma once
// Base of a socket layer: sits between a CAsyncSocketEx and the system socket. Operations go down
// the chain, events come up; the bottom layer works on the owner's handle.

#include "net/AsyncSocketEx.h"

#include <cstdint>
#include <string>
#include <vector>

class CAsyncSocketExLayer
{
public:
    using enum CAsyncSocketEx::State;

    CAsyncSocketExLayer();
    CAsyncSocketExLayer(const CAsyncSocketExLayer&) = delete;
    CAsyncSocketExLayer& operator=(const CAsyncSocketExLayer&) = delete;
    virtual ~CAsyncSocketExLayer();

    int GetState() const { return m_nLayerState; }
    int GetFamily() const { return m_nFamily; }
    CAsyncSocketEx* GetOwner() const { return m_pOwnerSocket; }
    CAsyncSocketExLayer* GetLowerLayer() const { return m_pNextLayer; }
    CAsyncSocketExLayer* GetUpperLayer() const { return m_pPrevLayer; }
    int GetCriticalError() const { return m_nCriticalError; }

protected:
    friend class CAsyncSocketEx;
    friend class CAsyncSocketExHelperWindow;

    // Upward calls; the base passes them to the upper layer or, on top, to the owner when its
    // event mask holds the matching bit. OnConnect raises FD_CONNECT on the upper neighbour
    // through the queue instead.
    virtual void OnAccept(int nErrorCode);
    virtual void OnClose(int nErrorCode);
    virtual void OnConnect(int nErrorCode);
    virtual void OnReceive(int nErrorCode);
    virtual void OnSend(int nErrorCode);

    // Downward calls; the base passes them to the lower layer or, at the bottom, to the system.
    virtual bool Accept(CAsyncSocketEx& rConnectedSocket, sockaddr* lpSockAddr = nullptr,
                        socklen_t* lpSockAddrLen = nullptr);
    virtual void Close();
    virtual bool Connect(const sockaddr* lpSockAddr, socklen_t nSockAddrLen);
    virtual bool Connect(const char* lpszHostAddress, unsigned nHostPort);
    virtual bool Create(unsigned nSocketPort = 0, int nSocketType = SOCK_STREAM, long lEvent = FD_ALL_EVENTS,
                        const char* lpszSocketAddress = nullptr, int nFamily = AF_INET,
                        bool reusable = false);
    virtual bool GetPeerName(std::string& rPeerAddress, unsigned& rPeerPort);
    virtual bool GetPeerName(sockaddr* lpSockAddr, socklen_t* lpSockAddrLen);
    virtual bool GetSockName(std::string& rSocketAddress, unsigned& rSocketPort);
    virtual bool GetSockName(sockaddr* lpSockAddr, socklen_t* lpSockAddrLen);
    virtual bool Listen(int nConnectionBacklog);
    virtual int Receive(void* lpBuf, int nBufLen, int nFlags = 0);
    virtual int Send(const void* lpBuf, int nBufLen, int nFlags = 0);
    virtual bool ShutDown(int nHow = SD_SEND);

    // Chain building (the owner's AddLayer calls these).
    void AttachToChain(CAsyncSocketExLayer* pPrevLayer, CAsyncSocketEx* pOwnerSocket);
    CAsyncSocketExLayer* AddLayer(CAsyncSocketExLayer* pLayer, CAsyncSocketEx* pOwnerSocket);

    void ChangeState(int nNewState);
    // Queues a callback for the owner's OnLayerCallbacks; keeps the thread's socket error.
    int RaiseCallback(int nType, int nParam1, int nParam2, std::optional<std::string> str = std::nullopt);
    // Raises an event through the owner's queue: on this layer itself (bPassUp false; repeated
    // raises of a still pending event merge) or on the upper neighbour / the owner (true).
    bool PostLayerEvent(long lEvent, int nErrorCode, bool bPassUp = false);
    // Entry point of an event delivered to this layer.
    void HandleEvent(long lEvent, int nErrorCode);
    // Bottom layer: after a failed connect, starts an attempt on the next resolved address.
    bool TryNextAddress();

    // Socket handle of the owner (the bottom layer's system socket).
    SOCKET OwnerHandle() const;

    CAsyncSocketEx* m_pOwnerSocket = nullptr;
    int m_nLayerState = NoSocket;
    int m_nFamily = AF_UNSPEC;
    long m_lEvent = 0;
    std::optional<std::string> m_lpszSocketAddress;
    unsigned m_nSocketPort = 0;
    std::vector<t_resolvedAddress> m_addrInfo;
    std::size_t m_nextAddr = 0; // index into m_addrInfo; == size() when none remains
    long m_nPendingEvents = 0;
    int m_nCriticalError = 0;
    CAsyncSocketExLayer* m_pNextLayer = nullptr; // lower, towards the system
    CAsyncSocketExLayer* m_pPrevLayer = nullptr; // upper, towards the owner

private:
    bool MakeSocketForAddress(const t_resolvedAddress& addr);
    void CallOwner(long lEvent, int nErrorCode);
};
