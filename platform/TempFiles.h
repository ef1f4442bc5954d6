// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own leftover temporary files.  A save writes the new
// content into a hidden temporary file beside the target and renames it
// over the target (WriteWholeFile); a process killed or a power cut in
// between leaves the temporary file behind, and nothing else ever removes
// it.  The name has the form
//
//     .<target name>.godnik-<slot>.tmp
//
// where <target name> is the target's file name (at most its first 200
// characters) and <slot> a number from 0 to TemporarySlots - 1, written
// without leading zeros.  A save takes the first slot whose name it can
// create exclusively, so two saves of one file at once get two names, and
// a save finds the leftovers of its own target by name, without listing
// the folder.  No name of another form is ever removed: a user's own
// ".notes.txt.tmp" stays.

#include <QString>
#include <QStringList>

namespace platform {

// How many saves of one file may run at once, and so how many names a save
// tries before it gives up.
constexpr int TemporarySlots = 16;

// The temporary file name for saving `targetName` in `slot`
// (0 .. TemporarySlots - 1), as WriteWholeFile makes it.
QString TemporaryFileName(const QString& targetName, int slot);

// True when `fileName` has exactly the form above.
bool IsTemporaryFileName(const QString& fileName);

// How old a leftover must be before it is removed: a save that is still
// running in another copy of the program has its temporary file open for
// far less.
constexpr qint64 StaleTemporaryAgeSeconds = 60;

// Removes the file at `path` when it is a leftover: a regular file (a link
// is not followed and stays), owned by this user, last modified more than
// StaleTemporaryAgeSeconds ago.  The name is not looked at.  True when it
// was removed; false with the reason in *reason when one was found but
// could not be removed, false with *reason untouched when it is no leftover.
bool RemoveStaleTemporary(const QString& path, QString* reason = nullptr);

struct StaleTempRemoval {
    QStringList Removed;  // paths removed
    QStringList Failed;   // "path: reason" for each one that could not be
};

// Removes from `folder` (not its subfolders) the leftovers
// (RemoveStaleTemporary) whose name has exactly the form above.  Everything
// else stays.  The folder is read in the system's order, and only the
// names of that form are looked at further, so a folder of many thousand
// notes costs one pass over their names.  A missing or unreadable folder
// removes nothing.  Safe to call from a thread of its own.
StaleTempRemoval RemoveStaleTempFiles(const QString& folder);

}  // namespace platform
