#include "accounts/WireString.h"

#include "platform/TextConv.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

std::string Read(const std::string& bytes)
{
    std::vector<std::uint8_t> wire = {static_cast<std::uint8_t>(bytes.size() >> 8),
                                      static_cast<std::uint8_t>(bytes.size())};
    wire.insert(wire.end(), bytes.begin(), bytes.end());
    std::string text;
    const std::uint8_t* end = wire.data() + wire.size();
    EXPECT_EQ(wire::ReadString(wire.data(), end, text), end);
    return text;
}

// The ASCII shortcut must notice a byte above 0x7F wherever it sits, or local code page text
// would reach the program unconverted.
TEST(WireString, AHighByteAnywhereGoesThroughTheConversion)
{
    for (std::size_t length = 1; length <= 40; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            std::string bytes(length, 'a');
            bytes[at] = '\xB0';
            const std::string expected = ConvFromNetwork(bytes);
            ASSERT_NE(expected, bytes);
            EXPECT_EQ(Read(bytes), expected) << "length " << length << ", byte " << at;
        }
    }
}

TEST(WireString, AsciiIsTakenAsItStands)
{
    for (std::size_t length = 0; length <= 40; ++length) {
        std::string bytes;
        for (std::size_t i = 0; i < length; ++i) {
            bytes += static_cast<char>(0x7F - i);
        }
        EXPECT_EQ(Read(bytes), bytes);
    }
}

TEST(WireString, ReadingIntoAUsedStringReplacesIt)
{
    std::string text(100, 'x');
    const std::uint8_t wire[] = {0, 3, 'a', 'b', 'c'};
    wire::ReadString(wire, wire + sizeof wire, text);
    EXPECT_EQ(text, "abc");
    text = "short";
    const std::uint8_t longer[] = {0,   20,  'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i',
                                   'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 's', 't'};
    wire::ReadString(longer, longer + sizeof longer, text);
    EXPECT_EQ(text, "abcdefghijklmnopqrst");
}

} // namespace
