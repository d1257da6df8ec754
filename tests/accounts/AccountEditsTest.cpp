#include "accounts/AccountEdits.h"

#include <gtest/gtest.h>

namespace {

t_user UserOf(const std::string& name, const std::string& group)
{
    t_user user;
    user.userName = name;
    user.groupName = group;
    return user;
}

std::vector<std::string> NamesOf(const std::vector<t_user>& users)
{
    std::vector<std::string> names;
    for (const t_user& user : users) {
        names.push_back(user.userName + ":" + user.groupName);
    }
    return names;
}

} // namespace

TEST(AccountNames, CompareFoldingOnlyAsciiLetters)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {"Admin", "admin", true}, {"ADMIN", "aDmIn", true}, {"admin", "admin2", false},
        {"admin", "admi", false}, {"", "", true},           {"用户", "用户", true},
        {"用户A", "用户a", true}, {"Ä", "ä", false}, // multi-byte letters are not folded
        {"a b", "A B", true},     {"[", "{", false}, // neighbours of the letter ranges stay apart
        {"@", "`", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AccountNamesEqual(c.a, c.b), c.equal) << c.a << " / " << c.b;
    }
}

TEST(AccountNames, TakenSkipsOnlyTheRenamedLine)
{
    const std::vector<std::string> names = {"alice", "Bob", "carol"};
    EXPECT_TRUE(IsAccountNameTaken(names, "BOB"));
    EXPECT_TRUE(IsAccountNameTaken(names, "Alice"));
    EXPECT_FALSE(IsAccountNameTaken(names, "dave"));
    // Renaming Bob to bob is his own line; renaming Alice to bob is not.
    EXPECT_FALSE(IsAccountNameTaken(names, "bob", 1));
    EXPECT_TRUE(IsAccountNameTaken(names, "bob", 0));
    EXPECT_FALSE(IsAccountNameTaken({}, "x"));
}

TEST(AccountNames, SortedInsertPositionKeepsTheListSorted)
{
    std::vector<std::string> list;
    for (const char* name : {"mike", "Alpha", "zulu", "bravo", "alpha", "Zulu", "", "用户", "charlie"}) {
        const std::size_t at = SortedInsertPosition(list, name);
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), name);
    }
    const std::vector<std::string> expected = {"",     "Alpha", "alpha", "bravo", "charlie",
                                               "mike", "Zulu",  "zulu",  "用户"};
    EXPECT_EQ(list, expected);
}

TEST(AccountNames, GroupNamesSortedIgnoringCase)
{
    std::vector<t_group> groups(3);
    groups[0].groupName = "staff";
    groups[1].groupName = "Admins";
    groups[2].groupName = "guests";
    EXPECT_EQ(SortedGroupNames(groups), (std::vector<std::string>{"Admins", "guests", "staff"}));
}

TEST(NewAccounts, UserWithAndWithoutGroup)
{
    const t_user lone = NewUserAccount("alice", "");
    EXPECT_EQ(lone.userName, "alice");
    EXPECT_EQ(lone.groupName, "");
    EXPECT_EQ(lone.password, "");
    EXPECT_EQ(lone.accessEnabled, 1);
    EXPECT_EQ(lone.ignoreServerUserLimit, 0);
    EXPECT_EQ(lone.requireTls, 0);
    EXPECT_EQ(lone.ignoreServerSpeedLimit[kDownload], 0);
    EXPECT_EQ(lone.ignoreServerSpeedLimit[kUpload], 0);
    EXPECT_EQ(lone.maxConnections, 0);
    EXPECT_EQ(lone.maxConnectionsPerAddress, 0);
    EXPECT_EQ(lone.speedLimitMode[kDownload], kSpeedAsGroup);
    EXPECT_EQ(lone.speedLimitMode[kUpload], kSpeedAsGroup);
    EXPECT_TRUE(lone.folders.empty());

    const t_user member = NewUserAccount("bob", "staff");
    EXPECT_EQ(member.groupName, "staff");
    for (int value : {member.accessEnabled, member.ignoreServerUserLimit, member.requireTls,
                      member.ignoreServerSpeedLimit[kDownload], member.ignoreServerSpeedLimit[kUpload]}) {
        EXPECT_EQ(value, 2); // as the group
    }
}

