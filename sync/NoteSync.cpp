// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/NoteSync.h"

#include <QCryptographicHash>
#include <QHash>
#include <algorithm>
#include <QDir>
#include <QJsonObject>

#include "model/DayTexts.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/NoteFile.h"
#include "sync/RecordsFile.h"
#include "sync/SyncAccount.h"

namespace notesync {

using platform::ServerFault;
using platform::DavMember;
using platform::NoteDate;
using syncplan::NoteAction;

namespace {

// The version this code writes; ReadSyncState accepts files from version 1 up to it. Version 1
// held a single collection at the top level and had no map of other clients' objects.
constexpr int kStateVersion = 2;

QString NotesFolderOf(const QString& dataFolder)
{
    return QString::fromStdString(NotesFolderPath(dataFolder.toStdString()));
}

// The failures after which no further request can succeed in this sync.
bool StopsTheSync(const platform::Failure& f)
{
    // Faults that concern one object (it is gone, its ETag no longer matches, its answer could not
    // be understood) and failures with no server fault let the sync go on, with that note skipped.
    // Every other kind ends the sync through Fail, including any kind not listed here.
    switch (f.Server.Fault) {
    case ServerFault::NotFound:
    case ServerFault::Precondition:
    case ServerFault::Protocol:
    case ServerFault::None:
        return false;
    default:
        return true;
    }
}

}  // namespace

QString SyncStateFileName()
{
    return QStringLiteral("sync-state.json");
}

QString SyncLockFileName()
{
    // Derived from the state file's name, so the lock and the file it guards always stay side by
    // side in the data folder.
    return SyncStateFileName() + QStringLiteral(".lock");
}

namespace {

// A key missing from a note's object reads as an empty string, the same value NotesToJson leaves
// out. A record written without a merge or an object name therefore reads back equal. A value that
// is not an object gives a record with every field empty.
QMap<QString, NoteRecord> NotesFromJson(const QJsonObject& notes)
{
    QMap<QString, NoteRecord> records;
    for (auto it = notes.begin(); it != notes.end(); ++it) {
        const QJsonObject note = it.value().toObject();
        records.insert(it.key(), NoteRecord{note.value(QStringLiteral("etag")).toString(),
                                            note.value(QStringLiteral("sha256")).toString(),
                                            note.value(QStringLiteral("mergedFrom")).toString(),
                                            note.value(QStringLiteral("mergedEtag")).toString(),
                                            note.value(QStringLiteral("object")).toString()});
    }
    return records;
}

// The merge fields are written only while a merge is begun, and the object name only when the note
// lives in an object that is not of the program's own name. Both are left out otherwise and read
// back as empty.
QJsonObject NotesToJson(const QMap<QString, NoteRecord>& records)
{
    QJsonObject notes;
    for (auto it = records.begin(); it != records.end(); ++it) {
        QJsonObject note{{QStringLiteral("etag"), it->Etag}, {QStringLiteral("sha256"), it->Hash}};
        if (!it->MergedFromHash.isEmpty()) {
            note.insert(QStringLiteral("mergedFrom"), it->MergedFromHash);
            note.insert(QStringLiteral("mergedEtag"), it->MergedEtag);
        }
        if (!it->Object.isEmpty())
            note.insert(QStringLiteral("object"), it->Object);
        notes.insert(it.key(), note);
    }
    return notes;
}

// Other clients' objects that were read and found to hold no note to take in, mapped from object
// name to the ETag they had when read. Listed reads such an object again only when its ETag
// differs.
QMap<QString, QString> OthersFromJson(const QJsonObject& others)
{
    QMap<QString, QString> names;
    for (auto it = others.begin(); it != others.end(); ++it)
        names.insert(it.key(), it.value().toString());
    return names;
}

QJsonObject OthersToJson(const QMap<QString, QString>& others)
{
    QJsonObject names;
    for (auto it = others.begin(); it != others.end(); ++it)
        names.insert(it.key(), *it);
    return names;
}

}  // namespace

bool ReadSyncState(const QString& path, SyncState& state, QString* reason)
{
    // Cleared first, so a caller that goes on after a false return works from an empty state and
    // not from stale records.
    state = SyncState{};
    QJsonObject root;
    if (!ReadRecordsFile(path, QStringLiteral("синхронизации"), {1, kStateVersion}, root, reason))
        return false;
    // A version 1 file names its one collection under "collection". An empty name yields no
    // records at all, so every note is then compared by its text.
    if (root.value(QStringLiteral("version")).toInt() == 1) {
        const QString collection = root.value(QStringLiteral("collection")).toString();
        if (!collection.isEmpty())
            state.Collections.insert(collection,
                                     CollectionRecords{root.value(QStringLiteral("syncToken")).toString(),
                                                       NotesFromJson(root.value(QStringLiteral("notes")).toObject()), {}});
        return true;
    }
    // Version 2 and later: the records of each collection, keyed by the collection URL as text,
    // the same key that Start and Finish use.
    const QJsonObject collections = root.value(QStringLiteral("collections")).toObject();
    for (auto it = collections.begin(); it != collections.end(); ++it) {
        const QJsonObject c = it.value().toObject();
        state.Collections.insert(it.key(), CollectionRecords{c.value(QStringLiteral("syncToken")).toString(),
                                                             NotesFromJson(c.value(QStringLiteral("notes")).toObject()),
                                                             OthersFromJson(c.value(QStringLiteral("others")).toObject())});
    }
    return true;
}

// Always writes the current version, so a version 1 file is turned into version 2 on its first
// successful write. The "others" map is written only when it is not empty.
bool WriteSyncState(const QString& path, const SyncState& state, QString* reason)
{
    QJsonObject collections;
    for (auto it = state.Collections.begin(); it != state.Collections.end(); ++it) {
        QJsonObject c{{QStringLiteral("syncToken"), it->SyncToken}, {QStringLiteral("notes"), NotesToJson(it->Notes)}};
        if (!it->Others.isEmpty())
            c.insert(QStringLiteral("others"), OthersToJson(it->Others));
        collections.insert(it.key(), c);
    }
    return WriteRecordsFile(path, kStateVersion, collections, reason);
}

QString NoteHash(const QByteArray& bytes)
{
    // Lower-case hex SHA-256 of the bytes as they sit on disk, 64 characters. Texts that differ
    // only in encoding therefore hash differently, and callers hash NoteBytesFromText output for
    // that reason.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString ServerVersionLine(const QDate& date)
{
    // The separator put above the server's text in a merged note. The day is written with
    // two-digit day and month and a four-digit year.
    return QStringLiteral("— версия с сервера (%1) —").arg(date.toString(QStringLiteral("dd.MM.yyyy")));
}

QString MergedNoteText(const QString& local, const QString& server, const QDate& date)
{
    // With local "a" and server "b", the result is "a", a newline, the separator line, a newline,
    // then "b". A local text that already ends in a newline gets no second one. An empty local
    // text adds no blank line, so the result starts with the separator.
    QString merged = local;
    if (!merged.isEmpty() && !merged.endsWith(QLatin1Char('\n')))
        merged += QLatin1Char('\n');
    return merged + ServerVersionLine(date) + QLatin1Char('\n') + server;
}

// The client is a child of this object and goes with it. The state file path is fixed here from
// the data folder.
NoteSync::NoteSync(platform::DavAccount account, QString dataFolder, QObject* parent)
    : QObject(parent),
      client_(new platform::CalDavClient(std::move(account), this)),
      dataFolder_(std::move(dataFolder)),
      stateFile_(dataFolder_ + QLatin1Char('/') + SyncStateFileName())
{
    // Lets SyncReport travel through the queued call that Finish uses to emit Finished.
    qRegisterMetaType<notesync::SyncReport>();
}

NoteSync::~NoteSync() = default;

void NoteSync::SetTimeout(int ms)
{
    client_->SetTimeout(ms);
}

QString NoteSync::NotePath(const NoteDate& d) const
{
    return NotesFolderOf(dataFolder_) + QLatin1Char('/') + platform::NoteFileNameOf(d);
}

QUrl NoteSync::MemberUrl(const NoteDate& d) const
{
    // The URL of the object of the program's own name for that day, resolved against the
    // collection URL.
    return client_->Account().Collection.resolved(QUrl(platform::NoteObjectNameOf(d)));
}

QUrl NoteSync::ObjectUrl(const NoteDate& d, const QString& object) const
{
    // An empty object name stands for the program's own name. Records keep it empty in that case
    // (see Record).
    if (object.isEmpty())
        return MemberUrl(d);
    QUrl name;
    // Setting the path in decoded mode makes QUrl escape any '%' or space in another client's
    // object name, instead of reading them as escapes already made.
    name.setPath(object, QUrl::DecodedMode);
    return client_->Account().Collection.resolved(name);
}

void NoteSync::Start()
{
    // A second Start while one is running is ignored, and no Finished comes for that call.
    if (running_)
        return;
    // Every field used by a run is reset below, because one object serves many syncs and a failed
    // run can leave any of them half filled.
    running_ = true;
    report_ = SyncReport{};
    file_ = SyncState{};
    before_ = CollectionRecords{};
    state_ = CollectionRecords{};
    stateDamaged_ = false;
    created_ = false;
    work_.clear();
    server_.clear();
    unread_.clear();
    entries_.clear();
    local_.clear();
    tokenUsable_ = true;
    newToken_.clear();

    const platform::DavAccount& account = client_->Account();
    // Checked before the lock is taken, so a bad URL fails without touching the data folder.
    // Finish then has nothing to write, because state_ still equals before_.
    if (const platform::Result<> bad = platform::CheckCollectionUrl(account); !bad.Ok()) {
        Fail(bad.Error());
        return;
    }
    QString reason;
    // LockRecords returns null with a reason when another sync holds the lock for this data
    // folder. The lock is released only in Finish.
    lock_ = LockRecords(dataFolder_ + QLatin1Char('/') + SyncLockFileName(), dataFolder_,
                        QStringLiteral("синхронизация этих заметок уже идёт (в другом окне или задании)"), reason);
    if (!lock_) {
        Fail(reason);
        return;
    }
    if (!ReadSyncState(stateFile_, file_, &reason)) {
        // Without the records every note present on both sides is compared by
        // its text: nothing is lost, only a delete is not carried over.  The
        // damaged file stays until a sync has succeeded without it.
        report_.Warnings << reason + QStringLiteral(" — синхронизация начата заново");
        file_ = SyncState{};
        stateDamaged_ = true;
    }
    // Records of another collection say nothing about this one; they are
    // kept as they are beside this one's.
    before_ = file_.Collections.value(account.Collection.toString());
    // state_ is the working copy. Finish writes the file only when it differs from before_, or
    // when it replaces a damaged file.
    state_ = before_;
    // A notes folder that is gone as a whole (a moved data folder, a drive
    // not mounted) is no user's delete of every note: nothing is deleted on
    // the server for it.
    if (!state_.Notes.isEmpty() && !platform::FolderExists(NotesFolderOf(dataFolder_))) {
        Fail(QStringLiteral("папки заметок нет: %1; заметки на сервере не удалены. Если все заметки удалены "
                            "намеренно, создайте пустую папку NOTEs")
                 .arg(NotesFolderOf(dataFolder_)));
        return;
    }
    // The files are read once, before any request. local_ then holds the bytes every later step
    // compares with the disk through StillAsRead.
    ScanLocal();

    client_->Describe(this, [this](const platform::Result<platform::DavCollection>& r) {
        if (!r.Ok()) {
            // Not found, a server error, or an answer that cannot be understood are reported as no
            // calendar at this URL, for the user's benefit.
            report_.NoCalendar = r.Error().Server.Fault == ServerFault::NotFound ||
                                 r.Error().Server.Fault == ServerFault::Server ||
                                 r.Error().Server.Fault == ServerFault::Protocol;
            report_.Certificate = r.Error().Server.Certificate;
            Fail(r.Error());
            return;
        }
        const platform::DavCollection& c = r.Value();
        report_.CollectionName = c.DisplayName;
        if (const QString problem = CollectionProblem(c); !problem.isEmpty()) {
            // CollectionProblem may also refuse a calendar, for instance one that takes no journal
            // entries. Only a collection that is not a calendar at all counts as NoCalendar.
            report_.NoCalendar = !c.IsCalendar;
            Fail(problem, ServerFault::Protocol);
            return;
        }
        const auto full = [this](const platform::Result<platform::DavListing>& lr) {
            if (!lr.Ok()) {
                Fail(lr.Error());
                return;
            }
            Listed(lr.Value(), false);
        };
        // Three ways to list. A server without sync-collection gets a plain listing. One with it
        // but with no token recorded gets an initial report with an empty token. Otherwise the
        // recorded token asks only for the changes.
        if (!c.SyncCollection) {
            client_->List(this, full);
        } else if (state_.SyncToken.isEmpty()) {
            client_->SyncCollection(QString(), this, full);
        } else {
            client_->SyncCollection(state_.SyncToken, this, [this, full](const platform::Result<platform::DavListing>& lr) {
                if (lr.Ok()) {
                    Listed(lr.Value(), true);
                } else if (lr.Error().Server.HttpStatus != 0) {
                    // Servers answer a token they no longer know with 403,
                    // 409, 412 or even 500 (a calendar re-created or
                    // restored): whatever the status, the full list once.
                    // The token is dropped, so that a failure of that list
                    // does not leave it to fail every later sync too.
                    state_.SyncToken.clear();
                    client_->SyncCollection(QString(), this, full);
                } else {
                    // HTTP status 0 means no answer came at all, for example a dropped connection
                    // or a timeout. A full listing would fail the same way, so the sync stops, and
                    // the recorded token stays because nothing is set to change it.
                    Fail(lr.Error());
                }
            });
        }
    });
}

void NoteSync::ScanLocal()
{
    const QDir folder(NotesFolderOf(dataFolder_));
    // Hidden and system files are included so a note with such an attribute is still synced. Names
    // that are not a note's file name are passed over.
    const QStringList names = folder.entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        NoteDate date;
        if (!platform::NoteDateFromFileName(name, date))
            continue;
        Local note;
        // A file that ReadWholeFile refuses is skipped, so Plan leaves that day untouched on both
        // sides for this run.
        if (!platform::ReadWholeFile(folder.filePath(name), note.Bytes, platform::MaxNoteBytes)) {
            Skip(date, QStringLiteral("заметка %1 не читается и не синхронизирована: %2")
                           .arg(platform::NoteDateText(date), folder.filePath(name)));
            continue;
        }
        note.Exists = true;
        note.Hash = NoteHash(note.Bytes);
        local_.insert(name, note);
    }
}

void NoteSync::Listed(const platform::DavListing& listing, bool incremental)
{
    // server_ ends up mapping each note's file name to the object that holds it on the server.
    // unread_ collects other clients' objects that must be read before planning.
    server_.clear();
    unread_.clear();
    // The other clients' objects that hold a note, by name.
    QHash<QString, QString> bound;  // object name -> note file name
    for (auto it = state_.Notes.cbegin(); it != state_.Notes.cend(); ++it) {
        if (!it->Object.isEmpty())
            bound.insert(it->Object, it.key());
    }
    if (incremental) {
        // What the server held at the last sync, changed by the report.
        for (auto it = state_.Notes.cbegin(); it != state_.Notes.cend(); ++it) {
            NoteDate d;
            // A merge begun was made with the object of MergedEtag.
            const QString etag = it->MergedEtag.isEmpty() ? it->Etag : it->MergedEtag;
            // A record with no ETag yields no server entry. Unless the report names that object,
            // the note counts as not on the server.
            if (platform::NoteDateFromFileName(it.key(), d) && !etag.isEmpty())
                server_.insert(it.key(), DavMember{ObjectUrl(d, it->Object),
                                                   it->Object.isEmpty() ? platform::NoteObjectNameOf(d) : it->Object,
                                                   etag});
        }
    }
    QList<DavMember> others;
    // Objects of the program's own name map straight to their day. Their URL is rebuilt from the
    // day so that it matches what MemberUrl gives elsewhere.
    for (const DavMember& m : listing.Changed) {
        NoteDate d;
        if (platform::NoteDateFromObjectName(m.Name, d))
            server_.insert(platform::NoteFileNameOf(d), DavMember{MemberUrl(d), m.Name, m.Etag});
        else
            others << m;
    }
    for (const DavMember& m : listing.Removed) {
        NoteDate d;
        const QString file = platform::NoteDateFromObjectName(m.Name, d) ? platform::NoteFileNameOf(d) : bound.value(m.Name);
        // The entry is dropped only if it is the removed object itself. A removed object of
        // another client does not hide the note held in the object of the program's own name for
        // that day.
        if (!file.isEmpty() && server_.value(file).Name == m.Name)
            server_.remove(file);
        state_.Others.remove(m.Name);
    }
    if (!incremental) {
        // A full list names every object: the others not in it are gone.
        QMap<QString, QString> present;
        for (const DavMember& m : others) {
            if (state_.Others.contains(m.Name))
                present.insert(m.Name, state_.Others.value(m.Name));
        }
        state_.Others = present;
    }
    for (const DavMember& m : others) {
        const QString file = bound.value(m.Name);
        // An object of the program's own name for the same day holds the
        // note; the other one is then an entry to take in.
        if (!file.isEmpty() && (!server_.contains(file) || server_.value(file).Name == m.Name))
            server_.insert(file, m);
        else if (m.Etag.isEmpty() || state_.Others.value(m.Name) != m.Etag)
            unread_ << m;
    }
    // Held until Finish, which saves it only if nothing was left for a later sync.
    newToken_ = listing.SyncToken;
    ReadOthers();
}

void NoteSync::ReadOthers()
{
    // Fail may already have ended the run. Stopping here keeps a late answer from starting further
    // requests.
    if (!running_)
        return;
    if (unread_.isEmpty()) {
        // Taken in by day, and in the order of their names within a day.
        std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            // Sorted by day, then by object name. For example, entries "b" and "a" on one day, and
            // "c" on the day before, are taken in as c, a, b.
            return a.Date != b.Date ? a.Date < b.Date : a.Member.Name < b.Member.Name;
        });
        // Only after every other object is read, so Plan sees the final server_ and TakeIn sees
        // all the entries.
        Plan(server_);
        return;
    }
    const DavMember m = unread_.takeFirst();
    client_->Get(m.Url, this, [this, m](const platform::Result<platform::DavObject>& r) {
        if (!r.Ok()) {
            if (r.Error().Server.Fault == ServerFault::NotFound) {
                ReadOthers();  // deleted meanwhile
            } else if (StopsTheSync(r.Error())) {
                Fail(r.Error());
            } else {
                // Any object or note left undone makes the new token unusable. Otherwise the next
                // incremental report would not name that object again and it would never be read.
                tokenUsable_ = false;
                report_.Warnings << QStringLiteral("запись «%1» на сервере не прочитана: %2").arg(m.Name, r.Error().Reason);
                ReadOthers();
            }
            return;
        }
        // A GET answer without an ETag falls back on the one from the listing.
        const QString etag = r.Value().Etag.isEmpty() ? m.Etag : r.Value().Etag;
        NoteDate d;
        QString text;
        QString reason;
        if (!platform::JournalDay(r.Value().Data, d)) {
            // No day's note: an event, an entry without a day.
            state_.Others.insert(m.Name, etag);
        } else if (!platform::NoteFromJournal(r.Value().Data, d, text, &reason)) {
            state_.Others.insert(m.Name, etag);
            report_.Warnings << QStringLiteral("запись «%1» на %2 не прочитана как заметка: %3")
                                    .arg(m.Name, platform::NoteDateText(d), reason);
        } else if (text.isEmpty()) {
            state_.Others.insert(m.Name, etag);  // nothing to add to a note
        } else {
            // The entry's ETag is dropped from Others. If the entry is still on the server next
            // time, for instance because its delete failed, it is read again.
            state_.Others.remove(m.Name);
            entries_ << Entry{d, DavMember{m.Url, m.Name, etag}, text};
        }
        ReadOthers();
    });
}

