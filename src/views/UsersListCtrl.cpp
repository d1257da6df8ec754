#include "views/UsersListCtrl.h"

#include "platform/TextConv.h"
#include "platform/Translate.h"
#include "views/ConnectionTexts.h"
#include "views/PayloadReader.h"
#include "views/UsersListTexts.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace {

// Bits of the mode byte that announce the optional 64-bit fields after the two file names. Both
// are masked off before the mode is stored, so 0x61 is kept as 1.
constexpr std::uint8_t kOffsetFollows = 0x20;
constexpr std::uint8_t kSizeFollows = 0x40;

// CellText returns a reference, so its empty answer has to be a string that outlives the call.
const std::string& emptyText()
{
    static const std::string empty;
    return empty;
}

// What the account column shows for an account (empty when not logged in).
std::string_view accountTextOf(const std::string& account)
{
    return account.empty() ? TranslatedView("", UsersListTexts::kNotLoggedIn) : std::string_view(account);
}

void setAccount(t_connection& connection, std::string account)
{
    connection.account = std::move(account);
    // The shown text is derived from the stored name, because the parameter has been moved from by
    // now.
    connection.accountText = accountTextOf(connection.account);
}

// File names and the optional offset and size of a transfer, after its mode byte. Fields read
// before a shortfall keep their new values.
bool readTransfer(CPayloadReader& reader, std::uint8_t mode, t_connection& connection)
{
    std::string_view bytes;
    if (!reader.ReadText(bytes)) {
        return false;
    }
    connection.physicalFile = ConvFromNetwork(bytes);
    if (!reader.ReadText(bytes)) {
        return false;
    }
    connection.logicalFile = ConvFromNetwork(bytes);
    std::uint64_t value = 0;
    if (mode & kOffsetFollows) {
        if (!reader.ReadLe64(value)) {
            return false;
        }
        connection.currentOffset = static_cast<std::int64_t>(value);
    }
    if (mode & kSizeFollows) {
        if (!reader.ReadLe64(value)) {
            return false;
        }
        connection.totalSize = static_cast<std::int64_t>(value);
    }
    return true;
}

// Reads ID, address, port, account and mode in that order, then the transfer fields when the mode
// is not zero. A shortfall returns false with the connection half filled, and ParseFullList then
// drops it.
bool readRecord(CPayloadReader& reader, t_connection& connection)
{
    std::uint32_t value = 0;
    std::string_view bytes;
    if (!reader.Has(6) || !reader.ReadLe32(value) || !reader.ReadText(bytes)) {
        return false;
    }
    connection.id = static_cast<std::int32_t>(value);
    connection.address = ConvFromNetwork(bytes);
    if (!reader.ReadLe32(connection.port) || !reader.ReadText(bytes)) {
        return false;
    }
    setAccount(connection, ConvFromNetwork(bytes));
    std::uint8_t mode = 0;
    if (!reader.ReadU8(mode)) {
        return false;
    }
    if (mode != 0 && !readTransfer(reader, mode, connection)) {
        return false;
    }
    connection.transferMode = static_cast<std::uint8_t>(mode & ~(kOffsetFollows | kSizeFollows));
    connection.idText = ConnectionIdText(connection.id);
    return true;
}

} // namespace

CUsersListCtrl::CUsersListCtrl(CUsersListOwner* owner) : m_owner(owner) {}

CUsersListCtrl::~CUsersListCtrl()
{
    // Runs before the members are destroyed, so the rows still exist while the observer is told.
    if (m_observer) {
        m_observer->ListDestroyed();
    }
}

bool CUsersListCtrl::ParseUserControl(const std::uint8_t* data, std::size_t length)
{
    if (data == nullptr || length == 0) {
        return false;
    }
    switch (static_cast<UserControlOp>(data[0])) {
    case UserControlOp::FullList:
        return ParseFullList(data, length);
    case UserControlOp::Event:
        return ParseEvent(data, length);
    case UserControlOp::Kick:
    case UserControlOp::Ban:
        // Our own kick and ban echoed back: nothing to apply.
        return true;
    case UserControlOp::NotImplemented:
        ReportError(TranslatedView("", UsersListTexts::kOptionNotImplemented).data());
        return false;
    default:
        ReportError(TranslatedView("", UsersListTexts::kInvalidData).data());
        return false;
    }
}

