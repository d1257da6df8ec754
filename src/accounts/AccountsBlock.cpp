/*
 * Reads and writes the accounts block: a 16-bit group count and the group records, then the same
 * for users. Each Decode or Encode returns the position where the next record begins, and null
 * stops the run, so the groups have to be handled before the users. Reading either collects the
 * records in vectors or hands them out one at a time; writing measures first, then fills a buffer
 * of exactly that size.
 */
#include "accounts/AccountsBlock.h"

#include "accounts/WireBytes.h"
#include "accounts/WireString.h"
#include "protocol/MessageSize.h"

#include <algorithm>

namespace {

// The smallest wire forms, to bound what a count read from the block may reserve.
constexpr std::size_t kMinGroupSize = 30;
constexpr std::size_t kMinUserSize = kMinGroupSize + 4;

// Appends to `records`. A record that fails is removed, but those decoded before it stay, so
// callers must go by the return value.
template <typename Record>
bool ReadRecords(const std::uint8_t*& p, const std::uint8_t* end, std::vector<Record>& records,
                 std::size_t minSize)
{
    if (wire::Remaining(p, end) < 2) {
        return false;
    }
    std::size_t count = wire::ReadBE16(p);
    p += 2;
    // The count is only a claim until the records decode. If it says 65535 groups and 300 bytes
    // remain, room is reserved for 300 / 30 = 10.
    records.reserve(records.size() + std::min(count, wire::Remaining(p, end) / minSize));
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* next = records.emplace_back().Decode(p, wire::Remaining(p, end));
        if (next == nullptr) {
            records.pop_back();
            return false;
        }
        p = next;
    }
    return true;
}

// The record given to `visit` lives only for that call. A false from `visit` looks the same to the
// caller as a malformed record, and earlier records have been visited by then.
template <typename Record>
bool VisitRecords(const std::uint8_t*& p, const std::uint8_t* end,
                  const std::function<bool(const Record&)>& visit)
{
    if (wire::Remaining(p, end) < 2) {
        return false;
    }
    const std::size_t count = wire::ReadBE16(p);
    p += 2;
    for (std::size_t i = 0; i < count; ++i) {
        Record record;
        const std::uint8_t* next = record.Decode(p, wire::Remaining(p, end));
        if (next == nullptr || !visit(record)) {
            return false;
        }
        p = next;
    }
    return true;
}

template <typename Record> std::uint8_t* WriteRecords(std::uint8_t* out, const std::vector<Record>& records)
{
    // Null passes through, so BuildAccountsBlock can write both lists and test once at the end.
    if (out == nullptr || records.size() > wire::kMaxCount) {
        return nullptr;
    }
    out = wire::WriteBE16(out, static_cast<std::uint16_t>(records.size()));
    for (const Record& record : records) {
        out = record.Encode(out);
        if (out == nullptr) {
            return nullptr;
        }
    }
    return out;
}

} // namespace

bool ParseAccountsBlock(const std::uint8_t* data, std::size_t length, std::vector<t_group>& groups,
                        std::vector<t_user>& users)
{
    if (data == nullptr) {
        return false;
    }
    const std::uint8_t* p = data;
    const std::uint8_t* end = data + length;
    return ReadRecords(p, end, groups, kMinGroupSize) && ReadRecords(p, end, users, kMinUserSize);
}

bool ForEachAccountRecord(const std::uint8_t* data, std::size_t length,
                          const std::function<bool(const t_group&)>& onGroup,
                          const std::function<bool(const t_user&)>& onUser)
{
    if (data == nullptr) {
        return false;
    }
    const std::uint8_t* p = data;
    const std::uint8_t* end = data + length;
    return VisitRecords(p, end, onGroup) && VisitRecords(p, end, onUser);
}

std::size_t AccountsBlockSize(const std::vector<t_group>& groups, const std::vector<t_user>& users)
{
    // Two bytes for each of the two counts, which are written even for empty lists.
    std::size_t size = 4;
    for (const t_group& group : groups) {
        size += group.EncodedSize();
    }
    for (const t_user& user : users) {
        size += user.EncodedSize();
    }
    return size;
}

bool BuildAccountsBlock(const std::vector<t_group>& groups, const std::vector<t_user>& users,
                        std::vector<std::uint8_t>& block)
{
    const std::size_t size = AccountsBlockSize(groups, users);
    if (!FitsOneMessage(size)) {
        block.clear();
        return false;
    }
    block.assign(size, 0);
    std::uint8_t* out = WriteRecords(block.data(), groups);
    out = WriteRecords(out, users);
    // Encode is given no buffer end, so EncodedSize has to match what it writes; a null from
    // either list also fails this comparison.
    if (out != block.data() + block.size()) {
        block.clear();
        block.shrink_to_fit();
        return false;
    }
    return true;
}
