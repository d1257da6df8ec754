/*
 * Encodes the session list and the changes to it. A payload opens with an operation byte, and an
 * event adds a second byte for its kind. FullList and Transfer both rely on TransferFields, so a
 * transfer has the same layout in the list and in an event.
 */
#include "UserControlEncoder.h"

#include "ByteWriter.h"

namespace usercontrol {
namespace {

constexpr auto kOpFullList = static_cast<std::uint8_t>(UserControlOp::FullList);
constexpr auto kOpEvent = static_cast<std::uint8_t>(UserControlOp::Event);
constexpr auto kConnected = static_cast<std::uint8_t>(UserControlEvent::Connected);
constexpr auto kAccount = static_cast<std::uint8_t>(UserControlEvent::AccountChanged);
constexpr auto kDisconnected = static_cast<std::uint8_t>(UserControlEvent::Disconnected);
constexpr auto kTransfer = static_cast<std::uint8_t>(UserControlEvent::Transfer);
constexpr auto kProgress = static_cast<std::uint8_t>(UserControlEvent::Progress);

// Without a transfer a single zero byte is written. Otherwise the low five bits hold the mode and
// the flags announce the fields that follow: a download, mode 3, is 0x63 with a known size and
// 0x23 without, where the size field is left out.
void TransferFields(ByteWriter& w, const SessionRecord& s)
{
    if (s.transferMode == 0) {
        w.U8(0);
        return;
    }
    std::uint8_t mode = s.transferMode & 0x1F;
    mode |= kHasOffset;
    if (s.totalSize >= 0) {
        mode |= kHasSize;
    }
    w.U8(mode).Text16(s.physicalFile).Text16(s.logicalFile);
    w.LE64(static_cast<std::uint64_t>(s.offset));
    if (mode & kHasSize) {
        w.LE64(static_cast<std::uint64_t>(s.totalSize));
    }
}

} // namespace

// The count has 16 bits, so the list is cut at 65535 entries. The loop stops at the same limit,
// which keeps the count equal to the entries written: 70000 sessions give a count of 65535 and as
// many records.
std::string FullList(const std::vector<const SessionRecord*>& sessions)
{
    ByteWriter w;
    w.U8(kOpFullList).BE16(static_cast<std::uint16_t>(sessions.size() > 0xFFFF ? 0xFFFF : sessions.size()));
    std::size_t written = 0;
    for (const SessionRecord* s : sessions) {
        if (written++ == 0xFFFF) {
            break;
        }
        w.LE32(static_cast<std::uint32_t>(s->id)).Text16(s->address).LE32(s->port).Text16(s->account);
        TransferFields(w, *s);
    }
    return w.Take();
}

std::string Connected(std::int32_t id, const std::string& address, std::uint32_t port)
{
    ByteWriter w;
    w.U8(kOpEvent).U8(kConnected).LE32(static_cast<std::uint32_t>(id)).Text16(address).LE32(port);
    return w.Take();
}

std::string AccountChanged(std::int32_t id, const std::string& account)
{
    ByteWriter w;
    w.U8(kOpEvent).U8(kAccount).LE32(static_cast<std::uint32_t>(id)).Text16(account);
    return w.Take();
}

std::string Disconnected(std::int32_t id)
{
    ByteWriter w;
    w.U8(kOpEvent).U8(kDisconnected).LE32(static_cast<std::uint32_t>(id));
    return w.Take();
}

std::string Transfer(const SessionRecord& session)
{
    ByteWriter w;
    w.U8(kOpEvent).U8(kTransfer).LE32(static_cast<std::uint32_t>(session.id));
    TransferFields(w, session);
    return w.Take();
}

// No count is written. An entry takes 12 bytes, so the length tells the number: two entries make 2
// + 24 = 26 bytes.
std::string Progress(const std::vector<std::pair<std::int32_t, std::int64_t>>& entries)
{
    ByteWriter w;
    w.U8(kOpEvent).U8(kProgress);
    for (const auto& [id, offset] : entries) {
        w.LE32(static_cast<std::uint32_t>(id)).LE64(static_cast<std::uint64_t>(offset));
    }
    return w.Take();
}

} // namespace usercontrol