void NoteSync::Plan(const QMap<QString, DavMember>& server)
{
    // Every day known to any side: the files here, the objects on the server, and the records of
    // the last sync. A day known only to the records is one deleted on one side.
    QStringList names = local_.keys() + server.keys() + state_.Notes.keys();
    names.sort();
    names.removeDuplicates();
    for (const QString& name : names) {
        NoteDate date;
        // Record keys come from a file, and one that is not a note's file name is passed over.
        if (!platform::NoteDateFromFileName(name, date))
            continue;
        if (report_.Skipped.contains(date))
            continue;  // unreadable here: left as it is
        syncplan::NoteFacts facts;
        const auto l = local_.constFind(name);
        facts.LocalExists = l != local_.cend() && l->Exists;
        if (facts.LocalExists)
            facts.LocalHash = l->Hash.toStdString();
        const auto s = server.constFind(name);
        facts.ServerExists = s != server.cend();
        if (facts.ServerExists)
            facts.ServerEtag = s->Etag.toStdString();
        const auto r = state_.Notes.constFind(name);
        facts.Recorded = r != state_.Notes.cend();
        if (facts.Recorded) {
            facts.RecordedHash = r->Hash.toStdString();
            facts.RecordedEtag = r->Etag.toStdString();
            facts.MergedFromHash = r->MergedFromHash.toStdString();
            facts.MergedEtag = r->MergedEtag.toStdString();
        }
        // PlanNote decides from the presence and hashes on each side and the recorded ETag and
        // hash. Days that need nothing get no work item.
        const NoteAction action = syncplan::PlanNote(facts);
        if (action == NoteAction::Nothing)
            continue;
        Work w;
        w.Date = date;
        w.Action = action;
        w.OnServer = facts.ServerExists;
        // A note not on the server gets the object of the program's own name with an empty ETag,
        // so Put creates it.
        w.Server = facts.ServerExists ? *s : DavMember{MemberUrl(date), platform::NoteObjectNameOf(date), QString()};
        work_ << w;
    }
    Next();
}

