// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CalDav.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslError>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <memory>

namespace platform {

namespace {

// Namespace URIs that every element is matched against. The matching uses namespaceUri() and never
// the prefix, so a server may bind these namespaces to any prefix.
const QString kDav = QStringLiteral("DAV:");
const QString kCalDav = QStringLiteral("urn:ietf:params:xml:ns:caldav");

// The failure of a request to `url`; the reason alone is the user's text.
Failure RequestFailure(const QUrl& url, ServerFault fault, int status, const QString& reason)
{
    // Only `reason` becomes the user's text. The URL goes into the Failure's own field, and the
    // fault and HTTP status are set beside it for callers that branch on them.
    Failure failure(url.toDisplayString(), reason);
    failure.Server.Fault = fault;
    failure.Server.HttpStatus = status;
    return failure;
}

// The properties of one response of a multistatus answer, from its propstat
// with status 200.
struct PropValues {
    QString DisplayName;
    QString Etag;
    QString SyncToken;
    // Tells an empty <sync-token/> apart from a missing one. Describe counts a present but empty
    // token as sync support.
    bool HasSyncToken = false;
    // Holds only local names, without their namespace.
    QStringList ResourceTypes;  // local names: collection, calendar
    QStringList Reports;        // local names of the supported reports
    QStringList Components;     // names of supported-calendar-component-set
    QString Principal;          // current-user-principal's href
    QString HomeSet;            // calendar-home-set's first href
};

// One <response> of a multistatus answer.
struct DavResponse {
    QString Href;
    // Stays 0 when the response carries only propstats, as a PROPFIND answer usually does.
    // ReadListing then files the member as changed.
    int Status = 0;  // of the response itself (sync-collection: 404 = removed)
    PropValues Props;
};

// Everything taken from one multistatus body.
struct Multistatus {
    QList<DavResponse> Responses;
    QString SyncToken;  // the report's own token
};

// Takes the second word of a status line, so "HTTP/1.1 404 Not Found" gives 404. A line with fewer
// than two words, or a second word that is not a number, gives 0, which no caller counts as 2xx.
int StatusCode(const QString& statusLine)
{
    // "HTTP/1.1 200 OK"
    const QStringList parts = statusLine.simplified().split(QLatin1Char(' '));
    return parts.size() >= 2 ? parts[1].toInt() : 0;
}

// Reads one <prop> element into `values`; the reader stands on its start.
void ReadProp(QXmlStreamReader& xml, PropValues& values)
{
    // Each branch must consume its element up to the end tag. Otherwise the next
    // readNextStartElement would step into children instead of moving to the next property.
    while (xml.readNextStartElement()) {
        const QStringView ns = xml.namespaceUri();
        const QStringView name = xml.name();
        if (ns == kDav && name == u"displayname") {
            // IncludeChildElements keeps the text even when the server wraps it in child elements,
            // where the default mode would stop with an error.
            values.DisplayName = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (ns == kDav && name == u"getetag") {
            values.Etag = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (ns == kDav && name == u"sync-token") {
            values.SyncToken = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            // The flag is set even when the text is empty.
            values.HasSyncToken = true;
        } else if (ns == kDav && name == u"resourcetype") {
            // Records the local name of every child, whatever its namespace. Both DAV:collection
            // and the CalDAV calendar element end up as plain names such as "calendar".
            while (xml.readNextStartElement()) {
                values.ResourceTypes << xml.name().toString();
                xml.skipCurrentElement();
            }
        } else if (ns == kDav && name == u"supported-report-set") {
            // <supported-report><report><sync-collection/></report></supported-report>
            int depth = 1;
            // `depth` starts at 1 for supported-report-set itself and reaches 0 on its end tag.
            // Every nested start tag is recorded, so Reports holds supported-report, report and
            // sync-collection, and a contains() check for "sync-collection" still works.
            while (depth > 0 && !xml.atEnd()) {
                const auto token = xml.readNext();
                if (token == QXmlStreamReader::StartElement) {
                    ++depth;
                    values.Reports << xml.name().toString();
                } else if (token == QXmlStreamReader::EndElement) {
                    --depth;
                }
            }
        } else if ((ns == kDav && name == u"current-user-principal") || (ns == kCalDav && name == u"calendar-home-set")) {
            // One loop serves both properties. `target` points at the field to fill, and only the
            // first DAV:href is kept because later ones meet a non-empty target and are skipped.
            QString& target = name == u"calendar-home-set" ? values.HomeSet : values.Principal;
            while (xml.readNextStartElement()) {
                if (xml.namespaceUri() == kDav && xml.name() == u"href" && target.isEmpty())
                    target = xml.readElementText().trimmed();
                else
                    xml.skipCurrentElement();
            }
        } else if (ns == kCalDav && name == u"supported-calendar-component-set") {
            while (xml.readNextStartElement()) {
                if (xml.name() == u"comp")
                    values.Components << xml.attributes().value(QStringLiteral("name")).toString().toUpper();
                xml.skipCurrentElement();
            }
        } else {
            // Unrequested or unknown properties are skipped whole.
            xml.skipCurrentElement();
        }
    }
}

// Reads one <response>; the reader stands on its start.
DavResponse ReadResponse(QXmlStreamReader& xml)
{
    // Href and Status come from the response's direct children. Elements outside the DAV namespace
    // are skipped.
    DavResponse response;
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        if (xml.namespaceUri() != kDav) {
            xml.skipCurrentElement();
        } else if (name == u"href") {
            response.Href = xml.readElementText().trimmed();
        } else if (name == u"status") {
            response.Status = StatusCode(xml.readElementText());
        } else if (name == u"propstat") {
            PropValues values;
            // The propstat's own status decides whether its properties are kept. It stays 0 when
            // the propstat has no status element.
            int status = 0;
            while (xml.readNextStartElement()) {
                if (xml.namespaceUri() == kDav && xml.name() == u"prop")
                    ReadProp(xml, values);
                else if (xml.namespaceUri() == kDav && xml.name() == u"status")
                    status = StatusCode(xml.readElementText());
                else
                    xml.skipCurrentElement();
            }
            // Only a 2xx propstat fills Props, so the 404 propstat that lists properties the
            // server lacks leaves them empty. A later 2xx propstat replaces an earlier one whole.
            if (status / 100 == 2)
                response.Props = values;
        } else {
            xml.skipCurrentElement();
        }
    }
    return response;
}

// Parses a multistatus body into `result`. On false, `reason` holds user text and `result` may
// already hold the responses read before the problem.
bool ReadMultistatus(const QByteArray& data, Multistatus& result, QString& reason)
{
    QXmlStreamReader xml(data);
    // The root element must be DAV:multistatus. An HTML error page or an empty body fails here.
    if (!xml.readNextStartElement() || xml.namespaceUri() != kDav || xml.name() != u"multistatus") {
        reason = QStringLiteral("ответ сервера не похож на WebDAV (нет multistatus)");
        return false;
    }
    while (xml.readNextStartElement()) {
        if (xml.namespaceUri() == kDav && xml.name() == u"response")
            result.Responses << ReadResponse(xml);
        else if (xml.namespaceUri() == kDav && xml.name() == u"sync-token")
            result.SyncToken = xml.readElementText().trimmed();
        else
            xml.skipCurrentElement();
    }
    // readNextStartElement returns false on malformed XML, which ends the loop early. The error
    // itself is only seen here.
    if (xml.hasError()) {
        reason = QStringLiteral("ответ сервера не читается как XML: %1").arg(xml.errorString());
        return false;
    }
    return true;
}

// Adds one trailing '/' when it is missing. Example: "/cal" becomes "/cal/", and "/cal/" stays as
// it is.
QString WithSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// The members of the collection in the answer to a PROPFIND depth 1 or, with
// `report`, to a REPORT sync-collection, which also gives the new token; the
// collection itself is left out.
Result<DavListing> ReadListing(const QUrl& collection, QNetworkReply* reply, const Result<>& sent, bool report)
{
    // A transport or HTTP failure from Send passes through unchanged.
    if (!sent.Ok())
        return sent.Error();
    Multistatus status;
    QString reason;
    if (!ReadMultistatus(reply->readAll(), status, reason))
        return RequestFailure(collection, ServerFault::Protocol, 207, reason);
    DavListing listing;
    // Decoded paths with a trailing slash are compared. Then "/cal" and "/cal/", or a
    // percent-encoded form of either, all count as the collection.
    const QString collectionPath = WithSlash(collection.path(QUrl::FullyDecoded));
    for (const DavResponse& response : status.Responses) {
        const QUrl url = collection.resolved(QUrl(response.Href));
        const QString path = url.path(QUrl::FullyDecoded);
        if (WithSlash(path) == collectionPath || path.endsWith(QLatin1Char('/')))
            continue;  // the collection, or a folder inside it
        // Name is the decoded last path segment. The ETag is copied as the server wrote it, quotes
        // included.
        DavMember member{url, url.fileName(QUrl::FullyDecoded), response.Props.Etag};
        // In a sync-collection report a response status of 404 marks a removed member. Any other
        // status, including 0, counts as changed.
        if (response.Status == 404)
            listing.Removed << member;
        else
            listing.Changed << member;
    }
    // A PROPFIND listing keeps an empty token even if the body had one.
    if (report)
        listing.SyncToken = status.SyncToken;
    return listing;
}

// Describe asks about the collection itself, List asks for the members' ETags, and Discover asks
// for the principal and calendar-home properties used to find calendars.
enum class Props { Describe, List, Discover };

// Builds a propfind body that names each wanted property as an empty element. The "d" and "c"
// prefixes are declared once on the root.
QByteArray PropfindBody(Props props)
{
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.writeStartDocument();
    xml.writeNamespace(kDav, QStringLiteral("d"));
    xml.writeNamespace(kCalDav, QStringLiteral("c"));
    xml.writeStartElement(kDav, QStringLiteral("propfind"));
    xml.writeStartElement(kDav, QStringLiteral("prop"));
    // Discover also asks for displayname and the component set, so ListCalendars can describe each
    // calendar from the same answer.
    if (props == Props::Discover) {
        xml.writeEmptyElement(kDav, QStringLiteral("displayname"));
        xml.writeEmptyElement(kDav, QStringLiteral("resourcetype"));
        xml.writeEmptyElement(kDav, QStringLiteral("current-user-principal"));
        xml.writeEmptyElement(kCalDav, QStringLiteral("calendar-home-set"));
        xml.writeEmptyElement(kCalDav, QStringLiteral("supported-calendar-component-set"));
    } else if (props == Props::Describe) {
        xml.writeEmptyElement(kDav, QStringLiteral("displayname"));
        xml.writeEmptyElement(kDav, QStringLiteral("resourcetype"));
        xml.writeEmptyElement(kDav, QStringLiteral("sync-token"));
        xml.writeEmptyElement(kDav, QStringLiteral("supported-report-set"));
        xml.writeEmptyElement(kCalDav, QStringLiteral("supported-calendar-component-set"));
    } else {
        xml.writeEmptyElement(kDav, QStringLiteral("resourcetype"));
        xml.writeEmptyElement(kDav, QStringLiteral("getetag"));
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return body;
}

// An empty token writes an empty sync-token element. RFC 6578 treats that as a request for the
// initial full listing. sync-level 1 limits the report to the collection's direct members.
QByteArray SyncCollectionBody(const QString& token)
{
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.writeStartDocument();
    xml.writeNamespace(kDav, QStringLiteral("d"));
    xml.writeStartElement(kDav, QStringLiteral("sync-collection"));
    xml.writeTextElement(kDav, QStringLiteral("sync-token"), token);
    xml.writeTextElement(kDav, QStringLiteral("sync-level"), QStringLiteral("1"));
    xml.writeStartElement(kDav, QStringLiteral("prop"));
    xml.writeEmptyElement(kDav, QStringLiteral("getetag"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return body;
}

// A fingerprint as compared: hex digits only, upper case.
QString PlainFingerprint(QString text)
{
    // Example: "ab:cd ef" becomes "ABCDEF". This is the same form as the uppercase hex digest in
    // Send, so copied fingerprints compare equal.
    text.remove(QLatin1Char(':')).remove(QLatin1Char(' '));
    return text.toUpper();
}

QString CertificateText(const QSslCertificate& cert)
{
    // Subject and issuer are written as their common names, with organizations in parentheses when
    // present. A side with neither becomes "?".
    const auto join = [](const QStringList& list) { return list.join(QStringLiteral(", ")); };
    const QString subject = join(cert.subjectInfo(QSslCertificate::CommonName)) +
                            (cert.subjectInfo(QSslCertificate::Organization).isEmpty()
                                 ? QString()
                                 : QStringLiteral(" (%1)").arg(join(cert.subjectInfo(QSslCertificate::Organization))));
    const QString issuer = join(cert.issuerInfo(QSslCertificate::CommonName)) +
                           (cert.issuerInfo(QSslCertificate::Organization).isEmpty()
                                ? QString()
                                : QStringLiteral(" (%1)").arg(join(cert.issuerInfo(QSslCertificate::Organization))));
    // Colon-separated uppercase hex, ready to be shown to the user and pasted back into
    // AcceptedCertificate.
    const QByteArray fingerprint = cert.digest(QCryptographicHash::Sha256).toHex(':').toUpper();
    return QStringLiteral("сертификат: владелец %1; выдан %2; SHA-256 %3")
        .arg(subject.isEmpty() ? QStringLiteral("?") : subject,
             issuer.isEmpty() ? QStringLiteral("?") : issuer, QString::fromLatin1(fingerprint));
}

// Maps an HTTP status to a fault kind, so callers can tell a password problem (401, 403), a
// missing path (404) or a lost ETag race (412) from other server errors. The verb is put into the
// user's text.
Failure HttpFailure(const QUrl& url, int status, const QByteArray& verb)
{
    const QString what = QString::fromLatin1(verb);
    switch (status) {
    case 401:
        return RequestFailure(url, ServerFault::Auth, status,
                       QStringLiteral("сервер не принял имя пользователя или пароль (HTTP 401)"));
    case 403:
        return RequestFailure(url, ServerFault::Auth, status,
                       QStringLiteral("сервер отказал в доступе (HTTP 403, %1)").arg(what));
    case 404:
        return RequestFailure(url, ServerFault::NotFound, status,
                       QStringLiteral("на сервере нет такого адреса (HTTP 404, %1)").arg(what));
    case 412:
        return RequestFailure(url, ServerFault::Precondition, status,
                       QStringLiteral("объект на сервере изменился (HTTP 412, %1)").arg(what));
    default:
        // Every other non-2xx status lands here, including 3xx when a request does not follow
        // redirects, as in discovery.
        return RequestFailure(url, ServerFault::Server, status,
                       QStringLiteral("ошибка сервера: HTTP %1 на %2").arg(status).arg(what));
    }
}

}  // namespace

Result<> CheckCollectionUrl(const DavAccount& account)
{
    const QUrl& url = account.Collection;
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return RequestFailure(url, ServerFault::BadUrl, 0,
                       QStringLiteral("адрес коллекции должен начинаться с https:// (%1)")
                           .arg(url.toDisplayString()));
    if (scheme == u"http" && !account.AllowInsecure) {
        const QHostAddress host(url.host());
        if (host.isNull() || !host.isLoopback())
            return RequestFailure(url, ServerFault::BadUrl, 0,
                           QStringLiteral("без шифрования (http://) можно подключаться только к "
                                          "127.0.0.1 или ::1; используйте https:// или разрешите "
                                          "работу без шифрования явно (%1)")
                               .arg(url.host()));
    }
    return {};
}

// The manager is a child of this object and dies with it.
CalDavClient::CalDavClient(DavAccount account, QObject* parent)
    : QObject(parent), account_(std::move(account)), manager_(new QNetworkAccessManager(this))
{
    // The password travels in a header of our own: a redirect is followed
    // only on the same scheme, host and port, so the header never goes
    // elsewhere.
    manager_->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

CalDavClient::~CalDavClient() = default;

QNetworkRequest CalDavClient::Request(const QUrl& url) const
{
    QNetworkRequest request(url);
    // The user and password are joined with ':', encoded as UTF-8 and then base64 into Basic
    // credentials. Every request carries them, so no 401 round trip is needed.
    const QByteArray credentials = (account_.User + QLatin1Char(':') + account_.Password).toUtf8();
    request.setRawHeader("Authorization", "Basic " + credentials.toBase64());
    request.setRawHeader("User-Agent", "Godnik");
    // The timeout is read when the request is built. SetTimeout affects only requests built after
    // it.
    request.setTransferTimeout(timeoutMs_);
    // Always goes to the network, so an ETag or listing never comes from a cache.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    return request;
}

void CalDavClient::Send(const QByteArray& verb, const QNetworkRequest& request, const QByteArray& body,
                        QObject* context, std::function<void(QNetworkReply*, const Result<>&)> finished)
{
    // The account URL is checked on every send. The failure is delivered through the event loop,
    // so `finished` never runs before Send returns.
    if (const Result<> bad = CheckCollectionUrl(account_); !bad.Ok()) {
        // Answered from the event loop, as every other result.
        QMetaObject::invokeMethod(
            context, [finished, bad] { finished(nullptr, bad); }, Qt::QueuedConnection);
        return;
    }
    // A member URL from the server's answer must stay on the collection's
    // host, so that the password goes nowhere else.
    if (request.url().host() != account_.Collection.host() || request.url().port() != account_.Collection.port() ||
        request.url().scheme() != account_.Collection.scheme()) {
        const Failure bad = RequestFailure(request.url(), ServerFault::Protocol, 0,
                                       QStringLiteral("сервер назвал адрес на другом сервере: %1")
                                           .arg(request.url().toDisplayString()));
        QMetaObject::invokeMethod(
            context, [finished, bad] { finished(nullptr, bad); }, Qt::QueuedConnection);
        return;
    }

    // sendCustomRequest carries any verb, including PROPFIND and REPORT.
    QNetworkReply* reply = manager_->sendCustomRequest(request, verb, body);
    // These shared strings are written by the sslErrors handler and read by the finished handler.
    // Both lambdas hold their own copies of the pointers.
    auto tlsProblem = std::make_shared<QString>();
    auto refused = std::make_shared<QString>();  // the refused certificate's fingerprint
    // The stored fingerprint is normalized once per request, with colons and spaces removed and
    // the text upper-cased.
    const QString accepted = PlainFingerprint(account_.AcceptedCertificate);
    connect(reply, &QNetworkReply::sslErrors, reply, [reply, tlsProblem, refused, accepted](const QList<QSslError>& errors) {
        // Ignored only for the one certificate the user accepted; otherwise
        // the request fails, and the failure names the certificate.
        const QList<QSslCertificate> peerChain = reply->sslConfiguration().peerCertificateChain();
        // The leaf certificate is taken from the peer chain. When the chain is empty, the
        // certificate of the first error is used, and failing that a null certificate.
        const QSslCertificate peer = !peerChain.isEmpty() ? peerChain.first()
                                     : errors.isEmpty()   ? QSslCertificate()
                                                          : errors.first().certificate();
        // An empty accepted fingerprint or a null peer never matches, so errors are ignored only
        // for a certificate with exactly the accepted SHA-256.
        if (!accepted.isEmpty() && !peer.isNull() &&
            QString::fromLatin1(peer.digest(QCryptographicHash::Sha256).toHex()).toUpper() == accepted) {
            reply->ignoreSslErrors(errors);
            return;
        }
        QStringList texts;
        for (const QSslError& e : errors)
            texts << e.errorString();
        // Several chain errors may give the same text, and each text is shown once.
        texts.removeDuplicates();
        QString text = texts.join(QStringLiteral("; "));
        const QList<QSslCertificate> chain = reply->sslConfiguration().peerCertificateChain();
        if (!chain.isEmpty())
            text += QStringLiteral("; ") + CertificateText(chain.first());
        else if (!errors.isEmpty() && !errors.first().certificate().isNull())
            text += QStringLiteral("; ") + CertificateText(errors.first().certificate());
        *tlsProblem = text;
        // The refused fingerprint is kept in the colon form that the account field also accepts,
        // so the caller can offer it for acceptance.
        if (!peer.isNull())
            *refused = QString::fromLatin1(peer.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
    });
    // The manager must not answer a 401 with the password again: without
    // credentials given here the request ends with the 401.
    QPointer<QObject> guard(context);
    // Copied so the lambda needs nothing from `this` and can build the timeout message.
    const int timeoutMs = timeoutMs_;
    const QUrl url = request.url();
    // Connected with `context` as receiver, so Qt drops the call once the context is destroyed.
    connect(reply, &QNetworkReply::finished, context, [reply, url, verb, tlsProblem, refused, finished, timeoutMs]() {
        // deleteLater keeps the reply valid while `finished` reads its body and headers.
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A refused certificate takes precedence over any status. The fingerprint travels in the
        // failure's Certificate field.
        if (!tlsProblem->isEmpty()) {
            Failure failure = RequestFailure(url, ServerFault::Tls, 0,
                                         QStringLiteral("сертификат сервера не принят: %1").arg(*tlsProblem));
            failure.Server.Certificate = *refused;
            finished(reply, failure);
            return;
        }
        // Status 0 means no HTTP answer arrived at all.
        if (status == 0) {
            const QNetworkReply::NetworkError error = reply->error();
            const ServerFault kind =
                (error == QNetworkReply::SslHandshakeFailedError) ? ServerFault::Tls : ServerFault::Network;
            // The transfer timeout cancels the request: nothing else here does.
            if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
                finished(reply, RequestFailure(url, kind, 0,
                                        QStringLiteral("нет связи с сервером: сервер не ответил за %1 с (%2)")
                                            .arg((timeoutMs + 500) / 1000)
                                            .arg(QString::fromLatin1(verb))));
                return;
            }
            finished(reply, RequestFailure(url, kind, 0,
                                    QStringLiteral("нет связи с сервером: %1").arg(reply->errorString())));
            return;
        }
        // Any non-2xx status, 3xx included, becomes a failure with its fault kind from
        // HttpFailure.
        if (status / 100 != 2) {
            finished(reply, HttpFailure(url, status, verb));
            return;
        }
        finished(reply, {});
    });
    // A reply whose context died is still cleaned up.
    connect(reply, &QNetworkReply::finished, reply, [reply, guard]() {
        // When the context still lives, the handler above already called deleteLater, so this runs
        // only for replies whose context died.
        if (!guard)
            reply->deleteLater();
    });
}

void CalDavClient::Describe(QObject* context, Done<DavCollection> done)
{
    QNetworkRequest request = Request(account_.Collection);
    // Depth 0 asks about the collection alone, not its members.
    request.setRawHeader("Depth", "0");
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/xml; charset=utf-8");
    const QUrl collection = account_.Collection;
    Send("PROPFIND", request, PropfindBody(Props::Describe), context,
         [done, collection](QNetworkReply* reply, const Result<>& sent) {
             if (!sent.Ok()) {
                 done(sent.Error());
                 return;
             }
             Multistatus status;
             QString reason;
             // An answer without any response element also fails, with its own reason.
             if (!ReadMultistatus(reply->readAll(), status, reason) || status.Responses.isEmpty()) {
                 done(RequestFailure(collection, ServerFault::Protocol, 207,
                                     reason.isEmpty() ? QStringLiteral("сервер не описал коллекцию") : reason));
                 return;
             }
             // With depth 0 the first response is taken as the collection.
             const PropValues& p = status.Responses.first().Props;
             DavCollection described;
             described.DisplayName = p.DisplayName;
             described.IsCalendar = p.ResourceTypes.contains(QStringLiteral("calendar"));
             described.Components = p.Components;
             // Sync support counts when the report is listed or when the sync-token property is
             // present.
             described.SyncCollection = p.Reports.contains(QStringLiteral("sync-collection")) || p.HasSyncToken;
             described.SyncToken = p.SyncToken;
             done(described);
         });
}

namespace {

// More requests than any server's chain of redirects, principal and home
// needs: a server that points in circles is given up.
constexpr int kMaxDiscoverySteps = 10;

// Redirects are not followed by the manager, so a 3xx arrives in Explore as a failure whose
// HttpStatus the caller can read.
QNetworkRequest DiscoveryRequest(QNetworkRequest request, const char* depth)
{
    request.setRawHeader("Depth", depth);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/xml; charset=utf-8");
    // Followed here, each one checked to stay on the same server.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

QUrl AsFolder(QUrl url)
{
    url.setPath(WithSlash(url.path()));
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

bool SameServer(const QUrl& a, const QUrl& b)
{
    // Compares the scheme, host and port of both URLs.
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port() == b.port();
}

}  // namespace

void CalDavClient::Discover(QObject* context, Done<QList<DavCalendar>> done)
{
    // Discovery starts with no steps taken and the well-known address not yet tried.
    Explore(AsFolder(account_.Collection), 0, false, context, std::move(done));
}

// Each call sends one PROPFIND. Its answer either ends with `done` or starts the next step with
// `steps` plus one, so at most kMaxDiscoverySteps requests are made.
void CalDavClient::Explore(const QUrl& url, int steps, bool wellKnownTried, QObject* context,
                           Done<QList<DavCalendar>> done)
{
    if (steps >= kMaxDiscoverySteps) {
        done(RequestFailure(url, ServerFault::Protocol, 0,
                            QStringLiteral("сервер водит по кругу: календари не найдены за %1 запросов")
                                .arg(kMaxDiscoverySteps)));
        return;
    }
    // Depth 0 reads only the properties of `url` itself.
    const QNetworkRequest request = DiscoveryRequest(Request(url), "0");
    Send("PROPFIND", request, PropfindBody(Props::Discover), context,
         [this, url, steps, wellKnownTried, context, done](QNetworkReply* reply, const Result<>& sent) {
             // The server's address of RFC 6764, tried once when the URL given
             // leads nowhere.
             const auto wellKnown = [&]() {
                 if (wellKnownTried)
                     return false;
                 Explore(url.resolved(QUrl(QStringLiteral("/.well-known/caldav"))), steps + 1, true, context, done);
                 return true;
             };
             const ServerAnswer& answer = sent.Error().Server;
             // A non-null reply means the request went out, so a 3xx status here is a redirect and
             // not a failed URL check.
             if (reply && answer.HttpStatus / 100 == 3) {
                 // A relative Location is resolved against the requested URL.
                 const QUrl target = url.resolved(QUrl::fromEncoded(reply->rawHeader("Location").trimmed()));
                 if (!SameServer(target, url)) {
                     done(RequestFailure(url, ServerFault::Protocol, answer.HttpStatus,
                                         QStringLiteral("сервер отсылает на другой сервер: %1").arg(target.toDisplayString())));
                     return;
                 }
                 Explore(AsFolder(target), steps + 1, wellKnownTried, context, done);
                 return;
             }
             if (!sent.Ok()) {
                 // A server that answered, but not with the user's calendars:
                 // a wrong path, a path of another user's (403).  A wrong
                 // password (401) or no connection ends the search.
                 const bool answered = answer.Fault == ServerFault::NotFound || answer.Fault == ServerFault::Server ||
                                       answer.Fault == ServerFault::Protocol || answer.HttpStatus == 403;
                 // When the well-known address was already tried, the error of this request is
                 // reported.
                 if (!answered || !wellKnown())
                     done(sent.Error());
                 return;
             }
             Multistatus status;
             QString reason;
             // A body that does not parse, or that has no responses, leads to the well-known
             // address once before it fails.
             if (!ReadMultistatus(reply->readAll(), status, reason) || status.Responses.isEmpty()) {
                 if (!wellKnown())
                     done(RequestFailure(url, ServerFault::Protocol, 207,
                                         reason.isEmpty() ? QStringLiteral("сервер не описал адрес") : reason));
                 return;
             }
             const PropValues& p = status.Responses.first().Props;
             if (p.ResourceTypes.contains(QStringLiteral("calendar"))) {
                 // The URL itself is a calendar, so the search ends with just that one.
                 done(QList<DavCalendar>{DavCalendar{url, p.DisplayName, p.Components}});
                 return;
             }
             if (!p.HomeSet.isEmpty()) {
                 // The calendar home is listed directly, and the principal is no longer needed.
                 ListCalendars(AsFolder(url.resolved(QUrl(p.HomeSet))), steps + 1, wellKnownTried, context, done);
                 return;
             }
             const QUrl principal = AsFolder(url.resolved(QUrl(p.Principal)));
             // A principal that resolves to the URL just asked would repeat the same request, so
             // its calendars are listed instead.
             if (!p.Principal.isEmpty() && principal != url) {
                 Explore(principal, steps + 1, wellKnownTried, context, done);
                 return;
             }
             // Neither a home nor a new principal was found, so the members of the URL itself are
             // searched.
             ListCalendars(url, steps + 1, wellKnownTried, context, done);
         });
}

void CalDavClient::ListCalendars(const QUrl& home, int steps, bool wellKnownTried, QObject* context,
                                 Done<QList<DavCalendar>> done)
{
    // Depth 1 returns the home and its direct members in one answer.
    const QNetworkRequest request = DiscoveryRequest(Request(home), "1");
    Send("PROPFIND", request, PropfindBody(Props::Discover), context,
         [this, home, steps, wellKnownTried, context, done](QNetworkReply* reply, const Result<>& sent) {
             Result<> answer = sent;
             QList<DavCalendar> calendars;
             if (sent.Ok()) {
                 Multistatus status;
                 QString reason;
                 // After a parse failure `status` may still hold the responses read before the
                 // error. Calendars from them are gathered, but the failure is what gets reported.
                 if (!ReadMultistatus(reply->readAll(), status, reason))
                     answer = RequestFailure(home, ServerFault::Protocol, 207, reason);
                 for (const DavResponse& r : status.Responses) {
                     if (r.Props.ResourceTypes.contains(QStringLiteral("calendar")))
                         calendars << DavCalendar{AsFolder(home.resolved(QUrl(r.Href))), r.Props.DisplayName,
                                                  r.Props.Components};
                 }
             }
             // An empty result, whether from failure or from no calendars, leads to the well-known
             // address once. After that an empty list is a success.
             if (calendars.isEmpty() && !wellKnownTried) {
                 Explore(home.resolved(QUrl(QStringLiteral("/.well-known/caldav"))), steps + 1, true, context, done);
                 return;
             }
             if (answer.Ok())
                 done(calendars);
             else
                 done(answer.Error());
         });
}

void CalDavClient::List(QObject* context, Done<DavListing> done)
{
    // Depth 1 lists the direct members, and ReadListing drops the collection's own entry.
    QNetworkRequest request = Request(account_.Collection);
    request.setRawHeader("Depth", "1");
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/xml; charset=utf-8");
    const QUrl collection = account_.Collection;
    Send("PROPFIND", request, PropfindBody(Props::List), context,
         [done, collection](QNetworkReply* reply, const Result<>& sent) {
             done(ReadListing(collection, reply, sent, false));
         });
}

void CalDavClient::SyncCollection(const QString& token, QObject* context, Done<DavListing> done)
{
    QNetworkRequest request = Request(account_.Collection);
    // RFC 6578 requires Depth 0 on sync-collection. The depth of the report is given by sync-level
    // in the body.
    request.setRawHeader("Depth", "0");
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/xml; charset=utf-8");
    const QUrl collection = account_.Collection;
    // An empty token asks for every member, which is recorded so callers know the listing is
    // whole.
    const bool complete = token.isEmpty();
    Send("REPORT", request, SyncCollectionBody(token), context,
         [done, collection, complete](QNetworkReply* reply, const Result<>& sent) {
             Result<DavListing> listed = ReadListing(collection, reply, sent, true);
             if (listed.Ok())
                 listed.Value().Complete = complete;
             done(listed);
         });
}

void CalDavClient::Get(const QUrl& url, QObject* context, Done<DavObject> done)
{
    Send("GET", Request(url), QByteArray(), context, [done](QNetworkReply* reply, const Result<>& sent) {
        if (!sent.Ok()) {
            done(sent.Error());
            return;
        }
        // The body is taken raw. The ETag keeps its quotes and is empty when the header is
        // missing.
        done(DavObject{reply->readAll(), QString::fromLatin1(reply->rawHeader("ETag")).trimmed()});
    });
}

void CalDavClient::Put(const QUrl& url, const QByteArray& data, const QString& ifMatch, QObject* context,
                       Done<QString> done)
{
    QNetworkRequest request = Request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "text/calendar; charset=utf-8");
    // Without an ETag the PUT may only create. If a member of that name exists, the server answers
    // 412, which maps to the Precondition fault.
    if (ifMatch.isEmpty())
        request.setRawHeader("If-None-Match", "*");
    else
        request.setRawHeader("If-Match", ifMatch.toLatin1());
    Send("PUT", request, data, context, [done](QNetworkReply* reply, const Result<>& sent) {
        if (sent.Ok())
            done(QString::fromLatin1(reply->rawHeader("ETag")).trimmed());
        else
            done(sent.Error());
    });
}

void CalDavClient::Delete(const QUrl& url, const QString& ifMatch, QObject* context, Done<void> done)
{
    QNetworkRequest request = Request(url);
    // An empty `ifMatch` sends no condition header at all.
    if (!ifMatch.isEmpty())
        request.setRawHeader("If-Match", ifMatch.toLatin1());
    // The reply is not read, and only the outcome is passed on.
    Send("DELETE", request, QByteArray(), context, [done](QNetworkReply*, const Result<>& sent) { done(sent); });
}

}  // namespace platform
