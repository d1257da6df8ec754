// One reading of the server's state for the state pane, the title bar and the shell tool.
#include "views/ServerStatus.h"

#include <gtest/gtest.h>

// Without a connection or a login the word is not looked at. After login, bit 0x01 means online
// and 0x10 adds the lock. Any of 0x02, 0x04 and 0x08 means going offline and outranks the lock, as
// 0x15 shows. Without 0x01 the lock bit alone still reads as offline.
TEST(ServerStatus, TheStateWordInWords)
{
    const struct
    {
        bool connection, loggedOn;
        std::uint16_t word;
        ServerStatusKind kind;
        const char* word_;
    } cases[] = {
        {false, false, 0x01, ServerStatusKind::Disconnected, "未连接"},
        {true, false, 0x01, ServerStatusKind::Connecting, "正在连接"},
        {true, true, 0x01, ServerStatusKind::Online, "在线"},
        {true, true, 0x11, ServerStatusKind::Locked, "已锁定"},
        {true, true, 0x03, ServerStatusKind::GoingOffline, "正在脱机"},
        {true, true, 0x09, ServerStatusKind::GoingOffline, "正在脱机"},
        {true, true, 0x15, ServerStatusKind::GoingOffline, "正在脱机"},
        {true, true, 0x00, ServerStatusKind::Offline, "脱机"},
        {true, true, 0x10, ServerStatusKind::Offline, "脱机"},
    };
    for (const auto& c : cases) {
        const ServerStatusKind kind = ServerStatusOf(c.connection, c.loggedOn, c.word);
        EXPECT_EQ(kind, c.kind) << c.word;
        EXPECT_EQ(ServerStatusWord(kind), c.word_) << c.word;
        EXPECT_FALSE(ServerStatusKeyword(kind).empty());
    }
}

TEST(ServerStatus, TitleNamesTheServerAndItsState)
{
    // With a name, address and port go in brackets after it; without one they take its place. With
    // no address either, the state is left out as well.
    EXPECT_EQ(ServerWindowTitle("名字", "127.0.0.1", 14147, ServerStatusKind::Online),
              "Quarrow server - 名字 (127.0.0.1:14147) - 在线");
    EXPECT_EQ(ServerWindowTitle("", "ftp.example.org", 21000, ServerStatusKind::Locked),
              "Quarrow server - ftp.example.org:21000 - 已锁定");
    EXPECT_EQ(ServerWindowTitle("", "", 14147, ServerStatusKind::Disconnected), "Quarrow server");
}

TEST(ServerStatus, EachServerOfSeveralAtAGlance)
{
    using K = ServerStatusKind;
    using T = ServerTrouble;
    const struct
    {
        t_serverglance server;
        const char* text;
        K colour;
    } cases[] = {
        {{"", "", 0, K::Disconnected, 0, T::None}, "新服务器 · 未连接", K::Disconnected},
        {{"", "10.0.0.5", 2121, K::Connecting, 0, T::None}, "10.0.0.5:2121 · 正在连接", K::Connecting},
        {{"办公室", "10.0.0.5", 2121, K::Online, 3, T::None}, "办公室 · 在线 · 3 个会话", K::Online},
        {{"a", "h", 1, K::Locked, 0, T::None}, "a · 已锁定 · 0 个会话", K::Locked},
        {{"a", "h", 1, K::Offline, 1, T::None}, "a · 脱机 · 1 个会话", K::Offline},
        // Marked until the next login: while reconnecting, and after the retries stopped.
        {{"a", "h", 1, K::Connecting, 0, T::ConnectionLost}, "a · 连接已断开", K::Offline},
        {{"a", "h", 1, K::Disconnected, 0, T::ConnectionLost}, "a · 连接已断开", K::Offline},
        {{"a", "h", 1, K::Disconnected, 0, T::PasswordRefused}, "a · 密码被拒绝", K::Offline},
        {{"a", "h", 1, K::Connecting, 0, T::PasswordRefused}, "a · 密码被拒绝", K::Offline},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ServerGlanceText(c.server), c.text);
        EXPECT_EQ(ServerGlanceColourKind(c.server), c.colour) << c.text;
    }
}
