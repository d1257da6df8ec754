#pragma once
// The byte forms on the administration connection as the server writes and reads them: the
// greeting, the login challenge, and the 5-byte message header (type in bits 0-1, ID in bits 2-6,
// 32-bit little-endian payload length).

#include "Faults.h"
#include "protocol/AdminProtocol.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::size_t kHeaderSize = kAdminHeaderSize;
inline constexpr std::size_t kGreetingSize = kAdminGreetingSize;
// Interfaces send blocks far below this; a longer announced payload ends the connection.
inline constexpr std::uint32_t kMaxIncomingPayload = kAdminMaxPayload;

std::string FrameHeader(AdminMessageType type, AdminMessageId id, std::uint32_t length);
void AppendMessage(std::string& out, AdminMessageType type, AdminMessageId id, std::string_view payload);
std::string Message(AdminMessageType type, AdminMessageId id, std::string_view payload);

// The 15-byte greeting; the greeting faults change its fields.
std::string Greeting(Fault fault);
// Payload of the login challenge (type 0, ID 0).
std::string ChallengePayload(std::string_view prefix, std::string_view suffix);

struct IncomingMessage
{
    int type = 0;
    int id = 0;
    std::string payload;
};

// Cuts the bytes an interface sends into messages.
class MessageCutter
{
public:
    enum class Result { NeedMore, Message, TooLong };

    void Append(const char* data, std::size_t length) { m_buffer.append(data, length); }
    // Takes the next complete message out of the buffer. TooLong: the announced payload length
    // is beyond kMaxIncomingPayload; the connection cannot be resynchronised after that.
    Result Next(IncomingMessage& message);
    std::size_t Buffered() const { return m_buffer.size() - m_consumed; }

private:
    std::string m_buffer;
    std::size_t m_consumed = 0;
};
