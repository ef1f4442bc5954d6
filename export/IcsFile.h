#pragma once
// The calendar file of the semester weeks: one all-day event per run of
// model/SemesterWeeks, written as iCalendar text (RFC 5545) by libical, so
// that any calendar application can import the semester and study weeks.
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

#include "SemesterWeeks.h"

namespace ics {

// The calendar of `runs` of `year`, every event stamped with `stamp`.  Empty
// for a year outside LowestYear .. HighestCalendarFileYear, whose dates the
// library does not write.
QByteArray SemesterWeeksCalendar(int32_t year, const std::vector<TWeekRun>& runs,
                                 const QDateTime& stamp);

// Writes that calendar, stamped now, as the new content of `path`, all or
// nothing; false when the year is out of range or the file was not written.
bool WriteSemesterWeeksCalendar(const QString& path, int32_t year, const std::vector<TWeekRun>& runs);

}  // namespace ics
