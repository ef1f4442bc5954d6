// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Keyring.h"

#include <qt6keychain/keychain.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <sys/stat.h>

#include "platform/Files.h"

namespace platform {

namespace {

const QString kService = QStringLiteral("godnik-sync");

// The test store named by GODNIK_KEYRING=file:<path>; empty when unset.
QString TestStore()
{
    const QString setting = qEnvironmentVariable("GODNIK_KEYRING");
    return setting.startsWith(QStringLiteral("file:")) ? setting.mid(5) : QString();
}

enum class Op { Read, Write, Delete };

// What the keyring answered: for a read, the password or nothing when none
// is stored; for a write or a delete, done (no value).
using Answered = Result<std::optional<QString>>;

Failure KeyringFailure(const QString& reason)
{
    return Failure({}, reason);
}

// The test store's answer; the file is rewritten whole, readable by its owner only.
Answered FileStore(const QString& path, Op op, const QString& key, const QString& password)
{
    QJsonObject store;
    if (FileExists(path)) {
        QByteArray data;
        if (!ReadWholeFile(path, data, 1024 * 1024))
            return KeyringFailure(QStringLiteral("не читается хранилище паролей %1").arg(path));
        store = QJsonDocument::fromJson(data).object();
    }
    switch (op) {
    case Op::Read:
        if (!store.contains(key))
            return std::optional<QString>();
        return std::optional<QString>(store.value(key).toString());
    case Op::Write: store.insert(key, password); break;
    case Op::Delete: store.remove(key); break;
    }
    if (const Result<Written> written = WriteWholeFile(path, QJsonDocument(store).toJson()); !written)
        return KeyringFailure(QStringLiteral("не записано хранилище паролей %1: %2").arg(path, written.Error().Reason));
    ::chmod(QFile::encodeName(path).constData(), S_IRUSR | S_IWUSR);
    return std::optional<QString>();
}

// A write or a delete is done or failed; a password it does not give.
Result<> Done(const Answered& answered)
{
    if (!answered)
        return answered.Error();
    return {};
}

template <class Callback>
void Answer(QObject* context, Callback done, Answered result)
{
    QMetaObject::invokeMethod(
        context, [done = std::move(done), result = std::move(result)] { done(result); }, Qt::QueuedConnection);
}

Answered FromJob(QKeychain::Job* job, Op op)
{
    switch (job->error()) {
    case QKeychain::NoError:
        if (op == Op::Read)
            return std::optional<QString>(static_cast<QKeychain::ReadPasswordJob*>(job)->textData());
        return std::optional<QString>();
    case QKeychain::EntryNotFound:
        // Deleting a password that is not there is no failure; for a read,
        // no password is stored.
        if (op != Op::Write)
            return std::optional<QString>();
        return KeyringFailure(QString());
    default:
        return KeyringFailure(QStringLiteral("хранилище паролей рабочего стола недоступно: %1").arg(job->errorString()));
    }
}

void Run(QKeychain::Job* job, QObject* context, std::function<void(const Answered&)> done, Op op)
{
    job->setAutoDelete(true);
    // Never the library's own fallback into a settings file.
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, context,
                     [done = std::move(done), op](QKeychain::Job* j) { done(FromJob(j, op)); });
    job->start();
}

}  // namespace

QString KeyringKey(const QString& user, const QString& collectionUrl)
{
    return user + QLatin1Char('@') + collectionUrl;
}

void ReadKeyringPassword(const QString& key, QObject* context, KeyringRead done)
{
    if (const QString store = TestStore(); !store.isEmpty()) {
        Answer(context, std::move(done), FileStore(store, Op::Read, key, QString()));
        return;
    }
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(key);
    Run(job, context, std::move(done), Op::Read);
}

void WriteKeyringPassword(const QString& key, const QString& password, QObject* context, KeyringDone done)
{
    const auto finish = [done = std::move(done)](const Answered& r) { done(Done(r)); };
    if (const QString store = TestStore(); !store.isEmpty()) {
        Answer(context, finish, FileStore(store, Op::Write, key, password));
        return;
    }
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setKey(key);
    job->setTextData(password);
    Run(job, context, finish, Op::Write);
}

void DeleteKeyringPassword(const QString& key, QObject* context, KeyringDone done)
{
    const auto finish = [done = std::move(done)](const Answered& r) { done(Done(r)); };
    if (const QString store = TestStore(); !store.isEmpty()) {
        Answer(context, finish, FileStore(store, Op::Delete, key, QString()));
        return;
    }
    auto* job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(key);
    Run(job, context, finish, Op::Delete);
}

}  // namespace platform
