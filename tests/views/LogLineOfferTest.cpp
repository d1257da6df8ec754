// What the log's menu offers for a line: the address to copy, and show and ban only for a
// session still listed from the address the line names.
#include "views/LogLineOffer.h"

#include "UserControlPayload.h"
#include "views/UsersListCtrl.h"

#include <gtest/gtest.h>

namespace {

// Builds a server line in the shape the parser expects: the ID in brackets, date and time,
// account, and the address in brackets before the arrow.
std::string SessionLine(const char* id, const char* address)
{
    return std::string("(") + id + ") 12/20/26 10:15:00 - anna (" + address + ")> 230 Logged on";
}

TEST(LogLineOffer, OffersWhatTheLineAndTheListAllow)
{
    CUsersListCtrl list;
    const Payload full = FullList(
        {Record(3, "198.51.100.2", "anna"), Record(5, "10.9.9.9", "eve"), Record(9, "198.51.100.7", "")});
    ASSERT_TRUE(list.ParseUserControl(full.bytes.data(), full.bytes.size()));

    const struct
    {
        const char* why;
        std::string line;
        bool connected;
        bool copy, show, ban;
        const char* address;
        const char* banNote;
    } cases[] = {
        {"listed, connected", SessionLine("000003", "198.51.100.2"), true, true, true, true, "198.51.100.2",
         ""},
        {"listed, not connected", SessionLine("000003", "198.51.100.2"), false, true, true, false,
         "198.51.100.2", "未连接到服务器"},
        {"left, address gone too", SessionLine("000006", "192.0.2.60"), true, true, false, false,
         "192.0.2.60", "会话 000006 已断开连接"},
        {"left, address has another session", SessionLine("000007", "198.51.100.7"), true, true, false, false,
         "198.51.100.7", "会话 000007 已断开连接。该地址的其他会话仍在连接: 请在用户列表中选择并禁止。"},
        {"ID listed from another address", SessionLine("000005", "192.0.2.50"), true, true, false, false,
         "192.0.2.50", "会话 000005 已断开连接"},
        {"the program's own line", "已连接，正在等待验证", true, false, false, false, "", ""},
        {"a session without an address", "(000003) no date or arrow", true, false, false, false, "", ""},
        {"empty", "", true, false, false, false, "", ""},
    };
    for (const auto& c : cases) {
        const t_loglineoffer offer = LogLineOffer(c.line, &list, c.connected);
        EXPECT_EQ(offer.CanCopyAddress(), c.copy) << c.why;
        EXPECT_EQ(offer.CanShow(), c.show) << c.why;
        EXPECT_EQ(offer.CanBan(), c.ban) << c.why;
        EXPECT_EQ(offer.address, c.address) << c.why;
        EXPECT_EQ(offer.banNote, c.banNote) << c.why;
        // Show is off only for a session that has left, and says so.
        EXPECT_EQ(offer.showNote.empty(), c.show || !c.copy) << c.why;
    }
}

TEST(LogLineOffer, WithoutAListOnlyTheAddressIsOffered)
{
    // The connected flag is true, so the null list alone turns off show and ban. The session
    // number is still read from the line.
    const t_loglineoffer offer = LogLineOffer(SessionLine("000003", "198.51.100.2"), nullptr, true);
    EXPECT_TRUE(offer.CanCopyAddress());
    EXPECT_EQ(offer.session, 3);
    EXPECT_FALSE(offer.CanShow());
    EXPECT_FALSE(offer.CanBan());
}

} // namespace