bool CUsersListCtrl::ParseFullList(const std::uint8_t* data, std::size_t length)
{
    if (length < 3) {
        return false;
    }
    if (m_observer) {
        m_observer->BeginResetRows();
    }
    m_rows.Clear();
    m_rowNumbersValid = false;
    m_changed.clear();
    m_retired.clear();
    // Sessions listed before keep their connect times (a full list follows every login).
    ConnectionMap previous(&m_nodePool);
    previous.swap(m_connections);
    const std::int64_t now = Now();

    CPayloadReader reader(data, length, 1);
    std::uint16_t count = 0;
    reader.ReadBe16(count);
    m_connections.reserve(count);
    bool complete = true;
    // Records read before a cut-off one stay listed, so they are sorted and shown as well.
    for (std::uint16_t i = 0; i < count; ++i) {
        t_connection connection;
        if (!readRecord(reader, connection)) {
            complete = false;
            break;
        }
        const auto before = previous.find(connection.id);
        connection.speedTicks = m_speedTicks;
        connection.connectedAt = before != previous.end() && before->second.address == connection.address &&
                                         before->second.port == connection.port
                                     ? before->second.connectedAt
                                     : now;
        // The same ID twice: the later record wins, and the list keeps one row for it.
        const std::int32_t id = connection.id;
        m_connections.insert_or_assign(id, std::move(connection));
    }
    SortAll();
    if (m_observer) {
        m_observer->EndResetRows();
    }
    MarkAllChanged();
    if (m_owner) {
        m_owner->SetIconStatus();
    }
    return complete;
}

bool CUsersListCtrl::ParseEvent(const std::uint8_t* data, std::size_t length)
{
    if (length < 6) {
        return false;
    }
    switch (static_cast<UserControlEvent>(data[1])) {
    case UserControlEvent::Connected:
        return OnConnected(data, length);
    case UserControlEvent::AccountChanged:
        return OnAccount(data, length);
    case UserControlEvent::Disconnected:
        return OnDisconnected(data, length);
    case UserControlEvent::Transfer:
        return OnTransfer(data, length);
    case UserControlEvent::Progress:
        return OnProgress(data, length);
    default:
        return false;
    }
}

bool CUsersListCtrl::OnConnected(const std::uint8_t* data, std::size_t length)
{
    CPayloadReader reader(data, length, 2);
    t_connection connection;
    std::uint32_t id = 0;
    std::string_view address;
    if (!reader.ReadLe32(id) || !reader.ReadText(address) || !reader.ReadLe32(connection.port)) {
        return false;
    }
    connection.id = static_cast<std::int32_t>(id);
    connection.address = ConvFromNetwork(address);
    connection.idText = ConnectionIdText(connection.id);
    connection.connectedAt = Now();
    connection.speedTicks = m_speedTicks;
    setAccount(connection, std::string());

    // A reused ID replaces the old row, so the map and the rows never disagree.
    if (t_connection* old = Find(connection.id)) {
        RemoveRow(old);
    }
    SetSortKey(connection);
    InsertSorted(std::move(connection));
    if (m_rows.Size() == 1 && m_owner) {
        m_owner->SetIconStatus();
    }
    return true;
}

bool CUsersListCtrl::OnAccount(const std::uint8_t* data, std::size_t length)
{
    CPayloadReader reader(data, length, 2);
    std::uint32_t id = 0;
    reader.ReadLe32(id);
    if (length < 8) {
        return false;
    }
    t_connection* connection = Find(static_cast<std::int32_t>(id));
    std::string_view account;
    if (connection == nullptr || !reader.ReadText(account)) {
        return false;
    }
    MarkChanged(*connection);
    ChangeAccount(connection, ConvFromNetwork(account));
    NotifyMatchText(*connection);
    return true;
}

bool CUsersListCtrl::OnDisconnected(const std::uint8_t* data, std::size_t length)
{
    CPayloadReader reader(data, length, 2);
    std::uint32_t id = 0;
    reader.ReadLe32(id);
    t_connection* connection = Find(static_cast<std::int32_t>(id));
    if (connection == nullptr) {
        return false;
    }
    RemoveRow(connection);
    // The counterpart of the check in OnConnected: the owner hears when the last row goes.
    if (m_rows.Empty() && m_owner) {
        m_owner->SetIconStatus();
    }
    return true;
}

