// In English every window and dialog shows no Chinese: a text the catalogue lacks, or one built
// outside tr(), shows up here with the widget that shows it.
#include "accounts/AccountsBlock.h"
#include "accounts/FolderRules.h"
#include "accounts/ui/DeleteGroupInUseDlg.h"
#include "accounts/ui/EnterSomething.h"
#include "accounts/ui/GroupsDlg.h"
#include "accounts/ui/NewUserDlg.h"
#include "accounts/ui/UsersDlg.h"
#include "app/MainWindow.h"
#include "local/Options.h"
#include "platform/qt/InterfaceLanguage.h"
#include "session/ConnectDialog.h"
#include "session/ui/ConnectDialogWindow.h"
#include "session/ui/OfflineAskWindow.h"
#include "settings/ui/OptionsDlg.h"
#include "ui/EnglishTexts.h"
#include "ui/MessageBoxRecorder.h"
#include "ui/common/GenerateCertificateDlg.h"
#include "ui/common/SAPrefsSubDlg.h"
#include "ui/common/SpeedLimitRuleDlg.h"
#include "views/ui/AboutBox.h"
#include "views/ui/StatusView.h"

#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// One group with one user in it, encoded the way the dialogs receive accounts, so both account
// dialogs have a record to fill their pages with. It returns a value, which rules out QVERIFY
// (that macro returns nothing from the function it stands in), so a failed build ends the whole
// run through qFatal.
std::vector<std::uint8_t> AccountsBlock()
{
    t_group staff;
    staff.groupName = "staff";
    t_user alice;
    alice.userName = "alice";
    alice.groupName = "staff";
    alice.folders = {NewSharedFolder(true)};
    alice.folders[0].path = "/srv/ftp/alice";
    alice.folders[0].aliases = {"/pub"};
    std::vector<std::uint8_t> block;
    if (!BuildAccountsBlock({staff}, {alice}, block)) {
        qFatal("accounts block not built");
    }
    return block;
}

} // namespace

class EnglishTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    // Held by pointer because two tests must end the English catalogues, run a Chinese set and
    // then start the English ones again.
    std::unique_ptr<LanguageCatalogues> m_english;
    QStringList m_messages;

    // The name decides both files, so two calls with the same name reach the same settings: the
    // "owner" window of the settings, users and groups tests shares one pair. A test that needs
    // settings of its own has to pass a name no other test uses. The files last as long as m_dir,
    // which is longer than one test.
    std::unique_ptr<COptions> makeOptions(const QString& name)
    {
        return std::make_unique<COptions>((m_dir.path() + "/" + name + ".xml").toStdString(),
                                          (m_dir.path() + "/" + name + ".key").toStdString());
    }

    // QVERIFY2 leaves this helper and not the test that called it, so smallDialogs goes on to its
    // remaining dialogs after one has failed. The failure message lists what was found, one entry
    // to a line.
    static void verifyEnglish(QWidget& window)
    {
        EnglishTexts texts;
        texts.CheckWidget(&window);
        QVERIFY2(texts.Found().isEmpty(), qPrintable(texts.Found().join('\n')));
    }

    // Works for a dialog class that offers ParseAccounts, PageCount, PageAt and ShowPage. The main
    // window is declared first so that it outlives the dialog that was given its address.
    template <class Dialog> void verifyAccountsDialog()
    {
        MainWindow window(makeOptions("owner"));
        Dialog dialog(&window, false);
        const std::vector<std::uint8_t> block = AccountsBlock();
        QVERIFY(dialog.ParseAccounts(block.data(), block.size()));
        dialog.show();
        // Each page is shown once before the single check at the end, so text that a page sets on
        // being shown is looked at too.
        for (int i = 0; i < dialog.PageCount(); ++i) {
            dialog.ShowPage(dialog.PageAt(i));
        }
        verifyEnglish(dialog);
    }

