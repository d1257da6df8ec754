#include "accounts/AccountsBlock.h"

#include "WireBuilder.h"
#include "accounts/AccountWireLimits.h"
#include "protocol/AdminProtocol.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
using G = WireBuilder::Group;

// Check ok with ASSERT_TRUE before reaching into the lists, since at(0) throws when nothing was
// parsed.
struct Parsed
{
    bool ok = false;
    std::vector<t_group> groups;
    std::vector<t_user> users;
};

Parsed Parse(const Bytes& block)
{
    Parsed result;
    result.ok = ParseAccountsBlock(block.data(), block.size(), result.groups, result.users);
    return result;
}

// A block with one group and no users.
Bytes OneGroup(const G& g)
{
    WireBuilder b;
    b.be16(1).group(g).be16(0);
    return b.bytes;
}

// Lays out one folder as path, alias count, aliases and permission word. Path and aliases are
// written as given, so a test can pass text the parser must trim or refuse.
Bytes Folder(std::string_view path, unsigned permissions, std::vector<std::string_view> aliases = {})
{
    WireBuilder b;
    b.str(path).be16(static_cast<unsigned>(aliases.size()));
    for (auto alias : aliases) {
        b.str(alias);
    }
    b.be16(permissions);
    return b.bytes;
}

Bytes Folders(std::vector<Bytes> folders)
{
    WireBuilder b;
    b.be16(static_cast<unsigned>(folders.size()));
    for (const Bytes& f : folders) {
        b.raw(f);
    }
    return b.bytes;
}

// Uses EXPECT_TRUE because the ASSERT macros of GoogleTest work only in functions returning void.
// A failed build therefore marks the test and still returns the block.
Bytes Build(const std::vector<t_group>& groups, const std::vector<t_user>& users)
{
    Bytes block;
    EXPECT_TRUE(BuildAccountsBlock(groups, users, block));
    return block;
}

} // namespace

TEST(AccountsBlock, EmptyBlocks)
{
    // Four zero bytes are the two counts, both 0; with only two bytes the user count is missing.
    Parsed empty = Parse({0, 0, 0, 0});
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.groups.empty());
    EXPECT_TRUE(empty.users.empty());
    EXPECT_FALSE(Parse({0, 0}).ok); // no room for the user count
    EXPECT_FALSE(Parse({0}).ok);
    EXPECT_FALSE(Parse({}).ok);
    EXPECT_EQ(Build({}, {}), (Bytes{0, 0, 0, 0}));
}

TEST(AccountsBlock, EmptyGroupIsThirtyBytes)
{
    t_group group;
    EXPECT_EQ(group.EncodedSize(), 30u);
    // The parts add up to 2 + 8 + 1 + 6 + 5 + 5 + 2 + 1 = 30. In the flag byte the access value
    // sits two bits up, above the user limit flag, so a value of 1 becomes 0x04.
    const Bytes expected{0,    0,                    // name
                         0,    0, 0,  0, 0, 0, 0, 0, // limits
                         0x04,                       // access enabled
                         0,    0, 0,  0, 0, 0,       // denied, allowed, folders
                         0,    0, 10, 0, 0,          // download: mode, fixed 10, no rules
                         0,    0, 10, 0, 0,          // upload
                         0,    0,                    // description
                         0};                         // TLS
    EXPECT_EQ(Build({group}, {}), (WireBuilder().be16(1).raw(expected).be16(0).bytes));
}

