#pragma once
// The listening socket of the administration port.

#include "net/AsyncSocketEx.h"

class StandinServer;

class AdminListener : public CAsyncSocketEx
{
public:
    explicit AdminListener(StandinServer& server) : m_server(server) {}

protected:
    void OnAccept(int nErrorCode) override;

private:
    StandinServer& m_server;
};
