// The main window, the settings dialog and the users and groups dialogs as a user sees them at
// one scale and palette (the test runs once per look, set by its environment): all on screen,
// nothing cut, every page whole where the screen has room, and a screenshot of each for a
// person to look at.
#include "accounts/AccountsBlock.h"
#include "accounts/FolderRules.h"
#include "accounts/ui/GroupsDlg.h"
#include "accounts/ui/UsersDlg.h"
#include "app/MainWindow.h"
#include "local/Options.h"
#include "platform/qt/InterfaceLanguage.h"
#include "session/ConnectDialog.h"
#include "session/ui/ConnectDialogWindow.h"
#include "settings/ui/OptionsDlg.h"
#include "ui/DarkPalette.h"
#include "ui/common/SAPrefsSubDlg.h"
#include "views/ProgramRelease.h"
#include "views/ui/AboutBox.h"
#include "views/ui/StatusCtrl.h"
#include "views/ui/StatusPane.h"
#include "views/ui/StatusView.h"
#include "views/ui/UsersView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Opens the main window and the dialogs with fixed sample data, measures the widgets as laid out
// and saves a picture of each. The Verify functions work on real geometry, so a window has to be
// shown and exposed before they are called. Language, style and palette are set once in
// initTestCase, ahead of the first window. QUARROW_LOOK becomes part of the file names, which
// keeps the pictures of several looks apart in one folder; the value "dark" also switches the
// palette. Settings files go to a temporary folder.
QString Look()
{
    return qEnvironmentVariable("QUARROW_LOOK", QStringLiteral("default"));
}

// The look goes at the end of the name, as in "main-window-dark.png". A QVERIFY that fails in a
// helper like this one leaves the helper alone: the test is marked as failed, but its next lines
// still run.
void Save(QWidget& widget, const QString& name)
{
    const QString dir = qEnvironmentVariable("QUARROW_ARTIFACTS", QDir::tempPath());
    QDir().mkpath(dir);
    QVERIFY(widget.grab().save(dir + "/" + name + "-" + Look() + ".png"));
}

// Every label and button that shows a text gets the room its text needs.
void VerifyNothingCut(QWidget& window)
{
    // The search goes down through nested widgets, but pages not on display are skipped as
    // invisible. A dialog with pages therefore needs a call for each page while it is showing.
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible() ||
            (qobject_cast<QLabel*>(w) == nullptr && qobject_cast<QAbstractButton*>(w) == nullptr)) {
            continue;
        }
        auto* label = qobject_cast<QLabel*>(w);
        // A label that wraps its text can trade width for height, so its minimum hint is no fixed
        // measure of the room it needs.
        if (label != nullptr && (label->text().isEmpty() || label->wordWrap())) {
            continue;
        }
        // For a label or button the minimum hint is worked out from its text and font, so a
        // smaller widget would cut the text. Object name and class in the message tell which one
        // it was.
        QVERIFY2(w->width() >= w->minimumSizeHint().width() && w->height() >= w->minimumSizeHint().height(),
                 qPrintable(w->objectName() + " " + w->metaObject()->className()));
    }
}

// Compares the frame, title bar and borders included, with the part of the screen that panels and
// task bars leave free. Position counts as well as size: a small window that hangs over an edge
// fails.
void VerifyOnScreen(QWidget& window)
{
    const QRect available = window.screen()->availableGeometry();
    QVERIFY2(available.contains(window.frameGeometry()), qPrintable(QStringLiteral("%1x%2 on %3x%4")
                                                                        .arg(window.frameGeometry().width())
                                                                        .arg(window.frameGeometry().height())
                                                                        .arg(available.width())
                                                                        .arg(available.height())));
}

