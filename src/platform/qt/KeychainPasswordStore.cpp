/*
 * Runs each read, write or delete of a password as a QtKeychain job with a timer beside it.
 * StartJob takes whichever of the two reports first, and queues the result as a t_answer onto
 * m_jobs. Read and Write then turn that answer into their callback's terms, while Remove drops it.
 * Destroying the store destroys m_jobs, and with it the running jobs and the answers still queued.
 */
#include "platform/qt/KeychainPasswordStore.h"

#include <QCoreApplication>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

// A copy of what the job ended with, since the queued callback may run after the job has deleted
// itself.
struct t_answer
{
    bool finished = false; // false: no answer in time
    QKeychain::Error error = QKeychain::OtherError;
    QString errorText;
    QByteArray data;
};

// Starts the job; `done` gets its answer, or a timed-out one, exactly once, unless the store (the
// jobs' parent) goes first.
template <class Job, class Prepare>
void StartJob(QObject* jobs, const QString& service, const std::string& key,
              std::chrono::milliseconds timeout, Prepare prepare, std::function<void(const t_answer&)> done)
{
    auto* job = new Job(service, jobs);
    // Deletes itself once it has ended, even long after its answer stopped counting. (Nothing may
    // disconnect its signals: QtKeychain runs its jobs one by one, the next when one ends.)
    job->setAutoDelete(true);
    // Without a usable secret store the job fails instead of keeping the password in plain
    // settings.
    job->setInsecureFallback(false);
    job->setKey(QString::fromStdString(key));
    prepare(*job);
    auto* timer = new QTimer(job);
    timer->setSingleShot(true);
    // Shared, because finish is copied into both connections below and the copies must see one
    // flag.
    auto answered = std::make_shared<bool>(false);
    const auto finish = [jobs, answered, done = std::move(done)](const t_answer& answer) {
        // The first caller gets false from the exchange and goes on; a later one gets true and
        // leaves.
        if (std::exchange(*answered, true)) {
            return;
        }
        // Outside the job's own signal: the answer may open a dialog.
        QMetaObject::invokeMethod(
            jobs, [done, answer] { done(answer); }, Qt::QueuedConnection);
    };
    QObject::connect(job, &QKeychain::Job::finished, job, [finish](QKeychain::Job* ended) {
        t_answer answer{true, ended->error(), ended->errorString(), {}};
        // The cast gives null for write and delete jobs, so their data stays empty.
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(ended)) {
            answer.data = read->binaryData();
        }
        finish(answer);
    });
    // The job itself is not stopped here; it goes on and its later result is dropped by finish.
    QObject::connect(timer, &QTimer::timeout, job, [finish] {
        finish({false,
                QKeychain::OtherError,
                QCoreApplication::translate("KeychainPasswordStore", "密钥环没有及时响应"),
                {}});
    });
    // The clock starts before the job does, so time spent behind other jobs in QtKeychain's queue
    // counts towards the limit.
    timer->start(timeout);
    job->start();
}

std::string ErrorText(const t_answer& answer)
{
    return answer.errorText.isEmpty()
               ? QCoreApplication::translate("KeychainPasswordStore", "未知错误").toStdString()
               : answer.errorText.toStdString();
}

} // namespace

CKeychainPasswordStore::CKeychainPasswordStore(QString service, std::chrono::milliseconds timeout)
    : m_service(std::move(service)), m_timeout(timeout), m_jobs(std::make_unique<QObject>())
{}

CKeychainPasswordStore::~CKeychainPasswordStore() = default;

void CKeychainPasswordStore::Read(const std::string& key, ReadDone done)
{
    StartJob<QKeychain::ReadPasswordJob>(
        m_jobs.get(), m_service, key, m_timeout, [](auto&) {},
        [done = std::move(done)](const t_answer& answer) {
            // A missing entry is a real answer and is kept apart from failure: a timeout, a
            // refusal or a locked store all become NoAnswer with a text.
            if (answer.finished && answer.error == QKeychain::NoError) {
                done({t_storedpassword::Outcome::Found, answer.data.toStdString(), {}});
            } else if (answer.finished && answer.error == QKeychain::EntryNotFound) {
                done({t_storedpassword::Outcome::NotFound, {}, {}});
            } else {
                done({t_storedpassword::Outcome::NoAnswer, {}, ErrorText(answer)});
            }
        });
}

void CKeychainPasswordStore::Write(const std::string& key, std::string_view password, WriteDone done)
{
    // Copies the password by length, so zero bytes survive. StartJob calls prepare before it
    // returns, which is why the lambda may hold bytes by reference.
    const QByteArray bytes(password.data(), static_cast<qsizetype>(password.size()));
    StartJob<QKeychain::WritePasswordJob>(
        m_jobs.get(), m_service, key, m_timeout,
        [&bytes](QKeychain::WritePasswordJob& job) { job.setBinaryData(bytes); },
        [done = std::move(done)](const t_answer& answer) {
            const bool stored = answer.finished && answer.error == QKeychain::NoError;
            done(stored, stored ? std::string() : ErrorText(answer));
        });
}

void CKeychainPasswordStore::Remove(const std::string& key)
{
    // Nobody is told how the removal went; a failure or timeout passes silently.
    StartJob<QKeychain::DeletePasswordJob>(
        m_jobs.get(), m_service, key, m_timeout, [](auto&) {}, [](const t_answer&) {});
}

std::unique_ptr<CPasswordStore> MakeDesktopPasswordStore()
{
    // The caller gets a null pointer here and must be ready for it. An unset variable does not
    // match and selects the keychain.
    if (qEnvironmentVariable(kPasswordStoreVariable) == QLatin1String("none")) {
        return nullptr;
    }
    return std::make_unique<CKeychainPasswordStore>(QStringLiteral("Quarrow Server Interface"));
}
