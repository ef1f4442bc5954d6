// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Preferences: the program's own settings, kept in their own file in the
// data folder (beside godnik.ini and NOTEs/).
//
// godnik.ini holds exactly eight lines that other copies of the program
// read, so nothing new may go there; every setting added since lives in
// PreferencesFileName instead, an INI file of keys and values.  A missing
// or unreadable file gives every key its default, so a damaged file never
// stops the calendar from starting.

#include <QColor>
#include <QString>

namespace platform {

// File name of the preferences inside the data folder.
inline constexpr const char* PreferencesFileName = "godnik-prefs.ini";

// Keys in use, one home for their spelling.
namespace prefs {
inline constexpr const char* HolidayMarking = "holidays/marking";  // bool, default true
// Picture colours: "picture/<swatch object name>", a colour name "#rrggbb".
inline constexpr const char* PictureColourGroup = "picture/";
// The note sync's account; its password lives in the keyring (platform/Keyring).
inline constexpr const char* SyncUrl = "sync/url";                      // text, default empty
inline constexpr const char* SyncUser = "sync/user";                    // text, default empty
inline constexpr const char* SyncAllowInsecure = "sync/allowInsecure";  // bool, default false
inline constexpr const char* SyncCertificate = "sync/certificate";      // text: an accepted SHA-256, default empty
// The calendar the lessons are published to, with the notes' account or a
// user of its own (its password in the keyring too).
inline constexpr const char* SyncLessonsUrl = "sync/lessonsUrl";      // text, default empty
inline constexpr const char* SyncLessonsUser = "sync/lessonsUser";    // text: empty, the notes' user
inline constexpr const char* SyncLessonsNotes = "sync/lessonsNotes";  // bool: notes as events there, default false
// The main window's place: "x,y,width,height", the frame's position and
// the inside's size; empty: where the window opens by default.
inline constexpr const char* WindowPlace = "window/place";         // text, default empty
}  // namespace prefs

QString PreferencesPath(const QString& dataDir);

bool ReadBoolPreference(const QString& dataDir, const char* key, bool fallback);
// Whether holidays are marked: on unless the user turned it off.
bool HolidayMarkingOn(const QString& dataDir);
QColor ReadColourPreference(const QString& dataDir, const QString& key, const QColor& fallback);
QString ReadTextPreference(const QString& dataDir, const char* key, const QString& fallback = QString());

// Stores one value; false with the reason when the file could not be
// written (the previous file then stays as it was).
bool WriteBoolPreference(const QString& dataDir, const char* key, bool value, QString* reason = nullptr);
bool WriteColourPreference(const QString& dataDir, const QString& key, const QColor& value,
                           QString* reason = nullptr);
bool WriteTextPreference(const QString& dataDir, const char* key, const QString& value, QString* reason = nullptr);
// Removes one key, so that it reads as its default again.
bool RemovePreference(const QString& dataDir, const QString& key, QString* reason = nullptr);

}  // namespace platform
