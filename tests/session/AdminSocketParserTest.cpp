#include "session/AdminSocketParser.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class RecordingHost : public CAdminSocketParser::Host
{
public:
    void Report(const std::string& text, int) override { lines.push_back(text); }
    void Fail(const std::string& text) override
    {
        lines.push_back(text);
        parser->SetState(CAdminSocketParser::NotConnected);
    }
    void Deliver(AdminMessageType, int, const unsigned char*, std::size_t length) override
    {
        delivered.push_back(length);
    }
    void SendLoginResponse(const MD5::Digest&) override {}

    CAdminSocketParser* parser = nullptr;
    std::vector<std::string> lines;
    std::vector<std::size_t> delivered;
};

std::string header(std::uint32_t length)
{
    std::string bytes(1, static_cast<char>(4 << 2 | 2));
    for (int i = 0; i < 4; ++i) {
        bytes += static_cast<char>(length >> (8 * i));
    }
    return bytes;
}

class AdminSocketParserBuffer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.parser = &parser;
        parser.SetState(CAdminSocketParser::LoggedOn);
    }
    void Feed(const std::string& bytes)
    {
        parser.Feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }

    RecordingHost host;
    CAdminSocketParser parser{host};
};

} // namespace

TEST_F(AdminSocketParserBuffer, GrowsToTheAnnouncedMessageAtOnceAndNoFurther)
{
    ASSERT_EQ(parser.Capacity(), CAdminSocketParser::kInitialCapacity);
    for (std::uint32_t length : {3000000u, 100000u, CAdminSocketParser::kMaxPayload}) {
        SCOPED_TRACE(length);
        const std::size_t expected =
            std::max<std::size_t>(CAdminSocketParser::kHeaderSize + length, parser.Capacity());
        Feed(header(length));
        EXPECT_EQ(parser.Capacity(), expected);
        Feed(std::string(length, 'x') + header(3));
        EXPECT_EQ(host.delivered.back(), length);
        EXPECT_EQ(parser.Capacity(), expected) << "the message that follows does not grow the buffer again";
        Feed("abc");
    }
    EXPECT_EQ(host.delivered.size(), 6u);
    EXPECT_TRUE(host.lines.empty());
}

TEST_F(AdminSocketParserBuffer, ALengthOverTheLimitIsRefusedWithoutGrowing)
{
    Feed(header(CAdminSocketParser::kMaxPayload + 1));
    EXPECT_EQ(parser.Capacity(), CAdminSocketParser::kInitialCapacity);
    ASSERT_EQ(host.lines.size(), 1u);
    EXPECT_EQ(parser.GetState(), CAdminSocketParser::NotConnected);
}
