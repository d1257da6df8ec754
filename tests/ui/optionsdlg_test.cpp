// The settings dialog around its pages (load, check, store, OK and Cancel) and the checks of
// the general, welcome message, IP bindings and IP filter pages.
#include "local/Options.h"
#include "platform/qt/MessageBoxes.h"
#include "settings/ServerSettings.h"
#include "settings/SettingsBlockBuilder.h"
#include "settings/WelcomeMessage.h"
#include "settings/ui/OptionsDataDialog.h"
#include "settings/ui/OptionsDlg.h"
#include "settings/ui/OptionsGeneralIpbindingsPage.h"
#include "settings/ui/OptionsGeneralPage.h"
#include "settings/ui/OptionsGeneralWelcomemessagePage.h"
#include "settings/ui/OptionsIpFilterPage.h"
#include "settings/ui/OptionsPage.h"
#include "ui/MessageBoxRecorder.h"
#include "ui/common/SAPrefsStatic.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <map>
#include <typeinfo>
#include <variant>

namespace {

using Value = std::variant<std::string, std::int64_t>;
using Settings = std::map<int, Value>;

// What a freshly installed server sends: values every page accepts as they are.
Settings ServerDefaults()
{
    // The two tables share no number and together cover 1 to 60 without a gap, 17 texts and 43
    // numbers. Block() needs that: it reads each setting with at(), which throws for a missing
    // one.
    Settings s;
    // The table an entry stands in decides how it travels, since Block() picks text or number by
    // the kind held in the variant. The ports "21" and the "990" of setting 47 are therefore
    // texts, and moving them to the other table would change the block.
    const std::map<int, std::string> texts = {
        {1, "21"},
        {13, ""},
        {16, ""},
        {18, ""},
        {19, ""},
        {20, ""},
        {32, ""},
        {38, ""},
        {39, "*"},
        {40, ""},
        {41, ""},
        {45, ""},
        {46, ""},
        {47, "990"},
        {51, ""},
        {59, "Quarrow Server"},
        {60, "Quarrow FTP 服务器"},
    };
    const std::map<int, std::int64_t> numbers = {
        {2, 2},      {3, 0},  {4, 120},    {5, 600},    {6, 0},      {7, 0},      {8, 0},    {9, 0},
        {10, 60},    {11, 0}, {12, 0},     {14, 50000}, {15, 50100}, {17, 14147}, {21, 0},   {22, 0},
        {23, 0},     {24, 0}, {25, 0},     {26, 0},     {27, 0},     {28, 0},     {29, 100}, {30, 100},
        {31, 32768}, {33, 0}, {34, 0},     {35, 1},     {36, 9},     {37, 0},     {42, 0},   {43, 0},
        {44, 0},     {48, 0}, {49, 65536}, {50, 0},     {52, 0},     {53, 0},     {54, 0},   {55, 0},
        {56, 5},     {57, 0}, {58, 1},
    };
    for (const auto& [n, text] : texts) {
        s[n] = text;
    }
    for (const auto& [n, number] : numbers) {
        s[n] = number;
    }
    return s;
}

// Lays the settings out the way a server sends them: the count, the 60 values in ascending order,
// then fixed trailing bytes. The calls pass values without their setting numbers, so the order of
// the loop is what ties a value to its setting.
std::vector<std::uint8_t> Block(const Settings& settings)
{
    SettingsBlockBuilder block;
    block.Count(60);
    for (int n = 1; n <= 60; ++n) {
        const Value& value = settings.at(n);
        // get_if gives null when the variant holds the number, so the else branch can call
        // std::get without risk of a throw.
        if (const auto* text = std::get_if<std::string>(&value)) {
            block.Text(*text);
        } else {
            block.Number(std::get<std::int64_t>(value));
        }
    }
    // The bytes from here on are the same in every block made here, so two such blocks can differ
    // only in their settings. Tests that compare a built block with one of these thereby also
    // require the dialog to send this tail back unchanged.
    block.Bytes({0, 1});
    block.Bytes({0x00, 0x0A, 0x07, 0xE8, 0x05, 0x11, 0x16, 0x00, 0x00, 0x06, 0x00, 0x00, 0x7F});
    block.Bytes({0, 0});
    return block.Get();
}

// The settings (and rule lists) in which two blocks differ, for a readable failure.
QString Differences(const std::vector<std::uint8_t>& actual, const std::vector<std::uint8_t>& expected)
{
    // Parses both blocks and compares what the settings read as, so a failure names the setting
    // and both values instead of a byte offset. An empty result means the blocks are equal byte
    // for byte.
    CServerSettings a;
    CServerSettings e;
    // A block that does not parse must give a non-empty text, because callers compare the result
    // with an empty QString and would otherwise pass.
    if (!a.ParseSettingsBlock(actual.data(), actual.size()) ||
        !e.ParseSettingsBlock(expected.data(), expected.size())) {
        return QStringLiteral("unparsable block");
    }
    QStringList out;
    for (const Setting n : kAllSettings) {
        // Both readings are compared whatever kind the setting has, so the loop needs no knowledge
        // of which settings are texts.
        if (a.GetSettingText(n) != e.GetSettingText(n) || a.GetSettingNumber(n) != e.GetSettingNumber(n)) {
            out << QStringLiteral("%1: '%2'/%3, expected '%4'/%5")
                       .arg(ToNumber(n))
                       .arg(QString::fromStdString(a.GetSettingText(n)))
                       .arg(a.GetSettingNumber(n))
                       .arg(QString::fromStdString(e.GetSettingText(n)))
                       .arg(e.GetSettingNumber(n));
        }
    }
    // Catches what the loop cannot see, such as bytes after the settings. It is skipped once a
    // setting has been listed, since that already explains why the bytes differ.
    if (actual != expected && out.isEmpty()) {
        out << QStringLiteral("kinds or rules differ");
    }
    return out.join(QStringLiteral("; "));
}

// Looks a control up by object name through the whole widget tree, so it also reaches controls on
// pages that are not in front. A wrong name or type ends the whole run through qFatal, which is
// why callers use the result without a null check.
template <class Control> Control* Find(COptionsDlg& dialog, const char* name)
{
    auto* control = dialog.findChild<Control*>(QLatin1String(name));
    if (control == nullptr) {
        qFatal("no control %s", name);
    }
    return control;
}

// What RunShow() saw. The last three fields are filled only if the dialog was still visible after
// the click; otherwise they keep their defaults, so a currentPage of -1 means the dialog closed at
// once.
struct ShowOutcome
{
    bool confirmed = false;
    bool stayedOpenAfterOk = false;
    QString focus; // object name of the focused control after OK
    int currentPage = -1;
};

} // namespace

