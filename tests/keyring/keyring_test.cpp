// The saved password against a real desktop secret store on a private session bus: kept there
// and only noted in the settings file; and, with no store on the bus, sealed into the file.
// tests/desktop/run-in-desktop-session.sh sets QUARROW_KEYRING_MODE to the kind of store it made.
#include "local/Options.h"
#include "platform/qt/KeychainPasswordStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <sstream>

namespace {

constexpr auto kTimeout = std::chrono::seconds(15);
const QString kService = QStringLiteral("Quarrow Server Interface keyring test");

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace

class KeyringTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_mode = qEnvironmentVariable("QUARROW_KEYRING_MODE");
        if (m_mode.isEmpty()) {
            QSKIP("runs only inside run-in-desktop-session.sh");
        }
        QVERIFY(m_dir.isValid());
    }

    void storesReadsBackAndReplacesThePassword()
    {
        if (m_mode != QLatin1String("with-provider")) {
            QSKIP("needs a secret store");
        }
        auto options = open();
        options->SetOptionText(COptions::LastServerPassword, "first 密码 <&>");
        QCOMPARE(reported("管理密码保存在桌面密钥环中"), 1);
        expectNoPasswordIn(ReadText(file()), "first");

        // What the store holds, asked directly.
        CKeychainPasswordStore direct(kService, kTimeout);
        const t_storedpassword held = direct.Read(options->PasswordStoreKey());
        QCOMPARE(int(held.outcome), int(t_storedpassword::Outcome::Found));
        QCOMPARE(held.password, std::string("first 密码 <&>"));

        QCOMPARE(open()->GetOptionText(COptions::LastServerPassword), std::string("first 密码 <&>"));
        open()->SetOptionText(COptions::LastServerPassword, "second");
        QCOMPARE(open()->GetOptionText(COptions::LastServerPassword), std::string("second"));
        QCOMPARE(direct.Read(options->PasswordStoreKey()).password, std::string("second"));
        expectNoPasswordIn(ReadText(file()), "second");
        QVERIFY(ReadText(file()).find(kPasswordInStoreMarker) != std::string::npos);
    }

    void fallsBackToTheSealedFormWithoutAStore()
    {
        if (m_mode != QLatin1String("without-provider")) {
            QSKIP("needs a bus without a secret store");
        }
        auto options = open();
        options->SetOptionText(COptions::LastServerPassword, "hunter2");
        QCOMPARE(reported("加密保存在设置文件中"), 1);
        const std::string content = ReadText(file());
        expectNoPasswordIn(content, "hunter2");
        QVERIFY(content.find(kSealedPasswordPrefix) != std::string::npos);
        QCOMPARE(open()->GetOptionText(COptions::LastServerPassword), std::string("hunter2"));

        CKeychainPasswordStore direct(kService, kTimeout);
        QCOMPARE(int(direct.Read("any").outcome), int(t_storedpassword::Outcome::NoAnswer));
        QVERIFY(!direct.LastError().empty());
    }

private:
    std::filesystem::path file() const
    {
        return std::filesystem::path(m_dir.filePath("settings.xml").toStdString());
    }

    std::unique_ptr<COptions> open()
    {
        auto options = std::make_unique<COptions>(file(), m_dir.filePath("password.key").toStdString());
        options->SetReporter([this](const std::string& text, int) { m_lines.push_back(text); });
        options->SetPasswordStore(std::make_unique<CKeychainPasswordStore>(kService, kTimeout));
        return options;
    }

    int reported(const std::string& part) const
    {
        return int(std::count_if(m_lines.begin(), m_lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        }));
    }

    static void expectNoPasswordIn(const std::string& content, const std::string& password)
    {
        QVERIFY2(content.find(password) == std::string::npos, content.c_str());
    }

    QString m_mode;
    QTemporaryDir m_dir;
    std::vector<std::string> m_lines;
};

QTEST_GUILESS_MAIN(KeyringTest)
#include "keyring_test.moc"
