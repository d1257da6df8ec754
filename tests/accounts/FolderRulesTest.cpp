/*
 * Checks the editing rules for shared folders: alias text, rights boxes, the single home folder
 * and the validation of a whole folder list. The rights array is indexed by FolderRight and copied
 * to and from int fields of t_sharedfolder, which PermissionWord packs into bits.
 * CheckSharedFolders reports the first fault but also edits the list it is given, because it
 * clears the home folder's aliases.
 */
#include "accounts/FolderRules.h"

#include <gtest/gtest.h>

namespace {

// Starts from NewSharedFolder, so the rights are those of a new folder and a case states only the
// path, home flag and aliases that matter to it.
t_sharedfolder Folder(std::string path, bool home = false, std::vector<std::string> aliases = {})
{
    t_sharedfolder folder = NewSharedFolder(home);
    folder.path = std::move(path);
    folder.aliases = std::move(aliases);
    return folder;
}

} // namespace

TEST(FolderAliases, TypedTextBecomesTheNonEmptyPiecesAndItsShownForm)
{
    struct Case
    {
        const char* typed;
        const char* shown;
        std::vector<std::string> aliases;
    };
    const Case cases[] = {
        {"", "", {}},
        {"|||", "", {}},
        {"/a", "/a", {"/a"}},
        {"/a|/b", "/a|/b", {"/a", "/b"}},
        {"||/a||||/b|", "/a|/b", {"/a", "/b"}},
        {"|/a|||/b||/c||", "/a|/b|/c", {"/a", "/b", "/c"}},
        {"C:\\pub\\x| /y ", "C:\\pub\\x| /y ", {"C:\\pub\\x", " /y "}}, // no trimming of blanks
        {"/媒体|/资料", "/媒体|/资料", {"/媒体", "/资料"}},
    };
    for (const Case& c : cases) {
        const std::string shown = NormaliseAliasText(c.typed);
        EXPECT_EQ(shown, c.shown) << c.typed;
        // The shown form must split into the expected pieces, and those pieces must join back to
        // it, so the two directions agree. For "||/a||||/b|" the empty pieces vanish and "/a|/b"
        // is left.
        EXPECT_EQ(SplitAliases(shown), c.aliases) << c.typed;
        EXPECT_EQ(JoinAliases(c.aliases), shown) << c.typed;
    }
}

TEST(FolderAliases, JoinDropsOnlyTrailingSeparators)
{
    EXPECT_EQ(JoinAliases({}), "");
    // The joined text "/a|/b|" loses its last separator although that character came from the
    // alias itself. An empty alias in the middle is kept and shows as a double separator.
    EXPECT_EQ(JoinAliases({"/a", "/b|"}), "/a|/b");
    EXPECT_EQ(JoinAliases({"/a", "", "/b"}), "/a||/b");
}

TEST(FolderRights, BoxesMapToTheirOwnFields)
{
    struct Case
    {
        FolderRight right;
        // A pointer to member lets one loop read a different int field of the folder for each row.
        int t_sharedfolder::*field;
        std::uint16_t wordBit;
    };
    const Case cases[] = {
        {FolderRight::Read, &t_sharedfolder::readFiles, 1u << 6},
        {FolderRight::Write, &t_sharedfolder::writeFiles, 1u << 7},
        {FolderRight::Delete, &t_sharedfolder::deleteFiles, 1u << 5},
        {FolderRight::Append, &t_sharedfolder::appendFiles, 1u << 4},
        {FolderRight::CreateDirs, &t_sharedfolder::createDirs, 1u << 0},
        {FolderRight::DeleteDirs, &t_sharedfolder::deleteDirs, 1u << 1},
        {FolderRight::ListDirs, &t_sharedfolder::listDirs, 1u << 2},
        {FolderRight::IncludeSubdirs, &t_sharedfolder::includeSubdirs, 1u << 3},
        {FolderRight::AutoCreate, &t_sharedfolder::autoCreate, 1u << 9},
    };
    for (const Case& c : cases) {
        t_sharedfolder folder;
        t_folderrights rights{};
        rights[static_cast<std::size_t>(c.right)] = 1;
        // Just one right is set per row, so comparing the whole word with a single bit shows that
        // the right reaches its own bit and that no other bit is raised.
        StoreRights(folder, rights, true);
        EXPECT_EQ(folder.*c.field, 1);
        EXPECT_EQ(folder.PermissionWord(), c.wordBit);
        // Comparing addresses shows that RightField refers to the field inside this folder, not to
        // a copy or to another field that happens to hold the same value.
        EXPECT_EQ(&RightField(folder, c.right), &(folder.*c.field));
        EXPECT_EQ(RightsOf(folder), rights);
    }
}