// Every page of a page-tree dialog gets the room it asks for, so none scrolls or is cut; only a
// dialog that the screen is too small for may scroll its pages (with OK and Cancel on screen).
void VerifyPagesWhole(CSAPrefsDialog& dialog)
{
    // The dialog may use the free area less 8 by 32 pixels: 800 by 600 leaves 792 by 568. If its
    // size hint is larger in either direction, scrolling pages are accepted below.
    const QSize room = dialog.screen()->availableGeometry().size() - QSize(8, 32);
    const bool screenLargeEnough =
        dialog.sizeHint().width() <= room.width() && dialog.sizeHint().height() <= room.height();
    auto* scroll = dialog.findChild<QScrollArea*>("pageScroll");
    // Returns here when the scroll area is missing, before the loop would use the null pointer.
    QVERIFY(scroll != nullptr);
    for (int i = 0; i < dialog.PageCount(); ++i) {
        CSAPrefsSubDlg* page = dialog.PageAt(i);
        // The page has to be the current one before its room is measured. Unlike a selection in
        // the tree, ShowPage switches at once, so no wait is needed.
        dialog.ShowPage(page);
        const QSize area = scroll->viewport()->size();
        // A page with wrapped text needs more height the narrower it is, so the height is asked
        // for the width it really has. The plain size hint may belong to another width.
        const int height =
            page->hasHeightForWidth() ? page->heightForWidth(area.width()) : page->sizeHint().height();
        const bool whole = area.width() >= page->sizeHint().width() && area.height() >= height;
        // On a screen that is too small a scrolling page passes; on any other it fails, and the
        // message gives the page's index, the room it has and the room it wants.
        QVERIFY2(whole || !screenLargeEnough, qPrintable(QStringLiteral("page %1: %2x%3 for %4x%5")
                                                             .arg(i)
                                                             .arg(area.width())
                                                             .arg(area.height())
                                                             .arg(page->sizeHint().width())
                                                             .arg(height)));
    }
    // Leaves the dialog on its first page. The callers save their picture without a page number
    // right after this and start their own loops at index 1.
    dialog.ShowPage(dialog.PageAt(0));
    // Every page's title whole in the tree (English titles are the longest).
    auto* tree = dialog.findChild<QTreeWidget*>("pageTree");
    // The iterator also visits nested items. Their rectangle starts further right by the
    // indentation, so they have less room for the same title.
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
        const QRect item = tree->visualItemRect(*it);
        // The item view keeps this margin on both sides of the text. With a metric of 2 the margin
        // is 3, and a title 100 pixels wide needs 106.
        const int margin = tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
        const int needed = tree->fontMetrics().horizontalAdvance((*it)->text(0)) + 2 * margin;
        QVERIFY2(item.left() + needed <= tree->viewport()->width(), qPrintable((*it)->text(0)));
    }
    const QRect available = dialog.screen()->availableGeometry();
    for (const char* name : {"ok", "cancel"}) {
        auto* button = dialog.findChild<QPushButton*>(name);
        // A button's own position is relative to its parent, so it is mapped to screen coordinates
        // before the comparison.
        const QRect global(button->mapToGlobal(QPoint(0, 0)), button->size());
        QVERIFY2(available.contains(global), name);
    }
}

// Encodes one group and two users into the bytes that ParseAccounts reads, so the dialogs are
// filled by their own parser. One user has a group, a description and two folders, the second of
// them with an alias; the other keeps the defaults apart from the name, which puts a full and a
// bare entry side by side.
std::vector<std::uint8_t> AccountsBlock()
{
    t_group staff;
    staff.groupName = "运维部";
    staff.description = "负责服务器";
    t_user alice;
    alice.userName = "张三";
    alice.groupName = "运维部";
    alice.password = "5f933566e6a228758725650790720349";
    alice.accessEnabled = 2;
    alice.description = "上传报表";
    alice.folders = {NewSharedFolder(true), NewSharedFolder(false)};
    alice.folders[0].path = "/srv/ftp/zhangsan";
    alice.folders[1].path = "/srv/ftp/shared";
    alice.folders[1].aliases = {"/pub"};
    t_user bob;
    bob.userName = "bob";
    std::vector<std::uint8_t> block;
    // QVERIFY returns without a value and so cannot be used in a function that returns a vector;
    // qFatal ends the run instead.
    if (!BuildAccountsBlock({staff}, {alice, bob}, block)) {
        qFatal("accounts block not built");
    }
    return block;
}

} // namespace

class ScreenshotsTest : public QObject
{
    Q_OBJECT
private:
    // Removed with its contents when the test object is destroyed, so the run leaves no settings
    // files behind.
    QTemporaryDir m_dir;
    // A member, so that the catalogues stay loaded through all the tests. It is null unless
    // QUARROW_LANGUAGE is "en", and mainWindow reads that as its language flag.
    std::unique_ptr<LanguageCatalogues> m_language;

