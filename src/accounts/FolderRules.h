#pragma once
// Rules of the shared folders pages that need no window: the alias text of a folder line, the
// rights behind the check boxes, new folders, the home folder and the check run on OK.

#include "accounts/SharedFolder.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The rights in the order of the page's check boxes. AutoCreate exists on the group page only.
enum class FolderRight {
    Read,
    Write,
    Delete,
    Append,
    CreateDirs,
    DeleteDirs,
    ListDirs,
    IncludeSubdirs,
    AutoCreate,
};
constexpr std::size_t kFolderRightCount = 9;
using t_folderrights = std::array<int, kFolderRightCount>;

int& RightField(t_sharedfolder& folder, FolderRight right);
t_folderrights RightsOf(const t_sharedfolder& folder);
// withAutoCreate false leaves the folder's autoCreate as it is (the user page has no such box).
void StoreRights(t_sharedfolder& folder, const t_folderrights& rights, bool withAutoCreate);

// The aliases as the second column shows them: each one followed by "|", then every trailing
// "|" removed.
std::string JoinAliases(const std::vector<std::string>& aliases);
// A typed alias text with "||" collapsed until none is left and leading and trailing "|" removed.
std::string NormaliseAliasText(std::string_view text);
// The non-empty pieces of an alias text split at "|", in order.
std::vector<std::string> SplitAliases(std::string_view text);

// A new folder: empty path, read, list and subdirectories allowed, nothing else.
t_sharedfolder NewSharedFolder(bool isHome);
// Makes the folder at `index` the only home folder.
void MakeHomeFolder(std::vector<t_sharedfolder>& folders, std::size_t index);

// False for a path the server cannot share: a bare root separator, or one that is empty once
// its trailing backslashes are gone (as the accounts decoder drops them and refuses the rest).
bool IsValidSharedPath(std::string_view path);
// False for an alias the accounts decoder would refuse: empty once its trailing backslashes are
// gone.
bool IsValidAlias(std::string_view alias);

enum class FolderCheck { Ok, NoFolders, InvalidPath, NoHome, InvalidAlias, TooLong, TooMany };
struct t_foldercheck
{
    FolderCheck result = FolderCheck::Ok;
    std::size_t folder = 0; // the folder at fault, for InvalidPath, InvalidAlias, TooLong, TooMany
};
// The check on OK. needsHome: a user without a group, who needs a folder and a home folder.
// Removes the aliases of the home folder on the way, as they would make the tree recursive.
// Paths and aliases must also fit the block: TooLong for one over 65535 bytes, TooMany for more
// than 65535 folders or aliases of one folder.
t_foldercheck CheckSharedFolders(std::vector<t_sharedfolder>& folders, bool needsHome);
// The message for a failed check (UTF-8), empty for Ok.
std::string FolderCheckMessage(FolderCheck result);