void NoteSync::Next()
{
    if (!running_)
        return;
    // Planned note work runs first, then other clients' entries one by one. Finish comes only when
    // both are empty.
    if (work_.isEmpty()) {
        if (entries_.isEmpty())
            Finish();
        else
            TakeIn(entries_.takeFirst());
        return;
    }
    const Work w = work_.takeFirst();
    switch (w.Action) {
    // Each branch either calls Next itself or leaves it to the callback of its request, so exactly
    // one request is in flight at a time.
    case NoteAction::Nothing: Next(); return;
    case NoteAction::Forget: Forget(w.Date); Next(); return;
    case NoteAction::Upload: DoUpload(w, false); return;
    case NoteAction::UploadNew: DoUpload(w, true); return;
    case NoteAction::Download: DoDownload(w); return;
    case NoteAction::DeleteLocal: DoDeleteLocal(w); return;
    case NoteAction::DeleteServer: DoDeleteServer(w); return;
    case NoteAction::Merge: DoMerge(w); return;
    }
}

void NoteSync::DoUpload(const Work& w, bool asNew)
{
    // A new object has nothing to keep, so it is put without reading.
    if (asNew) {
        PutLocal(w, true, QByteArray());
        return;
    }
    // The object is read first: the other instances of a repeated entry that
    // another client keeps in it stay.
    client_->Get(w.Server.Url, this, [this, w](const platform::Result<platform::DavObject>& r) {
        if (r.Ok()) {
            PutLocal(w, false, r.Value().Data);
        } else if (r.Error().Server.Fault == ServerFault::NotFound) {
            PutLocal(w, true, QByteArray());  // deleted meanwhile: the edit comes back
        } else if (StopsTheSync(r.Error())) {
            Fail(r.Error());
        } else {
            Skip(w.Date, QStringLiteral("заметка %1 не отправлена: %2").arg(platform::NoteDateText(w.Date), r.Error().Reason));
            Next();
        }
    });
}

