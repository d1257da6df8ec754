// The passive mode, security, miscellaneous, admin interface, logging and GSS pages of the settings
// dialog: load and store through the settings cache, their checks with the field they blame, and
// which controls they enable.
#include "local/Options.h"
#include "platform/qt/MessageBoxes.h"
#include "settings/ui/OptionsAdminInterfacePage.h"
#include "settings/ui/OptionsDlg.h"
#include "settings/ui/OptionsGSSPage.h"
#include "settings/ui/OptionsLoggingPage.h"
#include "settings/ui/OptionsMiscPage.h"
#include "settings/ui/OptionsPasvPage.h"
#include "settings/ui/OptionsSecurityPage.h"
#include "ui/MessageBoxRecorder.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// Returns the first page whose dynamic type is Page or derives from it. The pointer is borrowed:
// the dialog owns its pages, so it must not be deleted or used after cleanup() resets the dialog.
// A missing page gives nullptr, which is why several tests verify the result before loading.
template <class Page> Page* findPage(COptionsDlg& dialog)
{
    for (const auto& page : dialog.Pages()) {
        if (auto* mine = dynamic_cast<Page*>(page.get())) {
            return mine;
        }
    }
    return nullptr;
}

// Looks a control up by object name and type together, at any depth below the page. A right name
// with the wrong widget type counts as not found. The miss ends in qFatal, which aborts the whole
// test program, so callers can use the result without a null check. Renaming a control in a page
// therefore breaks these tests at run time, not at compile time.
template <class Control> Control* control(QWidget* page, const char* name)
{
    auto* found = page->findChild<Control*>(QString::fromLatin1(name));
    if (found == nullptr) {
        qFatal("no control %s", name);
    }
    return found;
}

// Brings cached settings into the controls in two steps: LoadPage takes them from the settings
// cache, then UpdateData hands them to the widgets. Tests put their settings into the dialog
// before calling this, because a later SetSetting call is not followed by another transfer.
void load(COptionsPage* page)
{
    page->LoadPage();
    page->UpdateData(CDataExchange::Direction::Load);
}

// Reads the controls and writes the cache, as OK does for a page that passed its check.
void store(COptionsPage* page)
{
    // QVERIFY returns from this helper only, not from the calling test. When reading the controls
    // fails, StorePage is skipped and the test is marked as failed, but the caller still runs its
    // next lines.
    QVERIFY(page->UpdateData(CDataExchange::Direction::Save));
    page->StorePage();
}

// Clicks a check box or radio button on its indicator (its middle may lie beyond its text).
void clickButton(QAbstractButton* button)
{
    // The point is 8 pixels from the left edge at half the height: a button 20 pixels high is
    // clicked at (8, 10). This is a real mouse event, so the button has to be visible and enabled
    // for its state to change, which is why callers show the dialog and the page first.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// Values a server sends by default, so that every page of the dialog passes its check.
void setServerDefaults(COptionsDlg& dialog)
{
    // Tests that press OK call this first and then overwrite single settings. The order matters
    // because the later value for a setting wins.
    dialog.SetSettingText(Setting::ServerPorts, "21");
    dialog.SetSettingNumber(Setting::NumberOfThreads, 2);
    dialog.SetSettingNumber(Setting::Timeout, 120);
    dialog.SetSettingNumber(Setting::NoTransferTimeout, 600);
    dialog.SetSettingNumber(Setting::LoginTimeout, 60);
    dialog.SetSettingNumber(Setting::AllowIncomingFxp, 1);
    dialog.SetSettingNumber(Setting::AllowOutgoingFxp, 1);
    dialog.SetSettingNumber(Setting::AdminPort, 14147);
    dialog.SetSettingText(Setting::AdminPassword, "");
    dialog.SetSettingText(Setting::AdminIpBindings, "*");
    dialog.SetSettingNumber(Setting::DownloadSpeedLimit, 100);
    dialog.SetSettingNumber(Setting::UploadSpeedLimit, 100);
    dialog.SetSettingNumber(Setting::BufferSize, 32768);
    dialog.SetSettingNumber(Setting::ModeZMinLevel, 1);
    dialog.SetSettingNumber(Setting::ModeZMaxLevel, 9);
    dialog.SetSettingText(Setting::IpBindings, "*");
    dialog.SetSettingText(Setting::ImplicitSslPorts, "990");
    dialog.SetSettingNumber(Setting::NetworkBufferSize, 65536);
    dialog.SetSettingNumber(Setting::AutobanAttempts, 10);
    dialog.SetSettingNumber(Setting::AutobanTime, 1);
}

} // namespace

// Each test function, and each data row of one, gets a fresh COptions and COptionsDlg from init(),
// so settings changed in one row do not reach the next. A slot ending in _data supplies the rows
// for the slot of the same name without that ending.
class TransferPagesTest : public QObject
{
    Q_OBJECT
private:
    // One folder serves the whole run and is deleted with the test object. Since it outlives the
    // single tests, cleanup() has to remove the settings file from it.
    QTemporaryDir m_dir;
    // Declared before the dialog, which is built on a reference to it. Members are destroyed in
    // reverse order, so the dialog goes first even without cleanup().
    std::unique_ptr<COptions> m_options;
    std::unique_ptr<COptionsDlg> m_dialog;
    // Texts of the message boxes in the order they appeared. Tests compare the complete list, so
    // an unexpected extra box fails them just as a missing one does.
    QStringList m_prompts;

    COptionsDlg& dialog() { return *m_dialog; }

    // Shows the dialog so focus and page switching behave as for the administrator.
    void showDialog()
    {
        dialog().show();
        dialog().activateWindow();
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // focus checks depend on this wait. On a platform that never activates the window the
        // check fails here, and the calling test still goes on.
        QVERIFY(QTest::qWaitForWindowActive(&dialog()));
    }