bool CUsersListCtrl::OnTransfer(const std::uint8_t* data, std::size_t length)
{
    if (length < 7) {
        return false;
    }
    CPayloadReader reader(data, length, 2);
    std::uint32_t id = 0;
    std::uint8_t mode = 0;
    reader.ReadLe32(id);
    reader.ReadU8(mode);
    t_connection* connection = Find(static_cast<std::int32_t>(id));
    if (connection == nullptr) {
        return false;
    }
    CatchUpSpeed(*connection); // the seconds that passed count under the mode they passed in
    connection->transferMode = static_cast<std::uint8_t>(mode & ~(kOffsetFollows | kSizeFollows));
    MarkChanged(*connection);
    if (mode == 0) {
        connection->physicalFile.clear();
        connection->logicalFile.clear();
        connection->totalSize = -1;
        connection->currentOffset = 0;
        connection->speedRing.Reset();
        connection->hasProgress = false;
        connection->progressTextsStale = false;
        connection->progressText.clear();
        connection->speedText.clear();
        NotifyMatchText(*connection);
        return true;
    }
    // Progress, speed and the speed window carry on from the previous transfer state.
    const bool complete = readTransfer(reader, mode, *connection);
    NotifyMatchText(*connection);
    return complete;
}

bool CUsersListCtrl::OnProgress(const std::uint8_t* data, std::size_t length)
{
    CPayloadReader reader(data, length, 2);
    std::int32_t previousId = std::numeric_limits<std::int32_t>::min();
    while (reader.Has(12)) {
        std::uint32_t rawId = 0;
        std::uint64_t rawOffset = 0;
        reader.ReadLe32(rawId);
        reader.ReadLe64(rawOffset);
        const auto id = static_cast<std::int32_t>(rawId);
        // Entries come in ascending ID order: one that goes back, or names no session, ends the
        // batch, as a single forward pass over the sessions by ID would.
        t_connection* found = id >= previousId ? Find(id) : nullptr;
        if (found == nullptr) {
            return false;
        }
        previousId = id;
        t_connection& connection = *found;
        const auto offset = static_cast<std::int64_t>(rawOffset);
        const auto delta = static_cast<std::uint32_t>(static_cast<std::uint32_t>(offset) -
                                                      static_cast<std::uint32_t>(connection.currentOffset));
        CatchUpSpeed(connection);
        connection.speed = connection.speedRing.Add(delta);
        connection.currentOffset = offset;
        connection.hasProgress = true;
        connection.shownOffset = offset;
        connection.shownTotal = connection.totalSize;
        connection.shownSpeed = connection.speed;
        connection.progressTextsStale = true;
        MarkChanged(connection);
    }
    return true;
}