void NoteSync::PutLocal(const Work& w, bool asNew, const QByteArray& previous)
{
    // The bytes read at the scan are uploaded and recorded with their hash, so the record
    // describes exactly what the server got, even if the file changed since.
    const Local l = local_.value(platform::NoteFileNameOf(w.Date));
    const QString text = platform::NoteTextFromBytes(l.Bytes);
    // The previous object is passed so the journal is built over it, keeping what another client
    // stored there.
    const QByteArray body = platform::NoteJournal(w.Date, text, QDateTime::currentDateTimeUtc(), previous);
    // An existing object is put only over the ETag it was listed with. A new one is put with none.
    client_->Put(w.Server.Url, body, asNew ? QString() : w.Server.Etag, this,
                 [this, w, l, asNew](const platform::Result<QString>& r) {
                     if (r.Ok()) {
                         Record(w.Date, r.Value(), l.Hash, w.Server.Name);
                         ++report_.Uploaded;
                         // Once any object has been created, the token is not kept (see Finish).
                         created_ = created_ || asNew;
                         Next();
                     } else if (r.Error().Server.Fault == ServerFault::Precondition && !w.Retried) {
                         // The server's object changed or appeared meanwhile:
                         // its text decides whether both sides changed.
                         DoMerge(w);
                     } else if (r.Error().Server.Fault == ServerFault::Precondition) {
                         Skip(w.Date, QStringLiteral("заметка %1 меняется на сервере во время синхронизации; "
                                                     "она будет сверена в следующий раз")
                                          .arg(platform::NoteDateText(w.Date)));
                         Next();
                     } else if (StopsTheSync(r.Error())) {
                         Fail(r.Error());
                     } else {
                         Skip(w.Date, QStringLiteral("заметка %1 не отправлена: %2")
                                          .arg(platform::NoteDateText(w.Date), r.Error().Reason));
                         Next();
                     }
                 });
}

