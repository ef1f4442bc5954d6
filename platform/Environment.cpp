// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <vector>

namespace platform {

namespace {
QString g_programPath;
std::function<QDateTime()> g_now;
}  // namespace

QString ProgramFilePath()
{
    if (!g_programPath.isEmpty())
        return g_programPath;
    return QCoreApplication::applicationFilePath();
}

void SetProgramFilePath(const QString& path)
{
    g_programPath = path;
}

namespace {

bool UserInGroup(gid_t gid)
{
    if (getegid() == gid)
        return true;
    const int count = getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = getgroups(count, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<size_t>(i)] == gid)
            return true;
    return false;
}

}  // namespace

bool FolderWritableByBits(const QString& folder)
{
    const QByteArray native = QFile::encodeName(folder);
    struct stat st {};
    if (native.isEmpty() || stat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    struct statvfs fs {};
    if (statvfs(native.constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY))
        return false;
    // Only the first class that applies counts, as for the kernel: an owner
    // without the write bit may not write even when others may.
    mode_t need = S_IWOTH | S_IXOTH;
    if (geteuid() == st.st_uid)
        need = S_IWUSR | S_IXUSR;
    else if (UserInGroup(st.st_gid))
        need = S_IWGRP | S_IXGRP;
    return (st.st_mode & need) == need;
}

QString UserDataFolder()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/godnik"));
}

QString DataFolderOutsideProgram()
{
    const QString path = ProgramFilePath();
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    const QString folder = slash == 0 ? QStringLiteral("/") : path.left(slash);
    const QFileInfo info(folder);
    if (!info.isDir())
        return QString();
    if (info.fileName() != QLatin1String("bin") && FolderWritableByBits(folder))
        return QString();
    return UserDataFolder();
}

QString DataFolder()
{
    if (const QString data = DataFolderOutsideProgram(); !data.isEmpty())
        return data;
    const QString path = ProgramFilePath();
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash > 0 ? path.left(slash) : (slash == 0 ? QStringLiteral("/") : QString());
}

QDateTime Now()
{
    return g_now ? g_now() : QDateTime::currentDateTime();
}

void SetNowProvider(std::function<QDateTime()> provider)
{
    g_now = std::move(provider);
}

int WeekDayOf(const QDate& date)
{
    return date.dayOfWeek() % 7 + 1;  // Qt: 1 = Monday .. 7 = Sunday
}

QString ShortDateText(const QDate& date)
{
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

QString LongTimeText(const QTime& time)
{
    // The long time format without the time zone that Qt's long format adds
    // (a zone name is not part of a clock's time).
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    QString plain;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        plain += c;
    }
    return QLocale::system().toString(time, plain.trimmed());
}

}  // namespace platform
