/*
 * Assembles byte sequences for the list parser's tests. Payload appends numbers and texts to one
 * buffer and returns itself, so calls chain in wire order. The free functions put the leading
 * bytes in front: 0 and a record count for a full list, or 1 and an event number for a single
 * change. Nothing checks for consistency, which lets tests build malformed input on purpose.
 */
#pragma once
// Builds user-control payloads the way the server writes them.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class Payload
{
public:
    Payload& U8(std::uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    // Counts and text lengths are big-endian, unlike the ids, ports and offsets, which are
    // little-endian.
    Payload& Be16(std::uint16_t v)
    {
        return U8(static_cast<std::uint8_t>(v >> 8)).U8(static_cast<std::uint8_t>(v));
    }
    Payload& Le32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i) {
            U8(static_cast<std::uint8_t>(v >> (8 * i)));
        }
        return *this;
    }
    Payload& Le64(std::uint64_t v)
    {
        for (int i = 0; i < 8; ++i) {
            U8(static_cast<std::uint8_t>(v >> (8 * i)));
        }
        return *this;
    }
    // Writes a 16-bit length and then the bytes, with no terminator. The text must not exceed
    // 65,535 bytes, or the length no longer matches it.
    Payload& Text(const std::string& s)
    {
        Be16(static_cast<std::uint16_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    Payload& Append(const Payload& other)
    {
        bytes.insert(bytes.end(), other.bytes.begin(), other.bytes.end());
        return *this;
    }
    // Returns a shortened copy and leaves the original whole. The value of drop must not exceed
    // the size, since the unsigned subtraction would wrap.
    Payload Cut(std::size_t drop) const
    {
        Payload p = *this;
        p.bytes.resize(p.bytes.size() - drop);
        return p;
    }

    std::vector<std::uint8_t> bytes;
};

// The bits in mode and the optional fields must be set to agree: 0x20 announces offset and 0x40
// announces size.
struct Transfer
{
    std::uint8_t mode = 0; // with the 0x20 / 0x40 bits set as the fields follow
    std::string physical;
    std::string logical;
    std::optional<std::int64_t> offset;
    std::optional<std::int64_t> size;
};

inline Payload TransferFields(const Transfer& t)
{
    Payload p;
    p.U8(t.mode);
    // Mode 0 means no transfer and is a single byte, with no names after it.
    if (t.mode != 0) {
        p.Text(t.physical).Text(t.logical);
        if (t.offset) {
            p.Le64(static_cast<std::uint64_t>(*t.offset));
        }
        if (t.size) {
            p.Le64(static_cast<std::uint64_t>(*t.size));
        }
    }
    return p;
}

inline Payload Record(std::int32_t id, const std::string& address, const std::string& account,
                      const Transfer& transfer = {}, std::uint32_t port = 21000)
{
    Payload p;
    p.Le32(static_cast<std::uint32_t>(id)).Text(address).Le32(port).Text(account);
    return p.Append(TransferFields(transfer));
}

// The count is passed separately so that it can contradict the records.
inline Payload FullList(const std::vector<Payload>& records, std::uint16_t count)
{
    Payload p;
    p.U8(0).Be16(count);
    for (const Payload& r : records) {
        p.Append(r);
    }
    return p;
}

inline Payload FullList(const std::vector<Payload>& records)
{
    return FullList(records, static_cast<std::uint16_t>(records.size()));
}

inline Payload Event(std::uint8_t event, std::int32_t id)
{
    Payload p;
    // The chain yields a reference to p, which the return copies before p goes away.
    return p.U8(1).U8(event).Le32(static_cast<std::uint32_t>(id));
}

inline Payload Connected(std::int32_t id, const std::string& address, std::uint32_t port = 4000)
{
    return Event(0, id).Text(address).Le32(port);
}

inline Payload Account(std::int32_t id, const std::string& account)
{
    return Event(1, id).Text(account);
}

inline Payload Disconnected(std::int32_t id)
{
    return Event(2, id);
}

inline Payload TransferEvent(std::int32_t id, const Transfer& transfer)
{
    return Event(3, id).Append(TransferFields(transfer));
}

// Unlike the other events, this one has no id after the event number. The 12-byte entries follow
// directly, with no count.
inline Payload Progress(const std::vector<std::pair<std::int32_t, std::int64_t>>& entries)
{
    Payload p;
    p.U8(1).U8(4);
    for (auto [id, offset] : entries) {
        p.Le32(static_cast<std::uint32_t>(id)).Le64(static_cast<std::uint64_t>(offset));
    }
    return p;
}
