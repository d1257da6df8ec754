/*
 * Feeds single replies and status messages into the main frame and checks what they change: log
 * lines, server state, user list, byte counters, lights and speed panes. Ids 1, 2 and 3 are tried
 * both as replies and as statuses, with the same results expected; timestamped lines (4) and
 * transfer counts (7) come as statuses. Malformed payloads must add an error line and leave
 * earlier values alone, so several tests depend on the order of their steps. Pane texts that may
 * be written late are awaited by running the message loop.
 */
#include "FakeSession.h"
#include "platform/NumberFormat.h"
#include "session/TimestampedLine.h"

#include <gtest/gtest.h>

namespace {

const t_fakeline kBadLength{"协议错误: 数据长度异常", 1};
const t_fakeline kBadData{"协议错误: 无效的数据", 1};

class DispatchFixture : public SessionFixture
{
protected:
    // The flag passed to Feed is the only difference from Status: true delivers the payload as a
    // reply, false as a status message.
    std::vector<t_fakeline> Reply(int id, const std::string& payload)
    {
        window.lines.clear();
        Feed(*frame, true, id, payload);
        return window.TakeLines();
    }
    std::vector<t_fakeline> Status(int id, const std::string& payload)
    {
        window.lines.clear();
        Feed(*frame, false, id, payload);
        return window.TakeLines();
    }
};

using Lines = std::vector<t_fakeline>;

} // namespace

TEST_F(DispatchFixture, UnexpectedIdsAreReportedOnly)
{
    // The two id sets differ: 5, 6 and 8 are known only as replies, 4 and 7 only as statuses. The
    // same number can therefore be valid in one direction and an error in the other.
    for (int id = 0; id < 32; ++id) {
        if (id == 0 || id == 1 || id == 2 || id == 3 || id == 5 || id == 6 || id == 8) {
            continue;
        }
        EXPECT_EQ(Reply(id, "xy"), (Lines{{"协议错误: 意外的响应 ID (" + std::to_string(id) + ")。", 1}}))
            << id;
    }
    for (int id = 0; id < 32; ++id) {
        if (id == 1 || id == 2 || id == 3 || id == 4 || id == 7) {
            continue;
        }
        EXPECT_EQ(Status(id, "xy"), (Lines{{"协议错误: 状态 ID (" + std::to_string(id) + ") 异常。", 1}}))
            << id;
    }
    // Reply 8 is accepted silently, with or without a payload.
    EXPECT_EQ(Reply(8, ""), Lines{});
    EXPECT_EQ(Reply(8, "anything"), Lines{});
    EXPECT_EQ(frame->ServerState(), 0);
}

TEST_F(DispatchFixture, LogLinesKeepTheServerTypeAndConvertTheText)
{
    for (bool reply : {true, false}) {
        const auto send = [&](const std::string& payload) {
            return reply ? Reply(1, payload) : Status(1, payload);
        };
        // The first byte is the line type and the rest is the text. The byte is read as unsigned,
        // so 255 stays 255 and does not become -1, and a type with no text still gives an empty
        // line.
        EXPECT_EQ(send(Bytes({2}) + "(000001) 连接"), (Lines{{"(000001) 连接", 2}}));
        EXPECT_EQ(send(Bytes({255}) + "x"), (Lines{{"x", 255}}));
        EXPECT_EQ(send(Bytes({3})), (Lines{{"", 3}}));
        // D6 D0 is not a valid UTF-8 sequence, which is what makes the conversion fall back to
        // GBK.
        EXPECT_EQ(send(Bytes({0, 0xD6, 0xD0, 0xCE, 0xC4})), (Lines{{"中文", 0}})); // GBK fallback
        EXPECT_EQ(send(""), Lines{kBadLength});
    }
}

TEST_F(DispatchFixture, StateWordIsBigEndianAndRefreshesTheTray)
{
    // Order matters: the two short payloads expect 0x0001 because the case before them set it. A
    // byte after the first two is ignored, so {01, 02, 99} gives 0x0102.
    const struct
    {
        std::string payload;
        std::uint16_t state;
        Lines lines;
    } cases[] = {
        {Bytes({0x00, 0x11}), 0x0011, {}}, {Bytes({0x01, 0x02, 0x99}), 0x0102, {}},
        {Bytes({0x00, 0x01}), 0x0001, {}}, {Bytes({0x05}), 0x0001, {kBadLength}}, // too short: ignored
        {"", 0x0001, {kBadLength}},
    };
    for (bool reply : {true, false}) {
        for (const auto& c : cases) {
            window.trayLooks.clear();
            EXPECT_EQ(reply ? Reply(2, c.payload) : Status(2, c.payload), c.lines);
            EXPECT_EQ(frame->ServerState(), c.state);
            // An accepted state refreshes the tray exactly once, even if the value is unchanged; a
            // rejected one must not touch it.
            EXPECT_EQ(window.trayLooks.size(), c.lines.empty() ? 1u : 0u);
        }
    }
}