std::int64_t CUsersListCtrl::Now() const
{
    // A clock that was set takes precedence. Otherwise this is wall-clock time in whole seconds,
    // the unit of connectedAt.
    if (m_clock) {
        return m_clock();
    }
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void CUsersListCtrl::OnSpeedTimer()
{
    // Each transferring session's window moves on when it is next touched (CatchUpSpeed): the
    // tick itself does not walk tens of thousands of sessions.
    ++m_speedTicks;
    if (!m_rows.Empty()) {
        MarkAllChanged();
    }
}

void CUsersListCtrl::SetSortColumn(int column, int direction)
{
    // Anything but a known direction counts as ascending.
    if (direction != -1 && direction != 0 && direction != 1) {
        direction = 0;
    }
    // Column -1 means the current one, and direction -1 means flip. Sorted by column 1 ascending,
    // (1, -1) turns to descending, while (2, -1) changes the column and starts ascending.
    if (column == m_sortColumn || column == -1) {
        m_sortDirection = direction == -1 ? 1 - m_sortDirection : direction;
    } else {
        m_sortDirection = direction == -1 ? 0 : direction;
        // Columns 0 to 2 can be sorted by; another number falls back to the ID column.
        m_sortColumn = column >= 0 && column <= 2 ? column : 0;
    }
    if (m_observer) {
        m_observer->SortChanged();
    }
    if (m_rows.Size() < 2) {
        SortAll(); // nothing moves, but later rows go in by the new order
        return;
    }
    if (m_observer) {
        m_observer->BeginReorderRows();
    }
    SortAll();
    if (m_observer) {
        m_observer->EndReorderRows();
    }
    MarkAllChanged();
}

int CUsersListCtrl::HeaderSortImage(int column) const
{
    // 0 means no arrow, 1 ascending, 2 descending.
    return column == m_sortColumn ? m_sortDirection + 1 : 0;
}

void CUsersListCtrl::ApplyUserSorting(int value)
{
    // The low four bits are the column and the rest is the direction: 0x12 sorts by column 2,
    // descending.
    SetSortColumn(value & 0xF, value >> 4);
}

void CUsersListCtrl::SetDisplayPhysicalNames(bool physical)
{
    const bool changed = physical != m_physicalNames;
    m_physicalNames = physical;
    if (!m_rows.Empty()) {
        MarkAllChanged();
        if (changed && m_observer) {
            m_observer->MatchTextsChanged();
        }
    }
}

const t_connection* CUsersListCtrl::ConnectionAt(int row) const
{
    // A negative row must be caught before the cast, which would turn -1 into a huge index.
    return row < 0 ? nullptr : m_rows.At(static_cast<std::size_t>(row));
}

int CUsersListCtrl::RowOf(std::int32_t id) const
{
    const t_connection* connection = Find(id);
    if (connection == nullptr) {
        return -1;
    }
    // Cached numbers hold only until rows are inserted, removed or sorted again. After that the
    // rank is looked up, until TakeChangedRows numbers the rows once more.
    return m_rowNumbersValid ? connection->cachedRow : static_cast<int>(m_rows.RankOf(connection));
}

const std::string& CUsersListCtrl::CellText(int row, int column) const
{
    const t_connection* connection = ConnectionAt(row);
    if (connection == nullptr) {
        return emptyText();
    }
    switch (column) {
    case kColumnId:
        return connection->idText;
    case kColumnAccount:
        return connection->accountText;
    case kColumnAddress:
        return connection->address;
    case kColumnTransfer:
        return m_physicalNames ? connection->physicalFile : connection->logicalFile;
    case kColumnProgress:
        UpdateTexts(*connection);
        return connection->progressText;
    case kColumnSpeed:
        UpdateTexts(*connection);
        return connection->speedText;
    default:
        return emptyText();
    }
}

int CUsersListCtrl::CellImage(int row, int column) const
{
    const t_connection* connection = ConnectionAt(row);
    if (connection == nullptr) {
        return -1;
    }
    if (column == kColumnId) {
        return connection->account.empty() ? kImageNotLoggedIn : kImageLoggedIn;
    }
    if (column == kColumnTransfer) {
        // The stored mode doubles as the image index; a mode beyond the images shows none.
        return connection->transferMode < kImageCount ? connection->transferMode : -1;
    }
    return -1;
}

t_cellvalue CUsersListCtrl::CellSortValue(int row, int column) const
{
    const t_connection* connection = ConnectionAt(row);
    if (connection == nullptr) {
        return std::string();
    }
    switch (column) {
    case kColumnId:
        return std::int64_t{connection->id};
    case kColumnProgress:
        // Returned as a number, since as text 10 would sort before 9. Without progress the value
        // is -1, which keeps such rows apart from a transfer at offset 0.
        return connection->hasProgress ? connection->shownOffset : std::int64_t{-1};
    case kColumnSpeed:
        return connection->hasProgress ? std::int64_t{connection->shownSpeed} : std::int64_t{-1};
    default:
        return CellText(row, column);
    }
}

t_userslistchanges CUsersListCtrl::TakeChangedRows()
{
    t_userslistchanges changes;
    const std::size_t rows = m_rows.Size();
    // Above half the rows, one full refresh replaces the list: of 10 rows, 6 changes refresh
    // everything and 5 are listed. Removed connections still in the set count too.
    changes.all = m_allChanged || m_changed.size() * 2 > rows;
    if (!changes.all) {
        // The walk costs one step per row, a lookup is paid per change. With 80 rows, 11 changes
        // trigger the walk and 10 do not.
        if (!m_rowNumbersValid && m_changed.size() * 8 > rows) {
            // Many changes after the rows moved: one walk numbers every row again.
            m_rows.ForEach([](std::size_t row, const t_connection* connection) {
                connection->cachedRow = static_cast<int>(row);
            });
            m_rowNumbersValid = true;
        }
        for (const t_connection* connection : m_changed) {
            // RemoveRow resets the mark of a connection it takes out, so a removed one is skipped
            // here: it is still in memory but has no row.
            if (connection->changeMark == m_changeMark) {
                changes.rows.push_back(m_rowNumbersValid ? connection->cachedRow
                                                         : static_cast<int>(m_rows.RankOf(connection)));
            }
        }
        std::sort(changes.rows.begin(), changes.rows.end());
    }
    // A new mark clears every connection's old one at once.
    ++m_changeMark;
    m_changed.clear();
    // The removed connections can be freed only now, once m_changed no longer points at them.
    m_retired.clear();
    m_allChanged = false;
    return changes;
}

std::vector<t_usercontrolcommand> CUsersListCtrl::KickPayloads(std::vector<int> rows) const
{
    return Payloads(UserControlOp::Kick, std::move(rows));
}

std::vector<t_usercontrolcommand> CUsersListCtrl::BanPayloads(std::vector<int> rows) const
{
    return Payloads(UserControlOp::Ban, std::move(rows));
}

std::vector<t_usercontrolcommand> CUsersListCtrl::Payloads(UserControlOp operation,
                                                           std::vector<int> rows) const
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<t_usercontrolcommand> payloads;
    for (int row : rows) {
        const t_connection* connection = ConnectionAt(row);
        if (connection == nullptr) {
            continue;
        }
        const auto id = static_cast<std::uint32_t>(connection->id);
        payloads.push_back({static_cast<std::uint8_t>(operation), static_cast<std::uint8_t>(id),
                            static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id >> 16),
                            static_cast<std::uint8_t>(id >> 24)});
    }
    return payloads;
}

