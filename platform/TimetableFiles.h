// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The timetable's files in the data folder, one set per academic year:
//
//   timetables/2026-27.csv             the lessons (model/TimetableCsv)
//   timetables/2026-27-exceptions.csv  the university's own dates: дата;занятия
//   timetables/2026-27-bells.csv       the bell schedule: пара;время
//
// A file that is not there is empty: no lessons, no exceptions, the default
// bells.  A file that is there must be usable as a whole: damaged, too large
// or not a regular file, it is a failure that names the file, the line and
// the reason, and nothing of that year's timetable is taken.  Every file is
// written through the one safe writer (WriteWholeFile).

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/Timetable.h"
#include "model/TimetableCsv.h"
#include "platform/Files.h"

namespace platform {

// The largest timetable file read: far more than any teacher's year.
constexpr qint64 MaxTimetableBytes = 4 * 1024 * 1024;

// "<dataDir>/timetables"; "2026-27.csv", "2026-27-exceptions.csv",
// "2026-27-bells.csv" in it.
QString TimetableFolder(const QString& dataDir);
QString TimetableFilePath(const QString& dataDir, int32_t startYear);
QString TimetableExceptionsPath(const QString& dataDir, int32_t startYear);
QString TimetableBellsPath(const QString& dataDir, int32_t startYear);

// A timetable, or why there is none: "<file>, строка 3: <reason>" or
// "<file>: <system's reason>".
struct TimetableLoad {
    std::optional<TTimetable> Timetable;
    QString Error;
};

// The timetable of the academic year startYear/startYear+1 from its three
// files; missing files count as empty.
TimetableLoad LoadTimetable(const QString& dataDir, int32_t startYear);

// Whether any of the year's three files is there (a timetable was set).
bool TimetableFilesExist(const QString& dataDir, int32_t startYear);

// The academic years (their start years, ascending) with any of their files
// in the timetables folder; none when the folder is not there.
std::vector<int32_t> TimetableYears(const QString& dataDir);

// The lessons of a CSV file from anywhere (an import), read as the
// timetable file is; a missing file is a failure here.
struct LessonsLoad {
    std::optional<std::vector<TLesson>> Lessons;
    QString Error;
};
LessonsLoad ReadLessonsFile(const QString& path);

// Writes the year's files of `timetable` (its StartYear): the lessons file
// always; the exceptions file and the bells file when they hold anything
// (exceptions, bells other than the default) or are there already.  Stops at
// the first failure; the result names that file and the system's reason.
struct TimetableSave {
    bool Ok = true;
    QString Error;  // "<file>: <reason>"
};
TimetableSave SaveTimetable(const QString& dataDir, const TTimetable& timetable);

}  // namespace platform
