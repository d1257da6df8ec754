/*
 * Passes accept events on to the server unless they carry an error code.
 */
#include "AdminListener.h"

#include "StandinServer.h"

void AdminListener::OnAccept(int nErrorCode)
{
    if (nErrorCode == 0) {
        m_server.OnAccept();
    }
}
