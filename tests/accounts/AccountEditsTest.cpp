#include "accounts/AccountEdits.h"

#include <gtest/gtest.h>

namespace {

// Leaves the other fields at their t_user defaults; a test that needs one more sets it itself, as
// RemovingAGroupInUse does with accessEnabled.
t_user UserOf(const std::string& name, const std::string& group)
{
    t_user user;
    user.userName = name;
    user.groupName = group;
    return user;
}

// Keeps the list order and writes a user without a group as "d:", so a cleared group still differs
// from a removed user.
std::vector<std::string> NamesOf(const std::vector<t_user>& users)
{
    std::vector<std::string> names;
    for (const t_user& user : users) {
        names.push_back(user.userName + ":" + user.groupName);
    }
    return names;
}

} // namespace

// Runs the test under one collation locale and goes back to the environment's afterwards.
class CollationLocale
{
public:
    // The locale is state that later comparisons read, so the object must be a named local: a
    // temporary would put the old setting back before the first comparison ran.
    explicit CollationLocale(const std::string& locale) { SetAccountCollationLocale(locale); }
    ~CollationLocale() { SetAccountCollationLocale(""); }
};

TEST(AccountNames, EqualInLowerCaseCharacterByCharacter)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {"Admin", "admin", true},
        {"ADMIN", "aDmIn", true},
        {"admin", "admin2", false},
        {"admin", "admi", false},
        {"", "", true},
        {"用户", "用户", true},
        {"用户A", "用户a", true},
        {"Ä", "ä", true},                   // Latin-1 letters
        {"ÉCOLE", "école", true},           // mixed with ASCII
        {"ΣΟΦΊΑ", "σοφία", true},           // Greek, final sigma included
        {"МАША", "маша", true},             // Cyrillic
        {"Straße", "STRASSE", false},       // no folding of one character into two: ß is not ss
        {"ﬁnance", "finance", false},       // nor of a ligature into its letters
        {"İnfo", "info", true},             // İ lowers to i, character for character
        {"ΣΟΦΟΣ", "σοφοσ", true},           // every capital sigma lowers to σ,
        {"ΣΟΦΟΣ", "σοφος", false},          // never to the final ς
        {"ǅemal", "ǆemal", true},           // title case digraph
        {"Ａｄｍｉｎ", "ａｄｍｉｎ", true}, // full-width letters
        {"ä", "a", false},                  // accents are not case
        {"I", "ı", false},                  // dotless i folds nowhere near I
        {"a b", "A B", true},
        {"[", "{", false}, // neighbours of the letter ranges stay apart
        {"@", "`", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AccountNamesEqual(c.a, c.b), c.equal) << c.a << " / " << c.b;
    }
}

TEST(AccountNames, TakenSkipsOnlyTheRenamedLine)
{
    const std::vector<std::string> names = {"alice", "Bob", "carol", "Øystein"};
    EXPECT_TRUE(IsAccountNameTaken(names, "BOB"));
    EXPECT_TRUE(IsAccountNameTaken(names, "Alice"));
    EXPECT_TRUE(IsAccountNameTaken(names, "øYSTEIN"));
    EXPECT_FALSE(IsAccountNameTaken(names, "dave"));
    // Renaming Bob to bob is his own line; renaming Alice to bob is not.
    EXPECT_FALSE(IsAccountNameTaken(names, "bob", 1));
    // Index 0 leaves out only alice, so the search still meets Bob at index 1.
    EXPECT_TRUE(IsAccountNameTaken(names, "bob", 0));
    EXPECT_FALSE(IsAccountNameTaken({}, "x"));
}

TEST(AccountNames, SortByTheUsersCollation)
{
    struct Case
    {
        const char* locale;
        std::vector<std::string> sorted;
    };
    // Each list is written in its expected order and serves as input and as answer. The last two
    // rows hold the same four names, so only the locale can move Örjan: behind Zack under sv_SE,
    // in front of him under en_GB.
    const Case cases[] = {
        // Accents count after the letters themselves, letter case only between equal names.
        {"en_US", {"", "Alpha", "alpha", "bravo", "Émile", "émile", "Eve", "mike", "Ørjan", "Zulu", "zulu"}},
        // Chinese names in pinyin order: a, li, wang, zhang.
        {"zh_CN", {"阿明", "李四", "王五", "张三"}},
        // Swedish sorts Ö after Z; English does not.
        {"sv_SE", {"Anna", "Olle", "Zack", "Örjan"}},
        {"en_GB", {"Anna", "Olle", "Örjan", "Zack"}},
    };
    for (const Case& c : cases) {
        // Must exist before the first comparison of the pass; it is destroyed at the end of the
        // pass, so the next case sets its own locale from a clean start.
        const CollationLocale locale(c.locale);
        std::vector<std::string> list;
        // Inserting one by one and sorting all at once give the same order.
        std::vector<std::string_view> views;
        // Running backwards makes every insertion belong at position 0 and hands the sort a fully
        // reversed input, so neither can succeed by leaving the names as they came.
        for (auto it = c.sorted.rbegin(); it != c.sorted.rend(); ++it) {
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(SortedInsertPosition(list, *it)), *it);
            // The views point into c.sorted, which does not change. Views of the strings in list
            // would dangle, because each insertion at the front moves them.
            views.push_back(*it);
        }
        EXPECT_EQ(list, c.sorted) << c.locale;
        std::vector<std::string> sorted;
        // AccountSortOrder returns indexes into views, not names. For the Swedish row views holds
        // Örjan, Zack, Olle, Anna, so the expected order is 3, 2, 1, 0.
        for (std::size_t index : AccountSortOrder(views)) {
            sorted.emplace_back(views[index]);
        }
        EXPECT_EQ(sorted, c.sorted) << c.locale;
        // Neighbours are compared both ways, since swapping the arguments must flip the sign, and
        // the strict results show that no two different names tie. The condition adds to i rather
        // than subtracting from size(), which would wrap around for an empty list.
        for (std::size_t i = 0; i + 1 < c.sorted.size(); ++i) {
            EXPECT_LT(CompareAccountTexts(c.sorted[i], c.sorted[i + 1]), 0)
                << c.sorted[i] << " " << c.sorted[i + 1];
            EXPECT_GT(CompareAccountTexts(c.sorted[i + 1], c.sorted[i]), 0);
        }
    }
}