void NoteSync::DoDownload(const Work& w)
{
    client_->Get(w.Server.Url, this, [this, w](const platform::Result<platform::DavObject>& r) {
        // FetchedText has already handled failures, including calling Next or Fail, so returning
        // is all that is left here.
        const std::optional<QString> fetched = FetchedText(w, r, QStringLiteral("заметка %1 не получена: %2"));
        if (!fetched)
            return;
        const QString& text = *fetched;
        // The ETag of the body actually read is recorded when the server sends one, since the
        // object may have changed after the listing.
        const QString etag = r.Value().Etag.isEmpty() ? w.Server.Etag : r.Value().Etag;
        QString bad;
        // A server text the note file cannot hold is not written. Leaving the token unusable makes
        // the next sync see the object again.
        if (!platform::NoteFileHolds(text, &bad)) {
            report_.NotStorable << w.Date;
            tokenUsable_ = false;
            report_.Warnings << QStringLiteral("заметка %1 с сервера содержит знаки, которых нет в кодировке "
                                               "Windows-1251 («%2»); она не записана, файл заметки оставлен как был")
                                    .arg(platform::NoteDateText(w.Date), bad);
            Next();
            return;
        }
        const Local l = local_.value(platform::NoteFileNameOf(w.Date));
        // Bytes are compared after encoding: equal text on both sides needs only a record, with no
        // write.
        if (l.Exists && platform::NoteBytesFromText(text) == l.Bytes) {
            Record(w.Date, etag, l.Hash, w.Server.Name);  // the same text on both sides
            Next();
            return;
        }
        QString hash;
        if (WriteLocal(w.Date, text, hash)) {
            Record(w.Date, etag, hash, w.Server.Name);
            ++report_.Downloaded;
        }
        Next();
    });
}

void NoteSync::DoDeleteLocal(const Work& w)
{
    // A file edited or created after the scan is not deleted. The user's new text would otherwise
    // be lost for a delete made on the server.
    if (!StillAsRead(w.Date)) {
        Skip(w.Date, QStringLiteral("заметка %1 изменилась во время синхронизации и не удалена")
                         .arg(platform::NoteDateText(w.Date)));
    } else {
        QString reason;
        if (platform::RemoveFile(NotePath(w.Date), &reason)) {
            local_.remove(platform::NoteFileNameOf(w.Date));
            Forget(w.Date);
            ++report_.DeletedLocal;
            report_.LocalChanged << w.Date;
        } else {
            Skip(w.Date, QStringLiteral("заметка %1 удалена на сервере, но файл не удаляется: %2")
                             .arg(platform::NoteDateText(w.Date), reason));
        }
    }
    Next();
}

