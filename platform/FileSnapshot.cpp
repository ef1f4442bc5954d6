// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileSnapshot.h"

#include <QCryptographicHash>
#include <QFile>
#include <cerrno>
#include <sys/stat.h>

#include "platform/Files.h"

namespace platform {

namespace {

QByteArray Hash(const QByteArray& content)
{
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256);
}

}  // namespace

FileSnapshot FileSnapshot::Absent()
{
    return FileSnapshot();
}

FileSnapshot FileSnapshot::Loaded(const QByteArray& content)
{
    FileSnapshot snapshot;
    snapshot.existed_ = true;
    snapshot.size_ = content.size();
    snapshot.hash_ = Hash(content);
    return snapshot;
}

FileChange FileSnapshot::Compare(const QString& path) const
{
    // stat, not lstat: a note or settings file that is a link is read and
    // saved through the link.
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        // Only a file that is surely not there counts as removed; a folder
        // that can no longer be searched tells nothing about the file.
        if (errno == ENOENT || errno == ENOTDIR)
            return existed_ ? FileChange::Removed : FileChange::Unchanged;
        return FileChange::Changed;
    }
    // A folder or FIFO in the file's place holds nobody's text, and a save
    // refuses to replace it with its own reason.
    if (!existed_)
        return S_ISREG(st.st_mode) ? FileChange::Created : FileChange::Unchanged;
    // A different size is a change without reading; so is anything that is
    // no regular file any more.
    if (!S_ISREG(st.st_mode) || st.st_size != size_)
        return FileChange::Changed;
    QByteArray now;
    if (!ReadWholeFile(path, now, size_))
        return FileChange::Changed;
    return Hash(now) == hash_ ? FileChange::Unchanged : FileChange::Changed;
}

}  // namespace platform