TEST(AccountNames, OnlyEqualBytesCompareEqual)
{
    const CollationLocale locale("en_US");
    // Canonically equal (composed and decomposed é): the collation calls them equal, the order
    // must not, or a sorted list could not tell the two lines apart.
    const std::string composed = "caf\xC3\xA9";
    const std::string decomposed = "cafe\xCC\x81";
    EXPECT_NE(CompareAccountTexts(composed, decomposed), 0);
    EXPECT_EQ(CompareAccountTexts(composed, decomposed), -CompareAccountTexts(decomposed, composed));
    EXPECT_EQ(CompareAccountTexts(composed, composed), 0);
    // Bytes that are not UTF-8 still order totally and fold only their ASCII letters.
    EXPECT_NE(CompareAccountTexts("a\xFF", "a\xFE"), 0);
    EXPECT_EQ(LowerAccountName("AB\xFF"), "ab\xFF");
    EXPECT_EQ(LowerAccountName("Ä\xFFÉ\xC3"), "ä\xFFé\xC3");
    EXPECT_FALSE(AccountNamesEqual("\xFF", "\xFE"));
}

TEST(AccountNames, GroupNamesSortedByCollationKeepingEqualNames)
{
    const CollationLocale locale("zh_CN");
    // Two groups share the name staff, to show that equal names are both listed and not merged:
    // five groups give five names.
    std::vector<t_group> groups(5);
    groups[0].groupName = "staff";
    groups[1].groupName = "张三组";
    groups[2].groupName = "Admins";
    groups[3].groupName = "阿明组";
    groups[4].groupName = "staff";
    // A Chinese collation puts Han names first, in pinyin order.
    EXPECT_EQ(SortedGroupNames(groups),
              (std::vector<std::string>{"阿明组", "张三组", "Admins", "staff", "staff"}));
}

TEST(NewAccounts, UserWithAndWithoutGroup)
{
    // Without a group there is nothing to inherit, so the flags below must start with a definite 0
    // or 1.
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
    // Unlike those flags, the speed modes start as kSpeedAsGroup even for a user who has no group.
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
    // A group copy is complete, so it keeps the speed rules, address lists and description that a
    // user copy leaves behind.
    t_group copy = CopyGroupAccount(source, "staff2");
    EXPECT_EQ(copy.groupName, "staff2");
    // The name is the one permitted difference; with the source's name put back, the two can be
    // compared as a whole.
    copy.groupName = source.groupName;
    EXPECT_EQ(copy, source);
}

std::vector<t_group> GroupsNamed(const std::vector<std::string>& names)
{
    std::vector<t_group> groups(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        groups[i].groupName = names[i];
    }
    return groups;
}

TEST(GroupNames, ExactBytesWinOverLetterCase)
{
    struct Case
    {
        std::vector<std::string> groups;
        const char* stored;
        int named; // -1: no group
    };
    const Case cases[] = {
        {{"DEV", "dev"}, "dev", 1},
        {{"dev", "DEV"}, "DEV", 1},
        {{"DEV", "dev"}, "Dev", 0}, // no exact match: of the two, the smaller bytes, whatever the order
        {{"dev", "DEV"}, "Dev", 1},
        {{"Группа", "группа"}, "группа", 1},
        {{"Группа", "группа"}, "Группа", 0},
        {{"staff"}, "STAFF", 0},
        {{"straße-team", "Straße"}, "STRASSE", -1}, // ß is not ss
        {{"Straße"}, "STRAßE", 0},
        {{"finance"}, "ﬁ", -1}, // ﬁ is not fi
        {{"finance"}, "ﬁnance", -1},
        {{"İnfo"}, "i", -1}, // a prefix names no group
        {{"İnfo"}, "info", 0},
        {{"staff"}, "", -1},
        {{""}, "", -1},
        {{}, "staff", -1},
        {{"a\xFF", "A\xFE"}, "A\xFF", 0}, // bytes that are not UTF-8 lower their ASCII letters only
        {{"a\xFF"}, "a\xFE", -1},
    };
    for (const Case& c : cases) {
        const CGroupNameIndex fromNames(c.groups);
        const std::vector<t_group> groups = GroupsNamed(c.groups);
        const CGroupNameIndex fromGroups(groups);
        const std::optional<std::size_t> expected =
            c.named < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(c.named));
        EXPECT_EQ(fromNames.Find(c.stored), expected) << c.stored;
        EXPECT_EQ(fromGroups.Find(c.stored), expected) << c.stored;
    }
}

