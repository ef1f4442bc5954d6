// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program asks of the system: its own path, the folder for its
// notes and settings, the local date and time, the user's date and time
// formats.  Tests put fixed values in place.

#include <QDateTime>
#include <QString>
#include <functional>

namespace platform {

// Full path of the running program file.
QString ProgramFilePath();
// Replaces the program path (tests: a temporary program folder); empty restores.
void SetProgramFilePath(const QString& path);

// The folder that keeps the notes and the settings file when the program's
// own folder may not; empty while the program's folder keeps them.
//
// The program's folder keeps them when the user may create files in it: by
// its permission bits, root judged by the same bits as anyone, on a file
// system mounted for writing.  A folder named `bin` never keeps them: it is
// the programs folder of an installation shared by many packages, writable
// for root by its bits.  A program path without a folder, or a folder that
// does not exist, leaves them beside the program.  Otherwise they go to the
// user's data folder, UserDataFolder(), where the run command's install
// keeps them too, so a user who moves to a system-wide install keeps them.
QString DataFolderOutsideProgram();
// The folder that keeps the notes and the settings file: the program's own
// folder, or DataFolderOutsideProgram() when that one is not empty.  The
// main window and the start-up's one-window lock both take it from here.
QString DataFolder();
// $XDG_DATA_HOME/godnik, or ~/.local/share/godnik when XDG_DATA_HOME is
// unset, empty or not an absolute path.
QString UserDataFolder();
// Whether the user may create files in `folder` by its permission bits
// (write and search for the owner, group or others, whichever applies to the
// effective user; root is no exception) on a file system mounted for writing.
// False for a path that is no folder.
bool FolderWritableByBits(const QString& folder);

// The current local date and time.
QDateTime Now();
// Replaces the clock (tests); an empty function restores the system clock.
void SetNowProvider(std::function<QDateTime()> provider);

// Weekday of a date, 1 = Sunday .. 7 = Saturday.
int WeekDayOf(const QDate& date);

// The date in the user's short date format, the time in the long time format.
QString ShortDateText(const QDate& date);
QString LongTimeText(const QTime& time);

}  // namespace platform