    // The name picks the pair of files. Calls with the same name get the same paths, as "owner"
    // does in the settings, users and groups tests.
    std::unique_ptr<COptions> makeOptions(const QString& name)
    {
        return std::make_unique<COptions>((m_dir.path() + "/" + name + ".xml").toStdString(),
                                          (m_dir.path() + "/" + name + ".key").toStdString());
    }

private slots:
    void initTestCase()
    {
        // English words are wider than the Chinese: the looks in English show whether layouts
        // make room for them.
        if (qEnvironmentVariable("QUARROW_LANGUAGE") == QStringLiteral("en")) {
            m_language = std::make_unique<LanguageCatalogues>(InterfaceLanguage::English);
        }
        if (Look() == QStringLiteral("dark")) {
            // Fusion paints from the application's palette, whereas a platform's native style may
            // use colours of its own.
            QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
            QApplication::setPalette(DarkPalette());
        }
    }

    void mainWindow()
    {
        MainWindow window(makeOptions("main"));
        const std::vector<std::uint8_t> sessions = {0,    0,    2, // full list of 2
                                                    1,    0,    0,   0,    0,    12,  '1', '9', '8', '.', '5',
                                                    '1',  '.',  '1', '0',  '0',  '.', '2', // id 1, address
                                                    0x15, 0x52, 0,   0,    0,    5,   'a', 'l', 'i', 'c', 'e',
                                                    0, // port, account, no transfer
                                                    2,    0,    0,   0,    0,    8,   '1', '0', '.', '0', '.',
                                                    '0',  '.',  '7', 0x16, 0x52, 0,   0,   0,   0,   0};
        // The rows come in through the list's own parser, so they are built the way a message
        // would build them.
        QVERIFY(window.usersView()->list().ParseUserControl(sessions.data(), sessions.size()));
        window.AddStatusLine("Quarrow Server v0.9.33 beta", 0);
        // What the logic layer says, in the look's language.
        const bool english = m_language != nullptr;
        // These texts are handed over ready-made and not looked up in the catalogues, so the test
        // has to choose the language itself. Otherwise the English look would be measured with
        // Chinese widths.
        window.AddStatusLine(english ? "Connecting to server..." : "正在连接到服务器...", 0);
        window.AddStatusLine(english ? "Error, could not connect to server" : "错误，无法连接到服务器", 1);
        window.SetPaneText(StatusPane::BytesReceived,
                           english ? "64,357,587 bytes received" : "已接收 64,357,587 字节");
        window.SetPaneText(StatusPane::BytesSent, english ? "1,234,567 bytes sent" : "已发送 1,234,567 字节");
        window.SetPaneText(StatusPane::ReceiveSpeed, english ? "593,0 KB/s" : "593,0 KB/秒");
        window.SetPaneText(StatusPane::SendSpeed, english ? "0 bytes/s" : "0 字节/秒");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Puts the lines added above into the control now, so that they are in the picture; the
        // short wait after it runs the event loop for the repaint.
        window.statusView()->ctrl()->FlushNow();
        QTest::qWait(50);
        VerifyOnScreen(window);
        VerifyNothingCut(window);
        for (StatusPane which : {StatusPane::BytesReceived, StatusPane::ReceiveSpeed, StatusPane::BytesSent,
                                 StatusPane::SendSpeed}) {
            CStatusPane* pane = window.pane(which);
            // A pane that shortens its text fits its width and would not be noticed by size, so it
            // is asked directly. The message shows the text, the width it has and the width it
            // wants.
            QVERIFY2(!pane->IsElided(), qPrintable(QStringLiteral("%1: %2 of %3")
                                                       .arg(pane->text())
                                                       .arg(pane->width())
                                                       .arg(pane->WantedWidth())));
        }
        Save(window, "main-window");
    }

