#include "accounts/GroupNameIndex.h"

#include "accounts/AccountNameOrder.h"

CGroupNameIndex::CGroupNameIndex(const std::vector<std::string>& names)
{
    m_names.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        Add(names[i], i);
    }
}

CGroupNameIndex::CGroupNameIndex(const std::vector<t_group>& groups)
{
    m_names.reserve(groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        Add(groups[i].groupName, i);
    }
}

void CGroupNameIndex::Add(const std::string& name, std::size_t index)
{
    m_names.push_back(name);
    m_exact.emplace(name, index); // of two equal names the first
    const auto [at, added] = m_lower.emplace(LowerAccountName(name), index);
    if (!added && name < m_names[at->second]) {
        at->second = index;
    }
}

std::optional<std::size_t> CGroupNameIndex::Find(std::string_view stored) const
{
    if (stored.empty()) {
        return std::nullopt;
    }
    if (const auto exact = m_exact.find(stored); exact != m_exact.end()) {
        return exact->second;
    }
    if (const auto lower = m_lower.find(LowerAccountName(stored)); lower != m_lower.end()) {
        return lower->second;
    }
    return std::nullopt;
}
