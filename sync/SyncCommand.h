// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The note sync from the command line, for a cron job and for scripts:
//
//   godnik --sync
//
// runs one sync of the program's notes with the stored account, the one
// the window's tab "Синхронизация" keeps (sync/SyncAccount), its password
// read from the keyring; no account or no password stored is a failed sync.
//
//   godnik --sync --url URL --user NAME --password-file FILE [--allow-insecure]
//
// runs it with that collection, without the stored account or the keyring;
// --accept-certificate SHA256 takes the server's certificate of that
// SHA-256 fingerprint although the system does not trust it.
// A lessons calendar stored on the tab, or given by --lessons-url URL, gets
// the lessons published after the notes' sync (sync/LessonsPublish), with
// the notes as all-day events when the tab says so or --lessons-notes is
// given; with --lessons-url the note sync's --url may be left out.
// --lessons-user NAME --lessons-password-file FILE give that calendar a user
// of its own (else it uses the notes' account); a lessons calendar stored
// with a user of its own takes that user's password from the keyring.  A
// failure of either account leaves the other's sync to run.
// The password file holds the password on its first line and must not be
// readable by the group or by others.  Exit status: 0 synced, 1 failed
// (nothing more was changed), 2 a wrong command line, 3 finished with notes
// kept for the user (both sides changed, a server text the note file cannot
// hold, a file changed meanwhile).

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <vector>

#include "platform/CalDav.h"

namespace notesync {

constexpr int kSyncOk = 0;
constexpr int kSyncFailed = 1;
constexpr int kSyncUsage = 2;
constexpr int kSyncNotesKept = 3;

struct SyncOptions {
    // No account given on the command line: the stored one is used.
    bool StoredAccount = false;
    QString Url;
    QString User;
    QString PasswordFile;
    bool AllowInsecure = false;
    QString Certificate;  // --accept-certificate SHA256: the one untrusted certificate taken
    QString LessonsUrl;   // --lessons-url: the lessons calendar of this run
    QString LessonsUser;          // --lessons-user: its own user; empty: the notes' account
    QString LessonsPasswordFile;  // --lessons-password-file
    bool LessonsNotes = false;  // --lessons-notes
    QString DataFolder;   // holds NOTEs/ and the sync state
    int TimeoutMs = 30000;
};

// True when the arguments ask for a sync (--sync among them).
bool IsSyncRun(const QStringList& args);

// Reads the options after the program name; false with the problem for the
// user.  "--sync" alone asks for the stored account; any account option
// asks for all three of --url, --user and --password-file, and either option
// of the lessons calendar's own account for all three of --lessons-url,
// --lessons-user and --lessons-password-file.  DataFolder is left as it was.
bool ParseSyncArguments(const QStringList& args, SyncOptions& options, QString& problem);

// The password from the first line of `path`; false with the reason when the
// file is no regular file, cannot be read, is readable by the group or
// others, or its first line is empty.
bool ReadPasswordFile(const QString& path, QString& password, QString& reason);

// The objects the lessons calendar is to hold (export/PhoneCalendar), the
// notes among them when `withNotes`; false with the reason when they cannot
// be had (a timetable that cannot be read), and nothing is then published.
using LessonsObjects = std::function<bool(bool withNotes, std::vector<platform::DavResource>& objects,
                                          QStringList& warnings, QString& reason)>;

// Runs one sync (with the stored account when asked, read first) and waits
// for it in a local event loop (a QCoreApplication must exist), then the
// publish of the lessons from `lessons` when a lessons calendar is set.
// Prints a summary line to `out`, warnings and the failure to `err`; returns
// the exit status, failed when either failed.
int RunSync(const SyncOptions& options, QTextStream& out, QTextStream& err, const LessonsObjects& lessons = {});

}  // namespace notesync