TEST(AccountsBlock, EncodesFieldsInWireOrder)
{
    t_group group;
    group.groupName = "ops";
    group.maxConnectionsPerAddress = 5;
    group.maxConnections = 100;
    group.ignoreServerUserLimit = 1;
    group.accessEnabled = 0;
    group.deniedAddresses = {"*"};
    group.allowedAddresses = {"10.0.0.1", "10.0.0.2"};
    t_sharedfolder folder;
    folder.path = "C:\\ftp";
    folder.aliases = {"/pub"};
    folder.readFiles = folder.listDirs = folder.isHome = 1;
    folder.writeFiles = 7; // any non-zero value is a set bit
    group.folders = {folder};
    group.speedLimitMode[kDownload] = kSpeedByRules;
    group.ignoreServerSpeedLimit[kDownload] = 1;
    group.speedLimitMode[kUpload] = kSpeedFixed;
    group.fixedSpeedLimit[kUpload] = 300;
    CSpeedLimit rule;
    rule.weekdays = 0x7F;
    group.speedLimitRules[kDownload] = {rule};
    group.description = "备注";
    group.requireTls = 1;

    G g;
    g.name = "ops";
    g.perAddress = 5;
    g.maxConnections = 100;
    g.flags = 0x01;
    g.denied = {"*"};
    g.allowed = {"10.0.0.1", "10.0.0.2"};
    // 0x1C4 is 0x100 + 0x80 + 0x40 + 0x04, one bit for each of the four flags set above, although
    // writeFiles holds 7.
    g.folders = Folders({Folder("C:\\ftp", 0x0001C4, {"/pub"})});
    // The mode takes the low two bits and the ignore flag the next two: mode 3 plus 1 shifted by
    // two gives 0x07.
    g.speedByte[0] = 0x07;
    g.speedByte[1] = 0x02;
    g.fixed[1] = 300;
    g.ruleCount[0] = 1;
    g.rules[0] = {0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x7F};
    g.description = "备注";
    g.requireTls = 1;
    const Bytes block = OneGroup(g);
    // EncodedSize covers the group alone; the 4 extra bytes are the group count and the user
    // count.
    EXPECT_EQ(group.EncodedSize() + 4, block.size());
    EXPECT_EQ(Build({group}, {}), block);
    // The per-address limit comes first, both little-endian.
    const Bytes limits(block.begin() + 2 + 5, block.begin() + 2 + 5 + 8);
    // The slice starts after the group count (2 bytes) and the name (2 for its length, 3 for
    // "ops"). 0x64 is 100.
    EXPECT_EQ(limits, (Bytes{0x05, 0, 0, 0, 0x64, 0, 0, 0}));
}

TEST(AccountsBlock, DecodesLimitsAndFlags)
{
    G g;
    g.perAddress = 5;
    g.maxConnections = 0xFFFFFFFF; // -1
    g.flags = 0xFF;                // high bits ignored, 3 kept as 3
    g.speedByte[0] = 0xF6;         // mode 2, ignore 1
    // 0x0B is binary 1011: the low pair 11 is the mode, the next pair 10 the ignore value.
    g.speedByte[1] = 0x0B;         // mode 3, ignore 2
    g.fixed[0] = 0;                // read as 10
    g.fixed[1] = 65535;
    // TLS has a whole byte to itself and is kept as read, not reduced to 0 or 1.
    g.requireTls = 200;
    Parsed parsed = Parse(OneGroup(g));
    ASSERT_TRUE(parsed.ok);
    const t_group& group = parsed.groups.at(0);
    EXPECT_EQ(group.maxConnectionsPerAddress, 5);
    EXPECT_EQ(group.maxConnections, -1);
    EXPECT_EQ(group.ignoreServerUserLimit, 3);
    EXPECT_EQ(group.accessEnabled, 3);
    EXPECT_EQ(group.speedLimitMode[0], 2);
    EXPECT_EQ(group.ignoreServerSpeedLimit[0], 1);
    EXPECT_EQ(group.speedLimitMode[1], 3);
    EXPECT_EQ(group.ignoreServerSpeedLimit[1], 2);
    EXPECT_EQ(group.fixedSpeedLimit[0], 10);
    EXPECT_EQ(group.fixedSpeedLimit[1], 65535);
    EXPECT_EQ(group.requireTls, 200);
}

TEST(AccountsBlock, KeepsStarAndValidFiltersAndDropsTheRest)
{
    G g;
    // Entries are judged one by one: "bogus" and the /24 form are dropped, while "1.2.**.?*" is
    // kept in the simpler form "1.2.*.*". A bad entry does not fail the block.
    g.denied = {"*", "bogus", "1.2.**.?*", "192.168.0.0/24", "/ftp[0-9]+/"};
    g.allowed = {"10.0.0.1-10.0.0.9", "", "/[/"};
    g.description = "still read";
    Parsed parsed = Parse(OneGroup(g));
    ASSERT_TRUE(parsed.ok);
    const t_group& group = parsed.groups.at(0);
    EXPECT_EQ(group.deniedAddresses, (std::vector<std::string>{"*", "1.2.*.*", "/ftp[0-9]+/"}));
    EXPECT_EQ(group.allowedAddresses, (std::vector<std::string>{"10.0.0.1-10.0.0.9"}));
    // The description follows the lists, so reading it correctly shows that dropped entries were
    // still consumed in full and did not shift the later fields.
    EXPECT_EQ(group.description, "still read");
}