void NoteSync::DoDeleteServer(const Work& w)
{
    client_->Delete(w.Server.Url, w.Server.Etag, this, [this, w](const platform::Result<>& r) {
        // An object that is already gone counts as deleted.
        if (r.Ok() || r.Error().Server.Fault == ServerFault::NotFound) {
            Forget(w.Date);
            ++report_.DeletedOnServer;
        } else if (r.Error().Server.Fault == ServerFault::Precondition) {
            // Changed on the server meanwhile: the next sync brings it back.
            Skip(w.Date, QString());
        } else if (StopsTheSync(r.Error())) {
            Fail(r.Error());
            return;
        } else {
            Skip(w.Date, QStringLiteral("заметка %1 не удалена на сервере: %2")
                             .arg(platform::NoteDateText(w.Date), r.Error().Reason));
        }
        Next();
    });
}

void NoteSync::DoMerge(const Work& w)
{
    client_->Get(w.Server.Url, this, [this, w](const platform::Result<platform::DavObject>& r) {
        // Gone meanwhile, or unreadable: the local text waits for the next sync.
        const std::optional<QString> fetched = FetchedText(w, r, QStringLiteral("заметка %1 не сверена с сервером: %2"));
        if (!fetched)
            return;
        MergeWith(w, *fetched, r.Value().Etag.isEmpty() ? w.Server.Etag : r.Value().Etag, r.Value().Data);
    });
}

std::optional<QString> NoteSync::FetchedText(const Work& w, const platform::Result<platform::DavObject>& r,
                                             const QString& unfetched)
{
    if (!r.Ok()) {
        if (StopsTheSync(r.Error())) {
            Fail(r.Error());
            return std::nullopt;
        }
        Skip(w.Date, unfetched.arg(platform::NoteDateText(w.Date), r.Error().Reason));
        Next();
        return std::nullopt;
    }
    QString text;
    QString reason;
    if (!platform::NoteFromJournal(r.Value().Data, w.Date, text, &reason)) {
        Skip(w.Date, QStringLiteral("заметка %1 на сервере не прочитана: %2").arg(platform::NoteDateText(w.Date), reason));
        Next();
        return std::nullopt;
    }
    return text;
}

void NoteSync::MergeWith(const Work& w, const QString& serverText, const QString& serverEtag,
                         const QByteArray& serverObject)
{
    const Local l = local_.value(platform::NoteFileNameOf(w.Date));
    const QString localText = platform::NoteTextFromBytes(l.Bytes);
    // Equal texts need no upload. The server's ETag is recorded with the local hash, which ends
    // any merge recorded as begun.
    if (localText == serverText) {
        Record(w.Date, serverEtag, l.Hash, w.Server.Name);
        Next();
        return;
    }
    // A new ETag over the text recorded at the last sync is no change of the
    // text (a server that rewrote the object, an upload whose answer was
    // lost): the local edit goes over it.
    const auto recorded = state_.Notes.constFind(platform::NoteFileNameOf(w.Date));
    // Retried keeps the upload made here from coming back to this branch, and a pending merge is
    // left to the merge path below.
    if (recorded != state_.Notes.cend() && !recorded->Hash.isEmpty() && recorded->MergedFromHash.isEmpty() &&
        NoteHash(platform::NoteBytesFromText(serverText)) == recorded->Hash && !w.Retried) {
        Work upload = w;
        upload.Server.Etag = serverEtag;
        upload.OnServer = true;
        upload.Retried = true;
        PutLocal(upload, false, serverObject);
        return;
    }
    QString bad;
    // The merge would write the server's text into the file, so a text the file cannot hold stops
    // it before anything changes.
    if (!platform::NoteFileHolds(serverText, &bad)) {
        report_.NotStorable << w.Date;
        tokenUsable_ = false;
        report_.Warnings << QStringLiteral("заметка %1 изменена и здесь, и на сервере, а текст с сервера содержит "
                                           "знаки, которых нет в кодировке Windows-1251 («%2»); файл заметки "
                                           "оставлен как был, версия на сервере не тронута")
                                .arg(platform::NoteDateText(w.Date), bad);
        Next();
        return;
    }
    const QString merged = MergedNoteText(localText, serverText, platform::Now().date());
    // The merge is recorded before the file gets the merged text: should the
    // upload fail, or the program be killed, the next sync uploads the merged
    // text instead of putting the server's text below it again.
    const QString name = platform::NoteFileNameOf(w.Date);
    NoteRecord begun = state_.Notes.value(name);
    // The hash of the local file before the merge, and the ETag of the server object merged with.
    // Incremental listings take MergedEtag as the server's state while the merge is pending.
    begun.MergedFromHash = l.Hash;
    begun.MergedEtag = serverEtag;
    // Kept empty for the object of the program's own name, as Record does.
    begun.Object = w.Server.Name == platform::NoteObjectNameOf(w.Date) ? QString() : w.Server.Name;
    state_.Notes.insert(name, begun);
    // SaveState refuses while the state file is damaged. A merge is then never begun without a
    // record of it.
    if (!SaveState(w.Date)) {
        Next();
        return;
    }
    QString hash;
    if (!WriteLocal(w.Date, merged, hash)) {
        Next();
        return;
    }
    report_.Conflicts << w.Date;
    report_.Warnings << QStringLiteral("заметка %1 изменена и здесь, и на сервере: сохранены оба текста, "
                                       "текст с сервера — ниже строки «%2»")
                            .arg(platform::NoteDateText(w.Date), ServerVersionLine(platform::Now().date()));
    const QByteArray body = platform::NoteJournal(w.Date, merged, QDateTime::currentDateTimeUtc(), serverObject);
    // Put only over the object merged with. If it changed again, the precondition failure is a
    // warning and the merge stays begun.
    client_->Put(w.Server.Url, body, serverEtag, this, [this, w, hash](const platform::Result<QString>& r) {
        if (r.Ok()) {
            // Record clears the merge fields: the merge is complete on both sides.
            Record(w.Date, r.Value(), hash, w.Server.Name);
        } else if (StopsTheSync(r.Error())) {
            Fail(r.Error());
            return;
        } else {
            // The merged text stays in the file and is recorded as begun: the
            // next sync uploads it.
            tokenUsable_ = false;
            report_.Warnings << QStringLiteral("объединённая заметка %1 не отправлена: %2")
                                    .arg(platform::NoteDateText(w.Date), r.Error().Reason);
        }
        Next();
    });
}

