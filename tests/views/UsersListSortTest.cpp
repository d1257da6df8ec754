/*
 * Checks how the users list orders its rows and how it reports changes to a view. Events go in
 * through Parse, which places, moves or removes single rows, while SetSortColumn sorts the whole
 * list; both must lead to the same order, with RowOf and ConnectionAt agreeing. Changes come out
 * in two ways: an observer is told of row operations as they happen, and TakeChangedRows hands
 * over the rows to repaint and then forgets them. Random event runs compare both paths with
 * independent checks.
 */
#include "UsersListFixture.h"
#include "accounts/AccountNameOrder.h"

#include <algorithm>
#include <iterator>
#include <random>

namespace {

class UsersListSortTest : public UsersListTest
{
protected:
    void SetUp() override
    {
        UsersListTest::SetUp();
        ASSERT_TRUE(Parse(FullList({
            Record(5, "10.0.0.2", "bob"),
            Record(1, "9.0.0.1", "Alice"),
            Record(4, "10.0.0.10", ""),
            Record(2, "192.168.0.1", "carol"),
            Record(3, "10.0.0.2", "alice"),
        })));
    }

    std::vector<std::string> Ids() const { return Column(kColumnId); }
};

TEST_F(UsersListSortTest, ByAccountIgnoresCaseAndBreaksTiesById)
{
    // Direction -1 means ascending for a new column and the opposite direction for the current
    // one, so the same call further down sorts descending. ID 4 has no account and is placed by
    // its substitute text, whose bracket sorts before the letters.
    list.SetSortColumn(kColumnAccount, -1);
    EXPECT_EQ(Column(kColumnAccount),
              (std::vector<std::string>{"(未登录)", "Alice", "alice", "bob", "carol"}));
    EXPECT_EQ(Ids(), (std::vector<std::string>{"000004", "000001", "000003", "000005", "000002"}));
    list.SetSortColumn(kColumnAccount, -1);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"000002", "000005", "000003", "000001", "000004"}))
        << "descending reverses the ID order of equal accounts too";
}

TEST_F(UsersListSortTest, ByAccountFollowsTheUsersCollation)
{
    // The collation is set through a free function and not on the list, so the test changes it
    // back at the end to keep other tests independent of it.
    SetAccountCollationLocale("zh_CN");
    ASSERT_TRUE(Parse(FullList({
        Record(1, "10.0.0.1", "张三"),
        Record(2, "10.0.0.1", "Émile"),
        Record(3, "10.0.0.1", "李四"),
        Record(4, "10.0.0.1", "ÉMILE"),
        Record(5, "10.0.0.1", "eve"),
        Record(6, "10.0.0.1", "阿明"),
    })));
    list.SetSortColumn(kColumnAccount, 0);
    // Han names in pinyin order; letter case in any script is no difference, so the ID decides.
    EXPECT_EQ(Column(kColumnAccount),
              (std::vector<std::string>{"阿明", "李四", "张三", "Émile", "ÉMILE", "eve"}));
    EXPECT_EQ(Ids(), (std::vector<std::string>{"000006", "000003", "000001", "000002", "000004", "000005"}));
    SetAccountCollationLocale("");
}

TEST_F(UsersListSortTest, ByAddressComparesText)
{
    list.SetSortColumn(kColumnAddress, 0);
    EXPECT_EQ(Column(kColumnAddress),
              (std::vector<std::string>{"10.0.0.10", "10.0.0.2", "10.0.0.2", "192.168.0.1", "9.0.0.1"}));
    EXPECT_EQ(Ids()[1], "000003");
    for (int row = 0; row < list.RowCount(); ++row) {
        EXPECT_EQ(list.RowOf(list.ConnectionAt(row)->id), row);
    }
}

