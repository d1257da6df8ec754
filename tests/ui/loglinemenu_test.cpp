// The log line's menu, as an administrator uses it: copy the clicked line's address, show its
// session in the connection list, ban it with the list's question; entries a line cannot serve
// are off.
#include "app/MainWindow.h"
#include "local/Options.h"
#include "platform/qt/MessageBoxes.h"
#include "session/MainFrame.h"
#include "ui/DarkPalette.h"
#include "views/UserControlPayload.h"
#include "views/UsersListCtrl.h"
#include "views/ui/LogLineLink.h"
#include "views/ui/StatusCtrl.h"
#include "views/ui/StatusView.h"
#include "views/ui/UsersListFilterModel.h"
#include "views/ui/UsersPane.h"
#include "views/ui/UsersView.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {

// Log lines by number; sessions 3 and 4 are listed, 6 and 7 have left (7's address still has
// session 9), and 5's ID now belongs to another address.
const char* const kLines[] = {
    "Quarrow Server Interface 已启动",
    "(000003) 12/20/26 10:15:00 - (not logged in) (198.51.100.2)> Connected, sending welcome message...",
    "(000004) 12/20/26 10:15:01 - bob (203.0.113.9)> 150 Opening data channel",
    "(000007) 12/20/26 10:15:02 - anna (198.51.100.7)> 226 Transfer OK",
    "(000005) 12/20/26 10:15:03 - carl (192.0.2.50)> QUIT",
    "(000006) 12/20/26 10:15:04 - dora (192.0.2.60)> 221 Goodbye",
};
// Each value is an index into kLines and also the line's block number in the log, because
// LinkedPanes adds the lines in that order. An entry inserted in one place must be inserted in the
// other: kSession4 is 2, the third line.
enum Line { kProgramLine, kSession3, kSession4, kLeftWithAddressListed, kReusedId, kLeft };

// Operation 3 followed by the ID, low byte first: session 3 gives 3, 3, 0, 0, 0.
std::vector<std::uint8_t> banCommand(std::int32_t id)
{
    const auto raw = static_cast<std::uint32_t>(id);
    return {3, static_cast<std::uint8_t>(raw), static_cast<std::uint8_t>(raw >> 8),
            static_cast<std::uint8_t>(raw >> 16), static_cast<std::uint8_t>(raw >> 24)};
}

bool apply(CUsersListCtrl& list, const Payload& p)
{
    return list.ParseUserControl(p.bytes.data(), p.bytes.size());
}

// A copy of what the menu offered, so tests can check it after the menu has closed.
struct t_entry
{
    bool enabled = false;
    QString text;
    QString toolTip;
};

// Opens the log's menu as a right click on `line` does (or below the last line for -1), reads its
// line entries, hands the open menu to `whileOpen`, triggers the entry named `trigger` and closes
// the menu.
std::map<QString, t_entry> openMenuOn(CStatusCtrl& log, int line, const QString& trigger = {},
                                      const std::function<void(QMenu&)>& whileOpen = {})
{
    // In viewport coordinates, as the event's own position is; the global position is derived from
    // it below.
    QPoint at;
    if (line >= 0) {
        QTextCursor cursor(log.document()->findBlockByNumber(line));
        // The cursor stands at the start of the block, so 30 pixels to the right lands in the
        // line's text.
        at = log.cursorRect(cursor).center() + QPoint(30, 0);
    } else {
        QTextCursor cursor(log.document()->lastBlock());
        // Twenty pixels under the bottom of the last line, where there is no line to hit.
        at = log.cursorRect(cursor).bottomLeft() + QPoint(30, 20);
    }
    std::map<QString, t_entry> entries;
    // Queued before the event is sent, because the menu runs its own event loop inside sendEvent
    // and the timer fires there. The lambda refers to locals, so it has to run before this
    // function returns.
    QTimer::singleShot(0, &log, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Without a menu the map stays empty, and a caller's at() then throws instead of passing
        // quietly.
        if (menu == nullptr) {
            return;
        }
        if (whileOpen) {
            whileOpen(*menu);
        }
        for (QAction* action : menu->actions()) {
            if (!action->objectName().isEmpty()) {
                // Only a tip of its own: an action without one offers its text as the tip.
                const QString ownTip = action->toolTip() == QString(action->text()).remove(QLatin1Char('&'))
                                           ? QString()
                                           : action->toolTip();
                entries[action->objectName()] = {action->isEnabled(), action->text(), ownTip};
            }
        }
        // A second loop, so that every entry is read before a triggered one can change the state
        // behind the others.
        for (QAction* action : menu->actions()) {
            if (action->objectName() == trigger) {
                action->trigger();
            }
        }
        // Ends the menu's event loop, which lets sendEvent return.
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, log.viewport()->mapToGlobal(at));
    // Sent to the viewport, where a scroll area receives its mouse input, and handled before the
    // call returns.
    QApplication::sendEvent(log.viewport(), &event);
    return entries;
}

