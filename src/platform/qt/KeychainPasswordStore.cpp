/*
 * Turns QtKeychain's asynchronous jobs into blocking calls. Read, Write and Remove each start one
 * job through RunJob, which spins a local event loop until the job finishes or the time is up,
 * then map the outcome to their own result. A failure leaves its text in m_lastError, and a later
 * success does not clear it.
 */
#include "platform/qt/KeychainPasswordStore.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

struct t_answer
{
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString errorText;
    QByteArray data;
};

// Runs the job and waits for it. A job that outlives the wait deletes itself when it ends, and
// its late answer goes nowhere.
template <class Job, class Prepare>
t_answer RunJob(const QString& service, const std::string& key, std::chrono::milliseconds timeout,
                Prepare prepare)
{
    // Shared with the finished handler, which holds its own reference to the answer.
    auto answer = std::make_shared<t_answer>();
    auto* job = new Job(service);
    job->setAutoDelete(true);
    // Without a usable secret store the job then fails instead of keeping the password in plain
    // text.
    job->setInsecureFallback(false);
    job->setKey(QString::fromStdString(key));
    prepare(*job);
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [answer, &loop](QKeychain::Job* done) {
        answer->finished = true;
        answer->error = done->error();
        answer->errorText = done->errorString();
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done)) {
            answer->data = read->binaryData();
        }
        loop.quit();
    });
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    job->start();
    // If the job has already finished inside start, its quit came before exec and would be lost,
    // and the loop would wait out the whole timeout.
    if (!answer->finished) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // The handler refers to the local loop, so it must not run once this function returns.
    QObject::disconnect(job, &QKeychain::Job::finished, &loop, nullptr);
    if (!answer->finished) {
        answer->errorText = QStringLiteral("密钥环没有及时响应");
    }
    return std::move(*answer);
}

std::string ErrorText(const t_answer& answer)
{
    return answer.errorText.isEmpty() ? std::string("未知错误") : answer.errorText.toStdString();
}

} // namespace

CKeychainPasswordStore::CKeychainPasswordStore(QString service, std::chrono::milliseconds timeout)
    : m_service(std::move(service)), m_timeout(timeout)
{}

t_storedpassword CKeychainPasswordStore::Read(const std::string& key)
{
    const t_answer answer = RunJob<QKeychain::ReadPasswordJob>(m_service, key, m_timeout, [](auto&) {});
    if (answer.finished && answer.error == QKeychain::NoError) {
        return {t_storedpassword::Outcome::Found, answer.data.toStdString(), {}};
    }
    // A missing entry is a real answer, unlike a timeout or store error, and leaves m_lastError
    // alone.
    if (answer.finished && answer.error == QKeychain::EntryNotFound) {
        return {t_storedpassword::Outcome::NotFound, {}, {}};
    }
    m_lastError = ErrorText(answer);
    return {t_storedpassword::Outcome::NoAnswer, {}, m_lastError};
}

bool CKeychainPasswordStore::Write(const std::string& key, std::string_view password)
{
    // Built with an explicit length, so zero bytes inside the password are kept. The lambda may
    // refer to it because RunJob calls prepare before returning.
    const QByteArray bytes(password.data(), static_cast<qsizetype>(password.size()));
    const t_answer answer = RunJob<QKeychain::WritePasswordJob>(
        m_service, key, m_timeout, [&bytes](QKeychain::WritePasswordJob& job) { job.setBinaryData(bytes); });
    if (answer.finished && answer.error == QKeychain::NoError) {
        return true;
    }
    m_lastError = ErrorText(answer);
    return false;
}

bool CKeychainPasswordStore::Remove(const std::string& key)
{
    const t_answer answer = RunJob<QKeychain::DeletePasswordJob>(m_service, key, m_timeout, [](auto&) {});
    // Removing an entry that is not there counts as success, since the wanted state already holds.
    if (answer.finished && (answer.error == QKeychain::NoError || answer.error == QKeychain::EntryNotFound)) {
        return true;
    }
    m_lastError = ErrorText(answer);
    return false;
}

std::unique_ptr<CPasswordStore> MakeDesktopPasswordStore()
{
    // The comparison is exact: "None" or an unset variable still selects the keychain. Callers
    // must expect a null pointer.
    if (qEnvironmentVariable(kPasswordStoreVariable) == QLatin1String("none")) {
        return nullptr;
    }
    return std::make_unique<CKeychainPasswordStore>(QStringLiteral("Quarrow Server Interface"));
}
