// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TimetableFiles.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <string_view>

#include "model/AcademicYear.h"

namespace platform {

namespace {

// "2026-27": the file name of an academic year.
QString YearName(int32_t startYear)
{
    return QStringLiteral("%1-%2").arg(startYear).arg((int64_t{startYear} + 1) % 100, 2, 10, QLatin1Char('0'));
}

// Reads a timetable file whole: nothing (and no error) when it is not
// there; an error that names the file when it is not a regular file, is too
// large or cannot be read.
bool ReadTimetableBytes(const QString& path, bool mustExist, std::optional<QByteArray>& data, QString& error)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        if (mustExist)
            error = QStringLiteral("%1: файла нет").arg(path);
        return !mustExist;
    }
    if (!info.isFile()) {
        error = QStringLiteral("%1: это не обычный файл").arg(path);
        return false;
    }
    if (info.size() > MaxTimetableBytes) {
        error = QStringLiteral("%1: файл больше %2 МБ").arg(path).arg(MaxTimetableBytes / (1024 * 1024));
        return false;
    }
    QByteArray bytes;
    if (!ReadWholeFile(path, bytes, MaxTimetableBytes)) {
        error = QStringLiteral("%1: не удаётся прочитать").arg(path);
        return false;
    }
    data = std::move(bytes);
    return true;
}

template <typename T>
bool TakeParsed(const QString& path, const TCsvResult<T>& parsed, T& value, QString& error)
{
    if (!parsed.Value) {
        error = QStringLiteral("%1, %2").arg(path, FromStd(CsvErrorText(parsed.Error)));
        return false;
    }
    value = *parsed.Value;
    return true;
}

std::string_view View(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<size_t>(bytes.size())};
}

bool Write(const QString& path, const std::string& text, QString& error)
{
    const Result<Written> written = WriteWholeFile(path, QByteArray::fromStdString(text));
    if (!written) {
        error = QStringLiteral("%1: %2").arg(path, written.Error().Reason);
        return false;
    }
    return true;
}

}  // namespace

QString TimetableFolder(const QString& dataDir)
{
    return dataDir + QStringLiteral("/timetables");
}

QString TimetableFilePath(const QString& dataDir, int32_t startYear)
{
    return TimetableFolder(dataDir) + QLatin1Char('/') + YearName(startYear) + QStringLiteral(".csv");
}

QString TimetableExceptionsPath(const QString& dataDir, int32_t startYear)
{
    return TimetableFolder(dataDir) + QLatin1Char('/') + YearName(startYear) + QStringLiteral("-exceptions.csv");
}

QString TimetableBellsPath(const QString& dataDir, int32_t startYear)
{
    return TimetableFolder(dataDir) + QLatin1Char('/') + YearName(startYear) + QStringLiteral("-bells.csv");
}

bool TimetableFilesExist(const QString& dataDir, int32_t startYear)
{
    for (const QString& path : {TimetableFilePath(dataDir, startYear), TimetableExceptionsPath(dataDir, startYear),
                                TimetableBellsPath(dataDir, startYear)})
        if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
            return true;
    return false;
}

std::vector<int32_t> TimetableYears(const QString& dataDir)
{
    std::vector<int32_t> years;
    const QStringList names = QDir(TimetableFolder(dataDir)).entryList(QDir::Files | QDir::System | QDir::Hidden);
    for (const QString& name : names) {
        // "2026-27", then ".csv", "-exceptions.csv" or "-bells.csv".
        bool ok = false;
        const int32_t year = name.section(QLatin1Char('-'), 0, 0).toInt(&ok);
        if (!ok || year < LowestAcademicYear || year > HighestAcademicYear)
            continue;
        const QString rest = name.mid(YearName(year).size());
        if (name.startsWith(YearName(year)) &&
            (rest == QStringLiteral(".csv") || rest == QStringLiteral("-exceptions.csv") ||
             rest == QStringLiteral("-bells.csv")) &&
            std::find(years.begin(), years.end(), year) == years.end())
            years.push_back(year);
    }
    std::sort(years.begin(), years.end());
    return years;
}

TimetableLoad LoadTimetable(const QString& dataDir, int32_t startYear)
{
    TimetableLoad load;
    TTimetable timetable = EmptyTimetable(startYear);
    std::optional<QByteArray> data;
    const QString lessonsPath = TimetableFilePath(dataDir, startYear);
    if (!ReadTimetableBytes(lessonsPath, false, data, load.Error))
        return load;
    if (data && !TakeParsed(lessonsPath, ParseLessonsCsv(View(*data)), timetable.Lessons, load.Error))
        return load;
    data.reset();
    const QString exceptionsPath = TimetableExceptionsPath(dataDir, startYear);
    if (!ReadTimetableBytes(exceptionsPath, false, data, load.Error))
        return load;
    if (data && !TakeParsed(exceptionsPath, ParseExceptionsCsv(View(*data)), timetable.Exceptions, load.Error))
        return load;
    data.reset();
    const QString bellsPath = TimetableBellsPath(dataDir, startYear);
    if (!ReadTimetableBytes(bellsPath, false, data, load.Error))
        return load;
    if (data && !TakeParsed(bellsPath, ParseBellsCsv(View(*data)), timetable.Bells, load.Error))
        return load;
    load.Timetable = std::move(timetable);
    return load;
}

LessonsLoad ReadLessonsFile(const QString& path)
{
    LessonsLoad load;
    std::optional<QByteArray> data;
    std::vector<TLesson> lessons;
    if (!ReadTimetableBytes(path, true, data, load.Error) ||
        !TakeParsed(path, ParseLessonsCsv(View(*data)), lessons, load.Error))
        return load;
    load.Lessons = std::move(lessons);
    return load;
}

TimetableSave SaveTimetable(const QString& dataDir, const TTimetable& timetable)
{
    TimetableSave save;
    const QString folder = TimetableFolder(dataDir);
    if (!CreateFolderPath(folder)) {
        save.Ok = false;
        save.Error = QStringLiteral("%1: папка не создаётся").arg(folder);
        return save;
    }
    const int32_t year = timetable.StartYear;
    save.Ok = Write(TimetableFilePath(dataDir, year), LessonsCsvText(timetable.Lessons), save.Error);
    const QString exceptionsPath = TimetableExceptionsPath(dataDir, year);
    if (save.Ok && (!timetable.Exceptions.empty() || FileExists(exceptionsPath)))
        save.Ok = Write(exceptionsPath, ExceptionsCsvText(timetable.Exceptions), save.Error);
    const QString bellsPath = TimetableBellsPath(dataDir, year);
    if (save.Ok && (timetable.Bells != DefaultBellSchedule() || FileExists(bellsPath)))
        save.Ok = Write(bellsPath, BellsCsvText(timetable.Bells), save.Error);
    return save;
}

}  // namespace platform
