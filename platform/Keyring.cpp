/*
 * Turns the keyring library's asynchronous jobs into calls that return a result. Read and Write
 * hand Wait a function that starts a request; StartRead and StartWrite build the job, and Start
 * runs it. When the job finishes, its error becomes one of three results and goes to the answer,
 * which fills a record shared with Wait and stops Wait's event loop. The wait limit is one value
 * shared by every keyring object.
 */
#include "platform/Keyring.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <qt6keychain/keychain.h>

namespace {
const QString kService = QStringLiteral("Zephkora");
int g_waitLimitMs = CKeyring::kDefaultWaitLimitMs;

CKeyring::Result ResultOf(const QKeychain::Job& job, QString& error) {
    switch (job.error()) {
    case QKeychain::NoError:
        return CKeyring::Ok;
    case QKeychain::EntryNotFound:
        return CKeyring::NotFound;
    default:
        // Only this branch fills error, so a missing entry carries no reason.
        error = job.errorString();
        return CKeyring::Unavailable;
    }
}

// Starts the job; it deletes itself once it has answered. A job that never answers is left to
// the keyring library (nothing here waits for it any more).
template <class JobType>
void Start(JobType* job, const QString& key, std::function<void(JobType&)> prepare, CKeyring::Answer answer) {
    job->setAutoDelete(true);
    job->setKey(key);
    job->setInsecureFallback(false);
    // Reading and deleting pass an empty function here, and calling that would throw.
    if (prepare)
        prepare(*job);
    QObject::connect(job, &QKeychain::Job::finished, [answer](QKeychain::Job* finished) {
        QString error;
        const CKeyring::Result result = ResultOf(*finished, error);
        QString secret;
        // The cast gives null for write and delete jobs, so their answers carry an empty secret.
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished); read && result == CKeyring::Ok)
            secret = read->textData();
        answer(result, secret, error);
    });
    job->start();
}
} // namespace

CKeyring::Result CKeyring::Wait(const std::function<void(Answer)>& start, QString* secret, QString* error) {
    // The answer may come after this call gave up: it then lands in the shared record, which
    // outlives the wait, and the loop it would stop is gone.
    struct Record {
        bool answered = false;
        Result result = Unavailable;
        QString secret;
        QString error;
        QPointer<QEventLoop> loop;
    };
    auto record = std::make_shared<Record>();
    QEventLoop loop;
    record->loop = &loop;
    start([record](Result result, const QString& value, const QString& why) {
        // The first answer counts; this also turns away one that comes after the limit, when
        // answered was set below.
        if (record->answered)
            return;
        record->answered = true;
        record->result = result;
        record->secret = value;
        record->error = why;
        if (record->loop)
            record->loop->quit();
    });
    // An answer given inside start has already filled the record. Its quit() came before exec()
    // and has no effect on it, so entering the loop would wait out the whole limit.
    if (!record->answered) {
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(WaitLimitMs());
        // Other events of this thread are handled in here, so unrelated code, even another Read,
        // can run before this returns.
        loop.exec();
    }
    record->loop = nullptr;
    if (!record->answered) {
        record->answered = true; // a late answer is ignored
        if (error)
            *error = QStringLiteral("the keyring did not answer within %1 ms").arg(WaitLimitMs());
        return Unavailable;
    }
    // On NotFound neither secret nor error is touched: the caller keeps what they held before.
    if (secret && record->result == Ok)
        *secret = record->secret;
    if (error && record->result == Unavailable)
        *error = record->error;
    return record->result;
}

CKeyring::Result CKeyring::Read(const QString& key, QString& secret, QString* error) {
    return Wait([this, key](Answer answer) { StartRead(key, std::move(answer)); }, &secret, error);
}

CKeyring::Result CKeyring::Write(const QString& key, const QString& secret, QString* error) {
    const Result result = Wait(
        [this, key, secret](Answer answer) { StartWrite(key, secret, std::move(answer)); }, nullptr, error);
    // Deleting what is not there leaves the keyring as asked.
    return secret.isEmpty() && result == NotFound ? Ok : result;
}

void CKeyring::StartRead(const QString& key, Answer answer) {
    Start<QKeychain::ReadPasswordJob>(new QKeychain::ReadPasswordJob(kService), key, {}, std::move(answer));
}

void CKeyring::StartWrite(const QString& key, const QString& secret, Answer answer) {
    // An empty secret is never stored: it picks the delete job, whose NotFound Write reports as
    // Ok.
    if (secret.isEmpty()) {
        Start<QKeychain::DeletePasswordJob>(new QKeychain::DeletePasswordJob(kService), key, {},
                                            std::move(answer));
        return;
    }
    Start<QKeychain::WritePasswordJob>(
        new QKeychain::WritePasswordJob(kService), key,
        [secret](QKeychain::WritePasswordJob& job) { job.setTextData(secret); }, std::move(answer));
}

CKeyring& CKeyring::Instance() {
    static CKeyring desktop;
    // Asked on each call, so an object installed or taken out counts from the next call on.
    CKeyring* installed = InstalledSlot<CKeyring>::Get();
    return installed ? *installed : desktop;
}

int CKeyring::WaitLimitMs() {
    return g_waitLimitMs;
}

void CKeyring::SetWaitLimitMs(int ms) {
    // For example, 200 stays 200, while 0 and -1 both give 5000.
    g_waitLimitMs = ms > 0 ? ms : kDefaultWaitLimitMs;
}
