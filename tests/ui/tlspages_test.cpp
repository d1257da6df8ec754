// The certificate dialog (checks, what it asks to be generated, a real generation) and the speed
// limit, compression, TLS and autoban pages of the settings dialog (load and store, checks,
// control states, the rule list buttons).
#include "accounts/RuleList.h"
#include "local/Options.h"
#include "net/AsyncSslSocketLayer.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/FileDialogs.h"
#include "platform/qt/MessageBoxes.h"
#include "settings/ui/OptionsAutobanPage.h"
#include "settings/ui/OptionsCompressionPage.h"
#include "settings/ui/OptionsDlg.h"
#include "settings/ui/OptionsSpeedLimitPage.h"
#include "settings/ui/OptionsSslPage.h"
#include "ui/MessageBoxRecorder.h"
#include "ui/common/GenerateCertificateDlg.h"
#include "ui/common/SpeedLimitRuleDlg.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <future>
#include <sys/stat.h>

namespace {

template <typename T> T* child(QWidget& parent, const char* name)
{
    T* widget = parent.findChild<T*>(QString::fromLatin1(name));
    if (widget == nullptr) {
        qFatal("no control %s", name);
    }
    return widget;
}

void saveScreenshot(QWidget& widget, const QString& name)
{
    const QString dir = qEnvironmentVariable("QUARROW_ARTIFACTS", QDir::tempPath());
    QDir().mkpath(dir);
    QVERIFY(widget.grab().save(dir + "/" + name + ".png"));
}

QString focusedName()
{
    QWidget* focused = QApplication::focusWidget();
    return focused != nullptr ? focused->objectName() : QStringLiteral("(none)");
}

// Answers the next modal dialog of type T once it is up.
template <typename T> void answerModal(std::function<void(T&)> answer)
{
    QTimer::singleShot(0, [answer] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            answer(*dialog);
        } else {
            answerModal<T>(answer);
        }
    });
}

// A settings dialog with its pages built, and one page of it loaded from the cache.
class SettingsFixture
{
public:
    explicit SettingsFixture(bool isLocal = true)
        : m_options(std::filesystem::path(m_dir.path().toStdString()) / "interface.xml",
                    std::filesystem::path(m_dir.path().toStdString()) / "key"),
          m_dialog(m_options, isLocal)
    {
        m_dialog.StartUp();
    }
    COptionsDlg& dialog() { return m_dialog; }
    QString dir() const { return m_dir.path(); }

    template <typename Page> Page& page()
    {
        for (const auto& page : m_dialog.Pages()) {
            if (auto* mine = dynamic_cast<Page*>(page.get())) {
                return *mine;
            }
        }
        qFatal("page not registered");
    }
    template <typename Page> Page& load()
    {
        Page& p = page<Page>();
        p.LoadPage();
        p.UpdateData(CDataExchange::Direction::Load);
        return p;
    }
    // What OK does for a page after its check passed, then the store after the dialog closed.
    template <typename Page> void store()
    {
        Page& p = page<Page>();
        QVERIFY(p.UpdateData(CDataExchange::Direction::Save));
        p.StorePage();
    }

private:
    QTemporaryDir m_dir;
    COptions m_options;
    COptionsDlg m_dialog;
};

CSpeedLimit ruleOf(int speed)
{
    CSpeedLimit rule;
    rule.speed = speed;
    rule.weekdays = CSpeedLimit::kAllWeekdays;
    return rule;
}

std::vector<int> speedsOf(const std::vector<CSpeedLimit>& rules)
{
    std::vector<int> speeds;
    for (const CSpeedLimit& rule : rules) {
        speeds.push_back(rule.speed);
    }
    return speeds;
}

QStringList linesOf(QListWidget* list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) {
        lines << list->item(i)->text();
    }
    return lines;
}

QStringList expectedLines(const std::vector<CSpeedLimit>& rules)
{
    QStringList lines;
    for (const std::string& line : FormatRuleList(rules)) {
        lines << QString::fromStdString(line);
    }
    return lines;
}

} // namespace

Q_DECLARE_METATYPE(std::vector<int>)

class TlsPagesTest : public QObject
{
    Q_OBJECT
private:
    QStringList m_prompts;

private slots:
    void init() { RecordMessageBoxes(m_prompts); }
    void cleanup() { messageboxes::SetAnswerer(nullptr); }

    // --- certificate dialog ---

    void certificateChecksComeBeforeGeneration_data()
    {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("focused");
        const QString country = QStringLiteral("请输入一个 2 位数字的国家代码");
        const QString file = QStringLiteral("请输入一个文件名称");
        QTest::newRow("one character") << "d"
                                       << "/tmp/x.crt" << country << "country";
        QTest::newRow("empty country first") << ""
                                             << "" << country << "country";
        QTest::newRow("no file") << "de"
                                 << "" << file << "file";
    }
    void certificateChecksComeBeforeGeneration()
    {
        QFETCH(QString, country);
        QFETCH(QString, file);
        QFETCH(QString, prompt);
        QFETCH(QString, focused);
        bool generated = false;
        CGenerateCertificateDlg dialog(nullptr,
                                       [&](const t_certificaterequest&, std::string&, t_certificatewrite&) {
                                           generated = true;
                                           return true;
                                       });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        child<QLineEdit>(dialog, "country")->setText(country);
        child<QLineEdit>(dialog, "file")->setText(file);
        child<QPushButton>(dialog, "generate")->click();
        QCOMPARE(m_prompts, QStringList{prompt});
        QVERIFY(!dialog.IsGenerating());
        QVERIFY(!generated);
        QVERIFY(dialog.isVisible());
        QTRY_COMPARE(focusedName(), focused);
    }