TEST_F(DispatchFixture, UserControlGoesToTheList)
{
    for (bool reply : {true, false}) {
        const auto send = [&](const std::string& payload) {
            return reply ? Reply(3, payload) : Status(3, payload);
        };
        // Each step builds on the rows left by the previous one: two users, then one after 7 is
        // removed, and still one after the bad payloads. The closing empty list brings the count
        // back to zero for the second pass.
        EXPECT_EQ(send(FullList({7, 9})), Lines{});
        EXPECT_EQ(users.RowCount(), 2);
        EXPECT_EQ(send(Bytes({1, 2}) + LittleEndian32(7)), Lines{}); // disconnected
        EXPECT_EQ(users.RowCount(), 1);
        EXPECT_EQ(send(Bytes({1, 2}) + LittleEndian32(7)), Lines{kBadData}); // unknown by now
        EXPECT_EQ(send(Bytes({0})), Lines{kBadLength});
        EXPECT_EQ(send(""), Lines{kBadLength});
        EXPECT_EQ(send(Bytes({0, 0})), Lines{kBadData}); // shorter than a full list
        EXPECT_EQ(users.RowCount(), 1);
        // The list's own line comes first, the dispatch adds its own.
        EXPECT_EQ(send(Bytes({5, 0})), (Lines{kBadData, kBadData}));
        EXPECT_EQ(send(FullList({})), Lines{});
        EXPECT_EQ(users.RowCount(), 0);
    }
}

TEST_F(DispatchFixture, TimestampedLines)
{
    // The format is shared beyond this test, so it is reset to nullptr at the end.
    SetTimestampFormat(std::make_shared<CStrftimeTimestampFormat>("%d.%m.%Y", "%H:%M:%S"));
    // 2024-01-31 13:45:07 as FILETIME, high half first, each half little-endian.
    const std::uint64_t when = (1706708707ULL + 11644473600ULL) * 10000000ULL;
    const std::string stamp = LittleEndian32(static_cast<std::uint32_t>(when >> 32)) +
                              LittleEndian32(static_cast<std::uint32_t>(when));
    // A text without a dash has no place for the time and is shown without it.
    EXPECT_EQ(Status(4, Bytes({2}) + stamp + "(000003)> RETR x"), (Lines{{"(000003)> RETR x", 2}}));
    EXPECT_EQ(Status(4, Bytes({3}) + stamp + "(000003)- 226 完成"),
              (Lines{{"(000003) 31.01.2024 13:45:07 - 226 完成", 3}}));
    // One type byte, eight time bytes and one character of text are the shortest payload accepted.
    EXPECT_EQ(Status(4, Bytes({0}) + stamp + "-"),
              (Lines{{" 31.01.2024 13:45:07 -", 0}}));           // exactly 10 bytes
    EXPECT_EQ(Status(4, Bytes({0}) + stamp), Lines{kBadLength}); // 9 bytes
    EXPECT_EQ(Status(4, ""), Lines{kBadLength});
    SetTimestampFormat(nullptr);
}

TEST_F(DispatchFixture, TransferCountsFeedTheCountersAndLights)
{
    SetThousandsSeparator(",");
    // Byte 0 selects the direction, followed by a four-byte little-endian count. Zero means
    // received; both 9 and 1 are added to the sent total, 1000 + 24 = 1024.
    EXPECT_EQ(Status(7, Bytes({0}) + LittleEndian32(1234567)), Lines{});
    EXPECT_EQ(window.panes[StatusPane::BytesReceived], "已接收 1,234,567 字节");
    EXPECT_EQ(Status(7, Bytes({9}) + LittleEndian32(1000)), Lines{});
    EXPECT_EQ(Status(7, Bytes({1}) + LittleEndian32(24)), Lines{});
    EXPECT_TRUE(PumpLoopUntil([&] { return window.panes[StatusPane::BytesSent] == "已发送 1,024 字节"; }));
    EXPECT_EQ(window.pulses,
              (std::vector<ActivityLight>{ActivityLight::Receive, ActivityLight::Send, ActivityLight::Send}));
    // The count is signed.
    EXPECT_EQ(Status(7, Bytes({1}) + LittleEndian32(0xFFFFFFFF)), Lines{});
    EXPECT_EQ(frame->BytesSent(), 1023);
    EXPECT_TRUE(PumpLoopUntil([&] { return window.panes[StatusPane::BytesSent] == "已发送 1,023 字节"; }));

    window.pulses.clear();
    // The payload must be exactly five bytes. Other lengths, even an empty payload, are reported
    // as bad data and not as a bad length, and neither counters nor lights react.
    EXPECT_EQ(Status(7, Bytes({0}) + LittleEndian32(5) + Bytes({0})), Lines{kBadData}); // 6 bytes
    EXPECT_EQ(Status(7, Bytes({0, 1, 2, 3})), Lines{kBadData});
    EXPECT_EQ(Status(7, ""), Lines{kBadData});
    EXPECT_EQ(frame->BytesReceived(), 1234567);
    EXPECT_EQ(frame->BytesSent(), 1023);
    EXPECT_TRUE(window.pulses.empty());
}

