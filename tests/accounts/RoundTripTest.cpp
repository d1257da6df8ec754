// Random valid records must survive encode, decode, encode unchanged.
#include "accounts/AccountsBlock.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// Builds pseudo-random records whose values are kept to what the wire can carry and decoding
// leaves alone, because the test compares the decoded records with the originals. All draws come
// from one engine, so adding or moving a draw changes the data that follows.
class RecordGenerator
{
public:
    explicit RecordGenerator(std::uint32_t seed) : rng(seed) {}

    t_group Group()
    {
        t_group g;
        Fill(g);
        return g;
    }

    t_user User()
    {
        t_user u;
        // The settings shared with groups are filled through the base type; the user's own fields
        // are drawn after them.
        Fill(u);
        u.userName = Text(20);
        u.password = Pick(2) ? Text(32) : "";
        return u;
    }

private:
    // Gives 0 to n - 1, so n must be at least 1.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    // The maximum counts pieces, not bytes. A piece can take three bytes in UTF-8, so Text(20) can
    // reach 60 bytes, and it can also be empty.
    std::string Text(int maxLength)
    {
        static const char* const pieces[] = {"a", "Z", "0", "_", " ", ".", "/", ":u", "中", "文", "é", "\\x"};
        std::string s;
        int n = Pick(maxLength + 1);
        for (int i = 0; i < n; ++i) {
            s += pieces[Pick(std::size(pieces))];
        }
        return s;
    }

    std::string Path()
    {
        // The leading "x" keeps the path from being empty or a lone "/", which the folder rules
        // refuse.
        std::string p = "x" + Text(30);
        while (!p.empty() && p.back() == '\\') {
            p.pop_back();
        }
        return p;
    }

    // Entries already in the form the filter check leaves them in.
    std::string Filter()
    {
        auto part = [&] { return std::to_string(Pick(256)); };
        switch (Pick(5)) {
        case 0:
            return "*";
        case 1:
            return part() + "." + part() + ".*." + (Pick(2) ? "?" : part());
        case 2:
            // The third part goes from 0 to 1, so the range ascends whatever numbers are drawn.
            return "10.0.0." + part() + "-10.0.1." + part();
        case 3:
            return "192.168.0.0/255.255." + part() + ".0";
        default:
            return "/^host" + part() + "$/";
        }
    }

    CSpeedLimit Rule()
    {
        CSpeedLimit r;
        r.speed = Pick(65536);
        // All eight bits are drawn although only seven stand for days, because the byte is carried
        // whole.
        r.weekdays = Pick(256);
        // The assignment in the condition stores the flag and decides whether the part is filled.
        // A disabled part keeps its default, since it is sent as zeros and other values would not
        // come back.
        if ((r.dateEnabled = Pick(2))) {
            r.date = {Between(1900, 3000), Between(1, 12), Between(1, 31)};
        }
        if ((r.fromEnabled = Pick(2))) {
            // Seconds start at 1 here, and hours at 1 for the end time, because 00:00:00 reads
            // back as no time and would clear the flag.
            r.fromTime = {Between(0, 23), Between(0, 59), Between(1, 59)};
        }
        if ((r.toEnabled = Pick(2))) {
            r.toTime = {Between(1, 23), Between(0, 59), Between(0, 59)};
        }
        return r;
    }

    void Fill(t_group& g)
    {
        g.groupName = Text(10);
        g.maxConnectionsPerAddress = static_cast<int>(rng());
        g.maxConnections = static_cast<int>(rng());
        g.ignoreServerUserLimit = Pick(4);
        g.accessEnabled = Pick(4);
        g.requireTls = Pick(256);
        for (int n = Pick(4); n > 0; --n) {
            g.deniedAddresses.push_back(Filter());
        }
        for (int n = Pick(4); n > 0; --n) {
            g.allowedAddresses.push_back(Filter());
        }
        bool home = false;
        for (int n = Pick(5); n > 0; --n) {
            t_sharedfolder f;
            f.path = Path();
            for (int a = Pick(3); a > 0; --a) {
                f.aliases.push_back(Path());
            }
            // Ten random bits, 0 to 9, cover the nine rights and the home flag.
            f.SetPermissionWord(static_cast<std::uint16_t>(Pick(1 << 10)));
            // The random word can set the home bit in several folders, so it is cleared in each
            // one after the first.
            if (f.isHome && home) {
                f.isHome = 0;
            }
            home = home || f.isHome;
            g.folders.push_back(f);
        }
        for (int d = 0; d < 2; ++d) {
            g.speedLimitMode[d] = Pick(4);
            g.ignoreServerSpeedLimit[d] = Pick(4);
            g.fixedSpeedLimit[d] = Between(1, 65535);
            for (int n = Pick(4); n > 0; --n) {
                g.speedLimitRules[d].push_back(Rule());
            }
        }
        g.description = Text(40);
    }

    std::mt19937 rng;
};

} // namespace

TEST(AccountsRoundTrip, RandomValidRecordsSurviveUnchanged)
{
    // The fixed seed repeats the same records on each run with the same standard library.
    RecordGenerator gen(20240517);
    for (int round = 0; round < 300; ++round) {
        std::vector<t_group> groups;
        std::vector<t_user> users;
        // Rounds give 0 to 3 groups and 0 to 2 users. Any twelve rounds in a row cover all twelve
        // combinations, including the empty block in round 0.
        for (int n = round % 4; n > 0; --n) {
            groups.push_back(gen.Group());
        }
        for (int n = round % 3; n > 0; --n) {
            users.push_back(gen.User());
        }
        std::vector<std::uint8_t> first;
        ASSERT_TRUE(BuildAccountsBlock(groups, users, first)) << round;
        std::vector<t_group> decodedGroups;
        std::vector<t_user> decodedUsers;
        ASSERT_TRUE(ParseAccountsBlock(first.data(), first.size(), decodedGroups, decodedUsers)) << round;
        EXPECT_EQ(decodedGroups, groups) << round;
        EXPECT_EQ(decodedUsers, users) << round;
        std::vector<std::uint8_t> second;
        ASSERT_TRUE(BuildAccountsBlock(decodedGroups, decodedUsers, second)) << round;
        // Comparing bytes as well would reveal a lost value that the comparison of records does
        // not look at.
        EXPECT_EQ(second, first) << round;
    }
}
