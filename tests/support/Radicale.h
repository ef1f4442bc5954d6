// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A real Radicale CalDAV server for the sync tests: started on 127.0.0.1 on
// a free port, with its storage in a temporary folder and two users with
// passwords, each of whom reaches only their own collections; a real Xandikos server the same way (it checks no password); and
// the plain HTTP requests a test makes to them directly.

#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

namespace testserver {

inline const QString kUser = QStringLiteral("teacher");
inline const QString kPassword = QStringLiteral("Пароль-42");
// The second user: another account on the same server.
inline const QString kSecondUser = QStringLiteral("kafedra");
inline const QString kSecondPassword = QStringLiteral("Кафедра-7");

// Who a request of the test is made as.
struct Credentials {
    QString User = kUser;
    QString Password = kPassword;
};
inline const Credentials kSecond{kSecondUser, kSecondPassword};
inline const QString kPython = QStringLiteral("/usr/bin/python3");

inline int FreePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0))
        return 0;
    return probe.serverPort();
}

// Waits until the server just started by `process` takes connections on
// `port` (up to `tries` tenths of a second); false when it ended instead.
inline bool WaitUntilListening(const QProcess& process, int port, int tries)
{
    for (int i = 0; i < tries; ++i) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), port);
        if (socket.waitForConnected(100))
            return true;
        if (process.state() != QProcess::Running)
            return false;
        QThread::msleep(100);
    }
    return false;
}

// A Radicale server with two users, on 127.0.0.1, storage in a temporary folder.
class Radicale {
public:
    ~Radicale() { Kill(); }

    // Writes the configuration and starts the server; `tls` serves https with
    // a self-signed certificate made here.
    bool Start(bool tls = false)
    {
        if (port_ == 0)
            port_ = FreePort();
        tls_ = tls;
        const QString users = dir_.filePath(QStringLiteral("users"));
        QFile u(users);
        if (!u.open(QIODevice::WriteOnly))
            return false;
        u.write((kUser + QLatin1Char(':') + kPassword + QLatin1Char('\n') + kSecondUser + QLatin1Char(':') +
                 kSecondPassword + QLatin1Char('\n'))
                    .toUtf8());
        u.close();
        QString server = QStringLiteral("[server]\nhosts = 127.0.0.1:%1\n").arg(port_);
        if (tls) {
            const QString cert = CertificatePath();
            const QString key = dir_.filePath(QStringLiteral("key.pem"));
            QProcess openssl;
            openssl.setStandardOutputFile(QProcess::nullDevice());
            openssl.setStandardErrorFile(QProcess::nullDevice());
            openssl.start(QStringLiteral("openssl"),
                                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
                                   QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("2"),
                                   QStringLiteral("-subj"), QStringLiteral("/CN=godnik-test-server/O=Godnik tests")});
            if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
                return false;
            server += QStringLiteral("ssl = True\ncertificate = %1\nkey = %2\n").arg(cert, key);
        }
        const QString config = server + QStringLiteral(
                                            "[auth]\ntype = htpasswd\nhtpasswd_filename = %1\n"
                                            "htpasswd_encryption = plain\n"
                                            "[rights]\ntype = owner_only\n"
                                            "[storage]\nfilesystem_folder = %2\n"
                                            "[logging]\nlevel = warning\n")
                                            .arg(users, dir_.filePath(QStringLiteral("collections")));
        QFile c(dir_.filePath(QStringLiteral("config")));
        if (!c.open(QIODevice::WriteOnly))
            return false;
        c.write(config.toUtf8());
        c.close();
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.start(kPython, {QStringLiteral("-m"), QStringLiteral("radicale"), QStringLiteral("--config"),
                                 dir_.filePath(QStringLiteral("config"))});
        if (!process_.waitForStarted(10000))
            return false;
        return WaitUntilListening(process_, port_, 150);
    }

    void Kill()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    QString Base() const
    {
        return QStringLiteral("%1://127.0.0.1:%2/").arg(tls_ ? QStringLiteral("https") : QStringLiteral("http")).arg(port_);
    }
    QString Collection() const { return Base() + kUser + QStringLiteral("/notes/"); }
    QString CertificatePath() const { return dir_.filePath(QStringLiteral("cert.pem")); }
    int Port() const { return port_; }

private:
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
    bool tls_ = false;
};

