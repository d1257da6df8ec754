#pragma once
// The connection list: every FTP session connected to the server, kept current by the
// server's user-control messages, in a sortable display order that a virtual list view reads.

#include "protocol/AdminProtocol.h"
#include "views/Connection.h"
#include "views/RowOrder.h"
#include "views/UsersListColumns.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <memory_resource>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

// What the list needs from the main window.
class CUsersListOwner
{
public:
    virtual ~CUsersListOwner() = default;
    virtual void ShowStatus(const std::string& text, int type) = 0;
    // The list went between empty and not empty, or a full list arrived.
    virtual void SetIconStatus() = 0;
};

// Structural changes, announced before and after each one so an item model can forward them.
// Between a Begin and its End the list is already being changed: do not read it there.
class CUsersListObserver
{
public:
    virtual ~CUsersListObserver() = default;
    virtual void BeginResetRows() {}
    virtual void EndResetRows() {}
    virtual void BeginInsertRow(int /*row*/) {}
    virtual void EndInsertRow() {}
    virtual void BeginRemoveRow(int /*row*/) {}
    virtual void EndRemoveRow() {}
    // The row at `from` ends up at index `to` of the new order.
    virtual void BeginMoveRow(int /*from*/, int /*to*/) {}
    virtual void EndMoveRow() {}
    // Any number of rows change places (a new sort); row IDs stay with their connections.
    virtual void BeginReorderRows() {}
    virtual void EndReorderRows() {}
    // Sort column or direction may have changed (header marks, sort menu marks).
    virtual void SortChanged() {}
    // What a filter matches in a row (account, file names) changed, at once and whether or not
    // the row is on screen; a filtered view lets it in or out by it.
    virtual void MatchTextChanged(int /*row*/) {}
    // The same for every row (the shown file name switched between logical and physical).
    virtual void MatchTextsChanged() {}
    // The first cell change since the last TakeChangedRows; take them once the current call
    // has returned, so a whole batch becomes one update.
    virtual void ChangesPending() {}
    // The list is being destroyed; a view that outlives it must not read it any more.
    virtual void ListDestroyed() {}
};

// Rows whose cells changed since the last query; `all` stands for every row.
struct t_userslistchanges
{
    bool all = false;
    std::vector<int> rows; // ascending
};

using t_usercontrolcommand = std::array<std::uint8_t, 5>;
using t_cellvalue = std::variant<std::int64_t, std::string>;

class CUsersListCtrl
{
public:
    static constexpr unsigned kSpeedTimerId = 232;
    static constexpr int kSpeedTimerIntervalMs = 1000;

    explicit CUsersListCtrl(CUsersListOwner* owner = nullptr);
    ~CUsersListCtrl();
    CUsersListCtrl(const CUsersListCtrl&) = delete;
    CUsersListCtrl& operator=(const CUsersListCtrl&) = delete;

    void SetOwner(CUsersListOwner* owner) { m_owner = owner; }
    void SetObserver(CUsersListObserver* observer) { m_observer = observer; }

    // Seconds since the epoch, for the sessions' connect times; the system clock unless set.
    using Clock = std::function<std::int64_t()>;
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    std::int64_t Now() const;

    // Applies one user-control payload; false when it is malformed or names an unknown
    // connection (what was applied before the fault stays applied).
    bool ParseUserControl(const std::uint8_t* data, std::size_t length);

    // Timer 232, once a second: moves every transferring session's speed window on.
    void OnSpeedTimer();
    // A session's average speed now (its window moved on by every tick so far); 0 when not listed.
    std::uint32_t SpeedOf(std::int32_t id);

    // direction -1 toggles when `column` is the current one and sorts ascending otherwise.
    void SetSortColumn(int column, int direction);
    int SortColumn() const { return m_sortColumn; }
    int SortDirection() const { return m_sortDirection; }
    // Header mark of a column: 0 none, 1 ascending, 2 descending.
    int HeaderSortImage(int column) const;

    // The "User Sorting" setting: direction × 16 + column.
    void ApplyUserSorting(int value);
    int UserSorting() const { return m_sortDirection * 16 + m_sortColumn; }

