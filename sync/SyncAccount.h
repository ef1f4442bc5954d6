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

// The account without its password.
struct StoredSyncAccount {
    QString Url;
    QString User;
    bool AllowInsecure = false;
    QString Certificate;  // the accepted certificate's SHA-256, or empty

    // An account is set when it names a collection and a user.
    bool IsSet() const { return !Url.trimmed().isEmpty() && !User.trimmed().isEmpty(); }
};

// The calendar the lessons are published to (sync/LessonsPublish), with the
// account's user and password; no URL: none.
struct StoredLessonsCalendar {
    QString Url;
    bool Notes = false;  // each day's note as an all-day event there too
};
StoredLessonsCalendar StoredLessons(const QString& dataFolder);
bool StoreLessons(const QString& dataFolder, const StoredLessonsCalendar& lessons, QString* reason = nullptr);

// The account kept in the preferences of `dataFolder`; empty fields when none.
StoredSyncAccount StoredAccount(const QString& dataFolder);
// Keeps the account in the preferences; false with the reason.
bool StoreAccount(const QString& dataFolder, const StoredSyncAccount& account, QString* reason = nullptr);

// The account with its password from the keyring.  `done` runs later, only
// while `context` lives: with the account and an empty reason, or with the
// reason why there is none (no account set, no password stored, keyring
// failure), for the user.
using AccountDone = std::function<void(const platform::DavAccount& account, const QString& failure)>;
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