TEST(GroupEdits, RenameReachesOnlyTheGroupsOwnUsers)
{
    std::vector<t_group> groups = GroupsNamed({"staff", "guests"});
    std::vector<t_user> users = {UserOf("a", "Staff"), UserOf("b", "staff"), UserOf("c", "staffers"),
                                 UserOf("d", ""),      UserOf("e", "STAFF"), UserOf("f", "guests")};
    groups[0].groupName = "Crew";
    RenameGroupInUsers(users, groups, 0, "staff");
    EXPECT_EQ(NamesOf(users),
              (std::vector<std::string>{"a:Crew", "b:Crew", "c:staffers", "d:", "e:Crew", "f:guests"}));

    // Two groups in other letter case: each keeps its own users.
    groups = GroupsNamed({"Группа", "группа"});
    users = {UserOf("a", "Группа"), UserOf("b", "группа"), UserOf("c", "ГРУППА")};
    groups[1].groupName = "Team";
    RenameGroupInUsers(users, groups, 1, "группа");
    EXPECT_EQ(NamesOf(users), (std::vector<std::string>{"a:Группа", "b:Team", "c:ГРУППА"}));

    groups = GroupsNamed({"Équipe"});
    users = {UserOf("a", "ÉQUIPE"), UserOf("b", "équipe"), UserOf("c", "equipe")};
    groups[0].groupName = "Team";
    RenameGroupInUsers(users, groups, 0, "Équipe");
    EXPECT_EQ(NamesOf(users), (std::vector<std::string>{"a:Team", "b:Team", "c:equipe"}));
}

TEST(GroupEdits, RemovingAGroupInUse)
{
    const std::vector<t_group> groups = GroupsNamed({"staff", "guests", "admins"});
    const std::vector<t_user> users = {UserOf("a", "Staff"), UserOf("b", "guests"), UserOf("c", "STAFF"),
                                       UserOf("d", ""), UserOf("e", "staf")};
    EXPECT_TRUE(IsGroupInUse(users, groups, 0));
    EXPECT_FALSE(IsGroupInUse(users, groups, 2));
    EXPECT_TRUE(IsGroupInUse({UserOf("a", "ГОСТИ")}, GroupsNamed({"гости"}), 0));

    std::vector<t_user> deleted = users;
    DeleteUsersOfGroup(deleted, groups, 0);
    EXPECT_EQ(NamesOf(deleted), (std::vector<std::string>{"b:guests", "d:", "e:staf"}));

    std::vector<t_user> moved = users;
    moved[0].accessEnabled = 2;
    AssignUsersOfGroup(moved, groups, 0, "guests");
    EXPECT_EQ(NamesOf(moved), (std::vector<std::string>{"a:guests", "b:guests", "c:guests", "d:", "e:staf"}));
    EXPECT_EQ(moved[0].accessEnabled, 2); // "as the group" stays

    std::vector<t_user> orphaned = users;
    AssignUsersOfGroup(orphaned, groups, 0, "");
    EXPECT_EQ(NamesOf(orphaned), (std::vector<std::string>{"a:", "b:guests", "c:", "d:", "e:staf"}));
}

TEST(GroupEdits, RemovingOneOfTwoGroupsInOtherLetterCaseKeepsTheOthersUsers)
{
    const std::vector<t_group> groups = GroupsNamed({"Группа", "группа"});
    const std::vector<t_user> users = {UserOf("a", "Группа"), UserOf("b", "группа"), UserOf("c", "группа")};
    std::vector<t_user> deleted = users;
    DeleteUsersOfGroup(deleted, groups, 1);
    EXPECT_EQ(NamesOf(deleted), (std::vector<std::string>{"a:Группа"}));
    deleted = users;
    DeleteUsersOfGroup(deleted, groups, 0);
    EXPECT_EQ(NamesOf(deleted), (std::vector<std::string>{"b:группа", "c:группа"}));
    std::vector<t_user> moved = users;
    AssignUsersOfGroup(moved, groups, 1, "");
    EXPECT_EQ(NamesOf(moved), (std::vector<std::string>{"a:Группа", "b:", "c:"}));
}
