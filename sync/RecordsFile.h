// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The records a sync keeps beside the data (sync-state.json for the notes,
// lessons-sync-state.json for the lessons calendar): one JSON object with a
// "version" and the records of each collection under "collections", read
// within a size limit, written through the one safe writer, and guarded by
// a lock file so that one sync at a time changes them.

#include <QJsonObject>
#include <QLockFile>
#include <QString>
#include <initializer_list>
#include <memory>

namespace notesync {

// The object in the records file `path`: an empty object when there is no
// such file; false, with the reason, when it cannot be read, is not a JSON
// object, or has a version other than `versions`.  `whose` names the records
// in the reason ("синхронизации", "календаря занятий").
bool ReadRecordsFile(const QString& path, const QString& whose, std::initializer_list<int> versions,
                     QJsonObject& root, QString* reason);

// Writes `collections` under `version` to `path`; false, with the system's
// reason, when the file could not be replaced (the old one then stays).
bool WriteRecordsFile(const QString& path, int version, const QJsonObject& collections, QString* reason);

// The lock at `path`, taken, or null with `problem`: `busy` when another sync
// holds it, otherwise that the data folder `folder` takes no lock file.  A
// lock left by a killed sync names a process that no longer runs, and is
// taken over at once; the age limit only covers a lock from another computer
// sharing the folder, and is far above any sync's time.
std::unique_ptr<QLockFile> LockRecords(const QString& path, const QString& folder, const QString& busy,
                                       QString& problem);

}  // namespace notesync