TEST(AccountsBlock, FolderPathsLoseTrailingBackslashes)
{
    G g;
    // Backslashes are doubled in the literals, so this path ends in two and loses both. The alias
    // loses its last one but keeps the one in front.
    g.folders = Folders({Folder("D:\\data\\\\", 0, {"\\pub\\"}), Folder(":u", 0xFFFF)});
    Parsed parsed = Parse(OneGroup(g));
    ASSERT_TRUE(parsed.ok);
    const auto& folders = parsed.groups.at(0).folders;
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0].path, "D:\\data");
    EXPECT_EQ(folders[0].aliases, (std::vector<std::string>{"\\pub"}));
    // Every flag bit set; bits 10-15 have no field.
    EXPECT_EQ(folders[1].PermissionWord(), 0x03FF);
    EXPECT_EQ(folders[1].readFiles, 1);
    EXPECT_EQ(folders[1].autoCreate, 1);

    // A path or alias with nothing left after trimming fails the block. In the third folder the
    // path still has D: left, so it is the alias that is refused.
    for (const Bytes& bad : {Folder("\\\\", 0), Folder("", 0), Folder("D:\\", 0, {"\\"})}) {
        G b;
        b.folders = Folders({bad});
        EXPECT_FALSE(Parse(OneGroup(b)).ok);
    }
}

TEST(AccountsBlock, OnlyTheFirstHomeFolderStaysHome)
{
    G g;
    // 0x0100 is the home bit and 0x0040 the read bit. The second folder is the first one marked as
    // home; the third, 0x0140, loses its home mark but keeps its read permission.
    g.folders = Folders({Folder("a", 0x0040), Folder("b", 0x0100), Folder("c", 0x0140), Folder("d", 0x0100)});
    Parsed parsed = Parse(OneGroup(g));
    ASSERT_TRUE(parsed.ok);
    std::vector<int> home;
    for (const t_sharedfolder& folder : parsed.groups.at(0).folders) {
        home.push_back(folder.isHome);
    }
    EXPECT_EQ(home, (std::vector<int>{0, 1, 0, 0}));
    EXPECT_EQ(parsed.groups.at(0).folders[2].readFiles, 1);
}

TEST(AccountsBlock, InvalidUtf8IsReadInTheLocalCodePage)
{
    G g;
    // These bytes are not valid UTF-8, but D6 D0 and CE C4 are the two characters of 中文 in GBK.
    // Bytes that fit neither become a question mark instead of failing the block.
    g.name = "\xD6\xD0\xCE\xC4"; // GBK
    g.description = "\xFF";      // neither UTF-8 nor GBK
    Parsed parsed = Parse(OneGroup(g));
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.groups.at(0).groupName, "中文");
    EXPECT_EQ(parsed.groups.at(0).description, "?");
}

