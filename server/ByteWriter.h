#pragma once
// Appends the administration protocol's number forms to a byte string. Lengths and counts inside
// payloads are big-endian; IDs, ports, sizes and offsets little-endian.

#include <cstdint>
#include <string>
#include <string_view>

class ByteWriter
{
public:
    ByteWriter& U8(std::uint8_t v)
    {
        m_bytes.push_back(static_cast<char>(v));
        return *this;
    }
    ByteWriter& BE16(std::uint16_t v)
    {
        return U8(static_cast<std::uint8_t>(v >> 8)).U8(static_cast<std::uint8_t>(v));
    }
    ByteWriter& LE32(std::uint32_t v)
    {
        for (int shift = 0; shift < 32; shift += 8) {
            U8(static_cast<std::uint8_t>(v >> shift));
        }
        return *this;
    }
    ByteWriter& LE64(std::uint64_t v)
    {
        for (int shift = 0; shift < 64; shift += 8) {
            U8(static_cast<std::uint8_t>(v >> shift));
        }
        return *this;
    }
    ByteWriter& Raw(std::string_view bytes)
    {
        m_bytes.append(bytes);
        return *this;
    }
    // A text with its 16-bit big-endian byte count; longer texts are cut to fit the count.
    ByteWriter& Text16(std::string_view text)
    {
        if (text.size() > 0xFFFF) {
            text = text.substr(0, 0xFFFF);
        }
        return BE16(static_cast<std::uint16_t>(text.size())).Raw(text);
    }

    const std::string& Bytes() const { return m_bytes; }
    std::string Take() { return std::move(m_bytes); }

private:
    std::string m_bytes;
};
