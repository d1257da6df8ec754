/*
 * Builds the outgoing greeting, login challenge and framed messages as byte strings, and cuts the
 * incoming stream back into messages. FrameHeader packs the header and MessageCutter::Next unpacks
 * the same layout, so the two must change together. Bytes the cutter receives stay in its buffer
 * between calls until a whole message has arrived.
 */
#include "ProtocolFraming.h"

#include "ByteWriter.h"

std::string FrameHeader(AdminMessageType type, AdminMessageId id, std::uint32_t length)
{
    ByteWriter w;
    // Type 1 with ID 3 gives (3 << 2) | 1 = 0x0D. Only the ID is masked, so a type above 3 would
    // spill into the ID bits.
    w.U8(static_cast<std::uint8_t>(((IdOf(id) & 0x1F) << 2) | static_cast<int>(type))).LE32(length);
    return w.Take();
}

void AppendMessage(std::string& out, AdminMessageType type, AdminMessageId id, std::string_view payload)
{
    out += FrameHeader(type, id, static_cast<std::uint32_t>(payload.size()));
    out.append(payload);
}

std::string Message(AdminMessageType type, AdminMessageId id, std::string_view payload)
{
    std::string out;
    AppendMessage(out, type, id, payload);
    return out;
}

std::string Greeting(Fault fault)
{
    const char* id = fault == Fault::ProtocolId ? kWrongProtocolId : kProtocolId;
    ByteWriter w;
    w.Raw(std::string_view(id, 3));
    // Each version follows its own byte count of 4, which makes 3 + 6 + 6 = 15 bytes.
    w.BE16(4).LE32(fault == Fault::ServerVersion ? kOtherServerVersion : kServerVersion);
    w.BE16(4).LE32(fault == Fault::ProtocolVersion ? kOtherProtocolVersion : kProtocolVersion);
    return w.Take();
}

std::string ChallengePayload(std::string_view prefix, std::string_view suffix)
{
    ByteWriter w;
    w.Text16(prefix).Text16(suffix);
    return w.Take();
}

MessageCutter::Result MessageCutter::Next(IncomingMessage& message)
{
    const std::size_t available = m_buffer.size() - m_consumed;
    if (available < kHeaderSize) {
        return Result::NeedMore;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(m_buffer.data() + m_consumed);
    const std::uint32_t length = static_cast<std::uint32_t>(p[1]) | (static_cast<std::uint32_t>(p[2]) << 8) |
                                 (static_cast<std::uint32_t>(p[3]) << 16) |
                                 (static_cast<std::uint32_t>(p[4]) << 24);
    // Tested before waiting for the payload; otherwise a huge announced length would keep the
    // buffer growing.
    if (length > kMaxIncomingPayload) {
        return Result::TooLong;
    }
    // Nothing is consumed yet, so the next call reads the same header again.
    if (available < kHeaderSize + length) {
        return Result::NeedMore;
    }
    message.type = p[0] & 0x03;
    message.id = (p[0] >> 2) & 0x1F;
    message.payload.assign(m_buffer, m_consumed + kHeaderSize, length);
    m_consumed += kHeaderSize + length;
    // Compact once the consumed part dominates, so the buffer neither grows nor moves per message.
    if (m_consumed == m_buffer.size()) {
        m_buffer.clear();
        m_consumed = 0;
    } else if (m_consumed > 65536 && m_consumed * 2 > m_buffer.size()) {
        m_buffer.erase(0, m_consumed);
        m_consumed = 0;
    }
    return Result::Message;
}
