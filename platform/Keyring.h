// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sync account's password in the desktop's keyring (Secret Service or
// KWallet through QtKeychain), never in a file of the program.
//
// Every call is asynchronous, as the keyring may ask the user to unlock it;
// the callback runs later, and only while the context object lives.
//
// Tests set GODNIK_KEYRING=file:<path>: the passwords then go to that JSON
// file (mode 0600) and the real keyring is never touched.  Nothing else uses
// a file.

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "platform/Result.h"

namespace platform {

// A read gives the password, or nothing when none is stored for the key; a
// failure's Reason says why the keyring could not answer, for the user.
using KeyringRead = std::function<void(const Result<std::optional<QString>>&)>;
using KeyringDone = std::function<void(const Result<>&)>;

// The key of an account: the user name and the collection URL, so that two
// accounts never share a password by accident.
QString KeyringKey(const QString& user, const QString& collectionUrl);

void ReadKeyringPassword(const QString& key, QObject* context, KeyringRead done);
void WriteKeyringPassword(const QString& key, const QString& password, QObject* context, KeyringDone done);
// Deleting a password that is not there is no failure.
void DeleteKeyringPassword(const QString& key, QObject* context, KeyringDone done);

}  // namespace platform