t_connection* CUsersListCtrl::Find(std::int32_t id)
{
    auto it = m_connections.find(id);
    return it == m_connections.end() ? nullptr : &it->second;
}

const t_connection* CUsersListCtrl::Find(std::int32_t id) const
{
    auto it = m_connections.find(id);
    return it == m_connections.end() ? nullptr : &it->second;
}

void CUsersListCtrl::SortAll()
{
    // One key per connection, then one sort of the row entries, then inserted in order.
    const t_connectionorder order{m_sortColumn, m_sortDirection};
    std::vector<t_rowentry> sorted;
    sorted.reserve(m_connections.size());
    for (auto& [id, connection] : m_connections) {
        SetSortKey(connection);
        sorted.push_back(order.EntryOf(&connection));
    }
    std::sort(sorted.begin(), sorted.end(), order);
    // Built aside with the new order and then swapped in, so m_rows takes over the sorted entries
    // and the order for later inserts together.
    CRowOrder rows(order);
    rows.AssignSorted(sorted);
    m_rows.Swap(rows);
    m_rowNumbersValid = false;
}

void CUsersListCtrl::InsertSorted(t_connection&& connection)
{
    // The observer needs the row number before anything changes, so the rank is taken while the
    // connection is still outside the map.
    const std::size_t row = m_rows.RankOf(&connection);
    if (m_observer) {
        m_observer->BeginInsertRow(static_cast<int>(row));
    }
    const std::int32_t id = connection.id;
    // emplace keeps an entry that already exists, so the ID must not be listed yet; OnConnected
    // removes an old one first. The rows get the address of the connection inside the map, not of
    // the argument.
    t_connection* listed = &m_connections.emplace(id, std::move(connection)).first->second;
    m_rows.Insert(listed);
    m_rowNumbersValid = false;
    if (m_observer) {
        m_observer->EndInsertRow();
    }
}

void CUsersListCtrl::RemoveRow(t_connection* connection)
{
    // Finding and erasing the row both need the connection with its key intact, so the map entry
    // goes last.
    const std::size_t row = m_rows.RankOf(connection);
    if (m_observer) {
        m_observer->BeginRemoveRow(static_cast<int>(row));
    }
    m_rows.Erase(connection);
    m_rowNumbersValid = false;
    auto it = m_connections.find(connection->id);
    if (connection->changeMark == m_changeMark) {
        // Still named in the changed set: kept, unmarked, until the set is taken.
        connection->changeMark = 0;
        // Extracting takes the node out without destroying the connection, so the pointer in
        // m_changed stays valid. Erasing would leave it dangling.
        m_retired.push_back(m_connections.extract(it));
    } else {
        m_connections.erase(it);
    }
    if (m_observer) {
        m_observer->EndRemoveRow();
    }
}