private slots:
    // A failure here makes Qt Test skip the test functions, so none of them reports missing
    // catalogues as untranslated widgets.
    void initTestCase()
    {
        m_english = std::make_unique<LanguageCatalogues>(InterfaceLanguage::English);
        QVERIFY(m_english->Complete());
    }
    // Runs before each test function. The tests read m_messages straight after a click, and
    // connectDialog relies on finding just its own message there.
    void init() { RecordMessageBoxes(m_messages); }
    void cleanup() { messageboxes::SetAnswerer(nullptr); }

    // The menus, the tool bar, the tray menu, the panes, the log tools and the list's header.
    void mainWindow()
    {
        MainWindow window(makeOptions("main"));
        window.show();
        window.findChild<QAction*>("findInLog")->trigger();
        verifyEnglish(window);
    }

    // Qt's own dialogs and buttons speak the program's language: none of Qt's catalogues for
    // English, Qt's Chinese one for Chinese, whatever the locale.
    void qtOwnTextsFollowTheLanguage()
    {
        // A locale that is neither of the two languages: if the locale chose Qt's texts, German
        // would turn up in the checks below.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // translate() hands back its source text when no catalogue has a translation, so getting
        // "Look in:" unchanged shows that none of Qt's is in use.
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
        // The two sets must not overlap: the English one ends before the block, and the Chinese
        // one ends with the block, before English is made again.
        m_english.reset();
        {
            const LanguageCatalogues chinese(InterfaceLanguage::Chinese);
            QVERIFY(chinese.Complete());
            const QString lookIn = QCoreApplication::translate("QFileDialog", "Look in:");
            QVERIFY2(HasHan(lookIn), qPrintable(lookIn));
        }
        m_english = std::make_unique<LanguageCatalogues>(InterfaceLanguage::English);
        QLocale::setDefault(QLocale::c());
    }

    // The choice is stored for the next start and said in the language chosen; choosing the
    // running language again says nothing.
    void languageMenuRemembersTheChoice()
    {
        // Used for its two paths. The window and the final check each open the same files with a
        // COptions of their own.
        auto options = makeOptions("language");
        {
            MainWindow window(
                std::make_unique<COptions>(options->SettingsFile(), options->PasswordKeyFile()));
            window.findChild<QAction*>("languageChinese")->trigger();
            QCOMPARE(m_messages,
                     QStringList{QStringLiteral("界面语言将在下次启动 Quarrow Server Interface 时更改。")});
            // English is the running language, so the count stays at one, yet the choice still has
            // to replace the Chinese one stored a moment ago.
            window.findChild<QAction*>("languageEnglish")->trigger();
            QCOMPARE(m_messages.size(), 1);
        }
        // Read through a new COptions after the window is gone, so "en" can come from the files
        // alone and not from something the window still remembered.
        QCOMPARE(
            COptions(options->SettingsFile(), options->PasswordKeyFile()).GetOptionText(COptions::Language),
            std::string("en"));

        m_english.reset();
        {
            const LanguageCatalogues chinese(InterfaceLanguage::Chinese);
            // A different name from the first half, so the "en" stored there does not reach this
            // window.
            MainWindow window(makeOptions("language-zh"));
            QCOMPARE(window.findChild<QMenu*>("languageMenu")->title(), QStringLiteral("语言 / Language"));
            window.findChild<QAction*>("languageEnglish")->trigger();
            // The list already holds the Chinese message from the first half, hence last() and not
            // a comparison of the whole list.
            QCOMPARE(m_messages.last(),
                     QStringLiteral(
                         "The interface language changes the next time Quarrow Server Interface starts."));
        }
        // Only after the Chinese catalogues are gone: their end puts the logic layer back to Chinese.
        m_english = std::make_unique<LanguageCatalogues>(InterfaceLanguage::English);
    }

    void settingsDialog()
    {
        MainWindow window(makeOptions("owner"));
        auto options = makeOptions("settings");
        COptionsDlg dialog(*options, true, &window);
        dialog.show();
        for (int i = 0; i < dialog.PageCount(); ++i) {
            dialog.ShowPage(dialog.PageAt(i));
        }
        verifyEnglish(dialog);
    }

    void usersDialog() { verifyAccountsDialog<CUsersDlg>(); }
    void groupsDialog() { verifyAccountsDialog<CGroupsDlg>(); }

    // With the message a bad port gives.
    void connectDialog()
    {
        auto options = makeOptions("connect");
        CConnectDialog connect(*options);
        ConnectDialogWindow connectWindow(connect);
        connectWindow.show();
        // Set before the click on OK, so that the port is refused and its message lands in
        // m_messages.
        connectWindow.findChild<QLineEdit*>("port")->setText(QStringLiteral("0"));
        QTest::mouseClick(connectWindow.findChild<QPushButton*>("ok"), Qt::LeftButton);
        QCOMPARE(m_messages.size(), 1);
        // Its fields (the window layer's) now; its caption and the message with the logic layer's.
        EnglishTexts fields;
        // Going through the direct children leaves the window itself out, so a Chinese caption
        // fails a later check and this one reports the fields alone.
        for (QWidget* child : connectWindow.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            fields.CheckWidget(child);
        }
        QVERIFY2(fields.Found().isEmpty(), qPrintable(fields.Found().join('\n')));
        QVERIFY2(!HasHan(connectWindow.windowTitle() + m_messages.first()), qPrintable(m_messages.first()));
        verifyEnglish(connectWindow);
    }

    void offlineDialog()
    {
        OfflineAskWindow window;
        window.show();
        verifyEnglish(window);
    }

    // The other small dialogs, each as it opens.
    void smallDialogs()
    {
        std::vector<std::unique_ptr<QDialog>> dialogs;
        dialogs.push_back(std::make_unique<AboutBox>());
        dialogs.push_back(std::make_unique<CGenerateCertificateDlg>());
        dialogs.push_back(std::make_unique<CSpeedLimitRuleDlg>());
        dialogs.push_back(std::make_unique<CNewUserDlg>(std::vector<std::string>{"staff"}));
        t_group staff;
        staff.groupName = "staff";
        dialogs.push_back(
            std::make_unique<CDeleteGroupInUseDlg>(QStringLiteral("staff"), std::vector{staff}));
        // The same dialog class serves several questions; each text number is opened once, because
        // the wording depends on it. The aliases text follows separately since it takes the tall
        // prompt.
        for (int text : {CEnterSomething::kAddGroup, CEnterSomething::kCopyGroup, CEnterSomething::kCopyUser,
                         CEnterSomething::kRenameAccount}) {
            dialogs.push_back(std::make_unique<CEnterSomething>(text, CEnterSomething::kOneLinePrompt));
        }
        dialogs.push_back(
            std::make_unique<CEnterSomething>(CEnterSomething::kEditAliases, CEnterSomething::kTallPrompt));
        for (const auto& dialog : dialogs) {
            dialog->show();
            verifyEnglish(*dialog);
        }
    }
};

QTEST_MAIN(EnglishTest)
#include "english_test.moc"
