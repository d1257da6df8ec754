// The connection list's filter field, time columns, copy and time left, as an administrator uses them.
#include "platform/NumberFormat.h"
#include "platform/qt/MessageBoxes.h"
#include "views/UserControlPayload.h"
#include "views/UsersListCtrl.h"
#include "views/UsersViewColumns.h"
#include "views/ui/UsersListFilterModel.h"
#include "views/ui/UsersListModel.h"
#include "views/ui/UsersPane.h"
#include "views/ui/UsersView.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QtTest>

namespace {

// A fixed moment in seconds since the epoch, so durations and login times come out the same in
// each run.
constexpr std::int64_t kStart = 1'800'000'000;

// These builders write the messages field by field as ParseUserControl reads them. The second byte
// tells the kind: 0 for a new session here, 1, 3 and 4 in the builders below, and 2 for a session
// that ends, which is written out where it is needed.
Payload connected(std::int32_t id, const std::string& address)
{
    return Payload().U8(1).U8(0).Le32(static_cast<std::uint32_t>(id)).Text(address).Le32(40000);
}

// An empty name makes the session count as not logged in again; the sorting test uses that.
Payload account(std::int32_t id, const std::string& name)
{
    return Payload().U8(1).U8(1).Le32(static_cast<std::uint32_t>(id)).Text(name);
}

// Carries two paths: one below /srv and the one without that prefix. The second is what the list
// shows. The size is needed for the percentage and the time left.
Payload transfer(std::int32_t id, const std::string& logical, std::int64_t size)
{
    return Payload()
        .U8(1)
        .U8(3)
        .Le32(static_cast<std::uint32_t>(id))
        .U8(0x40 | 2)
        .Text("/srv" + logical)
        .Text(logical)
        .Le64(static_cast<std::uint64_t>(size));
}

// The offset is the position reached, not an increase: 250,000 followed by 260,000 means that
// 10,000 more bytes went through.
Payload progress(std::int32_t id, std::int64_t offset)
{
    return Payload()
        .U8(1)
        .U8(4)
        .Le32(static_cast<std::uint32_t>(id))
        .Le64(static_cast<std::uint64_t>(offset));
}

} // namespace

// Feeds the list with payloads as if sent by a server and reads the result back through the view's
// model, so filter, sorting and formatting are tested together. Clock and sending are replaced by
// members of this class.
class UsersFilterTest : public QObject
{
    Q_OBJECT
private:
    // What the view tried to send, payloads only; nothing leaves the test.
    std::vector<std::vector<std::uint8_t>> m_sent;
    // The clock given to the list reads this on each call, so assigning a new value is enough to
    // let time pass.
    std::int64_t m_now = kStart;

    bool apply(CUsersListCtrl& list, const Payload& p)
    {
        return list.ParseUserControl(p.bytes.data(), p.bytes.size());
    }

    std::unique_ptr<CUsersView> makeView(CUsersListCtrl& list)
    {
        // Installed before the first payload arrives, so that login times are taken from m_now.
        // The view works on the list it is given, so tests declare the list first and it is
        // destroyed last.
        list.SetClock([this] { return m_now; });
        return std::make_unique<CUsersView>(list, [this](std::uint64_t, AdminMessageId,
                                                         const std::vector<std::uint8_t>& payload,
                                                         const std::string&) {
            m_sent.push_back(payload);
            return true;
        });
    }

