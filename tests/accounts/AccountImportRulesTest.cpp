// What an accounts import may hold, and what replacing the server's accounts would change.
#include "accounts/AccountValueCheck.h"
#include "accounts/AccountsDiff.h"

#include <functional>
#include <gtest/gtest.h>

TEST(AccountValueCheck, ValuesOutsideWhatThePagesStoreAreRefused)
{
    const struct
    {
        const char* what;
        std::function<void(t_user&)> change;
        bool fine;
    } cases[] = {
        {"defaults", [](t_user&) {}, true},
        {"accessEnabled as the group", [](t_user& u) { u.accessEnabled = 2; }, true},
        {"accessEnabled 7", [](t_user& u) { u.accessEnabled = 7; }, false},
        {"accessEnabled 3", [](t_user& u) { u.accessEnabled = 3; }, false},
        {"requireTls -1", [](t_user& u) { u.requireTls = -1; }, false},
        {"ignoreServerUserLimit 5", [](t_user& u) { u.ignoreServerUserLimit = 5; }, false},
        {"ignoreServerSpeedLimit 3", [](t_user& u) { u.ignoreServerSpeedLimit[1] = 3; }, false},
        {"speedLimitMode by rules", [](t_user& u) { u.speedLimitMode[0] = kSpeedByRules; }, true},
        {"speedLimitMode 4", [](t_user& u) { u.speedLimitMode[0] = 4; }, false},
        {"fixedSpeedLimit 65535", [](t_user& u) { u.fixedSpeedLimit[1] = 65535; }, true},
        {"fixedSpeedLimit 65536", [](t_user& u) { u.fixedSpeedLimit[1] = 65536; }, false},
        {"fixedSpeedLimit 0", [](t_user& u) { u.fixedSpeedLimit[0] = 0; }, false},
        {"folder right 2",
         [](t_user& u) {
             u.folders.emplace_back();
             u.folders.back().writeFiles = 2;
         },
         false},
    };
    for (const auto& c : cases) {
        t_user user;
        c.change(user);
        EXPECT_EQ(!AccountValueProblem(user).has_value(), c.fine) << c.what;
    }
}

namespace {

t_user User(const char* name, const char* group = "", const char* password = "")
{
    t_user user;
    user.userName = name;
    user.groupName = group;
    user.password = password;
    return user;
}

t_group Group(const char* name)
{
    t_group group;
    group.groupName = name;
    return group;
}

} // namespace

TEST(AccountsDiff, NamesWhatIsAddedRemovedAndChanged)
{
    const std::vector<t_group> groups = {Group("staff"), Group("Группа")};
    const std::vector<t_user> users = {User("anna", "staff", "aa"), User("bob"), User("carl")};
    EXPECT_TRUE(DiffAccounts(groups, users, groups, users).Empty());

    std::vector<t_group> newGroups = {Group("staff"), Group("группа")}; // another name, byte for byte
    std::vector<t_user> newUsers = {User("anna", "staff", "bb"), User("bob", "staff"), User("dora")};
    const t_accountsdiff diff = DiffAccounts(groups, users, newGroups, newUsers);
    EXPECT_EQ(diff.addedGroups, std::vector<std::string>{"группа"});
    EXPECT_EQ(diff.removedGroups, std::vector<std::string>{"Группа"});
    EXPECT_TRUE(diff.changedGroups.empty());
    EXPECT_EQ(diff.addedUsers, std::vector<std::string>{"dora"});
    EXPECT_EQ(diff.removedUsers, std::vector<std::string>{"carl"});
    EXPECT_EQ(diff.changedUsers, (std::vector<std::string>{"anna", "bob"}));
    EXPECT_EQ(diff.changedPasswords, std::vector<std::string>{"anna"});
    EXPECT_TRUE(diff.NeedsConfirmation());

    // Additions and plain edits need no question; an empty import removes everything and does.
    newUsers = users;
    newUsers[1].description = "new";
    newUsers.push_back(User("eve"));
    EXPECT_FALSE(DiffAccounts(groups, users, groups, newUsers).NeedsConfirmation());
    const t_accountsdiff emptied = DiffAccounts(groups, users, {}, {});
    EXPECT_EQ(emptied.removedUsers.size(), 3u);
    EXPECT_EQ(emptied.removedGroups.size(), 2u);
    EXPECT_TRUE(emptied.NeedsConfirmation());
}