void NoteSync::TakeIn(const Entry& e)
{
    const QString name = platform::NoteFileNameOf(e.Date);
    const Local l = local_.value(name);
    const auto rec = state_.Notes.constFind(name);
    // A day skipped or not storable in this run is not settled, and its entries must not be taken
    // into it.
    const bool left = report_.Skipped.contains(e.Date) || report_.NotStorable.contains(e.Date);
    QString bad;
    // Checked first, so an entry the file cannot hold is never deleted from the server.
    if (!platform::NoteFileHolds(e.Text, &bad)) {
        report_.NotStorable << e.Date;
        tokenUsable_ = false;
        report_.Warnings << QStringLiteral("запись «%1» на %2 содержит знаки, которых нет в кодировке Windows-1251 "
                                           "(«%3»); она не записана в заметку и оставлена на сервере")
                                .arg(e.Member.Name, platform::NoteDateText(e.Date), bad);
        Next();
        return;
    }
    if (!left && !l.Exists && rec == state_.Notes.cend()) {
        // A day without a note: the entry becomes the note.
        QString hash;
        if (WriteLocal(e.Date, e.Text, hash)) {
            Record(e.Date, e.Member.Etag, hash, e.Member.Name);
            ++report_.Downloaded;
        }
        Next();
        return;
    }
    if (left || !l.Exists || rec == state_.Notes.cend() || rec->Hash != l.Hash || !rec->MergedFromHash.isEmpty()) {
        // The note is not alike on both sides yet: the entry waits for the
        // sync that leaves it so.
        tokenUsable_ = false;
        Next();
        return;
    }
    const QString localText = platform::NoteTextFromBytes(l.Bytes);
    // The entry's text is already in the note, so only the delete remains.
    if (localText.contains(e.Text)) {
        DeleteTakenIn(e);  // added before, by a sync that did not get to the delete
        return;
    }
    const QString merged = MergedNoteText(localText, e.Text, platform::Now().date());
    QString hash;
    // WriteLocal refuses a file changed since the scan, and then the entry stays on the server for
    // the next sync.
    if (!WriteLocal(e.Date, merged, hash)) {
        Next();
        return;
    }
    report_.Warnings << QStringLiteral("запись другого приложения на %1 добавлена в заметку ниже строки «%2»")
                            .arg(platform::NoteDateText(e.Date), ServerVersionLine(platform::Now().date()));
    PutTakenIn(e, merged, hash);
}

void NoteSync::PutTakenIn(const Entry& e, const QString& merged, const QString& hash)
{
    // Should this fail, the file holds the merged text: the next sync
    // uploads it as a local edit, then finds the entry's text in it.
    const NoteRecord rec = state_.Notes.value(platform::NoteFileNameOf(e.Date));
    // The note's own object, which may belong to another client. It is read again just before the
    // put so what it holds besides the note is kept.
    const QUrl url = ObjectUrl(e.Date, rec.Object);
    const QString object = rec.Object.isEmpty() ? platform::NoteObjectNameOf(e.Date) : rec.Object;
    const auto failed = [this, e](const platform::Failure& f) {
        if (StopsTheSync(f)) {
            Fail(f);
            return;
        }
        Skip(e.Date, QStringLiteral("заметка %1 не отправлена: %2").arg(platform::NoteDateText(e.Date), f.Reason));
        Next();
    };
    client_->Get(url, this, [this, e, merged, hash, url, object, rec, failed](const platform::Result<platform::DavObject>& r) {
        if (!r.Ok()) {
            failed(r.Error());
            return;
        }
        const QByteArray body = platform::NoteJournal(e.Date, merged, QDateTime::currentDateTimeUtc(), r.Value().Data);
        // Put over the recorded ETag, which TakeIn only reaches when the record matches the file.
        // A server object changed since then fails the precondition and the day is skipped.
        client_->Put(url, body, rec.Etag, this, [this, e, hash, object, failed](const platform::Result<QString>& p) {
            if (!p.Ok()) {
                failed(p.Error());
                return;
            }
            Record(e.Date, p.Value(), hash, object);
            ++report_.Uploaded;
            // The entry is deleted only after its text is safely on the server in the note.
            DeleteTakenIn(e);
        });
    });
}

void NoteSync::DeleteTakenIn(const Entry& e)
{
    if (e.Member.Etag.isEmpty()) {
        Next();  // only over the version read: without an ETag it stays
        return;
    }
    // Deleted only over the ETag it was read at. An entry another client changed meanwhile stays
    // and is read again.
    client_->Delete(e.Member.Url, e.Member.Etag, this, [this, e](const platform::Result<>& r) {
        if (!r.Ok() && r.Error().Server.Fault != ServerFault::NotFound) {
            if (StopsTheSync(r.Error())) {
                Fail(r.Error());
                return;
            }
            // Changed meanwhile: read again next time.
            tokenUsable_ = false;
        }
        Next();
    });
}

