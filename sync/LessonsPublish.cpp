// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/LessonsPublish.h"

#include <QCryptographicHash>
#include <QJsonObject>
#include <QLockFile>

#include "platform/Environment.h"
#include "platform/Files.h"
#include "sync/RecordsFile.h"

namespace notesync {

using platform::ServerFault;

namespace {

constexpr int kStateVersion = 1;

// The failures after which no further request can succeed in this publish.
bool StopsThePublish(const platform::Failure& f)
{
    return f.Server.Fault != ServerFault::None && f.Server.Fault != ServerFault::NotFound &&
           f.Server.Fault != ServerFault::Precondition;
}

}  // namespace

QString PublishStateFileName()
{
    return QStringLiteral("lessons-sync-state.json");
}

bool ReadPublishState(const QString& path, PublishState& state, QString* reason)
{
    state = PublishState{};
    QJsonObject root;
    if (!ReadRecordsFile(path, QStringLiteral("календаря занятий"), {kStateVersion}, root, reason))
        return false;
    const QJsonObject collections = root.value(QStringLiteral("collections")).toObject();
    for (auto c = collections.begin(); c != collections.end(); ++c) {
        PublishedRecords records;
        const QJsonObject objects = c.value().toObject().value(QStringLiteral("objects")).toObject();
        for (auto o = objects.begin(); o != objects.end(); ++o) {
            const QJsonObject r = o.value().toObject();
            records.insert(o.key(), PublishedRecord{r.value(QStringLiteral("etag")).toString(),
                                                    r.value(QStringLiteral("sha256")).toString()});
        }
        state.Collections.insert(c.key(), records);
    }
    return true;
}

bool WritePublishState(const QString& path, const PublishState& state, QString* reason)
{
    QJsonObject collections;
    for (auto c = state.Collections.begin(); c != state.Collections.end(); ++c) {
        QJsonObject objects;
        for (auto o = c->begin(); o != c->end(); ++o)
            objects.insert(o.key(),
                           QJsonObject{{QStringLiteral("etag"), o->Etag}, {QStringLiteral("sha256"), o->Hash}});
        collections.insert(c.key(), QJsonObject{{QStringLiteral("objects"), objects}});
    }
    return WriteRecordsFile(path, kStateVersion, collections, reason);
}

bool IsPublishedName(const QString& name)
{
    return name.endsWith(QStringLiteral(".ics")) &&
           (name.startsWith(QStringLiteral("godnik-lesson-")) || name.startsWith(QStringLiteral("godnik-note-event-")));
}

QString PublishedHash(const platform::DavResource& object)
{
    return QString::fromLatin1(QCryptographicHash::hash(object.Content, QCryptographicHash::Sha256).toHex());
}

QString EventsProblem(const platform::DavCollection& c)
{
    if (!c.IsCalendar)
        return QStringLiteral("по этому адресу нет календаря (коллекции CalDAV)");
    if (c.Components.isEmpty() || c.Components.contains(QStringLiteral("VEVENT")))
        return QString();
    const QString name =
        c.DisplayName.isEmpty() ? QStringLiteral("по этому адресу") : QStringLiteral("«%1»").arg(c.DisplayName);
    if (c.Components == QStringList{QStringLiteral("VJOURNAL")})
        return QStringLiteral("календарь %1 хранит только заметки (VJOURNAL) и не примет занятия: укажите "
                              "календарь для событий (VEVENT)")
            .arg(name);
    return QStringLiteral("календарь %1 не принимает события (VEVENT), а занятия — события: укажите другой календарь")
        .arg(name);
}

LessonsPublish::LessonsPublish(platform::DavAccount account, QString dataFolder, QObject* parent)
    : QObject(parent),
      client_(new platform::CalDavClient(std::move(account), this)),
      dataFolder_(std::move(dataFolder)),
      stateFile_(dataFolder_ + QLatin1Char('/') + PublishStateFileName())
{
    qRegisterMetaType<notesync::PublishReport>();
}

LessonsPublish::~LessonsPublish() = default;

void LessonsPublish::SetTimeout(int ms)
{
    client_->SetTimeout(ms);
}

QUrl LessonsPublish::UrlOf(const QString& name) const
{
    return client_->Account().Collection.resolved(QUrl(name));
}

void LessonsPublish::Start(std::vector<platform::DavResource> objects)
{
    if (running_)
        return;
    running_ = true;
    report_ = PublishReport{};
    objects_ = std::move(objects);
    steps_.clear();
    total_ = done_ = 0;
    stateDamaged_ = false;
    const platform::DavAccount& account = client_->Account();
    if (const platform::Result<> bad = platform::CheckCollectionUrl(account); !bad.Ok()) {
        Fail(bad.Error());
        return;
    }
    QString reason;
    lock_ = LockRecords(stateFile_ + QStringLiteral(".lock"), dataFolder_,
                        QStringLiteral("календарь занятий уже обновляется (в другом окне или задании)"), reason);
    if (!lock_) {
        Fail(reason, ServerFault::None);
        return;
    }
    if (!ReadPublishState(stateFile_, file_, &reason)) {
        // Without records every object is put once more: nothing doubles,
        // as the names are the same.  The damaged file stays until a
        // publish has succeeded without it.
        report_.Warnings << reason + QStringLiteral(" — календарь занятий обновляется заново");
        file_ = PublishState{};
        stateDamaged_ = true;
    }
    before_ = file_.Collections.value(account.Collection.toString());
    records_ = before_;
    client_->Describe(this, [this](const platform::Result<platform::DavCollection>& r) {
        if (!r.Ok()) {
            Fail(r.Error());
            return;
        }
        report_.CollectionName = r.Value().DisplayName;
        if (const QString problem = EventsProblem(r.Value()); !problem.isEmpty()) {
            Fail(problem, ServerFault::Protocol);
            return;
        }
        client_->List(this, [this](const platform::Result<platform::DavListing>& lr) {
            if (!lr.Ok()) {
                Fail(lr.Error());
                return;
            }
            Listed(lr.Value().Changed);
        });
    });
}

void LessonsPublish::Listed(const QList<platform::DavMember>& members)
{
    QMap<QString, QString> server;  // Godnik's objects there: name -> ETag
    for (const platform::DavMember& m : members)
        if (IsPublishedName(m.Name))
            server.insert(m.Name, m.Etag);
    // A record of an object the server no longer holds says nothing.
    for (auto it = records_.begin(); it != records_.end();)
        it = server.contains(it.key()) ? std::next(it) : records_.erase(it);

    QMap<QString, const platform::DavResource*> wanted;
    for (const platform::DavResource& o : objects_)
        wanted.insert(o.Name, &o);
    for (auto it = wanted.begin(); it != wanted.end(); ++it) {
        const QString hash = PublishedHash(**it);
        const auto there = server.constFind(it.key());
        const auto record = records_.constFind(it.key());
        if (there != server.cend() && record != records_.cend() && record->Hash == hash &&
            (record->Etag == *there || record->Etag.isEmpty())) {
            // A server that answered the upload without an ETag names it in
            // the listing: that one is the object as put.
            records_[it.key()].Etag = *there;
            ++report_.Unchanged;
            continue;
        }
        steps_ << Step{it.key(), false, there != server.cend() ? *there : QString(), (*it)->Data, hash};
    }
    for (auto it = server.begin(); it != server.end(); ++it)
        if (!wanted.contains(it.key()))
            steps_ << Step{it.key(), true, *it, QByteArray(), QString()};
    objects_.clear();
    total_ = static_cast<int>(steps_.size());
    emit Progress(0, total_);
    Next();
}

void LessonsPublish::Next()
{
    if (!running_)
        return;
    if (steps_.isEmpty()) {
        Finish();
        return;
    }
    const Step step = steps_.takeFirst();
    if (step.Delete) {
        client_->Delete(UrlOf(step.Name), step.IfMatch, this, [this, step](const platform::Result<>& r) {
            Answered(step, r, QString());
        });
    } else {
        client_->Put(UrlOf(step.Name), step.Data, step.IfMatch, this,
                     [this, step](const platform::Result<QString>& r) {
                         if (r.Ok())
                             Answered(step, {}, r.Value());
                         else
                             Answered(step, r.Error(), QString());
                     });
    }
}

void LessonsPublish::Answered(const Step& step, const platform::Result<>& answer, const QString& etag)
{
    const platform::Failure& failure = answer.Error();
    if (StopsThePublish(failure)) {
        Fail(failure);
        return;
    }
    if (answer.Ok() || (step.Delete && failure.Server.Fault == ServerFault::NotFound)) {
        if (step.Delete) {
            records_.remove(step.Name);
            ++report_.Deleted;
        } else {
            records_.insert(step.Name, PublishedRecord{etag, step.Hash});
            ++report_.Put;
        }
    } else {
        // Changed, made or deleted on the server since it was listed: the
        // next publish sees it as it is then.
        records_.remove(step.Name);
        report_.Warnings << QStringLiteral("%1 изменён на сервере во время обновления; он будет обновлён в "
                                           "следующий раз (%2)")
                                .arg(step.Name, failure.Reason);
    }
    emit Progress(++done_, total_);
    Next();
}

void LessonsPublish::Fail(const platform::Failure& failure)
{
    Fail(failure.Reason, failure.Server.Fault);
}

void LessonsPublish::Fail(const QString& reason, ServerFault kind)
{
    report_.Failed = true;
    report_.Failure = reason;
    report_.FailureKind = kind;
    steps_.clear();
    Finish();
}

void LessonsPublish::Finish()
{
    if (!running_)
        return;
    running_ = false;
    // What the server answered is kept also after a failure: the objects
    // put before it need not be put again.
    if (lock_ && (stateDamaged_ ? !report_.Failed : records_ != before_)) {
        file_.Collections.insert(client_->Account().Collection.toString(), records_);
        QString reason;
        if (!WritePublishState(stateFile_, file_, &reason) && !report_.Failed) {
            report_.Failed = true;
            report_.Failure =
                QStringLiteral("не записан файл состояния календаря занятий %1: %2").arg(stateFile_, reason);
        }
    }
    lock_.reset();
    report_.FinishedAt = platform::Now();
    const PublishReport report = report_;
    QMetaObject::invokeMethod(this, [this, report] { emit Finished(report); }, Qt::QueuedConnection);
}

}  // namespace notesync
