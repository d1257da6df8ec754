#pragma once
// One interface connected to the administration port: greeting, login, the command stream, and
// an output buffer that absorbs bursts of status messages.

#include "ProtocolFraming.h"
#include "net/AsyncSocketEx.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class StandinServer;

class AdminConnection : public CAsyncSocketEx
{
public:
    enum class Phase { Greeting, AwaitingDigest, LoggedOn, Closing, Closed };

    AdminConnection(StandinServer& server, std::uint64_t number);

    // Called once the socket is accepted: sends the greeting and the challenge or the log-on
    // (with the slow-accept fault only once GreetIfDue finds the delay over).
    void Start(const std::string& peerAddress);
    void GreetIfDue(std::chrono::steady_clock::time_point now);

    Phase GetPhase() const { return m_phase; }
    bool IsLoggedOn() const { return m_phase == Phase::LoggedOn; }
    // The connection list went to this interface: changes to it make sense there from now on.
    void MarkListSent() { m_listSent = true; }
    bool ListSent() const { return m_listSent; }
    std::uint64_t Number() const { return m_number; }
    const std::string& PeerAddress() const { return m_peer; }

    // Queues a message; FlushOutput sends what the socket takes.
    void Queue(AdminMessageType type, AdminMessageId id, std::string_view payload);
    void QueueRaw(std::string_view bytes);
    void FlushOutput();
    std::size_t PendingOutput() const { return m_out.size() - m_outSent; }
    // Bytes the socket has taken since the connection began.
    std::uint64_t TotalSent() const { return m_totalSent; }

    // Sends what is queued, then closes.
    void CloseAfterOutput();
    // Drops the connection at once; the server removes the object later.
    void Drop();

protected:
    void OnReceive(int nErrorCode) override;
    void OnSend(int nErrorCode) override;
    void OnClose(int nErrorCode) override;

private:
    void Greet();
    void SendLogOn();
    void HandleMessage(const IncomingMessage& message);
    void CheckDigest(const std::string& digest);
    void InjectLogOnFault();

    StandinServer& m_server;
    std::uint64_t m_number;
    Phase m_phase = Phase::Greeting;
    bool m_listSent = false;
    std::string m_peer;
    std::string m_prefix;
    std::string m_suffix;
    MessageCutter m_in;
    std::string m_out;
    std::size_t m_outSent = 0;
    std::uint64_t m_totalSent = 0;
    bool m_sendBlocked = false;
    std::optional<std::chrono::steady_clock::time_point> m_greetingDue;
};