TEST(FolderRights, StoringWithoutAutoCreateKeepsTheFoldersValueAndHome)
{
    t_sharedfolder folder;
    folder.autoCreate = 1;
    folder.isHome = 1;
    t_folderrights rights{};
    rights.fill(0);
    // With false as the last argument autoCreate stays 1 although the array holds 0 for it; the
    // later call with true lets the 0 through. The home flag is not among the rights, so it
    // survives both calls.
    StoreRights(folder, rights, false);
    EXPECT_EQ(folder.autoCreate, 1);
    EXPECT_EQ(folder.isHome, 1);
    StoreRights(folder, rights, true);
    EXPECT_EQ(folder.autoCreate, 0);
    EXPECT_EQ(folder.isHome, 1);
}

TEST(SharedFolders, NewFolderReadsAndListsWithSubdirectories)
{
    const t_sharedfolder folder = NewSharedFolder(true);
    EXPECT_EQ(folder.path, "");
    EXPECT_TRUE(folder.aliases.empty());
    // Bits 6, 2 and 3 are read, list and include subdirectories. Bit 8 is the home flag, set here
    // because the folder was created with true.
    EXPECT_EQ(folder.PermissionWord(), (1u << 6) | (1u << 2) | (1u << 3) | (1u << 8));
    EXPECT_EQ(NewSharedFolder(false).isHome, 0);
}

TEST(SharedFolders, MakeHomeLeavesExactlyOneHomeAndKeepsAliases)
{
    // Two folders start as home, on both sides of the chosen index, so the call has to clear every
    // other flag and not just the first one it meets.
    std::vector<t_sharedfolder> folders = {Folder("/a", true), Folder("/b", false, {"/x"}),
                                           Folder("/c", true)};
    MakeHomeFolder(folders, 1);
    EXPECT_EQ(folders[0].isHome, 0);
    EXPECT_EQ(folders[1].isHome, 1);
    EXPECT_EQ(folders[2].isHome, 0);
    EXPECT_EQ(folders[1].aliases, std::vector<std::string>{"/x"});
}

TEST(SharedFolders, PathsTheServerCannotShare)
{
    // What the accounts decoder refuses (empty once trailing backslashes are gone) and "/".
    for (const char* bad : {"", "/", "\\", "\\\\", "\\\\\\", "/\\"}) {
        EXPECT_FALSE(IsValidSharedPath(bad)) << bad;
    }
    // "//" passes because only the single slash is refused, and "a" followed by three backslashes
    // passes because a name is left once those are gone.
    for (const char* good :
         {"/srv/ftp", "C:\\pub", "C:\\pub\\", "C:", "//", "/home/:u", " ", "共享", "a\\\\\\"}) {
        EXPECT_TRUE(IsValidSharedPath(good)) << good;
    }
    // Aliases follow a looser rule than paths: a lone "/" is accepted here, while empty text and
    // text of backslashes alone are refused.
    for (const char* bad : {"", "\\", "\\\\\\"}) {
        EXPECT_FALSE(IsValidAlias(bad)) << bad;
    }
    for (const char* good : {"/", "/pub", "C:\\pub\\", "|"}) {
        EXPECT_TRUE(IsValidAlias(good)) << good;
    }
}

