// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TempFiles.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Files.h"

namespace platform {

namespace {

constexpr int kMaxTargetChars = 200;  // keeps the name within 255 bytes
constexpr int kMaxRandomDigits = 7;   // "1z141z3" is 2^32 - 1 in base 36
const QLatin1StringView kSuffix(".tmp");

bool IsBase36Digit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// `digits` is how a 32-bit number is written in base 36: lower-case digits,
// no leading zero, no value above 2^32 - 1.
bool IsRandomPart(QStringView digits)
{
    if (digits.isEmpty() || digits.size() > kMaxRandomDigits)
        return false;
    for (const QChar c : digits)
        if (!IsBase36Digit(c))
            return false;
    if (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        return false;
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, 36);
    return ok && value <= 0xFFFFFFFFull;
}

}  // namespace

QString TemporaryFileName(const QString& targetName, quint32 random)
{
    return QLatin1Char('.') + targetName.left(kMaxTargetChars) + QLatin1Char('.') +
           QString::number(random, 36) + kSuffix;
}

bool IsTemporaryFileName(const QString& fileName)
{
    if (!fileName.startsWith(QLatin1Char('.')) || !fileName.endsWith(kSuffix))
        return false;
    const QStringView inner = QStringView(fileName).sliced(1, fileName.size() - 1 - kSuffix.size());
    const qsizetype dot = inner.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)  // no target name before the random part
        return false;
    const QStringView target = inner.first(dot);
    return target.size() <= kMaxTargetChars && IsRandomPart(inner.sliced(dot + 1));
}

StaleTempRemoval RemoveStaleTempFiles(const QString& folder)
{
    StaleTempRemoval result;
    // Hidden files are listed too; links are listed as themselves.
    const QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const std::time_t now = std::time(nullptr);
    const uid_t me = ::geteuid();
    for (const QString& name : names) {
        if (!IsTemporaryFileName(name))
            continue;
        const QString path = folder + QLatin1Char('/') + name;
        const QByteArray native = QFile::encodeName(path);
        struct stat st;
        if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != me)
            continue;
        // A time in the future is no age at all.
        if (now - st.st_mtime <= StaleTemporaryAgeSeconds)
            continue;
        if (::unlink(native.constData()) == 0)
            result.Removed.append(path);
        else
            result.Failed.append(path + QStringLiteral(": ") + SystemErrorText(errno));
    }
    return result;
}

}  // namespace platform
