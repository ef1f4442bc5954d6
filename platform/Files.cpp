#include "Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {

bool FileExists(const QString& path)
{
    QFileInfo info(path);
    return info.exists() && !info.isDir();
}

bool DirectoryExists(const QString& path)
{
    return QFileInfo(path).isDir();
}

bool ForceDirectories(const QString& path)
{
    if (path.isEmpty())
        return false;
    QDir().mkpath(path);
    return DirectoryExists(path);
}

bool DeleteFile(const QString& path)
{
    return QFile::remove(path);
}

bool ReadWholeFile(const QString& path, QByteArray& data, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.size() > maxBytes)
        return false;
    data = file.read(maxBytes + 1);
    if (file.error() != QFile::NoError || data.size() > maxBytes)
        return false;
    return true;
}

bool WriteWholeFile(const QString& path, const QByteArray& data)
{
    // A file or folder without its write permission is read-only for the
    // program even where the system would let it through (as for root): the
    // user protected it, and the replacement would drop that protection.
    QFileInfo info(path);
    if (info.exists() && !(info.permissions() & QFileDevice::WriteOwner))
        return false;
    QFileInfo folder(info.absolutePath());
    if (!folder.isDir() || !(folder.permissions() & QFileDevice::WriteOwner))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace platform