// A Xandikos server (Debian's xandikos) on 127.0.0.1, storage in a
// temporary folder, the user's principal at /teacher/.  It asks for no
// password: the requests' Basic credentials are ignored.
class Xandikos {
public:
    ~Xandikos()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    bool Start()
    {
        port_ = FreePort();
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.start(QStringLiteral("xandikos"),
                       {QStringLiteral("-d"), dir_.filePath(QStringLiteral("data")), QStringLiteral("--autocreate"),
                        QStringLiteral("--current-user-principal"), QStringLiteral("/teacher/"), QStringLiteral("-l"),
                        QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port_)});
        if (!process_.waitForStarted(10000))
            return false;
        return WaitUntilListening(process_, port_, 300);
    }
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port_); }
    QString Collection() const { return Base() + QStringLiteral("teacher/calendars/notes/"); }

private:
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
};

// A proxy in front of a server on 127.0.0.1 that fails chosen requests
// (tests/scripts/fault_proxy.py): SetRules("PUT 500") answers every PUT with
// 500 until the rules change; "PUT drop 1" drops the next PUT's connection.
class FaultProxy {
public:
    ~FaultProxy()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    // Starts the proxy for the server on `upstreamPort`; the script path comes
    // from the test's build.
    bool Start(int upstreamPort, const QString& script)
    {
        SetRules(QString());
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral("/usr/bin/python3"),
                       {script, QString::number(upstreamPort), dir_.filePath(QStringLiteral("rules")),
                        dir_.filePath(QStringLiteral("log"))});
        if (!process_.waitForStarted(10000) || !process_.waitForReadyRead(10000))
            return false;
        port_ = process_.readLine().trimmed().toInt();
        return port_ > 0;
    }
    void SetRules(const QString& rules)
    {
        // Written whole under another name and renamed, so that the proxy
        // never reads half a file.
        QFile f(dir_.filePath(QStringLiteral("rules.new")));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.write(rules.toUtf8() + '\n' + QByteArray::number(++generation_) + " #\n");
            f.close();
            QFile::remove(dir_.filePath(QStringLiteral("rules")));
            f.rename(dir_.filePath(QStringLiteral("rules")));
        }
    }
    // The requests received so far of the method `verb` ("PUT").
    int Requests(const QString& verb) const
    {
        QFile log(dir_.filePath(QStringLiteral("log")));
        if (!log.open(QIODevice::ReadOnly))
            return 0;
        int count = 0;
        for (const QByteArray& line : log.readAll().split('\n'))
            count += line.startsWith(verb.toUtf8() + ' ') ? 1 : 0;
        return count;
    }
    // `url` of the server, through the proxy.
    QString Through(const QString& url) const
    {
        QUrl u(url);
        u.setPort(port_);
        return u.toString();
    }

private:
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
    int generation_ = 0;
};

struct HttpAnswer {
    int Status = 0;
    QByteArray Body;
};

// One request of the test itself, waited for.
inline HttpAnswer Http(const QByteArray& verb, const QString& url, const QByteArray& body = QByteArray(),
                const QByteArray& contentType = QByteArray(), const QByteArray& depth = QByteArray(),
                const Credentials& as = Credentials())
{
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    if (!depth.isEmpty())
        request.setRawHeader("Depth", depth);
    request.setRawHeader("Authorization", "Basic " + (as.User + QLatin1Char(':') + as.Password).toUtf8().toBase64());
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    QNetworkReply* reply = manager.sendCustomRequest(request, verb, body);
    // The test's own server, whose certificate the test made.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [reply] { reply->ignoreSslErrors(); });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    HttpAnswer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    delete reply;
    return answer;
}
// Makes the calendar `url` for journal entries, named `name`; the HTTP status.
inline int MakeNotesCalendar(const QString& url, const QString& name, const Credentials& as = Credentials())
{
    const QByteArray mkcalendar =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<C:mkcalendar xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:caldav\"><D:set><D:prop>"
        "<D:displayname>" + name.toHtmlEscaped().toUtf8() + "</D:displayname>"
        "<C:supported-calendar-component-set><C:comp name=\"VJOURNAL\"/></C:supported-calendar-component-set>"
        "</D:prop></D:set></C:mkcalendar>";
    return Http("MKCALENDAR", url, mkcalendar, "application/xml; charset=utf-8", QByteArray(), as).Status;
}

}  // namespace testserver
