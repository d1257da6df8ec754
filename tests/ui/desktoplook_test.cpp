// How the program reads on a Linux desktop: caption and icons on a dark palette, and a Tab order
// that follows the reading order in every dialog.
#include "accounts/ui/GroupsDlg.h"
#include "accounts/ui/UsersDlg.h"
#include "local/Options.h"
#include "session/ConnectDialog.h"
#include "session/ui/ConnectDialogWindow.h"
#include "session/ui/OfflineAskWindow.h"
#include "settings/ui/OptionsDlg.h"
#include "ui/AccountsDlgTestSupport.h"
#include "ui/DarkPalette.h"
#include "ui/common/Icons.h"
#include "ui/common/SAPrefsStatic.h"

#include <QApplication>
#include <QCheckBox>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The Tab cycle from the first focused widget until it comes round again, by object name.
QStringList TabCycle(QWidget& window, QWidget* first)
{
    window.show();
    window.activateWindow();
    // Keyboard focus exists only in the active window. If activation fails, the one-entry list
    // makes the caller's comparison fail with the reason in its output.
    if (!QTest::qWaitForWindowActive(&window)) {
        return {"window not active"};
    }
    first->setFocus(Qt::TabFocusReason);
    QStringList names;
    // The bound ends the walk when focus gets caught in a loop that never returns to the first
    // widget.
    for (int i = 0; i < 200; ++i) {
        QWidget* focus = QApplication::focusWidget();
        // On the first pass the focus is on the starting widget itself, so coming round again only
        // counts from the second pass on.
        if (focus == nullptr || (i > 0 && focus == first)) {
            break;
        }
        // A widget without an object name is listed by its class, so an unexpected Tab stop still
        // shows up in the comparison.
        names << (focus->objectName().isEmpty() ? QString::fromLatin1(focus->metaObject()->className())
                                                : focus->objectName());
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return names;
}

} // namespace

// The palette belongs to the whole application and not to one window, so the tests that darken it
// depend on cleanup to put it back for those that follow. The Tab tests all walk real key presses
// through TabCycle.
class DesktopLookTest : public QObject
{
    Q_OBJECT
private:
    // Shared by all tests in the class; each uses its own file names in it, so options saved by
    // one do not reach another.
    QTemporaryDir m_dir;
    QPalette m_original;

private slots:
    // Taken once, before any test has changed the palette; cleanup restores it after every test
    // and data row, also when one fails halfway.
    void initTestCase() { m_original = QApplication::palette(); }
    void cleanup() { QApplication::setPalette(m_original); }