    void settingsDialog()
    {
        // Opened over the main window, as the program opens it.
        MainWindow window(makeOptions("owner"));
        auto options = makeOptions("settings");
        // The options and the owner window are declared before the dialog and so outlive it. The
        // dialog is also gone before its parent would delete it as a child.
        COptionsDlg dialog(*options, true, &window);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        VerifyOnScreen(dialog);
        QVERIFY(dialog.width() >= dialog.minimumSizeHint().width());
        QVERIFY(dialog.height() >= dialog.minimumSizeHint().height());
        VerifyNothingCut(dialog);
        const QRect available = dialog.screen()->availableGeometry();
        for (const char* name : {"ok", "cancel"}) {
            auto* button = dialog.findChild<QPushButton*>(name);
            const QRect global(button->mapToGlobal(QPoint(0, 0)), button->size());
            QVERIFY2(available.contains(global), name);
        }
        VerifyPagesWhole(dialog);
        Save(dialog, "settings-dialog");
        // Every page, as the administrator turns to it.
        for (int i = 1; i < dialog.PageCount(); ++i) {
            dialog.ShowPage(dialog.PageAt(i));
            // Lets the pending layout events of the new page run before its widgets are measured.
            QTest::qWait(1);
            VerifyNothingCut(dialog);
            // Counts from 1 for the reader: index 1 is saved as "settings-dialog-page2", while the
            // first page's picture above has no number.
            Save(dialog, "settings-dialog-page" + QString::number(i + 1));
        }
    }

    // The connect dialog with a tunnel's fields filled in.
    void connectDialog()
    {
        auto options = makeOptions("connect");
        options->RememberServer({"机房", "127.0.0.1", 14147, "", "admin@ftp.example.org:2222", "", false});
        CConnectDialog data(*options);
        // Set before the window is built from these fields. The test clicks nothing, so the check
        // below shows that a tunnel already chosen opens with its fields visible and enabled.
        data.fields.viaSsh = true;
        data.fields.sshTarget = "admin@ftp.example.org:2222";
        data.fields.sshIdentity = "/home/admin/.ssh/id_ed25519";
        ConnectDialogWindow dialog(data);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        VerifyOnScreen(dialog);
        VerifyNothingCut(dialog);
        for (const char* name : {"viaSsh", "sshTarget", "sshIdentity", "browseIdentity"}) {
            auto* field = dialog.findChild<QWidget*>(name);
            QVERIFY2(field != nullptr && field->isVisible() && field->isEnabled(), name);
        }
        Save(dialog, "connect-dialog");
    }

    // The about box names the licence and the home page, and opens centred on the main window.
    void aboutBox()
    {
        MainWindow window(makeOptions("about"));
        window.resize(640, 480);
        // A small window near the corner of the screen. Over a large or centred one, a box centred
        // on the screen by mistake could pass the check at the end.
        window.move(window.screen()->availableGeometry().topLeft() + QPoint(20, 20));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        AboutBox box(&window);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        VerifyOnScreen(box);
        VerifyNothingCut(box);
        QVERIFY(box.findChild<QLabel*>("licenceText")->text().contains(QStringLiteral("GPL-3.0-or-later")));
        const QString homepage = QString::fromLatin1(kReleaseHomepage);
        // Looks for the address inside href, so it is the link's target that is checked and not
        // just the text on display.
        QVERIFY(box.findChild<QLabel*>("homepageLink")
                    ->text()
                    .contains(QStringLiteral("href=\"%1\"").arg(homepage)));
        const QPoint offset = box.geometry().center() - window.geometry().center();
        // Centres are whole pixels, so sizes that do not halve evenly shift them a little. The
        // limit holds for both directions together: an offset of 1,-1 gives 2 and passes, 2,1
        // gives 3 and fails.
        QVERIFY2(offset.manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
        Save(box, "about-box");
    }

    void usersDialog() { accountsDialog<CUsersDlg>("users-dialog"); }
    void groupsDialog() { accountsDialog<CGroupsDlg>("groups-dialog"); }

private:
    // Shared by the two slots above, since moc does not accept a template as a slot. It sits
    // outside the slots section, so Qt Test does not run it as a test. Dialog needs a constructor
    // taking parent and flag, ParseAccounts and the page functions.
    template <class Dialog> void accountsDialog(const QString& name)
    {
        MainWindow window(makeOptions("owner"));
        Dialog dialog(&window, false);
        const std::vector<std::uint8_t> block = AccountsBlock();
        // Users and groups dialogs get the same block, so a change to the sample data shows in the
        // pictures of both.
        QVERIFY(dialog.ParseAccounts(block.data(), block.size()));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        VerifyOnScreen(dialog);
        VerifyNothingCut(dialog);
        VerifyPagesWhole(dialog);
        Save(dialog, name);
        for (int i = 1; i < dialog.PageCount(); ++i) {
            dialog.ShowPage(dialog.PageAt(i));
            Save(dialog, name + "-page" + QString::number(i + 1));
        }
    }
};

QTEST_MAIN(ScreenshotsTest)
#include "screenshots_test.moc"
