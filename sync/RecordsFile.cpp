// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/RecordsFile.h"

#include <QJsonDocument>
#include <algorithm>

#include "platform/Files.h"

namespace notesync {

namespace {

// The largest records file read: a record is some 150 bytes, and a century
// of daily notes some 36 500 records, forty years of a full timetable some
// 100 000 lessons.
constexpr qint64 kMaxRecordsBytes = 64 * 1024 * 1024;

}  // namespace

// Every return leaves `root` as the caller should see it: an empty object for a missing file or
// for any failure, and the whole parsed object only after all checks pass.
bool ReadRecordsFile(const QString& path, const QString& whose, std::initializer_list<int> versions,
                     QJsonObject& root, QString* reason)
{
    root = QJsonObject();
    if (!platform::FileExists(path))
        return true;
    QByteArray data;
    if (!platform::ReadWholeFile(path, data, kMaxRecordsBytes)) {
        if (reason)
            *reason = QStringLiteral("не читается файл состояния %1: %2").arg(whose, path);
        return false;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    // toInt gives 0 for a missing or non-numeric "version", so such a file is refused unless 0 is
    // among `versions`; for text that did not parse, doc.object() is empty and the parse error
    // refuses it anyway.
    const int version = doc.object().value(QStringLiteral("version")).toInt();
    // A parse error, a non-object top level and an unlisted version all give the same "damaged"
    // reason, so the caller cannot tell them apart.
    if (error.error != QJsonParseError::NoError || !doc.isObject() ||
        std::find(versions.begin(), versions.end(), version) == versions.end()) {
        if (reason)
            *reason = QStringLiteral("файл состояния %1 повреждён: %2").arg(whose, path);
        return false;
    }
    root = doc.object();
    return true;
}

bool WriteRecordsFile(const QString& path, int version, const QJsonObject& collections, QString* reason)
{
    // The file always holds just these two keys; anything else a read file held beside
    // "collections" is not carried over.
    const QJsonObject root{{QStringLiteral("version"), version}, {QStringLiteral("collections"), collections}};
    const platform::Result<platform::Written> written =
        platform::WriteWholeFile(path, QJsonDocument(root).toJson(QJsonDocument::Indented));
    // `reason` is filled only on failure and only when the caller passed one.
    if (!written && reason)
        *reason = written.Error().Reason;
    return bool(written);
}

std::unique_ptr<QLockFile> LockRecords(const QString& path, const QString& folder, const QString& busy,
                                       QString& problem)
{
    auto lock = std::make_unique<QLockFile>(path);
    // The stale time is 60 × 60 × 1000 = 3 600 000 ms, one hour.
    lock->setStaleLockTime(60 * 60 * 1000);
    // A timeout of 0 makes tryLock return at once instead of waiting for the other holder.
    if (lock->tryLock(0))
        return lock;
    // Only LockFailedError means another sync holds the lock; a permission or unknown error is
    // reported as the folder's problem.
    problem = lock->error() == QLockFile::LockFailedError
                  ? busy
                  : QStringLiteral("в папке данных не создаётся файл блокировки: %1").arg(folder);
    return nullptr;
}

}  // namespace notesync
