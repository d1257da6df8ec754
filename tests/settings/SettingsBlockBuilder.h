#pragma once
// Writes settings blocks byte by byte for the tests, independent of the code under test.

#include <cstdint>
#include <string>
#include <vector>

class SettingsBlockBuilder
{
public:
    SettingsBlockBuilder& Count(std::uint16_t count)
    {
        return Bytes({std::uint8_t(count >> 8), std::uint8_t(count)});
    }
    SettingsBlockBuilder& Text(const std::string& text)
    {
        const auto size = static_cast<std::uint32_t>(text.size());
        Bytes({0, std::uint8_t(size >> 16), std::uint8_t(size >> 8), std::uint8_t(size)});
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    SettingsBlockBuilder& Number(std::int64_t value)
    {
        m_bytes.push_back(1);
        for (int i = 0; i < 8; ++i) {
            m_bytes.push_back(std::uint8_t(static_cast<std::uint64_t>(value) >> (8 * i)));
        }
        return *this;
    }
    SettingsBlockBuilder& Bytes(const std::vector<std::uint8_t>& bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    const std::vector<std::uint8_t>& Get() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Setting numbers whose table kind is text.
inline bool IsTextSetting(int n)
{
    for (int t : {1, 13, 16, 18, 19, 20, 32, 38, 39, 40, 41, 45, 46, 47, 51, 59, 60}) {
        if (t == n) {
            return true;
        }
    }
    return false;
}

// A block as a server sends it: every setting in its table kind with a value of its own, two
// download rules and one upload rule.
inline SettingsBlockBuilder TypicalBlock()
{
    SettingsBlockBuilder block;
    block.Count(60);
    for (int n = 1; n <= 60; ++n) {
        if (IsTextSetting(n)) {
            block.Text(n == 16 ? "欢迎\r\nline two" : "text " + std::to_string(n));
        } else {
            block.Number(n * 1000 + n);
        }
    }
    block.Bytes({0, 2});
    block.Bytes({0x00, 0x0A, 0x07, 0xE8, 0x05, 0x11, 0x16, 0x00, 0x00, 0x06, 0x00, 0x00, 0x7F});
    block.Bytes({0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x17, 0x3B, 0x3B, 0x05});
    block.Bytes({0, 1});
    block.Bytes({0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x1E, 0x00, 0x00, 0x00, 0x00, 0x60});
    return block;
}