TEST_F(UsersListSortTest, ColumnAndDirectionChoice)
{
    struct Case
    {
        int fromColumn, fromDirection; // state before
        int column, direction;         // the call
        int toColumn, toDirection;
    };
    const Case cases[] = {
        {0, 0, 0, -1, 0, 1},                       // same header again toggles
        {0, 1, 0, -1, 0, 0}, {0, 1, 1, -1, 1, 0},  // another header sorts ascending
        {1, 0, 2, 1, 2, 1},                        // an explicit direction is kept
        {1, 1, 3, -1, 0, 0},                       // transfer, progress and speed headers sort by ID
        {0, 1, 5, -1, 0, 0}, {2, 0, -1, -1, 2, 1}, // -1: the current column
        {2, 1, -1, 0, 2, 0}, {1, 0, 1, 1, 1, 1},
        {0, 0, 1, 7, 1, 0}, // nonsense directions count as ascending
    };
    for (const Case& c : cases) {
        // An explicit direction is taken as it is, so this call reaches the starting state
        // whatever the previous case left. The two assertions stop the test if it did not.
        list.SetSortColumn(c.fromColumn, c.fromDirection);
        ASSERT_EQ(list.SortColumn(), c.fromColumn);
        ASSERT_EQ(list.SortDirection(), c.fromDirection);
        list.SetSortColumn(c.column, c.direction);
        EXPECT_EQ(list.SortColumn(), c.toColumn) << c.column << "," << c.direction;
        EXPECT_EQ(list.SortDirection(), c.toDirection) << c.column << "," << c.direction;
        for (int col = 0; col < kColumnCount; ++col) {
            // The image is 0 for a column that is not sorted, 1 for ascending and 2 for
            // descending.
            EXPECT_EQ(list.HeaderSortImage(col), col == c.toColumn ? c.toDirection + 1 : 0);
        }
    }
}

TEST_F(UsersListSortTest, UserSortingSetting)
{
    // The setting is the direction times 16 plus the column: 17 = 16 + 1 is column 1 descending,
    // and 18 is column 2 descending.
    list.ApplyUserSorting(17);
    EXPECT_EQ(list.SortColumn(), 1);
    EXPECT_EQ(list.SortDirection(), 1);
    EXPECT_EQ(Column(kColumnAccount).front(), "carol");
    EXPECT_EQ(list.UserSorting(), 17);
    list.ApplyUserSorting(16 + 2);
    EXPECT_EQ(list.UserSorting(), 18);
    list.ApplyUserSorting(0);
    EXPECT_EQ(Ids().front(), "000001");
}

TEST_F(UsersListSortTest, AccountChangesAndNewRowsKeepTheOrder)
{
    // Descending order makes both events visible: ID 4 moves from the end to the front as "zed",
    // and the new ID 9, not logged in, goes to the end.
    list.SetSortColumn(kColumnAccount, 1);
    ASSERT_TRUE(Parse(Account(4, "zed")));
    ASSERT_TRUE(Parse(Connected(9, "1.1.1.1")));
    EXPECT_EQ(Column(kColumnAccount),
              (std::vector<std::string>{"zed", "carol", "bob", "alice", "Alice", "(未登录)"}));
}