TEST(AccountsBlock, RuleFaultsFailTheBlock)
{
    G g;
    g.ruleCount[1] = 2;
    // The year is stored high byte first, unlike the connection limits: 0x07 * 256 + 0xE8 = 2024.
    g.rules[1] = {0, 5, 0x07, 0xE8, 1,  1, 0, 0, 0, 0, 0, 0, 0, /* second rule: month 13 */
                  0, 5, 0x07, 0xE8, 13, 1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(Parse(OneGroup(g)).ok);
    // A rule takes 13 bytes, so this keeps just the first one. The count must drop with it, or the
    // parser would take the fields that follow for a second rule.
    g.rules[1].resize(13);
    g.ruleCount[1] = 1;
    Parsed parsed = Parse(OneGroup(g));
    ASSERT_TRUE(parsed.ok);
    const CSpeedLimit& rule = parsed.groups.at(0).speedLimitRules[kUpload].at(0);
    EXPECT_EQ(rule.dateEnabled, 1);
    EXPECT_EQ(rule.date, (CSpeedLimit::t_date{2024, 1, 1}));
}

TEST(AccountsBlock, UsersFollowGroupsAndTrailingBytesAreIgnored)
{
    WireBuilder b;
    G g;
    g.name = "staff";
    b.be16(1).group(g).be16(2);
    b.group(g).str("alice").str("5f4dcc3b5aa765d61d8327deb882cf99");
    b.group({}).str("bob").str("");
    b.u8(0xAB).u8(0xCD);
    Parsed parsed = Parse(b.bytes);
    ASSERT_TRUE(parsed.ok);
    ASSERT_EQ(parsed.groups.size(), 1u);
    ASSERT_EQ(parsed.users.size(), 2u);
    EXPECT_EQ(parsed.users[0].groupName, "staff");
    EXPECT_EQ(parsed.users[0].userName, "alice");
    EXPECT_EQ(parsed.users[0].password, "5f4dcc3b5aa765d61d8327deb882cf99");
    EXPECT_EQ(parsed.users[1].userName, "bob");
    EXPECT_EQ(parsed.users[1].groupName, "");

    b.bytes.resize(b.bytes.size() - 2);
    EXPECT_EQ(Build(parsed.groups, parsed.users), b.bytes);
}

TEST(AccountsBlock, UserCutBetweenNameAndPasswordFails)
{
    WireBuilder b;
    // The count promises one user, but the bytes end after the name. The half-read user must not
    // be left in the list.
    b.be16(0).be16(1).group({}).str("carol");
    Parsed parsed = Parse(b.bytes);
    EXPECT_FALSE(parsed.ok);
    EXPECT_TRUE(parsed.users.empty());
}

TEST(AccountsBlock, EveryTruncationFails)
{
    // Lists, folder, rule and texts each get a short entry, so that the cuts below also fall
    // inside them and not only between empty fields.
    G g;
    g.name = "g";
    g.denied = {"1.2.3.4"};
    g.allowed = {"*"};
    g.folders = Folders({Folder("p", 0x100, {"a"})});
    g.ruleCount[0] = 1;
    g.rules[0] = Bytes{0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    g.description = "d";
    WireBuilder b;
    b.be16(1).group(g).be16(1).group(g).str("u").str("p");
    // The complete block has to parse first; otherwise the failures in the loop would prove
    // nothing about the missing bytes.
    ASSERT_TRUE(Parse(b.bytes).ok);
    for (std::size_t size = 0; size < b.bytes.size(); ++size) {
        Bytes cut(b.bytes.begin(), b.bytes.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(Parse(cut).ok) << size;
    }
}

TEST(AccountsBlock, CountsPastSixteenBitsFailTheBuild)
{
    t_group longName;
    longName.groupName.assign(65536, 'x');
    t_group longList;
    longList.deniedAddresses.assign(65536, "*");
    t_user longPassword;
    longPassword.password.assign(70000, 'p');
    // Each case exceeds a different 16-bit count: name length, list entries, password length and
    // number of groups. Cut to 16 bits, 65536 would be written as 0 and the reader would lose its
    // place.
    for (const auto& [groups, users] : {std::pair{std::vector{longName}, std::vector<t_user>{}},
                                        std::pair{std::vector{longList}, std::vector<t_user>{}},
                                        std::pair{std::vector<t_group>{}, std::vector{longPassword}},
                                        std::pair{std::vector<t_group>(65536), std::vector<t_user>{}}}) {
        // Starting with old bytes shows that a failed build empties its output instead of leaving
        // them there.
        Bytes block{1, 2, 3};
        EXPECT_FALSE(BuildAccountsBlock(groups, users, block));
        EXPECT_TRUE(block.empty());
    }
    t_group justFits;
    justFits.groupName.assign(65535, 'x');
    Bytes block;
    EXPECT_TRUE(BuildAccountsBlock({justFits}, {}, block));
    // The two counts take 4 bytes and an empty group 30; the longest name permitted adds 65535.
    EXPECT_EQ(block.size(), 4 + 30 + 65535u);
}

// Every record fits its counts, but the whole block would be longer than one message, which the
// server answers by ending the connection.
TEST(AccountsBlock, BlockLongerThanOneMessageFailsTheBuildAndSaysWhy)
{
    t_user user;
    user.description.assign(65535, 'd');
    const std::size_t perUser = AccountsBlockSize({}, {user}) - 4;
    std::vector<t_user> users(kAdminMaxPayload / perUser, user);
    // Pad the first user so that the block is exactly the maximum.
    users[0].userName.assign(kAdminMaxPayload - AccountsBlockSize({}, users), 'u');
    ASSERT_EQ(AccountsBlockSize({}, users), kAdminMaxPayload);
    Bytes block;
    EXPECT_TRUE(BuildAccountsBlock({}, users, block));
    EXPECT_EQ(AccountsBlockProblem({}, users), "");

    users.push_back(t_user());
    EXPECT_FALSE(BuildAccountsBlock({}, users, block));
    EXPECT_TRUE(block.empty());
    EXPECT_NE(AccountsBlockProblem({}, users).find("超过了服务器一条消息的上限 (16777215 字节)"),
              std::string::npos)
        << AccountsBlockProblem({}, users);
}

TEST(AccountsBlock, TextThatIsNotUtf8TravelsEmpty)
{
    t_user user;
    // C0 AF is an overlong form, which UTF-8 forbids. The builder writes such text as empty and
    // goes on, whereas the parser tries the local code page first.
    user.userName = "\xC0\xAF";
    user.description = "ok";
    const Bytes block = Build({}, {user});
    Parsed parsed = Parse(block);
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.users.at(0).userName, "");
    EXPECT_EQ(parsed.users.at(0).description, "ok");
}