    void certificateRequestCarriesEveryField_data()
    {
        QTest::addColumn<QString>("sizeButton");
        QTest::addColumn<int>("bits");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("sentCountry");
        QTest::newRow("default size") << QString() << 2048 << "de"
                                      << "DE";
        QTest::newRow("1024") << "keySize1024" << 1024 << "Us"
                              << "US";
        QTest::newRow("4096") << "keySize4096" << 4096 << "CN"
                              << "CN";
        QTest::newRow("any two characters") << "keySize2048" << 2048 << "中国"
                                            << "中国";
    }
    void certificateRequestCarriesEveryField()
    {
        QFETCH(QString, sizeButton);
        QFETCH(int, bits);
        QFETCH(QString, country);
        QFETCH(QString, sentCountry);
        std::optional<t_certificaterequest> sent;
        CGenerateCertificateDlg dialog(nullptr,
                                       [&](const t_certificaterequest& r, std::string&, t_certificatewrite&) {
                                           sent = r;
                                           return true;
                                       });
        dialog.show();
        if (!sizeButton.isEmpty()) {
            dialog.findChild<QRadioButton*>(sizeButton)->click();
        }
        child<QLineEdit>(dialog, "country")->setText(country);
        child<QLineEdit>(dialog, "state")->setText("Bayern");
        child<QLineEdit>(dialog, "locality")->setText("München");
        child<QLineEdit>(dialog, "organisation")->setText("Beispiel");
        child<QLineEdit>(dialog, "unit")->setText("IT");
        child<QLineEdit>(dialog, "commonName")->setText("ftp.example.org");
        child<QLineEdit>(dialog, "email")->setText("admin@example.org");
        child<QLineEdit>(dialog, "file")->setText("/srv/ftp/server.pem");
        child<QPushButton>(dialog, "generate")->click();
        QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(m_prompts, QStringList{QStringLiteral("证书已被成功生成。\n文件: /srv/ftp/server.pem")});
        QVERIFY(sent.has_value());
        QCOMPARE(sent->bits, bits);
        QCOMPARE(QString::fromStdString(sent->country), sentCountry);
        QCOMPARE(sent->state, std::string("Bayern"));
        QCOMPARE(QString::fromStdString(sent->locality), QStringLiteral("München"));
        QCOMPARE(sent->organisation, std::string("Beispiel"));
        QCOMPARE(sent->unit, std::string("IT"));
        QCOMPARE(sent->commonName, std::string("ftp.example.org"));
        QCOMPARE(sent->email, std::string("admin@example.org"));
        QCOMPARE(sent->file, std::string("/srv/ftp/server.pem"));
        QCOMPARE(dialog.OutputFile(), QStringLiteral("/srv/ftp/server.pem"));
    }