TEST(NewAccounts, UserCopyTakesLimitsPasswordAndFoldersOnly)
{
    t_user source = NewUserAccount("bob", "staff");
    source.password = "0cc175b9c0f1b6a831c399e269772661";
    source.maxConnections = 7;
    source.maxConnectionsPerAddress = 3;
    source.speedLimitMode[kUpload] = kSpeedFixed;
    source.fixedSpeedLimit[kUpload] = 99;
    source.speedLimitRules[kDownload].resize(2);
    source.allowedAddresses = {"10.0.0.1"};
    source.deniedAddresses = {"*"};
    source.description = "text";
    t_sharedfolder folder;
    folder.path = "/srv/ftp";
    folder.aliases = {"/pub"};
    folder.isHome = true;
    folder.writeFiles = true;
    source.folders = {folder, folder};

    const t_user copy = CopyUserAccount(source, "carol");
    t_user expected; // defaults, then what a copy takes
    expected.userName = "carol";
    expected.ignoreServerUserLimit = 2;
    expected.maxConnections = 7;
    expected.maxConnectionsPerAddress = 3;
    expected.password = source.password;
    expected.folders = source.folders;
    EXPECT_EQ(copy, expected);
}

TEST(NewAccounts, GroupNewAndCompleteCopy)
{
    const t_group fresh = NewGroupAccount("staff");
    t_group expected;
    expected.groupName = "staff";
    expected.ignoreServerUserLimit = 0;
    expected.maxConnections = 0;
    expected.maxConnectionsPerAddress = 0;
    expected.requireTls = 0;
    EXPECT_EQ(fresh, expected);

    t_group source = fresh;
    source.folders.resize(1);
    source.folders[0].path = "/home/:u";
    source.speedLimitRules[kUpload].resize(1);
    source.allowedAddresses = {"192.168.*"};
    source.deniedAddresses = {"*"};
    source.description = "about";
    source.requireTls = 1;
    t_group copy = CopyGroupAccount(source, "staff2");
    EXPECT_EQ(copy.groupName, "staff2");
    copy.groupName = source.groupName;
    EXPECT_EQ(copy, source);
}

TEST(GroupEdits, RenameReachesUsersInAnyCase)
{
    std::vector<t_user> users = {UserOf("a", "Staff"), UserOf("b", "staff"), UserOf("c", "staffers"),
                                 UserOf("d", ""), UserOf("e", "STAFF")};
    RenameGroupInUsers(users, "staff", "Crew");
    EXPECT_EQ(NamesOf(users), (std::vector<std::string>{"a:Crew", "b:Crew", "c:staffers", "d:", "e:Crew"}));
}

TEST(GroupEdits, RemovingAGroupInUse)
{
    const std::vector<t_user> users = {UserOf("a", "Staff"), UserOf("b", "guests"), UserOf("c", "STAFF"),
                                       UserOf("d", "")};
    EXPECT_TRUE(IsGroupInUse(users, "staff"));
    EXPECT_FALSE(IsGroupInUse(users, "admins"));
    EXPECT_FALSE(IsGroupInUse(users, "staf"));

    std::vector<t_user> deleted = users;
    DeleteUsersOfGroup(deleted, "staff");
    EXPECT_EQ(NamesOf(deleted), (std::vector<std::string>{"b:guests", "d:"}));

    std::vector<t_user> moved = users;
    moved[0].accessEnabled = 2;
    AssignUsersOfGroup(moved, "staff", "guests");
    EXPECT_EQ(NamesOf(moved), (std::vector<std::string>{"a:guests", "b:guests", "c:guests", "d:"}));
    EXPECT_EQ(moved[0].accessEnabled, 2); // "as the group" stays

    std::vector<t_user> orphaned = users;
    AssignUsersOfGroup(orphaned, "staff", "");
    EXPECT_EQ(NamesOf(orphaned), (std::vector<std::string>{"a:", "b:guests", "c:", "d:"}));
}