// Drives the real dialog without a user. A test feeds a block into a new dialog, changes controls
// from a timer while the dialog runs, presses OK or Cancel, and then looks at the cached settings,
// the block built from them and the message boxes that came up. The options object is shared by
// all tests, while init() and cleanup() put the message box recorder in place and take it out
// around each test and each data row.
class OptionsDlgTest : public QObject
{
    Q_OBJECT
private:
    // Declared before m_options so that it is destroyed after it: the directory is still there for
    // as long as the options object lives.
    QTemporaryDir m_dir;
    std::unique_ptr<COptions> m_options;
    // Texts of the message boxes the dialog raised. Tests compare the whole list, so an unexpected
    // second box fails them as well.
    QStringList m_prompts;

    // Gives a dialog that has parsed the settings but has not been shown, so a test can still
    // choose between StartUp(), Show() and show().
    std::unique_ptr<COptionsDlg> MakeDialog(const Settings& settings)
    {
        auto dialog = std::make_unique<COptionsDlg>(*m_options, true);
        const std::vector<std::uint8_t> block = Block(settings);
        // QVERIFY cannot be used here, as it leaves the function with a plain return and this one
        // has to return a dialog. A block that does not parse is a mistake in the test data, so
        // the run ends.
        if (!dialog->ParseSettingsBlock(block.data(), block.size())) {
            qFatal("block did not parse");
        }
        return dialog;
    }

    // Runs Show(); while the dialog is open, `edit` changes controls, then OK is pressed (or
    // Cancel when `cancel`). A dialog that stays open after OK is cancelled.
    ShowOutcome RunShow(COptionsDlg& dialog, const std::function<void()>& edit, bool cancel = false)
    {
        ShowOutcome outcome;
        // Show() does not return until the dialog closes, so the work is queued first and runs
        // from the event loop inside Show(). That also keeps the locals captured by reference
        // alive while the lambda uses them.
        QTimer::singleShot(0, &dialog, [&] {
            // A check that fails inside the edit only returns from the edit. The button below is
            // still clicked, so the dialog closes and the test goes on to be reported as failed
            // instead of hanging.
            if (edit) {
                edit();
            }
            QTest::mouseClick(Find<QPushButton>(dialog, cancel ? "cancel" : "ok"), Qt::LeftButton);
            // Still being visible is the sign that OK was refused. After Cancel the dialog is
            // gone, so this block does not run.
            if (dialog.isVisible()) {
                outcome.stayedOpenAfterOk = true;
                // Read before OnCancel() closes the dialog. focusWidget() on a window gives the
                // child that has or would get the focus, so the result does not depend on the
                // window being active on the desktop.
                outcome.focus =
                    dialog.focusWidget() != nullptr ? dialog.focusWidget()->objectName() : QString();
                outcome.currentPage = dialog.CurrentIndex();
                // Without this Show() would keep waiting for a user and the run would hang. It
                // also means that confirmed is false whenever stayedOpenAfterOk is true.
                dialog.OnCancel();
            }
        });
        outcome.confirmed = dialog.Show();
        return outcome;
    }

private slots:
    void initTestCase()
    {
        // If this fails, Qt Test runs none of the tests, so they can count on m_options being set.
        QVERIFY(m_dir.isValid());
        m_options = std::make_unique<COptions>(std::filesystem::path(m_dir.filePath("ui.xml").toStdString()),
                                               std::filesystem::path(m_dir.filePath("key").toStdString()));
    }

