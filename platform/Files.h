// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File helpers over the POSIX calls.
//
// Saving replaces a file safely: the new content goes into a temporary file
// in the same folder, every byte written and synced to the disk, and only
// then is the temporary file renamed over the target.  Any failure on the way
// (full disk, a short write, a failed sync or rename) removes the temporary
// file and leaves the old file byte for byte as it was.
//
// Reading takes only regular files: a FIFO, socket or device named like a
// note or the settings file would block the program or never end.
//
// The functions that can fail give the system's reason on request, for the
// messages that name it.

#include <QByteArray>
#include <QString>
#include <utility>

#include "platform/Result.h"

namespace platform {

// A file or anything else that is no folder: a FIFO named like a note is
// there, though it cannot be read as one.
bool FileExists(const QString& path);
bool FolderExists(const QString& path);

// The program's one rule for "read-only": a file or folder whose owner lacks
// the write permission has been protected by its user.  The program neither
// replaces nor deletes such a file, nor creates, replaces or deletes anything
// in such a folder, also where the system would let it (as it does for root).
// False for a path that does not exist.
bool IsWriteProtected(const QString& path);

// Creates the folder with any missing parents; true when it exists
// afterwards.  No folder is created inside a protected one.
bool CreateFolderPath(const QString& path);

// Deletes the file; false with the reason when it is protected or the system
// refuses (a folder without write access, an immutable file).
bool RemoveFile(const QString& path, QString* reason = nullptr);

// Reads a whole regular file; false when it is no regular file, cannot be
// opened or read, or is larger than `maxBytes`.  Never blocks on a FIFO.
bool ReadWholeFile(const QString& path, QByteArray& data, qint64 maxBytes = 64 * 1024 * 1024);

// A file whose new content is in place.  A save lies between done and
// failed when the new content replaced the old file but the disk did not
// confirm the folder's change (its sync failed), so that a crash could still
// bring the old file back: that counts as written, with a warning.
struct Written {
    bool Unconfirmed = false;
    Failure Warning;  // when unconfirmed: the folder, the system's reason and errno
};

// Writes `data` as the new content of `path`, all or nothing, as described
// above.  A failure names the file, the system's error number and its text
// (a refusal of the program's own, such as a file that is no regular file,
// counts as EACCES).  A symbolic link is followed and stays a link.  Refused with a
// reason: a target that is protected, no regular file (a folder, a FIFO, a
// device), or whose folder is protected or missing.  The new file keeps the
// old one's permissions; a new file gets those of the umask.  A stale
// temporary file that an earlier save of the same target left behind is
// removed when the save meets it (platform/TempFiles.h).
Result<Written> WriteWholeFile(const QString& path, const QByteArray& data);

// The system's text for an error number (errno).
QString SystemErrorText(int error);

// Local path texts of the model (UTF-8) and of Qt.
inline QString FromStd(const std::string& s) { return QString::fromStdString(s); }
inline std::string ToStd(const QString& s) { return s.toStdString(); }

}  // namespace platform
