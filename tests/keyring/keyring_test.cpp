// The saved password against a real desktop secret store on a private session bus: kept there
// and only noted in the settings file; and, with no store on the bus, sealed into the file.
// tests/desktop/run-in-desktop-session.sh sets QUARROW_KEYRING_MODE to the kind of store it made.
#include "local/Options.h"
#include "platform/qt/KeychainPasswordStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

// The stores under test give up after this long. The loops below that wait for them allow twice as
// much, 2 * 15000 = 30000 ms, so the store's own timeout ends a wait first.
constexpr auto kTimeout = std::chrono::seconds(15);
// Shared by the options' store and the direct ones, so that a direct read finds what the options
// saved.
const QString kService = QStringLiteral("Quarrow Server Interface keyring test");

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string, in which no password is found either.
    // The tests therefore also look for the marker or the sealed prefix.
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The store's answer to a read, waited for as the window's event loop would.
t_storedpassword ReadNow(CPasswordStore& store, const std::string& key)
{
    std::optional<t_storedpassword> answer;
    store.Read(key, [&answer](const t_storedpassword& got) { answer = got; });
    QElapsedTimer timer;
    timer.start();
    while (!answer && timer.elapsed() < 2 * std::chrono::milliseconds(kTimeout).count()) {
        // The answer arrives through this thread's events; sleeping here instead would hold it
        // back.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return answer.value_or(t_storedpassword{});
}

} // namespace

// One run has one mode, so at most one of the three tests below does its work and the others skip.
// They can share the folder and the recorded lines for that reason.
class KeyringTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_mode = qEnvironmentVariable("QUARROW_KEYRING_MODE");
        if (m_mode.isEmpty()) {
            // A skip here skips every test of the class.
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
        QTRY_COMPARE_WITH_TIMEOUT(reported("管理密码保存在桌面密钥环中"), 1, 15000);
        // Only the plain word is searched for: in XML the characters <&> may be escaped, and a
        // search for the whole password could then miss it.
        expectNoPasswordIn(ReadText(file()), "first");

        // What the store holds, asked directly.
        CKeychainPasswordStore direct(kService, kTimeout);
        const t_storedpassword held = ReadNow(direct, options->PasswordStoreKey());
        QCOMPARE(int(held.outcome), int(t_storedpassword::Outcome::Found));
        QCOMPARE(held.password, std::string("first 密码 <&>"));

        // A new COptions has nothing in memory, so the password has to come back by way of the
        // file and the store.
        QCOMPARE(fetched(*open()), std::string("first 密码 <&>"));
        auto second = open();
        second->SetOptionText(COptions::LastServerPassword, "second");
        // Waits on the file, since the reported lines already hold the one from the first save.
        QTRY_VERIFY_WITH_TIMEOUT(ReadText(file()).find(kPasswordInStoreMarker) != std::string::npos, 15000);
        QCOMPARE(fetched(*open()), std::string("second"));
        // The key comes from the first object though the second one saved, so this also checks
        // that both use one entry.
        QCOMPARE(ReadNow(direct, options->PasswordStoreKey()).password, std::string("second"));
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
        QTRY_COMPARE_WITH_TIMEOUT(reported("加密保存在设置文件中"), 1, 15000);
        const std::string content = ReadText(file());
        expectNoPasswordIn(content, "hunter2");
        QVERIFY(content.find(kSealedPasswordPrefix) != std::string::npos);
        QCOMPARE(fetched(*open()), std::string("hunter2"));

        CKeychainPasswordStore direct(kService, kTimeout);
        // Nothing was saved under this key, yet the outcome must be NoAnswer: with no store,
        // nobody can say that the entry is missing.
        const t_storedpassword answer = ReadNow(direct, "any");
        QCOMPARE(int(answer.outcome), int(t_storedpassword::Outcome::NoAnswer));
        QVERIFY(!answer.error.empty());
    }

    void aKeyringThatAsksHoldsNothingUp()
    {
        // (The desktop session harness calls the same world "asks".)
        if (m_mode != QLatin1String("asking-provider") && m_mode != QLatin1String("asks")) {
            QSKIP("needs a keyring that asks");
        }
        m_lines.clear();
        // Two seconds, so that giving up on the keyring falls well within the 10000 ms wait below;
        // the default 15 s would outlast it.
        auto options = open(std::chrono::seconds(2));
        QElapsedTimer saving;
        saving.start();
        options->SetOptionText(COptions::LastServerPassword, "hunter2");
        qInfo() << "saving took" << saving.elapsed() << "ms";
        // Sealed in the file before anything is heard from the keyring.
        const std::string content = ReadText(file());
        expectNoPasswordIn(content, "hunter2");
        QVERIFY(content.find(kSealedPasswordPrefix) != std::string::npos);
        QTRY_COMPARE_WITH_TIMEOUT(reported("加密保存在设置文件中"), 1, 10000);
        QCOMPARE(m_types.back(), 0);
        qInfo() << m_lines.back().c_str();
        // A second save does not ask again, nor say it again.
        options->SetOptionText(COptions::LastServerPassword, "hunter3");
        // Longer than the 2 s timeout: had the second save asked again, its report would be in by
        // now.
        QTest::qWait(2500);
        // Counts lines of any text, and comes before the next open(), whose object reports into
        // the same list.
        QCOMPARE(int(m_lines.size()), 1);
        QCOMPARE(fetched(*open()), std::string("hunter3"));
    }

private:
    std::filesystem::path file() const
    {
        return std::filesystem::path(m_dir.filePath("settings.xml").toStdString());
    }

    std::unique_ptr<COptions> open(std::chrono::milliseconds timeout = kTimeout)
    {
        auto options = std::make_unique<COptions>(file(), m_dir.filePath("password.key").toStdString());
        options->SetReporter([this](const std::string& text, int type) {
            m_lines.push_back(text);
            m_types.push_back(type);
        });
        options->SetPasswordStore(std::make_unique<CKeychainPasswordStore>(kService, timeout));
        return options;
    }

    // The password as the window gets it at start, once the store has answered.
    static std::string fetched(COptions& options)
    {
        bool ready = false;
        // If the wait runs out, the text held so far is returned and the caller's comparison fails
        // instead of hanging.
        options.FetchPassword([&ready] { ready = true; });
        QElapsedTimer timer;
        timer.start();
        while (!ready && timer.elapsed() < 2 * std::chrono::milliseconds(kTimeout).count()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return options.GetOptionText(COptions::LastServerPassword);
    }

    int reported(const std::string& part) const
    {
        return int(std::count_if(m_lines.begin(), m_lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        }));
    }

    static void expectNoPasswordIn(const std::string& content, const std::string& password)
    {
        // A failure returns from this helper only: the test is marked failed but runs on.
        QVERIFY2(content.find(password) == std::string::npos, content.c_str());
    }

    QString m_mode;
    QTemporaryDir m_dir;
    std::vector<std::string> m_lines;
    std::vector<int> m_types;
};

// Provides the QCoreApplication whose events the waits process, without needing a display.
QTEST_GUILESS_MAIN(KeyringTest)
#include "keyring_test.moc"