    // Writes one picture per page; the name "pasv" becomes transferpages_pasv.png. The folder
    // comes from the environment variable, or is the system's temporary folder when the variable
    // is not set. An existing picture of the same name is overwritten.
    void saveScreenshot(COptionsPage* page, const QString& name)
    {
        QVERIFY(dialog().ShowPage(page));
        // Lets pending layout and paint events of the page switch run before the dialog is
        // grabbed.
        QApplication::processEvents();
        const QString folder = qEnvironmentVariable("QUARROW_ARTIFACTS", QDir::tempPath());
        QDir().mkpath(folder);
        QVERIFY(dialog().grab().save(folder + QStringLiteral("/transferpages_%1.png").arg(name)));
    }

private slots:
    void init()
    {
        // A failed check in init() makes Qt Test skip the test function, so no test runs without
        // its folder.
        QVERIFY(m_dir.isValid());
        // Both paths lie in the temporary folder, which keeps the tests away from the settings of
        // the user who runs them.
        m_options = std::make_unique<COptions>(std::filesystem::path(m_dir.filePath("ui.xml").toStdString()),
                                               std::filesystem::path(m_dir.filePath("key").toStdString()));
        m_dialog = std::make_unique<COptionsDlg>(*m_options, true);
        // Message boxes are recorded from here on instead of waiting for a person, which would
        // block an unattended run.
        RecordMessageBoxes(m_prompts);
    }
    void cleanup()
    {
        // Runs after a failed test too. That matters for the answerer in
        // adminPasswordIsKeptUnlessAChangeIsAskedFor, which captures local variables by reference:
        // if a check returns early there, the answerer would otherwise outlive them.
        messageboxes::SetAnswerer(nullptr);
        // The dialog holds a reference to the options, so it has to go before them.
        m_dialog.reset();
        m_options.reset();
        // Without this, interface options written by one test, such as the start minimized flag,
        // would be read by the COptions of the next.
        QFile::remove(m_dir.filePath("ui.xml"));
    }

    void pasvLoadsAndStores()
    {
        // The type selects the radio button: 2 is the address found through a URL, and 1, stored
        // further down, is the fixed address.
        dialog().SetSettingNumber(Setting::PasvIpType, 2);
        dialog().SetSettingText(Setting::PasvIp, "ftp.example.org");
        dialog().SetSettingText(Setting::PasvIpServer, "http://ip.example.org/");
        dialog().SetSettingNumber(Setting::UseCustomPasvPorts, 5); // any non-zero value ticks the box
        dialog().SetSettingNumber(Setting::PasvMinPort, 50000);
        dialog().SetSettingNumber(Setting::PasvMaxPort, 0x10000C350LL); // only the low 32 bits are shown
        dialog().SetSettingNumber(Setting::NoExternalIpOnLocal, 0);
        auto* page = findPage<COptionsPasvPage>(dialog());
        QVERIFY(page);
        load(page);
        QVERIFY(control<QRadioButton>(page, "pasvFromUrl")->isChecked());
        QCOMPARE(control<QLineEdit>(page, "pasvAddress")->text(), QStringLiteral("ftp.example.org"));
        QCOMPARE(control<QLineEdit>(page, "pasvUrl")->text(), QStringLiteral("http://ip.example.org/"));
        QVERIFY(control<QCheckBox>(page, "pasvCustomPorts")->isChecked());
        QCOMPARE(control<QLineEdit>(page, "pasvMinPort")->text(), QStringLiteral("50000"));
        // 0x10000C350 is 4294967296 + 50000. Dropping everything above the low 32 bits leaves
        // 0xC350, which is 50000.
        QCOMPARE(control<QLineEdit>(page, "pasvMaxPort")->text(), QStringLiteral("50000"));
        QVERIFY(!control<QCheckBox>(page, "pasvNoExternalOnLocal")->isChecked());

        // setChecked and setText work without a visible dialog, so this test needs neither
        // showDialog() nor mouse clicks.
        control<QRadioButton>(page, "pasvUseAddress")->setChecked(true);
        control<QLineEdit>(page, "pasvAddress")->setText(QStringLiteral("203.0.113.5"));
        control<QLineEdit>(page, "pasvMaxPort")->setText(QStringLiteral("50100"));
        control<QCheckBox>(page, "pasvNoExternalOnLocal")->setChecked(true);
        store(page);
        QCOMPARE(dialog().GetSettingNumber(Setting::PasvIpType), 1);
        QCOMPARE(dialog().GetSettingText(Setting::PasvIp), std::string("203.0.113.5"));
        // The URL is kept although the fixed address is now chosen: the page stores the text of
        // the choice that is not in use as well.
        QCOMPARE(dialog().GetSettingText(Setting::PasvIpServer), std::string("http://ip.example.org/"));
        // The box was loaded from 5 but stores 1, so a non-zero flag does not survive a save with
        // its original value.
        QCOMPARE(dialog().GetSettingNumber(Setting::UseCustomPasvPorts), 1);
        QCOMPARE(dialog().GetSettingNumber(Setting::PasvMinPort), 50000);
        QCOMPARE(dialog().GetSettingNumber(Setting::PasvMaxPort), 50100);
        QCOMPARE(dialog().GetSettingNumber(Setting::NoExternalIpOnLocal), 1);
    }

    // "type" holds the object name of the radio button to click. "field" names the control that
    // must have the focus after a refusal and is not read for a passing row.
    void pasvChecks_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("ports");
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("high");
        QTest::addColumn<QString>("message"); // empty: passes
        QTest::addColumn<QString>("field");

