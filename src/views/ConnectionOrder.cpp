/*
 * Gives connections collation keys, shares equal keys through a pool and compares rows by prefix,
 * then full key, then ID. An entry's prefix must come from the key it points to, since the
 * comparison settles on the prefix first.
 */
#include "views/ConnectionOrder.h"

#include "accounts/AccountNameOrder.h"
#include "views/UsersListColumns.h"

#include <utility>

std::string ConnectionSortKey(std::string_view text)
{
    return AccountSortKey(text);
}

std::string ConnectionSortKeyFor(const t_connection& connection, int column)
{
    if (column == kColumnAccount) {
        return ConnectionSortKey(connection.accountText);
    }
    if (column == kColumnAddress) {
        return ConnectionSortKey(connection.address);
    }
    return {};
}

std::shared_ptr<const std::string> CSortKeys::Intern(std::string key)
{
    // The pool holds weak pointers, so an entry can outlive its key; such an entry gets a fresh
    // copy below.
    auto [it, added] = m_keys.try_emplace(std::move(key));
    std::shared_ptr<const std::string> shared = it->second.lock();
    if (!shared) {
        shared = std::make_shared<const std::string>(it->first);
        it->second = shared;
    }
    if (added && m_keys.size() > m_sweepAt) {
        // Amortised: a sweep runs only after the pool has doubled since the last one.
        std::erase_if(m_keys, [](const auto& entry) { return entry.second.expired(); });
        // With 10 keys left, the next sweep waits until the pool exceeds 84.
        m_sweepAt = 2 * m_keys.size() + 64;
    }
    return shared;
}

std::uint64_t SortKeyPrefix(const std::string* key)
{
    std::uint64_t prefix = 0;
    const std::size_t size = key != nullptr ? key->size() : 0;
    for (std::size_t i = 0; i < 8; ++i) {
        // "AB" gives 0x4142000000000000. Without the unsigned cast, a byte above 0x7F could
        // sign-extend over the bytes before it.
        prefix = (prefix << 8) | (i < size ? static_cast<unsigned char>((*key)[i]) : 0u);
    }
    return prefix;
}

t_rowentry t_connectionorder::EntryOf(const t_connection* connection) const
{
    return EntryFor(connection->sortKey.get(), connection->sortPrefix, connection->id, connection);
}

t_rowentry t_connectionorder::EntryFor(const std::string* key, std::uint64_t keyPrefix, std::int32_t id,
                                       const t_connection* connection) const
{
    if (column == kColumnAccount || column == kColumnAddress) {
        return {keyPrefix, key, id, connection};
    }
    // Flipping the sign bit keeps signed order in an unsigned prefix: -1 becomes 0x7FFFFFFF, 0
    // becomes 0x80000000.
    return {static_cast<std::uint32_t>(id) ^ 0x80000000u, nullptr, id, connection};
}

bool t_connectionorder::operator()(const t_rowentry& a, const t_rowentry& b) const
{
    // Swapping the operands, not negating the result, keeps equal entries unordered when
    // descending too.
    const t_rowentry& first = direction == 1 ? b : a;
    const t_rowentry& second = direction == 1 ? a : b;
    if (first.prefix != second.prefix) {
        return first.prefix < second.prefix;
    }
    // Equal pointers mean equal keys, leaving only the ID to decide.
    if (first.key != second.key && first.key != nullptr && second.key != nullptr) {
        const int order = first.key->compare(*second.key);
        if (order != 0) {
            return order < 0;
        }
    }
    return first.id < second.id;
}