void CUsersListCtrl::ChangeAccount(t_connection* connection, std::string account)
{
    // Under another sort column the account has no say in the order, so the name is replaced in
    // place.
    if (m_sortColumn != kColumnAccount) {
        setAccount(*connection, std::move(account));
        return;
    }
    std::shared_ptr<const std::string> key = m_sortKeys.Intern(ConnectionSortKey(accountTextOf(account)));
    // This compares pointers, and so relies on Intern giving equal keys the same object.
    if (key == connection->sortKey) {
        setAccount(*connection, std::move(account)); // sorts as before: the row stays
        return;
    }
    // The row it moves to: the rows that sort before the new key, not counting itself.
    const t_connectionorder& order = m_rows.Order();
    const t_rowentry current = order.EntryOf(connection);
    const std::uint64_t keyPrefix = SortKeyPrefix(key.get());
    const t_rowentry target = order.EntryFor(key.get(), keyPrefix, connection->id, connection);
    const std::size_t from = m_rows.RankOf(current);
    std::size_t to = m_rows.RankOf(target);
    // The target rank was counted with the row still in place. When the row moves down, that count
    // includes the row itself: from row 2 with a target rank of 5, it ends up at row 4.
    if (order(current, target)) {
        --to;
    }
    const bool moves = to != from && m_observer != nullptr;
    if (moves) {
        m_observer->BeginMoveRow(static_cast<int>(from), static_cast<int>(to));
    }
    // The key changes while the connection is out of the tree.
    m_rows.Erase(connection);
    setAccount(*connection, std::move(account));
    connection->sortKey = std::move(key);
    connection->sortPrefix = keyPrefix;
    m_rows.Insert(connection);
    m_rowNumbersValid = m_rowNumbersValid && !moves;
    if (moves) {
        m_observer->EndMoveRow();
    }
}

void CUsersListCtrl::SetSortKey(t_connection& connection)
{
    // Sorting by ID needs no text key, so one left from an earlier column is released. The prefix
    // below is derived from the key in either case; code that replaces the key must replace the
    // prefix too, as ChangeAccount does.
    if (m_sortColumn != kColumnAccount && m_sortColumn != kColumnAddress) {
        connection.sortKey.reset();
    } else {
        connection.sortKey = m_sortKeys.Intern(ConnectionSortKeyFor(connection, m_sortColumn));
    }
    connection.sortPrefix = SortKeyPrefix(connection.sortKey.get());
}

void CUsersListCtrl::MarkChanged(t_connection& connection)
{
    // A mark equal to the current one means the connection is already in this round's set, so it
    // is listed once however often it changes. With all rows marked, single entries add nothing.
    if (connection.changeMark == m_changeMark || m_allChanged) {
        return;
    }
    const bool first = m_changed.empty();
    connection.changeMark = m_changeMark;
    m_changed.push_back(&connection);
    if (first && m_observer) {
        m_observer->ChangesPending();
    }
}

void CUsersListCtrl::MarkAllChanged()
{
    const bool first = !m_allChanged && m_changed.empty();
    // Single entries collected before this stay in the set; TakeChangedRows ignores them and
    // empties the set.
    m_allChanged = true;
    if (first && m_observer) {
        m_observer->ChangesPending();
    }
}

void CUsersListCtrl::CatchUpSpeed(t_connection& connection) const
{
    std::uint64_t behind = m_speedTicks - connection.speedTicks;
    connection.speedTicks = m_speedTicks;
    if (connection.transferMode == 0) {
        return;
    }
    // After twenty seconds without bytes every slot is empty and the average 0; more seconds
    // only turn the cursor.
    constexpr std::uint64_t kEmptied = 2 * CSpeedRing::kSlots;
    if (behind > kEmptied) {
        behind = kEmptied + (behind - kEmptied) % CSpeedRing::kSlots;
    }
    for (; behind > 0; --behind) {
        connection.speed = connection.speedRing.Tick(connection.speed);
    }
}

std::uint32_t CUsersListCtrl::SpeedOf(std::int32_t id)
{
    t_connection* connection = Find(id);
    if (connection == nullptr) {
        return 0;
    }
    CatchUpSpeed(*connection);
    return connection->speed;
}

void CUsersListCtrl::NotifyMatchText(const t_connection& connection)
{
    if (m_observer) {
        m_observer->MatchTextChanged(RowOf(connection.id));
    }
}

void CUsersListCtrl::ReportError(const char* text)
{
    if (m_owner) {
        m_owner->ShowStatus(text, LogLineType::Error);
    }
}

void CUsersListCtrl::UpdateTexts(const t_connection& connection) const
{
    // Progress entries only set this flag, so many of them between two reads cost one formatting,
    // and a row that is not read costs none. CellText must call this before it returns either
    // text.
    if (!connection.progressTextsStale) {
        return;
    }
    ++m_textFormatCount;
    connection.progressText = ProgressText(connection.shownOffset, connection.shownTotal);
    connection.speedText = SpeedText(connection.shownSpeed);
    connection.progressTextsStale = false;
}