    void failedGenerationKeepsTheDialogOpen_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("message");
        QTest::newRow("with a reason") << "无法打开输出文件"
                                       << "无法生成证书。\n原因: 无法打开输出文件";
        QTest::newRow("without a reason") << ""
                                          << "无法生成证书。";
    }
    void failedGenerationKeepsTheDialogOpen()
    {
        QFETCH(QString, error);
        QFETCH(QString, message);
        CGenerateCertificateDlg dialog(
            nullptr, [&](const t_certificaterequest&, std::string& reason, t_certificatewrite&) {
                reason = error.toStdString();
                return false;
            });
        dialog.show();
        child<QLineEdit>(dialog, "country")->setText("de");
        child<QLineEdit>(dialog, "file")->setText("/nowhere/x.crt");
        child<QPushButton>(dialog, "generate")->click();
        QTRY_VERIFY(!dialog.IsGenerating());
        QCOMPARE(m_prompts, QStringList{message});
        QVERIFY(dialog.isVisible());
        QVERIFY(child<QPushButton>(dialog, "generate")->isEnabled());
        QVERIFY(child<QLineEdit>(dialog, "country")->isEnabled());
    }

    // Every box of the dialog is a plain one: OK and no icon.
    void certificateBoxesArePlain()
    {
        QList<messageboxes::Icon> icons;
        bool question = false;
        messageboxes::SetAnswerer([&](const messageboxes::Request& request) {
            icons << request.icon;
            question = question || request.yesNo;
            return true;
        });
        bool succeed = false;
        CGenerateCertificateDlg dialog(
            nullptr, [&](const t_certificaterequest&, std::string& reason, t_certificatewrite&) {
                reason = "x";
                return succeed;
            });
        dialog.show();
        child<QPushButton>(dialog, "generate")->click(); // no country
        child<QLineEdit>(dialog, "country")->setText("de");
        child<QPushButton>(dialog, "generate")->click(); // no file
        child<QLineEdit>(dialog, "file")->setText("/nowhere/x.crt");
        child<QPushButton>(dialog, "generate")->click(); // fails
        QTRY_VERIFY(!dialog.IsGenerating());
        succeed = true;
        child<QPushButton>(dialog, "generate")->click();
        QTRY_VERIFY(dialog.result() == QDialog::Accepted);
        QCOMPARE(icons, QList<messageboxes::Icon>(4, messageboxes::Icon::None));
        QVERIFY(!question);
    }

    // A relative name is written under the home folder, and the field says so before writing.
    void relativeFileNameStartsAtHome()
    {
        QTemporaryDir home;
        const QByteArray savedHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        std::string written;
        CGenerateCertificateDlg dialog(nullptr,
                                       [&](const t_certificaterequest& r, std::string&, t_certificatewrite&) {
                                           written = r.file;
                                           return true;
                                       });
        dialog.show();
        child<QLineEdit>(dialog, "country")->setText("de");
        child<QLineEdit>(dialog, "file")->setText("certs/server.pem");
        child<QPushButton>(dialog, "generate")->click();
        const QString full = home.path() + QStringLiteral("/certs/server.pem");
        QCOMPARE(child<QLineEdit>(dialog, "file")->text(), full);
        QTRY_VERIFY(dialog.result() == QDialog::Accepted);
        qputenv("HOME", savedHome);
        QCOMPARE(QString::fromStdString(written), full);
        QCOMPARE(dialog.OutputFile(), full);
        QCOMPARE(m_prompts, QStringList{QStringLiteral("证书已被成功生成。\n文件: ") + full});
    }

    // A key written over a file others could read leaves it private, and the success says so.
    void generatingOverAReadableFileMakesItPrivate()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("server.pem"));
        {
            QFile existing(file);
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write("old");
        }
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0644) == 0);
        CGenerateCertificateDlg dialog;
        dialog.show();
        child<QRadioButton>(dialog, "keySize1024")->click();
        child<QLineEdit>(dialog, "country")->setText("de");
        child<QLineEdit>(dialog, "file")->setText(file);
        child<QPushButton>(dialog, "generate")->click();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.result() == QDialog::Accepted, 60000);
        struct stat st
        {
        };
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, 0600u);
        QCOMPARE(
            m_prompts,
            QStringList{QStringLiteral("证书已被成功生成。\n文件: ") + file +
                        QStringLiteral("\n该文件原来的权限允许他人访问，现已改为只有所有者可读写 (0600)。")});
    }

    void keySize1024StaysWithANote()
    {
        CGenerateCertificateDlg dialog;
        QVERIFY(child<QRadioButton>(dialog, "keySize1024") != nullptr);
        QVERIFY(child<QLabel>(dialog, "keySize1024Note")->text().contains(QStringLiteral("客户端会拒绝")));
    }

    void windowStaysLiveWhileTheKeyIsMade()
    {
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        CGenerateCertificateDlg dialog(
            nullptr, [released](const t_certificaterequest&, std::string&, t_certificatewrite&) {
                released.wait();
                return true;
            });
        dialog.show();
        child<QLineEdit>(dialog, "country")->setText("de");
        child<QLineEdit>(dialog, "file")->setText("/tmp/x.crt");
        child<QPushButton>(dialog, "generate")->click();
        QVERIFY(dialog.IsGenerating());
        // The event loop keeps running: timers fire and repaints happen.
        QTest::qWait(50);
        QVERIFY(child<QProgressBar>(dialog, "progress")->isVisible());
        QVERIFY(!child<QLineEdit>(dialog, "country")->isEnabled());
        QVERIFY(!child<QPushButton>(dialog, "generate")->isEnabled());
        saveScreenshot(dialog, "generatecertificate-busy");
        dialog.reject(); // refused while generating
        QVERIFY(dialog.isVisible());
        release.set_value();
        QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void browseFillsTheFileField()
    {
        CGenerateCertificateDlg dialog;
        QLineEdit* file = child<QLineEdit>(dialog, "file");
        filedialogs::SetNextAnswer(QStringLiteral("/home/admin/ftp.pem"));
        child<QPushButton>(dialog, "browse")->click();
        QCOMPARE(file->text(), QStringLiteral("/home/admin/ftp.pem"));
        filedialogs::SetNextAnswer(std::nullopt);
        child<QPushButton>(dialog, "browse")->click();
        QCOMPARE(file->text(), QStringLiteral("/home/admin/ftp.pem"));
    }

    void realGenerationWritesAPairThatLoads()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("证书.pem"));
        CGenerateCertificateDlg dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        child<QLineEdit>(dialog, "country")->setText("de");
        child<QLineEdit>(dialog, "commonName")->setText("127.0.0.1");
        child<QLineEdit>(dialog, "file")->setText(path);
        saveScreenshot(dialog, "generatecertificate");
        child<QPushButton>(dialog, "generate")->click();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.result() == QDialog::Accepted, 120000);
        QCOMPARE(m_prompts, QStringList{QStringLiteral("证书已被成功生成。\n文件: ") + path});
        QCOMPARE(dialog.OutputFile(), path);

        struct stat info
        {
        };
        QCOMPARE(::stat(path.toStdString().c_str(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pem = file.readAll();
        QVERIFY(pem.startsWith("-----BEGIN RSA PRIVATE KEY-----"));
        QVERIFY(pem.indexOf("-----BEGIN CERTIFICATE-----") > 0);
        CAsyncSslSocketLayer layer;
        std::string error;
        QCOMPARE(layer.LoadCertificateAndKey(path.toStdString(), path.toStdString(), nullptr, &error), 0);
    }

    // --- speed limit page ---

    void speedLimitsLoadAndStore()
    {
        SettingsFixture f;
        f.dialog().SetSettingNumber(Setting::DownloadSpeedLimitType, 2);
        f.dialog().SetSettingNumber(Setting::UploadSpeedLimitType, 1);
        f.dialog().SetSettingNumber(Setting::DownloadSpeedLimit, 500);
        f.dialog().SetSettingNumber(Setting::UploadSpeedLimit, 70000);
        f.dialog().DownloadRules() = {ruleOf(100), ruleOf(200)};
        f.dialog().UploadRules() = {ruleOf(300)};
        auto& page = f.load<COptionsSpeedLimitPage>();
        QVERIFY(child<QRadioButton>(page, "downloadRules")->isChecked());
        QVERIFY(child<QRadioButton>(page, "uploadConstant")->isChecked());
        QCOMPARE(child<QLineEdit>(page, "downloadLimit")->text(), QStringLiteral("500"));
        QCOMPARE(child<QLineEdit>(page, "uploadLimit")->text(), QStringLiteral("70000"));
        QCOMPARE(linesOf(child<QListWidget>(page, "downloadList")),
                 expectedLines(f.dialog().DownloadRules()));
        QCOMPARE(linesOf(child<QListWidget>(page, "uploadList")), expectedLines(f.dialog().UploadRules()));
        // Each direction enables only what its type uses.
        QVERIFY(!child<QLineEdit>(page, "downloadLimit")->isEnabled());
        QVERIFY(child<QListWidget>(page, "downloadList")->isEnabled());
        QVERIFY(child<QPushButton>(page, "downloadAdd")->isEnabled());
        QVERIFY(child<QLineEdit>(page, "uploadLimit")->isEnabled());
        QVERIFY(!child<QListWidget>(page, "uploadList")->isEnabled());
        QVERIFY(!child<QPushButton>(page, "uploadDown")->isEnabled());

        child<QRadioButton>(page, "downloadNone")->click();
        QVERIFY(!child<QListWidget>(page, "downloadList")->isEnabled());
        child<QLineEdit>(page, "uploadLimit")->setText("1000000000");
        f.dialog().DownloadRules().clear(); // the page holds its own lists until it stores them
        f.store<COptionsSpeedLimitPage>();
        QCOMPARE(f.dialog().GetSettingNumber(Setting::DownloadSpeedLimitType), 0);
        QCOMPARE(f.dialog().GetSettingNumber(Setting::UploadSpeedLimitType), 1);
        QCOMPARE(f.dialog().GetSettingNumber(Setting::DownloadSpeedLimit), 500);
        QCOMPARE(f.dialog().GetSettingNumber(Setting::UploadSpeedLimit), 1000000000);
        // Rules of a direction that does not use them are kept and sent.
        QVERIFY((speedsOf(f.dialog().DownloadRules()) == std::vector<int>{100, 200}));
        QVERIFY((speedsOf(f.dialog().UploadRules()) == std::vector<int>{300}));
    }

    void speedLimitOutOfRangeIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("above") << "1000000001" << false;
        QTest::newRow("not a number") << "fast" << false;
        QTest::newRow("smallest") << "1" << true;
        QTest::newRow("largest") << "1000000000" << true;
    }
    void speedLimitOutOfRangeIsRefused()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        SettingsFixture f;
        f.dialog().SetSettingNumber(Setting::DownloadSpeedLimit, 10);
        f.dialog().SetSettingNumber(Setting::UploadSpeedLimit, 10);
        auto& page = f.load<COptionsSpeedLimitPage>(); // both types "none": the fields are disabled
        child<QLineEdit>(page, "downloadLimit")->setText(text);
        QCOMPARE(page.UpdateData(CDataExchange::Direction::Save), accepted);
        // A click on a type reads the controls too.
        child<QRadioButton>(page, "uploadRules")->click();
        const QStringList expected =
            accepted ? QStringList{} : QStringList{2, CDataExchange::RangePrompt(1, 1000000000)};
        QCOMPARE(m_prompts, expected);
        QVERIFY(child<QListWidget>(page, "uploadList")->isEnabled());
    }

    void ruleListButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("row");
        QTest::addColumn<std::vector<int>>("speeds");
        QTest::addColumn<int>("selected");
        // Start: rules 100, 200, 300.
        QTest::newRow("add appends") << "Add" << 1 << std::vector<int>{100, 200, 300, 42} << -1;
        QTest::newRow("remove") << "Remove" << 1 << std::vector<int>{100, 300} << -1;
        QTest::newRow("remove without selection") << "Remove" << -1 << std::vector<int>{100, 200, 300} << -1;
        QTest::newRow("up") << "Up" << 1 << std::vector<int>{200, 100, 300} << 0;
        QTest::newRow("up at the top") << "Up" << 0 << std::vector<int>{100, 200, 300} << 0;
        QTest::newRow("down") << "Down" << 1 << std::vector<int>{100, 300, 200} << 2;
        QTest::newRow("down at the bottom") << "Down" << 2 << std::vector<int>{100, 200, 300} << 2;
        QTest::newRow("edit replaces") << "edit" << 1 << std::vector<int>{100, 42, 300} << 1;
        QTest::newRow("edit cancelled") << "editCancel" << 1 << std::vector<int>{100, 200, 300} << 1;
    }
    void ruleListButtons()
    {
        QFETCH(QString, button);
        QFETCH(int, row);
        QFETCH(std::vector<int>, speeds);
        QFETCH(int, selected);
        for (const char* direction : {"download", "upload"}) {
            SettingsFixture f;
            f.dialog().SetSettingNumber(Setting::DownloadSpeedLimitType, 2);
            f.dialog().SetSettingNumber(Setting::UploadSpeedLimitType, 2);
            f.dialog().SetSettingNumber(Setting::DownloadSpeedLimit, 10);
            f.dialog().SetSettingNumber(Setting::UploadSpeedLimit, 10);
            const std::vector<CSpeedLimit> start = {ruleOf(100), ruleOf(200), ruleOf(300)};
            f.dialog().DownloadRules() = start;
            f.dialog().UploadRules() = start;
            auto& page = f.load<COptionsSpeedLimitPage>();
            const QString prefix = QString::fromLatin1(direction);
            auto* list = page.findChild<QListWidget*>(prefix + "List");
            list->setCurrentRow(row);
            int editedSpeed = -1;
            if (button == "Add" || button.startsWith("edit")) {
                const bool cancel = button == "editCancel";
                answerModal<CSpeedLimitRuleDlg>([&, cancel](CSpeedLimitRuleDlg& dialog) {
                    auto* speed = dialog.findChild<QLineEdit*>("speed");
                    editedSpeed = speed->text().toInt();
                    speed->setText("42");
                    dialog.findChild<QPushButton*>(cancel ? "cancel" : "ok")->click();
                });
            }
            if (button.startsWith("edit")) {
                QListWidgetItem* item = list->item(row);
                emit list->itemDoubleClicked(item);
                QCOMPARE(editedSpeed, 200); // the editor was loaded with the line's rule
            } else {
                page.findChild<QPushButton*>(prefix + button)->click();
            }
            if (button == "Add") {
                QCOMPARE(editedSpeed, 8); // a new rule
            }
            f.store<COptionsSpeedLimitPage>();
            const auto& rules = prefix == "download" ? f.dialog().DownloadRules() : f.dialog().UploadRules();
            const auto& other = prefix == "download" ? f.dialog().UploadRules() : f.dialog().DownloadRules();
            QVERIFY2(speedsOf(rules) == speeds, direction);
            QVERIFY2(other == start, direction);
            QCOMPARE(list->currentRow(), selected);
            QCOMPARE(linesOf(list), expectedLines(rules));
        }
    }

    // --- compression page ---

    void compressionLoadsAndStores()
    {
        SettingsFixture f;
        f.dialog().SetSettingNumber(Setting::ModeZUse, 1);
        f.dialog().SetSettingNumber(Setting::ModeZMinLevel, 3);
        f.dialog().SetSettingNumber(Setting::ModeZMaxLevel, 9);
        f.dialog().SetSettingNumber(Setting::ModeZAllowLocal, 0);
        f.dialog().SetSettingText(Setting::ModeZDisallowedIps, "10.0.0.1\r\n10.0.0.2");
        auto& page = f.load<COptionsCompressionPage>();
        QVERIFY(child<QCheckBox>(page, "compressionEnable")->isChecked());
        QCOMPARE(child<QLineEdit>(page, "compressionMinLevel")->text(), QStringLiteral("3"));
        QCOMPARE(child<QLineEdit>(page, "compressionMaxLevel")->maxLength(), 1);
        QVERIFY(child<QCheckBox>(page, "compressionSkipLocal")->isChecked()); // 37 is inverted
        QVERIFY(page.ValidatePage());
        f.store<COptionsCompressionPage>();
        QCOMPARE(f.dialog().GetSettingNumber(Setting::ModeZUse), 1);
        QCOMPARE(f.dialog().GetSettingNumber(Setting::ModeZMinLevel), 3);
        QCOMPARE(f.dialog().GetSettingNumber(Setting::ModeZMaxLevel), 9);
        QCOMPARE(f.dialog().GetSettingNumber(Setting::ModeZAllowLocal), 0);
        QCOMPARE(f.dialog().GetSettingText(Setting::ModeZDisallowedIps), std::string("10.0.0.1\r\n10.0.0.2"));

        child<QCheckBox>(page, "compressionSkipLocal")->setChecked(false);
        child<QCheckBox>(page, "compressionEnable")->setChecked(false);
        f.store<COptionsCompressionPage>();
        QCOMPARE(f.dialog().GetSettingNumber(Setting::ModeZUse), 0);
        QCOMPARE(f.dialog().GetSettingNumber(Setting::ModeZAllowLocal), 1);
    }

    void compressionChecks_data()
    {
        QTest::addColumn<QString>("minLevel");
        QTest::addColumn<QString>("maxLevel");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("focused");
        const QString minPrompt = QStringLiteral("压缩最小等级必须在 1 - 8 之间");
        const QString maxPrompt = QStringLiteral("压缩最大等级必须在 8 - 9 之间");
        const QString listPrompt = QStringLiteral("输入的 IP 地址无效(IP 段/掩码)。");
        QTest::newRow("1/8") << "1"
                             << "8"
                             << "" << QString() << QString();
        QTest::newRow("8/9 with a list") << "8"
                                         << "9"
                                         << "192.168.*.*\n10.0.0.1-10.0.0.9" << QString() << QString();
        QTest::newRow("lowest 0") << "0"
                                  << "9"
                                  << "" << minPrompt << "compressionMinLevel";
        QTest::newRow("lowest 9") << "9"
                                  << "9"
                                  << "" << minPrompt << "compressionMinLevel";
        QTest::newRow("highest 7") << "1"
                                   << "7"
                                   << "" << maxPrompt << "compressionMaxLevel";
        QTest::newRow("lowest reported first") << "0"
                                               << "7"
                                               << "*" << minPrompt << "compressionMinLevel";
        QTest::newRow("star") << "1"
                              << "9"
                              << "*" << listPrompt << "compressionDisallowed";
        QTest::newRow("leading line break") << "1"
                                            << "9"
                                            << "\n192.168.*.*" << listPrompt << "compressionDisallowed";
    }
    void compressionChecks()
    {
        QFETCH(QString, minLevel);
        QFETCH(QString, maxLevel);
        QFETCH(QString, list);
        QFETCH(QString, prompt);
        QFETCH(QString, focused);
        SettingsFixture f;
        f.dialog().show();
        QVERIFY(QTest::qWaitForWindowActive(&f.dialog()));
        auto& page = f.load<COptionsCompressionPage>();
        child<QLineEdit>(page, "compressionMinLevel")->setText(minLevel);
        child<QLineEdit>(page, "compressionMaxLevel")->setText(maxLevel);
        child<QPlainTextEdit>(page, "compressionDisallowed")->setPlainText(list);
        QCOMPARE(page.ValidatePage(), prompt.isEmpty());
        QCOMPARE(m_prompts, prompt.isEmpty() ? QStringList{} : QStringList{prompt});
        if (!prompt.isEmpty()) {
            QCOMPARE(f.dialog().CurrentPage(), &page);
            QTRY_COMPARE(focusedName(), focused);
        }
    }

    // --- TLS page ---

    void tlsLoadsAndStores()
    {
        SettingsFixture f;
        f.dialog().SetSettingNumber(Setting::EnableSsl, 1);
        f.dialog().SetSettingNumber(Setting::AllowExplicitSsl, 1);
        f.dialog().SetSettingText(Setting::SslKeyFile, "/etc/ftp/key.pem");
        f.dialog().SetSettingText(Setting::SslCertificateFile, "/etc/ftp/cert.pem");
        f.dialog().SetSettingText(Setting::ImplicitSslPorts, "991 990");
        f.dialog().SetSettingNumber(Setting::ForceExplicitSsl, 0);
        f.dialog().SetSettingNumber(Setting::ForceProtP, 1);
        f.dialog().SetSettingText(Setting::SslKeyPassword, "geheim");
        auto& page = f.load<COptionsSslPage>();
        QLineEdit* password = child<QLineEdit>(page, "sslKeyPassword");
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(password->text(), QStringLiteral("geheim"));
        QCOMPARE(child<QLineEdit>(page, "sslKeyFile")->text(), QStringLiteral("/etc/ftp/key.pem"));
        QVERIFY(child<QCheckBox>(page, "sslForceProtP")->isChecked());
        child<QCheckBox>(page, "sslForceExplicit")->setChecked(true);
        password->setText("neu");
        f.store<COptionsSslPage>();
        const std::pair<int, std::int64_t> numbers[] = {{43, 1}, {44, 1}, {48, 1}, {50, 1}};
        for (const auto& [n, value] : numbers) {
            QCOMPARE(f.dialog().GetSettingNumber(static_cast<Setting>(n)), value);
        }
        QCOMPARE(f.dialog().GetSettingText(Setting::SslKeyFile), std::string("/etc/ftp/key.pem"));
        QCOMPARE(f.dialog().GetSettingText(Setting::SslCertificateFile), std::string("/etc/ftp/cert.pem"));
        QCOMPARE(f.dialog().GetSettingText(Setting::ImplicitSslPorts),
                 std::string("991 990")); // only the check rewrites it
        QCOMPARE(f.dialog().GetSettingText(Setting::SslKeyPassword), std::string("neu"));
    }

    void tlsControlStates_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<bool>("explicitTls");
        QTest::addColumn<bool>("local");
        QTest::addColumn<bool>("fields");
        QTest::addColumn<bool>("browse");
        QTest::addColumn<bool>("forceExplicit");
        QTest::newRow("off") << false << true << true << false << false << false;
        QTest::newRow("on, local") << true << false << true << true << true << false;
        QTest::newRow("on, explicit") << true << true << true << true << true << true;
        QTest::newRow("on, remote") << true << true << false << true << false << true;
    }
    void tlsControlStates()
    {
        QFETCH(bool, tls);
        QFETCH(bool, explicitTls);
        QFETCH(bool, local);
        QFETCH(bool, fields);
        QFETCH(bool, browse);
        QFETCH(bool, forceExplicit);
        SettingsFixture f(local);
        f.dialog().SetSettingNumber(Setting::AllowExplicitSsl, explicitTls ? 1 : 0);
        auto& page = f.load<COptionsSslPage>();
        if (tls) {
            child<QCheckBox>(page, "sslEnable")->click(); // the click applies the states
        }
        for (const char* name : {"sslKeyFile", "sslCertificateFile", "sslKeyPassword", "sslAllowExplicit",
                                 "sslForceProtP", "sslImplicitPorts"}) {
            QVERIFY2(child<QWidget>(page, name)->isEnabled() == fields, name);
        }
        QCOMPARE(child<QWidget>(page, "sslBrowseKey")->isEnabled(), browse);
        QCOMPARE(child<QWidget>(page, "sslBrowseCertificate")->isEnabled(), browse);
        QCOMPARE(child<QWidget>(page, "sslForceExplicit")->isEnabled(), forceExplicit);
        QVERIFY(child<QWidget>(page, "sslGenerate")->isEnabled());
        if (tls) {
            child<QCheckBox>(page, "sslAllowExplicit")->click();
            QCOMPARE(child<QWidget>(page, "sslForceExplicit")->isEnabled(), !explicitTls);
        }
    }

    void tlsImplicitPorts_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("ports");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("full-width comma") << true << "990，991" << true << "990 991";
        QTest::newRow("off drops the bad tail") << false << "990 abc 21" << true << "990";
        QTest::newRow("on refuses a bad port") << true << "990 abc" << false << "990 abc";
        QTest::newRow("on, empty") << true << "" << true << "";
    }
    void tlsImplicitPorts()
    {
        QFETCH(bool, tls);
        QFETCH(QString, ports);
        QFETCH(bool, passes);
        QFETCH(QString, shown);
        SettingsFixture f(false); // remote: the files are not checked here
        f.dialog().SetSettingNumber(Setting::EnableSsl, tls ? 1 : 0);
        f.dialog().SetSettingText(Setting::SslKeyFile, "/no/such/key");
        f.dialog().SetSettingText(Setting::SslCertificateFile, "/no/such/cert");
        auto& page = f.load<COptionsSslPage>();
        QLineEdit* edit = child<QLineEdit>(page, "sslImplicitPorts");
        edit->setText(ports);
        QCOMPARE(page.ValidatePage(), passes);
        QCOMPARE(edit->text(), shown);
        const QStringList prompts =
            passes ? QStringList{}
                   : QStringList{QStringLiteral("端口值无效，请输入一个在 1 - 65535 之间的端口。")};
        QCOMPARE(m_prompts, prompts);
        if (passes) {
            f.store<COptionsSslPage>();
            QCOMPARE(QString::fromStdString(f.dialog().GetSettingText(Setting::ImplicitSslPorts)), shown);
        }
    }

    void tlsChecksTheFilesOnALocalConnection()
    {
        SettingsFixture f;
        const std::string pair = (f.dir() + "/pair.pem").toStdString();
        const std::string other = (f.dir() + "/other.pem").toStdString();
        std::string error;
        QVERIFY(CAsyncSslSocketLayer::CreateSelfSignedCertificate(pair, 2048, "DE", "", "", "", "", "a", "",
                                                                  error));
        QVERIFY(CAsyncSslSocketLayer::CreateSelfSignedCertificate(other, 2048, "DE", "", "", "", "", "b", "",
                                                                  error));
        struct Case
        {
            std::string key;
            std::string certificate;
            QString prompt;
        };
        const Case cases[] = {
            {pair, pair, QString()},
            {pair, "/no/such/cert", QStringLiteral("无法载入证书文件。")},
            {"/no/such/key", pair, QStringLiteral("无法载入密钥文件。")},
            {other, pair, QStringLiteral("私钥与证书公钥不匹配。")},
        };
        f.dialog().SetSettingNumber(Setting::EnableSsl, 1);
        std::vector<std::pair<std::string, int>> lines;
        f.dialog().SetStatusReporter(
            [&](const std::string& text, int type) { lines.emplace_back(text, type); });
        for (const Case& c : cases) {
            m_prompts.clear();
            f.dialog().SetSettingText(Setting::SslKeyFile, c.key);
            f.dialog().SetSettingText(Setting::SslCertificateFile, c.certificate);
            auto& page = f.load<COptionsSslPage>();
            f.dialog().ShowPage(f.dialog().PageAt(0));
            QCOMPARE(page.ValidatePage(), c.prompt.isEmpty());
            QCOMPARE(m_prompts, c.prompt.isEmpty() ? QStringList{} : QStringList{c.prompt});
            if (!c.prompt.isEmpty()) {
                QCOMPARE(f.dialog().CurrentPage(), &page);
            }
        }
        QVERIFY(lines.empty());

        // Refused only by this machine's policy (1024 bits): passes, with a note in the log.
        const std::string weak = (f.dir() + "/weak.pem").toStdString();
        QVERIFY(CAsyncSslSocketLayer::CreateSelfSignedCertificate(weak, 1024, "DE", "", "", "", "", "w", "",
                                                                  error));
        f.dialog().SetSettingText(Setting::SslKeyFile, weak);
        f.dialog().SetSettingText(Setting::SslCertificateFile, weak);
        m_prompts.clear();
        QVERIFY(f.load<COptionsSslPage>().ValidatePage());
        QVERIFY(m_prompts.isEmpty());
        QCOMPARE(lines.size(), std::size_t{1});
        QCOMPARE(lines[0].second, 0);
        QVERIFY(QString::fromStdString(lines[0].first).contains(QStringLiteral("较弱")));

        // TLS off: nothing is checked.
        f.dialog().SetSettingNumber(Setting::EnableSsl, 0);
        m_prompts.clear();
        QVERIFY(f.load<COptionsSslPage>().ValidatePage());
        QVERIFY(m_prompts.isEmpty());
    }

    void tlsBrowseAndGenerateFillTheFileFields()
    {
        SettingsFixture f;
        f.dialog().SetSettingNumber(Setting::EnableSsl, 1);
        auto& page = f.load<COptionsSslPage>();
        filedialogs::SetNextAnswer(QStringLiteral("/srv/key.pem"));
        child<QPushButton>(page, "sslBrowseKey")->click();
        filedialogs::SetNextAnswer(QStringLiteral("/srv/cert.pem"));
        child<QPushButton>(page, "sslBrowseCertificate")->click();
        QCOMPARE(child<QLineEdit>(page, "sslKeyFile")->text(), QStringLiteral("/srv/key.pem"));
        QCOMPARE(child<QLineEdit>(page, "sslCertificateFile")->text(), QStringLiteral("/srv/cert.pem"));

        const QString generated = f.dir() + "/generated.pem";
        answerModal<CGenerateCertificateDlg>([generated](CGenerateCertificateDlg& dialog) {
            dialog.findChild<QLineEdit*>("country")->setText("de");
            dialog.findChild<QLineEdit*>("file")->setText(generated);
            dialog.findChild<QPushButton*>("generate")->click();
        });
        child<QPushButton>(page, "sslGenerate")->click(); // returns when the dialog has closed
        QCOMPARE(child<QLineEdit>(page, "sslKeyFile")->text(), generated);
        QCOMPARE(child<QLineEdit>(page, "sslCertificateFile")->text(), generated);
        QVERIFY(page.ValidatePage()); // the new pair passes the local check
        f.store<COptionsSslPage>();
        QCOMPARE(QString::fromStdString(f.dialog().GetSettingText(Setting::SslKeyFile)), generated);
    }

    // --- autoban page ---

    void autobanLoadsAndStores()
    {
        SettingsFixture f;
        auto& fresh = f.page<COptionsAutobanPage>();
        fresh.UpdateData(CDataExchange::Direction::Load);
        QCOMPARE(child<QLineEdit>(fresh, "autobanAttempts")->text(), QStringLiteral("5"));
        QCOMPARE(child<QLineEdit>(fresh, "autobanHours")->text(), QStringLiteral("1"));

        for (const int banType : {0, 1}) {
            f.dialog().SetSettingNumber(Setting::AutobanEnable, 1);
            f.dialog().SetSettingNumber(Setting::AutobanAttempts, 20);
            f.dialog().SetSettingNumber(Setting::AutobanType, banType);
            f.dialog().SetSettingNumber(Setting::AutobanTime, 48);
            auto& page = f.load<COptionsAutobanPage>();
            QVERIFY(!child<QRadioButton>(page, "autobanPermanently")->isVisibleTo(&page));
            QCOMPARE(child<QLineEdit>(page, "autobanAttempts")->maxLength(), 3);
            child<QLineEdit>(page, "autobanHours")->setText("72h");
            f.dialog().SetSettingNumber(Setting::AutobanType, 7);
            f.store<COptionsAutobanPage>();
            QCOMPARE(f.dialog().GetSettingNumber(Setting::AutobanEnable), 1);
            QCOMPARE(f.dialog().GetSettingNumber(Setting::AutobanAttempts), 20);
            QCOMPARE(f.dialog().GetSettingNumber(Setting::AutobanType), banType); // kept as received
            QCOMPARE(f.dialog().GetSettingNumber(Setting::AutobanTime), 72);
        }
    }

    void autobanChecks_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("attempts");
        QTest::addColumn<int>("banType");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("focused");
        const QString attempts = QStringLiteral("登录失败值必须在 5 - 999 之间。");
        const QString hours = QStringLiteral("禁止时间值必须在 1 - 999 之间。");
        QTest::newRow("off") << false << "0" << 0 << "0" << QString() << QString();
        QTest::newRow("four attempts") << true << "4" << 0 << "1" << attempts << "autobanAttempts";
        QTest::newRow("five attempts") << true << "5" << 0 << "1" << QString() << QString();
        QTest::newRow("no hours") << true << "10" << 0 << "0" << hours << "autobanHours";
        QTest::newRow("permanent skips hours") << true << "10" << 1 << "0" << QString() << QString();
    }
    void autobanChecks()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, attempts);
        QFETCH(int, banType);
        QFETCH(QString, hours);
        QFETCH(QString, prompt);
        QFETCH(QString, focused);
        SettingsFixture f;
        f.dialog().show();
        QVERIFY(QTest::qWaitForWindowActive(&f.dialog()));
        f.dialog().SetSettingNumber(Setting::AutobanEnable, enabled ? 1 : 0);
        f.dialog().SetSettingNumber(Setting::AutobanType, banType);
        auto& page = f.load<COptionsAutobanPage>();
        child<QLineEdit>(page, "autobanAttempts")->setText(attempts);
        child<QLineEdit>(page, "autobanHours")->setText(hours);
        QCOMPARE(page.ValidatePage(), prompt.isEmpty());
        QCOMPARE(m_prompts, prompt.isEmpty() ? QStringList{} : QStringList{prompt});
        if (!prompt.isEmpty()) {
            QCOMPARE(f.dialog().CurrentPage(), &page);
            QTRY_COMPARE(focusedName(), focused);
        }
    }

    void pageScreenshots()
    {
        SettingsFixture f;
        f.dialog().SetSettingNumber(Setting::DownloadSpeedLimitType, 2);
        f.dialog().SetSettingNumber(Setting::UploadSpeedLimitType, 1);
        f.dialog().SetSettingNumber(Setting::DownloadSpeedLimit, 100);
        f.dialog().SetSettingNumber(Setting::UploadSpeedLimit, 50);
        CSpeedLimit night = ruleOf(512);
        night.fromEnabled = 1;
        night.fromTime = {22, 0, 0};
        night.toEnabled = 1;
        night.toTime = {6, 0, 0};
        night.weekdays = 0x1F;
        f.dialog().DownloadRules() = {night, ruleOf(64)};
        f.dialog().SetSettingNumber(Setting::ModeZMinLevel, 1);
        f.dialog().SetSettingNumber(Setting::ModeZMaxLevel, 9);
        f.dialog().SetSettingText(Setting::ModeZDisallowedIps, "192.168.*.*\n10.0.0.1-10.0.0.9");
        f.dialog().SetSettingNumber(Setting::EnableSsl, 1);
        f.dialog().SetSettingNumber(Setting::AllowExplicitSsl, 1);
        f.dialog().SetSettingText(Setting::SslKeyFile, "/etc/quarrow/server.pem");
        f.dialog().SetSettingText(Setting::SslCertificateFile, "/etc/quarrow/server.pem");
        f.dialog().SetSettingText(Setting::ImplicitSslPorts, "990");
        f.dialog().SetSettingText(Setting::SslKeyPassword, "secret");
        f.dialog().SetSettingNumber(Setting::AutobanEnable, 1);
        f.dialog().SetSettingNumber(Setting::AutobanAttempts, 10);
        f.dialog().SetSettingNumber(Setting::AutobanTime, 24);
        f.dialog().show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.dialog()));
        const std::pair<COptionsPage*, const char*> pages[] = {
            {&f.load<COptionsSpeedLimitPage>(), "page-speedlimit"},
            {&f.load<COptionsCompressionPage>(), "page-compression"},
            {&f.load<COptionsSslPage>(), "page-ssl"},
            {&f.load<COptionsAutobanPage>(), "page-autoban"},
        };
        for (const auto& [page, name] : pages) {
            QVERIFY(f.dialog().ShowPage(page));
            QTest::qWait(20);
            saveScreenshot(f.dialog(), QString::fromLatin1(name));
        }
    }
};

QTEST_MAIN(TlsPagesTest)
#include "tlspages_test.moc"
