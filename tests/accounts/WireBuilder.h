#pragma once
// Writes accounts block bytes by hand, so tests state the expected wire form field by field.

#include <cstdint>
#include <string_view>
#include <vector>

class WireBuilder
{
public:
    WireBuilder& u8(unsigned v)
    {
        bytes.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    WireBuilder& be16(unsigned v) { return u8(v >> 8).u8(v & 0xFF); }
    WireBuilder& le32(std::uint32_t v)
    {
        return u8(v & 0xFF).u8((v >> 8) & 0xFF).u8((v >> 16) & 0xFF).u8(v >> 24);
    }
    WireBuilder& str(std::string_view s)
    {
        be16(static_cast<unsigned>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    WireBuilder& raw(const std::vector<std::uint8_t>& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }

    // A group part with the given pieces; the defaults make an empty record.
    struct Group
    {
        std::string_view name;
        std::uint32_t perAddress = 0;
        std::uint32_t maxConnections = 0;
        unsigned flags = 0x04; // access enabled
        std::vector<std::string_view> denied;
        std::vector<std::string_view> allowed;
        std::vector<std::uint8_t> folders = {0, 0}; // count and folders, raw
        unsigned speedByte[2] = {0, 0};
        unsigned fixed[2] = {10, 10};
        std::vector<std::uint8_t> rules[2];
        unsigned ruleCount[2] = {0, 0};
        std::string_view description;
        unsigned requireTls = 0;
    };

    WireBuilder& group(const Group& g)
    {
        str(g.name).le32(g.perAddress).le32(g.maxConnections).u8(g.flags);
        be16(static_cast<unsigned>(g.denied.size()));
        for (auto entry : g.denied) {
            str(entry);
        }
        be16(static_cast<unsigned>(g.allowed.size()));
        for (auto entry : g.allowed) {
            str(entry);
        }
        raw(g.folders);
        for (int d = 0; d < 2; ++d) {
            u8(g.speedByte[d]).be16(g.fixed[d]).be16(g.ruleCount[d]).raw(g.rules[d]);
        }
        return str(g.description).u8(g.requireTls);
    }

    std::vector<std::uint8_t> bytes;
};
