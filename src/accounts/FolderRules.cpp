#include "accounts/FolderRules.h"

#include "accounts/AccountWireLimits.h"
#include "platform/Translate.h"

namespace {

// The order must match FolderRight, because the enum value is the index here and in
// t_folderrights. A swapped pair would silently store one right as another.
constexpr int t_sharedfolder::*kRightFields[kFolderRightCount] = {
    &t_sharedfolder::readFiles,   &t_sharedfolder::writeFiles,     &t_sharedfolder::deleteFiles,
    &t_sharedfolder::appendFiles, &t_sharedfolder::createDirs,     &t_sharedfolder::deleteDirs,
    &t_sharedfolder::listDirs,    &t_sharedfolder::includeSubdirs, &t_sharedfolder::autoCreate,
};

} // namespace

int& RightField(t_sharedfolder& folder, FolderRight right)
{
    return folder.*kRightFields[static_cast<std::size_t>(right)];
}

t_folderrights RightsOf(const t_sharedfolder& folder)
{
    t_folderrights rights{};
    for (std::size_t i = 0; i < kFolderRightCount; ++i) {
        rights[i] = folder.*kRightFields[i];
    }
    return rights;
}

void StoreRights(t_sharedfolder& folder, const t_folderrights& rights, bool withAutoCreate)
{
    // Leaving out the last entry skips autoCreate only as long as AutoCreate stays last in both
    // the enum and the table.
    const std::size_t count = withAutoCreate ? kFolderRightCount : kFolderRightCount - 1;
    for (std::size_t i = 0; i < count; ++i) {
        folder.*kRightFields[i] = rights[i];
    }
}

std::string JoinAliases(const std::vector<std::string>& aliases)
{
    std::string text;
    for (const std::string& alias : aliases) {
        text += alias;
        text += '|';
    }
    // The loop also removes separators left by empty aliases at the end: "a", "b", "" becomes
    // "a|b||" and then "a|b". Empty aliases at the front keep their "|".
    while (!text.empty() && text.back() == '|') {
        text.pop_back();
    }
    return text;
}

std::string NormaliseAliasText(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        // Dropping a "|" that follows a kept one collapses a run of any length in one pass:
        // "||a|||b|" becomes "|a|b|", and the trim below leaves "a|b".
        if (c == '|' && !result.empty() && result.back() == '|') {
            continue;
        }
        result += c;
    }
    const std::size_t first = result.find_first_not_of('|');
    if (first == std::string::npos) {
        return {};
    }
    const std::size_t last = result.find_last_not_of('|');
    return result.substr(first, last - first + 1);
}

std::vector<std::string> SplitAliases(std::string_view text)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('|', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        if (end > start) {
            pieces.emplace_back(text.substr(start, end - start));
        }
        // When no "|" is left, end is text.size(), so start moves one past it and the loop ends,
        // even for an empty text.
        start = end + 1;
    }
    return pieces;
}

t_sharedfolder NewSharedFolder(bool isHome)
{
    t_sharedfolder folder;
    folder.readFiles = 1;
    folder.listDirs = 1;
    folder.includeSubdirs = 1;
    folder.isHome = isHome ? 1 : 0;
    return folder;
}

void MakeHomeFolder(std::vector<t_sharedfolder>& folders, std::size_t index)
{
    // Each flag is rewritten, which clears any earlier home folder. An index outside the list
    // leaves no home folder at all.
    for (std::size_t i = 0; i < folders.size(); ++i) {
        folders[i].isHome = i == index ? 1 : 0;
    }
}

namespace {

std::string_view WithoutTrailingBackslashes(std::string_view path)
{
    while (!path.empty() && path.back() == '\\') {
        path.remove_suffix(1);
    }
    return path;
}

} // namespace

bool IsValidSharedPath(std::string_view path)
{
    const std::string_view kept = WithoutTrailingBackslashes(path);
    // "/" is compared after the trim, so "/\" is refused as well as "/".
    return !kept.empty() && kept != "/";
}

bool IsValidAlias(std::string_view alias)
{
    return !WithoutTrailingBackslashes(alias).empty();
}

t_foldercheck CheckSharedFolders(std::vector<t_sharedfolder>& folders, bool needsHome)
{
    if (needsHome && folders.empty()) {
        return {FolderCheck::NoFolders};
    }
    if (!FitsWireCount(folders.size())) {
        // No single folder is at fault here, so the last one is given as the index; the list
        // cannot be empty at this point.
        return {FolderCheck::TooMany, folders.size() - 1};
    }
    bool hasHome = false;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        t_sharedfolder& folder = folders[i];
        if (!IsValidSharedPath(folder.path)) {
            return {FolderCheck::InvalidPath, i};
        }
        if (!FitsWireText(folder.path)) {
            return {FolderCheck::TooLong, i};
        }
        if (folder.isHome) {
            // Clearing comes before the alias checks, so a bad alias on a home folder cannot fail
            // the check. The change stays even if a later folder is refused.
            folder.aliases.clear();
            hasHome = true;
        }
        if (!FitsWireCount(folder.aliases.size())) {
            return {FolderCheck::TooMany, i};
        }
        for (const std::string& alias : folder.aliases) {
            if (!IsValidAlias(alias)) {
                return {FolderCheck::InvalidAlias, i};
            }
            if (!FitsWireText(alias)) {
                return {FolderCheck::TooLong, i};
            }
        }
    }
    if (needsHome && !hasHome) {
        return {FolderCheck::NoHome};
    }
    return {FolderCheck::Ok};
}

std::string FolderCheckMessage(FolderCheck result)
{
    switch (result) {
    case FolderCheck::Ok:
        break;
    case FolderCheck::NoFolders:
        return Translate("FolderRules", "你必须至少共享一个目录并将其设为主目录。");
    case FolderCheck::InvalidPath:
        return Translate("FolderRules", "至少有一个共享目录不是有效的逻辑路径。");
    case FolderCheck::NoHome:
        return Translate("FolderRules", "你必须设置一个主目录");
    case FolderCheck::InvalidAlias:
        return Translate("FolderRules", "至少有一个别名不是有效的逻辑路径。");
    case FolderCheck::TooLong:
        return TooLongTextMessage();
    case FolderCheck::TooMany:
        return TooManyEntriesMessage();
    }
    return {};
}
