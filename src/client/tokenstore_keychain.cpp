#include "tokenstore_keychain.h"
// Each wait connects with a local context object (the call's QObject or its event loop), so no
// lambda outlives the locals it reads by reference:
// clazy:excludeall=lambda-in-connect

#include "base/waitwithoutinput.h"

#include <qt6keychain/keychain.h>

namespace {

// Starts the job and waits for it without taking user input. A job that outlives the limit is
// left running: deleting a job whose D-Bus call is still pending is unsafe, and with auto-delete on
// it removes itself whenever it does finish.
KeychainJobResult run(QKeychain::Job *job, int timeoutMs)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    KeychainJobResult result;
    bool finished = false;
    QObject thisCall; // the answer is taken only while this call waits for it
    QObject::connect(job, &QKeychain::Job::finished, &thisCall, [&](QKeychain::Job *done) {
        finished = true;
        result.ok = done->error() == QKeychain::NoError;
        result.notFound = done->error() == QKeychain::EntryNotFound;
        if (!result.ok)
            result.errorText = done->errorString();
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(done); read && result.ok)
            result.text = read->textData();
    });
    job->start();
    if (!finished)
        WaitWithoutInput(job, &QKeychain::Job::finished, timeoutMs);
    if (!finished) {
        result.timedOut = true;
        result.errorText = QStringLiteral("no answer within %1 ms").arg(timeoutMs);
    }
    return result;
}

} // namespace

KeychainJobResult keychainWrite(const QString &service, const QString &key, const QString &secret, int timeoutMs)
{
    auto *job = new QKeychain::WritePasswordJob(service);
    job->setKey(key);
    job->setTextData(secret);
    return run(job, timeoutMs);
}

KeychainJobResult keychainRead(const QString &service, const QString &key, int timeoutMs)
{
    auto *job = new QKeychain::ReadPasswordJob(service);
    job->setKey(key);
    return run(job, timeoutMs);
}

KeychainJobResult keychainRemove(const QString &service, const QString &key, int timeoutMs)
{
    auto *job = new QKeychain::DeletePasswordJob(service);
    job->setKey(key);
    return run(job, timeoutMs);
}