        const QString address = QStringLiteral("请输入一个有效的 IP 地址或主机名称!");
        const QString url = QStringLiteral("请输入 IP 自动探测服务器的完整 URL!");
        const QString ports =
            QStringLiteral("端口值必须在 1 - 65535 之间。同样，第一个值必须小于或等于第二个值。");
        QTest::newRow("default passes") << "pasvDefault"
                                        << ""
                                        << "" << false << ""
                                        << ""
                                        << ""
                                        << "";
        QTest::newRow("empty address") << "pasvUseAddress"
                                       << ""
                                       << "" << false << ""
                                       << "" << address << "pasvAddress";
        QTest::newRow("host name") << "pasvUseAddress"
                                   << "ftp.example.org"
                                   << "" << false << ""
                                   << ""
                                   << ""
                                   << "";
        // A scheme with nothing behind it is not a complete URL.
        QTest::newRow("bare scheme") << "pasvFromUrl"
                                     << ""
                                     << "http://" << false << ""
                                     << "" << url << "pasvUrl";
        QTest::newRow("space in host") << "pasvFromUrl"
                                       << ""
                                       << "http://ip example.org/x" << false << ""
                                       << "" << url << "pasvUrl";
        // The scheme is accepted in capitals, so its comparison must ignore case.
        QTest::newRow("capital scheme") << "pasvFromUrl"
                                        << ""
                                        << "HTTP://ip.example.org" << false << ""
                                        << ""
                                        << ""
                                        << "";
        QTest::newRow("20 to 30") << "pasvDefault"
                                  << ""
                                  << "" << true << "20"
                                  << "30"
                                  << ""
                                  << "";
        // Both ports are within 1 to 65535, so only their order is wrong. The first field is
        // blamed, not the second.
        QTest::newRow("30 to 20") << "pasvDefault"
                                  << ""
                                  << "" << true << "30"
                                  << "20" << ports << "pasvMinPort";
        // The order 0 <= 30 is right, so this row fails on the lower bound alone.
        QTest::newRow("0 to 30") << "pasvDefault"
                                 << ""
                                 << "" << true << "0"
                                 << "30" << ports << "pasvMinPort";
        // Empty port fields would be out of range, but they are not checked while the custom range
        // is off.
        QTest::newRow("range off, fields empty") << "pasvDefault"
                                                 << ""
                                                 << "" << false << ""
                                                 << ""
                                                 << ""
                                                 << "";
        // Both the address and the ports are bad. Just one message is expected, so the address
        // check has to come first and end the validation.
        QTest::newRow("address before ports") << "pasvUseAddress"
                                              << ""
                                              << "" << true << "0"
                                              << "0" << address << "pasvAddress";
    }
    void pasvChecks()
    {
        QFETCH(QString, type);
        QFETCH(QString, address);
        QFETCH(QString, url);
        QFETCH(bool, ports);
        QFETCH(QString, low);
        QFETCH(QString, high);
        QFETCH(QString, message);
        QFETCH(QString, field);
        auto* page = findPage<COptionsPasvPage>(dialog());
        load(page);
        showDialog();
        // click() toggles the button and emits clicked() as a user's click would, but unlike
        // clickButton() it does not need the page to be in front.
        control<QRadioButton>(page, type.toLatin1().constData())->click();
        control<QLineEdit>(page, "pasvAddress")->setText(address);
        control<QLineEdit>(page, "pasvUrl")->setText(url);
        // A click inverts the box, so it is made only when the loaded state differs from the one
        // the row asks for.
        if (control<QCheckBox>(page, "pasvCustomPorts")->isChecked() != ports) {
            control<QCheckBox>(page, "pasvCustomPorts")->click();
        }
        // setText also works on a disabled field, so a row can fill fields that belong to a choice
        // it has not made.
        control<QLineEdit>(page, "pasvMinPort")->setText(low);
        control<QLineEdit>(page, "pasvMaxPort")->setText(high);

        QCOMPARE(page->ValidatePage(), message.isEmpty());
        // A refusal shows exactly one message and a pass shows none.
        QCOMPARE(m_prompts, message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty()) {
            // The test never calls ShowPage itself; after a refusal the page with the bad field
            // has to be the one in front.
            QCOMPARE(dialog().CurrentPage(), page);
            // Focus changes may arrive through the event loop, so the check is repeated until it
            // holds or times out.
            QTRY_COMPARE(QApplication::focusWidget(), control<QLineEdit>(page, field.toLatin1().constData()));
        }
    }

    void pasvEnablesFieldsByChoice()
    {
        auto* page = findPage<COptionsPasvPage>(dialog());
        load(page);
        showDialog();
        // The clicks below are real mouse events and need the page to be visible.
        QVERIFY(dialog().ShowPage(page));
        auto* address = control<QLineEdit>(page, "pasvAddress");
        auto* url = control<QLineEdit>(page, "pasvUrl");
        auto* low = control<QLineEdit>(page, "pasvMinPort");
        auto* high = control<QLineEdit>(page, "pasvMaxPort");
        // No setting was put into the cache, so this is the state for the default choice with the
        // custom port range off.
        QVERIFY(!address->isEnabled() && !url->isEnabled() && !low->isEnabled() && !high->isEnabled());

        clickButton(control<QRadioButton>(page, "pasvUseAddress"));
        QVERIFY(address->isEnabled() && !url->isEnabled());
        clickButton(control<QRadioButton>(page, "pasvFromUrl"));
        QVERIFY(!address->isEnabled() && url->isEnabled());
        clickButton(control<QRadioButton>(page, "pasvDefault"));
        // The address and URL fields depend on the radio buttons, the port fields on their own
        // box. The default choice needs neither text, so both are disabled again.
        QVERIFY(!address->isEnabled() && !url->isEnabled());
        clickButton(control<QCheckBox>(page, "pasvCustomPorts"));
        QVERIFY(low->isEnabled() && high->isEnabled());
        clickButton(control<QCheckBox>(page, "pasvCustomPorts"));
        QVERIFY(!low->isEnabled() && !high->isEnabled());
    }

    // The settings say "allowed" while the boxes say "block", so the value is inverted on load and
    // again on store. Inverting in just one direction would flip the setting each time the dialog
    // is saved.
    void securityInvertsBlockingAndEnablesStrictBoxes()
    {
        dialog().SetSettingNumber(Setting::AllowIncomingFxp, 1); // incoming FXP allowed: not blocked
        dialog().SetSettingNumber(Setting::AllowOutgoingFxp, 0); // outgoing FXP refused: blocked
        dialog().SetSettingNumber(Setting::NoStrictInFxp, 1);
        dialog().SetSettingNumber(Setting::NoStrictOutFxp, 0);
        auto* page = findPage<COptionsSecurityPage>(dialog());
        QVERIFY(page);
        load(page);
        auto* blockIn = control<QCheckBox>(page, "securityBlockIncoming");
        auto* strictIn = control<QCheckBox>(page, "securityStrictIncoming");
        auto* blockOut = control<QCheckBox>(page, "securityBlockOutgoing");
        auto* strictOut = control<QCheckBox>(page, "securityStrictOutgoing");
        // Incoming 1 gives an unticked block box and outgoing 0 a ticked one. The strict settings
        // are not inverted: 1 ticks the box and 0 leaves it clear.
        QVERIFY(!blockIn->isChecked() && strictIn->isChecked() && blockOut->isChecked() &&
                !strictOut->isChecked());
        // A strict box can be used only while its direction is blocked. The incoming one is ticked
        // yet disabled, so being disabled does not hide or clear the loaded value.
        QVERIFY(!strictIn->isEnabled() && strictOut->isEnabled());

        showDialog();
        QVERIFY(dialog().ShowPage(page));
        clickButton(blockIn);
        QVERIFY(strictIn->isEnabled());
        clickButton(blockOut);
        QVERIFY(!strictOut->isEnabled());
        // This works only because the click on blockIn enabled the box; before that the mouse
        // event would have had no effect.
        clickButton(strictIn);
        store(page);
        // Each block box was clicked once, so the two settings have swapped from 1 and 0 to 0 and
        // 1. The incoming strict box went from 1 to 0 and the outgoing one kept its 0 while
        // disabled.
        QCOMPARE(dialog().GetSettingNumber(Setting::AllowIncomingFxp), 0);
        QCOMPARE(dialog().GetSettingNumber(Setting::AllowOutgoingFxp), 1);
        QCOMPARE(dialog().GetSettingNumber(Setting::NoStrictInFxp), 0);
        QCOMPARE(dialog().GetSettingNumber(Setting::NoStrictOutFxp), 0);
    }

    void miscLoadsAndStoresServerAndInterfaceSettings()
    {
        dialog().SetSettingNumber(Setting::ShowPassInLog, 0); // passwords not shown in the log: box ticked
        dialog().SetSettingNumber(Setting::BufferSize, 32768);
        dialog().SetSettingNumber(Setting::NetworkBufferSize, 65536);
        dialog().SetSettingNumber(Setting::AllowSharedWrite, 1);
        dialog().SetSettingNumber(Setting::ActiveIgnoreLocal, 0);
        // This option belongs to the interface's own COptions, not to the server settings kept by
        // the dialog, so it is set on m_options. The 7 stands for any non-zero value and must tick
        // the box.
        m_options->SetOptionNumber(COptions::StartMinimized, 7);
        auto* page = findPage<COptionsMiscPage>(dialog());
        QVERIFY(page);
        load(page);
        QVERIFY(control<QCheckBox>(page, "miscHidePasswords")->isChecked());
        QVERIFY(control<QCheckBox>(page, "miscStartMinimized")->isChecked());
        QCOMPARE(control<QLineEdit>(page, "miscTransferBuffer")->text(), QStringLiteral("32768"));
        QCOMPARE(control<QLineEdit>(page, "miscSocketBuffer")->text(), QStringLiteral("65536"));
        // Six characters allow values up to 999999.
        QCOMPARE(control<QLineEdit>(page, "miscSocketBuffer")->maxLength(), 6);
        QVERIFY(control<QCheckBox>(page, "miscSharedWrite")->isChecked());
        QVERIFY(!control<QCheckBox>(page, "miscIgnoreLocalPort")->isChecked());

        control<QCheckBox>(page, "miscHidePasswords")->setChecked(false);
        control<QCheckBox>(page, "miscStartMinimized")->setChecked(false);
        // The number is taken from the leading digits and the rest is dropped, so 16384 is stored.
        // The suffix is not applied as a factor.
        control<QLineEdit>(page, "miscTransferBuffer")->setText(QStringLiteral("16384kB"));
        control<QCheckBox>(page, "miscIgnoreLocalPort")->setChecked(true);
        store(page);
        // Unticking "hide passwords" stores 1: this setting is the inverse of its box, as with the
        // blocking boxes of the security page.
        QCOMPARE(dialog().GetSettingNumber(Setting::ShowPassInLog), 1);
        QCOMPARE(dialog().GetSettingNumber(Setting::BufferSize), 16384);
        QCOMPARE(dialog().GetSettingNumber(Setting::NetworkBufferSize), 65536);
        QCOMPARE(dialog().GetSettingNumber(Setting::AllowSharedWrite), 1);
        QCOMPARE(dialog().GetSettingNumber(Setting::ActiveIgnoreLocal), 1);
        // Written through to the interface's own file at once, after the server's settings.
        page->StoreInterfaceOptions();
        // A second COptions on the same two files reads what is on disk. Asking m_options would
        // not show whether the change had been written.
        COptions reread(m_options->SettingsFile(), m_options->PasswordKeyFile());
        QCOMPARE(reread.GetOptionNumber(COptions::StartMinimized), 0);
    }

    void adminLoadsAndStores()
    {
        dialog().SetSettingNumber(Setting::AdminPort, 14147);
        dialog().SetSettingText(Setting::AdminPassword, "");
        dialog().SetSettingText(Setting::AdminIpBindings, "192.168.0.2");
        dialog().SetSettingText(Setting::AdminIpAddresses, "192.168.*.*");
        auto* page = findPage<COptionsAdminInterfacePage>(dialog());
        QVERIFY(page);
        load(page);
        QCOMPARE(control<QLineEdit>(page, "adminPort")->text(), QStringLiteral("14147"));
        QCOMPARE(control<QPlainTextEdit>(page, "adminBindings")->toPlainText(),
                 QStringLiteral("192.168.0.2"));
        QCOMPARE(control<QPlainTextEdit>(page, "adminAllowed")->toPlainText(), QStringLiteral("192.168.*.*"));
        auto* change = control<QCheckBox>(page, "adminChangePassword");
        QVERIFY(!change->isChecked() && change->isEnabled());
        // The password fields open only after the change box is ticked.
        QVERIFY(!control<QLineEdit>(page, "adminPassword")->isEnabled());
        QCOMPARE(control<QLineEdit>(page, "adminPassword")->echoMode(), QLineEdit::Password);
        QCOMPARE(control<QLineEdit>(page, "adminPasswordAgain")->echoMode(), QLineEdit::Password);

        control<QLineEdit>(page, "adminPort")->setText(QStringLiteral("14148"));
        // The text holds a duplicate, the loopback address and a word that is no address, split by
        // both a line break and spaces.
        control<QPlainTextEdit>(page, "adminBindings")
            ->setPlainText(QStringLiteral("10.0.0.1\n10.0.0.1 127.0.0.1 abc"));
        control<QPlainTextEdit>(page, "adminAllowed")->setPlainText(QStringLiteral("10.0.0.*\n  10.1.1.1"));
        // Takes the place of the UpdateData call in store(): StorePage below saves the new text,
        // so ValidatePage has to read the controls as part of its check.
        QVERIFY(page->ValidatePage());
        page->StorePage();
        QCOMPARE(dialog().GetSettingNumber(Setting::AdminPort), 14148);
        QCOMPARE(dialog().GetSettingText(Setting::AdminIpBindings), std::string("10.0.0.1"));
        QCOMPARE(dialog().GetSettingText(Setting::AdminIpAddresses),
                 std::string("10.0.0.*\r\n  10.1.1.1"));                             // as typed, CR LF breaks
        QCOMPARE(dialog().GetSettingText(Setting::AdminPassword), std::string("*")); // keep the password
    }

    void adminNewPassword()
    {
        auto* page = findPage<COptionsAdminInterfacePage>(dialog());
        // The checks run in order starting with the port, so it needs a valid value before the
        // password can pass.
        dialog().SetSettingNumber(Setting::AdminPort, 14147);
        load(page);
        showDialog();
        QVERIFY(dialog().ShowPage(page));
        auto* change = control<QCheckBox>(page, "adminChangePassword");
        auto* password = control<QLineEdit>(page, "adminPassword");
        auto* again = control<QLineEdit>(page, "adminPasswordAgain");
        clickButton(change);
        QVERIFY(password->isEnabled() && again->isEnabled());
        // Typed as key events, which a disabled field would ignore. The seven characters meet the
        // minimum of six.
        QTest::keyClicks(password, QStringLiteral("geheim!"));
        QTest::keyClicks(again, QStringLiteral("geheim!"));
        QVERIFY(page->ValidatePage());
        page->StorePage();
        QCOMPARE(dialog().GetSettingText(Setting::AdminPassword), std::string("geheim!"));
        clickButton(change);
        QVERIFY(!password->isEnabled() && !again->isEnabled());
    }

    // "stored" is the expected password setting and is compared only when the row passes. Refused
    // rows leave it empty because nothing is stored for them.
    void adminChecks_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("allowed");
        QTest::addColumn<bool>("change");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored"); // setting 18 after a passing check

        const QString port = QStringLiteral("管理界面的端口必须在 1 - 65535 之间。");
        const QString address = QStringLiteral("无效的 IP 地址/IP 段/掩码");
        const QString tooShort = QStringLiteral("管理密码至少需要为 6 个字符。");
        const QString mismatch = QStringLiteral("管理密码不匹配。");
        // Port, allowed address and password are all bad here, but only the port is reported: the
        // checks stop at the first failure.
        QTest::newRow("port 0 first") << "0"
                                      << "192.168.1" << true << "a"
                                      << "b" << port << "adminPort"
                                      << "";
        QTest::newRow("port 65536") << "65536"
                                    << "" << false << ""
                                    << "" << port << "adminPort"
                                    << "";
        // The first line is valid and the second has three parts instead of four, so the check has
        // to go through the whole list.
        QTest::newRow("bad allowed entry") << "21"
                                           << "10.0.0.1\n192.168.1" << false << ""
                                           << "" << address << "adminAllowed"
                                           << "";
        // The first star is the list of allowed addresses, where it is a valid entry. The last one
        // is the password setting, where it means that the current password is kept.
        QTest::newRow("star allowed") << "21"
                                      << "*" << false << ""
                                      << ""
                                      << ""
                                      << ""
                                      << "*";
        // Both fields agree, so the length is the only reason to refuse. Five characters are one
        // short of the minimum.
        QTest::newRow("five characters") << "21"
                                         << "" << true << "abcde"
                                         << "abcde" << tooShort << "adminPassword"
                                         << "";
        // Six characters just pass the length check, which leaves the difference in the last
        // letter. The focus goes to the first password field, not to the repeated one.
        QTest::newRow("six different") << "21"
                                       << "" << true << "abcdef"
                                       << "abcdeg" << mismatch << "adminPassword"
                                       << "";
        // The texts are too short and differ, yet the page passes and stores the "keep" value
        // because the box is not ticked.
        QTest::newRow("box off ignores fields") << "21"
                                                << "" << false << "abc"
                                                << "xyz"
                                                << ""
                                                << ""
                                                << "*";
    }
    void adminChecks()
    {
        QFETCH(QString, port);
        QFETCH(QString, allowed);
        QFETCH(bool, change);
        QFETCH(QString, password);
        QFETCH(QString, again);
        QFETCH(QString, message);
        QFETCH(QString, field);
        QFETCH(QString, stored);
        auto* page = findPage<COptionsAdminInterfacePage>(dialog());
        load(page);
        showDialog();
        control<QLineEdit>(page, "adminPort")->setText(port);
        control<QPlainTextEdit>(page, "adminAllowed")->setPlainText(allowed);
        if (control<QCheckBox>(page, "adminChangePassword")->isChecked() != change) {
            control<QCheckBox>(page, "adminChangePassword")->click();
        }
        control<QLineEdit>(page, "adminPassword")->setText(password);
        control<QLineEdit>(page, "adminPasswordAgain")->setText(again);

        QCOMPARE(page->ValidatePage(), message.isEmpty());
        QCOMPARE(m_prompts, message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty()) {
            QCOMPARE(dialog().CurrentPage(), page);
            // Looked up as QWidget because the field can be a QLineEdit or, for the allowed
            // addresses, a QPlainTextEdit.
            QTRY_COMPARE(QApplication::focusWidget(), control<QWidget>(page, field.toLatin1().constData()));
        } else {
            page->StorePage();
            QCOMPARE(QString::fromStdString(dialog().GetSettingText(Setting::AdminPassword)), stored);
        }
    }

    // Whatever the server sent for the password, the page starts at "keep" with the box free:
    // untouched, the password stays; ticked with nothing typed, it is removed after a Yes.
    void adminPasswordIsKeptUnlessAChangeIsAskedFor()
    {
        const QString question = QStringLiteral("确实要删除管理密码吗？删除后登录管理接口将不再需要密码。");
        // Both values must lead to the same behaviour, so the page may not derive its state from
        // whether the server sent a password.
        for (const char* received : {"old secret", ""}) {
            dialog().SetSettingNumber(Setting::AdminPort, 14147);
            dialog().SetSettingText(Setting::AdminPassword, received);
            auto* page = findPage<COptionsAdminInterfacePage>(dialog());
            // The second round uses the same page, which the first left with the box ticked and
            // both fields filled. Loading has to reset them, as the checks below require.
            load(page);
            showDialog();
            auto* change = control<QCheckBox>(page, "adminChangePassword");
            auto* password = control<QLineEdit>(page, "adminPassword");
            // The note says what the box does, not only "empty removes the password".
            QStringList notes;
            for (const QLabel* label : page->findChildren<QLabel*>()) {
                notes << label->text();
            }
            QVERIFY2(notes.join('\n').contains(
                         QStringLiteral("留空则表示删除密码。（仅在勾选“更改管理密码”时；删除前会先"
                                        "询问。不勾选则保留当前密码。）")),
                     qPrintable(notes.join('|')));
            QVERIFY(!change->isChecked());
            QVERIFY(change->isEnabled());
            QVERIFY(!password->isEnabled());
            QVERIFY(password->text().isEmpty());
            QVERIFY(page->ValidatePage());
            page->StorePage();
            // The star is stored for either received value, so the text the server sent is not
            // passed back as a new password.
            QCOMPARE(dialog().GetSettingText(Setting::AdminPassword), std::string("*"));

            change->click();
            QVERIFY(password->isEnabled());
            // Captured by reference below, so changing it later changes what the installed
            // answerer replies.
            bool answer = false;
            m_prompts.clear();
            // Replaces the recorder from init() because this test must choose between No and Yes.
            // It still collects the texts in m_prompts.
            messageboxes::SetAnswerer([&](const messageboxes::Request& request) {
                m_prompts << request.text;
                return answer;
            });
            QVERIFY(!page->ValidatePage()); // No: the dialog stays open on the field
            QCOMPARE(m_prompts, QStringList{question});
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(password));
            answer = true;
            QVERIFY(page->ValidatePage());
            page->StorePage();
            // After the Yes an empty string is stored, which removes the password. It must stay
            // distinct from the star, which keeps it.
            QCOMPARE(dialog().GetSettingText(Setting::AdminPassword), std::string());

            password->setText(QStringLiteral("new secret"));
            control<QLineEdit>(page, "adminPasswordAgain")->setText(QStringLiteral("new secret"));
            // Cleared because the question was asked twice above; the next check has to see that a
            // typed password raises no question.
            m_prompts.clear();
            QVERIFY(page->ValidatePage());
            QVERIFY(m_prompts.isEmpty());
            page->StorePage();
            QCOMPARE(dialog().GetSettingText(Setting::AdminPassword), std::string("new secret"));
            // The answerer refers to this round's "answer", which ends with the loop body, so the
            // recorder is put back before that.
            RecordMessageBoxes(m_prompts);
            // Closes the dialog so that the next round loads and shows it anew.
            dialog().reject();
        }
    }

    // A limit of 0 means that none is set: its box is unticked and its field offers a default, 100
    // for the size and 14 for the days. Any other value in these rows ticks the box and appears as
    // it is.
    void loggingLoadsAndStores_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("type");
        QTest::addColumn<qint64>("days");
        QTest::addColumn<bool>("sizeTicked");
        QTest::addColumn<QString>("sizeText");
        QTest::addColumn<bool>("deleteTicked");
        QTest::addColumn<QString>("daysText");
        QTest::newRow("no limits") << qint64(0) << qint64(1) << qint64(0) << false << "100" << false << "14";
        QTest::newRow("limits") << qint64(2048) << qint64(1) << qint64(30) << true << "2048" << true << "30";
        // The days are loaded and ticked even with a single log file, where the delete box cannot
        // be used, so that they survive a save.
        QTest::newRow("one file") << qint64(5) << qint64(0) << qint64(7) << true << "5" << true << "7";
    }
    void loggingLoadsAndStores()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, type);
        QFETCH(qint64, days);
        QFETCH(bool, sizeTicked);
        QFETCH(QString, sizeText);
        QFETCH(bool, deleteTicked);
        QFETCH(QString, daysText);
        dialog().SetSettingNumber(Setting::EnableLogging, 1);
        dialog().SetSettingNumber(Setting::LogsizeLimit, size);
        dialog().SetSettingNumber(Setting::LogfileType, type);
        dialog().SetSettingNumber(Setting::LogfileDeleteTime, days);
        auto* page = findPage<COptionsLoggingPage>(dialog());
        QVERIFY(page);
        load(page);
        QCOMPARE(control<QCheckBox>(page, "loggingLimitSize")->isChecked(), sizeTicked);
        QCOMPARE(control<QLineEdit>(page, "loggingSize")->text(), sizeText);
        // Type 1 is one file per day and 0 is a single file.
        QCOMPARE(control<QRadioButton>(page, "loggingDailyFiles")->isChecked(), type == 1);
        QCOMPARE(control<QCheckBox>(page, "loggingDelete")->isChecked(), deleteTicked);
        QCOMPARE(control<QLineEdit>(page, "loggingDays")->text(), daysText);
        // Saved without any edit, so each setting must return unchanged. In the "no limits" row
        // the fields show 100 and 14, but 0 is stored because the boxes are unticked.
        store(page);
        QCOMPARE(dialog().GetSettingNumber(Setting::EnableLogging), 1);
        QCOMPARE(dialog().GetSettingNumber(Setting::LogsizeLimit), size);
        QCOMPARE(dialog().GetSettingNumber(Setting::LogfileType), type);
        QCOMPARE(dialog().GetSettingNumber(Setting::LogfileDeleteTime), days);
    }

    void loggingUntickedLimitsStoreZero()
    {
        dialog().SetSettingNumber(Setting::EnableLogging, 1);
        dialog().SetSettingNumber(Setting::LogsizeLimit, 500);
        dialog().SetSettingNumber(Setting::LogfileType, 1);
        dialog().SetSettingNumber(Setting::LogfileDeleteTime, 9);
        auto* page = findPage<COptionsLoggingPage>(dialog());
        load(page);
        control<QCheckBox>(page, "loggingLimitSize")->setChecked(false);
        // Typed while the limit is off, so it is ignored by the first save. It stays in the field
        // and becomes the limit of 777 once the box is ticked for the second save.
        control<QLineEdit>(page, "loggingSize")->setText(QStringLiteral("777"));
        control<QCheckBox>(page, "loggingDelete")->setChecked(false);
        store(page);
        QCOMPARE(dialog().GetSettingNumber(Setting::LogsizeLimit), 0);
        QCOMPARE(dialog().GetSettingNumber(Setting::LogfileDeleteTime), 0);
        control<QCheckBox>(page, "loggingLimitSize")->setChecked(true);
        control<QCheckBox>(page, "loggingDelete")->setChecked(true);
        // As with the buffer size, the leading digits count and the text behind them is dropped,
        // giving 45.
        control<QLineEdit>(page, "loggingDays")->setText(QStringLiteral("45 days"));
        store(page);
        QCOMPARE(dialog().GetSettingNumber(Setting::LogsizeLimit), 777);
        QCOMPARE(dialog().GetSettingNumber(Setting::LogfileDeleteTime), 45);
    }

    void loggingEnabling_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("limit");
        QTest::addColumn<bool>("daily");
        QTest::addColumn<bool>("deleteOld");
        // expected enabled state of: size box, size field, radios, delete box, days field
        QTest::addColumn<QList<bool>>("expected");
        // Each option is on underneath, yet everything is disabled: the main switch overrides the
        // other conditions.
        QTest::newRow("logging off") << false << true << true << true
                                     << QList<bool>{false, false, false, false, false};
        // The delete box is ticked but stays disabled along with its days field, because deleting
        // old logs is offered only with daily files.
        QTest::newRow("on, one file")
            << true << false << false << true << QList<bool>{true, false, true, false, false};
        QTest::newRow("on, limit") << true << true << false << false
                                   << QList<bool>{true, true, true, false, false};
        // The days field needs three things at once: logging on, daily files and the delete box
        // ticked. The last is missing here.
        QTest::newRow("on, daily") << true << false << true << false
                                   << QList<bool>{true, false, true, true, false};
        QTest::newRow("on, daily, delete")
            << true << true << true << true << QList<bool>{true, true, true, true, true};
    }
    void loggingEnabling()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, limit);
        QFETCH(bool, daily);
        QFETCH(bool, deleteOld);
        QFETCH(QList<bool>, expected);
        auto* page = findPage<COptionsLoggingPage>(dialog());
        // Nothing was set in the cache, so logging and both limit boxes start off and one click
        // turns each of them on.
        load(page);
        showDialog();
        QVERIFY(dialog().ShowPage(page));
        auto* enable = control<QCheckBox>(page, "loggingEnable");
        auto* limitBox = control<QCheckBox>(page, "loggingLimitSize");
        auto* deleteBox = control<QCheckBox>(page, "loggingDelete");
        // Click in an order that keeps the clicked box enabled, ending on the state of the row.
        clickButton(enable);
        clickButton(control<QRadioButton>(page, daily ? "loggingDailyFiles" : "loggingSingleFile"));
        if (limit) {
            clickButton(limitBox);
        }
        if (deleteOld) {
            // The delete box accepts a click only with daily files, so that mode is chosen first
            // and undone afterwards if the row wants a single file. For "on, one file" the path is
            // single, daily, tick delete, single.
            control<QRadioButton>(page, "loggingDailyFiles")->click();
            clickButton(deleteBox);
            if (!daily) {
                control<QRadioButton>(page, "loggingSingleFile")->click();
            }
        }
        // Switching logging off comes last. Doing it earlier would block the clicks above and
        // leave the row's options unset.
        if (!enabled) {
            clickButton(enable);
        }
        // The order matches the "expected" column. The two radio buttons share one entry, which is
        // true only if both are enabled.
        const QList<bool> actual{limitBox->isEnabled(), control<QLineEdit>(page, "loggingSize")->isEnabled(),
                                 control<QRadioButton>(page, "loggingSingleFile")->isEnabled() &&
                                     control<QRadioButton>(page, "loggingDailyFiles")->isEnabled(),
                                 deleteBox->isEnabled(),
                                 control<QLineEdit>(page, "loggingDays")->isEnabled()};
        QCOMPARE(actual, expected);
        // The main switch must stay usable in each row, or logging could not be turned on again.
        QVERIFY(enable->isEnabled());
    }

    void gssLoadsAndStores()
    {
        // Any non-zero value should tick the box; 3 is used to tell this from a comparison with 1.
        dialog().SetSettingNumber(Setting::UseGssSupport, 3);
        dialog().SetSettingNumber(Setting::GssPromptForPassword, 0);
        auto* page = findPage<COptionsGSSPage>(dialog());
        QVERIFY(page);
        load(page);
        QVERIFY(control<QCheckBox>(page, "gssEnable")->isChecked());
        QVERIFY(!control<QCheckBox>(page, "gssPromptPassword")->isChecked());
        QVERIFY(control<QCheckBox>(page, "gssPromptPassword")->isEnabled());
        control<QCheckBox>(page, "gssEnable")->setChecked(false);
        control<QCheckBox>(page, "gssPromptPassword")->setChecked(true);
        store(page);
        QCOMPARE(dialog().GetSettingNumber(Setting::UseGssSupport), 0);
        // The prompt setting is stored from its own box even though GSS support was switched off
        // in the same save.
        QCOMPARE(dialog().GetSettingNumber(Setting::GssPromptForPassword), 1);
    }

    // The whole dialog: OK reports only the first bad page in tree order and stays open; once that
    // is mended, OK stores every page.
    void dialogOkReportsFirstBadPageOnly()
    {
        // Comes before the bad values below, which would otherwise be overwritten by the defaults.
        setServerDefaults(dialog());
        dialog().SetSettingNumber(Setting::PasvIpType, 1); // passive: use an address, but none is given
        dialog().SetSettingNumber(Setting::AdminPort, 0);  // admin port out of range as well
        dialog().SetSettingNumber(Setting::PasvMinPort, 1);
        dialog().SetSettingNumber(Setting::PasvMaxPort, 2);

        QStringList pagesAfterOk; // the page in front after each refused OK
        // Show() runs the dialog and returns only when it closes, so the clicks are queued
        // beforehand. The timer fires once the event loop is running. Capturing locals by
        // reference works because this function is still waiting in Show() at that time.
        QTimer::singleShot(0, this, [&] {
            auto* okButton = dialog().findChild<QPushButton*>(QStringLiteral("ok"));
            auto* pasv = findPage<COptionsPasvPage>(dialog());
            auto* admin = findPage<COptionsAdminInterfacePage>(dialog());
            // The passive mode page comes before the admin page in the tree, so the first OK stops
            // there although the admin port is bad too.
            okButton->click();
            pagesAfterOk << dialog().CurrentPage()->objectName();
            control<QLineEdit>(pasv, "pasvAddress")->setText(QStringLiteral("ftp.example.org"));
            // The address is now valid, so this OK gets past the passive mode page and stops at
            // port 0.
            okButton->click();
            pagesAfterOk << dialog().CurrentPage()->objectName();
            control<QLineEdit>(admin, "adminPort")->setText(QStringLiteral("14147"));
            okButton->click();
            if (dialog().isVisible()) {
                dialog().reject(); // a third refusal fails the test below instead of hanging it
            }
        });
        // True means that the dialog was closed by an accepted OK. The reject() in the timer makes
        // it false.
        QVERIFY(dialog().Show());
        // Two refusals give two messages. Reporting all bad pages on the first OK would list the
        // port message there as well.
        QCOMPARE(m_prompts, (QStringList{QStringLiteral("请输入一个有效的 IP 地址或主机名称!"),
                                         QStringLiteral("管理界面的端口必须在 1 - 65535 之间。")}));
        QCOMPARE(pagesAfterOk,
                 (QStringList{QStringLiteral("pasvPage"), QStringLiteral("adminInterfacePage")}));
        QCOMPARE(dialog().GetSettingText(Setting::PasvIp), std::string("ftp.example.org"));
        QCOMPARE(dialog().GetSettingNumber(Setting::AdminPort), 14147);
        // The defaults set an empty password. Since nobody ticked the change box, it is saved as
        // "keep" and not as a removal.
        QCOMPARE(dialog().GetSettingText(Setting::AdminPassword), std::string("*"));
        QCOMPARE(dialog().GetSettingNumber(Setting::AllowIncomingFxp),
                 1); // untouched security page: FXP allowed stays allowed
    }

    // OK without opening a page: every setting of these pages comes back as it was received
    // (the password setting as "keep").
    void dialogOkKeepsEveryValue()
    {
        setServerDefaults(dialog());
        // Pairs of setting number and value. The values must be ones that the pages accept and
        // reproduce: a flag has to be 0 or 1, since a box loaded from 5 would come back as 1.
        // Setting 18, the password, is not listed because it returns as a star and is checked on
        // its own at the end.
        const std::pair<int, std::int64_t> numbers[] = {
            {6, 0},      {7, 1},      {8, 1},  {9, 0},     {11, 1}, {12, 2},  {14, 40000},
            {15, 40100}, {17, 4},     {21, 1}, {22, 2048}, {23, 1}, {24, 30}, {25, 1},
            {26, 0},     {31, 16384}, {33, 1}, {49, 4096}, {52, 1}, {53, 1},  {54, 0},
        };
        // The bindings hold no duplicate, loopback or invalid entry, as those would be dropped on
        // save. The list in 20 is expected back with its plain line feed, unlike the text typed in
        // adminLoadsAndStores, which is stored with CR LF.
        const std::pair<int, std::string> texts[] = {
            {13, "ftp.example.org"},
            {19, "10.0.0.1 10.0.0.2"},
            {20, "10.0.0.*\n192.168.0.0/255.255.0.0"},
            {32, "http://ip.example.org/ip.php"},
        };
        for (const auto& [n, value] : numbers) {
            dialog().SetSettingNumber(static_cast<Setting>(n), value);
        }
        for (const auto& [n, value] : texts) {
            dialog().SetSettingText(static_cast<Setting>(n), value);
        }
        QTimer::singleShot(0, this, [this] {
            dialog().findChild<QPushButton*>(QStringLiteral("ok"))->click();
            // Still visible means that OK was refused. Rejecting ends Show() with false, so the
            // test fails instead of waiting forever.
            if (dialog().isVisible()) {
                dialog().reject();
            }
        });
        // On a refusal the failure text lists the recorded messages, which tell which page did not
        // pass.
        QVERIFY2(dialog().Show(), qPrintable(m_prompts.join(QLatin1Char('|'))));
        for (const auto& [n, value] : numbers) {
            // The setting number goes into the failure text because the line alone would not tell
            // which of the pairs differed.
            QVERIFY2(dialog().GetSettingNumber(static_cast<Setting>(n)) == value,
                     qPrintable(QStringLiteral("setting %1").arg(n)));
        }
        for (const auto& [n, value] : texts) {
            QCOMPARE(dialog().GetSettingText(static_cast<Setting>(n)), value);
        }
        QCOMPARE(dialog().GetSettingText(Setting::AdminPassword), std::string("*"));
    }

    // Fills the pages with plausible values so that the pictures show used fields. Apart from
    // finding and showing the pages and saving the files, it checks nothing; the pictures are
    // meant to be looked at.
    void screenshots()
    {
        dialog().SetSettingNumber(Setting::PasvIpType, 1);
        dialog().SetSettingText(Setting::PasvIp, "ftp.example.org");
        dialog().SetSettingNumber(Setting::UseCustomPasvPorts, 1);
        dialog().SetSettingNumber(Setting::PasvMinPort, 50000);
        dialog().SetSettingNumber(Setting::PasvMaxPort, 50100);
        dialog().SetSettingNumber(Setting::BufferSize, 32768);
        dialog().SetSettingNumber(Setting::NetworkBufferSize, 65536);
        dialog().SetSettingNumber(Setting::AdminPort, 14147);
        dialog().SetSettingText(Setting::AdminPassword, "");
        dialog().SetSettingText(Setting::AdminIpBindings, "192.168.0.2");
        dialog().SetSettingText(Setting::AdminIpAddresses, "192.168.*.*\n10.0.0.1-10.0.0.99");
        dialog().SetSettingNumber(Setting::EnableLogging, 1);
        dialog().SetSettingNumber(Setting::LogfileType, 1);
        dialog().SetSettingNumber(Setting::LogfileDeleteTime, 14);
        // The dialog is opened with show() here and not with its own Show(), so the pages are
        // loaded by hand.
        for (const auto& page : dialog().Pages()) {
            load(page.get());
        }
        showDialog();
        saveScreenshot(findPage<COptionsPasvPage>(dialog()), QStringLiteral("pasv"));
        saveScreenshot(findPage<COptionsSecurityPage>(dialog()), QStringLiteral("security"));
        saveScreenshot(findPage<COptionsMiscPage>(dialog()), QStringLiteral("misc"));
        saveScreenshot(findPage<COptionsAdminInterfacePage>(dialog()), QStringLiteral("admininterface"));
        saveScreenshot(findPage<COptionsLoggingPage>(dialog()), QStringLiteral("logging"));
        saveScreenshot(findPage<COptionsGSSPage>(dialog()), QStringLiteral("gss"));
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the slots of the class.
// The moc include after it is required because a Q_OBJECT class defined in a .cpp file has its
// generated code compiled in that same file.
QTEST_MAIN(TransferPagesTest)
#include "transferpages_test.moc"
