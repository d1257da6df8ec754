#pragma once
// Which group a user's stored group name names, in one place for the dialogs, the shell tool and
// the stand-in. The same bytes always win; only when no group has them does a group whose name
// is equal in lower case count (AccountNamesEqual), and of several such the one whose name has
// the smallest bytes, so that the answer never hangs on the order of the list. "Группа" and
// "группа" are two groups when both exist; "STRASSE" names no group "straße".

#include "accounts/Group.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Keeps views of the names, which must outlive the index.
class CGroupNameIndex
{
public:
    explicit CGroupNameIndex(const std::vector<std::string>& names);
    explicit CGroupNameIndex(const std::vector<t_group>& groups);

    // The position of the group `stored` names; nullopt for none (or an empty name).
    std::optional<std::size_t> Find(std::string_view stored) const;

private:
    void Add(const std::string& name, std::size_t index);

    std::vector<std::string_view> m_names;
    std::unordered_map<std::string_view, std::size_t> m_exact;
    std::unordered_map<std::string, std::size_t> m_lower;
};
