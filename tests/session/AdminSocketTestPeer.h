#pragma once
// A fake owner that records what the administration connection reports, and a scripted server on
// a loopback port that the tests drive byte by byte.

#include "platform/MessageLoop.h"
#include "session/AdminSocket.h"
#include "session/AdminSocketOwner.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace admintest {

using Bytes = std::string;

struct Line
{
    std::string text;
    int type;
    bool operator==(const Line&) const = default;
};

struct Message
{
    int type; // 1 reply, 2 status
    int id;
    Bytes payload;
    bool operator==(const Message&) const = default;
};

class RecordingOwner : public CAdminSocketOwner, public IMessageTarget
{
public:
    void ShowStatus(const std::string& text, int type) override { lines.push_back({text, type}); }
    void ParseReply(int commandId, const unsigned char* payload, std::size_t length) override
    {
        record(1, commandId, payload, length);
    }
    void ParseStatus(int commandId, const unsigned char* payload, std::size_t length) override
    {
        record(2, commandId, payload, length);
    }
    void OnAdminInterfaceConnected() override { ++connectedCalls; }
    IMessageTarget* AdminSocketNoticeTarget() override { return this; }
    void OnMessage(unsigned msg, std::uintptr_t wparam, std::intptr_t lparam) override
    {
        if (msg == kAdminSocketClosedNotice && wparam == 0 && lparam == 0) {
            ++closedNotices;
        }
    }

    std::vector<Line> lines;
    std::vector<Message> messages;
    int connectedCalls = 0;
    int closedNotices = 0;
    std::function<void(const Message&)> onMessage;

private:
    void record(int type, int id, const unsigned char* payload, std::size_t length)
    {
        messages.push_back({type, id, Bytes(reinterpret_cast<const char*>(payload), length)});
        if (onMessage) {
            onMessage(messages.back());
        }
    }
};

// Wire pieces.
Bytes Greeting(std::uint32_t serverVersion = 0x00093320, std::uint32_t protocolVersion = 0x00010B00,
               unsigned serverLength = 4, unsigned protocolLength = 4);
Bytes Frame(int type, int id, const Bytes& payload);
Bytes FrameHeader(int type, int id, std::uint32_t length);
Bytes Challenge(const Bytes& prefix, const Bytes& suffix, const Bytes& trailer = "");
Bytes Md5Of(const Bytes& bytes); // 16 raw bytes, by OpenSSL
Bytes Pattern(std::size_t length, unsigned seed = 1);
// A loopback port that was free a moment ago and has no listener.
unsigned UnusedLoopbackPort();

// Lets a test hand the socket a framework notice directly.
class TestAdminSocket : public CAdminSocket
{
public:
    using CAdminSocket::CAdminSocket;
    void NotifyReceive(int error) { OnReceive(error); }
};

// One CAdminSocket connected to a scripted server socket on 127.0.0.1 (or another loopback
// address). The server side is non-blocking; Pump() moves bytes both ways and runs the loop.
class AdminSocketPeer
{
public:
    explicit AdminSocketPeer(const char* address = "127.0.0.1", std::string password = "");
    ~AdminSocketPeer();

    // Creates the socket and connects; returns once the server has accepted it and the socket's
    // connect notice has run.
    void Connect();
    // Queues bytes for the server to send; they go out during Pump.
    void ServerSend(const Bytes& bytes);
    void ServerClose();
    // Shrinks the server's receive buffer (before Connect) so client sends must wait.
    void SetServerReceiveBuffer(int bytes) { m_serverReceiveBuffer = bytes; }
    void SetServerReading(bool reading) { m_serverReading = reading; }

    // Runs until everything queued has reached the socket and it has read it all, or until
    // done() holds when given.
    bool Pump(const std::function<bool()>& done = nullptr, int timeoutMs = 5000);
    // Sends the bytes one at a time, letting the socket read each one separately.
    void SendByteByByte(const Bytes& bytes);

    // Greeting and a logged-on reply, so the socket is in LoggedOn with a clean record.
    void LogOn();

    RecordingOwner owner;
    TestAdminSocket& socket() { return *m_socket; }
    // Waits, without dispatching, until the socket's system buffer holds at least n bytes.
    bool WaitUnread(std::size_t n);
    const Bytes& serverReceived() const { return m_received; }

private:
    bool settled();
    void serverIo();

    std::string m_address;
    std::unique_ptr<TestAdminSocket> m_socket;
    int m_listener = -1;
    int m_server = -1;
    unsigned m_port = 0;
    Bytes m_toSend;
    Bytes m_received;
    int m_serverReceiveBuffer = 0;
    bool m_serverReading = true;
    bool m_serverClosing = false;
};

} // namespace admintest
