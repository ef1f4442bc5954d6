// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calendar files, written as iCalendar text (RFC 5545) by libical, so
// that any calendar application can import them:
//
// - the semester weeks of a year: one all-day event per week of
//   model/IcsWeeks, named by its semester and the year that semester starts
//   in, its semester in CATEGORIES, and the week numbers the semesters do not
//   reach as cancelled events, so that importing a newer file over an older
//   one leaves the newer file's weeks;
// - the holidays of a year: one all-day event per holiday, moved day off and
//   working weekend day of model/Holidays.
//
// The text is UTF-8 with CR LF line ends and lines folded at 75 octets;
// every event has a date start, a date end on the day after its last day,
// its title, an identifier that stays the same from export to export, and
// the time stamp of the export.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <vector>

#include "model/Holidays.h"
#include "model/IcsWeeks.h"

namespace ics {

// The semester weeks of `year` for the semester records `first` and `second`
// (only their parameters are read), every event stamped with `stamp`.  The
// stamp's minutes since 2000 are the events' SEQUENCE, so that a newer file
// always updates what an older one left.  Empty for a year outside
// LowestYear .. HighestCalendarFileYear.
QByteArray SemesterWeeksCalendar(int32_t year, const TSemester& first, const TSemester& second,
                                 const QDateTime& stamp);

// Writes that calendar, stamped now, as the new content of `path`, all or
// nothing.  The number of weeks written (cancelled ones not counted), or -1
// when the year is out of range or the file was not written, and then the
// reason in `reason` when given (the system's text for a failed write).
int32_t WriteSemesterWeeksCalendar(const QString& path, int32_t year, const TSemester& first,
                                   const TSemester& second, QString* reason = nullptr);

// The holidays of `year` (HolidayDaysOfYear with `calendar`, which may be
// null) as all-day events stamped with `stamp`: a holiday under its name, a
// moved day off as "Перенесённый выходной", a Saturday or Sunday made a
// working day as "Рабочий день" (", сокращённый" when shortened too).  A
// shortened weekday gets no event.  Empty for a year out of range as above.
QByteArray HolidaysCalendar(int32_t year, const TProductionCalendar* calendar, const QDateTime& stamp);

// Writes that calendar, stamped now, to `path`, all or nothing.  The number
// of events written, or -1 with the reason as above.
int32_t WriteHolidaysCalendar(const QString& path, int32_t year, const TProductionCalendar* calendar,
                              QString* reason = nullptr);

}  // namespace ics