// Any sequence of events leaves rows sorted, numbered and in step with the map. The order is
// checked against the collation itself, with names and addresses whose sort keys share long
// beginnings, and names equal but for letter case.
TEST_F(UsersListSortTest, RandomEventsKeepRowsSorted)
{
    // The fixed seed repeats the same events in each run, so a reported step can be reproduced.
    std::mt19937 random(1234);
    const char* accounts[] = {"",         "a",         "B",         "b",           "c",
                              "(x",       "webmaster", "Webmaster", "webmaster10", "webmaster2",
                              "webmastr", "管理员甲",  "管理员乙"};
    const char* addresses[] = {"1",          "2",  "192.168.100.1", "192.168.100.12", "192.168.100.2",
                               "192.168.10", "::1"};
    // For descending order the pair is swapped, so a must come before b in either direction. Equal
    // texts need a strictly smaller ID in a, which also catches an ID listed twice. For the ID
    // column the order stays 0 and the IDs alone decide.
    const auto inOrder = [&](int column, int direction) {
        for (int row = 1; row < list.RowCount(); ++row) {
            const t_connection* a = list.ConnectionAt(direction == 0 ? row - 1 : row);
            const t_connection* b = list.ConnectionAt(direction == 0 ? row : row - 1);
            int order = 0;
            if (column == kColumnAccount) {
                order = CollateAccountTexts(a->accountText, b->accountText);
            } else if (column == kColumnAddress) {
                order = CollateAccountTexts(a->address, b->address);
            }
            if (order > 0 || (order == 0 && a->id >= b->id)) {
                return ::testing::AssertionFailure()
                       << "rows " << row - 1 << " and " << row << ": " << a->accountText << " " << a->address
                       << " #" << a->id << " / " << b->accountText << " " << b->address << " #" << b->id;
            }
        }
        return ::testing::AssertionSuccess();
    };
    for (int column = 0; column < 3; ++column) {
        for (int direction = 0; direction < 2; ++direction) {
            list.SetSortColumn(column, direction);
            for (int step = 0; step < 400; ++step) {
                // IDs run from -5 to 34. The cast comes before the subtraction so that small
                // values become negative and do not wrap. With so few IDs, many events hit
                // connected users and others hit unknown ones, so the results of Parse are not
                // checked.
                const auto id = static_cast<std::int32_t>(random() % 40) - 5;
                switch (random() % 3) {
                case 0:
                    Parse(Connected(id, addresses[random() % std::size(addresses)]));
                    break;
                case 1:
                    Parse(Account(id, accounts[random() % std::size(accounts)]));
                    break;
                default:
                    Parse(Disconnected(id));
                }
                if (step % 50 == 0) {
                    ASSERT_TRUE(inOrder(column, direction)) << "column " << column << " step " << step;
                }
            }
            ASSERT_TRUE(inOrder(column, direction)) << "column " << column;
            for (int row = 0; row < list.RowCount(); ++row) {
                ASSERT_EQ(list.RowOf(list.ConnectionAt(row)->id), row);
            }
            std::vector<std::string> before = Column(kColumnId);
            // Column -1 with the unchanged direction sorts the current column again. The rows
            // placed one by one must already stand where a full sort puts them.
            list.SetSortColumn(-1, direction);
            EXPECT_EQ(Column(kColumnId), before) << "a full sort changes nothing";
        }
    }
}

TEST_F(UsersListSortTest, FileNameDisplay)
{
    // The first path is the physical name, the second the one shown by default. Switching works
    // without a new event, so the connection has to keep both.
    ASSERT_TRUE(Parse(TransferEvent(2, {0x01, "/disk/f", "/f", std::nullopt, std::nullopt})));
    EXPECT_EQ(Cell(2, kColumnTransfer), "/f");
    list.SetDisplayPhysicalNames(true);
    EXPECT_EQ(Cell(2, kColumnTransfer), "/disk/f");
    EXPECT_TRUE(list.TakeChangedRows().all);
    list.SetDisplayPhysicalNames(false);
    EXPECT_EQ(Cell(2, kColumnTransfer), "/f");
}