// The log and the connection list side by side, linked as the main window links them, with the
// list's commands kept instead of sent.
struct LinkedPanes
{
    // Declared before the window so that it is destroyed after it, and so after the child widgets
    // that use the list.
    CUsersListCtrl list;
    QSplitter window{Qt::Vertical};
    // The initializer takes the window's address as parent, so this must stay below the window,
    // which also deletes it.
    CStatusView* status = new CStatusView(&window);
    CUsersView* view;
    UsersPane* pane;
    // Read through a lambda each time the link asks, so a test can change it after construction.
    // That lambda holds this object's address, so the object must not be copied or moved.
    bool connected = true;
    // Pairs of the message's number and its payload, in the order the view sent them.
    std::vector<std::pair<int, std::vector<std::uint8_t>>> sent;
    std::vector<std::string> logged;

    explicit LinkedPanes(int fillerSessions = 0)
    {
        view = new CUsersView(list, [this](std::uint64_t, AdminMessageId id,
                                           const std::vector<std::uint8_t>& payload, const std::string&) {
            // Returning true tells the view that the command went out. The list stays as it is,
            // because no event follows unless a test applies one.
            sent.emplace_back(IdOf(id), payload);
            return true;
        });
        view->SetStatusReporter([this](const std::string& text, int) { logged.push_back(text); });
        pane = new UsersPane(view, &window);
        LinkLogLinesToUsers(*status->ctrl(), *pane, *view, [this] { return connected; });
        std::vector<Payload> records{Record(3, "198.51.100.2", ""), Record(4, "203.0.113.9", "bob"),
                                     Record(5, "10.9.9.9", "eve"), Record(9, "198.51.100.7", "")};
        for (int i = 0; i < fillerSessions; ++i) {
            records.push_back(Record(100 + i, "10.0.0." + std::to_string(i % 250), "filler"));
        }
        // QVERIFY returns from the function it stands in; the lambda limits that to this check, so
        // the rest of the setup still runs after a failure.
        [&] { QVERIFY(apply(list, FullList(records))); }();
        for (const char* line : kLines) {
            status->AddLine(line, 2);
        }
        // The tests look lines up by block number right after construction, so the lines must be
        // in the document by now.
        status->ctrl()->FlushNow();
        window.resize(900, 420);
        window.show();
        window.activateWindow();
        // Waits until the window is active, because one of the tests checks where the focus goes.
        [&] { QVERIFY(QTest::qWaitForWindowActive(&window)); }();
    }
};

void saveArtifact(const QImage& image, const QString& name)
{
    // The variable chooses the folder, with the temporary folder as fallback; mkpath creates
    // missing parents and accepts a folder that exists.
    const QString out = qEnvironmentVariable("QUARROW_ARTIFACTS", QDir::tempPath());
    QDir().mkpath(out);
    QVERIFY(image.save(out + QStringLiteral("/") + name + QStringLiteral(".png")));
}

} // namespace

class LogLineMenuTest : public QObject
{
    Q_OBJECT
private slots:
    // The answerers refer to a test's locals, so they must not stay installed for the next one.
    void cleanup() { messageboxes::SetAnswerer(nullptr); }

