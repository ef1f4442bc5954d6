// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Production-calendar files: a year's public holidays, moved days off,
// working weekend days and shortened days, read into the model's
// TProductionCalendar.
//
// The files are in the XML format that Russian production-calendar
// libraries share:
//
//   <calendar year="2026" country="ru">
//     <holidays><holiday id="1" title="Новогодние каникулы"/>...</holidays>
//     <days>
//       <day d="01.01" t="1" h="1"/>   t=1 day off (h: the holiday's id)
//       <day d="01.09" t="1" f="01.03"/>  f: the date the day off came from
//       <day d="04.30" t="2"/>          t=2 shortened day
//       <day d="11.01" t="3"/>          t=3 working day on a weekend
//     </days>
//   </calendar>
//
// The first comment in the file names the decree the year follows.
//
// The program ships confirmed years as resources (:/holidays/ru-YYYY.xml);
// a file `holidays/ru-YYYY.xml` in the data folder (beside NOTEs/) replaces
// the shipped year.  A file that cannot be used is a failure with the file's
// name and the reason, never a crash: the caller warns once and marks the
// year by the rules alone.

#include <QByteArray>
#include <QString>
#include <optional>

#include "model/Holidays.h"
#include "platform/Result.h"

namespace platform {

// Reads the calendar of `year` from the XML text `data`: the calendar, or
// a failure whose text is "<file>: <reason>", where `name` names the file.  A file for another year, or for a country other than
// Russia, is a failure too.
Result<TProductionCalendar> ParseHolidayCalendar(const QByteArray& data, const QString& name, int32_t year);

// Reads the file at `path` (a file or a resource path ":/..."), at most
// 1 MiB, regular files only.
Result<TProductionCalendar> ReadHolidayCalendarFile(const QString& path, int32_t year);

// The holiday data of one year and where it comes from.
struct HolidaySource {
    std::optional<TProductionCalendar> Calendar;  // empty: the rules alone
    // For the window that names the source:
    //   "производственный календарь 2026 (Постановление ...)"
    //   "производственный календарь 2026 из файла /path/holidays/ru-2026.xml (...)"
    //   "только правила Трудового кодекса"
    QString Description;
    // Empty, or the text of a warning about a file that could not be used.
    QString Warning;
};

// The user's file name of a year's calendar in the data folder.
QString UserHolidayFilePath(const QString& dataDir, int32_t year);

// The year's calendar: the user's file in `dataDir`/holidays when there is
// one, else the shipped year, else none.  A file that cannot be used gives a
// warning and no calendar: the year is marked by the rules alone, so that
// what the user sees never mixes a file they meant to replace with the one
// it replaces.
HolidaySource LoadHolidayCalendar(const QString& dataDir, int32_t year);

}  // namespace platform
