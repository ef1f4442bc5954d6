// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Files.h"

#include "platform/TempFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

// Records the reason of a failure; always false, for `return Fail(...)`.
bool Fail(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
    return false;
}

bool Fail(QString* reason, int error)
{
    return Fail(reason, SystemErrorText(error));
}

Failure WriteFailed(const QString& path, int error)
{
    return Failure(path, SystemErrorText(error), error);
}

// A refusal of the program's own, made without a system call, counts as
// one of permission.
Failure WriteFailed(const QString& path, const QString& text)
{
    return Failure(path, text, EACCES);
}

bool Protected(const struct stat& st)
{
    return !(st.st_mode & S_IWUSR);
}

// Closes a descriptor whose errors no longer matter.
void CloseQuietly(int fd)
{
    const int saved = errno;
    ::close(fd);
    errno = saved;
}

// Writes all of [data, data + size): a write may take fewer bytes than asked.
bool WriteAll(int fd, const char* data, qint64 size)
{
    constexpr qint64 kChunk = qint64(1) << 30;  // below any system's limit for one write
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(std::min(size, kChunk)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {  // no progress and no error: the disk takes no more
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Creates a new, empty temporary file beside the target: a hidden name made
// from the target's, which no note or settings path can have, in the first
// free slot.  A slot held by a leftover of an earlier save of this target
// (killed, or cut off by a power loss) is freed on the way, so leftovers
// do not gather; a slot in use by a save still running is passed by.  The
// umask applies to the new file as to any new file.
int CreateTemporary(const QString& folder, const QString& name, QByteArray& tempPath)
{
    for (int slot = 0; slot < TemporarySlots; ++slot) {
        const QString path = folder + QLatin1Char('/') + TemporaryFileName(name, slot);
        tempPath = Native(path);
        // O_EXCL: never a file or link that is already there.
        int fd = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST && RemoveStaleTemporary(path))
            fd = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// The file a save replaces: the target of a symbolic link, so that the link
// stays and the file it names gets the content.
QString ReplacedFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    if (info.exists())
        return info.canonicalFilePath();
    return info.symLinkTarget();  // a dangling link: the file it names is created
}

}  // namespace

QString SystemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool FileExists(const QString& path)
{
    QFileInfo info(path);
    return info.exists() && !info.isDir();
}

bool FolderExists(const QString& path)
{
    return QFileInfo(path).isDir();
}

bool IsWriteProtected(const QString& path)
{
    struct stat st;
    return ::stat(Native(path).constData(), &st) == 0 && Protected(st);
}

bool CreateFolderPath(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (FolderExists(path))
        return true;
    // The nearest folder that exists is where the first new folder goes.
    QString existing = QFileInfo(path).absoluteFilePath();
    while (!QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).absolutePath();
        if (parent == existing)
            break;
        existing = parent;
    }
    if (IsWriteProtected(existing))
        return false;
    QDir().mkpath(path);
    return FolderExists(path);
}

bool RemoveFile(const QString& path, QString* reason)
{
    if (IsWriteProtected(path) || IsWriteProtected(QFileInfo(path).absolutePath()))
        return Fail(reason, EACCES);
    if (::unlink(Native(path).constData()) != 0)
        return Fail(reason, errno);
    return true;
}

bool ReadWholeFile(const QString& path, QByteArray& data, qint64 maxBytes)
{
    // Looked at before opening, so that no device is ever opened, and again
    // on the opened file, which may not be the one looked at.  O_NONBLOCK
    // keeps the open of a FIFO put there in between from waiting for a writer.
    const QByteArray native = Native(path);
    struct stat st;
    if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes)
        return false;
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes) {
        CloseQuietly(fd);
        return false;
    }
    // One byte more than allowed is asked for, to see a file that grew.
    QByteArray bytes(static_cast<qsizetype>(std::min<qint64>(st.st_size, maxBytes) + 1), Qt::Uninitialized);
    qint64 used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (used > maxBytes)
                break;
            bytes.resize(static_cast<qsizetype>(std::min<qint64>(used * 2, maxBytes + 1)));
        }
        const ssize_t n = ::read(fd, bytes.data() + used, static_cast<size_t>(bytes.size() - used));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            CloseQuietly(fd);
            return false;
        }
        if (n == 0)
            break;
        used += n;
    }
    ::close(fd);
    if (used > maxBytes)
        return false;
    bytes.truncate(static_cast<qsizetype>(used));
    data = bytes;
    return true;
}

Result<Written> WriteWholeFile(const QString& path, const QByteArray& data)
{
    const QString target = ReplacedFile(path);
    const QByteArray native = Native(target);
    struct stat old;
    const bool exists = ::stat(native.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        return WriteFailed(path, errno);  // a folder of the path is a file, or cannot be searched
    if (exists && S_ISDIR(old.st_mode))
        return WriteFailed(path, EISDIR);
    // Renaming over a FIFO or a device would drop what the system made it;
    // opening it to write would block.
    if (exists && !S_ISREG(old.st_mode))
        return WriteFailed(path, QStringLiteral("Not a regular file"));
    if (exists && Protected(old))
        return WriteFailed(path, EACCES);

    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    struct stat dir;
    if (::stat(Native(folder).constData(), &dir) != 0)
        return WriteFailed(path, errno);
    if (!S_ISDIR(dir.st_mode))
        return WriteFailed(path, ENOTDIR);
    if (Protected(dir))
        return WriteFailed(path, EACCES);

    QByteArray tempPath;
    const int fd = CreateTemporary(folder, info.fileName(), tempPath);
    if (fd < 0)
        return WriteFailed(path, errno);
    auto abandon = [&](int error) {
        CloseQuietly(fd);
        ::unlink(tempPath.constData());
        return WriteFailed(path, error);
    };
    if (exists) {
        // The new file takes the old one's permissions and, where the system
        // allows it (for root), its owner.  Neither touches the content, so a
        // refusal here does not stop the save.
        (void)::fchmod(fd, old.st_mode & 07777);
        if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
            ::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Refused to an ordinary user: the new file stays the user's.
        }
    }
    if (!WriteAll(fd, data.constData(), data.size()))
        return abandon(errno);
    if (::fsync(fd) != 0)
        return abandon(errno);
    // Some file systems report a late write error only when the file is closed.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(tempPath.constData());
        return WriteFailed(path, error);
    }
    if (::rename(tempPath.constData(), native.constData()) != 0) {
        const int error = errno;
        ::unlink(tempPath.constData());
        return WriteFailed(path, error);
    }

    // The rename reaches the disk with the folder.  A failure here comes
    // after the old file was replaced: the new content is in place, so the
    // save took effect, but the disk did not confirm it and a crash might
    // bring the old file back.  File systems that cannot sync a folder
    // (EINVAL) keep their renames anyway.
    const int dirFd = ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        const int error = errno;
        return Written{true, Failure(folder, SystemErrorText(error), error)};
    }
    const bool synced = ::fsync(dirFd) == 0 || errno == EINVAL;
    const int syncError = errno;
    ::close(dirFd);
    if (!synced)
        return Written{true, Failure(folder, SystemErrorText(syncError), syncError)};
    return Written{};
}

}  // namespace platform
