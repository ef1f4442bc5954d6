// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own leftover temporary files.  A save writes the new
// content into a hidden temporary file beside the target and renames it
// over the target (WriteWholeFile); a process killed or a power cut in
// between leaves the temporary file behind, and nothing else ever removes
// it.  The name has the form
//
//     .<target name>.<random>.tmp
//
// where <target name> is the target's file name (at most its first 200
// characters) and <random> a 32-bit random number written in base 36 with
// the digits 0-9 and a-z, no leading zero: 1 to 7 characters.

#include <QString>
#include <QStringList>

namespace platform {

// The temporary file name for saving `targetName` with the random number
// `random`, as WriteWholeFile makes it.
QString TemporaryFileName(const QString& targetName, quint32 random);

// True when `fileName` has exactly the form above.
bool IsTemporaryFileName(const QString& fileName);

// How old a leftover must be before it is removed: a save that is still
// running in another copy of the program has its temporary file open for
// far less.
constexpr qint64 StaleTemporaryAgeSeconds = 60;

struct StaleTempRemoval {
    QStringList Removed;  // paths removed
    QStringList Failed;   // "path: reason" for each one that could not be
};

// Removes from `folder` (not its subfolders) the files whose name has
// exactly the form above, that are regular files (a link is not followed
// and stays), owned by this user, and last modified more than
// StaleTemporaryAgeSeconds ago.  Everything else stays.  A missing or
// unreadable folder removes nothing.
StaleTempRemoval RemoveStaleTempFiles(const QString& folder);

}  // namespace platform
