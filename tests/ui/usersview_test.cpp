// The connection list view: model consistency, header clicks, sort menu, kick and ban.
#include "platform/qt/MessageBoxes.h"
#include "views/UsersListCtrl.h"
#include "views/UsersViewColumns.h"
#include "views/ui/UsersListModel.h"
#include "views/ui/UsersView.h"

#include <QAbstractItemModelTester>
#include <QActionGroup>
#include <QHeaderView>
#include <QMenu>
#include <QtTest>

namespace {

// Builds the byte messages that the tests pass to ParseUserControl. Each method appends to bytes
// and returns the same object, so a chain of calls lists the fields in the order they are sent.
// The byte orders differ: counts and text lengths are 16 bits with the high byte first, while IDs,
// ports and sizes have the low byte first.
struct Payload
{
    std::vector<std::uint8_t> bytes;
    Payload& u8(std::uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    Payload& be16(std::uint16_t v)
    {
        // The cast keeps only the low eight bits, so be16(3) appends 0 and then 3.
        return u8(static_cast<std::uint8_t>(v >> 8)).u8(static_cast<std::uint8_t>(v));
    }
    Payload& le32(std::uint32_t v)
    {
        // The low byte goes first: 0x01020304 is appended as 4, 3, 2, 1.
        for (int i = 0; i < 4; ++i) {
            u8(static_cast<std::uint8_t>(v >> (8 * i)));
        }
        return *this;
    }
    Payload& le64(std::uint64_t v)
    {
        for (int i = 0; i < 8; ++i) {
            u8(static_cast<std::uint8_t>(v >> (8 * i)));
        }
        return *this;
    }
    Payload& text(const std::string& s)
    {
        // The prefix counts bytes, not characters, so a Chinese text in UTF-8 gives three per
        // character here. It has 16 bits, so a text must stay within 65535 bytes for the prefix to
        // agree with what follows.
        be16(static_cast<std::uint16_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // One record of a full list, without transfer.
    Payload& record(std::int32_t id, const std::string& address, const std::string& account)
    {
        // The fields are ID, address, port, account and a transfer byte, whose 0 means that no
        // paths or sizes follow. The port is fixed because these tests do not look at it.
        return le32(static_cast<std::uint32_t>(id)).text(address).le32(21000).text(account).u8(0);
    }
};

bool apply(CUsersListCtrl& list, const Payload& p)
{
    return list.ParseUserControl(p.bytes.data(), p.bytes.size());
}

// Widths of the top and bottom rows of the dark mark drawn in the right part of a header section.
std::pair<int, int> markRowWidths(QHeaderView* head, int section)
{
    // grab() renders the header into a pixmap, so the view need not be on screen.
    const QImage image = head->grab().toImage();
    // The scanned strip is 24 pixels wide and ends 3 pixels before the section's right edge, which
    // leaves out the line between sections.
    const int right = head->sectionViewportPosition(section) + head->sectionSize(section) - 3;
    std::vector<int> widths;
    for (int y = 0; y < image.height(); ++y) {
        int dark = 0;
        for (int x = right - 24; x < right; ++x) {
            dark += qGray(image.pixel(x, y)) < 150 ? 1 : 0;
        }
        if (dark > 0) {
            // Rows without dark pixels are skipped, so the first and last widths belong to the
            // mark itself and not to the empty space above and below it. With no mark at all the
            // result is {0, 0}.
            widths.push_back(dark);
        }
    }
    return widths.empty() ? std::pair{0, 0} : std::pair{widths.front(), widths.back()};
}

} // namespace

class UsersViewTest : public QObject
{
    Q_OBJECT
private:
    // What the view asked to send, in order: the command ID and its payload. No connection is
    // involved.
    std::vector<std::pair<int, std::vector<std::uint8_t>>> m_sent;
    int m_questions = 0;
    bool m_answer = true;

    std::unique_ptr<CUsersView> makeView(CUsersListCtrl& list)
    {
        return std::make_unique<CUsersView>(
            list, [this](std::uint64_t, AdminMessageId id, const std::vector<std::uint8_t>& payload,
                         const std::string&) {
                m_sent.emplace_back(IdOf(id), payload);
                return true;
            });
    }

private slots:
    // Qt Test runs this before each test function and cleanup() after it. The answerer stands in
    // for the message boxes, so no modal dialog blocks the run, and it counts the questions as it
    // replies with m_answer.
    void init()
    {
        m_sent.clear();
        m_questions = 0;
        m_answer = true;
        messageboxes::SetAnswerer([this](const messageboxes::Request&) {
            ++m_questions;
            return m_answer;
        });
    }
    void cleanup() { messageboxes::SetAnswerer(nullptr); }

    void modelStaysConsistentThroughEvents()
    {
        CUsersListCtrl list;
        auto view = makeView(list);
        // The tester listens to the model's signals and checks it on each change, so it has to
        // exist before the first message is applied.
        QAbstractItemModelTester tester(view->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(apply(list, Payload()
                                .u8(0)
                                .be16(3)
                                .record(3, "10.0.0.3", "bob")
                                .record(1, "10.0.0.1", "")
                                .record(2, "10.0.0.2", "alice")));
        QCOMPARE(view->model()->rowCount(), 3);
        // The records came as 3, 1, 2, yet row 0 holds ID 1: the list starts sorted by ID, shown
        // with six digits.
        QCOMPARE(view->model()->index(0, 0).data().toString(), QStringLiteral("000001"));
        QCOMPARE(view->model()->index(0, 1).data().toString(), QStringLiteral("(未登录)"));
        QVERIFY(!view->model()->index(0, 0).data(Qt::DecorationRole).isNull());
        // The mask leaves out any vertical alignment flags that come in the same value.
        QCOMPARE(view->model()->index(0, 0).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
                 int(Qt::AlignRight));
        // A new connection, a login, a disconnection, a re-sort.
        QVERIFY(apply(list, Payload().u8(1).u8(0).le32(7).text("10.0.0.7").le32(1234)));
        // After the leading 1 the second byte selects the event: 0 connects, 1 logs in, 2
        // disconnects, 3 starts a transfer and 4 reports its progress.
        QVERIFY(apply(list, Payload().u8(1).u8(1).le32(7).text("carol")));
        QVERIFY(apply(list, Payload().u8(1).u8(2).le32(2)));
        // Sessions 1, 3 and 7 remain, since alice was session 2. Ascending by account, the one
        // without an account comes first, then bob and carol.
        view->SetSortColumn(1, -1);
        QCOMPARE(view->model()->rowCount(), 3);
        QCOMPARE(view->model()->index(0, 1).data().toString(), QStringLiteral("(未登录)"));
        QCOMPARE(view->model()->index(1, 1).data().toString(), QStringLiteral("bob"));
        QCOMPARE(view->model()->index(2, 1).data().toString(), QStringLiteral("carol"));
        // A transfer with a known size shows a progress fraction for the delegate.
        QVERIFY(apply(list, Payload().u8(1).u8(3).le32(3).u8(0x40 | 2).text("C:\\f").text("/f").le64(1000)));
        QVERIFY(apply(list, Payload().u8(1).u8(4).le32(3).le64(500)));
        // Flushing here makes the reads below independent of when the model would pass on the
        // progress by itself.
        view->usersModel()->FlushChanges();
        const int row = list.RowOf(3);
        // The progress message carries the position in the file, so 500 of 1000 gives 0.5.
        QCOMPARE(view->model()->index(row, 4).data(UsersListModel::ProgressFractionRole).toDouble(), 0.5);
        // A full list replaces the earlier content, so one with a count of zero empties the view.
        QVERIFY(apply(list, Payload().u8(0).be16(0)));
        QCOMPARE(view->model()->rowCount(), 0);
    }

    // After a kick the server ends the session; the row that takes its place is selected, so the
    // next kick is ready (the last row hands it to the one above).
    void theNextRowIsSelectedWhenTheKickedSessionLeaves()
    {
        CUsersListCtrl list;
        auto view = makeView(list);
        Payload full = Payload().u8(0).be16(4);
        for (int id = 1; id <= 4; ++id) {
            full.record(id, "10.0.0." + std::to_string(id), "user");
        }
        QVERIFY(apply(list, full));
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        const auto selectedIds = [&] {
            QList<int> ids;
            for (int row : view->SelectedRows()) {
                ids << list.ConnectionAt(row)->id;
            }
            return ids;
        };
        view->selectionModel()->setCurrentIndex(
            view->model()->index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->KickSelected();
        QCOMPARE(m_sent.size(), std::size_t{1});
        QVERIFY(apply(list, Payload().u8(1).u8(2).le32(2)));
        QCOMPARE(selectedIds(), QList<int>{3});
        QCOMPARE(view->currentIndex().row(), 1);

        // Two selected: the selection moves on only when both have gone.
        view->selectionModel()->select(view->model()->index(2, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(selectedIds(), (QList<int>{3, 4}));
        QVERIFY(apply(list, Payload().u8(1).u8(2).le32(4)));
        QCOMPARE(selectedIds(), QList<int>{3});
        QVERIFY(apply(list, Payload().u8(1).u8(2).le32(3)));
        QCOMPARE(selectedIds(), QList<int>{1});
        // A session that leaves unselected changes nothing.
        QVERIFY(apply(list, Payload().u8(1).u8(0).le32(9).text("10.0.0.9").le32(21)));
        QVERIFY(apply(list, Payload().u8(1).u8(2).le32(9)));
        QCOMPARE(selectedIds(), QList<int>{1});
        QVERIFY(apply(list, Payload().u8(1).u8(2).le32(1)));
        QVERIFY(selectedIds().isEmpty());
    }

    // A tick or a progress batch over thousands of sessions signals the rows on screen only: a
    // change signal over every row makes the view walk each of them (a frozen window).
    void changesReachOnlyTheRowsOnScreen()
    {
        constexpr int kSessions = 5000;
        CUsersListCtrl list;
        auto view = makeView(list);
        Payload full = Payload().u8(0).be16(kSessions);
        for (int id = 1; id <= kSessions; ++id) {
            full.le32(static_cast<std::uint32_t>(id)).text("10.0.0.1").le32(21000).text("anna");
            full.u8(0x40 | 3).text("/srv/f").text("/f").le64(1'000'000);
        }
        QVERIFY(apply(list, full));
        view->resize(800, 300);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        view->scrollTo(view->model()->index(2000, 0), QAbstractItemView::PositionAtTop);
        view->usersModel()->FlushChanges();
        const int first = view->indexAt(QPoint(0, 0)).row();
        const int last = view->indexAt(QPoint(0, view->viewport()->height() - 1)).row();
        QCOMPARE(first, 2000);
        QVERIFY(last > first && last < first + 40);

        QSignalSpy changed(view->model(), &QAbstractItemModel::dataChanged);
        const auto onScreenOnly = [&] {
            QVERIFY(!changed.isEmpty());
            for (const QList<QVariant>& signal : changed) {
                const int top = signal[0].toModelIndex().row();
                const int bottom = signal[1].toModelIndex().row();
                QVERIFY2(top >= first && bottom <= last,
                         qPrintable(QStringLiteral("%1-%2").arg(top).arg(bottom)));
            }
            changed.clear();
        };
        list.OnSpeedTimer(); // every row changes
        view->usersModel()->FlushChanges();
        onScreenOnly();
        Payload progress = Payload().u8(1).u8(4);
        for (int id = 1; id <= kSessions; id += 2) {
            progress.le32(static_cast<std::uint32_t>(id)).le64(500'000);
        }
        QVERIFY(apply(list, progress)); // half the rows, on screen and off it
        view->usersModel()->FlushChanges();
        onScreenOnly();
        QVERIFY(apply(list, Payload().u8(1).u8(4).le32(4000).le64(600'000))); // off screen
        view->usersModel()->FlushChanges();
        QVERIFY(changed.isEmpty());
        // What was signalled or not, the rows show their current values when drawn.
        QVERIFY(view->model()->index(2000, kColumnProgress).data().toString().contains("(50.0%)"));
        QVERIFY(view->model()->index(3999, kColumnProgress).data().toString().contains("(60.0%)"));

        // Filtered, a session off screen that comes to match shows up, and one that stops leaves.
        view->SetFilterText(QStringLiteral("bob"));
        QCOMPARE(view->model()->rowCount(), 0);
        QVERIFY(apply(list, Payload().u8(1).u8(1).le32(4500).text("bob")));
        QVERIFY(apply(list, Payload().u8(1).u8(1).le32(4600).text("bobby")));
        QCOMPARE(view->model()->rowCount(), 2);
        QVERIFY(apply(list, Payload().u8(1).u8(3).le32(4600).u8(0)));
        QVERIFY(apply(list, Payload().u8(1).u8(1).le32(4600).text("carl")));
        QCOMPARE(view->model()->rowCount(), 1);
        view->SetFilterText(QStringLiteral("/f"));
        QCOMPARE(view->model()->rowCount(), kSessions - 1);
        list.SetDisplayPhysicalNames(true); // the physical names hold "/srv/f"
        QCOMPARE(view->model()->rowCount(), kSessions - 1);
        view->SetFilterText(QStringLiteral("/srv"));
        list.SetDisplayPhysicalNames(false);
        QCOMPARE(view->model()->rowCount(), 0);
    }

    void speedWindowMovesOnEverySecond()
    {
        CUsersListCtrl list;
        auto view = makeView(list);
        QVERIFY(apply(list, Payload().u8(0).be16(1).record(9, "a", "x")));
        QVERIFY(apply(list, Payload().u8(1).u8(3).le32(9).u8(2).text("C:\\f").text("/f")));
        QVERIFY(apply(list, Payload().u8(1).u8(4).le32(9).le64(4000)));
        const CSpeedRing& ring = list.ConnectionAt(0)->speedRing;
        QCOMPARE(ring.Cursor(), 0);
        // The session's window catches up with the ticks when it is next read.
        const auto movedOn = [&] {
            list.SpeedOf(9);
            return ring.Cursor() >= 1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(movedOn(), 3000);
    }

    void headerClicksToggleAndMoveTheMark()
    {
        CUsersListCtrl list;
        auto view = makeView(list);
        QVERIFY(apply(list, Payload().u8(0).be16(2).record(1, "a", "x").record(2, "b", "y")));
        QHeaderView* head = view->header();
        // Emitting the signal stands for a mouse click. The list already sorts ascending by column
        // 0, so the first click turns it to descending, direction 1.
        emit head->sectionClicked(0);
        QCOMPARE(list.SortDirection(), 1);
        QCOMPARE(head->sortIndicatorOrder(), Qt::DescendingOrder);
        // Another column starts ascending again instead of keeping the descending direction.
        emit head->sectionClicked(2);
        QCOMPARE(list.SortColumn(), 2);
        QCOMPARE(head->sortIndicatorSection(), 2);
        QCOMPARE(head->sortIndicatorOrder(), Qt::AscendingOrder);
        // The transfer header sorts by connection ID, ascending.
        emit head->sectionClicked(3);
        QCOMPARE(list.SortColumn(), 0);
        QCOMPARE(head->sortIndicatorSection(), 0);
    }

    void sortMarkPointsUpForAscendingAndDownForDescending()
    {
        CUsersListCtrl list;
        auto view = makeView(list);
        view->resize(800, 200);
        view->SetSortColumn(1, 0);
        auto [top, bottom] = markRowWidths(view->header(), 1);
        // The triangle points up when its top row is narrower than its bottom row.
        QVERIFY2(top > 0 && top < bottom, "ascending: a triangle pointing up");
        view->SetSortColumn(1, 1);
        std::tie(top, bottom) = markRowWidths(view->header(), 1);
        QVERIFY2(bottom > 0 && top > bottom, "descending: a triangle pointing down");
        // The transfer column carries no mark, which also shows that its title does not reach into
        // the scanned strip.
        QCOMPARE(markRowWidths(view->header(), 3), (std::pair{0, 0}));
    }

    void sortMenuMarksTheCurrentColumn()
    {
        CUsersListCtrl list;
        auto view = makeView(list);
        view->SetSortColumn(1, 0);
        QMenu menu;
        view->FillSortMenu(&menu);
        QCOMPARE(menu.actions().size(), 3);
        // Each entry's object name ends in the number of the column it sorts by.
        QVERIFY(menu.findChild<QAction*>("sortBy1")->isChecked());
        menu.findChild<QAction*>("sortBy2")->trigger();
        QCOMPARE(list.SortColumn(), 2);
        // Opened again and again, the menu holds one set of entries and one group.
        for (int i = 0; i < 5; ++i) {
            view->FillSortMenu(&menu);
        }
        QCOMPARE(menu.actions().size(), 3);
        // QMenu::clear() deletes the actions a menu owns but not a QActionGroup that is its child,
        // so a group created on every call would pile up.
        QCOMPARE(menu.findChildren<QActionGroup*>().size(), 1);
        QVERIFY(menu.findChild<QAction*>("sortBy2")->isChecked());
    }

    void kickAndBanAskThenSendOnePayloadPerSelectedRow()
    {
        CUsersListCtrl list;
        auto view = makeView(list);
        // The last ID has four different bytes, so a wrong byte order would show in the payload.
        QVERIFY(apply(
            list,
            Payload().u8(0).be16(3).record(5, "a", "x").record(6, "b", "y").record(0x01020304, "c", "z")));
        view->KickSelected(); // nothing selected: no question
        QCOMPARE(m_questions, 0);
        view->selectionModel()->select(view->model()->index(2, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Row 2 is selected before row 0, but the payloads are expected in row order.
        view->selectionModel()->select(view->model()->index(0, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        m_answer = false;
        view->BanSelected();
        // Two rows are selected and only one question is asked. The refusal keeps both bans from
        // being sent.
        QCOMPARE(m_questions, 1);
        QVERIFY(m_sent.empty());
        m_answer = true;
        view->KickSelected();
        QCOMPARE(int(m_sent.size()), 2);
        QCOMPARE(m_sent[0].first, 3);
        // A kick is the byte 2 followed by the ID, low byte first. A ban has 3 in front instead.
        QCOMPARE(m_sent[0].second, (std::vector<std::uint8_t>{2, 5, 0, 0, 0}));
        QCOMPARE(m_sent[1].second, (std::vector<std::uint8_t>{2, 4, 3, 2, 1}));
        m_sent.clear();
        view->BanSelected();
        QCOMPARE(m_sent[0].second.front(), std::uint8_t(3));
    }

    void widestTypicalValuesAreNotCutAtTheStartWidths()
    {
        CUsersListCtrl list;
        auto view = makeView(list);
        view->resize(600, 200); // narrower than the columns: the last one still gets its width
        Payload full = Payload().u8(0).be16(2).record(7, "192.168.100.200", "(未登录)");
        full.le32(999999).text("255.255.255.255").le32(65535).text("administrator");
        full.u8(0x20 | 0x40 | 2).text("/srv/ftp/pub/releases/archive-2024-12.tar.gz");
        full.text("/pub/releases/archive-2024-12.tar.gz").le64(56'357'587'000).le64(64'357'587'000);
        QVERIFY(apply(list, full));
        // The new position is 56357587123 of 64357587000 bytes, or 87.57 percent, which gives the
        // 87.6% checked below.
        QVERIFY(apply(list, Payload().u8(1).u8(4).le32(999999).le64(56'357'587'123)));
        view->usersModel()->FlushChanges();
        view->show();
        // The widths are compared only once the window is exposed, when the header has been laid
        // out at its real size.
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        const int row = list.RowOf(999999);
        QVERIFY(view->model()->index(row, 4).data().toString().contains("(87.6%)"));
        // sizeHintForColumn() is public in QAbstractItemView but protected in Qt views such as
        // QTreeView, hence the pointer to the base class.
        const QAbstractItemView* items = view.get();
        for (int column = 0; column < view->model()->columnCount(); ++column) {
            if (view->header()->isSectionHidden(column)) {
                continue; // sized when it is shown
            }
            // What the item delegate needs to draw the column's widest cell whole.
            QVERIFY2(items->sizeHintForColumn(column) <= view->columnWidth(column),
                     qPrintable(QStringLiteral("column %1: %2 > %3")
                                    .arg(column)
                                    .arg(items->sizeHintForColumn(column))
                                    .arg(view->columnWidth(column))));
            // Stretching may widen the last column but must not squeeze it below its start width.
            QVERIFY(view->columnWidth(column) >= kUsersViewColumns[column].list.width);
        }
        QVERIFY(view->header()->stretchLastSection());
    }
};

// The test class has Q_OBJECT inside a .cpp file, so the generated .moc has to be included at the
// end of it.
QTEST_MAIN(UsersViewTest)
#include "usersview_test.moc"