    // Three sessions: alice uploading a report, bob idle, one not logged in.
    void fill(CUsersListCtrl& list)
    {
        QVERIFY(apply(list, connected(1, "192.168.1.10")));
        QVERIFY(apply(list, account(1, "alice")));
        QVERIFY(apply(list, connected(2, "10.0.0.2")));
        QVERIFY(apply(list, account(2, "bob")));
        // No account message follows for session 3, so it stays the one shown as not logged in.
        QVERIFY(apply(list, connected(3, "192.168.1.30")));
        QVERIFY(apply(list, transfer(1, "/pub/report.pdf", 1'000'000)));
        // A quarter of the file, 250,000 of 1,000,000 bytes; the expected percentage, speed and
        // time left all follow from it.
        QVERIFY(apply(list, progress(1, 250'000)));
    }

    // Reads through whatever model is passed. With the view's model that gives the rows as
    // displayed, filtered and sorted.
    static QStringList column(const QAbstractItemModel* model, int column)
    {
        QStringList texts;
        for (int row = 0; row < model->rowCount(); ++row) {
            texts << model->index(row, column).data().toString();
        }
        return texts;
    }

private slots:
    // Fixes the separator so that expected texts like "250,000" do not depend on the system's
    // settings.
    void initTestCase() { SetThousandsSeparator(","); }
    void init()
    {
        m_sent.clear();
        m_now = kStart;
        // Any question a tested action might ask is answered with yes at once, so that no box
        // waits for a click.
        messageboxes::SetAnswerer([](const messageboxes::Request&) { return true; });
    }
    void cleanup() { messageboxes::SetAnswerer(nullptr); }

    void filterFieldNarrowsTheListAsEventsArrive()
    {
        CUsersListCtrl list;
        auto view = makeView(list);
        // The pane takes over the view, so the pointer is given up here and the view is looked up
        // by its object name afterwards.
        UsersPane pane(view.release());
        auto* users = pane.findChild<CUsersView*>(QStringLiteral("usersView"));
        // Attached before the list is filled, so it watches each insertion, move and removal, and
        // reports a model that breaks Qt's rules as a test failure.
        QAbstractItemModelTester tester(users->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        fill(list);
        auto* field = pane.findChild<QLineEdit*>(QStringLiteral("usersFilter"));
        QVERIFY(field != nullptr);

        struct Case
        {
            const char* text;
            QStringList ids;
        } cases[] = {
            {"192.168.1", {"000001", "000003"}}, // address
            {"BOB", {"000002"}},                 // account, letter case ignored
            {"report", {"000001"}},              // the shown file
            {"未登录", {"000003"}},              // the not-logged-in text as shown
            {"nobody", {}},
            {"", {"000001", "000002", "000003"}},
        };
        for (const Case& test : cases) {
            // Replaces the whole text, so no case depends on the one before. The last case leaves
            // the field empty for the typing that follows.
            field->setText(QString::fromUtf8(test.text));
            QCOMPARE(column(users->model(), kColumnId), test.ids);
        }

        // Events keep the filter: a new match shows up, a login that no longer matches leaves.
        QTest::keyClicks(field, QStringLiteral("192.168"));
        QVERIFY(apply(list, connected(4, "192.168.1.40")));
        QVERIFY(apply(list, connected(5, "172.16.0.5")));
        // Session 5 does not match and stays out, but it is in the list and appears as soon as the
        // filter text changes below.
        QCOMPARE(column(users->model(), kColumnId), (QStringList{"000001", "000003", "000004"}));
        field->setText(QStringLiteral("未登录"));
        QVERIFY(apply(list, account(3, "carol")));
        // Changes to existing rows are gathered and passed on later; this delivers them now. New
        // and ended sessions are checked without it.
        users->usersModel()->FlushChanges();
        QCOMPARE(column(users->model(), kColumnId), (QStringList{"000004", "000005"}));
        // Kind 2 ends session 4, which takes its row out of the filtered list too.
        QVERIFY(apply(list, Payload().U8(1).U8(2).Le32(4)));
        QCOMPARE(column(users->model(), kColumnId), (QStringList{"000005"}));

        // Kick acts on the session selected in the filtered list, not on the list's row of that number.
        users->selectionModel()->select(users->model()->index(0, 0),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        users->KickSelected();
        QCOMPARE(m_sent.size(), std::size_t{1});
        // The payload holds session 5 as four bytes, lowest first. Row 0 of the unfiltered list is
        // session 1, so a row number used without mapping it back would have sent 1.
        QCOMPARE(m_sent[0], (std::vector<std::uint8_t>{2, 5, 0, 0, 0}));

        // Sorted by account, a login moves its row; the filter follows it there.
        users->SetSortColumn(kColumnAccount, 0);
        field->setText(QStringLiteral("192.168.1"));
        QCOMPARE(column(users->model(), kColumnAccount), (QStringList{"alice", "carol"}));
        QVERIFY(apply(list, account(3, "")));               // to the front
        QVERIFY(apply(list, connected(6, "192.168.1.60"))); // beside it
        QVERIFY(apply(list, account(6, "bea")));            // after alice
        QVERIFY(apply(list, account(2, "aaron")));          // not shown, moves in front of them all
        list.OnSpeedTimer();                                // every row changed at once
        // Delivers the queued changes together, so several rows change places in one go while the
        // filter is active.
        users->usersModel()->FlushChanges();
        QCOMPARE(column(users->model(), kColumnAccount), (QStringList{"(未登录)", "alice", "bea"}));
        QCOMPARE(column(users->model(), kColumnId), (QStringList{"000003", "000001", "000006"}));
        // The address is checked as well, because the whole row has to move and not just the
        // account text.
        QCOMPARE(users->model()->index(2, kColumnAddress).data().toString(), QStringLiteral("192.168.1.60"));

        // Escape clears the field.
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(field->text().isEmpty());
        // Six sessions connected and number 4 has ended, which leaves five.
        QCOMPARE(users->model()->rowCount(), 5);
    }

    void timeColumnsStartHiddenAndAreChosenFromTheHeader()
    {
        CUsersListCtrl list;
        auto view = makeView(list);
        fill(list);
        // 3725 seconds are 1 hour, 2 minutes and 5 seconds. The sessions were filled in before the
        // change, so they count from kStart.
        m_now = kStart + 3725;
        QHeaderView* head = view->header();
        QVERIFY(head->isSectionHidden(kColumnLoginTime));
        QVERIFY(head->isSectionHidden(kColumnDuration));
        QVERIFY(!head->isSectionHidden(kColumnTimeLeft));
        QCOMPARE(view->model()->headerData(kColumnLoginTime, Qt::Horizontal).toString(),
                 QStringLiteral("登录时间"));

        // The list's row number can be used on the view's model only because nothing is filtered
        // or re-sorted in this test.
        const int row = list.RowOf(2);
        QCOMPARE(view->model()->index(row, kColumnDuration).data().toString(), QStringLiteral("1:02:05"));
        // The expected text is made in local time too, so the test passes in any time zone.
        QCOMPARE(view->model()->index(row, kColumnLoginTime).data().toString(),
                 QDateTime::fromSecsSinceEpoch(kStart).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));

        // The header's context menu lists every column, checked while shown.
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        bool seen = false;
        // Queued first, because the signal emitted below does not return until the menu is closed;
        // this runs while the menu is open.
        QTimer::singleShot(0, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu != nullptr);
            QCOMPARE(menu->actions().size(), kViewColumnCount);
            QAction* duration = menu->findChild<QAction*>(QStringLiteral("column%1").arg(kColumnDuration));
            QVERIFY(duration != nullptr && !duration->isChecked());
            duration->trigger();
            seen = true;
            menu->close();
        });
        emit head->customContextMenuRequested(QPoint(10, 5));
        // Without this, a menu that never opened would go unnoticed, as the checks in the lambda
        // would simply not run.
        QVERIFY(seen);
        QVERIFY(!head->isSectionHidden(kColumnDuration));
        // A hidden section has size 0, so showing it must also give it a usable width.
        QVERIFY(head->sectionSize(kColumnDuration) >= kUsersViewColumns[kColumnDuration].list.width);

        // The choice travels with the saved columns.
        const QByteArray saved = view->SaveColumns();
        // A second list and view, so that only the saved bytes can carry the choice over.
        CUsersListCtrl other;
        auto restored = makeView(other);
        restored->RestoreColumns(saved);
        QVERIFY(!restored->header()->isSectionHidden(kColumnDuration));
        QVERIFY(restored->header()->isSectionHidden(kColumnLoginTime));
    }

    void timeLeftFollowsTheShownSpeed()
    {
        CUsersListCtrl list;
        auto view = makeView(list);
        fill(list); // 250,000 of 1,000,000 bytes, 250,000 bytes in the first second
        const int row = list.RowOf(1);
        // 750,000 bytes are left at 250,000 a second, which makes 3 seconds.
        QCOMPARE(view->model()->index(row, kColumnTimeLeft).data().toString(), QStringLiteral("0:00:03"));
        // bob transfers nothing, so the cell is empty and does not show a zero time.
        QCOMPARE(view->model()->index(list.RowOf(2), kColumnTimeLeft).data().toString(), QString());
        list.OnSpeedTimer();
        // 260,000 bytes in two seconds give 130,000 a second. The remaining 740,000 then take
        // about 5.7 seconds, shown as 6.
        QVERIFY(apply(list, progress(1, 260'000))); // the average falls to 130,000 bytes a second
        QCOMPARE(view->model()->index(row, kColumnTimeLeft).data().toString(), QStringLiteral("0:00:06"));
        // Sorting needs the number of seconds; compared as text, "10:00:00" would come before
        // "9:00:00".
        QCOMPARE(view->model()->index(row, kColumnTimeLeft).data(UsersListModel::SortValueRole).toLongLong(),
                 6);
    }

    void copiesRowsAndAddresses()
    {
        CUsersListCtrl list;
        auto view = makeView(list);
        fill(list);
        QVERIFY(apply(list, connected(4, "192.168.1.10"))); // a second session from alice's address
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        view->selectAll();
        view->setFocus();

        // Emptied first, so that text left over from elsewhere cannot satisfy the comparison.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier);
        const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
        // One line for each session and no heading line.
        QCOMPARE(lines.size(), 4);
        // Seven fields, since the hidden login time and duration are left out. 250,000 divided by
        // 1024 gives the 244.1 KB.
        QCOMPARE(lines[0].split(QLatin1Char('\t')),
                 (QStringList{"000001", "alice", "192.168.1.10", "/pub/report.pdf", "250,000 字节 (25.0%)",
                              "244.1 KB/秒", "0:00:03"}));
        QCOMPARE(lines[2].split(QLatin1Char('\t'))[1], QStringLiteral("(未登录)"));

        QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        // Four rows give three addresses: sessions 1 and 4 share one, which is copied once, at its
        // first place.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("192.168.1.10\n10.0.0.2\n192.168.1.30"));

        // From the context menu, with one row selected.
        view->selectionModel()->select(view->model()->index(1, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QTimer::singleShot(0, this, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu != nullptr);
            for (QAction* action : menu->actions()) {
                if (action->objectName() == QStringLiteral("copyAddress")) {
                    QVERIFY(action->isEnabled());
                    action->trigger();
                }
            }
            // Triggering an action from code does not close the menu, so it is closed here to let
            // the call that opened it return.
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20),
                                view->viewport()->mapToGlobal(QPoint(20, 20)));
        // Delivered directly rather than queued, so the menu has opened and closed again by the
        // time the clipboard is read.
        QApplication::sendEvent(view->viewport(), &event);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("10.0.0.2"));
    }

    void screenshot()
    {
        CUsersListCtrl list;
        auto view = makeView(list);
        // Taken before release() empties the smart pointer; the pane owns the view from then on.
        CUsersView* users = view.get();
        UsersPane pane(view.release());
        fill(list);
        // 754 seconds are 12 minutes and 34 seconds, so the duration column has something to show
        // in the picture.
        m_now = kStart + 754;
        users->SetColumnShown(kColumnDuration, true);
        pane.resize(1100, 220);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        QTest::keyClicks(pane.findChild<QLineEdit*>(QStringLiteral("usersFilter")),
                         QStringLiteral("192.168"));
        users->usersModel()->FlushChanges();
        const QString out = qEnvironmentVariable("QUARROW_ARTIFACTS", QDir::tempPath());
        // Saving an image does not create missing folders, so the directory has to exist first.
        QDir().mkpath(out);
        // Only the writing of the file is checked; how the pane looks is left to whoever opens the
        // picture.
        QVERIFY(pane.grab().save(out + QStringLiteral("/usersfilter.png")));
    }
};

QTEST_MAIN(UsersFilterTest)
#include "usersfilter_test.moc"
