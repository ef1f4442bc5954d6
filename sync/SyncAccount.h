// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stored sync account: the collection URL, the user name and the
// permission for plain http live in the program's preferences
// (platform/Preferences, keys prefs::Sync*); the password lives in the
// desktop's keyring (platform/Keyring) under KeyringKey(user, url), never in
// a file.  The window's tab "Синхронизация" writes the account; the window
// and a plain `godnik --sync` read it back with LoadStoredAccount.

#include <QObject>
#include <QString>
#include <functional>

#include "platform/CalDav.h"

namespace notesync {

// An account with its password, or the reason why there is none, for the user.
using AccountDone = std::function<void(const platform::DavAccount& account, const QString& failure)>;

// The account without its password.
struct StoredSyncAccount {
    QString Url;
    QString User;
    bool AllowInsecure = false;
    QString Certificate;  // the accepted certificate's SHA-256, or empty

    // An account is set when it names a collection and a user.
    bool IsSet() const { return !Url.trimmed().isEmpty() && !User.trimmed().isEmpty(); }
};

// The calendar the lessons are published to (sync/LessonsPublish); no URL:
// none.  Without a user of its own it uses the notes' account (user and
// password), as every lessons calendar stored before the user was kept.
struct StoredLessonsCalendar {
    QString Url;
    bool Notes = false;  // each day's note as an all-day event there too
    QString User;        // its own user, whose password is in the keyring; empty: the notes'
};
StoredLessonsCalendar StoredLessons(const QString& dataFolder);
bool StoreLessons(const QString& dataFolder, const StoredLessonsCalendar& lessons, QString* reason = nullptr);

// A collection's address names a folder: `url` ending in a slash.
QUrl CollectionFolder(QUrl url);

// The account of the lessons calendar `url`: `notes` (its server settings,
// and its user and password when `user` is empty) with the calendar's
// address as a folder; with a user of its own, that user and no password,
// for the caller to take from the keyring, the user or a file.
platform::DavAccount LessonsAccount(const platform::DavAccount& notes, const QString& url, const QString& user);
// The keyring key of the lessons calendar's own user.
QString LessonsKeyringKey(const StoredLessonsCalendar& lessons);
// `lessons` with its own user's password from the keyring; `done` as for
// LoadStoredAccount, the failure naming the lessons calendar.
void LoadLessonsPassword(const platform::DavAccount& lessons, const QString& key, QObject* context, AccountDone done);
// Where a lessons calendar is, for a failure: its server and user.
QString LessonsWhere(const platform::DavAccount& lessons);

// The account kept in the preferences of `dataFolder`; empty fields when none.
StoredSyncAccount StoredAccount(const QString& dataFolder);
// Keeps the account in the preferences; false with the reason.
bool StoreAccount(const QString& dataFolder, const StoredSyncAccount& account, QString* reason = nullptr);

// The account with its password from the keyring.  `done` runs later, only
// while `context` lives: with the account and an empty reason, or with the
// reason why there is none (no account set, no password stored, keyring
// failure), for the user.
void LoadStoredAccount(const QString& dataFolder, QObject* context, AccountDone done);

// What to do without a keyring, for the user: what to install, and that the
// window keeps the password for the run and the command line takes a file.
QString KeyringHelp();

// The calendars found from a URL that names none (CalDavClient::Discover),
// for the user: those that hold journal entries, each with its name and
// URL, and the names of the others; or that none was found.
QString FoundCalendarsText(const QList<platform::DavCalendar>& calendars);

// The name the user sees for a calendar found: its display name, or its URL.
QString CalendarName(const platform::DavCalendar& calendar);

// Why a collection cannot hold the notes, for the user; empty when it can:
// not a calendar, or a calendar that refuses journal entries.
QString CollectionProblem(const platform::DavCollection& collection);

}  // namespace notesync