    void captionTitleReadsOnLightAndDarkPalettes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void captionTitleReadsOnLightAndDarkPalettes()
    {
        QFETCH(bool, dark);
        if (dark) {
            // Set before the caption is created, so the caption is built under the palette being
            // tested.
            QApplication::setPalette(DarkPalette());
        }
        CSAPrefsStatic caption;
        caption.SetFontFace(QStringLiteral("宋体"));
        caption.SetFontWeight(700);
        caption.SetTitle(QStringLiteral("管理界面设置"));
        caption.resize(460, 24);
        const QColor title = caption.TitleColour();
        const int end = caption.TitleRight();
        // The background is sampled at every pixel column under the title, because contrast at one
        // end says nothing about the other when the colour changes along the way.
        for (int x = 5; x <= end; ++x) {
            QVERIFY2(ContrastRatio(title, caption.BackgroundAt(x)) >= 4.5, qPrintable(QString::number(x)));
        }
        if (!dark) {
            // The light palette keeps the caption's look: the button face on the dark end.
            QCOMPARE(title, QApplication::palette().color(QPalette::Button));
        }
        // Drawn in that colour.
        const QImage image = caption.grab().toImage();
        int inTitleColour = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < qMin(end, image.width()); ++x) {
                // Only exact matches count. Smoothed glyph edges are blends of two colours and
                // drop out, so a small count is enough to prove that the title was painted in the
                // reported colour.
                inTitleColour += image.pixelColor(x, y) == title ? 1 : 0;
            }
        }
        QVERIFY(inTitleColour > 10);
        // The constant text is measured ten pixels from the right edge, at column 450 of the 460,
        // and needs less contrast than the title.
        QVERIFY(ContrastRatio(caption.ConstantTextColour(), caption.BackgroundAt(caption.width() - 10)) >=
                3.0);
    }

    void drawnIconsStandOutFromADarkWindow()
    {
        QApplication::setPalette(DarkPalette());
        const QColor window = QApplication::palette().color(QPalette::Window);
        for (icons::Kind kind : {icons::Kind::Sort, icons::Kind::Lock, icons::Kind::RowLoggedIn,
                                 icons::Kind::RowNotLoggedIn, icons::Kind::SortUp}) {
            const QImage image = icons::Make(kind).pixmap(32).toImage();
            // 1.0 is the contrast of a colour with itself, the lowest there is. The loop keeps the
            // highest ratio found, so an icon passes when some part of it stands out, even if
            // other parts are dark.
            double best = 1.0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    // Leaves out faint pixels: the window shows through them, so their own colour
                    // is not what the eye sees.
                    if (pixel.alpha() > 200) {
                        best = std::max(best, ContrastRatio(pixel, window));
                    }
                }
            }
            // Graphics need 3:1 against what is around them.
            QVERIFY2(best >= 3.0, qPrintable(QString::number(int(kind))));
        }
    }

    void settingsDialogTabsFromTheTreeThroughThePageToOkAndCancel()
    {
        COptions options((m_dir.path() + "/tab.xml").toStdString(),
                         (m_dir.path() + "/tab.key").toStdString());
        COptionsDlg dialog(options, true);
        const QStringList cycle = TabCycle(dialog, dialog.findChild<QTreeWidget*>("pageTree"));
        // The shortest valid cycle is the tree, one page field, OK and Cancel. It also keeps the
        // mid() calls below within the list.
        QVERIFY2(cycle.size() >= 4, qPrintable(cycle.join(", ")));
        QCOMPARE(cycle.first(), QStringLiteral("pageTree"));
        QCOMPARE(cycle.mid(cycle.size() - 2), (QStringList{"ok", "cancel"}));
        auto* pages = dialog.findChild<QStackedWidget*>("pageArea");
        // Skips the tree in front and the two buttons at the end: a cycle of 4 leaves the one name
        // at index 1. Each name must belong to the page now shown.
        for (const QString& name : cycle.mid(1, cycle.size() - 3)) {
            QWidget* field = dialog.findChild<QWidget*>(name);
            QVERIFY2(field != nullptr && pages->currentWidget()->isAncestorOf(field), qPrintable(name));
        }
    }

    void accountDialogsTabFromTheTreeThroughThePageToOkAndCancel()
    {
        t_group group;
        group.groupName = "staff";
        t_user user;
        user.userName = "alice";
        // One block with a group and a user serves both dialogs, each of which parses it for
        // itself.
        const std::vector<std::uint8_t> block = Block({group}, {user});
        CUsersDlg users(nullptr, false);
        QVERIFY(users.ParseAccounts(block.data(), block.size()));
        CGroupsDlg groups(nullptr, false);
        QVERIFY(groups.ParseAccounts(block.data(), block.size()));
        for (CSAPrefsDialog* dialog :
             {static_cast<CSAPrefsDialog*>(&users), static_cast<CSAPrefsDialog*>(&groups)}) {
            const QStringList cycle = TabCycle(*dialog, dialog->findChild<QTreeWidget*>("pageTree"));
            QCOMPARE(cycle.first(), QStringLiteral("pageTree"));
            QCOMPARE(cycle.mid(cycle.size() - 2), (QStringList{"ok", "cancel"}));
            auto* pages = dialog->findChild<QStackedWidget*>("pageArea");
            // The page's fields, then the dialog's own account controls to the right of the page.
            const int list = cycle.indexOf("accountList");
            // indexOf gives -1 for a missing list and 1 when it follows the tree directly, so this
            // demands both the list and at least one page field before it.
            QVERIFY2(list > 1, qPrintable(cycle.join(", ")));
            for (int i = 1; i < list; ++i) {
                QVERIFY2(pages->currentWidget()->isAncestorOf(dialog->findChild<QWidget*>(cycle.at(i))),
                         qPrintable(cycle.join(", ")));
            }
            // Takes the first dialog off the screen before the second one is shown and has to
            // become active.
            dialog->hide();
        }
    }

    void smallDialogsTabInReadingOrder()
    {
        COptions options((m_dir.path() + "/connect.xml").toStdString(),
                         (m_dir.path() + "/connect.key").toStdString());
        CConnectDialog logic(options);
        ConnectDialogWindow connect(logic);
        // The saved-server list is off while there is none, and the SSH fields while SSH is.
        QCOMPARE(TabCycle(connect, connect.findChild<QWidget*>("serverName")),
                 (QStringList{"serverName", "address", "port", "password", "viaSsh", "alwaysUseLastServer",
                              "ok", "cancel"}));
        connect.findChild<QCheckBox*>("viaSsh")->setChecked(true);
        // The walk starts afresh at the server name. Ticking the box adds three stops right after
        // it, so the cycle grows from 8 to 11 and the rest keeps its order.
        QCOMPARE(TabCycle(connect, connect.findChild<QWidget*>("serverName")),
                 (QStringList{"serverName", "address", "port", "password", "viaSsh", "sshTarget",
                              "sshIdentity", "browseIdentity", "alwaysUseLastServer", "ok", "cancel"}));
        OfflineAskWindow offline;
        const QStringList cycle = TabCycle(offline, offline.findChild<QWidget*>("choice0"));
        QCOMPARE(cycle.first(), QStringLiteral("choice0"));
        QCOMPARE(cycle.mid(cycle.size() - 2), (QStringList{"yes", "no"}));
    }
};

QTEST_MAIN(DesktopLookTest)
#include "desktoplook_test.moc"
