/*
 * Steps a cursor through a byte buffer that the reader points to but does not own. The fixed-size
 * reads and ReadBytes test Has before they touch the buffer and then move m_position, so a caller
 * can chain them and stop at the first false. ReadText is built from two such reads and undoes the
 * first when the second fails.
 */
#pragma once
// Bounds-checked reading of a user-control payload. Every read first checks that its bytes
// are present; a failed check leaves the position where it was.

#include <cstddef>
#include <cstdint>
#include <string_view>

class CPayloadReader
{
public:
    CPayloadReader(const std::uint8_t* data, std::size_t length, std::size_t position = 0)
        : m_data(data), m_length(length), m_position(position)
    {}

    std::size_t Position() const { return m_position; }
    // A start position beyond the length counts as nothing left; a plain subtraction would wrap to
    // a huge size.
    std::size_t Remaining() const { return m_position <= m_length ? m_length - m_position : 0; }
    // Compares with what remains instead of adding to the position, so a very large count cannot
    // overflow the sum.
    bool Has(std::size_t bytes) const { return Remaining() >= bytes; }

    bool ReadU8(std::uint8_t& value)
    {
        if (!Has(1)) {
            return false;
        }
        value = m_data[m_position++];
        return true;
    }

    bool ReadBe16(std::uint16_t& value)
    {
        if (!Has(2)) {
            return false;
        }
        // High byte first: 01 02 reads as 258.
        value = static_cast<std::uint16_t>(m_data[m_position] << 8 | m_data[m_position + 1]);
        m_position += 2;
        return true;
    }

    bool ReadLe32(std::uint32_t& value)
    {
        if (!Has(4)) {
            return false;
        }
        value = 0;
        // Goes from the last byte to the first, so the last ends up highest: 78 56 34 12 reads as
        // 0x12345678.
        for (int i = 3; i >= 0; --i) {
            value = value << 8 | m_data[m_position + static_cast<std::size_t>(i)];
        }
        m_position += 4;
        return true;
    }

    bool ReadLe64(std::uint64_t& value)
    {
        if (!Has(8)) {
            return false;
        }
        value = 0;
        for (int i = 7; i >= 0; --i) {
            value = value << 8 | m_data[m_position + static_cast<std::size_t>(i)];
        }
        m_position += 8;
        return true;
    }

    bool ReadBytes(std::size_t count, std::string_view& bytes)
    {
        if (!Has(count)) {
            return false;
        }
        // The view points into the caller's buffer and is valid only as long as that buffer is.
        bytes = std::string_view(reinterpret_cast<const char*>(m_data) + m_position, count);
        m_position += count;
        return true;
    }

    // A 16-bit big-endian byte count followed by that many bytes; all or nothing.
    bool ReadText(std::string_view& bytes)
    {
        // ReadBe16 has already moved past the count when the text turns out too short, so the
        // start is kept to go back to.
        const std::size_t start = m_position;
        std::uint16_t count = 0;
        if (!ReadBe16(count) || !ReadBytes(count, bytes)) {
            m_position = start;
            return false;
        }
        return true;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_length;
    std::size_t m_position;
};
