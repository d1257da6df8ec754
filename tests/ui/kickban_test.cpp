// Kick and ban act on the sessions selected when the command started, while sessions leave and
// arrive under the open question.
#include "platform/qt/MessageBoxes.h"
#include "views/UserControlPayload.h"
#include "views/UsersListCtrl.h"
#include "views/ui/UsersView.h"

#include <QtTest>
#include <functional>

namespace {

// Runs the view's kick and ban commands against a list filled from server payloads, with one
// callback standing in for the network and another for the message box. A test selects rows and
// starts a command; the answerer then changes the list before it returns, so the change falls
// between selecting and sending. What the view hands to the sender is recorded and compared as raw
// bytes. The sender's return value tells the view whether the command went out, which decides
// whether a missing result is reported later. The answerer is global and captures a test's locals,
// so it is removed after each test.
struct t_line
{
    std::string text;
    int type;
};

// Feeds the payload through the list's own parser and returns its verdict, so a malformed payload
// shows up as false.
bool apply(CUsersListCtrl& list, const Payload& p)
{
    return list.ParseUserControl(p.bytes.data(), p.bytes.size());
}

// Builds the expected bytes by hand: the operation, then the ID with its low byte first.
// command(2, 300) gives 2, 0x2C, 1, 0, 0, as 300 is 0x012C.
std::vector<std::uint8_t> command(std::uint8_t operation, std::int32_t id)
{
    // Shifting an unsigned value keeps the byte split well defined for a negative ID too.
    const auto raw = static_cast<std::uint32_t>(id);
    return {operation, static_cast<std::uint8_t>(raw), static_cast<std::uint8_t>(raw >> 8),
            static_cast<std::uint8_t>(raw >> 16), static_cast<std::uint8_t>(raw >> 24)};
}

// What happens to the list while the question is open.
using ListChange = std::function<void(CUsersListCtrl&)>;

} // namespace

// Lets the data table keep a ListChange in a QVariant. The macro must stand at global scope, hence
// its place after the unnamed namespace.
Q_DECLARE_METATYPE(ListChange)

class KickBanTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after each data row, also after a failed one, so no answerer outlives the
    // locals it refers to.
    void cleanup() { messageboxes::SetAnswerer(nullptr); }

    void actsOnTheSessionsSelectedBeforeTheQuestion_data()
    {
        QTest::addColumn<bool>("ban");
        QTest::addColumn<int>("sortColumn");
        QTest::addColumn<QList<int>>("selectedIds");
        QTest::addColumn<ListChange>("whileAsked");
        QTest::addColumn<QList<int>>("sentIds");
        QTest::addColumn<QStringList>("lines");

        // The ID is captured by value because the change runs long after this function has
        // returned. A failing QVERIFY leaves only the inner lambda, but the failure is still
        // recorded.
        const auto leave = [](std::int32_t id) {
            return [id](CUsersListCtrl& list) { QVERIFY(apply(list, Disconnected(id))); };
        };
        // With rows in ID order, session 3 moves from row 2 to row 1 when 1 leaves. A row number
        // kept from before the question would then kick session 4.
        QTest::newRow("kick: an earlier session leaves")
            << false << 0 << QList<int>{3} << ListChange(leave(1)) << QList<int>{3} << QStringList{};
        QTest::newRow("ban: an earlier session leaves")
            << true << 0 << QList<int>{3, 5} << ListChange(leave(2)) << QList<int>{3, 5} << QStringList{};
        // Sorted by address, a newcomer from a lower address moves every row below it down.
        QTest::newRow("kick: a session arrives above")
            << false << 2 << QList<int>{4}
            << ListChange([](CUsersListCtrl& list) { QVERIFY(apply(list, Connected(9, "10.0.0.0"))); })
            << QList<int>{4} << QStringList{};
        // By address the rows go from 1, 2, 3, 4, 5 to 9, 1, 3, 4, 5. The row count ends where it
        // began, and old row 1 now holds session 1, which must not be banned in place of 2.
        QTest::newRow("ban: a selected session leaves and another arrives")
            << true << 2 << QList<int>{2, 4} << ListChange([](CUsersListCtrl& list) {
                   QVERIFY(apply(list, Disconnected(2)));
                   QVERIFY(apply(list, Connected(9, "10.0.0.0")));
               })
            << QList<int>{4} << QStringList{QStringLiteral("用户 000002 已断开连接，已跳过。")};
        // Session 5 leaves first, yet the line about 1 is expected first: the reports do not
        // follow the order of leaving.
        QTest::newRow("kick: every selected session has left")
            << false << 0 << QList<int>{1, 5} << ListChange([](CUsersListCtrl& list) {
                   QVERIFY(apply(list, Disconnected(5)));
                   QVERIFY(apply(list, Disconnected(1)));
               })
            << QList<int>{}
            << QStringList{QStringLiteral("用户 000001 已断开连接，已跳过。"),
                           QStringLiteral("用户 000005 已断开连接，已跳过。")};
    }
    void actsOnTheSessionsSelectedBeforeTheQuestion()
    {
        QFETCH(bool, ban);
        QFETCH(int, sortColumn);
        QFETCH(QList<int>, selectedIds);
        QFETCH(ListChange, whileAsked);
        QFETCH(QList<int>, sentIds);
        QFETCH(QStringList, lines);

        CUsersListCtrl list;
        std::vector<std::vector<std::uint8_t>> sent;
        std::vector<t_line> logged;
        CUsersView view(list, [&](std::uint64_t, AdminMessageId id, const std::vector<std::uint8_t>& payload,
                                  const std::string&) {
            // Recorded whatever the message ID is, so an unexpected message also shows up in the
            // comparison.
            sent.push_back(payload);
            return id == AdminMessageId::UserControl;
        });
        view.SetStatusReporter([&](const std::string& text, int type) { logged.push_back({text, type}); });
        QVERIFY(apply(list, FullList({Record(1, "10.0.0.1", "a"), Record(2, "10.0.0.2", "b"),
                                      Record(3, "10.0.0.3", "c"), Record(4, "10.0.0.4", "d"),
                                      Record(5, "10.0.0.5", "e")})));
        view.SetSortColumn(sortColumn, 0);
        for (int id : selectedIds) {
            // RowOf's answer is used directly as a model row; no filter is set here. Select
            // without Clear adds each row to those already selected.
            view.selectionModel()->select(view.model()->index(list.RowOf(id), 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        int questions = 0;
        messageboxes::SetAnswerer([&](const messageboxes::Request& request) {
            // Counted before the kind of box is looked at, so a second box of either kind breaks
            // the expected count of 1.
            ++questions;
            if (!request.yesNo) {
                return true;
            }
            // The command is in progress here: its question is open and nothing has been sent yet.
            whileAsked(list);
            return true;
        });
        ban ? view.BanSelected() : view.KickSelected();

        QCOMPARE(questions, 1);
        std::vector<std::vector<std::uint8_t>> expected;
        for (int id : sentIds) {
            // Operation 3 is the ban and 2 the kick; one payload is expected for each remaining
            // session, in this order.
            expected.push_back(command(ban ? 3 : 2, id));
        }
        QCOMPARE(sent, expected);
        // Must come before the loop: a mismatch ends the test here, so logged[i] cannot run past
        // the end.
        QCOMPARE(int(logged.size()), int(lines.size()));
        for (int i = 0; i < lines.size(); ++i) {
            QCOMPARE(QString::fromStdString(logged[i].text), lines[i]);
            QCOMPARE(logged[i].type, 0);
        }
    }

    void noAnswerSendsNothingEvenAfterTheListChanged()
    {
        CUsersListCtrl list;
        int sends = 0;
        CUsersView view(
            list, [&](std::uint64_t, AdminMessageId, const std::vector<std::uint8_t>&, const std::string&) {
                ++sends;
                return true;
            });
        QVERIFY(apply(list, FullList({Record(1, "10.0.0.1", "a"), Record(2, "10.0.0.2", "b")})));
        view.selectionModel()->select(view.model()->index(1, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        messageboxes::SetAnswerer([&](const messageboxes::Request&) {
            // The selected session 2 stays listed while the row above it goes, so only the refusal
            // can keep the command from being sent.
            apply(list, Disconnected(1));
            return false;
        });
        view.KickSelected();
        QCOMPARE(sends, 0);
    }

    // The answer goes with the connection the question was asked on; a kick the sender could
    // not send (the connection was replaced meanwhile) never reports that the server failed it,
    // while one that went out and left its session listed does.
    void failureNoticeOnlyForWhatWasSent_data()
    {
        // This is what the sender callback returns, that is, whether the command went out.
        QTest::addColumn<bool>("sendable");
        QTest::addColumn<int>("notices");
        QTest::newRow("sent, session still listed") << true << 1;
        QTest::newRow("not sent") << false << 0;
    }
    void failureNoticeOnlyForWhatWasSent()
    {
        QFETCH(bool, sendable);
        QFETCH(int, notices);
        CUsersListCtrl list;
        std::uint64_t connection = 7;
        std::vector<std::pair<std::uint64_t, std::string>> asked;
        CUsersView view(list, [&](std::uint64_t ticket, AdminMessageId, const std::vector<std::uint8_t>&,
                                  const std::string& what) {
            asked.emplace_back(ticket, what);
            return sendable;
        });
        // Reads the variable on each call, so the view sees the switch from 7 to 8 made in the
        // answerer.
        view.SetConnectionSource([&] { return connection; });
        // Shortens the delay before the view checks the outcome, so that the 100 ms wait below
        // covers it.
        view.SetUserControlCheckMsForTesting(10);
        QStringList failures;
        view.SetFailureNotifier([&](const std::string& text) { failures << QString::fromStdString(text); });
        QVERIFY(apply(list, FullList({Record(7, "10.0.0.7", "a")})));
        view.selectionModel()->select(view.model()->index(0, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        messageboxes::SetAnswerer([&](const messageboxes::Request&) {
            connection = 8; // lost and logged on again while the question was open
            return true;
        });
        view.KickSelected();
        // The ticket must be 7, the connection from before the question, not 8. The sender is
        // asked in both data rows. The outer parentheses keep the macro from splitting the type at
        // its comma.
        QCOMPARE(asked, (std::vector<std::pair<std::uint64_t, std::string>>{{7, "断开用户 000007 的连接"}}));
        // Runs the event loop so the check can fire; in the row that was not sent, it gives a
        // wrong notice time to appear.
        QTest::qWait(100);
        QCOMPARE(failures.size(), notices);
    }
};

QTEST_MAIN(KickBanTest)
#include "kickban_test.moc"
