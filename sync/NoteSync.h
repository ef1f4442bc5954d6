// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One sync of the day notes with a CalDAV calendar collection.
//
// NoteSync reads the notes folder and the sync state, asks the server what
// the collection holds, decides per note with syncplan::PlanNote (model/SyncPlan)
// and carries the actions out one request at a time.  It runs on the event
// loop and never blocks it; Finished reports the outcome once.
//
// What it promises, for the notes:
// - a network or server failure stops the sync and changes no local file
//   beyond the complete replacements already done;
// - a note changed on both sides keeps the local file and gets the server's
//   text below the line "— версия с сервера (<date>) —"; both sides then hold
//   that merged text;
// - a note file is replaced or deleted only while it is still what the sync
//   read at its start; a file that changed meanwhile waits for the next sync;
// - a server text that the Windows-1251 note file cannot hold is reported and
//   not written;
// - a notes folder missing as a whole deletes nothing on the server;
// - a journal entry that another client (a phone) made under a name of its
//   own, dated on a day, is that day's note: for a day without a note it
//   becomes the note and keeps syncing as that entry; for a day with one,
//   its text is added below the note under the line a conflict uses, and the
//   entry is deleted once the note holding its text is on the server.  An
//   entry whose text the note already holds is only deleted, so a retry
//   after a failure never adds a text twice.
//
// The sync state (sync-state.json in the data folder) records, per
// collection URL, per note the server's ETag and the SHA-256 of the local
// file as both sides were left (and the other client's object name when
// the note lives in another client's entry), the other clients' objects
// that hold no note, and the server's sync token.  The records of
// one collection are never touched by a sync with another: a mistyped URL
// that fails leaves them as they were, and the next sync with the right URL
// goes on from them.  The file is written only when the records changed, and
// a damaged file only by a sync that succeeded.  A merge of both sides' texts
// is recorded before the note file gets the merged text, so that a retry
// after a failed upload uploads that text instead of merging once more.  One sync at a
// time works on a data folder: a window and a cron job that start together
// would both read the same state and write it over each other, so the second
// finds the lock file (sync-state.json.lock) taken and fails at once.

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QLockFile>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "platform/CalDav.h"
#include "platform/NoteJournal.h"
#include "model/SyncPlan.h"

namespace notesync {

// How a sync ended.
enum class SyncStatus {
    Ok,            // everything synced
    Failed,        // stopped by a failure (network, server, account, state file)
    NotesKept,     // finished, but some notes need the user: conflicts kept,
                   // server texts the note file cannot hold, files changed meanwhile
};

struct SyncReport {
    SyncStatus Status = SyncStatus::Ok;
    QString Failure;                  // why it stopped (Failed)
    platform::ServerFault FailureKind = platform::ServerFault::None;
    QString CollectionName;           // the collection's display name, when read
    bool NoCalendar = false;          // failed: the URL names no calendar (see CalDavClient::Discover)
    QString Certificate;              // failed: the fingerprint of the certificate refused (platform::ServerAnswer)
    int Uploaded = 0;
    int Downloaded = 0;
    int DeletedLocal = 0;
    int DeletedOnServer = 0;
    QList<platform::NoteDate> Conflicts;    // both texts kept in the local file
    QList<platform::NoteDate> NotStorable;  // server text beyond Windows-1251
    QList<platform::NoteDate> Skipped;      // changed meanwhile, or unreadable
    QList<platform::NoteDate> LocalChanged; // note files written or deleted
    QStringList Warnings;             // one line each, for the user
    QDateTime FinishedAt;
};

// The record of one note at the end of the last sync.
struct NoteRecord {
    QString Etag;
    QString Hash;
    // A merge begun (see syncplan::NoteFacts): the hash of the file it was
    // made from and the ETag of the server's object merged in; empty when none.
    QString MergedFromHash;
    QString MergedEtag;
    // The name of the object that holds the note when another client made
    // it (a phone's journal entry); empty for the program's own name.
    QString Object;
    friend bool operator==(const NoteRecord&, const NoteRecord&) = default;
};

// The records of one collection.
struct CollectionRecords {
    QString SyncToken;
    QMap<QString, NoteRecord> Notes;  // by note file name, "2025-3-5.txt"
    // Other clients' objects that hold no day's note (events, entries
    // without a day or without text), by name, with the ETag they were read
    // at: read again only once they change.
    QMap<QString, QString> Others;
    friend bool operator==(const CollectionRecords&, const CollectionRecords&) = default;
};

// The sync state file: the records of every collection synced, by its URL.
struct SyncState {
    QMap<QString, CollectionRecords> Collections;
};

// The state file's name in the data folder.
QString SyncStateFileName();
// The lock file's name in the data folder, held while a sync runs.
QString SyncLockFileName();
// Reads the state; a missing file is an empty state.  False with the reason
// for a file that cannot be read or is damaged.  A file of the first version
// (one collection) is read as the records of its collection.
bool ReadSyncState(const QString& path, SyncState& state, QString* reason = nullptr);
// Writes the state, all or nothing.
bool WriteSyncState(const QString& path, const SyncState& state, QString* reason = nullptr);

// The SHA-256 of a note file's bytes, as hex.
QString NoteHash(const QByteArray& bytes);

// The line put above the server's text in a note changed on both sides.
QString ServerVersionLine(const QDate& date);

// The text of a note changed on both sides: the local text, then the line,
// then the server's text.
QString MergedNoteText(const QString& local, const QString& server, const QDate& date);

class NoteSync : public QObject {
    Q_OBJECT
public:
    // `dataFolder` holds NOTEs/ and the state file.
    NoteSync(platform::DavAccount account, QString dataFolder, QObject* parent = nullptr);
    ~NoteSync() override;