    void SetDisplayPhysicalNames(bool physical);
    bool DisplayPhysicalNames() const { return m_physicalNames; }

    int RowCount() const { return static_cast<int>(m_rows.Size()); }
    // Null beyond the last row.
    const t_connection* ConnectionAt(int row) const;
    // Every row in order, in one walk: visit(row, connection).
    template <typename Visit> void ForEachRow(Visit&& visit) const { m_rows.ForEach(visit); }
    int RowOf(std::int32_t id) const; // -1 when not listed
    // Empty beyond the last row or column.
    const std::string& CellText(int row, int column) const;
    // Index into the image strip, -1 for none.
    int CellImage(int row, int column) const;
    // The raw value behind a cell: numbers for ID, progress and speed, texts for the rest.
    t_cellvalue CellSortValue(int row, int column) const;

    t_userslistchanges TakeChangedRows();

    // How many times progress and speed texts were built; drawing reuses built texts.
    std::uint64_t TextFormatCount() const { return m_textFormatCount; }

    // Payloads of command 3 for the selected rows, in ascending row order; rows that are not
    // listed are skipped. The caller sends them; the list changes only by the server's events.
    std::vector<t_usercontrolcommand> KickPayloads(std::vector<int> rows) const;
    std::vector<t_usercontrolcommand> BanPayloads(std::vector<int> rows) const;

private:
    // The connections live in the map's nodes, which never move: one read reaches a session.
    // The nodes come from a pool of equal blocks, so a session that ends costs no search of
    // the heap for neighbours to merge with.
    using ConnectionMap = std::pmr::unordered_map<std::int32_t, t_connection>;

    bool ParseFullList(const std::uint8_t* data, std::size_t length);
    bool ParseEvent(const std::uint8_t* data, std::size_t length);
    bool OnConnected(const std::uint8_t* data, std::size_t length);
    bool OnAccount(const std::uint8_t* data, std::size_t length);
    bool OnDisconnected(const std::uint8_t* data, std::size_t length);
    bool OnTransfer(const std::uint8_t* data, std::size_t length);
    bool OnProgress(const std::uint8_t* data, std::size_t length);

    t_connection* Find(std::int32_t id);
    const t_connection* Find(std::int32_t id) const;
    void SortAll();
    // The ID must not be in the map.
    void InsertSorted(t_connection&& connection);
    void RemoveRow(t_connection* connection);
    // Sets the account and moves the row to where the new account sorts.
    void ChangeAccount(t_connection* connection, std::string account);
    // Sets the key the connection sorts by under the current sort column.
    void SetSortKey(t_connection& connection);
    void MarkChanged(t_connection& connection);
    void MarkAllChanged();
    void NotifyMatchText(const t_connection& connection);
    void CatchUpSpeed(t_connection& connection) const;
    void ReportError(const char* text);
    void UpdateTexts(const t_connection& connection) const;
    std::vector<t_usercontrolcommand> Payloads(UserControlOp operation, std::vector<int> rows) const;

    CUsersListOwner* m_owner;
    CUsersListObserver* m_observer = nullptr;
    Clock m_clock;
    // Declared before the connections, which hold its keys.
    CSortKeys m_sortKeys;
    std::pmr::unsynchronized_pool_resource m_nodePool;
    ConnectionMap m_connections{&m_nodePool};
    CRowOrder m_rows;
    int m_sortColumn = 0;
    int m_sortDirection = 0;
    bool m_physicalNames = false;

    // Connections whose mark equals m_changeMark changed since the last TakeChangedRows;
    // removed ones among them wait in m_retired so that m_changed never dangles.
    std::vector<t_connection*> m_changed;
    std::vector<ConnectionMap::node_type> m_retired;
    // Whether every connection's cachedRow is its row (no row moved since they were numbered).
    bool m_rowNumbersValid = false;
    std::uint64_t m_changeMark = 1;
    bool m_allChanged = false;
    std::uint64_t m_speedTicks = 0; // one-second ticks since the list was made
    mutable std::uint64_t m_textFormatCount = 0;
};
