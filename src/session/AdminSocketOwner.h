#pragma once
// What the administration connection needs from the object that owns it (the main window's
// session control). The socket calls these on the GUI thread from inside its own callbacks, so an
// owner must not delete the socket from any of them: it waits for the closed notice.

#include <cstddef>
#include <string>

class IMessageTarget;

// Message number of the closed notice (both parameters 0). The socket posts it, never sends it, to
// AdminSocketNoticeTarget() through the calling thread's CMessageLoop, at most once per socket.
// On it the owner checks the current socket's ClosedNoticeFlag() and, when set, deletes that
// socket; a notice from a socket already replaced finds a clear flag and is ignored.
constexpr unsigned kAdminSocketClosedNotice = 0x8001;

class CAdminSocketOwner
{
public:
    // One status log line: type 0 information, 1 error.
    virtual void ShowStatus(const std::string& text, int type) = 0;
    // A reply (command type 1) or status message (command type 2) with its command ID. The payload
    // belongs to the socket and is valid only during the call (null when length is 0).
    virtual void ParseReply(int commandId, const unsigned char* payload, std::size_t length) = 0;
    virtual void ParseStatus(int commandId, const unsigned char* payload, std::size_t length) = 0;
    // The TCP connection came up (before login): the owner resets its reconnect count.
    virtual void OnAdminInterfaceConnected() = 0;
    // Receiver of the closed notice.
    virtual IMessageTarget* AdminSocketNoticeTarget() = 0;

protected:
    ~CAdminSocketOwner() = default;
};