TEST_F(DispatchFixture, SpeedPanesAverageOverTheTicks)
{
    CMessageLoop& loop = CMessageLoop::ForThread();
    auto now = CMessageLoop::Clock::now();
    // The clock captures a local variable by reference, so it must be removed before the test
    // returns.
    loop.SetClockForTesting([&] { return now; });
    // Recreate the frame so its first tick is taken from the test clock.
    frame.reset();
    // The frame takes ownership of this object on the next line; the fixture's pointer only
    // observes it.
    options = new COptions(m_folder / "second.xml", m_folder / "key2");
    frame = std::make_unique<CMainFrame>(std::unique_ptr<COptions>(options), users, window);

    // Advances the clock and delivers the timer message directly, so no real time passes. The pair
    // is send speed first, receive speed second.
    const auto tick = [&](int ms) {
        now += std::chrono::milliseconds(ms);
        frame->OnMessage(WM_TIMER, CMainFrame::kSpeedTimer, 0);
        return std::make_pair(window.panes[StatusPane::SendSpeed], window.panes[StatusPane::ReceiveSpeed]);
    };
    using Texts = std::pair<std::string, std::string>;
    EXPECT_EQ(tick(1000), (Texts{"0 字节/秒", "0 字节/秒"}));
    Feed(*frame, false, 7, Bytes({1}) + LittleEndian32(12345));
    Feed(*frame, false, 7, Bytes({0}) + LittleEndian32(1234));
    EXPECT_EQ(tick(1000), (Texts{"12,34 KB/秒", "1234 字节/秒"}));
    Feed(*frame, false, 7, Bytes({1}) + LittleEndian32(234567)); // averaged with 12345
    // (12345 + 234567) / 2 = 123456 bytes per second, cut and not rounded to 123,4 KB. The receive
    // side had no bytes in this tick and drops straight to 0 instead of averaging with the earlier
    // 1234.
    EXPECT_EQ(tick(1000), (Texts{"123,4 KB/秒", "0 字节/秒"}));
    Feed(*frame, false, 7, Bytes({0}) + LittleEndian32(12345678));
    EXPECT_EQ(tick(1000), (Texts{"0 字节/秒", "12,34 MB/秒"}));
    // The count is negative, -9876544, and relies on being read as signed: (12345678 - 9876544) /
    // 2 = 1234567. The preceding 12345678 was shown in full because an idle tick is not averaged
    // in.
    Feed(*frame, false, 7, Bytes({0}) + LittleEndian32(1234567 * 2 - 12345678)); // averages to 1234567
    EXPECT_EQ(tick(1000), (Texts{"0 字节/秒", "1234 KB/秒"}));
    Feed(*frame, false, 7, Bytes({1}) + LittleEndian32(1000));
    EXPECT_EQ(tick(250), (Texts{"4000 字节/秒", "0 字节/秒"})); // per second, not per tick
    loop.SetClockForTesting(nullptr);
}

TEST_F(DispatchFixture, ABurstOfTransferCountsRewritesTheCounterTextsAFewTimesAndEndsOnTheTotals)
{
    SetThousandsSeparator(",");
    window.paneWrites.clear();
    for (int i = 0; i < 20000; ++i) {
        Feed(*frame, false, 7, Bytes({static_cast<std::uint8_t>(i % 2)}) + LittleEndian32(1));
    }
    // No loop has run since the burst began, so each pane may have been written at most once,
    // however many reports came in.
    EXPECT_LE(window.paneWrites[StatusPane::BytesReceived], 1);
    EXPECT_LE(window.paneWrites[StatusPane::BytesSent], 1);
    EXPECT_TRUE(PumpLoopUntil([&] {
        return window.panes[StatusPane::BytesReceived] == "已接收 10,000 字节" &&
               window.panes[StatusPane::BytesSent] == "已发送 10,000 字节";
    }));
    EXPECT_LE(window.paneWrites[StatusPane::BytesReceived] + window.paneWrites[StatusPane::BytesSent], 4);
    EXPECT_EQ(window.pulses.size(), 20000u) << "the lights still see every report";
}