TEST_F(UsersListSortTest, KickAndBanPayloads)
{
    ASSERT_TRUE(Parse(Connected(-2, "x")));
    // Rows by ID: -2, 1, 2, 3, 4, 5.
    const auto kick = list.KickPayloads({2, 0, 2, 99, -1});
    // Rows 99 and -1 do not exist and are dropped, the repeated row 2 counts once, and the results
    // follow row order. Each payload is a command byte, 2 for kick and 3 for ban, then the ID in
    // little-endian order: row 0 is ID -2, hence FE FF FF FF.
    ASSERT_EQ(kick.size(), 2u);
    EXPECT_EQ(kick[0], (t_usercontrolcommand{2, 0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(kick[1], (t_usercontrolcommand{2, 2, 0, 0, 0}));
    const auto ban = list.BanPayloads({5});
    ASSERT_EQ(ban.size(), 1u);
    EXPECT_EQ(ban[0], (t_usercontrolcommand{3, 5, 0, 0, 0}));
    EXPECT_EQ(list.RowCount(), 6) << "the list waits for the server's events";
}

TEST_F(UsersListSortTest, OutOfRangeCellsAreEmpty)
{
    // The fixture has five rows, so row 5 is the first one past the end.
    EXPECT_EQ(list.CellText(5, kColumnId), "");
    EXPECT_EQ(list.CellText(-1, kColumnId), "");
    EXPECT_EQ(list.CellText(0, kColumnCount), "");
    EXPECT_EQ(list.CellImage(5, kColumnId), -1);
    EXPECT_EQ(list.CellImage(0, kColumnAccount), -1);
    EXPECT_EQ(list.ConnectionAt(5), nullptr);
}

// Logs each call with the row count at that moment, which shows whether a call came before or
// after the list changed. It holds a reference, so the list must outlive it.
class RecordingObserver : public CUsersListObserver
{
public:
    explicit RecordingObserver(const CUsersListCtrl& list) : m_list(list) {}
    void BeginResetRows() override { Log("reset"); }
    void BeginInsertRow(int row) override { Log("insert " + std::to_string(row)); }
    void EndInsertRow() override { Log("inserted"); }
    void BeginRemoveRow(int row) override { Log("remove " + std::to_string(row)); }
    void EndRemoveRow() override { Log("removed"); }
    void BeginMoveRow(int from, int to) override
    {
        Log("move " + std::to_string(from) + ">" + std::to_string(to));
    }
    void BeginReorderRows() override { Log("reorder"); }
    void SortChanged() override { Log("sort"); }
    void ChangesPending() override { Log("pending"); }

    std::vector<std::string> events;

private:
    void Log(const std::string& e) { events.push_back(e + " @" + std::to_string(m_list.RowCount())); }
    const CUsersListCtrl& m_list;
};

TEST_F(UsersListSortTest, ObserverSeesEachChangeWithTheRowCountBeforeAndAfter)
{
    RecordingObserver observer(list);
    list.SetObserver(&observer);
    // Clears earlier changes so that the sort has something new to announce. "pending" is then
    // logged once, although more events follow before the changes are taken again.
    list.TakeChangedRows();
    list.SetSortColumn(kColumnAccount, 0); // (未登录) 4, Alice 1, alice 3, bob 5, carol 2

    ASSERT_TRUE(Parse(Connected(7, "y"))); // not logged in: after row 0 (ID 4)
    // The target row is counted with the moved row already taken out: the order becomes 4, 1, 3,
    // 5, 7, 2, so ID 7 lands in row 4.
    ASSERT_TRUE(Parse(Account(7, "bz")));  // moves from 1 to between bob and carol
    ASSERT_TRUE(Parse(Disconnected(1)));
    ASSERT_TRUE(Parse(Connected(3, "z"))); // reused: removed, then inserted before ID 4
    EXPECT_EQ(observer.events,
              (std::vector<std::string>{"sort @5", "reorder @5", "pending @5", "insert 1 @5", "inserted @6",
                                        "move 1>4 @6", "remove 1 @6", "removed @5", "remove 1 @5",
                                        "removed @4", "insert 0 @4", "inserted @5"}));
    // The observer is a local of this test while the list belongs to the fixture and lives longer,
    // so it must be detached here.
    list.SetObserver(nullptr);
}

// Keeps its own copy of the rows from the announced changes alone, as a view does.
class MirroringObserver : public CUsersListObserver
{
public:
    explicit MirroringObserver(const CUsersListCtrl& list) : m_list(list) { Reread(); }
    // A reset or reorder names no single rows, so the copy is read again once the list has its new
    // order.
    void EndResetRows() override { Reread(); }
    void EndReorderRows() override { Reread(); }
    // The new connection is not in the list yet, so only its row is kept; EndInsertRow can read
    // the ID.
    void BeginInsertRow(int row) override { m_pending = row; }
    void EndInsertRow() override { ids.insert(ids.begin() + m_pending, m_list.ConnectionAt(m_pending)->id); }
    void BeginRemoveRow(int row) override { ids.erase(ids.begin() + row); }
    void BeginMoveRow(int from, int to) override
    {
        const std::int32_t id = ids[static_cast<std::size_t>(from)];
        // Erasing before inserting matches how the target row is counted. Moving 1 to 4 in 4, 7,
        // 1, 3, 5, 2 gives 4, 1, 3, 5, 7, 2.
        ids.erase(ids.begin() + from);
        ids.insert(ids.begin() + to, id);
    }

    std::vector<std::int32_t> ids;

private:
    void Reread()
    {
        ids.clear();
        for (int row = 0; row < m_list.RowCount(); ++row) {
            ids.push_back(m_list.ConnectionAt(row)->id);
        }
    }
    const CUsersListCtrl& m_list;
    int m_pending = 0;
};

TEST_F(UsersListSortTest, AnnouncedRowsMatchTheListAfterRandomEventsInEveryOrder)
{
    MirroringObserver mirror(list);
    list.SetObserver(&mirror);
    std::mt19937 random(99);
    const char* accounts[] = {"", "a", "B", "b", "c", "(x", "Zed"};
    for (int column = 0; column < 3; ++column) {
        for (int direction = 0; direction < 2; ++direction) {
            list.SetSortColumn(column, direction);
            for (int step = 0; step < 600; ++step) {
                const auto id = static_cast<std::int32_t>(random() % 60) - 5;
                // Two of the four outcomes connect a user, against one that disconnects, so the
                // list stays filled. The few addresses and accounts produce many ties.
                switch (random() % 4) {
                case 0:
                case 1:
                    Parse(Connected(id, std::to_string(random() % 9)));
                    break;
                case 2:
                    Parse(Account(id, accounts[random() % 7]));
                    break;
                default:
                    Parse(Disconnected(id));
                }
                std::vector<std::int32_t> actual;
                for (int row = 0; row < list.RowCount(); ++row) {
                    actual.push_back(list.ConnectionAt(row)->id);
                }
                // Comparing after each step pins a wrong announcement to the event that caused it,
                // before a later reread could hide it.
                ASSERT_EQ(mirror.ids, actual)
                    << "column " << column << " direction " << direction << " step " << step;
            }
        }
    }
    list.SetObserver(nullptr);
}

TEST_F(UsersListSortTest, ChangedRowsFollowTheirConnections)
{
    list.TakeChangedRows();
    // Rows are in ID order, so this marks rows 1 and 4. Removing ID 1 shifts them to 0 and 3, and
    // the second entry for ID 5 adds no duplicate.
    ASSERT_TRUE(Parse(Progress({{2, 10}, {5, 10}})));
    ASSERT_TRUE(Parse(Disconnected(1))); // rows shift up by one
    ASSERT_TRUE(Parse(Progress({{5, 20}})));
    t_userslistchanges changes = list.TakeChangedRows();
    EXPECT_FALSE(changes.all);
    EXPECT_EQ(changes.rows, (std::vector<int>{0, 3}));
    EXPECT_TRUE(list.TakeChangedRows().rows.empty());

    ASSERT_TRUE(Parse(Progress({{5, 30}})));
    ASSERT_TRUE(Parse(Disconnected(5)));
    EXPECT_TRUE(list.TakeChangedRows().rows.empty()) << "a removed row is not reported";

    // A speed tick reports the whole list as changed, not single rows.
    list.OnSpeedTimer();
    EXPECT_TRUE(list.TakeChangedRows().all);
}

} // namespace
