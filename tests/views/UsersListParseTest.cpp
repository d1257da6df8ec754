/*
 * Feeds user-control payloads to the users list and checks the rows, the stored connections and
 * the calls to the owner. Full lists replace all rows, while events change a single connection or
 * add progress. Many tests cut a valid payload short to pin down what is kept when parsing fails:
 * complete records and fields already read stay. Icon refreshes are counted because the list asks
 * for one after a full list and when it turns empty or non-empty.
 */
#include "UsersListFixture.h"
#include "views/UsersListTexts.h"

namespace {

// 0x62 is 0x40 + 0x20 + 2: mode 2, with both the offset and the size following.
const Transfer kUpload{0x62, "D:\\ftp\\a.iso", "/a.iso", 1000, 4000};

TEST_F(UsersListTest, FullListShowsEveryRecord)
{
    // The records arrive as 7 and 3 but are shown in order of id.
    ASSERT_TRUE(Parse(FullList({Record(7, "10.0.0.7", "alice", kUpload), Record(3, "10.0.0.3", "")})));

    ASSERT_EQ(list.RowCount(), 2);
    EXPECT_EQ(Column(kColumnId), (std::vector<std::string>{"000003", "000007"}));
    EXPECT_EQ(Column(kColumnAccount), (std::vector<std::string>{"(未登录)", "alice"}));
    EXPECT_EQ(Column(kColumnAddress), (std::vector<std::string>{"10.0.0.3", "10.0.0.7"}));
    EXPECT_EQ(Column(kColumnTransfer), (std::vector<std::string>{"", "/a.iso"}));
    EXPECT_EQ(list.CellImage(0, kColumnId), kImageNotLoggedIn);
    EXPECT_EQ(list.CellImage(1, kColumnId), kImageLoggedIn);

    const t_connection* upload = list.ConnectionAt(1);
    EXPECT_EQ(upload->transferMode, 2) << "the bits announcing optional fields are not stored";
    EXPECT_EQ(list.CellImage(1, kColumnTransfer), 2);
    EXPECT_EQ(upload->currentOffset, 1000);
    EXPECT_EQ(upload->totalSize, 4000);
    EXPECT_EQ(upload->port, 21000u);
    EXPECT_EQ(list.CellText(1, kColumnProgress), "") << "progress shows only after a progress entry";

    const t_connection* idle = list.ConnectionAt(0);
    EXPECT_EQ(idle->currentOffset, 0);
    // A size of -1 means unknown, so that it differs from an empty file's 0.
    EXPECT_EQ(idle->totalSize, -1);
    EXPECT_EQ(list.CellImage(0, kColumnTransfer), 0);
    EXPECT_EQ(owner.iconRefreshes, 1);
}

TEST_F(UsersListTest, FullListReplacesEverythingAndEmptyListEmpties)
{
    ASSERT_TRUE(Parse(FullList({Record(1, "a", "x"), Record(2, "b", "y")})));
    ASSERT_TRUE(Parse(FullList({Record(5, "c", "z")})));
    EXPECT_EQ(Column(kColumnId), (std::vector<std::string>{"000005"}));
    EXPECT_EQ(list.RowOf(1), -1);

    ASSERT_TRUE(Parse(FullList({})));
    EXPECT_EQ(list.RowCount(), 0);
    // Each full list asks for a refresh, even the empty one.
    EXPECT_EQ(owner.iconRefreshes, 3);
}

TEST_F(UsersListTest, FullListTooShortChangesNothing)
{
    ASSERT_TRUE(Parse(FullList({Record(1, "a", "x")})));
    Payload shortList;
    // The operation byte and only one of the two count bytes. The old row must survive, so the
    // list may not be emptied before the count has been read.
    shortList.U8(0).U8(0);
    EXPECT_FALSE(Parse(shortList));
    EXPECT_EQ(list.RowCount(), 1);
}

// Every cut inside the last record: the records before it stay listed and are shown.
TEST_F(UsersListTest, FullListCutShortKeepsTheRecordsBefore)
{
    const Payload first = Record(9, "10.0.0.9", "bob");
    const Payload second = Record(4, "10.0.0.4", "carol");
    const Payload third = Record(2, "10.0.0.2", "dave", kUpload);
    const Payload whole = FullList({first, second, third});
    // The last record has 63 bytes, so the cuts run from a missing final byte to a missing record.
    // At the far end the count still says 3 while two complete records remain.
    for (std::size_t drop = 1; drop <= third.bytes.size(); ++drop) {
        SCOPED_TRACE(drop);
        owner.iconRefreshes = 0;
        EXPECT_FALSE(Parse(whole.Cut(drop)));
        EXPECT_EQ(Column(kColumnId), (std::vector<std::string>{"000004", "000009"}));
        // The refresh comes even though parsing failed, because the rows have changed.
        EXPECT_EQ(owner.iconRefreshes, 1);
    }
    EXPECT_TRUE(Parse(whole));
    EXPECT_EQ(list.RowCount(), 3);
}

TEST_F(UsersListTest, FullListCountBeyondRecordsIsInvalid)
{
    // The count promises two records and the data ends after one, which stays listed.
    EXPECT_FALSE(Parse(FullList({Record(1, "a", "x")}, 2)));
    EXPECT_EQ(list.RowCount(), 1);
}

TEST_F(UsersListTest, FullListWithAnIdTwiceKeepsOneRow)
{
    // The later record for id 1 wins and takes the place of the earlier one.
    ASSERT_TRUE(Parse(FullList({Record(1, "old", "x"), Record(2, "b", "y"), Record(1, "new", "z")})));
    EXPECT_EQ(Column(kColumnAddress), (std::vector<std::string>{"new", "b"}));
}

TEST_F(UsersListTest, TextsInTheLocalCodePageAreConverted)
{
    // "中文" in GBK; not valid UTF-8.
    ASSERT_TRUE(Parse(FullList({Record(1, "h", "\xd6\xd0\xce\xc4")})));
    EXPECT_EQ(Cell(1, kColumnAccount), "中文");
}

TEST_F(UsersListTest, NewConnectionIsNotLoggedInUntilItsAccountArrives)
{
    ASSERT_TRUE(Parse(Connected(12, "192.168.1.5")));
    EXPECT_EQ(owner.iconRefreshes, 1) << "the list became non-empty";
    ASSERT_TRUE(Parse(Connected(13, "192.168.1.6")));
    // A second connection does not ask for a refresh, since the list was already non-empty.
    EXPECT_EQ(owner.iconRefreshes, 1);
    EXPECT_EQ(Cell(12, kColumnAccount), UsersListTexts::kNotLoggedIn);
    EXPECT_EQ(list.CellImage(list.RowOf(12), kColumnId), kImageNotLoggedIn);
    EXPECT_EQ(list.ConnectionAt(list.RowOf(12))->port, 4000u);

    ASSERT_TRUE(Parse(Account(12, "alice")));
    EXPECT_EQ(Cell(12, kColumnAccount), "alice");
    EXPECT_EQ(list.CellImage(list.RowOf(12), kColumnId), kImageLoggedIn);

    // An empty account puts the connection back to not logged in.
    ASSERT_TRUE(Parse(Account(12, "")));
    EXPECT_EQ(Cell(12, kColumnAccount), UsersListTexts::kNotLoggedIn);
    EXPECT_EQ(list.CellImage(list.RowOf(12), kColumnId), kImageNotLoggedIn);
}

TEST_F(UsersListTest, ReusedIdReplacesTheOldRow)
{
    ASSERT_TRUE(Parse(FullList({Record(1, "a", "x"), Record(2, "b", "y", kUpload)})));
    // The new connection must not inherit the account or the upload of the old one with the same
    // id.
    ASSERT_TRUE(Parse(Connected(2, "c")));
    EXPECT_EQ(list.RowCount(), 2);
    EXPECT_EQ(Column(kColumnAddress), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(Cell(2, kColumnAccount), UsersListTexts::kNotLoggedIn);
    EXPECT_EQ(list.ConnectionAt(list.RowOf(2))->transferMode, 0);
}

TEST_F(UsersListTest, DisconnectRemovesTheRow)
{
    ASSERT_TRUE(Parse(FullList({Record(1, "a", "x"), Record(2, "b", "y"), Record(3, "c", "z")})));
    ASSERT_TRUE(Parse(Disconnected(2)));
    EXPECT_EQ(Column(kColumnId), (std::vector<std::string>{"000001", "000003"}));
    // Removing the middle row moves the one below it up, so the id lookup has to follow.
    EXPECT_EQ(list.RowOf(3), 1);
    EXPECT_EQ(owner.iconRefreshes, 1);

    ASSERT_TRUE(Parse(Disconnected(1)));
    ASSERT_TRUE(Parse(Disconnected(3)));
    EXPECT_EQ(list.RowCount(), 0);
    EXPECT_EQ(owner.iconRefreshes, 2) << "the list became empty";
}

TEST_F(UsersListTest, TransferStartAndEnd)
{
    ASSERT_TRUE(Parse(FullList({Record(1, "a", "x")})));
    // 0x43 is 0x40 + 3: only the size follows, so the offset starts at 0.
    ASSERT_TRUE(Parse(TransferEvent(1, {0x43, "/srv/f.bin", "/f.bin", std::nullopt, 900})));
    const t_connection* c = list.ConnectionAt(0);
    EXPECT_EQ(c->transferMode, 3);
    EXPECT_EQ(c->totalSize, 900);
    EXPECT_EQ(c->currentOffset, 0);
    EXPECT_EQ(list.CellText(0, kColumnTransfer), "/f.bin");
    EXPECT_EQ(list.CellImage(0, kColumnTransfer), 3);
    list.SetDisplayPhysicalNames(true);
    EXPECT_EQ(list.CellText(0, kColumnTransfer), "/srv/f.bin");

    // 450 of 900 bytes gives the 50.0%.
    ASSERT_TRUE(Parse(Progress({{1, 450}})));
    EXPECT_EQ(list.CellText(0, kColumnProgress), "450 字节 (50.0%)");

    // Mode 0 ends the transfer. Size, offset, progress and speed samples must all be reset, or the
    // next transfer would start with old figures.
    ASSERT_TRUE(Parse(TransferEvent(1, Transfer{})));
    EXPECT_EQ(c->transferMode, 0);
    EXPECT_EQ(c->totalSize, -1);
    EXPECT_EQ(c->currentOffset, 0);
    EXPECT_EQ(list.CellText(0, kColumnTransfer), "");
    EXPECT_EQ(list.CellText(0, kColumnProgress), "");
    EXPECT_EQ(list.CellText(0, kColumnSpeed), "");
    EXPECT_EQ(c->speedRing.Cursor(), 0);
}

TEST_F(UsersListTest, TransferCutShortKeepsTheFieldsReadBeforeIt)
{
    ASSERT_TRUE(Parse(FullList({Record(1, "a", "x")})));
    const Payload whole = TransferEvent(1, {0x61, "/p", "/l", 77, 99});
    // Cut inside the logical name's text.
    EXPECT_FALSE(Parse(whole.Cut(17)));
    const t_connection* c = list.ConnectionAt(0);
    EXPECT_EQ(c->physicalFile, "/p");
    EXPECT_EQ(c->transferMode, 1);
    EXPECT_EQ(c->totalSize, -1);
    // Every other cut is refused too, and never reads past the end.
    for (std::size_t drop = 1; drop < whole.bytes.size() - 6; ++drop) {
        EXPECT_FALSE(Parse(whole.Cut(drop))) << drop;
    }
    EXPECT_TRUE(Parse(whole));
    EXPECT_EQ(c->currentOffset, 77);
    EXPECT_EQ(c->totalSize, 99);
}

// Short events and unknown IDs are refused without a line of the list's own.
TEST_F(UsersListTest, MalformedEventsAreRefused)
{
    ASSERT_TRUE(Parse(FullList({Record(1, "a", "x")})));
    // The cuts land inside a particular field. Connected with "abc" has 15 bytes, so dropping 5
    // removes the port and one letter, while dropping 1 leaves three of the port's four bytes.
    const std::vector<std::pair<const char*, Payload>> cases = {
        {"event byte missing", Payload().U8(1)},
        {"id cut", Event(2, 1).Cut(1)},
        {"connected without address length", Event(0, 5)},
        {"connected address cut", Connected(5, "abc").Cut(5)},
        {"connected port cut", Connected(5, "abc").Cut(1)},
        {"account without length", Event(1, 1)},
        {"account text cut", Account(1, "alice").Cut(1)},
        {"account of unknown id", Account(99, "alice")},
        {"disconnect of unknown id", Disconnected(99)},
        {"transfer without mode", Event(3, 1)},
        {"transfer of unknown id", TransferEvent(99, Transfer{})},
        {"transfer without file length", Event(3, 1).U8(1)},
        {"unknown event", Event(5, 1)},
    };
    for (const auto& [name, payload] : cases) {
        EXPECT_FALSE(Parse(payload)) << name;
    }
    // The cut account text must not have replaced the old account, not even in part.
    EXPECT_EQ(Column(kColumnAccount), (std::vector<std::string>{"x"}));
    EXPECT_EQ(list.RowCount(), 1);
    EXPECT_TRUE(owner.lines.empty());
}

TEST_F(UsersListTest, OperationsBeyondTheKnownOnesAreReported)
{
    struct Case
    {
        std::uint8_t operation;
        bool result;
        const char* line;
    };
    // A null line means that nothing may be reported. Operations 2 and 3 are accepted silently, 4
    // has a message of its own, and higher values share the one for invalid data.
    const Case cases[] = {
        {2, true, nullptr},
        {3, true, nullptr},
        {4, false, UsersListTexts::kOptionNotImplemented},
        {5, false, UsersListTexts::kInvalidData},
        {255, false, UsersListTexts::kInvalidData},
    };
    for (const Case& c : cases) {
        owner.lines.clear();
        EXPECT_EQ(Parse(Payload().U8(c.operation).Le32(1)), c.result) << int(c.operation);
        if (c.line) {
            ASSERT_EQ(owner.lines.size(), 1u);
            EXPECT_EQ(owner.lines[0].first, c.line);
            // Type 1 is the one the status log shows in red.
            EXPECT_EQ(owner.lines[0].second, 1);
        } else {
            EXPECT_TRUE(owner.lines.empty());
        }
    }
    // With no data at all there is not even an operation byte to read.
    EXPECT_FALSE(list.ParseUserControl(nullptr, 0));
}

} // namespace
