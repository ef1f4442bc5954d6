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

// The test store's answer; the file is rewritten whole, readable by its owner only.
KeyringResult FileStore(const QString& path, Op op, const QString& key, const QString& password)
{
    QJsonObject store;
    if (FileExists(path)) {
        QByteArray data;
        if (!ReadWholeFile(path, data, 1024 * 1024))
            return {KeyringResult::Kind::Failed, {}, QStringLiteral("не читается хранилище паролей %1").arg(path)};
        store = QJsonDocument::fromJson(data).object();
    }
    switch (op) {
    case Op::Read:
        if (!store.contains(key))
            return {KeyringResult::Kind::NotFound, {}, {}};
        return {KeyringResult::Kind::Ok, store.value(key).toString(), {}};
    case Op::Write: store.insert(key, password); break;
    case Op::Delete: store.remove(key); break;
    }
    if (const Result<Written> written = WriteWholeFile(path, QJsonDocument(store).toJson()); !written)
        return {KeyringResult::Kind::Failed, {}, QStringLiteral("не записано хранилище паролей %1: %2").arg(path, written.Error().Reason)};
    ::chmod(QFile::encodeName(path).constData(), S_IRUSR | S_IWUSR);
    return {};
}

void Answer(QObject* context, KeyringDone done, KeyringResult result)
{
    QMetaObject::invokeMethod(
        context, [done = std::move(done), result = std::move(result)] { done(result); }, Qt::QueuedConnection);
}

KeyringResult FromJob(QKeychain::Job* job)
{
    switch (job->error()) {
    case QKeychain::NoError: return {};
    case QKeychain::EntryNotFound: return {KeyringResult::Kind::NotFound, {}, {}};
    default:
        return {KeyringResult::Kind::Failed, {},
                QStringLiteral("хранилище паролей рабочего стола недоступно: %1").arg(job->errorString())};
    }
}

void Run(QKeychain::Job* job, QObject* context, KeyringDone done, bool read)
{
    job->setAutoDelete(true);
    // Never the library's own fallback into a settings file.
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, context, [done, read](QKeychain::Job* j) {
        KeyringResult result = FromJob(j);
        if (read && result.Ok())
            result.Password = static_cast<QKeychain::ReadPasswordJob*>(j)->textData();
        done(result);
    });
    job->start();
}

}  // namespace

QString KeyringKey(const QString& user, const QString& collectionUrl)
{
    return user + QLatin1Char('@') + collectionUrl;
}

void ReadKeyringPassword(const QString& key, QObject* context, KeyringDone done)
{
    if (const QString store = TestStore(); !store.isEmpty()) {
        Answer(context, std::move(done), FileStore(store, Op::Read, key, QString()));
        return;
    }
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(key);
    Run(job, context, std::move(done), true);
}

void WriteKeyringPassword(const QString& key, const QString& password, QObject* context, KeyringDone done)
{
    if (const QString store = TestStore(); !store.isEmpty()) {
        Answer(context, std::move(done), FileStore(store, Op::Write, key, password));
        return;
    }
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setKey(key);
    job->setTextData(password);
    Run(job, context, std::move(done), false);
}

void DeleteKeyringPassword(const QString& key, QObject* context, KeyringDone done)
{
    if (const QString store = TestStore(); !store.isEmpty()) {
        Answer(context, std::move(done), FileStore(store, Op::Delete, key, QString()));
        return;
    }
    auto* job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(key);
    Run(job, context, [done](const KeyringResult& r) { done(r.What == KeyringResult::Kind::NotFound ? KeyringResult{} : r); },
        false);
}

}  // namespace platform