TEST(SharedFolders, CheckFindsTheFirstFaultInOrder)
{
    struct Case
    {
        const char* what;
        std::vector<t_sharedfolder> folders;
        bool needsHome;
        FolderCheck expected;
        // Stays 0 where the result does not point at a particular folder, as with NoFolders,
        // NoHome and Ok.
        std::size_t folder = 0;
    };
    // 65535 characters is the longest path that is accepted. The extra slash in tooLong makes
    // 65536, one more than a 16-bit length can carry.
    const std::string longest(65535, 'p');
    const std::string tooLong = "/" + longest;
    // The order of the checks shows where a case has two faults: "/a" and "/" with no home give
    // InvalidPath for folder 1, so a bad path is reported ahead of the missing home.
    const Case cases[] = {
        {"user without group and folders", {}, true, FolderCheck::NoFolders},
        {"account that needs no home", {}, false, FolderCheck::Ok},
        {"bad path wins over missing home", {Folder("/a"), Folder("/")}, true, FolderCheck::InvalidPath, 1},
        {"three backslashes", {Folder("/a"), Folder("\\\\\\")}, false, FolderCheck::InvalidPath, 1},
        {"alias of a lone backslash",
         {Folder("/a"), Folder("/b", false, {"/x", "\\"})},
         false,
         FolderCheck::InvalidAlias,
         1},
        {"home folder's bad alias goes with its aliases",
         {Folder("/a", true, {"\\"})},
         true,
         FolderCheck::Ok},
        {"longest path", {Folder(longest, true)}, true, FolderCheck::Ok},
        {"path over the wire's length", {Folder("/a"), Folder(tooLong)}, false, FolderCheck::TooLong, 1},
        {"alias over the wire's length", {Folder("/a", false, {tooLong})}, false, FolderCheck::TooLong, 0},
        {"more aliases than the wire counts",
         {Folder("/a", false, std::vector<std::string>(65536, "/x"))},
         false,
         FolderCheck::TooMany,
         0},
        {"empty path from a cancelled picker", {Folder("", true)}, false, FolderCheck::InvalidPath},
        {"no home", {Folder("/a"), Folder("/b")}, true, FolderCheck::NoHome},
        {"no home needed", {Folder("/a")}, false, FolderCheck::Ok},
        {"home set", {Folder("/a"), Folder("C:\\pub", true)}, true, FolderCheck::Ok},
    };
    for (const Case& c : cases) {
        // The check may clear aliases in the list it receives and the table is const, so each case
        // runs on its own copy.
        std::vector<t_sharedfolder> folders = c.folders;
        const t_foldercheck result = CheckSharedFolders(folders, c.needsHome);
        EXPECT_EQ(result.result, c.expected) << c.what;
        EXPECT_EQ(result.folder, c.folder) << c.what;
        // The message must be empty for Ok and have text for each other result in the table.
        EXPECT_EQ(FolderCheckMessage(c.expected).empty(), c.expected == FolderCheck::Ok) << c.what;
    }
    EXPECT_EQ(FolderCheckMessage(FolderCheck::NoFolders), "你必须至少共享一个目录并将其设为主目录。");
    EXPECT_EQ(FolderCheckMessage(FolderCheck::InvalidPath), "至少有一个共享目录不是有效的逻辑路径。");
    EXPECT_EQ(FolderCheckMessage(FolderCheck::NoHome), "你必须设置一个主目录");
}

TEST(SharedFolders, CheckRemovesAliasesOfTheHomeFolderOnly)
{
    std::vector<t_sharedfolder> folders = {Folder("/a", false, {"/a1"}), Folder("/b", true, {"/b1", "/b2"})};
    // Folder 1 is the home folder, so both its aliases go while folder 0 keeps its own. The result
    // is still Ok: the removal is not reported as a fault, and a caller sees it only in the list.
    EXPECT_EQ(CheckSharedFolders(folders, true).result, FolderCheck::Ok);
    EXPECT_EQ(folders[0].aliases, std::vector<std::string>{"/a1"});
    EXPECT_TRUE(folders[1].aliases.empty());
}
