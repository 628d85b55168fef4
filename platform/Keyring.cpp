#include "platform/Keyring.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace {
const QString kService = QStringLiteral("Zephkora");
CKeyring* g_override = nullptr;

CKeyring::Result Run(QKeychain::Job& job, QString* error) {
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    switch (job.error()) {
    case QKeychain::NoError:
        return CKeyring::Ok;
    case QKeychain::EntryNotFound:
        return CKeyring::NotFound;
    default:
        if (error)
            *error = job.errorString();
        return CKeyring::Unavailable;
    }
}
} // namespace

CKeyring::Result CKeyring::Read(const QString& key, QString& secret, QString* error) {
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(key);
    job.setInsecureFallback(false);
    const Result result = Run(job, error);
    if (result == Ok)
        secret = job.textData();
    return result;
}

CKeyring::Result CKeyring::Write(const QString& key, const QString& secret, QString* error) {
    if (secret.isEmpty()) {
        QKeychain::DeletePasswordJob job(kService);
        job.setKey(key);
        job.setInsecureFallback(false);
        const Result result = Run(job, error);
        return result == NotFound ? Ok : result;
    }
    QKeychain::WritePasswordJob job(kService);
    job.setKey(key);
    job.setInsecureFallback(false);
    job.setTextData(secret);
    return Run(job, error);
}

CKeyring& CKeyring::Instance() {
    static CKeyring desktop;
    return g_override ? *g_override : desktop;
}

void CKeyring::SetInstance(CKeyring* keyring) {
    g_override = keyring;
}