bool NoteSync::StillAsRead(const NoteDate& d) const
{
    const QString path = NotePath(d);
    const Local l = local_.value(platform::NoteFileNameOf(d));
    // A note absent at the scan must still be absent. A file created since then counts as a
    // change.
    if (!l.Exists)
        return !platform::FileExists(path);
    QByteArray now;
    // A read failure counts as a change too, so a step that cannot verify the file leaves it
    // alone.
    return platform::ReadWholeFile(path, now, platform::MaxNoteBytes) && now == l.Bytes;
}

bool NoteSync::WriteLocal(const NoteDate& d, const QString& text, QString& hash)
{
    if (!StillAsRead(d)) {
        Skip(d, QStringLiteral("заметка %1 изменилась во время синхронизации; она будет сверена в следующий раз")
                    .arg(platform::NoteDateText(d)));
        return false;
    }
    const QString folder = NotesFolderOf(dataFolder_);
    // The folder may not exist yet on a first sync.
    if (!platform::CreateFolderPath(folder)) {
        Skip(d, QStringLiteral("папка заметок не создаётся: %1").arg(folder));
        return false;
    }
    const QByteArray bytes = platform::NoteBytesFromText(text);
    if (const platform::Result<platform::Written> written = platform::WriteWholeFile(NotePath(d), bytes); !written) {
        Skip(d, QStringLiteral("заметка %1 не записана: %2\n%3").arg(platform::NoteDateText(d), NotePath(d), written.Error().Reason));
        return false;
    }
    hash = NoteHash(bytes);
    // What later steps of this sync compare the file with.
    local_.insert(platform::NoteFileNameOf(d), Local{true, bytes, hash});
    // Tells the caller which days' files changed on disk.
    report_.LocalChanged << d;
    return true;
}

void NoteSync::Record(const NoteDate& d, const QString& etag, const QString& hash, const QString& object)
{
    // A new record always clears the merge fields, ending any merge recorded as begun.
    state_.Notes.insert(platform::NoteFileNameOf(d),
                        NoteRecord{etag, hash, QString(), QString(),
                                   object == platform::NoteObjectNameOf(d) ? QString() : object});
}

bool NoteSync::SaveState(const NoteDate& d)
{
    QString reason;
    if (stateDamaged_) {
        reason = QStringLiteral("файл состояния синхронизации повреждён");
    } else {
        // A copy is written and file_ is left untouched, so Finish still starts from the records
        // as read and adds this collection's state itself.
        SyncState file = file_;
        file.Collections.insert(client_->Account().Collection.toString(), state_);
        if (WriteSyncState(stateFile_, file, &reason))
            return true;
    }
    Skip(d, QStringLiteral("заметка %1 изменена и здесь, и на сервере, но не объединена: не записан файл состояния "
                           "синхронизации %2: %3")
                .arg(platform::NoteDateText(d), stateFile_, reason));
    return false;
}

void NoteSync::Forget(const NoteDate& d)
{
    state_.Notes.remove(platform::NoteFileNameOf(d));
}

void NoteSync::Skip(const NoteDate& d, const QString& warning)
{
    // A day is listed once, however many steps skip it. An empty warning marks the day without
    // adding a line.
    if (!report_.Skipped.contains(d))
        report_.Skipped << d;
    tokenUsable_ = false;
    if (!warning.isEmpty())
        report_.Warnings << warning;
}

void NoteSync::Fail(const platform::Failure& failure)
{
    Fail(failure.Reason, failure.Server.Fault);
}

void NoteSync::Fail(const QString& reason, ServerFault kind)
{
    report_.Status = SyncStatus::Failed;
    report_.Failure = reason;
    report_.FailureKind = kind;
    // Pending work is dropped and Finish runs at once. It clears running_, so answers still in
    // flight start nothing new.
    tokenUsable_ = false;
    work_.clear();
    Finish();
}

void NoteSync::Finish()
{
    if (!running_)
        return;
    running_ = false;
    // The records of what was done are kept also after a failure, so that the
    // next sync does not take those notes for changed on both sides.  A token
    // taken before this sync's own uploads does not cover the objects they
    // created: a server may never name one that is deleted elsewhere before
    // the next sync, so after creating objects the next sync lists them all.
    if (created_)
        state_.SyncToken.clear();
    else if (tokenUsable_ && !newToken_.isEmpty())
        state_.SyncToken = newToken_;
    const bool failed = report_.Status == SyncStatus::Failed;
    // With a damaged file, only a successful sync overwrites it; a failed one leaves it in place.
    // Otherwise the file is written only if this collection's records changed, also after a
    // failure.
    if (stateDamaged_ ? !failed : state_ != before_) {
        file_.Collections.insert(client_->Account().Collection.toString(), state_);
        QString reason;
        // A failure to write turns a success into a failure. An earlier failure keeps its own
        // reason.
        if (!WriteSyncState(stateFile_, file_, &reason) && !failed) {
            report_.Status = SyncStatus::Failed;
            report_.Failure = QStringLiteral("не записан файл состояния синхронизации %1: %2").arg(stateFile_, reason);
        }
    }
    // A sync that finished but left notes skipped, unstorable, or merged is reported apart from a
    // clean one.
    if (report_.Status != SyncStatus::Failed &&
        (!report_.Conflicts.isEmpty() || !report_.NotStorable.isEmpty() || !report_.Skipped.isEmpty()))
        report_.Status = SyncStatus::NotesKept;
    // Released only after the state is written, so the next sync reads the records this one made.
    lock_.reset();  // unlocks
    report_.FinishedAt = platform::Now();
    // The report is copied, so a Start called from a Finished handler cannot change the report
    // being delivered.
    const SyncReport report = report_;
    // Always from the event loop, never inside Start().
    QMetaObject::invokeMethod(this, [this, report] { emit Finished(report); }, Qt::QueuedConnection);
}

}  // namespace notesync