    // Starts the sync; Finished follows once, from the event loop.
    void Start();
    bool Running() const { return running_; }
    // The request timeout of the transport (ms).
    void SetTimeout(int ms);

signals:
    void Finished(const notesync::SyncReport& report);

private:
    struct Local {
        bool Exists = false;
        QByteArray Bytes;
        QString Hash;
    };
    struct Work {
        platform::NoteDate Date;
        syncplan::NoteAction Action = syncplan::NoteAction::Nothing;
        platform::DavMember Server;  // Url always set; Etag when the server has it
        bool OnServer = false;
        bool Retried = false;        // a refused upload was tried again once
    };

    void Fail(const QString& reason, platform::ServerFault kind = platform::ServerFault::None);
    // A request's failure: its reason, and its fault for the report.
    void Fail(const platform::Failure& failure);
    void Finish();
    void ScanLocal();
    void Listed(const platform::DavListing& listing, bool incremental);
    // Reads the other clients' objects of unread_ one by one, then plans.
    void ReadOthers();
    void Plan(const QMap<QString, platform::DavMember>& server);
    void Next();
    void DoUpload(const Work& w, bool asNew);
    // Puts the local text of `w` over the server's object `previous` (or as a
    // new object).
    void PutLocal(const Work& w, bool asNew, const QByteArray& previous);
    void DoDownload(const Work& w);
    void DoDeleteLocal(const Work& w);
    void DoDeleteServer(const Work& w);
    void DoMerge(const Work& w);
    // Another client's entry of a day: taken in by that day's note once the
    // note's own work is done.
    struct Entry {
        platform::NoteDate Date;
        platform::DavMember Member;
        QString Text;
    };
    void TakeIn(const Entry& e);
    void PutTakenIn(const Entry& e, const QString& merged, const QString& hash);
    void DeleteTakenIn(const Entry& e);
    void MergeWith(const Work& w, const QString& serverText, const QString& serverEtag, const QByteArray& serverObject);
    // The note text of the server's reply `r` to fetching the object of
    // `w`.  Nothing when the reply has none: then a failure that stops the
    // sync has ended it, or the note was skipped with a warning (`unfetched`
    // for a failed fetch, %1 the day and %2 the reason) and the work goes on.
    std::optional<QString> FetchedText(const Work& w, const platform::Result<platform::DavObject>& r,
                                       const QString& unfetched);

    QString NotePath(const platform::NoteDate& d) const;
    QUrl MemberUrl(const platform::NoteDate& d) const;
    // The URL of the object that holds the note of `d`: `object` (a name of
    // another client's), or the program's own name when empty.
    QUrl ObjectUrl(const platform::NoteDate& d, const QString& object) const;
    // True when the note file is still as the scan read it.
    bool StillAsRead(const platform::NoteDate& d) const;
    // Replaces the note file with `text`; false with a warning.
    bool WriteLocal(const platform::NoteDate& d, const QString& text, QString& hash);
    // Records the note of `d` as both sides hold it, in the object `object`.
    void Record(const platform::NoteDate& d, const QString& etag, const QString& hash, const QString& object);
    // Writes the state file now, with this collection's records as they are;
    // false with a warning when it could not be written.
    bool SaveState(const platform::NoteDate& d);
    void Forget(const platform::NoteDate& d);
    void Skip(const platform::NoteDate& d, const QString& warning);

    platform::CalDavClient* client_;
    std::unique_ptr<QLockFile> lock_;
    QString dataFolder_;
    bool running_ = false;
    SyncState file_;             // as read, every collection
    CollectionRecords before_;   // this collection's records as read
    CollectionRecords state_;    // this collection's records, as the sync goes
    bool stateDamaged_ = false;  // the file could not be read: written only after a success
    bool created_ = false;       // the sync created objects on the server
    QString stateFile_;
    QMap<QString, Local> local_;  // by note file name
    QList<Work> work_;
    QMap<QString, platform::DavMember> server_;  // the notes on the server, by note file name
    QList<platform::DavMember> unread_;           // other clients' objects to read
    QList<Entry> entries_;                        // other clients' entries to take in
    bool tokenUsable_ = true;     // the new token may be kept
    QString newToken_;
    SyncReport report_;
};

}  // namespace notesync

Q_DECLARE_METATYPE(notesync::SyncReport)
