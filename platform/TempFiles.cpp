// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TempFiles.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Files.h"

namespace platform {

namespace {

constexpr int kMaxTargetChars = 200;  // keeps the name within 255 bytes
const QLatin1StringView kMarker(".godnik-");
const QLatin1StringView kSuffix(".tmp");

// `digits` is a slot: 0 .. TemporarySlots - 1, no leading zero.
bool IsSlot(QStringView digits)
{
    if (digits.isEmpty() || digits.size() > 2)
        return false;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    if (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        return false;
    return digits.toInt() < TemporarySlots;
}

}  // namespace

QString TemporaryFileName(const QString& targetName, int slot)
{
    return QLatin1Char('.') + targetName.left(kMaxTargetChars) + kMarker + QString::number(slot) + kSuffix;
}

bool IsTemporaryFileName(const QString& fileName)
{
    if (!fileName.startsWith(QLatin1Char('.')) || !fileName.endsWith(kSuffix))
        return false;
    const QStringView inner = QStringView(fileName).sliced(1, fileName.size() - 1 - kSuffix.size());
    const qsizetype marker = inner.lastIndexOf(kMarker);
    if (marker <= 0)  // no target name before the slot
        return false;
    return marker <= kMaxTargetChars && IsSlot(inner.sliced(marker + kMarker.size()));
}

bool RemoveStaleTemporary(const QString& path, QString* reason)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    // A time in the future is no age at all.
    if (std::time(nullptr) - st.st_mtime <= StaleTemporaryAgeSeconds)
        return false;
    if (::unlink(native.constData()) == 0)
        return true;
    if (reason)
        *reason = SystemErrorText(errno);
    return false;
}

StaleTempRemoval RemoveStaleTempFiles(const QString& folder)
{
    StaleTempRemoval result;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return result;
    // The names are looked at as they come; only the few of the writer's
    // form are turned into paths and examined.
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        const size_t length = std::strlen(name);
        if (name[0] != '.' || length < 5 || std::strcmp(name + length - 4, ".tmp") != 0)
            continue;
        const QString fileName = QFile::decodeName(name);
        if (!IsTemporaryFileName(fileName))
            continue;
        const QString path = folder + QLatin1Char('/') + fileName;
        QString reason;
        if (RemoveStaleTemporary(path, &reason))
            result.Removed.append(path);
        else if (!reason.isEmpty())
            result.Failed.append(path + QStringLiteral(": ") + reason);
    }
    ::closedir(dir);
    return result;
}

}  // namespace platform
