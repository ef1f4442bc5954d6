// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>
#include <unistd.h>

namespace platform {

namespace {

const QByteArray kRaise = "raise\n";
constexpr int kConnectMs = 1000;    // one attempt to reach the first copy
constexpr int kConnectAttempts = 3; // the first copy may still be starting

QString LockReason(QLockFile::LockError error)
{
    switch (error) {
    case QLockFile::NoError: return QString();
    case QLockFile::LockFailedError: return QStringLiteral("Locked by another process");
    case QLockFile::PermissionError: return QStringLiteral("Permission denied");
    case QLockFile::UnknownError: break;
    }
    return QStringLiteral("Cannot create the lock file");
}

// Asks the copy that listens on `name` to come forward; the reason when it
// cannot be reached.
QString SendRaise(const QString& name)
{
    QString reason;
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (socket.waitForConnected(kConnectMs)) {
            socket.write(kRaise);
            if (socket.waitForBytesWritten(kConnectMs)) {
                socket.disconnectFromServer();
                if (socket.state() != QLocalSocket::UnconnectedState)
                    socket.waitForDisconnected(kConnectMs);
                return QString();
            }
        }
        reason = socket.errorString();
        QThread::msleep(200);
    }
    return reason;
}

}  // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::ServerName(const QString& folder)
{
    QString path = QFileInfo(folder).canonicalFilePath();
    if (path.isEmpty())
        path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QByteArray hash =
        QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    // The user's id keeps the names of two users apart in the shared folder
    // of the sockets.
    return QStringLiteral("godnik-%1-%2").arg(::geteuid()).arg(QString::fromLatin1(hash));
}

Result<SingleInstance::Role> SingleInstance::Start(const QString& folder, QString* unreached)
{
    const QString name = ServerName(folder);
    lock_ = std::make_unique<QLockFile>(QDir(folder).filePath(QString::fromLatin1(LockFileName)));
    // Never stale by age: a copy may run for weeks.  A lock whose process is
    // gone is stale all the same.
    lock_->setStaleLockTime(0);
    const auto second = [&] {
        const QString reason = SendRaise(name);
        if (unreached)
            *unreached = reason;
        return Role::Second;
    };
    if (lock_->tryLock(0)) {
        Listen(name);
        return Role::First;
    }
    QLockFile::LockError error = lock_->error();
    lock_.reset();
    if (error == QLockFile::LockFailedError)
        return second();
    // The data folder cannot hold the lock (read-only, full): the user's
    // runtime folder can, under a name made from the data folder's path, so
    // that every copy on that folder meets it there.
    const QString reason = LockReason(error);
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return Failure(folder, reason);
    lock_ = std::make_unique<QLockFile>(QDir(runtime).filePath(name + QStringLiteral(".lock")));
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) {
        Listen(name);
        return Role::First;
    }
    error = lock_->error();
    lock_.reset();
    if (error == QLockFile::LockFailedError)
        return second();
    return Failure(folder, reason + QStringLiteral("; %1: %2").arg(runtime, LockReason(error)));
}

void SingleInstance::Listen(const QString& name)
{
    // A socket left by a killed copy would stop listening; it is ours to
    // remove, as this copy now holds the lock.
    QLocalServer::removeServer(name);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::OnConnection);
    // Without the socket this copy still holds the lock; a second start then
    // exits without bringing this window forward.
    (void)server_->listen(name);
}

void SingleInstance::OnConnection()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto readRequests = [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine() == kRaise)
                    emit RaiseRequested();
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, readRequests);
        readRequests();  // what arrived with the connection
    }
}

void SingleInstance::BringForward(QWidget* window)
{
    // A modal window (a note being edited, a message) is the one the user
    // must see; the main window behind it takes no input.
    if (QWidget* modal = QApplication::activeModalWidget())
        window = modal;
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace platform
