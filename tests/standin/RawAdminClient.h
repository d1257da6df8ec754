#pragma once
// A scripted administration client on a blocking socket: it reads and writes the raw bytes, so
// tests see exactly what the stand-in puts on the wire.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct RawMessage
{
    int type = -1;
    int id = -1;
    std::string payload;
};

class RawAdminClient
{
public:
    RawAdminClient() = default;
    RawAdminClient(const RawAdminClient&) = delete;
    RawAdminClient& operator=(const RawAdminClient&) = delete;
    ~RawAdminClient();

    // From a given local address when `from` is set (127.0.0.2 stands for another machine).
    bool Connect(int port, const char* address = "127.0.0.1", const char* from = nullptr);
    void Disconnect();

    // Exactly n bytes, or nullopt on timeout or end of stream.
    std::optional<std::string> Read(std::size_t n, int timeoutMs = 5000);
    std::optional<RawMessage> ReadMessage(int timeoutMs = 5000);
    // Reads messages until one matches (others are skipped), nullopt on timeout or end of stream.
    std::optional<RawMessage> WaitFor(const std::function<bool(const RawMessage&)>& matches,
                                      int timeoutMs = 5000);
    std::optional<RawMessage> WaitFor(int type, int id, int timeoutMs = 5000);
    // True when the peer closes the connection within the time (bytes before that are dropped).
    bool WaitForClose(int timeoutMs = 5000);

    bool SendRaw(const std::string& bytes);
    bool SendCommand(int id, const std::string& payload = {});

    // Reads the greeting and answers the challenge with the password (or takes the logged-on
    // reply). True when reply 0 arrived.
    bool LogOn(const std::string& password);

    // A request and its reply of the same ID, skipping status messages in between.
    std::optional<std::string> Request(int id, const std::string& payload = {}, int timeoutMs = 5000);

private:
    int m_fd = -1;
    std::string m_buffer;
};

// Helpers for payloads.
std::uint32_t LE32(const std::string& bytes, std::size_t at);
std::string LE32Bytes(std::uint32_t value);
std::string ChallengeAnswer(const std::string& challengePayload, const std::string& password);
