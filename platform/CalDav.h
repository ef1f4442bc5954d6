// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The WebDAV and CalDAV requests of the note sync, over QNetworkAccessManager.
//
// One client talks to one calendar collection with one account.  Every
// request is asynchronous: it returns at once, and its callback runs later on
// the thread of the client, and only while the context object given with the
// request still lives.  A failure is a value (platform::Failure): What is the
// URL of the request, Reason the text for the user (one line, which callers
// show after their own words), Server what the answer came to; nothing is
// thrown.
//
// Safety rules kept here, for every caller:
// - plain http only to the loopback addresses (127.0.0.0/8, ::1), unless
//   the account allows it explicitly; https everywhere else;
// - a certificate the system does not trust fails the request, and the
//   failure names the certificate (subject, issuer, SHA-256 fingerprint);
//   it is never accepted silently, only when its fingerprint is the one the
//   user accepted for the account;
// - the password goes only in the Authorization header of the requests to
//   the collection's own host.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

#include "platform/Result.h"

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace platform {

struct DavAccount {
    QUrl Collection;       // the calendar collection, ending in '/'
    QString User;
    QString Password;
    bool AllowInsecure = false;  // plain http to a host outside the loopback range
    // The SHA-256 fingerprint of a certificate the user checked and accepted
    // (hex, with or without ':'); only that one certificate is taken
    // although the system does not trust it.  Empty: none.
    QString AcceptedCertificate;
};

// Checks the rules on the collection URL: a failure with the fault BadUrl, or done.
Result<> CheckCollectionUrl(const DavAccount& account);

// The collection as PROPFIND reports it.
struct DavCollection {
    QString DisplayName;
    bool IsCalendar = false;
    // The component names the collection accepts (VEVENT, VJOURNAL, ...);
    // empty when the server does not say, which means any.
    QStringList Components;
    bool SyncCollection = false;  // REPORT sync-collection offered
    QString SyncToken;
};

// A calendar found by CalDavClient::Discover.
struct DavCalendar {
    QUrl Url;  // absolute, ending in '/'
    QString DisplayName;
    QStringList Components;  // as DavCollection's: empty means any
    bool HoldsJournals() const { return Components.isEmpty() || Components.contains(QStringLiteral("VJOURNAL")); }
};

// One member of the collection.
struct DavMember {
    QUrl Url;       // absolute
    QString Name;   // the last path segment, decoded
    QString Etag;   // as the server wrote it, quotes included
};

struct DavListing {
    QList<DavMember> Changed;  // all members, or those changed since the token
    QList<DavMember> Removed;  // members removed since the token (Etag empty)
    QString SyncToken;         // the new token; empty from PROPFIND
    bool Complete = true;      // false: a change report against a token
};

struct DavObject {
    QByteArray Data;
    QString Etag;  // from the answer's ETag header; empty when it had none
};

// An object for a collection: its resource name, its text, and its text
// without the moment it was written (DTSTAMP, SEQUENCE), which tells whether
// the object changed since it was last put.
struct DavResource {
    QString Name;
    QByteArray Data;
    QByteArray Content;
};

class CalDavClient : public QObject {
    Q_OBJECT
public:
    explicit CalDavClient(DavAccount account, QObject* parent = nullptr);
    ~CalDavClient() override;

    const DavAccount& Account() const { return account_; }
    // The time after which a request with no data moving fails (ms).
    void SetTimeout(int ms) { timeoutMs_ = ms; }

    template <typename T>
    using Done = std::function<void(const Result<T>&)>;

    // PROPFIND depth 0 on the collection: its name, kind and sync support.
    void Describe(QObject* context, Done<DavCollection> done);
    // The calendars that the account's URL leads to, as clients find them
    // (RFC 6764, RFC 4791): the URL itself when it is a calendar; else the
    // calendars of the calendar home of the user's principal, the URL
    // naming the server, /.well-known/caldav, the principal or the home;
    // else the calendars right inside it.  Redirects are followed only on
    // the same server.  An empty list when there are none.
    void Discover(QObject* context, Done<QList<DavCalendar>> done);
    // PROPFIND depth 1: every member with its ETag.
    void List(QObject* context, Done<DavListing> done);
    // REPORT sync-collection (RFC 6578): the members changed and removed
    // since `token`; an empty token lists every member.  A token the server
    // no longer takes fails with its HTTP status (403, 409 or 412).
    void SyncCollection(const QString& token, QObject* context, Done<DavListing> done);
    // GET of one member.
    void Get(const QUrl& url, QObject* context, Done<DavObject> done);
    // PUT of one member: with `ifMatch` set, only over that ETag; empty, only
    // when no member of that name exists (If-None-Match: *).  The value is
    // the new ETag, empty when the server gave none.
    void Put(const QUrl& url, const QByteArray& data, const QString& ifMatch, QObject* context,
             Done<QString> done);
    // DELETE of one member, only over that ETag.
    void Delete(const QUrl& url, const QString& ifMatch, QObject* context, Done<void> done);

private:
    QNetworkRequest Request(const QUrl& url) const;
    // One step of Discover at `url`; `steps` counts the requests so far.
    void Explore(const QUrl& url, int steps, bool wellKnownTried, QObject* context, Done<QList<DavCalendar>> done);
    // The calendars inside the collection `home`.
    void ListCalendars(const QUrl& home, int steps, bool wellKnownTried, QObject* context,
                       Done<QList<DavCalendar>> done);
    // Sends the request and calls `finished` with the reply and the outcome
    // of the exchange (done for a 2xx answer); the reply is deleted after.
    void Send(const QByteArray& verb, const QNetworkRequest& request, const QByteArray& body,
              QObject* context, std::function<void(QNetworkReply*, const Result<>&)> finished);

    DavAccount account_;
    QNetworkAccessManager* manager_;
    int timeoutMs_ = 30000;
};

}  // namespace platform
