// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One main window per data folder.  Two running copies of the program on
// the same notes and settings would each save over the other's changes, so
// the first copy holds a lock file in the data folder while it runs, and a
// second start only asks the first one to bring its window forward, then
// exits.
//
// When the data folder cannot hold the lock file (read-only, or a full
// disk), the lock goes to the user's runtime folder instead, under a name
// made from the data folder's path; only when neither can hold it does the
// copy run unlocked, and the window says so.
//
// The lock is a QLockFile: a lock left by a copy that was killed or lost its
// power is taken over, since the process named in it is gone.  The request
// travels over a local socket whose name is made from the data folder's
// canonical path, so that two paths to one folder (a link, "..") meet, and
// different folders never do.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

#include "platform/Result.h"

class QLocalServer;
class QWidget;

namespace platform {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        First,   // this copy holds the folder and runs its window
        Second,  // another copy holds it: it was asked to come forward (or
                 // could not be reached), and this copy exits
    };

    // The name of the lock file in the data folder.
    static constexpr const char* LockFileName = ".godnik.lock";

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the data folder `folder`, which must exist, for this copy, or
    // asks the copy that holds it to come forward.  Called once at start-up,
    // before any window is shown.  A failure: the lock could be made neither
    // in the data folder nor in the runtime folder, and this copy runs
    // without protection; its text names the folders and the system's
    // reasons.  When the copy that holds the folder could not be reached,
    // `unreached` gets the reason.
    Result<Role> Start(const QString& folder, QString* unreached = nullptr);

    // The local socket's name for the data folder `folder`.
    static QString ServerName(const QString& folder);

    // Brings `window` forward, or the modal window open over it: restored if
    // minimized, shown, raised and activated.
    static void BringForward(QWidget* window);

signals:
    // A second start asked this copy's window to come forward.
    void RaiseRequested();

private:
    void Listen(const QString& name);
    void OnConnection();

    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

}  // namespace platform
