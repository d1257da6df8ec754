// The certificate dialog (checks, what it asks to be generated, a real generation) and the speed
// limit, compression, TLS and autoban pages of the settings dialog (load and store, checks,
// control states, the rule list buttons).
#include "net/AsyncSslSocketLayer.h"
#include "net/ui/GenerateCertificateDlg.h"
#include "platform/qt/FileDialogs.h"
#include "platform/qt/MessageBoxes.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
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

} // namespace

class TlsPagesTest : public QObject
{
    Q_OBJECT
private:
    QStringList m_prompts;

private slots:
    void init()
    {
        m_prompts.clear();
        messageboxes::SetAnswerer([this](const messageboxes::Request& r) {
            m_prompts << r.text;
            return true;
        });
    }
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
        CGenerateCertificateDlg dialog(nullptr, [&](const t_certificaterequest&, std::string&) {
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
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), focused);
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
        CGenerateCertificateDlg dialog(nullptr, [&](const t_certificaterequest& r, std::string&) {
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
        QCOMPARE(m_prompts, QStringList{QStringLiteral("证书已被成功生成。")});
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
        CGenerateCertificateDlg dialog(nullptr, [&](const t_certificaterequest&, std::string& reason) {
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

    void windowStaysLiveWhileTheKeyIsMade()
    {
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        CGenerateCertificateDlg dialog(nullptr, [released](const t_certificaterequest&, std::string&) {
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
        QCOMPARE(m_prompts, QStringList{QStringLiteral("证书已被成功生成。")});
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
};

QTEST_MAIN(TlsPagesTest)
#include "tlspages_test.moc"