    void copiesTheClickedLinesAddressNotTheSelection()
    {
        LinkedPanes panes;
        CStatusCtrl& log = *panes.status->ctrl();
        // A selection on another line does not decide which line the menu is about.
        QTextCursor selection(log.document()->findBlockByNumber(kSession4));
        // The selection's moving end lies on session 4's line, which makes that the cursor's line
        // for the keyboard case below.
        selection.select(QTextCursor::BlockUnderCursor);
        log.setTextCursor(selection);
        // Emptied so that the address found later can only come from the menu entry.
        QGuiApplication::clipboard()->clear();

        const auto entries = openMenuOn(log, kSession3, QStringLiteral("copyLineAddress"));
        QCOMPARE(entries.at(QStringLiteral("copyLineAddress")).text,
                 QStringLiteral("复制 IP 地址 198.51.100.2(&I)"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("198.51.100.2"));
        // Opening the menu on another line and copying from it must leave the user's selection in
        // place.
        QVERIFY(log.textCursor().hasSelection());

        // From the keyboard (Shift+F10, the Menu key) it is about the cursor's line.
        QTimer::singleShot(0, &log, [] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                menu->findChild<QAction*>(QStringLiteral("copyLineAddress"))->trigger();
                menu->close();
            }
        });
        // The point (5, 5) is near the top of the log, away from session 4's line, so the address
        // expected below shows that the position is ignored for a keyboard event.
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5),
                              log.viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(log.viewport(), &key);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("203.0.113.9"));
    }

    void showSelectsAndScrollsToTheRow_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("filterAfter");
        QTest::newRow("no filter") << QString() << QString();
        QTest::newRow("a filter that shows the row stays")
            << QStringLiteral("203.0") << QStringLiteral("203.0");
        // The text matches the accounts of the filler sessions but nothing in bob's row.
        QTest::newRow("a filter that hides the row is cleared") << QStringLiteral("filler") << QString();
    }
    void showSelectsAndScrollsToTheRow()
    {
        QFETCH(QString, filter);
        QFETCH(QString, filterAfter);
        LinkedPanes panes(300);          // far more rows than the pane shows
        panes.view->SetSortColumn(1, 1); // by account, descending: bob's row sorts below the fillers
        panes.pane->filterEdit()->setText(filter);
        // A selection made beforehand: SelectedRows must name bob's row alone afterwards, so
        // showing a session has to replace the selection, not add to it.
        panes.view->selectionModel()->select(panes.view->model()->index(0, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Puts the focus in the log first, so that finding it in the list at the end proves that
        // it moved.
        panes.status->ctrl()->setFocus();

        openMenuOn(*panes.status->ctrl(), kSession4, QStringLiteral("showLineSession"));
        QCOMPARE(panes.pane->filterEdit()->text(), filterAfter);
        // SelectedRows counts in the list's rows, not the filtered view's, and so can be compared
        // with RowOf directly.
        QCOMPARE(panes.view->SelectedRows(), std::vector<int>{panes.list.RowOf(4)});
        const QModelIndex shown = panes.view->currentIndex();
        // The current index belongs to the filter model, whose rows differ from the list's while a
        // filter is set, so it is mapped back first.
        QCOMPARE(panes.view->filterModel()->mapToSource(shown).row(), panes.list.RowOf(4));
        // Selecting alone would not do: among 304 sessions the row also has to be scrolled into
        // sight.
        QVERIFY(panes.view->viewport()->rect().contains(panes.view->visualRect(shown)));
        QCOMPARE(panes.window.focusWidget(), panes.view);
    }

    void banAsksThenSendsTheCommandOnce_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("leavesWhileAsked");
        QTest::addColumn<bool>("sends");
        QTest::newRow("yes") << true << false << true;
        QTest::newRow("no") << false << false << false;
        // Even a yes must send nothing here, since the session asked about is gone.
        QTest::newRow("yes after the session left") << true << true << false;
    }
    void banAsksThenSendsTheCommandOnce()
    {
        QFETCH(bool, yes);
        QFETCH(bool, leavesWhileAsked);
        QFETCH(bool, sends);
        LinkedPanes panes;
        QStringList asked;
        messageboxes::SetAnswerer([&](const messageboxes::Request& request) {
            // Every question's text is kept, so the comparison with a list of one below also
            // proves that it was asked only once.
            asked << request.text;
            if (leavesWhileAsked) {
                // It leaves, and a newcomer takes its row.
                apply(panes.list, Disconnected(3));
                // The newcomer has the same address as the one that left, so finding the session
                // again by address would ban the wrong one.
                apply(panes.list, Connected(10, "198.51.100.2"));
            }
            // Only a yes/no question can get a yes; a plain notice gets false.
            return request.yesNo && yes;
        });

        const auto entries = openMenuOn(*panes.status->ctrl(), kSession3, QStringLiteral("banLineAddress"));
        QCOMPARE(entries.at(QStringLiteral("banLineAddress")).text,
                 QStringLiteral("禁止该用户的 IP 地址 198.51.100.2(&B)"));
        QCOMPARE(asked, QStringList{QStringLiteral("你真的想要断开选定用户的连接并禁止该用户的 IP 地址吗?")});
        using Sent = std::vector<std::pair<int, std::vector<std::uint8_t>>>;
        // The first 3 is the message's number as IdOf gives it, while the one passed to banCommand
        // is the session.
        const Sent expected = sends ? Sent{{3, banCommand(3)}} : Sent{};
        QCOMPARE(panes.sent, expected);
        const std::vector<std::string> gone =
            leavesWhileAsked ? std::vector<std::string>{"用户 000003 已断开连接，已跳过。"}
                             : std::vector<std::string>{};
        QCOMPARE(panes.logged, gone);
        if (!leavesWhileAsked) {
            QVERIFY(panes.list.RowOf(3) >= 0); // the list changes only by the server's events
        }
    }

    void entriesALineCannotServeAreOff_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<bool>("show");
        QTest::addColumn<bool>("ban");
        QTest::addColumn<QString>("banTip");
        QTest::newRow("a listed session") << int(kSession4) << true << true << true << true << QString();
        // The line names no session, so the ban is off without a tip to explain it.
        QTest::newRow("the program's own line")
            << int(kProgramLine) << true << false << false << false << QString();
        QTest::newRow("below the last line") << -1 << true << false << false << false << QString();
        QTest::newRow("a session that left")
            << int(kLeft) << true << true << false << false << QStringLiteral("会话 000006 已断开连接");
        QTest::newRow("its ID now names another address")
            << int(kReusedId) << true << true << false << false << QStringLiteral("会话 000005 已断开连接");
        QTest::newRow("left, another session of its address still here")
            << int(kLeftWithAddressListed) << true << true << false << false
            << QStringLiteral("会话 000007 已断开连接。该地址的其他会话仍在连接: 请在用户列表中选择并禁止。");
        // Only the ban needs the server; copying and showing work from what is already on screen.
        QTest::newRow("not connected to the server")
            << int(kSession4) << false << true << true << false << QStringLiteral("未连接到服务器");
    }
    void entriesALineCannotServeAreOff()
    {
        QFETCH(int, line);
        QFETCH(bool, connected);
        QFETCH(bool, copy);
        QFETCH(bool, show);
        QFETCH(bool, ban);
        QFETCH(QString, banTip);
        LinkedPanes panes;
        // Set after construction and before the menu opens, which is when it matters.
        panes.connected = connected;
        const auto entries = openMenuOn(*panes.status->ctrl(), line);
        QCOMPARE(entries.at(QStringLiteral("copyLineAddress")).enabled, copy);
        QCOMPARE(entries.at(QStringLiteral("showLineSession")).enabled, show);
        QCOMPARE(entries.at(QStringLiteral("banLineAddress")).enabled, ban);
        QCOMPARE(entries.at(QStringLiteral("banLineAddress")).toolTip, banTip);
        if (!ban) {
            // Off means off, even for a trigger that does not come through the menu's drawing.
            int questions = 0;
            // Counts the question and answers yes, so a ban that got this far would go on to be
            // sent and be caught by the check below.
            messageboxes::SetAnswerer([&](const messageboxes::Request&) { return ++questions > 0; });
            openMenuOn(*panes.status->ctrl(), line, QStringLiteral("banLineAddress"));
            QCOMPARE(questions, 0);
            QVERIFY(panes.sent.empty());
        }
    }

    void theMainWindowLinksItsLogToItsList()
    {
        // Keeps the options and key files in a folder of their own, away from real settings.
        // Declared first, so it is removed only after the window is gone.
        QTemporaryDir dir;
        auto options = std::make_unique<COptions>((dir.path() + "/window.xml").toStdString(),
                                                  (dir.path() + "/window.key").toStdString());
        MainWindow window(std::move(options));
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Fills the list directly, without a connection, which is the state this test needs.
        QVERIFY(apply(window.usersView()->list(), FullList({Record(4, "203.0.113.9", "bob")})));
        window.AddStatusLine(kLines[kSession4], 2);
        CStatusCtrl& log = *window.statusView()->ctrl();
        log.FlushNow();

        // Not logged on: the session can be shown, not banned.
        const auto entries = openMenuOn(log, log.LineCount() - 1, QStringLiteral("showLineSession"));
        QVERIFY(entries.at(QStringLiteral("copyLineAddress")).enabled);
        QVERIFY(entries.at(QStringLiteral("showLineSession")).enabled);
        QVERIFY(!entries.at(QStringLiteral("banLineAddress")).enabled);
        // Row 0 holds the only session listed, and the triggered entry must have selected it.
        QCOMPARE(window.usersView()->SelectedRows(), std::vector<int>{0});
    }

    void screenshots()
    {
        for (const bool dark : {false, true}) {
            LinkedPanes panes;
            if (dark) {
                QApplication::setPalette(DarkPalette());
            }
            // The window with the open menu drawn where it stands.
            QImage shot;
            openMenuOn(*panes.status->ctrl(), kSession3, QString(), [&](QMenu& menu) {
                // The menu is a top-level window of its own and is not part of this grab, so it is
                // painted on top.
                shot = panes.window.grab().toImage();
                QPainter painter(&shot);
                // A popup's geometry is in screen coordinates, so its corner is mapped into the
                // window's before drawing.
                painter.drawPixmap(panes.window.mapFromGlobal(menu.geometry().topLeft()), menu.grab());
            });
            QVERIFY(!shot.isNull());
            saveArtifact(shot, dark ? QStringLiteral("loglinemenu-dark") : QStringLiteral("loglinemenu"));
            // The palette belongs to the whole application; a default one undoes the dark colours
            // for whatever runs next.
            QApplication::setPalette(QPalette());
        }
    }
};

QTEST_MAIN(LogLineMenuTest)
#include "loglinemenu_test.moc"
