// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lessons on a CalDAV calendar: one publish makes the collection's
// objects of Godnik's names ("godnik-lesson-….ics", "godnik-note-event-….ics")
// equal to the objects given (export/PhoneCalendar): a new one is put, one
// whose text changed, or whose object someone changed on the server (its
// ETag is not the one recorded), is put over it, one no longer given is
// deleted.  Objects of other names are never touched.  The program is the
// source: a lesson moved on a phone is put back.
//
// The records (lessons-sync-state.json in the data folder, beside the
// notes' sync-state.json) keep, per collection URL, per object its ETag and
// the SHA-256 of its text without the moment it was written.  A record
// changes only with the server's answer to that object's request; the file
// is written, through the one safe writer, when the records changed.  An
// object put whose answer was lost (a dropped connection, the program
// killed) has no record; the next publish puts it again over the server's
// object of the same name, so it is never doubled.  One publish at a time
// works on a data folder (lessons-sync-state.json.lock).
//
// Like the note sync it runs on the event loop, one request at a time, and
// never blocks it; Progress follows each answer and Finished comes once.

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/CalDav.h"

class QLockFile;

namespace notesync {

struct PublishReport {
    bool Failed = false;
    QString Failure;  // why it stopped, for the user
    platform::ServerFault FailureKind = platform::ServerFault::None;
    QString CollectionName;
    int Put = 0;       // objects put, new or replaced
    int Deleted = 0;   // objects deleted
    int Unchanged = 0; // objects left as they were
    QStringList Warnings;  // objects left for the next publish, one line each
    QDateTime FinishedAt;
};

// The record of one object at the end of the last publish.
struct PublishedRecord {
    QString Etag;
    QString Hash;
    friend bool operator==(const PublishedRecord&, const PublishedRecord&) = default;
};
using PublishedRecords = QMap<QString, PublishedRecord>;  // by object name

// The records of every lessons collection, by its URL.
struct PublishState {
    QMap<QString, PublishedRecords> Collections;
};

QString PublishStateFileName();
// A missing file is an empty state; false with the reason for a file that
// cannot be read or is damaged.
bool ReadPublishState(const QString& path, PublishState& state, QString* reason = nullptr);
bool WritePublishState(const QString& path, const PublishState& state, QString* reason = nullptr);

// Whether an object of the collection is one of Godnik's lessons or note
// events, which a publish may replace and delete.
bool IsPublishedName(const QString& name);

// The hash that tells whether an object's text changed.
QString PublishedHash(const platform::DavResource& object);

// Why a collection cannot show the lessons, for the user; empty when it can:
// not a calendar, or a calendar that refuses events (one that holds only
// journal entries is named so).
QString EventsProblem(const platform::DavCollection& collection);

class LessonsPublish : public QObject {
    Q_OBJECT
public:
    LessonsPublish(platform::DavAccount account, QString dataFolder, QObject* parent = nullptr);
    ~LessonsPublish() override;

    // Starts the publish of `objects`; Finished follows once, from the event loop.
    void Start(std::vector<platform::DavResource> objects);
    bool Running() const { return running_; }
    void SetTimeout(int ms);

signals:
    // `done` of `total` requests answered.
    void Progress(int done, int total);
    void Finished(const notesync::PublishReport& report);

private:
    struct Step {
        QString Name;
        bool Delete = false;
        QString IfMatch;  // the server's ETag; empty for a new object
        QByteArray Data;
        QString Hash;
    };

    void Listed(const QList<platform::DavMember>& members);
    void Next();
    void Answered(const Step& step, const platform::Result<>& answer, const QString& etag);
    void Fail(const platform::Failure& failure);
    void Fail(const QString& reason, platform::ServerFault kind);
    void Finish();
    QUrl UrlOf(const QString& name) const;

    platform::CalDavClient* client_;
    QString dataFolder_;
    QString stateFile_;
    std::unique_ptr<QLockFile> lock_;
    bool running_ = false;
    bool stateDamaged_ = false;
    PublishState file_;
    PublishedRecords before_;
    PublishedRecords records_;
    std::vector<platform::DavResource> objects_;
    QList<Step> steps_;
    int total_ = 0;
    int done_ = 0;
    PublishReport report_;
};

}  // namespace notesync

Q_DECLARE_METATYPE(notesync::PublishReport)