    // Called by Qt Test before each test function and, for the data-driven ones, before each row,
    // so prompts are judged row by row.
    void init() { RecordMessageBoxes(m_prompts); }
    // Runs after failed tests too, so a recorder that refers to m_prompts is not left installed
    // between tests.
    void cleanup() { messageboxes::SetAnswerer(nullptr); }

    void treeHoldsFourteenPagesUnderTheirParents()
    {
        auto dialog = MakeDialog(ServerDefaults());
        // StartUp() is called directly because this test only reads the tree and the pages; there
        // is no event loop to enter and no dialog to close.
        dialog->StartUp();
        QTreeWidget* tree = dialog->tree();
        QStringList top;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            top << tree->topLevelItem(i)->text(0);
        }
        // Eleven entries at the top and the three children checked below make up the 14 pages.
        // Both order and wording matter here.
        QCOMPARE(top, (QStringList{"常规设置", "被动模式设置", "安全设置", "其他", "管理接口设置", "日志",
                                   "GSS 设置", "速度限制", "文件传输压缩", "SSL/TLS 设置", "自动禁止"}));
        QTreeWidgetItem* general = tree->topLevelItem(0);
        QCOMPARE(general->childCount(), 3);
        QCOMPARE(general->child(0)->text(0), QStringLiteral("欢迎消息"));
        QCOMPARE(general->child(1)->text(0), QStringLiteral("IP 绑定"));
        QCOMPARE(general->child(2)->text(0), QStringLiteral("IP 过滤"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Quarrow Server 选项"));
        QCOMPARE(dialog->PageCount(), 14);
        for (int i = 0; i < dialog->PageCount(); ++i) {
            // typeid on a reference to a polymorphic object gives its actual class, so only a page
            // that is a plain COptionsPage fails here, not one derived from it.
            const CSAPrefsSubDlg& page = *dialog->PageAt(i);
            QVERIFY2(typeid(page) != typeid(COptionsPage), "an empty stand-in page");
        }
        // Pages 0 and 3 are pinned down because later tests use these positions to open a page and
        // to tell which one was brought to the front.
        QVERIFY(dynamic_cast<COptionsGeneralPage*>(dialog->PageAt(0)) != nullptr);
        QVERIFY(dynamic_cast<COptionsIpFilterPage*>(dialog->PageAt(3)) != nullptr);
    }

    void okWithoutOpeningPagesSendsWhatLoadAndStoreMade()
    {
        // Each changed value tests one conversion on the way from block to controls and back.
        // Those left out of the expected changes below, such as -30 for setting 10 and the odd
        // address lists in 39 and 40, must come back exactly as sent.
        Settings sent = ServerDefaults();
        sent[1] = std::string("21 990 21");
        sent[3] = std::int64_t{0x1'0000'0005}; // only the low 32 bits survive the edit field
        sent[4] = std::int64_t{0xFFFF'FFFF};   // shown as -1, stored as -1
        // A negative number that fits 32 bits goes through the edit field unchanged, in contrast
        // to settings 3 and 4 above.
        sent[10] = std::int64_t{-30};
        sent[16] = std::string("\r\n\r\nHello   \r\n\r\n");
        sent[39] = std::string("not an address\r\n*");
        sent[40] = std::string("  10.0.0.* \r\n1.2.**.?*");
        auto dialog = MakeDialog(sent);

        // The empty braces make an empty std::function, which RunShow() skips, so OK is the only
        // thing that happens to the dialog.
        const ShowOutcome outcome = RunShow(*dialog, {});
        QVERIFY(outcome.confirmed);
        QVERIFY(m_prompts.isEmpty());
        // The caption shows the text of setting 59; setting 60 holds a different one, so a mix-up
        // would be noticed.
        QCOMPARE(dialog->captionBar()->ConstantText(), QStringLiteral("Quarrow Server"));

        // Starting from a copy of what was sent means every setting not listed below has to
        // survive unchanged. Among those listed, the repeated port 21 is dropped and the message
        // loses its outer blank lines and trailing spaces.
        Settings expected = sent;
        expected[1] = std::string("21 990");
        expected[3] = std::int64_t{5};
        expected[4] = std::int64_t{-1};
        expected[16] = std::string("Hello");
        expected[18] = std::string("*"); // the admin page sends "keep the password" when it is not changed
        const std::optional<std::vector<std::uint8_t>> built = dialog->BuildSettingsBlock();
        QVERIFY(built.has_value());
        QCOMPARE(Differences(*built, Block(expected)), QString());
    }

    void cancelChangesNothing()
    {
        const Settings sent = ServerDefaults();
        auto dialog = MakeDialog(sent);
        // Port 0 would be refused by OK, so the empty prompt list afterwards shows that Cancel
        // skips the checks.
        const ShowOutcome outcome = RunShow(
            *dialog,
            [&] {
                Find<QLineEdit>(*dialog, "ports")->setText("0");
                Find<QPlainTextEdit>(*dialog, "welcomeMessage")->setPlainText("changed");
                Find<QCheckBox>(*dialog, "hideWelcomeMessage")->setChecked(true);
            },
            true);
        QVERIFY(!outcome.confirmed);
        QVERIFY(m_prompts.isEmpty()); // nothing is checked
        // The comparison covers setting 18 too. OK turns it into "*" even when nothing was edited,
        // so finding it still empty shows that no page stored anything.
        QCOMPARE(Differences(*dialog->BuildSettingsBlock(), Block(sent)), QString());
    }

    void onlyTheFirstBadPageIsReported()
    {
        auto dialog = MakeDialog(ServerDefaults());
        // Two pages are made invalid at once, the general page at position 0 and the filter page
        // at position 3. The lower position wins, whichever page is in front.
        const ShowOutcome outcome = RunShow(*dialog, [&] {
            Find<QLineEdit>(*dialog, "threads")->setText("0");
            Find<QPlainTextEdit>(*dialog, "blockedAddresses")->setPlainText("192.168.1");
            dialog->ShowPage(dialog->PageAt(3)); // the bad filter page is even the one in front
        });
        QVERIFY(!outcome.confirmed);
        QVERIFY(outcome.stayedOpenAfterOk);
        QCOMPARE(m_prompts, QStringList{QStringLiteral("请输入一个在 1 - 50 之间的线程数!")});
        QCOMPARE(outcome.currentPage, 0);
        QCOMPARE(outcome.focus, QStringLiteral("threads"));
    }

    void aPageNeverShownIsCheckedAndBroughtToTheFront()
    {
        Settings sent = ServerDefaults();
        // The first entry is valid and the second is not, so the whole list has to be read to find
        // the error. The bad text comes from the server and not from typing: values that were sent
        // are checked on OK as well.
        sent[40] = std::string("10.0.0.1 bad");
        auto dialog = MakeDialog(sent);
        const ShowOutcome outcome = RunShow(*dialog, {});
        QVERIFY(outcome.stayedOpenAfterOk);
        QCOMPARE(m_prompts, QStringList{QStringLiteral("无效的 IP 地址/IP 段/掩码")});
        QCOMPARE(outcome.currentPage, 3);
        QCOMPARE(outcome.focus, QStringLiteral("allowedAddresses"));
        // The refused page has not altered the cached setting, which still holds the text from the
        // block.
        QCOMPARE(dialog->GetSettingText(Setting::IpFilterAllowed), std::string("10.0.0.1 bad"));
    }

    // Rows for generalPageChecks(). Where the prompt is empty, shownPorts is the tidied list that
    // must appear in the field and in the setting; where there is a prompt, it is the text exactly
    // as typed.
    void generalPageChecks_data()
    {
        QTest::addColumn<QString>("ports");
        QTest::addColumn<QString>("threads");
        QTest::addColumn<QString>("prompt"); // empty: the page passes
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("shownPorts"); // port field after OK

        const QString badPort = QStringLiteral("端口值无效，请输入一个在 1 - 65535 之间的端口。");
        const QString badThreads = QStringLiteral("请输入一个在 1 - 50 之间的线程数!");
        QTest::newRow("duplicates") << "21 990 21"
                                    << "2"
                                    << ""
                                    << ""
                                    << "21 990";
        // The full-width comma separates ports like a space does. The row also shows that ports do
        // not keep the typed order: 990 comes first in the input and 21 first in the result.
        QTest::newRow("full-width comma") << "990，21"
                                          << "2"
                                          << ""
                                          << ""
                                          << "21 990";
        // A run of mixed separators counts as one, so no empty entry arises between 21 and 22 that
        // could be taken for a bad port.
        QTest::newRow("separator runs") << "21  ，  22"
                                        << "2"
                                        << ""
                                        << ""
                                        << "21 22";
        // Leading digits are enough: "21abc" is read as 21 and the rest is dropped. The row
        // "letters" is the counterpart, where no digit comes first and the entry is refused.
        QTest::newRow("trailing letters") << "21abc"
                                          << "2"
                                          << ""
                                          << ""
                                          << "21";
        // An empty port list is valid and stays empty, whereas an empty thread count is refused
        // further down.
        QTest::newRow("empty") << ""
                               << "2"
                               << ""
                               << ""
                               << "";
        QTest::newRow("port 0") << "0"
                                << "2" << badPort << "ports"
                                << "0";
        // One bad entry refuses the whole field. The valid 21 before it is neither stored on its
        // own nor does the text change.
        QTest::newRow("port 65536") << "21 65536"
                                    << "2" << badPort << "ports"
                                    << "21 65536";
        QTest::newRow("letters") << "abc"
                                 << "2" << badPort << "ports"
                                 << "abc";
        QTest::newRow("threads 0") << "21"
                                   << "0" << badThreads << "threads"
                                   << "21";
        QTest::newRow("threads 51") << "21"
                                    << "51" << badThreads << "threads"
                                    << "21";
        QTest::newRow("threads empty") << "21"
                                       << "" << badThreads << "threads"
                                       << "21";
        QTest::newRow("threads 1") << "21"
                                   << "1"
                                   << ""
                                   << ""
                                   << "21";
        QTest::newRow("threads 50") << "21"
                                    << "50"
                                    << ""
                                    << ""
                                    << "21";
        // Both fields are wrong and only the port is reported, which fixes the order of the checks
        // within the page.
        QTest::newRow("port before threads") << "0"
                                             << "51" << badPort << "ports"
                                             << "0";
    }

    void generalPageChecks()
    {
        QFETCH(QString, ports);
        QFETCH(QString, threads);
        QFETCH(QString, prompt);
        QFETCH(QString, focus);
        QFETCH(QString, shownPorts);

        auto dialog = MakeDialog(ServerDefaults());
        const ShowOutcome outcome = RunShow(*dialog, [&] {
            Find<QLineEdit>(*dialog, "ports")->setText(ports);
            Find<QLineEdit>(*dialog, "threads")->setText(threads);
            dialog->ShowPage(dialog->PageAt(5)); // OK is pressed on another page
            QTimer::singleShot(0, [&] {});       // keep the timer order simple
        });
        // Reading the control after Show() has returned works because the dialog and its controls
        // live until the unique_ptr goes out of scope.
        QCOMPARE(Find<QLineEdit>(*dialog, "ports")->text(), shownPorts);
        if (prompt.isEmpty()) {
            QVERIFY(m_prompts.isEmpty());
            QVERIFY(outcome.confirmed);
            QCOMPARE(QString::fromStdString(dialog->GetSettingText(Setting::ServerPorts)), shownPorts);
            QCOMPARE(dialog->GetSettingNumber(Setting::NumberOfThreads), threads.toLongLong());
        } else {
            QCOMPARE(m_prompts, QStringList{prompt});
            QCOMPARE(outcome.currentPage, 0);
            QCOMPARE(outcome.focus, focus);
            QCOMPARE(dialog->GetSettingText(Setting::ServerPorts), std::string("21")); // cache untouched
        }
    }

    void generalPageLimitsAndNumbers()
    {
        Settings sent = ServerDefaults();
        // The part lost is 287 times 4294967296, or 1232655613952, which leaves 1912276171. That
        // is below 2147483648, so the field shows a positive number, unlike 0xFFFFFFFF, which
        // turns into -1.
        sent[3] = std::int64_t{1234567890123}; // low 32 bits: 1912276171, ten digits
        auto dialog = MakeDialog(sent);
        const ShowOutcome outcome = RunShow(*dialog, [&] {
            // Two characters are enough for the highest thread count of 50. The range check on OK
            // is still needed, as 0 and 51 to 99 fit the field too.
            QCOMPARE(Find<QLineEdit>(*dialog, "threads")->maxLength(), 2);
            for (const char* name : {"timeout", "noTransferTimeout", "loginTimeout"}) {
                QCOMPARE(Find<QLineEdit>(*dialog, name)->maxLength(), 4);
            }
            // Longer than the field takes: shown whole; typing cannot make it longer.
            QLineEdit* maxUsers = Find<QLineEdit>(*dialog, "maxUsers");
            QCOMPARE(maxUsers->text(), QStringLiteral("1912276171"));
            // Moves the cursor to the end without selecting. If the text were selected, the typed
            // 5 would replace it and the length limit would not be tested.
            maxUsers->end(false);
            QTest::keyClicks(maxUsers, "5");
            QCOMPARE(maxUsers->text(), QStringLiteral("1912276171"));
            QLineEdit* timeout = Find<QLineEdit>(*dialog, "loginTimeout");
            timeout->clear();
            // Real key events are used because setText() does not go through the input validator.
            // The letter is rejected, then 1, 2, 3 and 4 fill the field and 5, 6 and 7 find no
            // room.
            QTest::keyClicks(timeout, "12a34567"); // letters and extra digits do not get in
            QCOMPARE(timeout->text(), QStringLiteral("1234"));
            Find<QLineEdit>(*dialog, "timeout")->setText("");
        });
        QVERIFY(outcome.confirmed);
        QCOMPARE(dialog->GetSettingNumber(Setting::MaxUserCount), 1912276171); // only the low 32 bits survive
        QCOMPARE(dialog->GetSettingNumber(Setting::LoginTimeout), 1234);
        QCOMPARE(dialog->GetSettingNumber(Setting::Timeout), 0); // an empty field stores 0
    }

    void welcomeMessageIsNormalisedWhenStored()
    {
        Settings sent = ServerDefaults();
        sent[16] = std::string("欢迎\r\nline two");
        auto dialog = MakeDialog(sent);
        // Longer than the 75 characters a stored line may have, so the cut shows in the result.
        const QString longLine(100, QLatin1Char('x'));
        const ShowOutcome outcome = RunShow(*dialog, [&] {
            auto* message = Find<QPlainTextEdit>(*dialog, "welcomeMessage");
            QCOMPARE(message->toPlainText(), QStringLiteral("欢迎\nline two"));
            message->setFocus();
            message->moveCursor(QTextCursor::End);
            QTest::keyClick(message, Qt::Key_Return); // a line break, not OK
            QVERIFY(dialog->isVisible());
            QCOMPARE(message->toPlainText(), QStringLiteral("欢迎\nline two\n"));
            // Covers the rules together: the two blank lines in front go, the line of 100 is cut
            // to 75, the blank line in the middle stays, and the spaces and blank lines after
            // "end" go.
            message->setPlainText("\n\n" + longLine + "\n\nend   \n\n");
            Find<QCheckBox>(*dialog, "hideWelcomeMessage")->setChecked(true);
        });
        QVERIFY(outcome.confirmed);
        QCOMPARE(dialog->GetSettingText(Setting::WelcomeMessage), std::string(75, 'x') + "\r\n\r\nend");
        QCOMPARE(dialog->GetSettingNumber(Setting::HideWelcomeMessage), 1);
    }

    void welcomeMessageStopsAtItsLimit()
    {
        auto dialog = MakeDialog(ServerDefaults());
        const ShowOutcome outcome = RunShow(*dialog, [&] {
            auto* message = Find<QPlainTextEdit>(*dialog, "welcomeMessage");
            message->setFocus();
            message->insertPlainText(QString(7490, QLatin1Char('a')));
            // Inserting at the start shows which end gives way. The first ten new characters go in
            // and the rest of the insertion is dropped, while the letters already there stay; a
            // field that trimmed its tail would begin with all sixteen.
            message->moveCursor(QTextCursor::Start);
            message->insertPlainText(QStringLiteral("0123456789abcdef")); // only 10 fit
            QCOMPARE(message->toPlainText().size(), 7500);
            QVERIFY(message->toPlainText().startsWith(QStringLiteral("0123456789aaa")));
        });
        QVERIFY(outcome.confirmed);
    }

    // The limit holds for the text as the server gets it, line breaks as CR LF: what the field
    // shows is all that is stored, nothing is cut off its end unseen.
    void welcomeMessageLimitCountsLineBreaksAsSent()
    {
        Settings sent = ServerDefaults();
        sent[16] = std::string("Hello\r\nworld");
        auto dialog = MakeDialog(sent);
        QString shown;
        const ShowOutcome outcome = RunShow(*dialog, [&] {
            auto* message = Find<QPlainTextEdit>(*dialog, "welcomeMessage");
            message->setFocus();
            message->moveCursor(QTextCursor::End);
            QString lines;
            // Each round adds a line break and 70 characters, 71 in the field but 72 as sent. The
            // initial text counts 12, so with the limit of 7500 exactly 104 lines fit (12 + 104 *
            // 72 = 7500) and the last six must be refused. Lines of 70 also stay under the 75 at
            // which storing would cut them.
            for (int i = 0; i < 110; ++i) {
                lines += QLatin1Char('\n') + QString(69, QLatin1Char('a')) + QString::number(i % 10);
            }
            message->insertPlainText(lines);
            shown = message->toPlainText();
            // The field holds a line break as one character. Adding the number of breaks to the
            // size counts each of them twice, as CR LF.
            QCOMPARE(static_cast<int>(shown.size() + shown.count(QLatin1Char('\n'))),
                     COptionsGeneralWelcomemessagePage::kMaxLength);
        });
        QVERIFY(outcome.confirmed);
        // The expected value is made from the text seen in the field, so anything dropped between
        // the display and the stored setting would show as a difference.
        QCOMPARE(dialog->GetSettingText(Setting::WelcomeMessage),
                 NormaliseWelcomeMessage(shown.toStdString()));
    }

    void ipBindingsAreSentAsTyped()
    {
        auto dialog = MakeDialog(ServerDefaults());
        const ShowOutcome outcome = RunShow(*dialog, [&] {
            auto* bindings = Find<QPlainTextEdit>(*dialog, "ipBindings");
            QCOMPARE(bindings->toPlainText(), QStringLiteral("*"));
            // The second line is plainly no address and still passes without a prompt: this page,
            // unlike the filter page, does not check its entries. Only the line feed changes, to
            // CR LF.
            bindings->setPlainText("10.0.0.1\nno address at all");
        });
        QVERIFY(outcome.confirmed);
        QVERIFY(m_prompts.isEmpty());
        QCOMPARE(dialog->GetSettingText(Setting::IpBindings), std::string("10.0.0.1\r\nno address at all"));
    }

    // Rows for ipFilterChecks(). The focus column has two uses: empty means both lists are valid,
    // otherwise it is the object name of the field that must be refused and get the focus.
    void ipFilterChecks_data()
    {
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<QString>("allowed");
        QTest::addColumn<QString>("focus"); // empty: the page passes

        // Entries may be separated by spaces, tabs and line feeds in any mix, with blank lines
        // between them. The last entry shows that a mask written as an address is accepted.
        QTest::newRow("lines and spaces") << "192.168.1.1\n   10.0.0.*  \n\n\t172.16.0.0/255.240.0.0"
                                          << ""
                                          << "";
        QTest::newRow("star") << "*"
                              << "*"
                              << "";
        // Shows the other accepted forms: a range with a hyphen, a regular expression between
        // slashes, and wildcards inside the parts of an address.
        QTest::newRow("range and expression") << "10.0.0.1-10.0.0.9 /^ftp[0-9]+$/"
                                              << "1?2.*.3.4"
                                              << "";
        QTest::newRow("short address blocked") << "192.168.1"
                                               << ""
                                               << "blockedAddresses";
        QTest::newRow("short address allowed") << ""
                                               << "192.168.1"
                                               << "allowedAddresses";
        // Both lists contain an error and the blocked one is reported, so it is checked before the
        // allowed one.
        QTest::newRow("block list first") << "1.2.3.4 bad"
                                          << "also.bad"
                                          << "blockedAddresses";
        // A slash followed by a bit count is refused, although a slash followed by a full mask
        // passes in the first row.
        QTest::newRow("prefix length") << ""
                                       << "192.168.0.0/24"
                                       << "allowedAddresses";
        // The slashes mark a regular expression, and this one has an unclosed bracket, so it must
        // be refused when the expression is compiled.
        QTest::newRow("bad expression") << "/[/"
                                        << ""
                                        << "blockedAddresses";
    }

    void ipFilterChecks()
    {
        QFETCH(QString, blocked);
        QFETCH(QString, allowed);
        QFETCH(QString, focus);

        auto dialog = MakeDialog(ServerDefaults());
        const ShowOutcome outcome = RunShow(*dialog, [&] {
            Find<QPlainTextEdit>(*dialog, "blockedAddresses")->setPlainText(blocked);
            Find<QPlainTextEdit>(*dialog, "allowedAddresses")->setPlainText(allowed);
        });
        const auto asStored = [](const QString& typed) { return typed.toStdString(); };
        if (focus.isEmpty()) {
            QVERIFY(m_prompts.isEmpty());
            QVERIFY(outcome.confirmed);
            // Stored as typed, not rewritten into the checked form (line feeds as CR LF).
            QCOMPARE(dialog->GetSettingText(Setting::IpFilterDisallowed),
                     asStored(QString(blocked).replace("\n", "\r\n")));
            QCOMPARE(dialog->GetSettingText(Setting::IpFilterAllowed),
                     asStored(QString(allowed).replace("\n", "\r\n")));
        } else {
            QCOMPARE(m_prompts, QStringList{QStringLiteral("无效的 IP 地址/IP 段/掩码")});
            QCOMPARE(outcome.currentPage, 3);
            QCOMPARE(outcome.focus, focus);
            // The error must not cost the user any input, so the refused field still has to hold
            // the typed text, including the valid entries before the bad one.
            QCOMPARE(Find<QPlainTextEdit>(*dialog, qPrintable(focus))->toPlainText(),
                     focus == "blockedAddresses" ? blocked : allowed); // left as typed
        }
    }

    void dataDialogAdapterDrivesTheDialog()
    {
        OptionsDataDialog adapter(*m_options, false, nullptr);
        const std::vector<std::uint8_t> bad = {0x00, 0x3B};
        // A refused block must leave the adapter usable: the same object takes a good block right
        // afterwards and runs through to a result.
        QVERIFY(!adapter.ParseBlock(bad.data(), bad.size()));
        const std::vector<std::uint8_t> block = Block(ServerDefaults());
        QVERIFY(adapter.ParseBlock(block.data(), block.size()));
        QVERIFY(!adapter.Dialog().IsLocalConnection());
        // Queued before ShowModal() for the same reason as in RunShow(): the call returns only
        // once the dialog has closed. OnOK() is called directly here instead of clicking the
        // button.
        QTimer::singleShot(0, &adapter.Dialog(), [&] { adapter.Dialog().OnOK(); });
        QVERIFY(adapter.ShowModal());
        Settings expected = ServerDefaults();
        // The only difference from the defaults after a plain OK, as in the test that confirms
        // without opening pages.
        expected[18] = std::string("*");
        QCOMPARE(Differences(*adapter.BuildBlock(), Block(expected)), QString());
    }

    // Texts no page shows, grown by their GBK decoding: one past the block's 24-bit length, or
    // two that fit it but together make the block longer than one message. OK keeps the dialog
    // open with the reason in a warning box and in a red line in the log, and nothing is sent.
    void unbuildableBlockIsReportedAndTheDialogStaysOpen_data()
    {
        QTest::addColumn<int>("characters");
        QTest::addColumn<bool>("twoTexts");
        QTest::addColumn<QString>("reason");
        // In GBK the text takes 11200000 bytes and fits the 24-bit length, whose maximum is
        // 16777215, so the block can be parsed. In UTF-8 it takes 16800000, which is too long to
        // be sent back.
        QTest::newRow("one text past 24 bits")
            << 5600000 << false << QStringLiteral("无法发送设置: 设置 59 的文本过长");
        // Each text takes 8700000 bytes in UTF-8 and fits on its own, but the two make 17400000.
        // The reason stops after 17400 because the last digits depend on the size of the rest of
        // the block; the test compares only the beginning.
        QTest::newRow("two texts past one message")
            << 2900000 << true << QStringLiteral("无法发送设置: 数据共 17400");
    }
    void unbuildableBlockIsReportedAndTheDialogStaysOpen()
    {
        QFETCH(int, characters);
        QFETCH(bool, twoTexts);
        QFETCH(QString, reason);
        Settings sent = ServerDefaults();
        std::string gbk;
        for (int i = 0; i < characters; ++i) {
            gbk += "\xD6\xD0"; // 中: two bytes in GBK, three in UTF-8
        }
        sent[59] = gbk;
        if (twoTexts) {
            sent[60] = gbk;
        }
        OptionsDataDialog adapter(*m_options, false, nullptr);
        const std::vector<std::uint8_t> block = Block(sent);
        QVERIFY(adapter.ParseBlock(block.data(), block.size()));
        std::vector<std::pair<std::string, int>> lines;
        adapter.SetStatusReporter([&](const std::string& text, int type) { lines.emplace_back(text, type); });
        bool stayedOpen = false;
        // OnOK() must leave the dialog open, so its visibility is noted before OnCancel() ends
        // ShowModal(). Without the cancel the test would not return.
        QTimer::singleShot(0, &adapter.Dialog(), [&] {
            adapter.Dialog().OnOK();
            stayedOpen = adapter.Dialog().isVisible();
            adapter.Dialog().OnCancel();
        });
        QVERIFY(!adapter.ShowModal());
        QVERIFY(stayedOpen);
        // Exactly one line is expected, which also makes the access to lines[0] below valid.
        QCOMPARE(lines.size(), std::size_t{1});
        QCOMPARE(lines[0].second, 1);
        QVERIFY2(QString::fromStdString(lines[0].first).startsWith(reason), lines[0].first.c_str());
        // The box and the log line must carry the same text, so the box is compared with the
        // logged line and not with the shortened reason from the row.
        QCOMPARE(m_prompts, QStringList{QString::fromStdString(lines[0].first)});
    }

    void dataDialogOutlivedByNoParent()
    {
        auto parent = std::make_unique<QWidget>();
        OptionsDataDialog adapter(*m_options, true, parent.get());
        // Destroying a QWidget deletes its child widgets, while the adapter stays alive on the
        // stack. It has to notice that its dialog is gone and not use the old pointer.
        parent.reset(); // the window goes first and takes the dialog with it
        const std::vector<std::uint8_t> block = Block(ServerDefaults());
        // The block is a good one, so the refusal can only come from the missing dialog. No timer
        // is set to close anything either: ShowModal() must return by itself, or the test would
        // hang.
        QVERIFY(!adapter.ParseBlock(block.data(), block.size()));
        QVERIFY(!adapter.ShowModal());
        QVERIFY(!adapter.BuildBlock().has_value());
    }

    void screenshots()
    {
        Settings sent = ServerDefaults();
        sent[1] = std::string("21 990");
        sent[16] = std::string("欢迎来到 Quarrow Server\r\n版本 %v");
        sent[40] = std::string("192.168.*.*\r\n10.0.0.1-10.0.0.99");
        sent[41] = std::string("*");
        auto dialog = MakeDialog(sent);
        // This test uses show(), which returns at once, instead of Show(), which would wait for
        // the dialog to close. The pages are therefore loaded by hand, first LoadPage() and then
        // the transfer with direction Load, and the caption is set by hand as well.
        for (const auto& page : dialog->Pages()) {
            page->LoadPage();
            page->UpdateData(CDataExchange::Direction::Load);
        }
        dialog->SetConstantText(QStringLiteral("Quarrow Server"));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // The pictures go to the directory named by the environment variable, or to the system's
        // temporary directory if it is not set. mkpath() creates missing parents and accepts a
        // directory that already exists.
        const QString dir = qEnvironmentVariable("QUARROW_ARTIFACTS", QDir::tempPath());
        QDir().mkpath(dir);
        // The names follow the page positions 0 to 3, the general page and then its three
        // children, because the loop uses one index for both. Reordering the pages would save
        // pictures under wrong names.
        const char* names[] = {"general", "welcomemessage", "ipbindings", "ipfilter"};
        for (int i = 0; i < 4; ++i) {
            QVERIFY(dialog->ShowPage(dialog->PageAt(i)));
            // Lets pending layout and paint events run, so that the picture shows the page just
            // selected.
            QCoreApplication::processEvents();
            QVERIFY(dialog->grab().save(dir + QStringLiteral("/optionsdlg_%1.png").arg(names[i])));
        }
        dialog->OnCancel();
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc file has to be included
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(OptionsDlgTest)
#include "optionsdlg_test.moc"
