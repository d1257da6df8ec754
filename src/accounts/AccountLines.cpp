/*
 * Keeps two parallel vectors in step, the sorted names and the record index behind each, so that a
 * line leads back to its record. Erase drops a line without renumbering; when the record itself
 * goes too, RecordErased closes the gap in the indexes.
 */
#include "accounts/AccountLines.h"

#include "accounts/AccountEdits.h"
#include "accounts/AccountNameOrder.h"

void CAccountLines::Fill(const std::vector<std::string_view>& names)
{
    m_names.clear();
    m_records.clear();
    m_names.reserve(names.size());
    m_records.reserve(names.size());
    for (std::size_t index : AccountSortOrder(names)) {
        m_names.emplace_back(names[index]);
        m_records.push_back(static_cast<int>(index));
    }
}

std::size_t CAccountLines::Insert(std::string name, int record)
{
    // The position must be found before `name` is moved from.
    const std::size_t line = SortedInsertPosition(m_names, name);
    m_names.insert(m_names.begin() + static_cast<std::ptrdiff_t>(line), std::move(name));
    m_records.insert(m_records.begin() + static_cast<std::ptrdiff_t>(line), record);
    return line;
}

void CAccountLines::Erase(std::size_t line)
{
    m_names.erase(m_names.begin() + static_cast<std::ptrdiff_t>(line));
    m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(line));
}

void CAccountLines::RecordErased(int index)
{
    for (int& record : m_records) {
        // After record 2 is erased, the indexes 0, 1, 3, 4 become 0, 1, 2, 3.
        if (record > index) {
            --record;
        }
    }
}

bool CAccountLines::IsTaken(std::string_view name, std::size_t skip) const
{
    return IsAccountNameTaken(m_names, name, skip);
}
